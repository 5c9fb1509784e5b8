#pragma once
// The lower half of the transport: a backend enumerates HID interfaces and opens channels on them.
// Two backends exist: hidraw (real devices) and sim (the emulators of src/sim).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/device/transport/HidTypes.h"

namespace tarsel::device {

// One HID interface (one hidraw node, one emulated interface) with its top-level collections.
struct HidInterfaceDesc {
    std::string path;  // backend-specific: /dev/hidrawN or "sim:<device>/<interface>"
    std::string name;  // "USB#VID_xxxx&PID_xxxx&MI_nn#..." (see MakeInterfaceName)
    uint16_t vid = 0;
    uint16_t pid = 0;
    int interfaceNumber = -1;
    std::string product;  // USB product string, may be empty
    std::vector<HidCaps> collections;
    bool usesReportIds = true;  // false: reads get a 0 report-id byte put in front, as the library does
};

// Result codes of a channel operation: >= 0 success (bytes moved), negative = -errno.
// An open interface. Every call may come from any thread; a channel is used by one thread at a time
// except Read, which may run on the listener thread while the UI thread sends feature reports.
class HidChannel {
  public:
    virtual ~HidChannel() = default;
    // buf[0] is the report id. Returns the number of bytes sent or -errno.
    virtual int SetFeature(const uint8_t* buf, size_t len) = 0;
    // buf[0] holds the wanted report id on entry. Returns the number of bytes received or -errno.
    virtual int GetFeature(uint8_t* buf, size_t len) = 0;
    virtual int GetInputReport(uint8_t* buf, size_t len) = 0;
    // A descriptor that polls readable when an input report is waiting (and POLLHUP/POLLERR when gone).
    virtual int PollFd() const = 0;
    // Reads one queued input report without blocking. Returns bytes, -EAGAIN when none, other -errno.
    virtual int Read(uint8_t* buf, size_t len) = 0;
};

class HidBackend {
  public:
    virtual ~HidBackend() = default;
    virtual std::vector<HidInterfaceDesc> Enumerate() = 0;
    // Opens the interface; on failure returns null and sets *err to an errno value.
    virtual std::unique_ptr<HidChannel> Open(const HidInterfaceDesc& iface, bool write, int* err) = 0;
    virtual const char* Name() const = 0;
};

}  // namespace tarsel::device
