/*
 * Tests HidrawBackend against a fake sysfs and /dev tree built in a temporary folder, then
 * BackendTransport on top of it. Enumeration is checked for node order, identifiers read from the
 * uevent HID_ID, the interface number from bInterfaceNumber or HID_PHYS, the product from the USB
 * device or HID_NAME, and collections parsed from report descriptor fixtures. Opening is checked
 * for matching by usage page, name pattern and callback, and for the error codes that LastHidError
 * keeps.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "DeviceTestUtil.h"
#include "core/device/transport/HidTransport.h"
#include "core/device/transport/HidrawBackend.h"

using namespace tarsel::device;
using tarsel::test::LoadHexFixture;
using tarsel::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Creates the missing parent folders first, so any path in the fake tree is written in one call.
void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Returns the fixture's bytes as a binary string, ready to be written as a report_descriptor file.
std::string Bytes(const char* fixture) {
    auto v = LoadHexFixture(std::string(TARSEL_FIXTURES) + "/hid/" + fixture);
    return std::string(v.begin(), v.end());
}

// A sysfs tree shaped like the kernel's: class/hidraw/hidrawN/device is a link into the device tree
// below the USB interface and device, which carry bInterfaceNumber and product.
struct FakeSys {
    // dir must stay the first member: sys and dev are built from its path, and members are
    // initialised in declaration order.
    TempDir dir;
    std::string sys = dir.path + "sys";
    std::string dev = dir.path + "dev";

    void AddNode(const std::string& node, const std::string& usbDev, int iface, const std::string& hidId,
                 const std::string& descriptor, const std::string& product) {
        std::string usb = sys + "/devices/pci0000:00/usb1/" + usbDev;
        std::string ifDir = usb + "/" + usbDev + ":1." + std::to_string(iface);
        // The HID folder takes the node's number as its suffix: for hidraw10, node.substr(6) is
        // 10.
        std::string hid = ifDir + "/" + hidId + "." + node.substr(6);
        if (!product.empty()) Write(usb + "/product", product + "\n");
        Write(ifDir + "/bInterfaceNumber", "0" + std::to_string(iface) + "\n");
        // From 0003:258A:1007, offsets 5 and 10 give 258A and 1007, which HID_ID then carries
        // zero-padded to eight digits.
        std::string vid = hidId.substr(5, 4), pid = hidId.substr(10, 4);
        Write(hid + "/uevent", "DRIVER=hid-generic\nHID_ID=0003:0000" + vid + ":0000" + pid +
                                   "\nHID_NAME=Maker " + product + "\nHID_PHYS=usb-0000:00:14.0-1/input" +
                                   std::to_string(iface) + "\n");
        if (!descriptor.empty()) Write(hid + "/report_descriptor", descriptor);
        fs::create_directories(sys + "/class/hidraw/" + node);
        fs::create_directory_symlink(hid, sys + "/class/hidraw/" + node + "/device");
        // The device node is an empty regular file: it can be opened, but ioctls on it fail, which
        // the SetFeature check below relies on.
        Write(dev + "/" + node, "");
    }
};

}  // namespace

TEST(Hidraw, EnumeratesNodesWithIdentifiersInterfaceProductAndCollections) {
    FakeSys fake;
    fake.AddNode("hidraw10", "1-2", 1, "0003:258A:1007", Bytes("vendor_device.hex"), "Vesk Mouse");
    fake.AddNode("hidraw2", "1-2", 0, "0003:258A:1007", Bytes("boot_mouse.hex"), "Vesk Mouse");
    fake.AddNode("hidraw3", "1-3", 0, "0003:046D:C31C", Bytes("keyboard_multi_id.hex"), "");
    fake.AddNode("hidraw4", "1-4", 0, "0003:1234:5678", "", "No Descriptor");      // skipped
    // Writing through the path makes hidraw5/device a plain folder rather than a link, holding a
    // uevent that lacks HID_ID.
    Write(fake.sys + "/class/hidraw/hidraw5/device/uevent", "HID_NAME=broken\n");  // no HID_ID: skipped

    HidrawBackend backend(fake.sys, fake.dev);
    std::vector<HidInterfaceDesc> all = backend.Enumerate();
    ASSERT_EQ(all.size(), 3u);
    // Numeric order puts hidraw10 last, where plain string order would put it first.
    EXPECT_EQ(all[0].path, fake.dev + "/hidraw2");  // numeric order
    EXPECT_EQ(all[1].path, fake.dev + "/hidraw3");
    EXPECT_EQ(all[2].path, fake.dev + "/hidraw10");

    const HidInterfaceDesc& vesk = all[2];
    EXPECT_EQ(vesk.vid, 0x258A);
    EXPECT_EQ(vesk.pid, 0x1007);
    EXPECT_EQ(vesk.interfaceNumber, 1);
    EXPECT_EQ(vesk.product, "Vesk Mouse");
    // The name carries the vendor in lower-case hex, the interface as two digits and the node name
    // last.
    EXPECT_EQ(vesk.name, "USB#VID_258a&PID_1007&MI_01#hidraw10");
    ASSERT_EQ(vesk.collections.size(), 1u);
    EXPECT_EQ(vesk.collections[0].featureLen, 520);

    // Without a USB product file the HID name stands in.
    EXPECT_EQ(all[1].product, "Maker ");
    EXPECT_EQ(all[1].collections.size(), 3u);
}

TEST(Hidraw, TransportMatchesSearchUsageAndCallbackThenOpensTheNode) {
    FakeSys fake;
    fake.AddNode("hidraw0", "1-2", 0, "0003:258A:1007", Bytes("boot_mouse.hex"), "Vesk Mouse");
    fake.AddNode("hidraw1", "1-2", 1, "0003:258A:1007", Bytes("vendor_device.hex"), "Vesk Mouse");
    BackendTransport t(std::make_unique<HidrawBackend>(fake.sys, fake.dev));

    std::vector<std::vector<int>> seen;
    // The callback sees each candidate collection's usage page and its input, output and feature
    // lengths, and accepts only a 520-byte feature report.
    auto record = [&](int page, int in, int out, int feature) {
        seen.push_back({page, in, out, feature});
        return feature == 520;
    };
    uint32_t iface = 99;
    HidHandle h =
        t.OpenHidDevice(0xFF00, 1, "vid_258A&pid_1007", record, 0, 0, 0, 0, kFileFlagOverlapped, &iface);
    ASSERT_NE(h, kNoHandle);
    EXPECT_EQ(iface, 1u);
    // Only the vendor collection reached the callback (the mouse collection has another usage page).
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (std::vector<int>{0xFF00, 8, 0, 520}));
    std::string product;
    EXPECT_EQ(t.GetProductString(h, product), 1);
    EXPECT_EQ(product, "Vesk Mouse");

    // The fake node is a plain file: the feature ioctl fails and the error is kept.
    uint8_t report[6] = {5, 1, 0, 0, 0, 0};
    // SetFeature reports failure as 0, and LastHidError gives the errno of the failed ioctl.
    EXPECT_EQ(t.SetFeature(h, report, sizeof report), 0);
    EXPECT_EQ(LastHidError(), ENOTTY);
    t.CloseHandle(h);

    EXPECT_EQ(t.OpenHidDevice(0xFF00, 1, "VID_258a&PID_1008", nullptr, 0, 0, 0, 0, 0, nullptr), kNoHandle);
    // A node that vanished between enumeration and open.
    ::unlink((fake.dev + "/hidraw1").c_str());
    // The sysfs entry still matches, so this checks that the failed open of the missing node is
    // reported as ENOENT.
    EXPECT_EQ(t.OpenHidDevice(0xFF00, 1, "VID_258a&PID_1007", nullptr, 0, 0, 0, 0, 0, nullptr), kNoHandle);
    EXPECT_EQ(LastHidError(), ENOENT);
}

// A HID device made through /dev/uhid hangs below the uhid misc device: no USB interface or device
// above it, its interface number only at the end of HID_PHYS and its product in HID_NAME.
TEST(Hidraw, AKernelHidDeviceWithoutUsbParentsTakesInterfaceAndProductFromItsUevent) {
    FakeSys fake;
    const std::string hid = fake.sys + "/devices/virtual/misc/uhid/0003:258A:1007.0004";
    Write(hid + "/uevent",
          "DRIVER=hid-generic\nHID_ID=0003:0000258A:00001007\nHID_NAME=Vesk Gaming Mouse\n"
          "HID_PHYS=tarsel-uhid-vesk/input2\nHID_UNIQ=\n");
    Write(hid + "/report_descriptor", Bytes("vendor_device.hex"));
    fs::create_directories(fake.sys + "/class/hidraw/hidraw7");
    fs::create_directory_symlink(hid, fake.sys + "/class/hidraw/hidraw7/device");

    std::vector<HidInterfaceDesc> all = HidrawBackend(fake.sys, fake.dev).Enumerate();
    ASSERT_EQ(all.size(), 1u);
    // The interface is taken from the input2 suffix of HID_PHYS, since no bInterfaceNumber sits
    // above this node.
    EXPECT_EQ(all[0].interfaceNumber, 2);
    EXPECT_EQ(all[0].name, "USB#VID_258a&PID_1007&MI_02#hidraw7");
    EXPECT_EQ(all[0].product, "Vesk Gaming Mouse");

    struct Case {
        const char* phys;
        int iface;
    } cases[] = {{"usb-0000:00:14.0-1/input0", 0},
                 {"usb-0000:00:14.0-1.4/input11", 11},
                 {"tarsel/input", -1},
                 {"no interface here", -1},
                 {"x/input3x", -1},
                 {"x/input999", -1}};
    // A missing number, characters after the digits and 999 all give -1, while 11 is read in full.
    for (const Case& c : cases) EXPECT_EQ(InterfaceFromPhys(c.phys), c.iface) << c.phys;
}

TEST(Hidraw, HidIdParsing) {
    uint16_t bus, vid, pid;
    EXPECT_TRUE(ParseHidId("0003:0000258A:00001007", &bus, &vid, &pid));
    EXPECT_EQ(bus, 3);
    EXPECT_EQ(vid, 0x258A);
    EXPECT_EQ(pid, 0x1007);
    EXPECT_FALSE(ParseHidId("0003:258A", &bus, &vid, &pid));
    // A vendor field above 16 bits, 0x1258A0, fails the parse rather than being cut down.
    EXPECT_FALSE(ParseHidId("0003:1258A0:1007", &bus, &vid, &pid));
    EXPECT_FALSE(ParseHidId("", &bus, &vid, &pid));
}
