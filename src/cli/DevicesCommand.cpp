// tarselctl devices: every HID interface the transport sees and which configured family takes it.
// The list comes from the same enumeration (and the same descriptor parsing) discovery matches on,
// so a line here shows exactly what the drivers are offered.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/ConfigReport.h"
#include "cli/Json.h"
#include "cli/MouseSession.h"
#include "core/config/GlobalVars.h"
#include "core/device/KbMonitor.h"
#include "core/device/transport/HidBackend.h"
#include "core/device/transport/HidrawBackend.h"
#include "core/device/vesk/DrvVesk.h"
#include "core/platform/Folders.h"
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
        (d.pid == device::kKbMonPid1 || d.pid == device::kKbMonPid2) && c.usagePage == device::kKbMonUsagePage &&
        c.usage == kKbMonUsage && c.inputLen == kKbMonInputLen)
        roles.push_back("keyboard monitor");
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
            std::printf("%-24s %04x:%04x %-4s %-5s %5s %6s %7s  %-16s %s\n", d.path.c_str(), d.vid, d.pid, "-",
                        "-", "-", "-", "-", kNoFamily, product.c_str());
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

int Run(const CommonOptions& options, const std::vector<std::string>& args) {
    if (!args.empty()) return UsageError(kName, "unknown argument '" + args.front() + "'");
    app::StartupResult startup;
    std::string error;
    if (!RunStartupForCommand(options, startup, error)) return Fail(kName, error);

    std::shared_ptr<sim::SimHub> hub;
    std::string where;
    std::unique_ptr<device::HidBackend> backend = MakeBackend(options, hub, where, error);
    if (!backend) return Fail(kName, error);
    const std::vector<device::HidInterfaceDesc> list = backend->Enumerate();
    if (options.json)
        std::fputs(BuildJson(list, where).Dump().c_str(), stdout);
    else
        PrintText(list, where);
    std::fflush(stdout);
    return 0;
}

}  // namespace

Command DevicesCommand() {
    return {kName, "list the HID interfaces seen and the configured family each belongs to",
            "usage: tarselctl [--sim[=DIR]] devices [--json]\n"
            "Lists every HID interface of hidraw (or of the emulators with --sim): path, vendor and\n"
            "product, usage page and usage, input/output/feature report lengths (with the report id\n"
            "byte, as discovery counts them), product string, and the family that would open it:\n"
            "vesk command, vesk data, vesk notify, keyboard monitor, or '-'. One line per top-level\n"
            "collection.\n",
            Run};
}

}  // namespace tarsel::cli
