// The command line of tarselctl: shared options may stand anywhere on the line; the first word
// that is not an option names the command, the rest goes to it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/Cli.h"

namespace tarsel::cli {

namespace {

constexpr const char* kSharedHelp =
    "shared options:\n"
    "  --program-dir DIR  program folder holding cfg.ini (default: beside the executable,\n"
    "                     else <exe>/../share/tarsel)\n"
    "  --data-dir DIR     base of the user data folder (default: $XDG_DATA_HOME or ~/.local/share)\n"
    "  --json             machine-readable output\n"
    "  --sim[=DIR]        use the device emulators (state in DIR)\n"
    "  --help             help of the command\n";

void PrintMainHelp() {
    std::puts("usage: tarselctl [shared options] COMMAND [options]\n\ncommands:");
    for (const Command& c : Commands()) std::printf("  %-14s %s\n", c.name, c.summary);
    std::printf("\n%s\n'tarselctl COMMAND --help' describes one command.\n", kSharedHelp);
}

void PrintCommandHelp(const Command& c) { std::printf("%s\n%s", c.usage, kSharedHelp); }

// Takes the value of an option given as "--name DIR" or "--name=DIR". Returns false when missing.
bool OptionValue(const std::vector<std::string>& argv, size_t& i, const std::string& name,
                 std::string& value) {
    const std::string& a = argv[i];
    if (a.size() > name.size() && a.compare(0, name.size() + 1, name + "=") == 0) {
        value = a.substr(name.size() + 1);
        return !value.empty();
    }
    if (i + 1 >= argv.size()) return false;
    value = argv[++i];
    return !value.empty();
}

bool Is(const std::string& a, const char* name) {
    const size_t n = std::strlen(name);
    return a == name || (a.size() > n && a.compare(0, n, name) == 0 && a[n] == '=');
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args) {
    CommonOptions options;
    std::string commandName;
    std::vector<std::string> rest;
    bool help = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const char* where = commandName.empty() ? "" : commandName.c_str();
        std::string value;
        if (a == "--help" || a == "-h") {
            help = true;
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

    if (commandName == "help") {
        if (rest.empty()) {
            PrintMainHelp();
            return 0;
        }
        commandName = rest.front();
        rest.clear();
        help = true;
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
    InstallMessageHook();
    return command->run(options, rest);
}

}  // namespace tarsel::cli
