// The uhid bridge against a stand-in for the kernel: each /dev/uhid descriptor is one end of a
// packet socket pair, and the test plays the kernel on the other end (it reads the bridge's
// creations, answers and input reports, and sends the report requests a hidraw ioctl would).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/uhid.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/device/DeviceTestUtil.h"
#include "sim/SimDescriptors.h"
#include "sim/UhidBridge.h"
#include "sim/VeskEmulator.h"

using namespace tarsel;

namespace {

struct FakeKernel {
    std::vector<int> ends;  // the kernel's end of each HID device made, in order
    ~FakeKernel() {
        for (int fd : ends) ::close(fd);
    }
    int Open() {
        int sv[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) < 0) return -errno;
        ::fcntl(sv[0], F_SETFL, O_NONBLOCK);  // the bridge's end, as /dev/uhid is opened
        ends.push_back(sv[1]);
        return sv[0];
    }
    // The next event the bridge wrote to device `dev`; type 0xFFFF when the bridge closed it, 0xFFFE
    // when nothing came within a second.
    uhid_event Next(size_t dev) {
        uhid_event ev{};
        pollfd p{ends.at(dev), POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) return ev.type = 0xFFFE, ev;
        ssize_t n = ::read(ends[dev], &ev, sizeof ev);
        if (n <= 0) ev.type = 0xFFFF;
        return ev;
    }
    bool Quiet(size_t dev) {
        pollfd p{ends.at(dev), POLLIN, 0};
        return ::poll(&p, 1, 0) == 0;
    }
    void Send(size_t dev, const uhid_event& ev) {
        ASSERT_EQ(::write(ends.at(dev), &ev, sizeof ev), (ssize_t)sizeof ev);
    }
};

struct Rig {
    explicit Rig(const sim::VeskSimConfig& cfg = {})
        : hub(std::make_shared<sim::SimHub>(dir.path)),
          bridge(hub, {"vesk"}, [this] { return kernel.Open(); }) {
        hub->AddDevice(std::make_unique<sim::VeskEmulator>(cfg));
    }
    // Lets the bridge handle what is waiting (everything here is queued before it looks).
    void Serve() {
        std::string err;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(bridge.Poll(0, -1, &err)) << err;
    }
    // A feature report written through hidraw: the kernel's SET_REPORT, and the bridge's error code.
    int Set(size_t dev, std::vector<uint8_t> bytes, uint32_t id = 1) {
        uhid_event ev{};
        ev.type = UHID_SET_REPORT;
        ev.u.set_report.id = id;
        ev.u.set_report.rnum = bytes[0];
        ev.u.set_report.rtype = UHID_FEATURE_REPORT;
        ev.u.set_report.size = static_cast<__u16>(bytes.size());
        std::memcpy(ev.u.set_report.data, bytes.data(), bytes.size());
        kernel.Send(dev, ev);
        Serve();
        uhid_event r = kernel.Next(dev);
        EXPECT_EQ(r.type, UHID_SET_REPORT_REPLY);
        EXPECT_EQ(r.u.set_report_reply.id, id);
        return r.u.set_report_reply.err;
    }
    // A feature report read through hidraw: the answer's bytes, or {err} alone on an error.
    std::vector<uint8_t> Get(size_t dev, uint8_t reportId, uint8_t type = UHID_FEATURE_REPORT,
                             uint32_t id = 2) {
        uhid_event ev{};
        ev.type = UHID_GET_REPORT;
        ev.u.get_report.id = id;
        ev.u.get_report.rnum = reportId;
        ev.u.get_report.rtype = type;
        kernel.Send(dev, ev);
        Serve();
        uhid_event r = kernel.Next(dev);
        EXPECT_EQ(r.type, UHID_GET_REPORT_REPLY);
        EXPECT_EQ(r.u.get_report_reply.id, id);
        if (r.u.get_report_reply.err) return {static_cast<uint8_t>(r.u.get_report_reply.err)};
        return {r.u.get_report_reply.data, r.u.get_report_reply.data + r.u.get_report_reply.size};
    }

    test::TempDir dir;
    FakeKernel kernel;
    std::shared_ptr<sim::SimHub> hub;
    sim::UhidBridge bridge;
};

}  // namespace

TEST(UhidBridge, EachInterfaceBecomesAUsbHidDeviceWithItsDescriptorAndInterfaceNumber) {
    Rig rig;
    std::string err;
    ASSERT_TRUE(rig.bridge.Start(&err)) << err;
    const std::vector<sim::SimInterface> ifaces = sim::VeskEmulator().Interfaces();
    ASSERT_EQ(rig.kernel.ends.size(), ifaces.size());
    EXPECT_EQ(rig.bridge.DeviceCount(), 3u);
    for (size_t i = 0; i < ifaces.size(); ++i) {
        uhid_event ev = rig.kernel.Next(i);
        ASSERT_EQ(ev.type, UHID_CREATE2);
        const uhid_create2_req& c = ev.u.create2;
        EXPECT_EQ(c.bus, 0x03);  // USB
        EXPECT_EQ(c.vendor, 0x258Au);
        EXPECT_EQ(c.product, 0x1007u);
        EXPECT_STREQ(reinterpret_cast<const char*>(c.name), "Vesk Gaming Mouse");
        const std::string phys = reinterpret_cast<const char*>(c.phys);
        EXPECT_EQ(phys.substr(phys.rfind('/')), "/input" + std::to_string(ifaces[i].number)) << phys;
        ASSERT_EQ(c.rd_size, ifaces[i].descriptor.size());
        EXPECT_EQ(std::vector<uint8_t>(c.rd_data, c.rd_data + c.rd_size), ifaces[i].descriptor);
    }

    sim::UhidBridge unknown(rig.hub, {"pad"}, [&] { return rig.kernel.Open(); });
    EXPECT_FALSE(unknown.Start(&err));
    EXPECT_EQ(err, "no emulated device \"pad\" in this product");
}

// The kernel says only which report it wants: the bridge answers the whole report, of the length
// the descriptor gives for that id, exactly as the emulator answered it (and logged it).
TEST(UhidBridge, ReportRequestsReachTheEmulatorAndItsAnswersTheKernel) {
    for (int msFw : {1, 4}) {
        sim::VeskSimConfig cfg;
        cfg.msFw = msFw;
        Rig rig(cfg);
        std::string err;
        ASSERT_TRUE(rig.bridge.Start(&err)) << err;
        for (size_t i = 0; i < 3; ++i) ASSERT_EQ(rig.kernel.Next(i).type, UHID_CREATE2);
        const size_t cmdIf = sim::VeskEmulator::kIfaceCmdNotify, dataIf = sim::VeskEmulator::kIfaceData;

        EXPECT_EQ(rig.Set(cmdIf, {5, 0x01, 0, 0, 0, 0}), 0);  // identity
        EXPECT_EQ(rig.Get(cmdIf, 5), (std::vector<uint8_t>{5, 0x01, 0x56, 0x45, 0x53, 0x4B})) << msFw;
        EXPECT_EQ(rig.Set(cmdIf, {5, 0x11, 0, 0, 0, 0}), 0);  // general block of mode 1
        const uint8_t dataId = msFw == 4 ? 6 : 4;
        std::vector<uint8_t> block = rig.Get(dataIf, dataId);
        ASSERT_EQ(block.size(), 520u) << msFw;
        EXPECT_EQ(block[0], dataId);
        EXPECT_EQ(block[1], 0x11);

        // What the emulator refuses, the kernel gets as an error (the stall of a USB device).
        EXPECT_EQ(rig.Get(dataIf, msFw == 4 ? 4 : 6), std::vector<uint8_t>{EPIPE});  // no such report
        EXPECT_EQ(rig.Get(cmdIf, 7, UHID_INPUT_REPORT), std::vector<uint8_t>{EPIPE});
        EXPECT_EQ(rig.Set(cmdIf, {5, 0x7F, 0, 0, 0, 0}), EPIPE);  // unknown command

        const std::vector<test::WireReport> wire = test::ReadWire(rig.hub->WireLogPath());
        ASSERT_GE(wire.size(), 5u);
        EXPECT_EQ(wire[0].dir, "H>D");
        EXPECT_EQ(wire[0].label, "vesk/cmd");
        EXPECT_EQ(wire[1].dir, "D>H");
        EXPECT_EQ(wire[1].bytes, (std::vector<uint8_t>{5, 0x01, 0x56, 0x45, 0x53, 0x4B}));
        EXPECT_EQ(wire[3].bytes.size(), 520u);
    }
}

TEST(UhidBridge, FaultsOfTheHubReachTheKernelAsTheEmulatorWouldGiveThem) {
    Rig rig;
    std::string err;
    ASSERT_TRUE(rig.bridge.Start(&err)) << err;
    for (size_t i = 0; i < 3; ++i) ASSERT_EQ(rig.kernel.Next(i).type, UHID_CREATE2);
    const size_t cmdIf = sim::VeskEmulator::kIfaceCmdNotify;
    ASSERT_EQ(rig.Set(cmdIf, {5, 0x01, 0, 0, 0, 0}), 0);

    ASSERT_TRUE(rig.hub->AddFault({sim::FaultKind::kShort, 1, "vesk"}, &err));
    EXPECT_EQ(rig.Get(cmdIf, 5), (std::vector<uint8_t>{5, 0x01, 0x56}));  // half the report
    ASSERT_TRUE(rig.hub->AddFault({sim::FaultKind::kWrong, 1, "vesk"}, &err));
    EXPECT_EQ(rig.Get(cmdIf, 5), (std::vector<uint8_t>{5, 0xFE, 0xA9, 0xBA, 0xAC, 0xB4}));
    ASSERT_TRUE(rig.hub->AddFault({sim::FaultKind::kNoAnswer, 2, "vesk"}, &err));
    EXPECT_EQ(rig.Get(cmdIf, 5), std::vector<uint8_t>{ETIMEDOUT});
    EXPECT_EQ(rig.Set(cmdIf, {5, 0x01, 0, 0, 0, 0}), ETIMEDOUT);
    EXPECT_EQ(rig.Get(cmdIf, 5), (std::vector<uint8_t>{5, 0x01, 0x56, 0x45, 0x53, 0x4B}));  // used up
}

TEST(UhidBridge, ButtonReportsGoToTheKernelAndUnplugAndPlugDestroyAndRemakeTheDevices) {
    Rig rig;
    std::string err;
    ASSERT_TRUE(rig.bridge.Start(&err)) << err;
    for (size_t i = 0; i < 3; ++i) ASSERT_EQ(rig.kernel.Next(i).type, UHID_CREATE2);
    const size_t cmdIf = sim::VeskEmulator::kIfaceCmdNotify;

    ASSERT_TRUE(rig.hub->Press("vesk", "dpi-up", &err)) << err;
    rig.Serve();
    uhid_event in = rig.kernel.Next(cmdIf);
    ASSERT_EQ(in.type, UHID_INPUT2);
    ASSERT_EQ(in.u.input2.size, 8);
    EXPECT_EQ(in.u.input2.data[0], 7);  // the behaviour report, its id first
    EXPECT_EQ(in.u.input2.data[2], 2);  // the second DPI level
    EXPECT_TRUE(rig.kernel.Quiet(0));
    EXPECT_TRUE(rig.kernel.Quiet(2));

    ASSERT_TRUE(rig.hub->Unplug("vesk", &err));
    rig.Serve();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rig.kernel.Next(i).type, UHID_DESTROY);
        EXPECT_EQ(rig.kernel.Next(i).type, 0xFFFF);  // and the descriptor closed
    }
    EXPECT_EQ(rig.bridge.DeviceCount(), 0u);
    EXPECT_FALSE(rig.hub->Press("vesk", "dpi-up", &err));  // unplugged: nothing to send

    ASSERT_TRUE(rig.hub->Plug("vesk", &err));
    rig.Serve();
    ASSERT_EQ(rig.kernel.ends.size(), 6u);
    for (size_t i = 3; i < 6; ++i) EXPECT_EQ(rig.kernel.Next(i).type, UHID_CREATE2);
    EXPECT_EQ(rig.bridge.DeviceCount(), 3u);
    EXPECT_EQ(rig.Set(3 + cmdIf, {5, 0x01, 0, 0, 0, 0}), 0);  // the new devices reach the emulator

    // An unplug and a plug between two rounds still leave fresh devices.
    ASSERT_TRUE(rig.hub->Unplug("vesk", &err));
    ASSERT_TRUE(rig.hub->Plug("vesk", &err));
    rig.Serve();
    ASSERT_EQ(rig.kernel.ends.size(), 9u);
    for (size_t i = 6; i < 9; ++i) EXPECT_EQ(rig.kernel.Next(i).type, UHID_CREATE2);
    EXPECT_EQ(rig.Get(6 + cmdIf, 5), (std::vector<uint8_t>{5, 0x01, 0x56, 0x45, 0x53, 0x4B}));
}
