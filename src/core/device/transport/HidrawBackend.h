#pragma once
// Real devices through Linux hidraw: interfaces from <sysRoot>/class/hidraw, nodes under <devRoot>.
// The roots are parameters so tests can point them at a fake tree.
#include <string>

#include "core/device/transport/HidBackend.h"

namespace tarsel::device {

class HidrawBackend final : public HidBackend {
  public:
    explicit HidrawBackend(std::string sysRoot = "/sys", std::string devRoot = "/dev");
    // Lists every hidraw node whose parent HID device names a vendor and product (HID_ID in its
    // uevent) and whose report descriptor could be read; nodes that fail are logged and skipped.
    std::vector<HidInterfaceDesc> Enumerate() override;
    std::unique_ptr<HidChannel> Open(const HidInterfaceDesc& iface, bool write, int* err) override;
    const char* Name() const override { return "hidraw"; }

    // Reads one node's description ("hidraw3"); false when it names no HID device.
    bool Describe(const std::string& node, HidInterfaceDesc* out) const;

  private:
    std::string m_sysRoot;
    std::string m_devRoot;
};

// Parses "0003:0000258A:00001007" (bus:vendor:product of a uevent's HID_ID).
bool ParseHidId(const std::string& text, uint16_t* bus, uint16_t* vid, uint16_t* pid);
// The interface number at the end of a HID device's physical path ("usb-0000:00:14.0-2/input1" ->
// 1), -1 when it names none. It stands in for bInterfaceNumber when no USB interface lies above the
// HID device (a device made through /dev/uhid).
int InterfaceFromPhys(const std::string& phys);

}  // namespace tarsel::device
