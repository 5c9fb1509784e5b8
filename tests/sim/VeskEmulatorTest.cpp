/*
 * Tests the emulated mouse by driving it through the same HID transport calls the driver makes. A
 * Mouse helper adds one emulator to a test rig and opens two handles on it: one for the 6-byte
 * command report and one for the 520-byte data report. Short commands are sent as 6-byte feature
 * reports with id 5, and their answers are read back with GetFeature. Data blocks are written as
 * 520-byte feature reports under the variant's data report id. They are read back by first
 * selecting the block with a short command and then reading the data report. Other tests reach the
 * emulator object through the hub's WithDevice, or build one on its own, to check stored memory,
 * buttons, saved state text and the differences between protocol variants chosen by msFw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "core/device/DeviceTestUtil.h"
#include "core/device/transport/HidTransport.h"
#include "core/platform/Folders.h"
#include "sim/SimHub.h"
#include "sim/VeskEmulator.h"

using namespace tarsel;
using namespace tarsel::device;
using sim::VeskEmulator;

namespace {

// The mouse opened the way the driver opens it, with helpers for the two report channels.
struct Mouse {
    // The emulator is added before the handles are opened, so the opens can find its interfaces.
    explicit Mouse(sim::VeskSimConfig cfg = {}, const std::string& dir = "") : rig(dir) {
        rig.hub->AddDevice(std::make_unique<VeskEmulator>(cfg));
        Reopen(cfg.msFw);
    }
    void Reopen(int msFw) {
        auto open = [&](auto fn) {
            return rig.transport->OpenHidDevice(0xFF00, 1, "VID_258a&PID_1007", fn, 0, 0, 0, 0, 0, nullptr);
        };
        cmd = open([](int, int, int, int f) { return f == 6; });
        data = open([](int, int, int, int f) { return f == 520; });
        // Only the low four bits of msFw choose the report id. For example, 0x14 and 0x204 both
        // end in 4 and use id 6, while 0x301 ends in 1 and uses id 4.
        dataId = (msFw & 0x0F) == 4 ? 6 : 4;
    }
    // True when SetFeature returned nonzero; a command the emulator refuses makes it return 0.
    bool Cmd(std::array<uint8_t, 5> c) {
        uint8_t r[6] = {5, c[0], c[1], c[2], c[3], c[4]};
        return rig.transport->SetFeature(cmd, r, 6) != 0;
    }
    // Byte 0 names report 5 to read; the id is dropped from the returned five bytes.
    std::array<uint8_t, 5> Answer() {
        uint8_t r[6] = {5};
        EXPECT_EQ(rig.transport->GetFeature(cmd, r, 6), 1);
        return {r[1], r[2], r[3], r[4], r[5]};
    }
    // Layout: byte 0 is the report id, then code, sub and length byte; bytes 4 to 7 stay zero, and
    // the payload starts at byte 8, cut to 511 bytes.
    bool Write(uint8_t code, uint8_t sub, uint8_t len, const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> r(520, 0);
        r[0] = dataId;
        r[1] = code;
        r[2] = sub;
        r[3] = len;
        std::copy_n(payload.begin(), std::min<size_t>(payload.size(), 511), r.begin() + 8);
        return rig.transport->SetFeature(data, r.data(), 520) != 0;
    }
    // The select command comes first, and then the data report is read. The returned 500 bytes are
    // report bytes 8 to 507.
    std::vector<uint8_t> Read(uint8_t selectCode) {
        EXPECT_TRUE(Cmd({selectCode, 0, 0, 0, 0}));
        std::vector<uint8_t> r(520, 0);
        r[0] = dataId;
        EXPECT_EQ(rig.transport->GetFeature(data, r.data(), 520), 1);
        return std::vector<uint8_t>(r.begin() + 8, r.begin() + 508);
    }
    // The cast assumes the hub's "vesk" device is a VeskEmulator; fn's return value is passed
    // back.
    template <class Fn>
    auto Dev(Fn fn) {
        return rig.hub->WithDevice("vesk",
                                   [&](sim::SimDevice* d) { return fn(*static_cast<VeskEmulator*>(d)); });
    }
    test::SimRig rig;
    HidHandle cmd = kNoHandle, data = kNoHandle;
    uint8_t dataId = 4;
};

// Byte i is seed + 7·i modulo 256; with seed 1 this gives 1, 8, 15, and i = 37 wraps to 4.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
    return v;
}

}  // namespace

TEST(VeskEmulator, ShortCommandsAndTheirAnswers) {
    sim::VeskSimConfig cfg;
    cfg.psd = {0x12, 0x34, 0x56, 0x78};
    Mouse m(cfg);
    ASSERT_NE(m.cmd, kNoHandle);
    ASSERT_NE(m.data, kNoHandle);
    struct Step {
        std::array<uint8_t, 5> cmd;
        std::array<uint8_t, 5> answer;
    } steps[] = {
        {{0x01}, {0x01, 0x12, 0x34, 0x56, 0x78}},  // identity
        {{0x02}, {0x02, 1}},                       // mode 1
        {{0x02, 3}, {0x02, 3}},                    // set mode 3
        {{0x02}, {0x02, 3}},
        {{0x02, 4}, {0x02, 3}},  // mode 4 does not exist: ignored
        {{0x1A}, {0x1A, 4}},     // debounce
        {{0x1A, 8}, {0x1A, 8}},
        {{0x1A}, {0x1A, 8}},
        {{0x1B, 3, 9}, {0x1B, 3, 9}},  // lift-off code and calibration line
    };
    // ASSERT, because each answer depends on the state left by the steps before it.
    for (const auto& s : steps) {
        ASSERT_TRUE(m.Cmd(s.cmd)) << int(s.cmd[0]);
        EXPECT_EQ(m.Answer(), s.answer) << int(s.cmd[0]) << "," << int(s.cmd[1]);
    }
    // Packs two values into one number: the step {0x1B, 3, 9} left Lod2 at 3 and CalLine at 9,
    // giving 3·100 + 9 = 309.
    EXPECT_EQ(m.Dev([](VeskEmulator& d) { return d.Lod2() * 100 + d.CalLine(); }), 309);
    EXPECT_FALSE(m.Cmd({0x77}));  // unknown command: refused
    uint8_t wrongId[6] = {4, 1, 0, 0, 0, 0};
    EXPECT_EQ(m.rig.transport->SetFeature(m.cmd, wrongId, 6), 0);
}

TEST(VeskEmulator, DataBlocksAreStoredAndReadBack) {
    Mouse m;
    // General block of mode 2: 140 bytes written, the sensor byte kept, the rest of the 500 untouched.
    std::vector<uint8_t> before = m.Read(0x21);
    EXPECT_EQ(before[0], 0x64);
    EXPECT_EQ(before[1], 6);
    std::vector<uint8_t> g = Pattern(140, 1);
    // Length byte 0x7B is the one this variant takes for the 140-byte general block.
    ASSERT_TRUE(m.Write(0x21, 0, 0x7B, g));
    std::vector<uint8_t> after = m.Read(0x21);
    EXPECT_EQ(after[1], 6);
    // Bytes from index 2 on match what was written; byte 1 keeps the earlier value 6 rather than
    // g[1].
    EXPECT_TRUE(std::equal(g.begin() + 2, g.end(), after.begin() + 2));
    EXPECT_EQ(after[140], before[140]);
    EXPECT_NE(m.Read(0x11), after);  // other modes keep their own block

    ASSERT_TRUE(m.Write(0x32, 0, 0x50, Pattern(80, 3)));  // mode 3 key matrix
    ASSERT_TRUE(m.Write(0x32, 0, 0x25, Pattern(63, 5)));  // gun data: same code, other length
    ASSERT_TRUE(m.Write(0x52, 0, 0x0A, Pattern(10, 9)));  // lift-off of mode 2
    // The first payload byte is the macro index (7), then come 510 bytes of body: 511 in all,
    // exactly Write's cap.
    std::vector<uint8_t> macro = {7};
    auto body = Pattern(510, 11);
    macro.insert(macro.end(), body.begin(), body.end());
    ASSERT_TRUE(m.Write(0x30, 2, 0, macro));
    m.Dev([&](VeskEmulator& d) {
        EXPECT_EQ(0, std::memcmp(d.Matrix(3), Pattern(80, 3).data(), 80));
        EXPECT_EQ(0, std::memcmp(d.Gun(), Pattern(63, 5).data(), 63));
        EXPECT_EQ(0, std::memcmp(d.Lod(2), Pattern(10, 9).data(), 10));
        EXPECT_EQ(0, std::memcmp(d.Macro(7), body.data(), 510));
        return 0;
    });
    std::vector<uint8_t> lod = m.Read(0x52);
    EXPECT_TRUE(std::equal(lod.begin(), lod.begin() + 10, Pattern(10, 9).begin()));

    // Refused: wrong length byte, macro index 0 or 21, nonzero reserved bytes, lift-off of mode 3.
    EXPECT_FALSE(m.Write(0x11, 0, 0x9F, g));
    EXPECT_FALSE(m.Write(0x30, 2, 0, {0}));
    EXPECT_FALSE(m.Write(0x30, 2, 0, {21}));
    EXPECT_FALSE(m.Write(0x53, 0, 0x0A, {}));
    std::vector<uint8_t> r(520, 0);
    // Built by hand because Write always leaves bytes 4 to 7 zero; here byte 5 is 1 while id, code
    // and length are valid.
    r[0] = 4, r[1] = 0x11, r[3] = 0x7B, r[5] = 1;
    EXPECT_EQ(m.rig.transport->SetFeature(m.data, r.data(), 520), 0);
}

TEST(VeskEmulator, TypeFourUsesReportIdSixAndA158ByteGeneralBlock) {
    sim::VeskSimConfig cfg;
    cfg.msFw = 0x04;
    Mouse m(cfg);
    ASSERT_NE(m.data, kNoHandle);
    std::vector<uint8_t> g = Pattern(158, 2);
    ASSERT_TRUE(m.Write(0x11, 0, 0x9F, g));
    std::vector<uint8_t> back = m.Read(0x11);
    EXPECT_TRUE(std::equal(g.begin() + 2, g.end(), back.begin() + 2));
    EXPECT_FALSE(m.Write(0x11, 0, 0x7B, g));  // the 140-byte form is refused
    // Report id 4 is not this device's data report.
    m.dataId = 4;
    EXPECT_FALSE(m.Write(0x11, 0, 0x9F, g));
    // The gun variant has two modes.
    sim::VeskSimConfig gun;
    gun.msFw = 0x14;
    EXPECT_EQ(VeskEmulator(gun).Modes(), 2);
}

TEST(VeskEmulator, ButtonsChangeTheStateTheyReport) {
    VeskEmulator d;  // four DPI levels, level 0 current, 1000 reports/s, two lift-off levels
    std::vector<sim::SimInput> out;
    std::string err;
    // Four ups reach level 3, and further ups leave it there.
    for (const char* b : {"dpi-down", "dpi-up", "dpi-up", "dpi-up", "dpi-up"})
        ASSERT_TRUE(d.Press(b, &out, &err));
    EXPECT_EQ(d.DpiLevel(1), 3);  // stops at the last level
    // From level 3 the cycle wraps to 0.
    ASSERT_TRUE(d.Press("dpi-cycle", &out, &err));
    EXPECT_EQ(d.DpiLevel(1), 0);  // wraps
    ASSERT_TRUE(d.Press("rate", &out, &err));
    EXPECT_EQ(d.RateCode(1), 1);
    ASSERT_TRUE(d.Press("mode", &out, &err));
    ASSERT_TRUE(d.Press("mode", &out, &err));
    ASSERT_TRUE(d.Press("mode", &out, &err));
    // Three presses with three modes go 1 → 2 → 3 → 1.
    EXPECT_EQ(d.Mode(), 1);
    EXPECT_FALSE(d.Press("jump", &out, &err));
    EXPECT_NE(err.find("unknown button"), std::string::npos);
    // Ten reports: one for each successful press (5 + 1 + 1 + 3); the refused "jump" adds none.
    ASSERT_EQ(out.size(), 10u);
    for (const auto& r : out) {
        EXPECT_EQ(r.iface, VeskEmulator::kIfaceCmdNotify);
        EXPECT_EQ(r.bytes.size(), 8u);
        EXPECT_EQ(r.bytes[0], 7);
    }

    // A disabled level is skipped by the buttons.
    d.General(1)[4] |= 0x02;  // level 1 off
    d.General(1)[3] = 3 | 1 << 4;
    // From level 0, with level 1 disabled, one dpi-up lands on level 2, and the report carries 2
    // in byte 2.
    ASSERT_TRUE(d.Press("dpi-up", &out, &err));
    EXPECT_EQ(d.DpiLevel(1), 2);
    EXPECT_EQ(out.back().bytes[2], 2);  // second enabled level
}

TEST(VeskEmulator, StateSurvivesARestartOfTheHub) {
    test::TempDir dir;
    {
        Mouse m({}, dir.path);
        ASSERT_TRUE(m.Cmd({0x02, 2}));
        ASSERT_TRUE(m.Write(0x12, 0, 0x50, Pattern(80, 4)));
        std::string err;
        ASSERT_TRUE(m.rig.hub->Press("vesk", "dpi-up", &err));
        // Unplugged before the rig is destroyed, so the next hub can show that the plug state was
        // saved too.
        ASSERT_TRUE(m.rig.hub->Unplug("vesk", &err));
    }
    Mouse again({}, dir.path);
    EXPECT_FALSE(again.rig.hub->IsPlugged("vesk"));  // the plug state is kept too
    again.Dev([](VeskEmulator& d) {
        EXPECT_EQ(d.Mode(), 2);
        // The press came after the mode switch, so mode 2's level moved from 0 to 1.
        EXPECT_EQ(d.DpiLevel(2), 1);
        EXPECT_EQ(0, std::memcmp(d.Matrix(1), Pattern(80, 4).data(), 80));
        return 0;
    });

    // A state saved for another protocol variant is set aside, not taken over.
    sim::VeskSimConfig t4;
    t4.msFw = 0x04;
    // Same folder, but the saved state is from the default variant. The type 4 emulator starts
    // fresh in mode 1, and the old file is renamed with .bad.
    Mouse other(t4, dir.path);
    other.Dev([](VeskEmulator& d) {
        EXPECT_EQ(d.Mode(), 1);
        EXPECT_TRUE(d.Type4());
        return 0;
    });
    EXPECT_TRUE(platform::FileExists(dir.path + "vesk-258a-1007.state.bad"));
}

TEST(VeskEmulator, CorruptStateTextIsRefusedWithoutChangingTheDevice) {
    VeskEmulator d;
    // A fresh emulator's text is the baseline; each case changes one field of it.
    std::string good = d.SaveState();
    std::string err;
    struct Case {
        std::string from, to;
    } cases[] = {{"kind=vesk", "kind=pad"},
                 {"mode=1", "mode=9"},
                 {"psd=", "psd=zz"},
                 {"general1=64", "general1=6"},
                 {"debounce=4", "debounce=x"}};
    for (const auto& c : cases) {
        std::string bad = good;
        bad.replace(bad.find(c.from), c.from.size(), c.to);
        VeskEmulator e;
        EXPECT_FALSE(e.LoadState(bad, &err)) << c.to;
        // An unchanged SaveState shows that a refused load leaves the emulator as it was.
        EXPECT_EQ(e.SaveState(), good) << c.to;
    }
    EXPECT_TRUE(d.LoadState(good, &err)) << err;
}

TEST(VeskEmulator, EveryProtocolVariantTakesItsOwnGeneralBlockForm) {
    struct Case {
        int msFw;
        uint8_t reportId, lengthByte;
        size_t size;
        int modes;
    } cases[] = {
        {0x01, 4, 0x7B, 140, 3}, {0x02, 4, 0x7B, 140, 3}, {0x03, 4, 0x7B, 140, 3},  {0x04, 6, 0x9F, 158, 3},
        {0x11, 4, 0x7B, 140, 2}, {0x14, 6, 0x9F, 158, 2}, {0x301, 4, 0x7B, 140, 3}, {0x204, 6, 0x9F, 158, 3},
    };
    for (const auto& c : cases) {
        sim::VeskSimConfig cfg;
        cfg.msFw = c.msFw;
        Mouse m(cfg);
        ASSERT_NE(m.data, kNoHandle) << c.msFw;
        EXPECT_EQ(m.dataId, c.reportId);
        // The seed cast keeps the low byte: 0x301 gives 0x01 and 0x204 gives 0x04.
        std::vector<uint8_t> g = Pattern(c.size, static_cast<uint8_t>(c.msFw));
        EXPECT_TRUE(m.Write(0x21, 0, c.lengthByte, g)) << c.msFw;
        std::vector<uint8_t> back = m.Read(0x21);
        EXPECT_TRUE(std::equal(g.begin() + 2, g.end(), back.begin() + 2)) << c.msFw;
        EXPECT_EQ(m.Dev([](VeskEmulator& d) { return d.Modes(); }), c.modes) << c.msFw;
        // Mode numbers beyond the device's modes are ignored.
        ASSERT_TRUE(m.Cmd({0x02, 3}));
        // Mode 3 is taken only by three-mode variants; two-mode ones ignore it and stay in mode 1.
        EXPECT_EQ(m.Answer()[1], c.modes == 3 ? 3 : 1) << c.msFw;
    }
}
