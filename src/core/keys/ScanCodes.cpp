#include "core/keys/ScanCodes.h"

namespace tarsel::keys {
namespace {

// One key position. `evdev` is the KEY_* number of the Linux input event codes
// (include/uapi/linux/input-event-codes.h); `usage` is the key's usage on the keyboard/keypad page
// (0x07) of the USB HID usage tables, the position a USB keyboard reports and the kernel translates
// into that KEY_* number; `vk` is the virtual-key code of the key at that position on a US layout,
// the numbering of stored macros. Keys without a usage on page 7 (media keys) carry usage 0.
struct KeyPosition {
    uint16_t evdev;
    uint8_t usage;
    uint8_t vk;
};

constexpr KeyPosition kPositions[] = {
    {1, 0x29, 0x1B},    // Esc
    {2, 0x1E, 0x31},    // 1
    {3, 0x1F, 0x32},    // 2
    {4, 0x20, 0x33},    // 3
    {5, 0x21, 0x34},    // 4
    {6, 0x22, 0x35},    // 5
    {7, 0x23, 0x36},    // 6
    {8, 0x24, 0x37},    // 7
    {9, 0x25, 0x38},    // 8
    {10, 0x26, 0x39},   // 9
    {11, 0x27, 0x30},   // 0
    {12, 0x2D, 0xBD},   // - _
    {13, 0x2E, 0xBB},   // = +
    {14, 0x2A, 0x08},   // Backspace
    {15, 0x2B, 0x09},   // Tab
    {16, 0x14, 'Q'},    //
    {17, 0x1A, 'W'},    //
    {18, 0x08, 'E'},    //
    {19, 0x15, 'R'},    //
    {20, 0x17, 'T'},    //
    {21, 0x1C, 'Y'},    // (Z on a German layout: same position, same code)
    {22, 0x18, 'U'},    //
    {23, 0x0C, 'I'},    //
    {24, 0x12, 'O'},    //
    {25, 0x13, 'P'},    //
    {26, 0x2F, 0xDB},   // [ {
    {27, 0x30, 0xDD},   // ] }
    {28, 0x28, 0x0D},   // Enter
    {29, 0xE0, 0xA2},   // left Ctrl
    {30, 0x04, 'A'},    // (Q on a French layout)
    {31, 0x16, 'S'},    //
    {32, 0x07, 'D'},    //
    {33, 0x09, 'F'},    //
    {34, 0x0A, 'G'},    //
    {35, 0x0B, 'H'},    //
    {36, 0x0D, 'J'},    //
    {37, 0x0E, 'K'},    //
    {38, 0x0F, 'L'},    //
    {39, 0x33, 0xBA},   // ; :
    {40, 0x34, 0xDE},   // ' "
    {41, 0x35, 0xC0},   // ` ~
    {42, 0xE1, 0xA0},   // left Shift
    {43, 0x31, 0xDC},   // backslash (ISO: the key left of Enter, usage 0x32, reported here too)
    {44, 0x1D, 'Z'},    //
    {45, 0x1B, 'X'},    //
    {46, 0x06, 'C'},    //
    {47, 0x19, 'V'},    //
    {48, 0x05, 'B'},    //
    {49, 0x11, 'N'},    //
    {50, 0x10, 'M'},    //
    {51, 0x36, 0xBC},   // , <
    {52, 0x37, 0xBE},   // . >
    {53, 0x38, 0xBF},   // / ?
    {54, 0xE5, 0xA1},   // right Shift
    {55, 0x55, 0x6A},   // keypad *
    {56, 0xE2, 0xA4},   // left Alt
    {57, 0x2C, 0x20},   // Space
    {58, 0x39, 0x14},   // Caps Lock
    {59, 0x3A, 0x70},   // F1
    {60, 0x3B, 0x71},   // F2
    {61, 0x3C, 0x72},   // F3
    {62, 0x3D, 0x73},   // F4
    {63, 0x3E, 0x74},   // F5
    {64, 0x3F, 0x75},   // F6
    {65, 0x40, 0x76},   // F7
    {66, 0x41, 0x77},   // F8
    {67, 0x42, 0x78},   // F9
    {68, 0x43, 0x79},   // F10
    {69, 0x53, 0x90},   // Num Lock
    {70, 0x47, 0x91},   // Scroll Lock
    {71, 0x5F, 0x67},   // keypad 7
    {72, 0x60, 0x68},   // keypad 8
    {73, 0x61, 0x69},   // keypad 9
    {74, 0x56, 0x6D},   // keypad -
    {75, 0x5C, 0x64},   // keypad 4
    {76, 0x5D, 0x65},   // keypad 5
    {77, 0x5E, 0x66},   // keypad 6
    {78, 0x57, 0x6B},   // keypad +
    {79, 0x59, 0x61},   // keypad 1
    {80, 0x5A, 0x62},   // keypad 2
    {81, 0x5B, 0x63},   // keypad 3
    {82, 0x62, 0x60},   // keypad 0
    {83, 0x63, 0x6E},   // keypad .
    {86, 0x64, 0xE2},   // the extra key of ISO keyboards (< > | left of Z)
    {87, 0x44, 0x7A},   // F11
    {88, 0x45, 0x7B},   // F12
    {92, 0x8A, 0x1C},   // Henkan (convert)
    {94, 0x8B, 0x1D},   // Muhenkan (non-convert)
    {96, 0x58, 0x0D},   // keypad Enter (stored as Enter)
    {97, 0xE4, 0xA3},   // right Ctrl
    {98, 0x54, 0x6F},   // keypad /
    {99, 0x46, 0x2C},   // Print Screen / SysRq
    {100, 0xE6, 0xA5},  // right Alt (AltGr)
    {102, 0x4A, 0x24},  // Home
    {103, 0x52, 0x26},  // Up
    {104, 0x4B, 0x21},  // Page Up
    {105, 0x50, 0x25},  // Left
    {106, 0x4F, 0x27},  // Right
    {107, 0x4D, 0x23},  // End
    {108, 0x51, 0x28},  // Down
    {109, 0x4E, 0x22},  // Page Down
    {110, 0x49, 0x2D},  // Insert
    {111, 0x4C, 0x2E},  // Delete
    {113, 0x7F, 0xAD},  // Mute
    {114, 0x81, 0xAE},  // Volume Down
    {115, 0x80, 0xAF},  // Volume Up
    {119, 0x48, 0x13},  // Pause
    {122, 0x90, 0x15},  // Hangeul
    {123, 0x91, 0x19},  // Hanja
    {125, 0xE3, 0x5B},  // left Win (Meta)
    {126, 0xE7, 0x5C},  // right Win
    {127, 0x65, 0x5D},  // Menu (Application)
    {163, 0, 0xB0},     // next track
    {164, 0, 0xB3},     // play/pause
    {165, 0, 0xB1},     // previous track
    {166, 0, 0xB2},     // stop
    {183, 0x68, 0x7C},  // F13
    {184, 0x69, 0x7D},  // F14
    {185, 0x6A, 0x7E},  // F15
    {186, 0x6B, 0x7F},  // F16
    {187, 0x6C, 0x80},  // F17
    {188, 0x6D, 0x81},  // F18
    {189, 0x6E, 0x82},  // F19
    {190, 0x6F, 0x83},  // F20
    {191, 0x70, 0x84},  // F21
    {192, 0x71, 0x85},  // F22
    {193, 0x72, 0x86},  // F23
    {194, 0x73, 0x87},  // F24
};

const KeyPosition* Find(uint32_t evdev) {
    for (const KeyPosition& p : kPositions)
        if (p.evdev == evdev) return &p;
    return nullptr;
}

}  // namespace

uint8_t EvdevToVk(uint32_t evdevCode) {
    const KeyPosition* p = Find(evdevCode);
    return p ? p->vk : 0;
}

uint8_t EvdevToHidUsage(uint32_t evdevCode) {
    const KeyPosition* p = Find(evdevCode);
    return p ? p->usage : 0;
}

uint8_t X11KeycodeToVk(uint32_t x11Keycode) {
    return x11Keycode < kX11KeycodeOffset ? 0 : EvdevToVk(x11Keycode - kX11KeycodeOffset);
}

}  // namespace tarsel::keys
