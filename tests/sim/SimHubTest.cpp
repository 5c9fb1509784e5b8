#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <regex>

#include "core/device/DeviceTestUtil.h"
#include "core/device/transport/HidTransport.h"
#include "core/platform/Clock.h"
#include "core/platform/Folders.h"
#include "sim/SimControl.h"
#include "sim/SimHub.h"
#include "sim/VeskEmulator.h"

using namespace tarsel;
using namespace tarsel::device;

namespace {

struct Bus {
    explicit Bus(const std::string& dir = "") : rig(dir) {
        rig.hub->AddDevice(std::make_unique<sim::VeskEmulator>());
        cmd = rig.transport->OpenHidDevice(
            0xFF00, 1, "VID_258a&PID_1007", [](int, int, int, int f) { return f == 6; }, 0, 0, 0, 0, 0,
            nullptr);
        notify = rig.transport->OpenHidDevice(
            0xFF00, 1, "VID_258a&PID_1007", [](int, int in, int, int) { return in == 8; }, 0, 0, 0, 0, 0,
            nullptr);
    }
    int Set(uint8_t c0) {
        uint8_t r[6] = {5, c0, 0, 0, 0, 0};
        return rig.transport->SetFeature(cmd, r, 6);
    }
    int Get(uint8_t* r) {
        r[0] = 5;
        return rig.transport->GetFeature(cmd, r, 6);
    }
    bool Control(std::vector<std::string> args, std::string* reply = nullptr) {
        bool ok = false;
        std::string r = rig.hub->Control(args, &ok);
        if (reply) *reply = r;
        return ok;
    }
    test::SimRig rig;
    HidHandle cmd, notify;
};

}  // namespace

TEST(SimFaults, EachKindStrikesTheNextExchangesOnly) {
    Bus b;
    ASSERT_NE(b.cmd, kNoHandle);
    uint8_t r[6];

    ASSERT_TRUE(b.Control({"fault", "noanswer", "2"}));
    EXPECT_EQ(b.Set(0x01), 0);
    EXPECT_EQ(LastHidError(), ETIMEDOUT);
    EXPECT_EQ(b.Get(r), 0);
    EXPECT_EQ(b.Set(0x01), 1);  // the fault is used up

    ASSERT_TRUE(b.Control({"fault", "short"}));
    EXPECT_EQ(b.Set(0x01), 1);  // a write is not an answer: not affected
    EXPECT_EQ(b.Get(r), 0);
    EXPECT_EQ(LastHidError(), EMSGSIZE);  // the transport never passes a short answer on
    EXPECT_EQ(b.Get(r), 1);
    EXPECT_EQ(r[2], 0x56);

    ASSERT_TRUE(b.Control({"fault", "wrong"}));
    EXPECT_EQ(b.Get(r), 1);
    EXPECT_EQ(r[0], 5);
    EXPECT_EQ(r[1], 0x01 ^ 0xFF);
    EXPECT_EQ(r[2], 0x56 ^ 0xFF);
    EXPECT_EQ(b.Get(r), 1);
    EXPECT_EQ(r[2], 0x56);
}

// "after M" lets M reports of the device pass (writes and reads alike) before the fault is live, so a
// test can strike any step of a longer exchange; writes still do not take an answer fault.
TEST(SimFaults, EveryKindCanBeArmedAtTheNthReport) {
    struct Case {
        const char* kind;
        int result;       // of the read that is the fourth report
        int error;        // LastHidError after it, when result is 0
        bool stillThere;  // plugged after the fourth report
    } cases[] = {
        {"noanswer", 0, ETIMEDOUT, true},
        {"short", 0, EMSGSIZE, true},
        {"wrong", 1, 0, true},
        {"unplug", 1, 0, false},  // unplug 1: the fourth report arrives, then the mouse is gone
    };
    for (const Case& c : cases) {
        Bus b;
        uint8_t r[6];
        std::string reply;
        ASSERT_TRUE(b.Control({"fault", c.kind, "1", "vesk", "after", "3"}, &reply)) << reply;
        EXPECT_EQ(reply, std::string("fault ") + c.kind + " 1 after 3 armed on vesk");
        EXPECT_EQ(b.Set(0x01), 1) << c.kind;
        EXPECT_EQ(b.Get(r), 1) << c.kind;
        EXPECT_EQ(r[2], 0x56) << c.kind;
        b.Control({"status"}, &reply);
        EXPECT_NE(reply.find(std::string("fault vesk ") + c.kind + " 1 after 1\n"), std::string::npos)
            << reply;
        EXPECT_EQ(b.Set(0x01), 1) << c.kind;
        EXPECT_EQ(b.Get(r), c.result) << c.kind;
        if (c.result == 0) {
            EXPECT_EQ(LastHidError(), c.error) << c.kind;
        }
        if (std::string(c.kind) == "wrong") {
            EXPECT_EQ(r[2], 0x56 ^ 0xFF);
        }
        EXPECT_EQ(b.rig.hub->IsPlugged("vesk"), c.stillThere) << c.kind;
        if (c.stillThere) {  // used up
            EXPECT_EQ(b.Get(r), 1) << c.kind;
            EXPECT_EQ(r[2], 0x56) << c.kind;
        }
    }
}

TEST(SimFaults, UnplugAfterNReportsEndsOpenHandlesAndWakesReaders) {
    Bus b;
    auto mon = b.rig.hub->CreateHotplugMonitor();
    ASSERT_TRUE(b.Control({"fault", "unplug", "3", "vesk"}));
    EXPECT_EQ(b.Set(0x01), 1);
    EXPECT_EQ(b.Set(0x02), 1);
    EXPECT_EQ(b.Set(0x01), 1);  // the third report still arrives, then the mouse is gone
    EXPECT_FALSE(b.rig.hub->IsPlugged("vesk"));
    EXPECT_EQ(b.Set(0x01), 0);
    EXPECT_EQ(LastHidError(), ENODEV);
    uint8_t buf[8];
    uint32_t got = 0;
    EXPECT_EQ(b.rig.transport->ReadReport(b.notify, buf, 8, -1, &got), ReadStatus::kClosed);
    std::vector<DeviceChange> changes = mon->Drain();
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes[0].kind, kDbtDeviceRemoveComplete);

    // Plugged back, old handles stay dead; new ones work.
    ASSERT_TRUE(b.Control({"plug"}));
    EXPECT_EQ(b.Set(0x01), 0);
    Bus fresh;
    EXPECT_EQ(fresh.Set(0x01), 1);
}

TEST(SimWireLog, OneLinePerReportWithTimeDirectionCollectionAndHex) {
    platform::ScopedVirtualClock clock;
    test::TempDir dir;
    {
        Bus b(dir.path);
        uint8_t r[6];
        ASSERT_EQ(b.Set(0x01), 1);
        ASSERT_EQ(b.Get(r), 1);
        std::string err;
        ASSERT_TRUE(b.rig.hub->Press("vesk", "rate", &err));
        ASSERT_TRUE(b.Control({"fault", "noanswer"}));
        EXPECT_EQ(b.Set(0x01), 0);
    }
    auto log = platform::ReadFile(dir.path + "wire.log");
    ASSERT_TRUE(log);
    std::vector<std::string> lines;
    std::istringstream in(*log);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    const std::regex report(R"(^\d\d:\d\d:\d\d\.\d\d\d (H>D|D>H) vesk/(cmd|data|notify)( [0-9a-f]{2})+$)");
    std::vector<std::string> reports;
    for (const auto& l : lines)
        if (std::regex_match(l, report)) reports.push_back(l.substr(13));
    ASSERT_EQ(reports.size(), 4u) << *log;
    EXPECT_EQ(reports[0], "H>D vesk/cmd 05 01 00 00 00 00");
    EXPECT_EQ(reports[1], "D>H vesk/cmd 05 01 56 45 53 4b");
    EXPECT_EQ(reports[2], "D>H vesk/notify 07 01 01 00 01 01 00 00");
    EXPECT_EQ(reports[3], "H>D vesk/cmd 05 01 00 00 00 00");  // sent, then not answered
    EXPECT_NE(log->find("!! vesk noanswer"), std::string::npos);
    EXPECT_NE(log->find("-- vesk button rate"), std::string::npos);
}

TEST(SimControl, CommandsRepliesAndMistakes) {
    Bus b;
    std::string reply;
    struct Case {
        std::vector<std::string> args;
        bool ok;
        const char* replyPart;
    } cases[] = {
        {{"status"}, true, "vesk plugged"},
        {{"unplug"}, true, "vesk unplugged"},
        {{"press", "dpi-up"}, false, "vesk is unplugged"},
        {{"plug", "vesk"}, true, "vesk plugged"},
        {{"press", "dpi-up"}, true, "pressed"},
        {{"press", "warp"}, false, "unknown button"},
        {{"plug", "pad"}, false, "no emulated device \"pad\""},
        {{"fault", "melt"}, false, "unknown fault"},
        {{"fault", "short", "0"}, false, "from 1 to"},
        {{"fault", "short", "4"}, true, "fault short 4 armed on vesk"},
        {{"status"}, true, "fault vesk short 4"},
        {{"fault", "clear"}, true, "faults cleared"},
        {{"fault", "wrong", "after", "5"}, true, "fault wrong 1 after 5 armed on vesk"},
        {{"status"}, true, "fault vesk wrong 1 after 5\n"},
        {{"fault", "short", "after"}, false, "after takes the number of reports to pass"},
        {{"fault", "short", "2", "after", "-1"}, false, "after takes the number of reports to pass"},
        {{"fault", "short", "2", "vesk", "kbsw"}, false, "usage:"},
        {{"fault", "clear"}, true, "faults cleared"},
        {{"set", "psd", "01020304"}, true, "vesk psd set to 01020304"},
        {{"status"}, true, "identity=01020304"},
        {{"set", "sensor", "9"}, true, "sensor set to 9"},
        {{"status"}, true, "sensor=9"},
        {{"set", "psd", "0102"}, false, "8 hexadecimal digits"},
        {{"set", "mode", "4"}, false, "mode takes 1 to 3"},
        {{"set", "colour", "red"}, false, "unknown setting"},
        {{}, false, "usage:"},
        {{"dance"}, false, "usage:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(b.Control(c.args, &reply), c.ok) << reply;
        EXPECT_NE(reply.find(c.replyPart), std::string::npos) << reply;
    }
    // The sensor code is what every general block reports in byte 1.
    b.rig.hub->WithDevice("vesk", [](sim::SimDevice* d) {
        auto* v = static_cast<sim::VeskEmulator*>(d);
        for (int m = 1; m <= 3; ++m) EXPECT_EQ(v->General(m)[1], 9);
        return 0;
    });
}

TEST(SimControl, ARunningHubIsDrivenThroughItsSocket) {
    test::TempDir dir;
    Bus b(dir.path);
    sim::SimControlServer server(b.rig.hub);
    std::string err, reply;
    ASSERT_TRUE(server.Start(&err)) << err;
    struct stat st {};
    ASSERT_EQ(::stat((dir.path + "control.sock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    bool connected = false;
    EXPECT_TRUE(sim::SendSimControl(dir.path, {"press", "dpi-up"}, &reply, &connected));
    EXPECT_TRUE(connected);
    EXPECT_EQ(reply, "vesk dpi-up pressed\n");
    uint8_t buf[8];
    uint32_t got = 0;
    ASSERT_EQ(b.rig.transport->ReadReport(b.notify, buf, 8, -1, &got),
              ReadStatus::kImmediate);  // already queued
    EXPECT_EQ(got, 8u);
    EXPECT_FALSE(sim::SendSimControl(dir.path, {"fault", "melt"}, &reply, &connected));
    EXPECT_NE(reply.find("unknown fault"), std::string::npos);
    server.Stop();
    EXPECT_FALSE(platform::FileExists(dir.path + "control.sock"));
    EXPECT_FALSE(sim::SendSimControl(dir.path, {"status"}, &reply, &connected));
    EXPECT_FALSE(connected);
}

TEST(SimControl, WithoutARunningProgramTheSavedStateIsUsed) {
    test::TempDir dir;
    {
        Bus b(dir.path);
        ASSERT_TRUE(b.Control({"fault", "noanswer", "2"}));
        ASSERT_TRUE(b.Control({"fault", "short", "after", "7"}));
    }
    auto hub = std::make_shared<sim::SimHub>(dir.path);
    std::string err, reply;
    ASSERT_TRUE(hub->LoadFolder(&err)) << err;
    bool ok = false;
    reply = hub->Control({"press", "dpi-up"}, &ok);
    EXPECT_TRUE(ok) << reply;
    reply = hub->Control({"status"}, &ok);
    EXPECT_NE(reply.find("mode 1: dpi level=1"), std::string::npos) << reply;
    // The press sent one input report: one of the seven to pass.
    EXPECT_NE(reply.find("fault vesk noanswer 2\nfault vesk short 1 after 6\n"), std::string::npos) << reply;

    test::TempDir empty;
    sim::SimHub none(empty.path);
    EXPECT_FALSE(none.LoadFolder(&err));
    EXPECT_NE(err.find("no emulated device"), std::string::npos);
}

// The state file is replaced only when the emulator's memory changes: a query leaves it alone (same
// file), a mode switch replaces it, and a new hub on the folder takes the saved state.
TEST(SimState, StateFileIsRewrittenOnlyWhenTheMemoryChanges) {
    platform::ScopedVirtualClock clock;
    test::TempDir dir;
    const std::string path = dir.path + "vesk-258a-1007.state";
    auto inode = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return st.st_ino;
    };
    {
        Bus b(dir.path);
        const ino_t first = inode();
        uint8_t r[6];
        ASSERT_EQ(b.Set(0x01), 1);  // identity query: nothing stored changes
        ASSERT_EQ(b.Get(r), 1);
        ASSERT_EQ(b.Set(0x02), 1);  // mode query
        EXPECT_EQ(inode(), first);
        uint8_t setMode[6] = {5, 0x02, 2, 0, 0, 0};  // mode 2
        ASSERT_EQ(b.rig.transport->SetFeature(b.cmd, setMode, 6), 1);
        EXPECT_NE(inode(), first);
    }
    const ino_t saved = inode();
    Bus again(dir.path);  // the saved text is taken as it is: not written again
    EXPECT_EQ(inode(), saved);
    EXPECT_NE(again.rig.hub->Status().find("mode=2 "), std::string::npos) << again.rig.hub->Status();
}

// A process killed while it saved the emulators' memory leaves temporary files beside the state
// files; the next hub on the folder removes them (a save running in another process holds its file
// locked and keeps it).
TEST(SimState, TemporaryFilesOfKilledSavesAreRemovedWhenTheHubStarts) {
    test::TempDir dir;
    const std::vector<std::string> left = {"vesk-258a-1007.state.tmp-Ab12Cd", "hub.state.tmp-Zz99yy"};
    for (const std::string& name : left) std::ofstream(dir.path + name) << "half";
    std::ofstream(dir.path + "other.state.tmp-Ab12Cd") << "not ours to judge";  // no such emulator here
    Bus b(dir.path);
    for (const std::string& name : left) EXPECT_FALSE(platform::FileExists(dir.path + name)) << name;
    EXPECT_TRUE(platform::FileExists(dir.path + "other.state.tmp-Ab12Cd"));
    EXPECT_TRUE(platform::FileExists(dir.path + "vesk-258a-1007.state"));
}
