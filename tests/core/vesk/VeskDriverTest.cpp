// The driver's side of the command protocol on a scripted transport: report bytes, tries, pauses,
// and the cases that must send nothing.
#include <gtest/gtest.h>

#include <functional>

#include "VeskTestSupport.h"
#include "core/platform/Clock.h"

using namespace tarsel;
using namespace tarsel::device;
using test::ScriptTransport;

namespace {

// The rig builds its members in declaration order, so scope routes driver traffic to the scripted
// transport before drv.Attach runs. The destructor's Detach runs before any member is destroyed.
// msFw picks the protocol variant.
struct DriverRig {
    explicit DriverRig(int msFw = 2) : cfg(msFw), scope(&transport) { drv.Attach(); }
    ~DriverRig() { drv.Detach(); }
    test::VeskConfig cfg;
    platform::ScopedVirtualClock clock;
    ScriptTransport transport;
    ScopedTransport scope;
    test::LogRecorder log;
    test::TestDrvVesk drv;
};

// Each int is narrowed to uint8_t, so the lists can be compared with report bytes.
std::vector<uint8_t> Bytes(std::initializer_list<int> v) { return std::vector<uint8_t>(v.begin(), v.end()); }

}  // namespace

// Each of the four exchanges tries three times on a transport that refuses every set, with 200 ms
// between tries, which adds up to 600 ms. Each returns 0, logs the error number and keeps EPIPE as
// LastError.
TEST(VeskDriver, EveryExchangeOnARejectingDeviceCostsThreeCallsAnd600Ms) {
    struct Case {
        const char* name;
        std::function<int(test::TestDrvVesk&)> op;
        const char* log;
    };
    uint8_t buf[kVeskReadSize];
    const Case cases[] = {
        {"SendCmd",
         [](auto& d) {
             return d.SendCmd({1, 0, 0, 0, 0});
         },
         "SendCmd err=32"},
        {"GetCmd",
         [](auto& d) {
             VeskCmd c;
             return d.GetCmd(c);
         },
         "GetCmd err=32"},
        {"SendData", [](auto& d) { return d.SendData(VeskBlock{}); }, "SendData err=32"},
        {"GetData", [&](auto& d) { return d.GetData(buf); }, "GetData err=32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig per case starts the report list and the virtual clock at zero.
        DriverRig rig;
        rig.transport.acceptSets = false;
        EXPECT_EQ(c.op(rig.drv), 0);
        EXPECT_EQ(rig.transport.reports.size(), 3u);
        EXPECT_EQ(rig.clock.clock.SleptMs(), 600u);
        EXPECT_TRUE(rig.log.Has(c.log));
        EXPECT_EQ(rig.drv.LastError(), EPIPE);
    }
}

// GetMode and GetDebounce each consist of a command followed by a read. Both stop after their
// failed command, so 2 * 600 = 1200 ms pass and no get report is issued.
TEST(VeskDriver, AQueryStopsAtItsFirstFailedStep) {
    DriverRig rig;
    rig.transport.acceptSets = false;
    EXPECT_EQ(rig.drv.GetMode(), kVeskNoMode);
    EXPECT_EQ(rig.drv.GetDebounce(), 0);
    for (const auto& r : rig.transport.reports) EXPECT_FALSE(r.get);  // no read after a failed command
    EXPECT_EQ(rig.clock.clock.SleptMs(), 1200u);
}

// failNext = 2 fails the first two tries. The third succeeds, so three reports go out with two 200
// ms pauses, LastError returns to 0 and no error is logged.
TEST(VeskDriver, ARetryThatSucceedsEndsTheTries) {
    DriverRig rig;
    rig.transport.failNext = 2;
    VeskCmd out{};
    rig.transport.AnswerCmd({2, 3, 0, 0, 0});
    EXPECT_EQ(rig.drv.GetCmd(out), 1);
    EXPECT_EQ(out, (VeskCmd{2, 3, 0, 0, 0}));
    EXPECT_EQ(rig.transport.reports.size(), 3u);
    EXPECT_EQ(rig.clock.clock.SleptMs(), 400u);
    EXPECT_EQ(rig.drv.LastError(), 0);
    EXPECT_FALSE(rig.log.Has("GetCmd err"));
    EXPECT_TRUE(rig.log.Has("GetCmd 2 3 0 0 0"));
}

// The identity query goes out as report id 5 with command byte 1. Its answer echoes the 1 before
// the four identity bytes. Variant 1 pauses 40 ms between command and read, and variant 2 pauses
// 20 ms.
TEST(VeskDriver, QueriesPauseTheStepDelayBetweenCommandAndAnswer) {
    for (int msFw : {2, 1}) {
        DriverRig rig(msFw);
        rig.transport.AnswerCmd({1, 0xDE, 0xAD, 0xBE, 0xEF});
        uint8_t psd[4];
        ASSERT_EQ(rig.drv.GetPsd(psd), 1);
        EXPECT_EQ(Bytes({psd[0], psd[1], psd[2], psd[3]}), Bytes({0xDE, 0xAD, 0xBE, 0xEF}));
        EXPECT_EQ(rig.clock.clock.SleptMs(), msFw == 1 ? 40u : 20u);
        ASSERT_EQ(rig.transport.reports.size(), 2u);
        EXPECT_EQ(rig.transport.reports[0].bytes, Bytes({5, 1, 0, 0, 0, 0}));
        EXPECT_EQ(rig.transport.reports[0].h, ScriptTransport::kCmd);
        EXPECT_TRUE(rig.transport.reports[1].get);
        EXPECT_TRUE(rig.log.Has("SendCmd: 01,00,00,00,00"));
    }
}

// Answers 1..3 come back as the mode unchanged. Every other answer, 0 and 4 included, gives 0xFF.
TEST(VeskDriver, ModeAnswersOutsideOneToThreeYieldNoMode) {
    const std::pair<int, int> cases[] = {{0, 0xFF}, {1, 1}, {2, 2}, {3, 3}, {4, 0xFF}, {0xFF, 0xFF}};
    for (auto [answer, mode] : cases) {
        DriverRig rig;
        rig.transport.AnswerCmd({2, static_cast<uint8_t>(answer), 0, 0, 0});
        EXPECT_EQ(rig.drv.GetMode(), mode) << answer;
    }
}

// SetMode takes a 0-based mode and sends it 1-based: 2 goes out as 3. Debounce uses command 0x1A,
// and SetLOD2 uses 0x1B with both of its bytes.
TEST(VeskDriver, ShortCommandsCarryTheirBytes) {
    DriverRig rig;
    EXPECT_EQ(rig.drv.SetMode(2), 1);
    EXPECT_EQ(rig.drv.SetDebounce(8), 1);
    EXPECT_EQ(rig.drv.SetLOD2(3, 7), 1);
    EXPECT_EQ(rig.drv.SetMode(3), 0);  // modes are 0..2
    EXPECT_EQ(rig.drv.SetMode(-1), 0);
    // The out-of-range SetMode calls sent nothing, so only three reports exist.
    ASSERT_EQ(rig.transport.reports.size(), 3u);
    EXPECT_EQ(rig.transport.reports[0].bytes, Bytes({5, 2, 3, 0, 0, 0}));
    EXPECT_EQ(rig.transport.reports[1].bytes, Bytes({5, 0x1A, 8, 0, 0, 0}));
    EXPECT_EQ(rig.transport.reports[2].bytes, Bytes({5, 0x1B, 3, 7, 0, 0}));
}

// After Detach every call returns its failure value without issuing a report or sleeping.
TEST(VeskDriver, MissingHandlesFailWithoutTraffic) {
    DriverRig rig;
    rig.drv.Detach();
    VeskCmd c{};
    uint8_t buf[kVeskReadSize];
    EXPECT_EQ(rig.drv.SendCmd({2, 1, 0, 0, 0}), 0);
    EXPECT_EQ(rig.drv.GetCmd(c), 0);
    EXPECT_EQ(rig.drv.GetData(buf), 0);
    EXPECT_EQ(rig.drv.GetMode(), kVeskNoMode);
    EXPECT_TRUE(rig.transport.reports.empty());
    EXPECT_EQ(rig.clock.clock.SleptMs(), 0u);
    EXPECT_TRUE(rig.log.Has("SendCmd: 02,01,00,00,00"));  // logged before the handle is looked at
}

// Each rejected argument returns 0 before any report is sent: macro index 0 or -3, a profile of
// 512 or more bytes or for mode 4, lift-off mode 0 or 3, and matrix 0.
TEST(VeskDriver, RefusedArgumentsSendNothing) {
    DriverRig rig;
    std::vector<uint8_t> big(600, 0x55);
    uint8_t buf[kVeskReadSize];
    EXPECT_EQ(rig.drv.SetMacro(0, big.data()), 0);
    EXPECT_TRUE(rig.log.Has("SetMacro: parameter err"));
    EXPECT_EQ(rig.drv.SetMacro(-3, big.data()), 0);
    EXPECT_EQ(rig.drv.SetProfile(1, big.data(), 513), 0);
    // 512 bytes would run past the block's 511 bytes of room into the report's last byte.
    EXPECT_EQ(rig.drv.SetProfile(1, big.data(), 512), 0);
    EXPECT_EQ(rig.drv.SetProfile(4, big.data(), 140), 0);
    EXPECT_EQ(rig.drv.SetLOD(3, big.data()), 0);
    EXPECT_EQ(rig.drv.GetLOD(3, buf), 0);
    EXPECT_EQ(rig.drv.GetLOD(0, buf), 0);
    EXPECT_EQ(rig.drv.SetMatrix(0, big.data()), 0);
    EXPECT_TRUE(rig.transport.reports.empty());
}

// A general block goes out as one 520-byte report on the data handle. Byte 0 is the report id (6
// for variant 4, 4 otherwise), bytes 1..3 hold the shown header, bytes 4..7 are zero and the
// payload starts at byte 8, with zeros after it.
TEST(VeskDriver, DataBlocksGoToTheDataInterfaceInTheirLayout) {
    for (int msFw : {2, 4}) {
        SCOPED_TRACE(msFw);
        DriverRig rig(msFw);
        std::vector<uint8_t> general(200);
        for (size_t i = 0; i < general.size(); ++i) general[i] = static_cast<uint8_t>(i + 1);
        const size_t len = msFw == 4 ? 158 : 140;
        ASSERT_EQ(rig.drv.SetProfile(2, general.data(), len), 1);
        ASSERT_EQ(rig.transport.reports.size(), 1u);
        const auto& r = rig.transport.reports[0];
        EXPECT_EQ(r.h, ScriptTransport::kData);
        ASSERT_EQ(r.bytes.size(), 520u);
        EXPECT_EQ(r.bytes[0], msFw == 4 ? 6 : 4);
        EXPECT_EQ(Bytes({r.bytes[1], r.bytes[2], r.bytes[3]}), Bytes({0x21, 0, msFw == 4 ? 0x9F : 0x7B}));
        EXPECT_EQ(Bytes({r.bytes[4], r.bytes[5], r.bytes[6], r.bytes[7]}), Bytes({0, 0, 0, 0}));
        EXPECT_TRUE(std::equal(general.begin(), general.begin() + len, r.bytes.begin() + 8));
        EXPECT_EQ(r.bytes[8 + len], 0);
        EXPECT_EQ(r.bytes[519], 0);
    }
}

// The read asks with report id 4 and copies kVeskReadSize bytes starting at report offset 8, so
// out[i] equals i + 8 here.
TEST(VeskDriver, GetDataHandsOnTheFiveHundredPayloadBytes) {
    DriverRig rig;
    std::vector<uint8_t> report(520);
    for (size_t i = 0; i < report.size(); ++i) report[i] = static_cast<uint8_t>(i);
    rig.transport.answers.push_back(report);
    uint8_t out[kVeskReadSize];
    ASSERT_EQ(rig.drv.GetData(out), 1);
    EXPECT_EQ(rig.transport.reports[0].bytes[0], 4);  // asks for the data report id
    for (size_t i = 0; i < kVeskReadSize; ++i) ASSERT_EQ(out[i], static_cast<uint8_t>(i + 8)) << i;
}
