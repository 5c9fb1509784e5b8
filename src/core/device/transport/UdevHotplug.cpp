/*
 * Turns udev events for hidraw nodes into arrival and removal notices. The monitor is given a udev
 * context and a netlink monitor already filtered to hidraw, takes ownership of both and releases
 * them in its destructor. NameOf builds names from the same inputs and in the same format as
 * HidrawBackend::Describe, so a notice can be matched against an enumerated interface. m_names
 * maps each node's sysfs path to its name: Prime fills it from the nodes present at construction,
 * arrivals add entries and removals take them out.
 */
#include <libudev.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "core/device/transport/HidTypes.h"
#include "core/device/transport/HidrawBackend.h"
#include "core/device/transport/Hotplug.h"
#include "core/platform/Log.h"

namespace tarsel::device {

namespace {

class UdevHotplugMonitor final : public HotplugMonitor {
  public:
    UdevHotplugMonitor(udev* u, udev_monitor* m) : m_udev(u), m_mon(m) { Prime(); }
    ~UdevHotplugMonitor() override {
        udev_monitor_unref(m_mon);
        udev_unref(m_udev);
    }
    int Fd() const override { return udev_monitor_get_fd(m_mon); }

    std::vector<DeviceChange> Drain() override {
        std::vector<DeviceChange> out;
        // Takes events until the monitor returns none. Events with any action other than add or
        // remove are released without a notice.
        while (udev_device* dev = udev_monitor_receive_device(m_mon)) {
            const char* action = udev_device_get_action(dev);
            const char* syspath = udev_device_get_syspath(dev);
            std::string key = syspath ? syspath : "";
            if (action && std::strcmp(action, "add") == 0) {
                std::string name = NameOf(dev);
                // A node with no HID parent or an unparsable HID_ID gets an empty name and is
                // neither reported nor remembered.
                if (!name.empty()) {
                    m_names[key] = name;
                    out.push_back({kDbtDeviceArrival, name});
                }
            } else if (action && std::strcmp(action, "remove") == 0) {
                // The parents are gone from sysfs on removal: use the name seen at arrival.
                auto it = m_names.find(key);
                // A node not in the map falls back to NameOf; if that comes back empty, no notice
                // is sent.
                std::string name = it != m_names.end() ? it->second : NameOf(dev);
                if (it != m_names.end()) m_names.erase(it);
                if (!name.empty()) out.push_back({kDbtDeviceRemoveComplete, name});
            }
            udev_device_unref(dev);
        }
        return out;
    }

  private:
    // Remembers the names of the nodes present at start, so their removal can be named too.
    void Prime() {
        udev_enumerate* e = udev_enumerate_new(m_udev);
        if (!e) return;
        udev_enumerate_add_match_subsystem(e, "hidraw");
        udev_enumerate_scan_devices(e);
        udev_list_entry* entry;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e)) {
            const char* path = udev_list_entry_get_name(entry);
            // The entry name is the node's syspath, the same key Drain takes from
            // udev_device_get_syspath, so later removals find these entries.
            udev_device* dev = udev_device_new_from_syspath(m_udev, path);
            if (!dev) continue;
            std::string name = NameOf(dev);
            if (!name.empty()) m_names[path] = name;
            udev_device_unref(dev);
        }
        udev_enumerate_unref(e);
    }

    static std::string NameOf(udev_device* dev) {
        udev_device* hid = udev_device_get_parent_with_subsystem_devtype(dev, "hid", nullptr);
        if (!hid) return {};
        const char* id = udev_device_get_property_value(hid, "HID_ID");
        uint16_t bus = 0, vid = 0, pid = 0;
        if (!id || !ParseHidId(id, &bus, &vid, &pid)) return {};
        // The interface number as the hidraw enumeration takes it: from the USB interface above the
        // HID device, else from the end of its physical path (a device made through /dev/uhid).
        int iface = -1;
        // iface stays -1 when there is neither a USB interface parent nor HID_PHYS.
        if (udev_device* usbIf = udev_device_get_parent_with_subsystem_devtype(dev, "usb", "usb_interface")) {
            if (const char* n = udev_device_get_sysattr_value(usbIf, "bInterfaceNumber"))
                iface = static_cast<int>(std::strtol(n, nullptr, 16));
        } else if (const char* phys = udev_device_get_property_value(hid, "HID_PHYS")) {
            iface = InterfaceFromPhys(phys);
        }
        const char* sysname = udev_device_get_sysname(dev);
        // The hidraw node's own name (such as hidraw3) ends the interface name, as in Describe.
        return MakeInterfaceName(vid, pid, iface, sysname ? sysname : "");
    }

    udev* m_udev;
    udev_monitor* m_mon;
    std::map<std::string, std::string> m_names;
};

}  // namespace

std::unique_ptr<HotplugMonitor> CreateUdevHotplugMonitor() {
    udev* u = udev_new();
    if (!u) {
        app::Log("udev: cannot create context");
        return nullptr;
    }
    // Listens to events after udev has processed them. The hidraw filter is installed before
    // receiving starts.
    udev_monitor* m = udev_monitor_new_from_netlink(u, "udev");
    if (!m || udev_monitor_filter_add_match_subsystem_devtype(m, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(m) < 0) {
        app::Log("udev: cannot monitor hidraw");
        // On any failure, every object created so far is released and null is returned.
        if (m) udev_monitor_unref(m);
        udev_unref(u);
        return nullptr;
    }
    return std::make_unique<UdevHotplugMonitor>(u, m);
}

}  // namespace tarsel::device
