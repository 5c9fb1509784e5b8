// The command table of tarselctl. A new command: write its file with a `Command XxxCommand()`
// function, declare it below and add it to the list.
#include <cstdio>

#include <sstream>

#include "cli/Cli.h"
#include "cli/Json.h"
#include "core/platform/Hooks.h"
#include "core/platform/Strings.h"

namespace tarsel::cli {

// Each is defined in its own command file; only the order of the list below matters.
Command CheckConfigCommand();
Command DemoCommand();
Command ReadCommand();
Command KeyTextCommand();
Command ProfilesCommand();
Command MacroCommand();
Command SimCommand();
Command ApplyCommand();
Command SetCommand();
Command ModeCommand();
Command KeycfgCommand();
Command DevicesCommand();
Command UdevRulesCommand();
Command DesktopFilesCommand();
Command CompletionCommand();
Command FollowCommand();

const std::vector<Command>& Commands() {
    // Built once on first call and kept for the program's life, so pointers returned by
    // FindCommand stay valid.
    static const std::vector<Command> commands = {
        CheckConfigCommand(),
        DemoCommand(),
        ReadCommand(),
        ProfilesCommand(),
        MacroCommand(),
        KeyTextCommand(),
        SimCommand(),
        ApplyCommand(),
        SetCommand(),
        ModeCommand(),
        KeycfgCommand(),
        DevicesCommand(),
        UdevRulesCommand(),
        DesktopFilesCommand(),
        CompletionCommand(),
        FollowCommand(),
    };
    return commands;
}

// Linear search by exact name; null for an unknown name, which the command line reports with
// status 2.
const Command* FindCommand(const std::string& name) {
    for (const Command& c : Commands())
        if (name == c.name) return &c;
    return nullptr;
}

namespace {
// Both are set only through SetRunContext and are read by Fail and PrintMessage.
bool g_jsonRun = false;        // the command line asked for --json
std::string g_command;         // the command running, for the messages
}  // namespace

void SetRunContext(const std::string& command, bool json) {
    g_command = command;
    g_jsonRun = json;
}

// Stderr always gets the line; stdout gets an error object only under --json and only if no JSON
// was printed yet, so stdout holds at most one document from this path.
int Fail(const char* command, const std::string& reason) {
    std::fprintf(stderr, "tarselctl %s: %s\n", command, reason.c_str());
    std::fflush(stderr);
    if (g_jsonRun && !JsonPrinted()) {
        JsonValue error = JsonValue::Object();
        error.Set("error", JsonValue::Str(reason));
        PrintJson(error);
    }
    return 1;
}

// "*" accepts any args; otherwise the first argument must equal one of the blank-separated words,
// e.g. json "list show" accepts {"show", "--x"} but neither {} nor {"--x", "show"}.
bool HonoursJson(const Command& command, const std::vector<std::string>& args) {
    const std::string json = command.json;
    if (json == "*") return true;
    if (json.empty() || args.empty()) return false;
    std::istringstream words(json);
    for (std::string w; words >> w;)
        if (w == args.front()) return true;
    return false;
}

int UsageError(const char* command, const std::string& reason) {
    std::fprintf(stderr, "tarselctl %s: %s (try tarselctl %s --help)\n", command, reason.c_str(), command);
    return 2;
}

namespace {
// A function-local static, so the capture-less hook lambda can reach the list.
std::vector<RaisedMessage>& Messages() {
    static std::vector<RaisedMessage> m;
    return m;
}
// A counter rather than a flag, so nested holders keep printing off until the last one is
// destroyed.
int g_held = 0;  // HeldMessages alive

// "tarselctl COMMAND: Caption: text", so that every line on stderr says where it comes from.
void PrintMessage(const RaisedMessage& m) {
    if (!g_command.empty()) std::fprintf(stderr, "tarselctl %s: ", g_command.c_str());
    std::fprintf(stderr, "%s: %s\n", m.caption.c_str(), m.text.c_str());
    std::fflush(stderr);
}
}  // namespace

const std::vector<RaisedMessage>& RaisedMessages() { return Messages(); }

void InstallMessageHook() {
    Messages().clear();
    // Every message is recorded; printing is skipped while any HeldMessages is alive.
    platform::SetMessageHook([](const std::string& text, const std::string& caption) {
        Messages().push_back({caption, text});
        if (g_held == 0) PrintMessage(Messages().back());
    });
}

// Remembers where the list ends at construction, so Text and Print cover only later messages.
HeldMessages::HeldMessages() : m_first(Messages().size()) { ++g_held; }
HeldMessages::~HeldMessages() { --g_held; }

std::string HeldMessages::Text() const {
    std::string all;
    for (size_t i = m_first; i < Messages().size(); ++i) {
        const std::string& t = Messages()[i].text;
        const std::string_view line = platform::Trim(t, " \t\r\n");
        // Blank messages are skipped; e.g. texts "a\n", "  ", "b" give "a; b".
        if (line.empty()) continue;
        all += (all.empty() ? "" : "; ") + std::string(line);
    }
    return all;
}

void HeldMessages::Print() const {
    // Unlike Text, prints every held message untrimmed, blanks included.
    for (size_t i = m_first; i < Messages().size(); ++i) PrintMessage(Messages()[i]);
}

}  // namespace tarsel::cli
