// The command-line contract, walked over the command table itself so that a new command is held to
// it from the start: with --json every command and subcommand answers one JSON document or refuses
// with exit status 2; every line on stderr names the command; one device vocabulary; --version; the
// shell completion offers what the table has.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliTestUtil.h"
#include "cli/Json.h"
#include "core/platform/Version.h"

namespace {

using namespace clitest;
using tarsel::cli::Commands;
using tarsel::cli::IsJsonDocument;

std::vector<std::string> Words(const char* text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Every line a command wrote on stderr starts with "tarselctl COMMAND".
void ExpectNamedMessages(const Result& r, const std::string& command, const std::string& line) {
    std::istringstream err(r.err);
    for (std::string l; std::getline(err, l);)
        EXPECT_EQ(l.rfind("tarselctl " + command, 0), 0u) << line << ": " << l;
}

TEST(CommandContract, EveryCommandAndSubcommandAnswersJsonOrRefusesWithStatus2) {
    Ctl c;
    c.inProcess = true;  // on the virtual clock: an apply on the emulators costs no real time
    int walked = 0;
    for (const tarsel::cli::Command& command : Commands()) {
        std::vector<std::string> subs = Words(command.subcommands);
        subs.insert(subs.begin(), "");  // the command alone, too
        for (const std::string& sub : subs) {
            const std::string line = std::string(command.name) + (sub.empty() ? "" : " " + sub) + " --json";
            const Result r = c.Run(line);
            ++walked;
            if (r.status == 2) {
                EXPECT_EQ(r.out, "") << line;  // a refusal prints nothing on stdout
            } else {
                EXPECT_TRUE(IsJsonDocument(r.out)) << line << " (status " << r.status << "):\n" << r.out;
                if (r.status != 0) {
                    EXPECT_TRUE(Has(Compact(r.out), "\"error\":")) << line << ": " << r.out;
                }
            }
            ExpectNamedMessages(r, command.name, line);
        }
    }
    EXPECT_GT(walked, 30);
}

TEST(CommandContract, TheCommandsAnswerInOneJsonStyle) {
    Ctl c;
    c.inProcess = true;
    const std::string macro = c.home.Path() + "burst.mcf";
    const std::string lines[] = {
        "--version",
        "check-config",
        "key-text 0x080000A8",
        "profiles list",
        "profiles add Second",
        "profiles show Second",
        "macro new Burst --events kd:0x41,d:50,ku:0x41 --out " + macro,
        "macro show " + macro,
        "set dpi --level 1 --dpi 800 --apply",
        "set --device mouse light --effect 2 --colour-count 3",
        "apply",
        "read",
        "mode 2",
        "sim status",
        "sim press dpi-up --device mouse",
        "sim log -n 3",
        "devices",
        "completion fish",
        "desktop-files --out " + c.home.Path(),
    };
    for (const std::string& line : lines) {
        const Result r = c.Run(line + " --json");
        EXPECT_EQ(r.status, 0) << line << ": " << r.err;
        EXPECT_TRUE(IsJsonDocument(r.out)) << line << ":\n" << r.out;
        // One style: two-space indentation, one document ending with a line end.
        EXPECT_TRUE(r.out.rfind("{\n  \"", 0) == 0 && r.out.back() == '\n') << line << ":\n" << r.out;
    }
    // A failure in JSON mode: the reason as {"error": ...} on stdout, and on stderr as always.
    const Result r = c.Run("profiles show Nobody --json");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Compact(r.out), "{\"error\":\"no profile named \\\"Nobody\\\"\"}");
    EXPECT_EQ(r.err, "tarselctl profiles: no profile named \"Nobody\"\n");
}

TEST(CommandContract, JsonCheckerTakesDocumentsAndRefusesEverythingElse) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"{}", true},
        {" [1, -2.5e3, \"a\\u00e9\", true, null] \n", true},
        {"{\"a\": {\"b\": []}}", true},
        {"", false},
        {"{} {}", false},
        {"{\"a\" 1}", false},
        {"[1,]", false},
        {"01", false},
        {"\"tab\there\"", false},
        {"nul", false},
        {"{\"a\":1,}", false},
    };
    for (const Case& k : cases) EXPECT_EQ(IsJsonDocument(k.text), k.ok) << k.text;
    EXPECT_FALSE(IsJsonDocument(std::string(100000, '[')));  // deep nesting ends, it does not crash
}

TEST(CommandContract, VersionAndOneDeviceVocabularyWithTheOlderSpellings) {
    Ctl c;
    c.inProcess = true;
    Result r = c.Run("--version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("tarselctl ") + tarsel::platform::ProgramVersion() + "\n");

    const std::string combo =
        "--program-dir " + std::string(TARSEL_SOURCE_DIR) + "/data/products/desk-combo ";
    // The same device by its name and by its older spelling, in set, apply and sim alike.
    for (const char* dev : {"keyboard", "kb", "tolm"}) {
        r = c.Run(combo + "set --device " + dev + " light --speed 4 --json");
        EXPECT_EQ(r.status, 0) << dev << r.err;
        EXPECT_TRUE(Has(Compact(r.out), "\"device\":\"keyboard\"")) << r.out;
        r = c.Run(combo + "apply --device " + dev + " --json");
        EXPECT_EQ(r.status, 0) << dev << r.err;
        EXPECT_TRUE(Has(Compact(r.out), "\"device\":\"keyboard\"")) << r.out;
    }
    for (const char* dev : {"pad", "key-switch", "kbsw", "pirn", "mouse", "vesk", "ms"}) {
        r = c.Run(combo + "sim unplug --device " + dev);
        EXPECT_EQ(r.status, 0) << dev << r.err;
        r = c.Run(combo + "sim plug " + dev);
        EXPECT_EQ(r.status, 0) << dev << r.err;
    }
    r = c.Run(combo + "apply --device pirn");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(
        r.err,
        "tarselctl apply: --device takes mouse, keyboard or pad, not 'pirn' (try tarselctl apply --help)\n");
    r = c.Run(combo + "sim unplug --device nosuch");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Has(r.err, "(mouse, key-switch, keyboard, pirn or pad)")) << r.err;
}

TEST(CommandContract, OneMeaningPerColourOptionAndColorSpelledEitherWay) {
    Ctl c;
    c.inProcess = true;
    const std::string combo =
        "--program-dir " + std::string(TARSEL_SOURCE_DIR) + "/data/products/desk-combo ";
    struct Case {
        std::string line;
        int status;
        std::string err;  // part of stderr
    } cases[] = {
        {"set light --effect 3 --colour-count 4", 0, ""},
        {"set light --colours 4", 0, ""},  // the older name of the count
        {"set light --colours 4 --colour-count 3", 2, "--colours and --colour-count are the same option"},
        {"set light --color 1=FF0000 --color-count 2", 0, ""},
        {"set dpi --level 1 --color 00FF00", 0, ""},
        {"set --device pad light --colour-mask 5", 0, ""},
        {"set --device pad light --color-mask 5", 0, ""},
        {"set --device pad light --colours 5", 2, "the pad's colours in use are --colour-mask MASK"},
        {"set --device keyboard light --active-colour 3", 0, ""},
        {"set --device keyboard light --colour-number 3", 0, ""},
        {"set --device keyboard light --color 1=00FF00 --multicolor on", 0, ""},
        {"set --device keyboard light --colour-count 3", 2, "has no option --colour-count"},
    };
    for (const Case& k : cases) {
        const Result r = c.Run(combo + k.line);
        EXPECT_EQ(r.status, k.status) << k.line << ": " << r.err;
        if (!k.err.empty()) {
            EXPECT_TRUE(Has(r.err, k.err)) << k.line << ": " << r.err;
        }
    }
}

// The bash completion, made from the table, is valid bash and offers each command, its subcommands
// and the device names.
TEST(CommandContract, BashCompletionOffersWhatTheTableHas) {
    TempDir home;
    const Result gen = Tarselctl(home, "completion bash");
    ASSERT_EQ(gen.status, 0) << gen.err;
    const std::string script = home.Write("tarselctl.bash", gen.out);
    ASSERT_EQ(std::system(("bash -n " + script).c_str()), 0) << gen.out;
    // Completes the words of `line` (the last one being completed) in a bash that sourced the script.
    auto complete = [&](const std::string& line) {
        const std::string driver = home.Write(
            "drive.sh", "source " + script + "\nCOMP_WORDS=(" + line +
                            ")\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n" + "[[ \"" + line +
                            "\" == *' ' ]] && { COMP_WORDS+=(''); COMP_CWORD=$((COMP_CWORD + 1)); }\n" +
                            "_tarselctl\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n");
        const std::string out = home.Path() + "completed";
        std::system(("bash " + driver + " >" + out).c_str());
        return ReadAll(out);
    };
    std::string all = complete("tarselctl ");
    for (const tarsel::cli::Command& command : Commands()) {
        EXPECT_TRUE(Has(all, std::string(command.name) + "\n")) << command.name;
        if (*command.subcommands) {
            const std::string subs = complete(std::string("tarselctl ") + command.name + " ");
            for (const std::string& s : Words(command.subcommands)) {
                EXPECT_TRUE(Has(subs, s + "\n")) << s;
            }
        }
    }
    EXPECT_EQ(complete("tarselctl si"), "sim\n");
    EXPECT_EQ(complete("tarselctl set --device k"), "key-switch\nkeyboard\n");
    EXPECT_TRUE(Has(complete("tarselctl set --co"), "--colour-count\n"));
    EXPECT_TRUE(Has(complete("tarselctl --program-dir /tmp sim st"), "status\n"));
    EXPECT_EQ(complete("tarselctl mode --switch-keys o"), "on\noff\n");
}

}  // namespace
