// tarselctl udev-rules: the rules give uaccess to exactly the identifiers a product opens.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>

#include "cli/CliTestUtil.h"

namespace {

using namespace clitest;

// The "vid:pid" pairs of the rule lines (in small letters); every line that is not a comment must be
// such a rule.
std::multiset<std::string> RulePairs(const std::string& rules) {
    static const std::regex rule(
        R"re(SUBSYSTEM=="hidraw", KERNELS=="0003:([0-9A-F]{4}):([0-9A-F]{4})\.\*", TAG\+="uaccess")re");
    std::multiset<std::string> out;
    size_t start = 0;
    while (start < rules.size()) {
        size_t end = rules.find('\n', start);
        if (end == std::string::npos) end = rules.size();
        const std::string line = rules.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        std::smatch m;
        auto lower = [](std::string h) {
            for (char& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return h;
        };
        if (std::regex_match(line, m, rule))
            out.insert(lower(m[1].str()) + ":" + lower(m[2].str()));
        else
            out.insert("bad line: " + line);
    }
    return out;
}

// udevadm verify (newer udev) checks the syntax; older udev has no such command.
void VerifyWithUdevadm(const TempDir& home, const std::string& rules) {
    if (std::system("udevadm verify --help >/dev/null 2>&1") != 0) return;
    const std::string path = home.Write("70-tarsel.rules", rules);
    EXPECT_EQ(std::system(("udevadm verify --resolve-names=never " + path + " >/dev/null").c_str()), 0)
        << rules;
}

TEST(UdevRules, EachDemoProductGetsExactlyTheIdentifiersItsMouseAnswersTo) {
    struct Case {
        std::string dir;
        std::multiset<std::string> pairs;
        std::string product;
    };
    const std::string data = std::string(TARSEL_SOURCE_DIR) + "/data";
    // The demo mouse's PID is one of the family's alternate identifiers, so it is written once.
    const Case cases[] = {
        {data, {"258a:0028", "258a:1007"}, "Tarsel Demo Mouse"},
        {data + "/products/vesk-type4", {"258a:0028", "258a:1007", "258a:1014"}, "Tarsel Type-4 Mouse"},
    };
    TempDir home;
    for (const Case& c : cases) {
        const Result r = Tarselctl(home, "udev-rules --program-dir " + c.dir);
        ASSERT_EQ(r.status, 0) << c.dir << r.err;
        EXPECT_EQ(RulePairs(r.out), c.pairs) << r.out;
        EXPECT_TRUE(Has(r.out, "# Tarsel")) << r.out;
        // The comments name the product, never the folder it was read from.
        EXPECT_TRUE(Has(r.out, "\n#   " + c.product + "\n")) << r.out;
        EXPECT_FALSE(Has(r.out, TARSEL_SOURCE_DIR)) << r.out;
        VerifyWithUdevadm(home, r.out);
    }
    // Several products in one file: each pair once.
    const Result all = Tarselctl(home, "udev-rules " + cases[0].dir + " " + cases[1].dir);
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(RulePairs(all.out), cases[1].pairs);
}

TEST(UdevRules, KeyboardPadAndAttachedKeyboardAreCoveredAndBadPairsAreSkipped) {
    TempDir home, combo, none;
    combo.Write("cfg.ini",
                "[OPT]\nMsFw=18\nKbFw=20\nPadFw=40\n"
                "[MS]\nVID=0x1234\nPID=0x0028\nKeySwVk=5\n"
                "[KB]\nVID=0x1234\nPID=0x00AA\n"
                "[PAD]\nVID=0x70000\nPID=0x0001\n");
    Result r = Tarselctl(home, "udev-rules --program-dir " + combo.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    // The KB pair is named twice (Tolm keyboard and attached keyboard) and written once; the
    // key-switch channel has its own identifiers; the PAD vendor is out of range.
    EXPECT_EQ(RulePairs(r.out),
              (std::multiset<std::string>{"1234:0028", "1234:00aa", "1234:1007", "258a:0016", "258a:002a"}));
    EXPECT_TRUE(Has(r.err, "PAD VID 0x70000 / PID 0x1 is not a USB identifier, skipped")) << r.err;

    none.Write("cfg.ini", "[OPT]\nMsFw=0\n[MS]\nVID=0x258A\nPID=0x1007\n");
    r = Tarselctl(home, "udev-rules --program-dir " + none.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Has(r.err, "names no device (no VID/PID pair in MS, KB or PAD)")) << r.err;
    EXPECT_TRUE(Has(r.err, "no device identifiers found, no rules written")) << r.err;

    r = Tarselctl(home, "udev-rules --program-dir " + home.Path() + "missing");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "cannot read")) << r.err;
}

}  // namespace
