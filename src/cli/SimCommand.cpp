#include "cli/SimCommand.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>

#include "core/config/GlobalVars.h"
#include "sim/SimControl.h"
#include "sim/SimHub.h"
#include "sim/SimSetup.h"

namespace tarsel::cli {

namespace {
const char* kUsage =
    "usage: tarselctl sim plug [DEV] | unplug [DEV] | press BUTTON [DEV] | fault noanswer|short|wrong|unplug "
    "[N] [DEV] [after M]"
    " | fault clear | status | show | log [-n N] | uhid [--device DEV]...  [--sim=DIR]\n"
    "  DEV (or --device DEV): vesk (the mouse), kbsw (switch keyboard), kb (Tolm keyboard), pirn (Pirn\n"
    "  keyboard), pad; the first emulator when left out\n"
    "  a fault strikes the next N reports of its kind (unplug: unplugs after the next N reports), once\n"
    "  M reports of the device have passed\n"
    "  buttons of the mouse (vesk): dpi-up dpi-down dpi-cycle mode rate lod; of the switch keyboard (kbsw): "
    "key-NN\n"
    "  uhid: the emulators (all, or each DEV named) as kernel HID devices through /dev/uhid until\n"
    "  interrupted (root, or write access to /dev/uhid); the program then finds them without --sim\n";

constexpr int kDefaultLogLines = 20;
constexpr long kMaxLogLines = 1000000;

// "log [-n N]": the last N lines of the wire log of the folder. Reads the file once, keeping only
// the lines still wanted, so a long log costs no more memory than N lines.
int PrintWireLog(const std::vector<std::string>& cmd, const std::string& dir) {
    long lines = kDefaultLogLines;
    for (size_t i = 1; i < cmd.size(); ++i) {
        if (cmd[i] == "-n" && i + 1 < cmd.size()) {
            char* end = nullptr;
            lines = std::strtol(cmd[i + 1].c_str(), &end, 10);
            if (cmd[i + 1].empty() || *end != 0 || lines < 1 || lines > kMaxLogLines) {
                std::fprintf(stderr, "tarselctl sim: -n takes a number from 1 to %ld, not '%s'\n",
                             kMaxLogLines, cmd[i + 1].c_str());
                return 2;
            }
            ++i;
        } else {
            std::fprintf(stderr, "tarselctl sim: log takes only -n N, not '%s'\n%s", cmd[i].c_str(), kUsage);
            return 2;
        }
    }
    const std::string path = dir + (!dir.empty() && dir.back() != '/' ? "/" : "") + "wire.log";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tarselctl sim: no wire log in %s (nothing was sent to the emulators yet)\n",
                     dir.c_str());
        return 1;
    }
    std::deque<std::string> last;
    std::string line;
    while (std::getline(in, line)) {
        last.push_back(std::move(line));
        if (static_cast<long>(last.size()) > lines) last.pop_front();
    }
    for (const std::string& l : last) std::printf("%s\n", l.c_str());
    return 0;
}
}  // namespace

int RunSim(const std::vector<std::string>& argsIn) {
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
        std::vector<std::string> rest;
        for (size_t k = start; k < argsIn.size(); ++k)
            if (k != i && argsIn[k].rfind("--sim", 0) != 0) rest.push_back(argsIn[k]);
        return RunSimUhid(rest, sim::FindSimOption(argsIn).value_or(sim::DefaultSimDir()));
    }
    std::string device;  // "--device DEV" names the emulator as the trailing DEV does
    for (size_t i = start; i < argsIn.size(); ++i) {
        if (argsIn[i] == "--device" && i + 1 < argsIn.size())
            device = argsIn[++i];
        else if (argsIn[i].rfind("--sim", 0) != 0)
            cmd.push_back(argsIn[i]);
    }
    if (!device.empty()) cmd.push_back(device);
    if (cmd.empty() || cmd[0] == "--help" || cmd[0] == "help") {
        std::fputs(kUsage, cmd.empty() ? stderr : stdout);
        return cmd.empty() ? 2 : 0;
    }
    static const char* known[] = {"plug", "unplug", "press", "set", "fault", "status", "show", "log"};
    bool isKnown = false;
    for (const char* k : known) isKnown |= cmd[0] == k;
    if (!isKnown) {
        std::fprintf(stderr, "tarselctl sim: unknown command \"%s\"\n%s", cmd[0].c_str(), kUsage);
        return 2;
    }
    std::string dir = sim::FindSimOption(argsIn).value_or(sim::DefaultSimDir());
    if (cmd[0] == "log") return PrintWireLog(cmd, dir);

    std::string reply;
    bool connected = false;
    bool ok = sim::SendSimControl(dir, cmd, &reply, &connected);
    if (!connected) {
        // No program runs on this folder: work on the saved state.
        auto hub = std::make_shared<sim::SimHub>(dir);
        std::string err;
        if (!hub->LoadFolder(&err)) {
            if (app::gVar.opt.MsFw == 0) {
                std::fprintf(stderr, "tarselctl sim: %s\n", err.c_str());
                return 1;
            }
            hub = sim::CreateSimHubFromGlobals(dir);
        }
        reply = hub->Control(cmd, &ok);
        if (ok && cmd[0] == "press") reply += " (no program is running: only the saved state changed)";
    }
    if (!reply.empty() && reply.back() != '\n') reply += '\n';
    std::fputs(reply.c_str(), ok ? stdout : stderr);
    if (!ok) return reply.rfind("usage:", 0) == 0 ? 2 : 1;
    return 0;
}

}  // namespace tarsel::cli
