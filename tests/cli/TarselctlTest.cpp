// Runs the built tarselctl binary as a user would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "cli/CliTestUtil.h"

using tarsel::testutil::Fixture;
using tarsel::testutil::ReadAll;
using tarsel::testutil::TempDir;

using namespace clitest;

// --help and "check-config --help" exit 0 and print their usage. The table then pins the exact
// messages of the argument errors.
TEST(Tarselctl, UsageAndHelp) {
    TempDir home;
    Result r = Tarselctl(home, "--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Has(r.out, "check-config"));
    EXPECT_TRUE(Has(r.out, "demo"));
    r = Tarselctl(home, "check-config --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Has(r.out, "usage: tarselctl check-config"));
    EXPECT_TRUE(Has(r.out, "--program-dir DIR"));
    EXPECT_EQ(Tarselctl(home, "help demo").status, 0);

    // Status 2 is for a bad command line and status 1 for a folder that does not exist. A missing
    // value for --program-dir is status 2 but carries no --help hint.
    struct Case {
        const char* args;
        int status;
        const char* err;
    } cases[] = {
        {"", 2, "tarselctl: no command given (try tarselctl --help)\n"},
        {"frobnicate", 2, "tarselctl: unknown command 'frobnicate' (try tarselctl --help)\n"},
        {"check-config --bogus", 2,
         "tarselctl check-config: unknown argument '--bogus' (try tarselctl check-config --help)\n"},
        {"check-config --program-dir", 2, "tarselctl check-config: --program-dir needs a folder\n"},
        {"check-config --program-dir /nonexistent/x", 1,
         "tarselctl check-config: program folder '/nonexistent/x' does not exist\n"},
    };
    for (const Case& c : cases) {
        r = Tarselctl(home, c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
}

// Both the "--program-dir DIR" and "--program-dir=DIR" forms are used. The JSON escapes the text's
// quotes and newline, lists a missing text as an empty string, and has an empty messages array.
TEST(Tarselctl, CheckConfigPrintsEffectiveValuesAsJson) {
    TempDir home, prog;
    prog.Write("cfg.ini", Fixture("config/full_cfg.ini"));
    prog.Write("text.xml", "<r><config><tc_ok>Fine \"quoted\"\n</tc_ok></config></r>");
    Result r = Tarselctl(
        home, "--json check-config --data-dir " + home.Path() + "data --program-dir=" + prog.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* part : {"\"OPT\": {", "\"MsFw\": 530", "\"Txt_clr\": 16711680", "\"ptKeyMsDlg\": [1, 2]",
                             "\"rcKeyList\": [550, 200, 790, 400]", "\"Title\": \"Fixture Mouse\"",
                             "\"combined\": true", "\"texts\": {", "\"tc_ok\": \"Fine \\\"quoted\\\"\\n\"",
                             "\"tc_title\": \"\"", "\"macro_limits\": {", "\"MaxDelay\": 25627",
                             "\"messages\": []", "\"instanceName\": \"MUTEX_QZ_COMBOVESK\""})
        EXPECT_TRUE(Has(r.out, part)) << part;
    // Loading creates the product's folder under the data folder, which for this fixture is
    // data/FixtureApp.
    EXPECT_TRUE(std::filesystem::is_directory(home.Path() + "data/FixtureApp"));
}

// Without --strict, the messages only go to standard error and the exit status stays 0. With
// --strict, the same load exits 1 and adds a count line.
TEST(Tarselctl, CheckConfigReportsMessagesOnStandardError) {
    TempDir home, prog;
    prog.Write("cfg.ini", "[OPT]\nMsFw=0\nptNavi=1\nTxt_clr=0,0,255\n");
    Result r = Tarselctl(home, "check-config --program-dir " + prog.Path());
    EXPECT_EQ(r.status, 0);
    // The later test, whose cfg sets appdir and MacProtocol, gets neither the APPDATA nor the
    // Macro Protocol message, only those for the bad point and rectangle.
    EXPECT_EQ(r.err,
              "tarselctl check-config: Error: APPDATA=NULL\ntarselctl check-config: Error: Wrong POINT num\n"
              "tarselctl check-config: Error: Macro Protocol is unknown\n");
    // The text output is the effective ini: defaults fill keys the file lacks, such as Debug=0.
    // ptNavi, whose single number was refused, keeps its default 553,22.
    EXPECT_TRUE(Has(r.out, "[OPT]\nDebug=0\n"));
    EXPECT_TRUE(Has(r.out, "\nTxt_clr=0,0,255\n"));
    EXPECT_TRUE(Has(r.out, "\nptNavi=553,22\n"));
    EXPECT_TRUE(Has(r.out, "\n[texts]\ntc_title=\n"));
    r = Tarselctl(home, "check-config --strict --json --program-dir " + prog.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "tarselctl check-config: 3 message(s) raised while loading\n"));
    EXPECT_TRUE(Has(r.out, "{\n      \"caption\": \"Error\",\n      \"text\": \"APPDATA=NULL\"\n    }"));
}

// Passing --strict means the demo product raises no message and finds all 374 texts.
TEST(Tarselctl, DemoProductLoadsCleanly) {
    TempDir home;
    Result r = Tarselctl(home, "check-config --strict");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "textsFound=374"));
    r = Tarselctl(home, "demo --sim");
    EXPECT_EQ(r.status, 0) << r.err;
    // The summary line, then the emulated mouse found, read and applied (four lines).
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 5);
    // rfind(prefix, 0) == 0 is a starts-with check, so the summary must be the first line.
    EXPECT_EQ(
        r.out.rfind("Tarsel demo: \"Tarsel Demo Mouse\", mouse (MsFw=18), 374 of 374 texts, 0 message(s)", 0),
        0u);
    EXPECT_TRUE(Has(r.out, "\nApplied profile \"Profile 1\": progress 10 20 30 40 90 100\n"));
}

// Each damaged or oversized input must still let check-config and demo exit 0.
TEST(Tarselctl, BadFilesNeverCrash) {
    TempDir home;
    // Lines of 112 bytes each, once the offset has seven digits ("Key", the offset, "=", 100 'v's,
    // a newline), are appended until the text reaches 8 << 20 = 8388608 bytes, roughly 75 thousand
    // keys.
    const std::string huge = [] {
        std::string s = "[OPT]\nappdir=Big\n";
        while (s.size() < (8u << 20))
            s += "Key" + std::to_string(s.size()) + "=" + std::string(100, 'v') + "\n";
        return s;
    }();
    struct Case {
        const char* name;
        std::string cfg, text, lang;
    } cases[] = {
        {"empty", "", "", ""},
        {"binary", Fixture("malformed/cfg_binary.ini"), Fixture("malformed/text_binary.xml"),
         Fixture("malformed/lang_binary.ini")},
        {"truncated", Fixture("malformed/cfg_truncated.ini"), Fixture("malformed/text_truncated.xml"),
         "[OPT"},
        {"utf-16", Fixture("config/utf16le_bom_cfg.ini"), Fixture("texts/utf16be_bom.xml"), "\xFF\xFE"},
        {"huge", huge, "<r><config>" + std::string(4u << 20, 'x'), "[OPT]\nLangIndex=99999999999999\n"},
        {"lists", Fixture("config/lists_cfg.ini"), "", Fixture("config/lists_lang.ini")},
    };
    for (const Case& c : cases) {
        TempDir prog, data;
        prog.Write("cfg.ini", c.cfg);
        prog.Write("text.xml", c.text);
        // The same lang.ini goes into several app folders and into the data folder itself, so a
        // cfg naming one of these app folders finds it.
        for (const char* dir : {"Big/", "Wide\xC3\xA9/", "Trunc/", "ListsApp/", ""})
            data.Write(std::string(dir) + "lang.ini", c.lang);
        // Both commands run on every case, each case with a fresh program and data folder.
        for (const char* cmd : {"check-config --json", "demo"}) {
            Result r = Tarselctl(
                home, std::string(cmd) + " --program-dir " + prog.Path() + " --data-dir " + data.Path());
            EXPECT_EQ(r.status, 0) << c.name << ": " << cmd << "\n" << r.err;
        }
    }
    // Folders where files are expected.
    TempDir prog;
    // Folders in place of cfg.ini and text.xml load as if there were no config: exit 0 with the
    // APPDATA message.
    std::filesystem::create_directories(prog.Path() + "cfg.ini");
    std::filesystem::create_directories(prog.Path() + "text.xml");
    Result r = Tarselctl(home, "check-config --program-dir " + prog.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.err, "Error: APPDATA=NULL"));
}

// key-text takes FUNID and up to four more numbers, and six numbers or none get the same "give
// FUNID" refusal. The second number is the modifier set, where 3 gives Ctrl + Shift. Standard
// error is checked only for its start.
TEST(Tarselctl, KeyTextPrintsOneFunctionOrRefusesItsArguments) {
    TempDir home;
    struct Case {
        const char* args;
        int status;
        const char* out;
        const char* err;  // start of standard error
    } cases[] = {
        {"key-text 0x02000000 0 0x41", 0, "A\n", ""},
        {"key-text 0x02000000 3 0x41", 0, "Ctrl + Shift + A\n", ""},
        {"key-text xyz", 2, "", "tarselctl key-text: FUNID 'xyz' is not a number"},
        {"key-text", 2, "", "tarselctl key-text: give FUNID"},
        {"key-text 1 2 3 4 5 6", 2, "", "tarselctl key-text: give FUNID"},
    };
    for (const Case& c : cases) {
        Result r = Tarselctl(home, c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << c.args << ": " << r.err;
    }
}

// A point with three numbers and a rectangle with five are both refused, but without --strict the
// run still exits 0.
TEST(Tarselctl, CheckConfigRefusesPointsAndRectanglesWithTooManyNumbers) {
    TempDir home, prog;
    prog.Write("cfg.ini", "[OPT]\nappdir=x\nMacProtocol=1\nptMinBtn=1,2,3\nrcSubDlg=1,2,3,4,5\n");
    Result r = Tarselctl(home, "check-config --program-dir " + prog.Path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(
        r.err,
        "tarselctl check-config: Error: Wrong POINT num\ntarselctl check-config: Error: Wrong rect num\n");
    EXPECT_TRUE(Has(r.out, "\nptMinBtn=991,8\n"));  // the defaults stay
    EXPECT_TRUE(Has(r.out, "\nrcSubDlg=2,95,1065,760\n"));
}
