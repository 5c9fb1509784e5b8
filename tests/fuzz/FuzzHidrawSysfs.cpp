// The sysfs side of a hidraw node: the HID device's uevent and its report descriptor, as the
// hidraw backend reads them to describe and match an interface. The input is the uevent, then
// "\n--descriptor--\n", then the descriptor bytes.
#include <sys/stat.h>

#include "core/device/transport/HidrawBackend.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarsel;
    fuzz::Prepare();
    static const bool tree = [] {
        const std::string& s = fuzz::Scratch();
        for (const char* d : {"class", "class/hidraw", "class/hidraw/hidraw0", "devices", "devices/usb1",
                              "devices/usb1/1-1:1.2", "devices/usb1/1-1:1.2/0003:258A:1007.0001"})
            mkdir((s + d).c_str(), 0700);
        return symlink((s + "devices/usb1/1-1:1.2/0003:258A:1007.0001").c_str(),
                       (s + "class/hidraw/hidraw0/device").c_str()) == 0;
    }();
    if (!tree) return 0;
    auto [uevent, descriptor] = fuzz::Split(fuzz::Bytes(data, size), "\n--descriptor--\n");
    const std::string dev = "devices/usb1/1-1:1.2/0003:258A:1007.0001/";
    fuzz::PutFile(dev + "uevent", uevent);
    fuzz::PutFile(dev + "report_descriptor", descriptor);
    fuzz::PutFile("devices/usb1/1-1:1.2/bInterfaceNumber", uevent.substr(0, 3));
    device::HidrawBackend backend(fuzz::Scratch().substr(0, fuzz::Scratch().size() - 1), fuzz::Scratch());
    device::HidInterfaceDesc desc;
    (void)backend.Describe("hidraw0", &desc);
    (void)backend.Enumerate();
    uint16_t bus = 0, vid = 0, pid = 0;
    (void)device::ParseHidId(std::string(uevent), &bus, &vid, &pid);
    return 0;
}
