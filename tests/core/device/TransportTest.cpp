/*
 * Drives the HID transport against the simulated hub: product strings cut to a buffer, closed or
 * unknown handles, a stop event raced against a waiting report, and an open refused for lack of
 * permission. SimRig supplies a hub and a transport over it. Devices are added to the hub before
 * OpenHidDevice matches them by page, usage, the VID/PID string and an optional predicate over the
 * candidate's report lengths. Failures set LastHidError, and a denied match is remembered for
 * LastAccessDenied so that AccessDeniedMessage can build advice from the udev rule files it is
 * given.
 */
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

#include "DeviceTestUtil.h"
#include "core/app/AppTestUtil.h"
#include "core/device/Listener.h"
#include "core/device/transport/HidTransport.h"
#include "core/platform/Clock.h"
#include "sim/VeskEmulator.h"

using namespace tarsel;
using namespace tarsel::device;

TEST(Transport, ProductStringIsCutToTheBufferWithoutSplittingACharacter) {
    test::SimRig rig;
    sim::VeskSimConfig c;
    // With no size given, the buffer ends inside the two-byte character, which is dropped rather
    // than cut in half. With a 300-byte limit, the whole string comes back.
    c.product = std::string(258, 'a') + "\xC3\xA4" + "tail";  // the two-byte character straddles the cut
    rig.hub->AddDevice(std::make_unique<sim::VeskEmulator>(c));
    HidHandle h =
        rig.transport->OpenHidDevice(0xFF00, 1, "VID_258A&PID_1007", nullptr, 0, 0, 0, 0, 0, nullptr);
    ASSERT_NE(h, kNoHandle);
    std::string s;
    // GetProductString returns 1 on success and fills s.
    ASSERT_EQ(rig.transport->GetProductString(h, s), 1);
    EXPECT_EQ(s, std::string(258, 'a'));
    ASSERT_EQ(rig.transport->GetProductString(h, s, 300), 1);
    EXPECT_EQ(s, c.product);
}

TEST(Transport, ClosedOrUnknownHandlesFailWithoutTouchingTheDevice) {
    test::SimRig rig;
    rig.hub->AddDevice(std::make_unique<sim::VeskEmulator>());
    HidHandle h = rig.transport->OpenHidDevice(
        0xFF00, 1, "VID_258a&PID_1007", [](int, int, int, int f) { return f == 6; }, 0, 0, 0, 0, 0, nullptr);
    ASSERT_NE(h, kNoHandle);
    rig.transport->CloseHandle(h);
    rig.transport->CloseHandle(h);  // twice is harmless
    uint8_t r[6] = {5, 1};
    // Writes and reads on a closed handle return 0 bytes, and the closed handle sets EBADF.
    // kNoHandle also gives 0 bytes.
    EXPECT_EQ(rig.transport->SetFeature(h, r, 6), 0);
    EXPECT_EQ(LastHidError(), EBADF);
    EXPECT_EQ(rig.transport->GetFeature(kNoHandle, r, 6), 0);
    uint32_t got;
    // ReadReport reports a closed handle as a status rather than as a byte count.
    EXPECT_EQ(rig.transport->ReadReport(h, r, 6, -1, &got), ReadStatus::kClosed);
    // A new open gets a new number: a stale handle never reaches another interface.
    HidHandle again =
        rig.transport->OpenHidDevice(0xFF00, 1, "VID_258a&PID_1007", nullptr, 0, 0, 0, 0, 0, nullptr);
    EXPECT_NE(again, h);
}

TEST(Transport, StopEventWinsOverAWaitingReportAndOtherReportIdsAreNotBehaviourReports) {
    test::SimRig rig;
    rig.hub->AddDevice(std::make_unique<sim::VeskEmulator>());
    // Kept atomic because the listener block below takes its address as phNotify.
    std::atomic<HidHandle> notify{rig.transport->OpenHidDevice(
        0xFF00, 1, "VID_258a&PID_1007", [](int, int in, int, int) { return in == 8; }, 0, 0, 0, 0, 0,
        nullptr)};
    ASSERT_NE(notify.load(), kNoHandle);
    std::string err;
    // Pressing the emulator's rate button queues an input report on the notify interface, so a
    // report is waiting before the read.
    ASSERT_TRUE(rig.hub->Press("vesk", "rate", &err));

    // The eventfd starts at 1, so it is already signalled and ReadReport must return kStopped even
    // though a report is waiting.
    int stop = ::eventfd(1, EFD_CLOEXEC);
    uint8_t buf[8];
    uint32_t got = 0;
    EXPECT_EQ(rig.transport->ReadReport(notify, buf, 8, stop, &got), ReadStatus::kStopped);
    ::close(stop);

    MessageQueue wnd;
    std::atomic<int> stopFlag{0};
    // One listener pass runs with reportId 9. The waiting report is not taken as a behaviour
    // report, so the pass fails and nothing is posted to wnd.
    ListenerBlock b;
    b.lib = rig.transport.get();
    b.phNotify = &notify;
    b.wnd = &wnd;
    b.pStop = &stopFlag;
    b.reportId = 9;  // the report waiting has id 7
    platform::ScopedVirtualClock clock;
    EXPECT_EQ(VeskListenerPass(b), PassResult::kFailed);
    EXPECT_EQ(wnd.Size(), 0u);
}

// A matching node the user may not open is remembered, so the front ends can say what to do
// instead of "not found".
TEST(Transport, AMatchingNodeWithoutPermissionIsRemembered) {
    // Lists the hub's interfaces as they are, but fails every open with EACCES, as a node without
    // permission would.
    struct DeniedBackend : HidBackend {
        std::unique_ptr<HidBackend> inner;
        std::vector<HidInterfaceDesc> Enumerate() override { return inner->Enumerate(); }
        std::unique_ptr<HidChannel> Open(const HidInterfaceDesc&, bool, int* err) override {
            *err = EACCES;
            return nullptr;
        }
        const char* Name() const override { return "denied"; }
    };
    auto hub = std::make_shared<sim::SimHub>("");
    hub->AddDevice(std::make_unique<sim::VeskEmulator>());
    auto backend = std::make_unique<DeniedBackend>();
    backend->inner = std::make_unique<sim::SimBackend>(hub);
    BackendTransport transport(std::move(backend));

    // The denied node is global state, so it is cleared before the opens and again at the end.
    ClearAccessDenied();
    EXPECT_EQ(transport.OpenHidDevice(0xFF00, 1, "VID_258A&PID_9999", nullptr, 0, 0, 0, 0, 0, nullptr),
              kNoHandle);
    EXPECT_EQ(LastAccessDenied(), "");  // nothing matched: nothing to tell
    EXPECT_EQ(transport.OpenHidDevice(0xFF00, 1, "VID_258A&PID_1007", nullptr, 0, 0, 0, 0, 0, nullptr),
              kNoHandle);
    EXPECT_EQ(LastHidError(), EACCES);
    EXPECT_EQ(LastAccessDenied().rfind("sim:", 0), 0u) << LastAccessDenied();  // the emulator's node
    // Without installed rules for the device: rules of its own, under a name that does not mask the
    // package's file.
    tarsel::testutil::TempDir dir;
    // This rules file names product 0028, not 1007, so for this device it counts the same as
    // having no rules. A path that does not exist counts the same way too.
    const std::string other =
        dir.Write("70-tarsel.rules", "KERNELS==\"0003:258A:0028.*\", TAG+=\"uaccess\"\n");
    const std::string packaged = dir.Write("pkg.rules", "KERNELS==\"0003:258A:1007.*\", TAG+=\"uaccess\"\n");
    // With no rule files, another product's file, or a missing file, the advice stays on one line.
    // It tells the user to write 71-tarsel-local.rules with sudo tee and to reload udev.
    for (const std::vector<std::string>& rules :
         {std::vector<std::string>{}, {other}, {dir.Path() + "none"}}) {
        const std::string message = AccessDeniedMessage(LastAccessDenied(), rules);
        EXPECT_EQ(message.find('\n'), std::string::npos);
        EXPECT_NE(message.find("sudo tee /etc/udev/rules.d/71-tarsel-local.rules"), std::string::npos)
            << message;
        EXPECT_EQ(message.find("70-tarsel.rules"), std::string::npos) << message;
        EXPECT_NE(message.find("udevadm control --reload"), std::string::npos) << message;
    }
    // The package's rules name the device: they only need applying.
    const std::string message = AccessDeniedMessage(LastAccessDenied(), {other, packaged});
    EXPECT_NE(message.find("the installed udev rules " + packaged + " give access"), std::string::npos)
        << message;
    EXPECT_NE(
        message.find("plug the device in again, or run 'sudo udevadm trigger --subsystem-match=hidraw'"),
        std::string::npos)
        << message;
    EXPECT_EQ(message.find("tee"), std::string::npos) << message;
    // Leaves no denied node behind for the tests that follow.
    ClearAccessDenied();
}
