/*
 * Runs the sim subcommands. RunSim drops the leading "sim" and the --sim options, turns --device
 * into a trailing device word and maps device words to emulator names. It then prints the wire log
 * itself, sends the command over the folder's control socket, or, when no program answers, applies
 * it to the saved state in a SimHub of its own. "uhid" is handed whole to RunSimUhid. Replies are
 * printed as text or as JSON with one string per line.
 */
#include "cli/SimCommand.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>

#include "cli/Cli.h"
#include "cli/DeviceNames.h"
#include "cli/Json.h"
#include "core/config/GlobalVars.h"
#include "sim/SimControl.h"
#include "sim/SimHub.h"
#include "sim/SimSetup.h"

namespace tarsel::cli {

namespace {
// Program name given to UsageError and Fail for their messages.
constexpr const char* kName = "sim";

constexpr int kDefaultLogLines = 20;
constexpr long kMaxLogLines = 1000000;

// "log [-n N]": the last N lines of the wire log of the folder. Reads the file once, keeping only
// the lines still wanted, so a long log costs no more memory than N lines.
int PrintWireLog(const std::vector<std::string>& cmd, const std::string& dir, bool json) {
    long lines = kDefaultLogLines;
    // Only "-n N" pairs are accepted. A trailing "-n" without a number falls to the else branch as
    // an unknown word.
    for (size_t i = 1; i < cmd.size(); ++i) {
        if (cmd[i] == "-n" && i + 1 < cmd.size()) {
            char* end = nullptr;
            lines = std::strtol(cmd[i + 1].c_str(), &end, 10);
            // The end-pointer check rejects trailing characters, so "5x" fails, and the empty
            // check rejects "".
            if (cmd[i + 1].empty() || *end != 0 || lines < 1 || lines > kMaxLogLines)
                return UsageError(kName, "-n takes a number from 1 to " + std::to_string(kMaxLogLines) +
                                             ", not '" + cmd[i + 1] + "'");
            ++i;
        } else {
            return UsageError(kName, "log takes only -n N, not '" + cmd[i] + "'");
        }
    }
    // A slash is added only when `dir` is non-empty and lacks one; an empty `dir` gives a plain
    // "wire.log".
    const std::string path = dir + (!dir.empty() && dir.back() != '/' ? "/" : "") + "wire.log";
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(kName, "no wire log in " + dir + " (nothing was sent to the emulators yet)");
    std::deque<std::string> last;
    std::string line;
    while (std::getline(in, line)) {
        last.push_back(std::move(line));
        if (static_cast<long>(last.size()) > lines) last.pop_front();
    }
    if (json) {
        JsonValue root = JsonValue::Object();
        root.Set("wireLog", JsonValue::Str(path));
        JsonValue& all = root.Set("lines", JsonValue::Array());
        for (const std::string& l : last) all.Push(JsonValue::Str(l));
        PrintJson(root);
        return 0;
    }
    for (const std::string& l : last) std::printf("%s\n", l.c_str());
    return 0;
}

// The device words of the command line as the emulators name themselves: "mouse" (or "ms") is
// "vesk", "key-switch" is "kbsw", and so on.
std::string EmulatorWord(const std::string& word) {
    // Words that name no device, such as button names, pass through unchanged.
    const DeviceName* d = FindDevice(word);
    return d ? d->emulator : word;
}
}  // namespace

int RunSim(const std::vector<std::string>& argsIn, bool json) {
    std::vector<std::string> cmd;
    size_t start = !argsIn.empty() && argsIn[0] == "sim" ? 1 : 0;
    // "uhid" takes several devices: its words go to it whole.
    for (size_t i = start; i < argsIn.size(); ++i) {
        if (argsIn[i].rfind("--sim", 0) == 0) continue;
        if (argsIn[i] == "--device") {
            ++i;
            continue;
        }
        if (argsIn[i] != "uhid") break;
        if (json) return UsageError(kName, "sim uhid serves until interrupted and has no --json output");
        std::vector<std::string> rest;
        // Words before and after "uhid" are kept, so a "--device DEV" given before it still
        // reaches RunSimUhid.
        for (size_t k = start; k < argsIn.size(); ++k)
            if (k != i && argsIn[k].rfind("--sim", 0) != 0) rest.push_back(argsIn[k]);
        return RunSimUhid(rest, sim::FindSimOption(argsIn).value_or(sim::DefaultSimDir()));
    }
    std::string device;  // "--device DEV" names the emulator as the trailing DEV does
    // The first kept word is the subcommand and is not mapped. A repeated --device keeps the last
    // one.
    for (size_t i = start; i < argsIn.size(); ++i) {
        if (argsIn[i] == "--device" && i + 1 < argsIn.size())
            device = argsIn[++i];
        else if (argsIn[i] == "--device")
            return UsageError(kName, "--device needs a device (" + DeviceChoices(false) + ")");
        else if (argsIn[i].rfind("--sim", 0) != 0)
            cmd.push_back(cmd.empty() ? argsIn[i] : EmulatorWord(argsIn[i]));
    }
    // The device goes last, so "--device DEV" acts as a trailing DEV word.
    if (!device.empty()) {
        if (!FindDevice(device))
            return UsageError(kName, "unknown device '" + device + "' (" + DeviceChoices(false) + ")");
        cmd.push_back(EmulatorWord(device));
    }
    if (cmd.empty())
        return UsageError(kName,
                          "what should the emulators do? plug, unplug, press, fault, status, show or log");
    static const char* known[] = {"plug", "unplug", "press", "set", "fault", "status", "show", "log"};
    bool isKnown = false;
    for (const char* k : known) isKnown |= cmd[0] == k;
    if (!isKnown) return UsageError(kName, "unknown subcommand '" + cmd[0] + "'");
    std::string dir = sim::FindSimOption(argsIn).value_or(sim::DefaultSimDir());
    // The log is read straight from the folder, without the socket.
    if (cmd[0] == "log") return PrintWireLog(cmd, dir, json);

    std::string reply;
    bool connected = false;
    // `connected` tells whether a program answered on the folder. Only then are `ok` and `reply`
    // from that program.
    bool ok = sim::SendSimControl(dir, cmd, &reply, &connected);
    if (!connected) {
        // No program runs on this folder: work on the saved state.
        auto hub = std::make_shared<sim::SimHub>(dir);
        std::string err;
        if (!hub->LoadFolder(&err)) {
            // A saved folder that cannot be loaded is an error unless a mouse firmware is
            // configured. In that case a fresh hub is built from the globals.
            if (app::gVar.opt.MsFw == 0) return Fail(kName, err);
            hub = sim::CreateSimHubFromGlobals(dir);
        }
        reply = hub->Control(cmd, &ok);
        if (ok && cmd[0] == "press") reply += " (no program is running: only the saved state changed)";
    }
    while (!reply.empty() && reply.back() == '\n') reply.pop_back();
    if (!ok) {
        // substr(7) drops "usage: ". "usage: press BUTTON" becomes "the emulators take press
        // BUTTON".
        if (reply.rfind("usage:", 0) == 0) return UsageError(kName, "the emulators take " + reply.substr(7));
        return Fail(kName, reply);
    }
    if (json) {
        JsonValue root = JsonValue::Object();
        root.Set("subcommand", JsonValue::Str(cmd[0]));
        root.Set("running", JsonValue::Bool(connected));  // a program serves the emulators
        JsonValue& lines = root.Set("lines", JsonValue::Array());
        // Splits the reply at each '\n'. Inner empty lines are kept, and an empty reply gives no
        // lines.
        for (size_t from = 0; from < reply.size();) {
            size_t end = reply.find('\n', from);
            if (end == std::string::npos) end = reply.size();
            lines.Push(JsonValue::Str(reply.substr(from, end - from)));
            from = end + 1;
        }
        PrintJson(root);
        return 0;
    }
    std::printf("%s\n", reply.c_str());
    return 0;
}

}  // namespace tarsel::cli
