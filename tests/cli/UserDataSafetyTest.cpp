// What the user made survives what goes wrong around it: a damaged profile store is kept and told
// about before anything is saved over it, macros made in quick succession never share an
// identifier, a key whose macro file is gone is switched off on the keyboard instead of playing
// another macro, and garbled device answers are never written back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "CliTestUtil.h"
#include "core/platform/Clock.h"
#include "support/TestFiles.h"

using namespace clitest;

namespace {

const std::string kDesk = "--program-dir " TARSEL_SOURCE_DIR "/data/products/desk-combo ";

std::vector<uint8_t> Entry(const std::vector<uint8_t>& matrix, int i) {
    return 4 * i + 4 <= static_cast<int>(matrix.size())
               ? std::vector<uint8_t>(matrix.begin() + 4 * i, matrix.begin() + 4 * i + 4)
               : std::vector<uint8_t>{};
}

constexpr const char* kKbState = "kb-258a-0049.state";

TEST(UserDataSafety, ADamagedStoreOfTheRightSizeIsKeptAndToldBeforeASave) {
    Ctl c;
    ASSERT_EQ(c.Run("profiles add Mine").status, 0);
    const std::string pro = c.Data("pro.dct");
    std::string bytes = ReadAll(pro);
    ASSERT_EQ(bytes.size(), 12u * 56724u);
    const char magic[4] = {'\x98', '\x77', '\xFB', '\xFC'};
    for (size_t slot = 0; slot < 12; ++slot)  // bytes 4-7 of every record
        if (std::memcmp(bytes.data() + slot * 56724 + 4, magic, 4) == 0)
            std::memset(bytes.data() + slot * 56724 + 4, 0x55, 4);
    testfiles::WriteAll(pro, bytes);

    const Result r = c.Run("profiles add New");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.err, "Error: The profile store " + pro + " holds 4 damaged profile record(s)"))
        << r.err;
    std::string kept;
    for (const auto& e : std::filesystem::directory_iterator(c.Data("")))
        if (e.path().filename().string().rfind("pro.dct.damaged-", 0) == 0) kept = e.path();
    ASSERT_FALSE(kept.empty());
    EXPECT_TRUE(Has(r.err, "the file as it was is kept as " + kept));
    EXPECT_EQ(ReadAll(kept), bytes);
}

TEST(UserDataSafety, MacrosMadeInTheSameInstantGetTheirOwnIdentifiers) {
    tarsel::platform::ScopedVirtualClock clock;
    Ctl c;
    c.inProcess = true;
    std::vector<std::string> ids;
    for (const char* name : {"m0", "m1", "m2"}) {
        // Each run starts 256 ms after the last: the same second, the same low byte of the time.
        const uint64_t start = clock.clock.NowMs();
        const Result r = c.Run(std::string("--json macro new ") + name + " --events kd:0x41,d:50,ku:0x41");
        ASSERT_EQ(r.status, 0) << r.err;
        const size_t at = r.out.find("\"id\":");
        ASSERT_NE(at, std::string::npos) << r.out;
        ids.push_back(r.out.substr(at + 5, r.out.find(',', at) - at - 5));
        clock.clock.Advance(256 - (clock.clock.NowMs() - start));
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    EXPECT_NE(ids[0], ids[2]);
}

TEST(UserDataSafety, AKeyWhoseMacroFileIsGoneIsSwitchedOffAndTheCommandSaysWhich) {
    Ctl c;
    for (const char* m : {"m0", "m1"})
        ASSERT_EQ(c.Run(kDesk + "macro new " + m + " --events kd:0x41,d:50,ku:0x41").status, 0);
    ASSERT_EQ(c.Run(kDesk + "set --device kb key A macro:m0").status, 0);
    ASSERT_EQ(c.Run(kDesk + "set --device kb key B macro:m1").status, 0);
    Result r = c.Run(kDesk + "apply --device kb");
    ASSERT_EQ(r.status, 0) << r.err;
    // A sits at matrix index 67 of the desk keyboard; its entry names macro buffer 1 or 2.
    ASSERT_EQ(Entry(StateBytes(c, kKbState, "matrix"), 67)[0], 0x10);

    std::filesystem::remove(c.home.Path() + "data/TarselDesk/Mac/m0.mcf");
    r = c.Run(kDesk + "apply --device kb");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "key A: its macro 0x")) << r.err;
    EXPECT_TRUE(Has(r.err, "is not in the macro library")) << r.err;
    EXPECT_EQ(Entry(StateBytes(c, kKbState, "matrix"), 67), (std::vector<uint8_t>{0, 0, 0, 0}));
}

// The keyboard's answer to the matrix read comes back garbled (every byte inverted): the apply fails
// with the reason, and nothing of the answer reaches the keyboard, now or at the next apply.
TEST(UserDataSafety, GarbledAnswersAreNeverWrittenBack) {
    tarsel::platform::ScopedVirtualClock clock;  // the devices' pauses cost no time
    Ctl c;
    c.inProcess = true;
    ASSERT_EQ(c.Run(kDesk + "set --device kb key B Ctrl+C").status, 0);
    // The first answer after two reports: the one to the key matrix read.
    ASSERT_EQ(c.Run(kDesk + "sim fault wrong 1 kb after 2").status, 0);
    Result r = c.Run(kDesk + "apply --device kb");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "The keyboard answered with something else than its key matrix")) << r.err;
    r = c.Run(kDesk + "apply --device kb");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<uint8_t> m = StateBytes(c, kKbState, "matrix");
    ASSERT_EQ(m.size(), 1024u);
    for (int i = 228; i < 256; ++i) EXPECT_EQ(Entry(m, i), (std::vector<uint8_t>{0, 0, 0, 0})) << i;

    // The pad (its identity bytes are written back as read): its answer to the apply's read, after
    // the one that found it.
    ASSERT_EQ(c.Run(kDesk + "sim fault wrong 1 pad after 1").status, 0);
    r = c.Run(kDesk + "apply --device pad");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "The pad answered with something else than its settings")) << r.err;
    EXPECT_FALSE(Has(c.Wire(), "H>D pad/general 30 af bb")) << c.Wire();  // 50 44 inverted
}

}  // namespace
