// An apply that a device fault interrupts at any step: the command fails with one reason, the
// profile store stays as it was, and the next clean apply leaves the mouse as a clean apply does.
// The commands run in this process on the virtual clock: the device's pauses and retries cost no
// real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli/CliTestUtil.h"
#include "core/platform/Clock.h"

using namespace clitest;

namespace {

constexpr const char* kState = "sim/vesk-258a-1007.state";

// The direction of each report on the wire log ('H' host to device, 'D' device to host), plug and
// fault notes left out.
std::string Directions(const std::string& wire) {
    std::istringstream in(wire);
    std::string d;
    for (std::string l; std::getline(in, l);)
        if (Has(l, " H>D ") || Has(l, " D>H ")) d += Has(l, " H>D ") ? 'H' : 'D';
    return d;
}

// The same edited store in every folder, so each apply has something to send.
void Prepare(const Ctl& c) {
    for (const char* edit : {"set dpi --level 1 --dpi 1200 --colour 00ff00", "set key 4 Ctrl+Shift+A"}) {
        const Result r = c.Run(edit);
        ASSERT_EQ(r.status, 0) << edit << "\n" << r.err;
    }
}

}  // namespace

TEST(TarselctlFaults, AFaultAtAnyStepOfAnApplyFailsItCleanly) {
    tarsel::platform::ScopedVirtualClock clock;
    Ctl ref;
    ref.inProcess = true;
    Prepare(ref);
    const size_t before = Directions(ref.Wire()).size();
    const Result applied = ref.Run("apply");
    ASSERT_EQ(applied.status, 0) << applied.err;
    ASSERT_GT(clock.clock.SleptMs(), 0u);  // the apply's pauses went through the virtual clock
    const std::string directions =
        Directions(ref.Wire()).substr(before);  // finding the mouse, then the apply
    const int total = static_cast<int>(directions.size());
    ASSERT_GT(total, 12);
    const std::string reference = ReadAll(ref.home.Path() + kState);

    // Where the faults strike: reports past the identity exchange; answer faults where an answer
    // comes next (0-based positions in the command's reports = reports let pass before it).
    std::vector<int> answers;
    for (int i = total / 3; i < total; ++i)
        if (directions[i] == 'D') answers.push_back(i);
    ASSERT_GE(answers.size(), 3u);
    const int some[] = {answers.front(), answers[answers.size() / 2], answers.back()};
    const int any[] = {total / 3, total * 2 / 3, total - 1};
    struct Case {
        const char* kind;
        const int* at;
    } cases[] = {{"noanswer", any}, {"short", some}, {"wrong", some}};
    for (const Case& k : cases)
        for (int n = 0; n < 3; ++n) {
            Ctl c;
            c.inProcess = true;
            Prepare(c);
            const std::string store = ReadAll(c.Data("pro.dct"));
            const int after = k.at[n];
            // Enough failures in a row that the driver's retries cannot get past them.
            ASSERT_EQ(c.Run("sim fault " + std::string(k.kind) + " 20 after " + std::to_string(after)).status,
                      0);
            Result r = c.Run("apply");
            const std::string what = std::string(k.kind) + " after " + std::to_string(after);
            EXPECT_EQ(r.status, 1) << what << "\n" << r.out;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << "\n" << r.err;
            EXPECT_TRUE(Has(r.err, "tarselctl apply: ")) << what << "\n" << r.err;
            EXPECT_EQ(ReadAll(c.Data("pro.dct")), store) << what;

            ASSERT_EQ(c.Run("sim fault clear").status, 0);
            r = c.Run("apply");
            EXPECT_EQ(r.status, 0) << what << "\n" << r.err;
            EXPECT_EQ(ReadAll(c.home.Path() + kState), reference) << what;
        }
}
