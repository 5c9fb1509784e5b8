// The key matrix builder: slots, buffer numbering, shared macros, presets and recoil macros.
#include <array>
#include <vector>

#include "EncodingSupport.h"
#include "core/device/vesk/VeskKeyEncoding.h"

using namespace tarsel;
using namespace veskenc;
using device::VeskMacroBuffer;
using device::VeskMatrixRow;

namespace {

// Fixture that builds key matrices for up to three modes into `rows`. Each build takes fresh
// buffer areas and the shared `macros` and `bullets` lists, so tests can check the slot words, the
// buffer bytes and the buffer numbers written back into the lists.
class MatrixBuilder : public EncodingTest {
  protected:
    // The base setup runs first. The loop then writes the mode-0 default table, so a test changes
    // a default position only where it checks that case, as at 193.
    void SetUp() override {
        EncodingTest::SetUp();
        // The mode-0 default table gives entry k the matrix position k + 1.
        for (int k = 0; k < 21; ++k) app::gVar.keys.msKeys[0][k].HwIndex = static_cast<uint32_t>(k + 1);
    }
    // Entry k of the active key set of mode m, with its own matrix position k + 1.
    keys::KeyInfo& Entry(int m, int k) {
        // Reads the key set named by `activeKeySet`, so a test that switches the set (as at 190)
        // must do so before calling Entry. Every call resets HwIndex to k + 1, so a deliberate bad
        // position (as at 280) must be written after the last Entry or SetMacroKey call for that
        // key.
        keys::KeyInfo& ki = area->modes[m].keySets[area->modes[m].activeKeySet][k];
        ki.HwIndex = static_cast<uint32_t>(k + 1);
        return ki;
    }
    void SetMacroKey(int m, int k, uint32_t fun, uint32_t id) {
        Entry(m, k).FunID = fun;
        Entry(m, k).MacroID = id;
    }
    // Each call reallocates zeroed areas. Their sizes cap how many macros and recoil macros get
    // buffers (292 passes 1). `rows` receives one row per mode, so nModes must not exceed 3.
    device::VeskMatrixResult Build(int nModes, size_t macroBufs = 14, size_t bulletBufs = 15) {
        macroArea.assign(macroBufs, VeskMacroBuffer{});
        bulletArea.assign(bulletBufs, VeskMacroBuffer{});
        return device::BuildKeyMatrices(*area, nModes, rows.data(), macroArea, bulletArea, macros, bullets);
    }

    // These lists outlive Build: Build writes Macro_Buffer_ID back into their entries.
    keys::CMacroList macros, bullets;
    std::array<VeskMatrixRow, 3> rows{};
    std::vector<VeskMacroBuffer> macroArea, bulletArea;
};

TEST_F(MatrixBuilder, SlotsFollowTheDefaultTablePositionsAndInvalidKeysStayOff) {
    area->modes[0].activeKeySet = 2;
    Entry(0, 0).FunID = 0x01000011;           // left click
    Entry(0, 1).FunID = 0x080000A8;           // DPI up ...
    app::gVar.keys.msKeys[0][1].HwIndex = 5;  // ... at matrix position 5 of the default table
    Entry(0, 2).FunID = 0x0100001A;           // no device form
    Entry(0, 20).FunID = 0x01000013;          // entry 21 is not part of the matrix
    const auto res = Build(1);
    EXPECT_EQ(res.Packed(), 0u);

    // Slot index is matrix position minus 1, and unused or invalid slots hold 0x150. Left click
    // lands at position 1 as 0x111, and DPI up at position 5 lands in slot 4 as 0x141.
    VeskMatrixRow expected;
    expected.fill(0x150);
    expected[0] = 0x111;
    expected[4] = 0x141;
    EXPECT_EQ(rows[0], expected);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Invalid key 2: FunID=0x100001a, MacroID=0x0, Name=");
    EXPECT_EQ(messages[0].caption, "");

    // Each slot word becomes 4 bytes, low byte first: 0x111 gives 11 01 00 00, and bytes 16..19
    // are slot 4.
    const device::VeskMatrixBytes bytes = device::MatrixRowBytes(rows[0]);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8)),
              (std::vector<uint8_t>{0x11, 0x01, 0x00, 0x00, 0x50, 0x01, 0x00, 0x00}));
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 16, bytes.begin() + 20)),
              (std::vector<uint8_t>{0x41, 0x01, 0x00, 0x00}));
}

TEST_F(MatrixBuilder, AMacroUsedTwiceIsEncodedOnceAndSharesItsNumber) {
    keys::StMacro a = MakeMacro(0xA, {Ev(0x41, 0, 1, 20), Ev(0x41, 0, 0, 20)});
    keys::StMacro b = MakeMacro(0xB, {Ev(0xF0, 0, 1, 5)}, 2, 3);
    a.SetName("Alpha");
    macros.Add(a);
    macros.Add(b);
    SetMacroKey(0, 3, 0x05000000, 0xA);
    SetMacroKey(1, 4, 0x05000000, 0xA);
    SetMacroKey(1, 5, 0x05000000, 0xB);
    const auto res = Build(2);
    EXPECT_EQ(res.nMacros, 2);
    EXPECT_EQ(res.Packed(), 2u);
    // Byte 0 is 0x70 for a macro and byte 1 is the buffer number. Byte 2 is 0x01 for loop mode 0
    // and 0x04 for loop mode 2 (see 229), and byte 3 is the repeat count.
    EXPECT_EQ(rows[0][3], 0x01010170u);  // buffer 1, loop mode 0, repeat 1
    EXPECT_EQ(rows[1][4], 0x01010170u);
    EXPECT_EQ(rows[1][5], 0x03040270u);  // buffer 2, loop mode 2, repeat 3
    EXPECT_EQ(macros.FindById(0xA)->Macro_Buffer_ID, 1);
    EXPECT_EQ(macros.FindById(0xB)->Macro_Buffer_ID, 2);
    EXPECT_EQ((std::vector<uint8_t>(macroArea[0].begin(), macroArea[0].begin() + 8)),
              (std::vector<uint8_t>{0x00, 0x02, 0x50, 0x14, 0x04, 0xD0, 0x14, 0x04}));
    EXPECT_EQ((std::vector<uint8_t>(macroArea[1].begin(), macroArea[1].begin() + 5)),
              (std::vector<uint8_t>{0x00, 0x01, 0x10, 0x05, 0x01}));
    // Logged before assignment: 0 for the first use of macro A, then 1 for its second use, which
    // reuses the number already given.
    EXPECT_TRUE(Logged("Key[0][3] Set To Macro 0x0000000a, Macro_Buffer_ID=0"));
    EXPECT_TRUE(Logged("Key[1][4] Set To Macro 0x0000000a, Macro_Buffer_ID=1"));
    EXPECT_TRUE(Logged("Macro Name= Alpha"));
    EXPECT_TRUE(Logged("New Assign Buffer_ID= 2"));
    EXPECT_TRUE(Logged("Matrix[1][5] = 0x03040270"));

    // Resetting the ids to 0 lets the next build number macros from 1 again.
    device::ClearMacroBufferIds(macros, bullets);
    EXPECT_EQ(macros.FindById(0xA)->Macro_Buffer_ID, 0);
}

TEST_F(MatrixBuilder, PresetsAndRecoilMacrosShareNumberingAndRecoilBuffersFollowMacros) {
    macros.Add(MakeMacro(0x1, {Ev(0x41, 0, 1, 1)}));
    bullets.Add(MakeMacro(0x2, {Ev(0xFC, 0, 0x0003, 9)}));
    Entry(0, 0).FunID = 0x080000C0;      // game preset, Param 0 -> 0x0160
    SetMacroKey(0, 1, 0x0C000000, 0x2);  // recoil macro -> 0x01010060
    SetMacroKey(0, 2, 0x05000000, 0x1);  // macro
    const auto res = Build(1);
    EXPECT_EQ(res.nMacros, 1);
    EXPECT_EQ(res.nBullets, 1);
    // Recoil macros are counted in the high half and macros in the low half.
    EXPECT_EQ(res.Packed(), 0x00010001u);
    EXPECT_EQ(res.firstBullet, 2);
    EXPECT_EQ(rows[0][0], 0x00000161u);  // preset number 1
    // The preset and the recoil key share numbering (1, then 2). The recoil buffer number 2
    // follows the single macro buffer and is sent as 0x82.
    EXPECT_EQ(rows[0][1], 0x01018262u);  // preset number 2, buffer 2 | 0x80
    EXPECT_EQ(rows[0][2], 0x01010170u);
    // Move x by 3 with delay 9 encodes as 20 09 03.
    EXPECT_EQ((std::vector<uint8_t>(bulletArea[0].begin(), bulletArea[0].begin() + 5)),
              (std::vector<uint8_t>{0x00, 0x01, 0x20, 0x09, 0x03}));
}

TEST_F(MatrixBuilder, Variant2RestartsRecoilNumbersAtOne) {
    app::gVar.opt.MsFw = 0x12;
    macros.Add(MakeMacro(0x1, {Ev(0x41, 0, 1, 1)}));
    bullets.Add(MakeMacro(0x2, {Ev(0xFC, 0, 0x0003, 9)}));
    SetMacroKey(0, 0, 0x05000000, 0x1);
    SetMacroKey(1, 6, 0x0C000000, 0x2);
    const auto res = Build(2);
    EXPECT_EQ(res.firstBullet, 1);
    EXPECT_EQ(rows[0][0], 0x01010170u);
    // With MsFw 0x12 the recoil buffer numbering starts at 1, so byte 1 is 0x81 and the preset
    // number is 1.
    EXPECT_EQ(rows[1][6], 0x01018161u);
}

TEST_F(MatrixBuilder, MissingMacroKeepsKeyOffAndBadOwnPositionWarns) {
    macros.Add(MakeMacro(0x1, {Ev(0x41, 0, 1, 1)}));
    SetMacroKey(0, 0, 0x05000000, 0x77);  // names no macro
    SetMacroKey(0, 1, 0x05000000, 0x1);
    Entry(0, 1).HwIndex = 0;  // own position outside 1..20
    const auto res = Build(1);
    EXPECT_EQ(rows[0][0], 0x150u);
    // HwIndex 0 falls back to default-table position 2 (slot 1). Byte 1, the buffer number, stays
    // 0 there.
    EXPECT_EQ(rows[0][1], 0x01010070u);  // placed by the default table, buffer number not written
    EXPECT_EQ(res.nMacros, 1);
    EXPECT_TRUE(Logged("Key[0][0] Set To Macro NULL"));
    ASSERT_EQ(messages.size(), 2u);
    // rfind at position 0 checks that the text starts with this prefix.
    EXPECT_EQ(messages[0].text.rfind("Invalid key 0: FunID=0x5000000, MacroID=0x77, Name=", 0), 0u);
    EXPECT_EQ(messages[1].text, "Matrix inx warning");
    EXPECT_EQ(messages[1].caption, "Warning");
}

TEST_F(MatrixBuilder, FullAreaSwitchesFurtherMacroKeysOff) {
    macros.Add(MakeMacro(0x1, {Ev(0x41, 0, 1, 1)}));
    macros.Add(MakeMacro(0x2, {Ev(0x42, 0, 1, 1)}));
    SetMacroKey(0, 0, 0x05000000, 0x1);
    SetMacroKey(0, 1, 0x05000000, 0x2);
    // One macro buffer: the second macro gets none, so its key stays off and its id stays 0.
    const auto res = Build(1, 1);
    EXPECT_EQ(res.nMacros, 1);
    EXPECT_EQ(rows[0][0], 0x01010170u);
    EXPECT_EQ(rows[0][1], 0x150u);
    EXPECT_EQ(macros.FindById(0x2)->Macro_Buffer_ID, 0);
    EXPECT_TRUE(Logged("Macro buffer full: Key[0][1]"));
}

}  // namespace
