// tarselctl devices: every HID interface the transport sees and which configured family takes it.
// The list comes from the same enumeration (and the same descriptor parsing) discovery matches on,
// so a line here shows exactly what the drivers are offered.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/Cli.h"
#include "cli/ConfigReport.h"
#include "cli/Json.h"
#include "cli/MouseSession.h"
#include "cli/StopSignals.h"
#include "core/config/GlobalVars.h"
#include "core/config/VeskVariant.h"
#include "core/device/DeviceMatch.h"
#include "core/device/DevicePairs.h"
#include "core/device/KbMonitor.h"
#include "core/device/pad/DrvPad.h"
#include "core/device/pirn/DrvPirn.h"
#include "core/device/tolm/DrvTolm.h"
#include "core/device/transport/HidBackend.h"
#include "core/device/transport/HidTransport.h"
#include "core/device/transport/HidrawBackend.h"
#include "core/device/transport/Hotplug.h"
#include "core/device/vesk/DrvVesk.h"
#include "core/device/vesk/VeskBehavior.h"
#include "core/platform/Folders.h"
#include "sim/SimControl.h"
#include "sim/SimHub.h"
#include "sim/SimSetup.h"

namespace tarsel::cli {
namespace {

constexpr const char* kName = "devices";
constexpr const char* kNoFamily = "-";
constexpr uint16_t kKbMonUsage = 1;
constexpr int kKbMonInputLen = 3;

bool IsVeskInterface(const device::HidInterfaceDesc& d, const device::HidCaps& c) {
    const auto& ms = app::gVar.ms;
    if (app::gVar.opt.MsFw == 0 || d.vid != (ms.VID & 0xFFFF)) return false;
    if (c.usagePage != device::kVeskUsagePage || c.usage != device::kVeskUsage) return false;
    for (uint16_t pid : device::VeskCandidatePids(ms.PID))
        if (d.pid == pid) return true;
    return false;
}

// The roles one collection plays, by the same tests the drivers open it with ("-" for none).
std::string FamilyOf(const device::HidInterfaceDesc& d, const device::HidCaps& c) {
    std::vector<std::string> roles;
    if (IsVeskInterface(d, c)) {
        if (c.featureLen == device::kVeskCmdFeatureLen) roles.push_back("vesk command");
        if (c.featureLen == device::kVeskDataFeatureLen) roles.push_back("vesk data");
        if (c.inputLen == device::kVeskNotifyInputLen) roles.push_back("vesk notify");
    }
    if (app::gVar.ms.KeySwVk[0] != 0 && d.vid == device::kKbMonVid &&
        (d.pid == device::kKbMonPid1 || d.pid == device::kKbMonPid2) &&
        c.usagePage == device::kKbMonUsagePage && c.usage == kKbMonUsage && c.inputLen == kKbMonInputLen)
        roles.push_back("keyboard monitor");
    // Keyboards and the pad: their vendor collection (page 0xFF00, usage 1) by feature length.
    const auto& g = app::gVar;
    const bool vendor = c.usagePage == 0xFF00 && c.usage == 1;
    const bool kbIds = d.vid == (g.kb.VID & 0xFFFF) && d.pid == (g.kb.PID & 0xFFFF);
    const bool tolm = g.opt.KbFw == device::kKbFwTolm || (g.ms.KeySwVk[0] && g.ms.KbIC == device::kKbIcTolm);
    const bool pirn = g.ms.KeySwVk[0] && g.ms.KbIC == device::kKbIcPirn;
    if (vendor && kbIds && tolm && c.featureLen == device::kTolmCmdFeatureLen)
        roles.push_back("tolm command");
    if (vendor && kbIds && tolm && c.featureLen == device::kTolmDataFeatureLen) roles.push_back("tolm data");
    if (vendor && kbIds && pirn && c.featureLen == device::kPirnMatrixFeatureLen)
        roles.push_back("pirn matrix");
    if (vendor && g.opt.PadFw == device::kPadFwPad && d.vid == (g.pad.VID & 0xFFFF) &&
        d.pid == (g.pad.PID & 0xFFFF) && c.featureLen == device::kPadFeatureLen)
        roles.push_back("pad general");
    if (roles.empty()) return kNoFamily;
    std::string s = roles[0];
    for (size_t i = 1; i < roles.size(); ++i) s += ", " + roles[i];
    return s;
}

// One line per top-level collection (an interface with several collections gives several lines
// with the same path); the product string is last as it may hold spaces.
void PrintText(const std::vector<device::HidInterfaceDesc>& list, const std::string& where) {
    if (list.empty()) {
        std::printf("no HID interface found (%s)\n", where.c_str());
        return;
    }
    std::printf("%-24s %-9s %-4s %-5s %5s %6s %7s  %-16s %s\n", "PATH", "VID:PID", "PAGE", "USAGE", "INPUT",
                "OUTPUT", "FEATURE", "FAMILY", "PRODUCT");
    for (const device::HidInterfaceDesc& d : list) {
        const std::string product = "\"" + d.product + "\"";
        if (d.collections.empty()) {
            std::printf("%-24s %04x:%04x %-4s %-5s %5s %6s %7s  %-16s %s\n", d.path.c_str(), d.vid, d.pid,
                        "-", "-", "-", "-", "-", kNoFamily, product.c_str());
            continue;
        }
        for (const device::HidCaps& c : d.collections)
            std::printf("%-24s %04x:%04x %04x %-5x %5d %6d %7d  %-16s %s\n", d.path.c_str(), d.vid, d.pid,
                        c.usagePage, c.usage, c.inputLen, c.outputLen, c.featureLen, FamilyOf(d, c).c_str(),
                        product.c_str());
    }
}

JsonValue BuildJson(const std::vector<device::HidInterfaceDesc>& list, const std::string& where) {
    JsonValue root = JsonValue::Object();
    root.Set("transport", JsonValue::Str(where));
    JsonValue& out = root.Set("interfaces", JsonValue::Array());
    for (const device::HidInterfaceDesc& d : list) {
        JsonValue& o = out.Push(JsonValue::Object());
        o.Set("path", JsonValue::Str(d.path));
        o.Set("name", JsonValue::Str(d.name));
        o.Set("vid", JsonValue::Int(d.vid));
        o.Set("pid", JsonValue::Int(d.pid));
        o.Set("interface", JsonValue::Int(d.interfaceNumber));
        o.Set("product", JsonValue::Str(d.product));
        JsonValue& cols = o.Set("collections", JsonValue::Array());
        for (const device::HidCaps& c : d.collections) {
            JsonValue& k = cols.Push(JsonValue::Object());
            k.Set("usagePage", JsonValue::Int(c.usagePage));
            k.Set("usage", JsonValue::Int(c.usage));
            k.Set("inputLen", JsonValue::Int(c.inputLen));
            k.Set("outputLen", JsonValue::Int(c.outputLen));
            k.Set("featureLen", JsonValue::Int(c.featureLen));
            k.Set("family", JsonValue::Str(FamilyOf(d, c)));
        }
    }
    return root;
}

// --watch: one reader per channel on which a configured device sends reports of its own. Its thread
// waits in ReadReport, as the program's listeners do, and ends when the device goes away.
struct WatchedChannel {
    std::string label;  // "vesk notify"
    // Opens the channel; sets the search text ("VID_258a&PID_1007") of the device it opened.
    std::function<device::HidHandle(std::string*)> open;
    std::string device;
    uint32_t readLen = 0;
    // Reads what a report of the channel means ("mode 1, DPI step 2"); empty for none.
    std::function<std::string(const uint8_t*, uint32_t)> describe;
    device::HidHandle handle = device::kNoHandle;
    std::thread thread;
    std::atomic<bool> ended{false};
};

std::mutex g_printMutex;

void PrintLine(const std::string& line) {
    std::lock_guard lock(g_printMutex);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Opens the first interface that `search`es one of `pids` of `vid` and whose collection (page, usage)
// has input reports of `inputLen` bytes, as the drivers open their notification channels.
std::function<device::HidHandle(std::string*)> Opener(uint16_t vid, std::vector<uint16_t> pids, uint16_t page,
                                                      int inputLen) {
    return [=](std::string* found) {
        device::HidTransport* lib = device::GetTransport();
        for (uint16_t pid : pids) {
            char search[40];
            std::snprintf(search, sizeof search, "VID_%04x&PID_%04x", vid, pid);
            device::HidHandle h = lib->OpenHidDevice(
                page, 1, search, [inputLen](int, int input, int, int) { return input == inputLen; }, 0, 0, 0,
                device::kGenericRead | device::kGenericWrite, device::kFileFlagOverlapped, nullptr);
            if (h != device::kNoHandle) return *found = search, h;
        }
        return device::kNoHandle;
    };
}

std::vector<std::unique_ptr<WatchedChannel>> ChannelsToWatch() {
    std::vector<std::unique_ptr<WatchedChannel>> out;
    const auto& g = app::gVar;
    if (g.opt.MsFw != 0) {
        auto c = std::make_unique<WatchedChannel>();
        c->label = "vesk notify";
        c->open = Opener(static_cast<uint16_t>(g.ms.VID), device::VeskCandidatePids(g.ms.PID),
                         device::kVeskUsagePage, device::kVeskNotifyInputLen);
        c->readLen = device::kVeskNotifyInputLen;
        const bool variant4 = config::ConfiguredVeskVariant().IsType4();
        c->describe = [variant4](const uint8_t* r, uint32_t len) -> std::string {
            if (len < static_cast<uint32_t>(device::kVeskNotifyInputLen)) return {};
            return device::DescribeVeskBehavior(
                device::DecodeVeskBehavior(device::PackVeskNotify(r, variant4), variant4));
        };
        out.push_back(std::move(c));
    }
    if (g.ms.KeySwVk[0] != 0) {
        auto c = std::make_unique<WatchedChannel>();
        c->label = "keyboard monitor";
        c->open = Opener(device::kKbMonVid, {device::kKbMonPid1, device::kKbMonPid2}, device::kKbMonUsagePage,
                         kKbMonInputLen);
        c->readLen = kKbMonInputLen;
        out.push_back(std::move(c));
    }
    return out;
}

void StopReading(WatchedChannel& c) {
    device::GetTransport()->CloseHandle(c.handle);  // the waiting read returns
    if (c.thread.joinable()) c.thread.join();
    c.handle = device::kNoHandle;
}

void StartReading(WatchedChannel& c, int stopFd) {
    if (c.handle != device::kNoHandle && !c.ended) return;
    if (c.thread.joinable()) c.thread.join();
    device::HidTransport* lib = device::GetTransport();
    if (c.handle != device::kNoHandle) lib->CloseHandle(c.handle);
    c.handle = c.open(&c.device);
    c.ended = false;
    if (c.handle == device::kNoHandle) return;
    c.thread = std::thread([&c, h = c.handle, lib, stopFd] {
        for (;;) {
            uint8_t buf[64] = {};
            uint32_t got = 0;
            const device::ReadStatus st = lib->ReadReport(h, buf, c.readLen, stopFd, &got);
            if (st != device::ReadStatus::kData && st != device::ReadStatus::kImmediate) break;
            std::string line = "report " + c.label + ":";
            char hex[4];
            for (uint32_t i = 0; i < got && i < sizeof buf; ++i)
                std::snprintf(hex, sizeof hex, " %02x", buf[i]), line += hex;
            PrintLine(line);
            if (c.describe) {
                const std::string what = c.describe(buf, got);
                if (!what.empty()) PrintLine("behaviour " + c.label + ": " + what);
            }
        }
        c.ended = true;
    });
}

int Watch(const CommonOptions& options) {
    std::vector<std::string> simArgs;
    if (options.sim) {
        const std::string dir =
            options.simDir.empty() ? sim::DefaultSimDir() : platform::WithSlash(options.simDir);
        std::string reply;
        bool connected = false;
        sim::SendSimControl(dir, {"status"}, &reply, &connected);
        if (connected) return Fail(kName, "a program already serves the emulators of " + dir);
        simArgs.push_back("--sim=" + dir);
    }
    // Ctrl-C or a kill ends the watch (blocked before any thread starts).
    StopSignals stop;
    // With --sim the watcher is the running program of the emulator folder: tarselctl sim plug,
    // unplug and press reach it.
    sim::TransportSetup setup = sim::SetUpTransport(simArgs);
    if (!setup.hotplug) {
        device::SetTransport(nullptr);
        return Fail(kName, "cannot watch device events: udev is not available");
    }

    const int readersStop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop.Fd() < 0 || readersStop < 0) {
        if (readersStop >= 0) ::close(readersStop);
        device::SetTransport(nullptr);
        return Fail(kName, "cannot wait for signals");
    }

    std::vector<std::unique_ptr<WatchedChannel>> channels = ChannelsToWatch();
    for (auto& c : channels) StartReading(*c, readersStop);
    PrintLine("watching device events (Ctrl-C ends it)");
    for (;;) {
        pollfd fds[2] = {{stop.Fd(), POLLIN, 0}, {setup.hotplug->Fd(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) break;
        if (!(fds[1].revents & POLLIN)) continue;
        const std::vector<device::DeviceChange> changes = setup.hotplug->Drain();
        // A removal ends the readers of that device at once (its channel may come back in the same
        // batch of notices); every notice then gives the channels without a reader another try,
        // before the notices are printed, so that a report sent once the arrival is seen is read.
        for (const device::DeviceChange& ch : changes)
            for (auto& c : channels)
                if (ch.kind == device::kDbtDeviceRemoveComplete && c->handle != device::kNoHandle &&
                    device::ContainsNoCase(ch.name, c->device))
                    StopReading(*c);
        for (auto& c : channels) StartReading(*c, readersStop);
        for (const device::DeviceChange& ch : changes) {
            // The configured device the notice is about, by the window's own matching.
            const device::MatchedDevice who = device::MatchDeviceName(ch.name, app::gVar);
            PrintLine((ch.kind == device::kDbtDeviceArrival ? "arrival " : "removal ") + ch.name +
                      (who == device::MatchedDevice::kNone
                           ? ""
                           : std::string(" (") + device::MatchedDeviceName(who) + ")"));
        }
    }
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(readersStop, &one, sizeof one);
    for (auto& c : channels) StopReading(*c);
    ::close(readersStop);
    setup.control.reset();
    setup.hotplug.reset();
    device::SetTransport(nullptr);
    return 0;
}

int Run(const CommonOptions& options, const std::vector<std::string>& argsIn) {
    bool watch = false;
    std::vector<std::string> args;
    for (const std::string& a : argsIn) (a == "--watch" ? (void)(watch = true) : args.push_back(a));
    if (!args.empty()) return UsageError(kName, "unknown argument '" + args.front() + "'");
    if (watch && options.json)
        return UsageError(kName, "--watch prints each event as it comes and has no --json output");
    app::StartupResult startup;
    std::string error;
    if (!RunStartupForCommand(options, startup, error)) return Fail(kName, error);

    std::shared_ptr<sim::SimHub> hub;
    std::string where;
    std::unique_ptr<device::HidBackend> backend = MakeBackend(options, hub, where, error);
    if (!backend) return Fail(kName, error);
    const std::vector<device::HidInterfaceDesc> list = backend->Enumerate();
    if (options.json)
        PrintJson(BuildJson(list, where));
    else
        PrintText(list, where);
    std::fflush(stdout);
    if (watch) {
        hub.reset();  // the watcher makes its own, with the control channel
        return Watch(options);
    }
    return 0;
}

}  // namespace

Command DevicesCommand() {
    return {
        kName,
        "list the HID interfaces seen and the configured family each belongs to",
        "usage: tarselctl [--sim[=DIR]] devices [--json] [--watch]\n"
        "Lists every HID interface of hidraw (or of the emulators with --sim): path, vendor and\n"
        "product, usage page and usage, input/output/feature report lengths (with the report id\n"
        "byte, as discovery counts them), product string, and the family that would open it:\n"
        "vesk command, vesk data, vesk notify, keyboard monitor, tolm command, tolm data, pirn\n"
        "matrix, pad general, or '-'. One line per top-level\n"
        "collection.\n"
        "--watch then prints, until interrupted, one line per device event: 'arrival NAME' and\n"
        "'removal NAME' (NAME as USB#VID_xxxx&PID_xxxx&MI_nn#node, followed by '(mouse)', '(keyboard)'\n"
        "or '(pad)' when it is a configured device), and 'report CHANNEL: bytes' for each report the\n"
        "mouse's notification channel or the key-switch channel sends; a report of the mouse is followed\n"
        "by 'behaviour vesk notify: WHAT' (a DPI step, a rate or lift-off change, a mode). With --sim it\n"
        "serves the emulator folder, so tarselctl sim plug|unplug|press reach it. --json gives the\n"
        "list as JSON (not with --watch).\n",
        Run,
        "",
        "--watch"};
}

}  // namespace tarsel::cli
