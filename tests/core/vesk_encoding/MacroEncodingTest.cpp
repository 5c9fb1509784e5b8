// Device form of macros and recoil macros: 2-byte count (high first) + 3 bytes per event
// [type << 4 | delay bits 8..11 (| 0x80 release), delay low byte, data]. Bytes written by hand.
#include <vector>

#include "EncodingSupport.h"
#include "core/device/vesk/VeskKeyEncoding.h"

using namespace tarsel;
using namespace veskenc;
using device::StMacro_To_HdMacro;
using device::StMacro_To_HdMacro_Bullet;
using device::VeskMacroBuffer;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes Encoded(const keys::StMacro& m, bool bullet = false) {
    VeskMacroBuffer buf;
    buf.fill(0xEE);
    const size_t len = bullet ? StMacro_To_HdMacro_Bullet(m, buf) : StMacro_To_HdMacro(m, buf);
    for (size_t i = len; i < buf.size(); ++i) EXPECT_EQ(buf[i], 0) << "byte " << i << " past the events";
    return Bytes(buf.begin(), buf.begin() + static_cast<long>(len));
}

struct EventRow {
    keys::MacroEvent ev;
    uint8_t b0, b1, b2;
};

class MacroEncoding : public EncodingTest {};

TEST_F(MacroEncoding, EachEventKindEncodesToItsThreeBytes) {
    const EventRow rows[] = {
        {Ev(0x41, 0, 1, 50), 0x50, 0x32, 0x04},   // A pressed, 50 ms
        {Ev(0x41, 0, 0, 300), 0xD1, 0x2C, 0x04},  // A released (bit 7), 300 = 0x12C
        {Ev(0x10, 0, 1, 10), 0x60, 0x0A, 0x02},   // Shift
        {Ev(0xA1, 0, 0, 0), 0xE0, 0x01, 0x02},    // right Shift released, delay 0 -> low byte 1
        {Ev(0xA3, 0, 1, 1), 0x60, 0x01, 0x01},    // Ctrl
        {Ev(0x12, 0, 1, 1), 0x60, 0x01, 0x04},    // Alt
        {Ev(0x5C, 0, 1, 1), 0x60, 0x01, 0x08},    // Windows
        {Ev(0xF0, 0, 1, 256), 0x11, 0x01, 0x01},  // left button, 256 ms -> 257 ms
        {Ev(0xF1, 0, 1, 2), 0x10, 0x02, 0x02},    // right
        {Ev(0xF2, 0, 1, 2), 0x10, 0x02, 0x04},    // middle
        {Ev(0xF3, 0, 1, 2), 0x10, 0x02, 0x08},    // forward
        {Ev(0xF4, 0, 0, 5), 0x90, 0x05, 0x10},    // back released
        {Ev(0xF5, 3, 0, 20), 0x40, 0x14, 0x03},   // wheel up 3 (no release bit for wheel)
        {Ev(0xF6, 3, 0, 20), 0x40, 0x14, 0xFD},   // wheel down 3 -> -3
        {Ev(0xF7, 5, 0, 1), 0x30, 0x01, 0xFB},    // vertical, negative
        {Ev(0xF8, 5, 0, 1), 0x30, 0x01, 0x05},
        {Ev(0xF9, 2, 0, 1), 0x20, 0x01, 0xFE},  // horizontal, negative
        {Ev(0xFA, 2, 0, 1), 0x20, 0x01, 0x02},
        {Ev(0x41, 0, 1, 0x123), 0x51, 0x23, 0x04},  // delay bits 8..11 in the low nibble of byte 0
        {Ev(0x41, 0, 1, 4095), 0x5F, 0xFF, 0x04},   // largest delay
        {Ev(0x41, 0, 1, 5000), 0x5F, 0xFF, 0x04},   // above 4095: sent as 4095, not wrapped
        {Ev(0x07, 0, 1, 9), 0x50, 0x09, 0x00},      // no HID usage: still written, data 0
    };
    for (const EventRow& r : rows) {
        const Bytes got = Encoded(MakeMacro(1, {r.ev}));
        EXPECT_EQ(got, (Bytes{0x00, 0x01, r.b0, r.b1, r.b2})) << std::hex << "code 0x" << int(r.ev.code);
    }
    EXPECT_TRUE(Logged("StMacro_To_HdMacro: get wrong hid"));
}

TEST_F(MacroEncoding, CountsEventsUpToTheEndMarker) {
    const Bytes got =
        Encoded(MakeMacro(1, {Ev(0x41, 0, 1, 20), Ev(0x41, 0, 0, 512), Ev(0, 0, 0, 0), Ev(0x42, 0, 1, 1)}));
    EXPECT_EQ(got, (Bytes{0x00, 0x02, 0x50, 0x14, 0x04, 0xD2, 0x01, 0x04}));
    EXPECT_EQ(Encoded(MakeMacro(1, {})), (Bytes{0x00, 0x00}));
}

TEST_F(MacroEncoding, AtMost168EventsFit) {
    std::vector<keys::MacroEvent> evs(keys::kMacroEventSlots, Ev(0xF0, 0, 1, 7));
    const Bytes got = Encoded(MakeMacro(1, evs));
    ASSERT_EQ(got.size(), 506u);
    EXPECT_EQ(got[0], 0x00);
    EXPECT_EQ(got[1], 168);
    EXPECT_EQ((Bytes{got[503], got[504], got[505]}), (Bytes{0x10, 0x07, 0x01}));
}

class BulletEncoding : public EncodingTest {};

struct BulletRow {
    const char* what;
    std::vector<keys::MacroEvent> events;
    Bytes expected;  // after the count
};

TEST_F(BulletEncoding, EachEventKindEncodesToItsOutputs) {
    const BulletRow rows[] = {
        {"move x only", {Ev(0xFC, 0, 0x0005, 30)}, {0x20, 0x1E, 0x05}},
        {"move x and y: x without delay, y with it",
         {Ev(0xFC, 0, 0xFB05, 0x123)},
         {0x20, 0x00, 0x05, 0x31, 0x23, 0xFB}},
        {"move y only", {Ev(0xFC, 0, 0x0300, 40)}, {0x30, 0x28, 0x03}},
        {"pause (no step, a delay)", {Ev(0xFC, 0, 0, 0x210)}, {0x22, 0x10, 0x00}},
        {"no step, no delay: nothing", {Ev(0xFC, 0, 0, 0), Ev(0xFC, 0, 1, 3)}, {0x20, 0x03, 0x01}},
        {"wheel with byte 2", {Ev(0xF5, 0, 2, 10)}, {0x40, 0x0A, 0x02}},
        {"wheel with byte 2 zero: nothing", {Ev(0xF6, 3, 0, 10)}, {}},
        {"separate press", {Ev(0x41, 1, 1, 20)}, {0x50, 0x14, 0x04}},
        {"separate release", {Ev(0x41, 1, 0, 0x105)}, {0xD1, 0x05, 0x04}},
        {"click with no hold: one output, delay high bits dropped",
         {Ev(0x41, 0, 0, 0x150)},
         {0x50, 0x50, 0x04}},
        {"click: press for the hold time, then release",
         {Ev(0xF0, 0, 0x105, 0x230)},
         {0x11, 0x05, 0x01, 0x92, 0x30, 0x01}},
        {"modifier click", {Ev(0xA2, 0, 20, 30)}, {0x60, 0x14, 0x01, 0xE0, 0x1E, 0x01}},
        {"pointer moves, code 0 and unknown keys are skipped",
         {Ev(0xF7, 1, 0, 5), Ev(0x00, 0, 0, 5), Ev(0x07, 1, 1, 5), Ev(0xF1, 1, 1, 4)},
         {0x10, 0x04, 0x02}},
        {"last delay low byte raised at the end marker", {Ev(0xFC, 0, 0x0001, 0x100)}, {0x21, 0x01, 0x01}},
    };
    for (const BulletRow& r : rows) {
        const Bytes got = Encoded(MakeMacro(1, r.events), true);
        Bytes expected{0x00, static_cast<uint8_t>(r.expected.size() / 3)};
        expected.insert(expected.end(), r.expected.begin(), r.expected.end());
        EXPECT_EQ(got, expected) << r.what;
    }
    EXPECT_TRUE(Logged("StMacro_To_HdMacro: get wrong hid"));
}

TEST_F(BulletEncoding, SingleOutputsStopWhenPositionPasses503) {
    // 170 one-output steps with delay 0x100: outputs at positions 2, 5, ... 503 -> 168 outputs.
    std::vector<keys::MacroEvent> evs(keys::kMacroReadEvents, Ev(0xFC, 0, 0x0001, 0x100));
    const Bytes got = Encoded(MakeMacro(1, evs), true);
    ASSERT_EQ(got.size(), 506u);
    EXPECT_EQ(got[1], 168);
    // Stopped for space, not at the end marker: the zero delay byte is not raised.
    EXPECT_EQ((Bytes{got[503], got[504], got[505]}), (Bytes{0x21, 0x00, 0x01}));
}

TEST_F(BulletEncoding, ClicksNeedRoomForTwoOutputs) {
    // One single output (position 5), then clicks of two outputs each: a click is written while the
    // position is at most 500: 5, 11, ..., 497 -> 83 clicks, ending at 503.
    std::vector<keys::MacroEvent> evs{Ev(0xFC, 0, 0x0001, 1)};
    evs.resize(keys::kMacroReadEvents, Ev(0xF0, 0, 10, 10));
    const Bytes got = Encoded(MakeMacro(1, evs), true);
    ASSERT_EQ(got.size(), 503u);
    EXPECT_EQ(got[1], 167);
    EXPECT_EQ((Bytes{got[497], got[498], got[499], got[500], got[501], got[502]}),
              (Bytes{0x10, 0x0A, 0x01, 0x90, 0x0A, 0x01}));
}

}  // namespace
