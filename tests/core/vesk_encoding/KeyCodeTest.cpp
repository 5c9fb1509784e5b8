// Device codes of single key entries. Expected values are written from the device's code tables.
#include "EncodingSupport.h"
#include "core/device/vesk/VeskKeyEncoding.h"
#include "core/keys/MacroList.h"

using namespace tarsel;
using namespace veskenc;
using device::keyinfo_to_hardware_code;
using device::kVeskInvalidCode;

namespace {

struct CodeRow {
    uint32_t funId;
    uint32_t param;
    uint32_t expected;
};

class KeyCode : public EncodingTest {};

TEST_F(KeyCode, EveryFixedFunctionHasItsDeviceCode) {
    const CodeRow rows[] = {
        // mouse buttons
        {0x01000011, 0, 0x111},
        {0x01000012, 0, 0x411},
        {0x01000013, 0, 0x211},
        {0x01000014, 0, 0x1011},
        {0x01000015, 0, 0x811},
        {0x01000016, 0, 0x2320131},
        {0x01000017, 0, 0x3320131},
        {0x01000018, 0, 0x112},
        {0x01000019, 0, 0xFF12},
        {0x0100001A, 0, kVeskInvalidCode},
        // consumer keys: one bit of bytes 1..3, byte 0 0x22; groups 3 and 4 alike
        {0x04000021, 0, 0x00010022},
        {0x04000022, 0, 0x00000822},
        {0x04000023, 0, 0x00000422},
        {0x04000024, 0, 0x00000222},
        {0x04000025, 0, 0x00000122},
        {0x04000026, 0, 0x00004022},
        {0x04000027, 0, 0x00008022},
        {0x04000028, 0, 0x00001022},
        {0x03000030, 0, 0x00100022},
        {0x04000030, 0, 0x00100022},
        {0x03000031, 0, 0x00200022},
        {0x03000032, 0, 0x00020022},
        {0x03000033, 0, 0x01000022},
        {0x03000034, 0, 0x02000022},
        {0x04000035, 0, 0x04000022},
        {0x04000036, 0, 0x08000022},
        {0x04000037, 0, 0x10000022},
        {0x04000038, 0, 0x20000022},
        {0x04000039, 0, 0x40000022},
        {0x04000029, 0, kVeskInvalidCode},
        {0x0300003A, 0, kVeskInvalidCode},
        // specials
        {0x080000A2, 0, 0x150},
        {0x080000A7, 0, 0x250},
        {0x080000A8, 0, 0x141},
        {0x080000A9, 0, 0x241},
        {0x080000AA, 0, 0x41},
        {0x080000AB, 0, 0x650},
        {0x080000AC, 0, 0x450},
        {0x080000AD, 0x12345678, 0x12345678},
        {0x080000AE, 0, 0x750},
        {0x080000AF, 0x00FF00, 0x950},
        {0x080000C2, 0, 0x850},
        {0x080000D0, 0, 0x10450},
        {0x080000D1, 0, 0x20450},
        {0x080000A3, 0, kVeskInvalidCode},
        {0x080000B0, 0, kVeskInvalidCode},
        // sniper DPI: byte 1 = lock code of step index Param - 1 (0x3360: step 3 is 1000 DPI, code 3)
        {0x080000A6, 3, 0x0342},
        {0x080000A6, 21, 0x1542},
        {0x080000A6, 0, 0x0042},
        {0x080000A6, 22, 0x0042},
        // hardware and extra functions: the parameter unchanged
        {0x09000001, 0x00000A55, 0x00000A55},
        {0x0B000002, 0x00001234, 0x00001234},
        // groups without a device form
        {0x06000000, 0, kVeskInvalidCode},
        {0x0A0000C0, 0, kVeskInvalidCode},
        {0x00000000, 0, kVeskInvalidCode},
    };
    for (const CodeRow& r : rows) {
        EXPECT_EQ(keyinfo_to_hardware_code(Key(r.funId, r.param)), r.expected)
            << std::hex << "FunID 0x" << r.funId << " Param 0x" << r.param;
    }
    EXPECT_TRUE(Logged("FUN_HW dwHdCode=0x1234"));
}

TEST_F(KeyCode, GamePresetPacksSelectorWeaponAndParameterBytes) {
    // p0 = 0x13: selector 1, weapon 3 -> byte 1 = 0x10 + 3 + 1 = 0x14; p2 = 0xCD -> byte 3, p3 = 0xAB -> byte
    // 2
    EXPECT_EQ(keyinfo_to_hardware_code(Key(0x080000C0, 0xABCD0013)), 0xCDAB1460u);
    // p0 = 0x2F: selector 2, weapon 15 -> 0x20 + 15 + 1 = 0x30
    EXPECT_EQ(keyinfo_to_hardware_code(Key(0x080000C0, 0x0000002F)), 0x00003060u);
    EXPECT_EQ(keyinfo_to_hardware_code(Key(0x080000C0, 0)), 0x00000160u);
}

TEST_F(KeyCode, KeyboardKeysCarryModifiersAndHidUsages) {
    keys::KeyInfo k = Key(0x020000A1);
    k.Modifiers = 0x03;  // left Ctrl + left Shift
    k.Key1 = 0x41;       // A -> usage 0x04
    k.Key2 = 0x70;       // F1 -> usage 0x3A
    EXPECT_EQ(keyinfo_to_hardware_code(k), 0x3A040321u);

    keys::KeyInfo enter = Key(0x02000000);
    enter.Key1 = 0x0D;  // Enter -> 0x28, no second key
    EXPECT_EQ(keyinfo_to_hardware_code(enter), 0x00280021u);

    keys::KeyInfo plain = Key(0x020000A0);
    plain.Key1 = 0xFD;  // keypad Enter -> 0x58
    plain.Key2 = 0x07;  // no HID usage -> 0
    EXPECT_EQ(keyinfo_to_hardware_code(plain), 0x00580021u);
}

TEST_F(KeyCode, FireKeyTargetsMapToGroupAndBit) {
    struct FireRow {
        uint8_t target, group, bit;
    };
    const FireRow rows[] = {
        {0xF0, 0x31, 0x01}, {0xF1, 0x31, 0x02}, {0xF2, 0x31, 0x04}, {0xF3, 0x31, 0x10}, {0xF4, 0x31, 0x08},
        {0x5B, 0x33, 0x08}, {0x5C, 0x33, 0x80}, {0xA0, 0x33, 0x02}, {0xA1, 0x33, 0x20}, {0xA2, 0x33, 0x01},
        {0xA3, 0x33, 0x10}, {0xA4, 0x33, 0x04}, {0xA5, 0x33, 0x40}, {0x41, 0x32, 0x04}, {0x20, 0x32, 0x2C},
    };
    for (const FireRow& r : rows) {
        // Param = target << 16 | first setting (0x32) << 8 | second setting (0x07):
        // byte 2 = first setting (p1), byte 3 = second setting (p0)
        const uint32_t param = (static_cast<uint32_t>(r.target) << 16) | 0x3207;
        const uint32_t expected = r.group | (static_cast<uint32_t>(r.bit) << 8) | 0x00320000u | 0x07000000u;
        EXPECT_EQ(keyinfo_to_hardware_code(Key(0x080000A4, param)), expected) << std::hex << int(r.target);
    }
    // The button page's default fire key (left button, 50, 0)
    EXPECT_EQ(keyinfo_to_hardware_code(Key(0x080000A4, 0xF03200)), 0x00320131u);
}

TEST_F(KeyCode, MacroCodesCarryRunModeAndRepeatCount) {
    keys::CMacroList macros, bullets;
    macros.Add(MakeMacro(0x123, {}, 1, 5));
    macros.Add(MakeMacro(0x124, {}, 0, 0));
    macros.Add(MakeMacro(0x125, {}, 2, 300));
    macros.Add(MakeMacro(0x126, {}, 7, 2));
    bullets.Add(MakeMacro(0x200, {}, 2, 3));

    auto code = [&](uint32_t fun, uint32_t id) {
        keys::KeyInfo k = Key(fun);
        k.MacroID = id;
        return keyinfo_to_hardware_code(k, macros, bullets);
    };
    EXPECT_EQ(code(0x05000000, 0x123), 0x05020070u);  // loop mode 1 -> 2, repeat 5
    EXPECT_EQ(code(0x05000000, 0x124), 0x01010070u);  // loop mode 0 -> 1, repeat 0 -> 1
    EXPECT_EQ(code(0x05000000, 0x125), 0xFF040070u);  // loop mode 2 -> 4, repeat above 255 sent as 255
    EXPECT_EQ(code(0x05000000, 0x126), 0x02000070u);  // unknown loop mode -> 0
    EXPECT_EQ(code(0x0C000000, 0x200), 0x03040060u);  // recoil macro: kind 0x60

    EXPECT_EQ(code(0x05000000, 0x999), kVeskInvalidCode);
    EXPECT_TRUE(Logged("keyinfo_to_hardware_code can't find macro id 0x999"));
    EXPECT_EQ(code(0x0C000000, 0x123), kVeskInvalidCode);  // an ordinary macro is not a recoil macro
    EXPECT_TRUE(Logged("get_macro_by_id_mcb can't find macro id 0x123"));
}

}  // namespace
