#pragma once
// The command framework of tarselctl. Every subcommand lives in its own file and is listed once in
// Commands.cpp. Shared options are parsed by main and handed to the command; what is left of the
// command line (the command's own options and arguments) comes as `args`.
#include <optional>
#include <string>
#include <vector>

namespace tarsel::cli {

struct CommonOptions {
    std::optional<std::string> programDir;  // --program-dir DIR
    std::optional<std::string> dataDir;     // --data-dir DIR
    bool json = false;                      // --json: machine-readable output on stdout
    bool sim = false;                       // --sim[=DIR]: use the device emulators
    std::string simDir;                     // state folder of the emulators ("" = default)
};

// One message raised through the message hook while a command ran.
struct RaisedMessage {
    std::string caption;
    std::string text;
};

struct Command {
    const char* name;
    const char* summary;  // one line for the command list
    const char* usage;    // text of `tarselctl NAME --help` (own options; shared ones are added)
    // Returns the exit status: 0 success, 1 failure (after Fail), 2 bad usage.
    int (*run)(const CommonOptions& options, const std::vector<std::string>& args);
    // What the shell completions offer and the --json contract holds, read from this table alone:
    // the words that may follow the name (blank-separated), the command's own options (those that
    // take a value as "--name=KIND": DIR and FILE complete paths, DEV device names), and the
    // subcommands that honour --json ("*" the whole command, "" none: --json is then refused with
    // exit status 2 before anything runs).
    const char* subcommands = "";
    const char* options = "";
    const char* json = "*";
};

// Whether `command` run with `args` honours --json (its subcommand is the first word of `args`).
bool HonoursJson(const Command& command, const std::vector<std::string>& args);

// Runs one command line (the words after the program name) and returns its exit status. main() is
// only this; tests run it in-process with the virtual clock installed.
int RunCommandLine(const std::vector<std::string>& args);

// Every command, in the order of the command list.
const std::vector<Command>& Commands();
const Command* FindCommand(const std::string& name);

// Prints "tarselctl COMMAND: reason" on stderr and returns 1. With --json, the reason is also
// written as {"error": reason} on stdout when the command printed no JSON of its own.
int Fail(const char* command, const std::string& reason);
// Prints "tarselctl COMMAND: reason (try tarselctl COMMAND --help)" on stderr and returns 2.
int UsageError(const char* command, const std::string& reason);

// The command now running and whether --json was asked for: the message hook names the command, and
// Fail answers in JSON when asked to.
void SetRunContext(const std::string& command, bool json);

// Messages raised since the hook was installed (the hook also prints each as "Caption: text").
const std::vector<RaisedMessage>& RaisedMessages();
// Installs the stderr-printing, recording message hook, with no message recorded yet.
void InstallMessageHook();

// While one exists, raised messages are recorded but not printed, so that a command that fails can
// give them as the cause in its one failure line, and print them as usual when it carries on.
class HeldMessages {
  public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;
    // The texts raised since construction, blanks trimmed, joined by "; ".
    std::string Text() const;
    // Prints them as the hook does ("Caption: text").
    void Print() const;

  private:
    size_t m_first;
};

}  // namespace tarsel::cli
