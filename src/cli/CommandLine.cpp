// The command line of tarselctl: shared options may stand anywhere on the line; the first word
// that is not an option names the command, the rest goes to it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/Json.h"
#include "core/platform/Version.h"

namespace tarsel::cli {

namespace {

// Appended to both the main help and each command's help, so shared options are documented in one
// place.
constexpr const char* kSharedHelp =
    "shared options:\n"
    "  --program-dir DIR  program folder holding cfg.ini (default: beside the executable,\n"
    "                     else <exe>/../share/tarsel)\n"
    "  --data-dir DIR     base of the user data folder (default: $XDG_DATA_HOME or ~/.local/share)\n"
    "  --json             machine-readable output\n"
    "  --sim[=DIR]        use the device emulators (state in DIR, default\n"
    "                     $XDG_STATE_HOME/tarsel/sim)\n"
    "  --help             help of the command\n"
    "  --version          the program's version\n";

void PrintMainHelp() {
    std::puts(
        "Usage: tarselctl [shared options] COMMAND [options]\n"
        "Configures the gaming mice, keyboards and lit mouse pads that the product's cfg.ini\n"
        "describes, without a window: reads and writes the devices, the stored profiles and the\n"
        "macro files, and drives the device emulators.\n\ncommands:");
    // Commands are listed in table order, with names padded to 14 columns.
    for (const Command& c : Commands()) std::printf("  %-14s %s\n", c.name, c.summary);
    std::printf(
        "\n%s\n'tarselctl COMMAND --help' describes one command. With --json a command prints one JSON\n"
        "document on stdout (a failure as {\"error\": ...}), or refuses with exit status 2.\n"
        "\nExit status: 0 done, 1 failed, 2 bad usage.\n",
        kSharedHelp);
}

void PrintVersion(bool json) {
    if (json) {
        JsonValue v = JsonValue::Object();
        v.Set("program", JsonValue::Str("tarselctl"));
        v.Set("version", JsonValue::Str(platform::ProgramVersion()));
        PrintJson(v);
    } else {
        std::printf("tarselctl %s\n", platform::ProgramVersion());
    }
}

void PrintCommandHelp(const Command& c) { std::printf("%s\n%s", c.usage, kSharedHelp); }

// Takes the value of an option given as "--name DIR" or "--name=DIR". Returns false when missing.
bool OptionValue(const std::vector<std::string>& argv, size_t& i, const std::string& name,
                 std::string& value) {
    const std::string& a = argv[i];
    // The "--name=DIR" form is recognised by the '=' right after the name; e.g. "--data-dir=/x"
    // gives "/x", while "--data-dir=" gives an empty value and returns false.
    if (a.size() > name.size() && a.compare(0, name.size() + 1, name + "=") == 0) {
        value = a.substr(name.size() + 1);
        return !value.empty();
    }
    // Otherwise the next word is the value, and i is moved onto it so the caller's loop skips it;
    // an empty next word is consumed but still rejected.
    if (i + 1 >= argv.size()) return false;
    value = argv[++i];
    return !value.empty();
}

// Matches the bare option or its "=value" form, but not a longer option sharing the prefix; e.g.
// "--data-dir-x" fails because the character after the name is not '='.
bool Is(const std::string& a, const char* name) {
    const size_t n = std::strlen(name);
    return a == name || (a.size() > n && a.compare(0, n, name) == 0 && a[n] == '=');
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args) {
    CommonOptions options;
    std::string commandName;
    std::vector<std::string> rest;
    bool help = false, version = false;
    // Both the JSON-printed state and the run context are reset, so repeated in-process runs start
    // alike.
    ResetJsonPrinted();
    SetRunContext("", false);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Option errors name the command only when it came earlier on the line.
        const char* where = commandName.empty() ? "" : commandName.c_str();
        std::string value;
        if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--version" && commandName.empty()) {
            version = true;
        } else if (a == "--json") {
            options.json = true;
        } else if (a == "--sim") {
            options.sim = true;
        } else if (a.rfind("--sim=", 0) == 0) {
            options.sim = true;
            options.simDir = a.substr(6);
        } else if (Is(a, "--program-dir")) {
            if (!OptionValue(args, i, "--program-dir", value)) {
                std::fprintf(stderr, "tarselctl %s: --program-dir needs a folder\n", where);
                return 2;
            }
            options.programDir = value;
        } else if (Is(a, "--data-dir")) {
            if (!OptionValue(args, i, "--data-dir", value)) {
                std::fprintf(stderr, "tarselctl %s: --data-dir needs a folder\n", where);
                return 2;
            }
            options.dataDir = value;
        } else if (commandName.empty() && !a.empty() && a[0] != '-') {
            commandName = a;
        } else {
            rest.push_back(a);
        }
    }

    // "help COMMAND" is turned into "COMMAND --help"; any words after the named command are
    // dropped.
    if (commandName == "help") {
        if (rest.empty()) {
            PrintMainHelp();
            return 0;
        }
        commandName = rest.front();
        rest.clear();
        help = true;
    }
    // --help takes precedence over --version; e.g. "tarselctl --version --help" prints the main
    // help.
    if (version && !help) {
        PrintVersion(options.json);
        return 0;
    }
    if (commandName.empty()) {
        if (help) {
            PrintMainHelp();
            return 0;
        }
        std::fputs("tarselctl: no command given (try tarselctl --help)\n", stderr);
        return 2;
    }
    const Command* command = FindCommand(commandName);
    if (!command) {
        std::fprintf(stderr, "tarselctl: unknown command '%s' (try tarselctl --help)\n", commandName.c_str());
        return 2;
    }
    if (help) {
        PrintCommandHelp(*command);
        return 0;
    }
    // Before anything runs: a command that cannot answer in JSON says so, rather than answering in text.
    if (options.json && !HonoursJson(*command, rest)) {
        std::string sub =
            rest.empty() || rest.front().empty() || rest.front()[0] == '-' ? "" : " " + rest.front();
        return UsageError(command->name, "'" + std::string(command->name) + sub + "' has no --json output");
    }
    // Installing the hook clears earlier messages, so RaisedMessages() covers only this command.
    InstallMessageHook();
    SetRunContext(command->name, options.json);
    const int status = command->run(options, rest);
    // A failure in JSON mode answers in JSON too, even where the command gave up without Fail.
    if (options.json && status == 1 && !JsonPrinted()) {
        JsonValue error = JsonValue::Object();
        error.Set("error", JsonValue::Str(RaisedMessages().empty() ? std::string("failed")
                                                                   : RaisedMessages().back().text));
        PrintJson(error);
    }
    // Cleared afterwards, so messages raised outside a command carry no command prefix.
    SetRunContext("", false);
    return status;
}

}  // namespace tarsel::cli
