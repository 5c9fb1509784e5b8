// tarselctl completion bash|zsh|fish: the shell completions, written from the command table itself,
// so that a command, subcommand or option is offered as soon as the table has it. The build writes
// them for the package.
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/DeviceNames.h"
#include "cli/Json.h"

namespace tarsel::cli {
namespace {

constexpr const char* kName = "completion";

// One option of a command, split from the table's "--name=KIND" word.
struct Option {
    std::string name;  // "--device"
    std::string kind;  // "DEV", "DIR", "FILE", "on|off", ...; empty: takes no value
};

// Splits on whitespace; an empty or blank text yields no words.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Splits each word at its first '='; e.g. "--device=DEV" gives name "--device" and kind "DEV",
// while "--strict" gives an empty kind.
std::vector<Option> Options(const Command& c) {
    std::vector<Option> out;
    for (const std::string& w : Words(c.options)) {
        const size_t eq = w.find('=');
        out.push_back({w.substr(0, eq), eq == std::string::npos ? "" : w.substr(eq + 1)});
    }
    return out;
}

// The options every command takes (parsed by the command line before the command).
const std::vector<Option>& SharedOptions() {
    // Only the two folder options carry a kind; --sim has none, so completion never expects a
    // separate word after it.
    static const std::vector<Option> shared = {{"--program-dir", "DIR"}, {"--data-dir", "DIR"},
                                               {"--json", ""},           {"--sim", ""},
                                               {"--help", ""},           {"--version", ""}};
    return shared;
}

// An option name has one meaning across the commands, so its value kind is the same wherever it
// stands: one table for all of them.
std::map<std::string, std::string> ValueKinds() {
    // Shared kinds are assigned first and command kinds added with emplace, so the first kind seen
    // for a name stays: a shared option's own, else the one earliest in the table.
    std::map<std::string, std::string> kinds;
    for (const Option& o : SharedOptions())
        if (!o.kind.empty()) kinds[o.name] = o.kind;
    for (const Command& c : Commands())
        for (const Option& o : Options(c))
            if (!o.kind.empty()) kinds.emplace(o.name, o.kind);
    return kinds;
}

// Blank-separated names from DeviceNames(), in that order.
std::string DeviceWords() {
    std::string out;
    for (const DeviceName& d : DeviceNames()) out += (out.empty() ? "" : " ") + std::string(d.name);
    return out;
}

// The fixed choices of a value kind: device names, or the alternatives of "on|off"; empty for a
// path or a free value.
std::string Choices(const std::string& kind) {
    // E.g. "on|off" gives "on off"; "DIR", "FILE" and any other kind without '|' give "".
    if (kind == "DEV") return DeviceWords();
    if (kind.find('|') == std::string::npos) return "";
    std::string out = kind;
    for (char& ch : out)
        if (ch == '|') ch = ' ';
    return out;
}

std::string OptionWords(const Command& c) {
    std::string out;
    for (const Option& o : Options(c)) out += (out.empty() ? "" : " ") + o.name;
    return out;
}

// The generated function scans the words before the cursor for the command and its first
// subcommand, then completes by the previous word's value kind, else by the command found.
std::string Bash() {
    std::string s =
        "# bash completion for tarselctl, written by 'tarselctl completion bash' from its command table.\n"
        "_tarselctl() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        "    local shared='";
    for (const Option& o : SharedOptions()) s += o.name + " ";
    // Drops the trailing blank; the shared list is never empty, so there is always one to drop.
    s.pop_back();
    s += "'\n    local cmd='' sub='' i\n"
         "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "        case ${COMP_WORDS[i]} in\n";
    // Skip the values of options, so that they are not taken for the command.
    std::string valued;
    // Every valued option name joined by '|' as one case pattern, in the map's sorted order; the
    // script skips the word after any of them so a value is not taken for the command.
    for (const auto& [name, kind] : ValueKinds()) valued += (valued.empty() ? "" : "|") + name;
    s += "            " + valued +
         ") ((i++)) ;;\n"
         "            -*) ;;\n"
         "            *) if [[ -z $cmd ]]; then cmd=${COMP_WORDS[i]}; elif [[ -z $sub ]]; then "
         "sub=${COMP_WORDS[i]}; fi ;;\n"
         "        esac\n"
         "    done\n"
         "    case $prev in\n";
    // After a valued option, its value is completed by kind: folders, files, the fixed choices, or
    // nothing for a free value.
    for (const auto& [name, kind] : ValueKinds()) {
        s += "        " + name + ") ";
        if (kind == "DIR")
            s += "COMPREPLY=($(compgen -d -- \"$cur\"))";
        else if (kind == "FILE")
            s += "COMPREPLY=($(compgen -f -- \"$cur\"))";
        else if (!Choices(kind).empty())
            s += "COMPREPLY=($(compgen -W '" + Choices(kind) + "' -- \"$cur\"))";
        else
            s += "COMPREPLY=()";
        s += "; return ;;\n";
    }
    s += "    esac\n"
         "    local words='' opts=''\n"
         "    case $cmd in\n"
         "        '')\n"
         "            if [[ $cur == -* ]]; then COMPREPLY=($(compgen -W \"$shared\" -- \"$cur\")); else\n"
         "                COMPREPLY=($(compgen -W '";
    // With no command yet, a word starting with '-' completes to the shared options, anything else
    // to the command names.
    for (const Command& c : Commands()) s += std::string(c.name) + " ";
    s.pop_back();
    s += "' -- \"$cur\")); fi\n"
         "            return ;;\n";
    // One case arm per command sets its subcommand words and own options.
    for (const Command& c : Commands())
        s += "        " + std::string(c.name) + ") words='" + c.subcommands + "' opts='" + OptionWords(c) +
             "' ;;\n";
    // Subcommand words are offered only while none has been typed; after that, files are offered.
    s += "    esac\n"
         "    if [[ $cur == -* ]]; then\n"
         "        COMPREPLY=($(compgen -W \"$opts $shared\" -- \"$cur\"))\n"
         "    elif [[ -n $words && -z $sub ]]; then\n"
         "        COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
         "    else\n"
         "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
         "    fi\n"
         "}\n"
         "complete -o filenames -F _tarselctl tarselctl\n";
    return s;
}

// Escapes for a single-quoted _describe entry: a quote closes and reopens the string, and ':' is
// escaped because it separates name from description; e.g. "a:b" gives "a\:b".
std::string ZshQuote(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\'')
            out += "'\\''";
        else if (ch == ':')
            out += "\\:";
        else
            out += ch;
    }
    return out;
}

// Same structure as Bash, but on zsh's words array, where words[1] is the program itself, so the
// scan starts at 2 and stops before CURRENT, the cursor's index.
std::string Zsh() {
    std::string s =
        "#compdef tarselctl\n"
        "# zsh completion for tarselctl, written by 'tarselctl completion zsh' from its command table.\n"
        "_tarselctl() {\n"
        "    local -a commands\n"
        "    local cmd sub i\n"
        "    commands=(\n";
    for (const Command& c : Commands())
        s += "        '" + ZshQuote(c.name) + ":" + ZshQuote(c.summary) + "'\n";
    s += "    )\n"
         "    for ((i = 2; i < CURRENT; i++)); do\n"
         "        case ${words[i]} in\n";
    std::string valued;
    for (const auto& [name, kind] : ValueKinds()) valued += (valued.empty() ? "" : "|") + name;
    s += "            " + valued +
         ") ((i++)) ;;\n"
         "            -*) ;;\n"
         "            *) if [[ -z $cmd ]]; then cmd=${words[i]}; elif [[ -z $sub ]]; then sub=${words[i]}; "
         "fi ;;\n"
         "        esac\n"
         "    done\n"
         "    case ${words[CURRENT-1]} in\n";
    for (const auto& [name, kind] : ValueKinds()) {
        s += "        " + name + ") ";
        if (kind == "DIR")
            s += "_files -/";
        else if (kind == "FILE")
            s += "_files";
        else if (!Choices(kind).empty())
            s += "compadd -- " + Choices(kind);
        else
            s += "_message '" + ZshQuote(kind) + "'";
        s += "; return ;;\n";
    }
    s += "    esac\n"
         "    local shared='";
    for (const Option& o : SharedOptions()) s += o.name + " ";
    s.pop_back();
    s += "' subs='' own=''\n"
         "    case $cmd in\n"
         "        '')\n"
         "            if [[ $PREFIX == -* ]]; then compadd -- ${=shared}; else _describe command commands; "
         "fi\n"
         "            return ;;\n";
    for (const Command& c : Commands())
        s += "        " + std::string(c.name) + ") subs='" + c.subcommands + "' own='" + OptionWords(c) +
             "' ;;\n";
    s += "    esac\n"
         "    if [[ $PREFIX == -* ]]; then compadd -- ${=own} ${=shared}\n"
         "    elif [[ -n $subs && -z $sub ]]; then compadd -- ${=subs}\n"
         "    else _files; fi\n"
         "}\n"
         "_tarselctl \"$@\"\n";
    return s;
}

// Wraps in single quotes, escaping quote and backslash; e.g. it's becomes 'it\'s'.
std::string FishQuote(const std::string& text) {
    std::string out = "'";
    for (char ch : text) {
        if (ch == '\'' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "'";
}

// The global -f turns off file completion; command names are offered only until one has been seen,
// and each command's subcommands and options only after its name.
std::string Fish() {
    std::string s =
        "# fish completion for tarselctl, written by 'tarselctl completion fish' from its command table.\n"
        "complete -c tarselctl -f\n";
    std::string all;
    for (const Command& c : Commands()) all += (all.empty() ? "" : " ") + std::string(c.name);
    for (const Command& c : Commands())
        s += "complete -c tarselctl -n 'not __fish_seen_subcommand_from " + all + "' -a " +
             FishQuote(c.name) + " -d " + FishQuote(c.summary) + "\n";
    const std::map<std::string, std::string> kinds = ValueKinds();
    auto option = [&](const std::string& condition, const Option& o) {
        // The kind comes from the merged table, so a command option gets the kind settled on for
        // its name.
        const std::string kind = kinds.count(o.name) ? kinds.at(o.name) : "";
        // The -l flag takes the long name without its two leading dashes.
        std::string line = "complete -c tarselctl" + condition + " -l " + o.name.substr(2);
        // -r makes the value required and -F turns file completion back on for it; -x requires a
        // value without offering files.
        if (kind == "DIR")
            line += " -r -F";
        else if (kind == "FILE")
            line += " -r -F";
        else if (!Choices(kind).empty())
            line += " -x -a " + FishQuote(Choices(kind));
        else if (!kind.empty())
            line += " -x";
        return line + "\n";
    };
    for (const Option& o : SharedOptions()) s += option("", o);
    for (const Command& c : Commands()) {
        const std::string seen = " -n '__fish_seen_subcommand_from " + std::string(c.name) + "'";
        // The subcommands go as one quoted string, which fish splits into separate candidates at
        // blanks.
        if (*c.subcommands) s += "complete -c tarselctl" + seen + " -a " + FishQuote(c.subcommands) + "\n";
        for (const Option& o : Options(c)) s += option(seen, o);
    }
    return s;
}

int Run(const CommonOptions& options, const std::vector<std::string>& args) {
    // Exactly one word, the shell name; anything else is a usage error with status 2.
    if (args.size() != 1) return UsageError(kName, "name the shell: bash, zsh or fish");
    const std::string& shell = args[0];
    std::string text;
    if (shell == "bash")
        text = Bash();
    else if (shell == "zsh")
        text = Zsh();
    else if (shell == "fish")
        text = Fish();
    else
        return UsageError(kName, "no completion for the shell '" + shell + "' (bash, zsh or fish)");
    // With --json the script is carried as a string inside an object rather than printed raw.
    if (options.json) {
        JsonValue root = JsonValue::Object();
        root.Set("shell", JsonValue::Str(shell));
        root.Set("script", JsonValue::Str(text));
        PrintJson(root);
    } else {
        std::fputs(text.c_str(), stdout);
    }
    return 0;
}

}  // namespace

// The three shell names are its subcommand words, so completing "completion" offers them; it has
// no own options.
Command CompletionCommand() {
    return {kName, "print the shell completion of tarselctl (bash, zsh or fish)",
            "usage: tarselctl completion bash|zsh|fish\n"
            "Prints the completion script for the shell, made from the command table: the commands,\n"
            "their subcommands and options, device names and on|off values, folders and files where\n"
            "an option takes them. The package installs all three. To try one in a running shell:\n"
            "  source <(tarselctl completion bash)\n",
            Run, "bash zsh fish"};
}

}  // namespace tarsel::cli
