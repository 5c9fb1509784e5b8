#pragma once
// The udev rules that give the desktop user access to a product's devices: which USB identifiers a
// product folder's cfg.ini makes the program open, and the rules text for them.
#include <cstdint>
#include <string>
#include <vector>

#include "core/platform/IniFile.h"

namespace tarsel::cli {

struct UsbId {
    uint16_t vid = 0;
    uint16_t pid = 0;
    bool operator<(const UsbId& o) const { return vid != o.vid ? vid < o.vid : pid < o.pid; }
    bool operator==(const UsbId& o) const = default;
};

// The pairs discovery opens for this cfg.ini: the mouse (MS VID with its PID and the identifiers
// the mouse family also answers to) when MsFw is set, with an attached keyboard (KeySwVk) also the
// KB pair and the key-switch channel; the KB pair for a Tolm keyboard (KbFw 20); the PAD pair for a
// pad (PadFw 40). Values that are not USB identifiers (0 or above 0xFFFF) are skipped with a note.
std::vector<UsbId> ProductUsbIds(const platform::IniFile& cfg, std::vector<std::string>& notes);

// The rules file: a header naming the products (`sources`: their titles), then one hidraw rule with TAG+="uaccess" per
// distinct pair in ascending order, matching the node's HID device by its kernel name (bus 0003,
// vendor and product), so that it holds for a USB device and for one made through /dev/uhid alike. Control characters of the source names are replaced, so no
// name can start a line of its own.
std::string UdevRulesText(const std::vector<UsbId>& ids, const std::vector<std::string>& sources);

}  // namespace tarsel::cli
