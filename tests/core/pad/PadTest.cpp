// The pad: its general block computed by hand, discovery with the identity check and the apply on
// the emulated pad.
#include <gtest/gtest.h>

#include "core/config/GlobalVars.h"
#include "core/device/DeviceTestUtil.h"
#include "core/device/pad/DrvPad.h"
#include "core/platform/Clock.h"
#include "core/platform/Hooks.h"
#include "core/profiles/ProfileRecord.h"
#include "sim/PadEmulator.h"
#include "sim/SimHub.h"
#include "support/GlobalsScope.h"

using namespace tarsel;
using namespace tarsel::device;

namespace {

// A profile record with its magic and id set and its pad area initialised. P() exposes the raw
// bytes that the pad functions read and write.
struct PadProfile {
    PadProfile() {
        record.dwMagic = profiles::kProfileMagic;
        record.dwID = 7;
        // InitProfile depends on app::gVar.pad.LedParam, so a test must set LedParam before
        // constructing the profile.
        pad::InitProfile(P());
    }
    uint8_t* P() { return reinterpret_cast<uint8_t*>(&record); }
    // The current effect is a 4-byte integer at kOffCurEffect. memcpy writes it into the byte
    // record without an aligned int store.
    void SetEffect(int32_t e) { std::memcpy(P() + pad::kOffCurEffect, &e, 4); }
    profiles::ProfileRecord record;
};

struct PadConfigGuard {
    test::GlobalsScope globals;  // first: cleared before the rest is made, restored after it is gone
    PadConfigGuard() {
        app::gVar.opt.PadFw = 40;
        app::gVar.pad.VID = 0x258A;
        app::gVar.pad.PID = 0x0050;
        // Each message is recorded as its second argument, ": ", then its first, matching
        // expectations such as "Warning: Pad Pd Error: ...".
        platform::SetMessageHook(
            [this](const std::string& t, const std::string& c) { messages.push_back(c + ": " + t); });
    }
    // Removing the hook keeps the lambda, which captures this, from outliving the guard.
    ~PadConfigGuard() { platform::SetMessageHook(nullptr); }
    std::vector<std::string> messages;
};

TEST(PadBlock, DefaultsAndEffectsGiveTheseBytes) {
    PadConfigGuard cfg;
    PadProfile p;
    pad::Block b{};
    // Bytes 0 and 1 are preset identity bytes. FillBlock leaves them as they are, as the expected
    // block shows.
    b[0] = 0x50, b[1] = 0x44;
    pad::FillBlock(p.P(), b);
    // Effect 0 -> code 1; speed 2, brightness 256 -> 0x42; direction 5 -> 0; the 7 colours (the
    // default mask 0xFFFF counts only its seven colour bits).
    const std::vector<uint8_t> want = {0x50, 0x44, 0x01, 0x42, 0x00, 0xFF, 0x00, 0x00, 0x00,
                                       0x00, 0xFF, 0x00, 0xFF, 0x00, 0x80, 0x00, 0xFF, 0xFA,
                                       0xC6, 0x03, 0xFA, 0x03, 0x6A, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.end()), want);

    pad::EffectRecord& e3 = *pad::Effect(p.P(), 3);  // code 4: the colour count
    // Mask 0x05 has two set bits, so the colour-count byte b[4] becomes 2. The low nibble of b[3]
    // carries the speed: 2 in the default 0x42, 3 in 0x23.
    e3.mask = 0x05;
    e3.speed = 3;
    e3.brightness = 80;
    p.SetEffect(3);
    pad::FillBlock(p.P(), b);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 2, b.begin() + 12),
              (std::vector<uint8_t>{0x04, 0x23, 0x02, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(b[12], 0x00);

    pad::Effect(p.P(), 2)->direction = 6;  // code 3 with the first direction
    p.SetEffect(2);
    pad::FillBlock(p.P(), b);
    // Effects 0, 2 and 3 are sent as codes 1, 3 and 4.
    EXPECT_EQ(b[2], 3);
    // Bit 7 of b[4] is the direction flag beside the colour count. Direction 6 sets it, while the
    // default direction 5 left it clear.
    EXPECT_EQ(b[4], 0x80);
    p.SetEffect(10);
    pad::FillBlock(p.P(), b);
    EXPECT_EQ(b[2], 0);  // effect 10 is sent as 0
    p.SetEffect(13);     // a damaged record: effect 0 is sent, nothing is read past the area
    pad::FillBlock(p.P(), b);
    EXPECT_EQ(b[2], 1);
}

TEST(PadBlock, LedParamSelectsTheResetEffect) {
    PadConfigGuard cfg;
    // LedParam[0] picks the current effect, and [2] and [4] become that effect's brightness and
    // option; [1] and [3] are not checked here.
    const int32_t lp[5] = {4, 1, 112, 6, 1};
    std::copy(lp, lp + 5, app::gVar.pad.LedParam);
    PadProfile p;
    EXPECT_EQ(pad::CurrentEffect(p.P()), 4);
    EXPECT_EQ(pad::Effect(p.P(), 4)->brightness, 112);
    EXPECT_EQ(pad::Effect(p.P(), 4)->option, 1);
    app::gVar.pad.LedParam[0] = 13;  // past the records: ignored
    PadProfile q;
    // An out-of-range LedParam[0] leaves effect 0 current.
    EXPECT_EQ(pad::CurrentEffect(q.P()), 0);
}

// The base order matters: PadConfigGuard is built first, so globals are cleared and the hook is
// set before PadProfile initialises the record from them.
struct PadRig : PadConfigGuard, PadProfile {
    // psd is the pair of identity bytes the emulated pad reports.
    explicit PadRig(std::array<uint8_t, 2> psd = {0x50, 0x44}) {
        sim::PadSimConfig c;
        c.psd = psd;
        rig.hub->AddDevice(std::make_unique<sim::PadEmulator>(c));
        drv.Init(nullptr);
        // The device reaches the pad only through this driver pointer, so FindDev on drv must run
        // before Apply.
        dev.m_pDrv = &drv;
    }
    sim::PadEmulator& Pad() {
        // The lambda casts whichever device is named "pad" to PadEmulator, relying on the
        // constructor having added one.
        return *rig.hub->WithDevice("pad",
                                    [](sim::SimDevice* d) { return static_cast<sim::PadEmulator*>(d); });
    }
    platform::ScopedVirtualClock clock;
    test::TempDir state;
    // rig is declared after state because it is built from state.path.
    test::SimRig rig{state.path};
    test::LogRecorder log;
    CDrvPad drv;
    CDevPad dev;
    MessageQueue window;
};

TEST(PadDevice, IdentityCodeDecidesWhetherThePadIsUsed) {
    struct Case {
        uint8_t cfg0, cfg1;
        int found;
    } cases[] = {{0, 0, 1}, {0x50, 0x44, 1}, {0x50, 0x45, 0}, {0x51, 0, 1}};  // a zero byte: never checked
    for (const Case& c : cases) {
        PadRig r;
        // The identity is set after the rig is built because the guard inside PadRig has just
        // cleared the globals.
        app::gVar.pad.PSD[0] = c.cfg0, app::gVar.pad.PSD[1] = c.cfg1;
        EXPECT_EQ(r.drv.FindDev(), c.found) << int(c.cfg1);
        if (!c.found) {
            EXPECT_EQ(r.messages, (std::vector<std::string>{"Warning: Pad Pd Error: 5044, 5045"}));
            // A refused pad leaves no command handle open.
            EXPECT_EQ(r.drv.GetCmdHandle(), kNoHandle);
        }
    }
}

TEST(PadDevice, ApplyWritesTheBlockAndKeepsTheIdentityBytes) {
    PadRig r;
    ASSERT_EQ(r.drv.FindDev(), 1);
    // Speed 1 turns the default 0x42 into 0x41 in block byte 3.
    pad::Effect(r.P(), 0)->speed = 1;
    ASSERT_EQ(r.dev.Apply(r.P(), &r.window, 0x42B, 0x8007), 1);
    // Byte 0 still holds the identity byte read from the pad.
    EXPECT_EQ(r.Pad().Block()[0], 0x50);
    EXPECT_EQ(r.Pad().Block()[3], 0x41);
    const auto wire = test::ReadWire(r.rig.hub->WireLogPath());
    ASSERT_GE(wire.size(), 2u);
    EXPECT_EQ(wire.back().dir, "H>D");
    // The report is one byte longer than the 26-byte block, so block byte 2 (effect code 1) sits
    // at byte 3 of the report.
    EXPECT_EQ(wire.back().bytes.size(), 27u);
    EXPECT_EQ(wire.back().bytes[3], 0x01);
    std::vector<int> progress;
    // Progress arrives as the wParam of messages posted to the window.
    for (PostedMessage m; r.window.TryPop(&m);) progress.push_back(static_cast<int>(m.wParam));
    EXPECT_EQ(progress, (std::vector<int>{20, 80, 100}));
}

TEST(PadDevice, ApplyFailuresAreReportedAsFailures) {
    {
        PadRig r;
        ASSERT_EQ(r.drv.FindDev(), 1);
        app::gVar.pad.PSD[0] = 0x50, app::gVar.pad.PSD[1] = 0x45;  // the pad changed since discovery
        EXPECT_EQ(r.dev.Apply(r.P(), nullptr, 0x42B, 0), 0);
        EXPECT_EQ(r.messages.back(), "Error: Pad Psd unmatch: dev=5044, cfg=5045");
    }
    {
        PadRig r;
        ASSERT_EQ(r.drv.FindDev(), 1);
        std::string err;
        ASSERT_TRUE(r.rig.hub->AddFault({sim::FaultKind::kShort, 3, "pad"}, &err));
        EXPECT_EQ(r.dev.Apply(r.P(), nullptr, 0x42B, 0), 0);
        EXPECT_TRUE(r.log.Has("Get general data error"));
    }
    {
        PadRig r;
        ASSERT_EQ(r.drv.FindDev(), 1);
        // Firmware 41, instead of the configured 40 the pad was found with, makes Apply fail.
        app::gVar.opt.PadFw = 41;
        EXPECT_EQ(r.dev.Apply(r.P(), nullptr, 0x42B, 0), 0);
    }
}

// The pad sends no echo: a block that cannot be its general block is refused, so that its garbled
// identity bytes are never written back (the configured identity code may be empty).
TEST(PadBlock, OnlyABlockThatChecksOutIsTaken) {
    pad::Block ok{};
    // This block passes with 10 at byte 2, 0x43 at byte 3 and 7 at byte 4. The bad cases below
    // replace one byte with 11, 0x50, 8 or 0x81, and each of those fails.
    ok[2] = 10, ok[3] = 0x43, ok[4] = 7;
    EXPECT_TRUE(pad::BlockChecksOut(ok));
    pad::Block flag = ok;
    flag[4] = 0x80;
    EXPECT_TRUE(pad::BlockChecksOut(flag));
    for (auto [at, value] : {std::pair{2, 11}, {3, 0x50}, {4, 8}, {4, 0x81}}) {
        pad::Block bad = ok;
        bad[static_cast<size_t>(at)] = static_cast<uint8_t>(value);
        EXPECT_FALSE(pad::BlockChecksOut(bad)) << at << " " << value;
    }
    pad::Block inverted = ok;  // what a garbled answer looks like
    // Inverting every byte keeps the sizes but breaks the checks.
    for (uint8_t& b : inverted) b = static_cast<uint8_t>(~b);
    EXPECT_FALSE(pad::BlockChecksOut(inverted));
}

// A missing, short or wrong answer at any report of an apply, with and without a configured identity
// code: the pad ends as before or as asked, and no report to it carries identity bytes of its own
// making.
TEST(PadDevice, AFaultAtAnyReportLeavesThePadAsBeforeOrAsAsked) {
    // Runs once with an empty configured identity and once with the matching one.
    for (std::array<uint8_t, 2> psd : {std::array<uint8_t, 2>{0, 0}, std::array<uint8_t, 2>{0x50, 0x44}}) {
        // Changing effect 0's speed and mask makes the applied block differ from the pad's
        // starting block.
        auto prepare = [&](PadRig& r) {
            app::gVar.pad.PSD[0] = psd[0], app::gVar.pad.PSD[1] = psd[1];
            ASSERT_EQ(r.drv.FindDev(), 1);
            pad::Effect(r.P(), 0)->speed = 3;
            pad::Effect(r.P(), 0)->mask = 0x01;
        };
        pad::Block before{}, asked{};
        int reports = 0;
        {
            PadRig r;
            prepare(r);
            before = r.Pad().Block();
            const size_t mark = test::ReadWire(r.rig.hub->WireLogPath()).size();
            ASSERT_EQ(r.dev.Apply(r.P(), nullptr, 0x42B, 0), 1);
            asked = r.Pad().Block();
            reports = static_cast<int>(test::ReadWire(r.rig.hub->WireLogPath()).size() - mark);
        }
        ASSERT_NE(before, asked);
        ASSERT_EQ(reports, 2);  // the block read, the block written
        for (sim::FaultKind kind :
             {sim::FaultKind::kNoAnswer, sim::FaultKind::kShort, sim::FaultKind::kWrong})
            for (int after = 0; after < reports; ++after) {
                SCOPED_TRACE(std::string(sim::FaultName(kind)) + " after " + std::to_string(after) + " psd " +
                             std::to_string(psd[0]));
                PadRig r;
                prepare(r);
                std::string err;
                ASSERT_TRUE(r.rig.hub->AddFault({kind, 20, "pad", after}, &err)) << err;
                const int result = r.dev.Apply(r.P(), nullptr, 0x42B, 0);
                // The pad ends either untouched or fully applied, and a success result is allowed
                // only with the asked block.
                EXPECT_TRUE(r.Pad().Block() == before || r.Pad().Block() == asked);
                if (result) {
                    EXPECT_EQ(r.Pad().Block(), asked);
                }
                for (const auto& w : test::ReadWire(r.rig.hub->WireLogPath())) {
                    // Every report sent to the pad must carry 0x50, 0x44 at bytes 1 and 2, the
                    // pad's own identity, even when none is configured.
                    if (w.dir != "H>D") continue;
                    EXPECT_EQ(std::vector<uint8_t>(w.bytes.begin() + 1, w.bytes.begin() + 3),
                              (std::vector<uint8_t>{0x50, 0x44}));
                }
                // A short or wrong answer to the first report, the read, must fail the apply and
                // explain that nothing was written.
                if (kind != sim::FaultKind::kNoAnswer && after == 0) {
                    EXPECT_EQ(result, 0);
                    ASSERT_FALSE(r.messages.empty());
                    EXPECT_EQ(r.messages.back(),
                              kind == sim::FaultKind::kWrong
                                  ? "Error: The pad answered with something else than its "
                                    "settings; nothing was written."
                                  : "Error: The pad did not answer the read of its settings "
                                    "(Message too long); nothing was written.");
                }
            }
    }
}

}  // namespace
