// Which USB identifiers a product makes the program open, and the udev rules for them.
#include "cli/UdevRules.h"

#include <algorithm>
#include <cstdio>

#include "core/config/MsConfig.h"
#include "core/config/ValueReaders.h"
#include "core/device/DevicePairs.h"
#include "core/device/KbMonitor.h"
#include "core/device/vesk/DrvVesk.h"

namespace tarsel::cli {
namespace {

constexpr const char* kOpt = "OPT";

std::string Hex4(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%X", static_cast<unsigned>(v));
    return b;
}

// Adds the pair when both values are USB identifiers; a missing PID is not a device.
void Add(std::vector<UsbId>& out, std::vector<std::string>& notes, const char* section, int vid, int pid) {
    if (pid == 0) {
        notes.push_back(std::string(section) + " has no PID, skipped");
        return;
    }
    if (vid <= 0 || vid > 0xFFFF || pid < 0 || pid > 0xFFFF) {
        notes.push_back(std::string(section) + " VID " + Hex4(vid) + " / PID " + Hex4(pid) +
                        " is not a USB identifier, skipped");
        return;
    }
    out.push_back({static_cast<uint16_t>(vid), static_cast<uint16_t>(pid)});
}

}  // namespace

std::vector<UsbId> ProductUsbIds(const platform::IniFile& cfg, std::vector<std::string>& notes) {
    std::vector<UsbId> out;
    const int msFw = cfg.GetInt(kOpt, "MsFw", 0);
    const int kbFw = cfg.GetInt(kOpt, "KbFw", 0);
    const int padFw = cfg.GetInt(kOpt, "PadFw", 0);
    bool keyboardPair = kbFw == device::kKbFwTolm;
    if (msFw != 0) {
        const int vid = cfg.GetInt("MS", "VID", config::MsConfig{}.VID);
        const int pid = cfg.GetInt("MS", "PID", 0);
        // The driver also looks for the family's alternate identifiers, so they need access too.
        if (pid < 0 || pid > 0xFFFF)
            Add(out, notes, "MS", vid, pid);
        else
            for (uint16_t p : device::VeskCandidatePids(pid)) Add(out, notes, "MS", vid, p);
        const std::vector<uint8_t> keySw = config::ReadByteList(cfg, "MS", "KeySwVk", 16, 3);
        if (!keySw.empty() && keySw[0] != 0) {
            keyboardPair = true;
            for (uint16_t p : {device::kKbMonPid1, device::kKbMonPid2})
                Add(out, notes, "key switch", device::kKbMonVid, p);
        }
    }
    if (keyboardPair) Add(out, notes, "KB", cfg.GetInt("KB", "VID", 0), cfg.GetInt("KB", "PID", 0));
    if (padFw == device::kPadFwPad)
        Add(out, notes, "PAD", cfg.GetInt("PAD", "VID", 0), cfg.GetInt("PAD", "PID", 0));
    return out;
}

std::string UdevRulesText(const std::vector<UsbId>& ids, const std::vector<std::string>& sources) {
    std::vector<UsbId> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

    std::string t =
        "# Tarsel: the logged-in user may open the hidraw nodes of these devices (written by\n"
        "# tarselctl udev-rules). Products:\n";
    for (const std::string& s : sources) {
        std::string clean = s;
        for (char& c : clean)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
        t += "#   " + clean + "\n";
    }
    // The rules match the HID device above the node, named "<bus>:<vendor>:<product>.<instance>" in
    // capitals, bus 0003 being USB: that name is the same whether the HID device sits on a USB
    // interface or was made through /dev/uhid (tarselctl sim uhid), where no USB device with
    // idVendor and idProduct lies above it.
    t += "# Each rule matches the HID device above the node: bus 0003 (USB), vendor and product.\n";
    char line[160];
    for (const UsbId& id : sorted) {
        std::snprintf(line, sizeof line,
                      "SUBSYSTEM==\"hidraw\", KERNELS==\"0003:%04X:%04X.*\", TAG+=\"uaccess\"\n", id.vid,
                      id.pid);
        t += line;
    }
    return t;
}

}  // namespace tarsel::cli
