#pragma once
// Device arrival and removal notices (the stand-in for WM_DEVICECHANGE): a monitor with a descriptor
// that polls readable when notices are waiting. The front end watches Fd() (a Qt socket notifier or
// poll) and calls Drain(). Each notice carries an interface name holding "USB#VID_xxxx&PID_xxxx".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarsel::device {

constexpr uint32_t kDbtDeviceArrival = 0x8000;
constexpr uint32_t kDbtDeviceRemoveComplete = 0x8004;
constexpr uint32_t kWmDeviceChange = 0x0219;

struct DeviceChange {
    uint32_t kind = 0;  // kDbtDeviceArrival or kDbtDeviceRemoveComplete
    std::string name;   // "USB#VID_258a&PID_1007&MI_01#hidraw3"
};

class HotplugMonitor {
  public:
    virtual ~HotplugMonitor() = default;
    virtual int Fd() const = 0;
    // Returns every notice waiting (possibly none); never blocks.
    virtual std::vector<DeviceChange> Drain() = 0;
};

// A udev monitor on the hidraw subsystem. Returns null (and logs why) when udev is unavailable.
std::unique_ptr<HotplugMonitor> CreateUdevHotplugMonitor();

}  // namespace tarsel::device
