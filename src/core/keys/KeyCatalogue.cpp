/*
 * Turns stored key assignments into the text the user sees and answers questions about them.
 * KeyName first moves a code through the layout tables chosen by gVar.opt.KbType, then names mouse
 * codes 0xF0..0xF4 by language texts, then searches the fixed name table. FunctionText picks a
 * branch by group and code. IsKnownFunction follows the same branch order but only says whether
 * the entry resolves. Macro and recoil names come from the two lookups installed by
 * SetMacroNameLookups; until they are set, those entries give empty text and count as unknown.
 * SniperDpi reads the step table of the current sensor, so sniper texts follow the sensor in use.
 */
#include "core/keys/KeyCatalogue.h"

#include <cstdio>
#include <utility>

#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/platform/Texts.h"

namespace tarsel::keys {
namespace {

using app::Text;

// The names of key codes, in one table: the fixed names first, then the characters of the other
// keys on a US layout. 0xF0..0xF4 (mouse buttons) are named by language texts, see KeyName.
struct VkName {
    // Key code compared as is; KeyName scans the table in order and returns the first match.
    uint8_t vk;
    // Returned unchanged; the empty name of 0xFF gives the same empty result as an unlisted code.
    const char* name;
};
// clang-format off
const VkName kKeyNames[] = {
    {0x08, "Backspace"}, {0x09, "Tab"}, {0x0C, "Clr"}, {0x0D, "Enter"}, {0x10, "Shift"}, {0x11, "Ctrl"},
    {0x12, "Alt"}, {0x13, "Pause"}, {0x14, "CapsLock"}, {0x1B, "Esc"}, {0x20, "Space"}, {0x21, "PageUp"},
    {0x22, "PageDown"}, {0x23, "End"}, {0x24, "Home"}, {0x25, "Left"}, {0x26, "Up"}, {0x27, "Right"},
    {0x28, "Down"}, {0x29, "Select"}, {0x2A, "Print"}, {0x2B, "Enter"}, {0x2C, "PrintScreen"},
    {0x2D, "Insert"}, {0x2E, "Delete"}, {0x2F, "Help"}, {0x30, "0"}, {0x31, "1"}, {0x32, "2"},
    {0x33, "3"}, {0x34, "4"}, {0x35, "5"}, {0x36, "6"}, {0x37, "7"}, {0x38, "8"}, {0x39, "9"},
    {0x5B, "L_Win"}, {0x5C, "R_Win"}, {0x5D, "App"}, {0x60, "Num 0"}, {0x61, "Num 1"}, {0x62, "Num 2"},
    {0x63, "Num 3"}, {0x64, "Num 4"}, {0x65, "Num 5"}, {0x66, "Num 6"}, {0x67, "Num 7"}, {0x68, "Num 8"},
    {0x69, "Num 9"}, {0x6A, "Num *"}, {0x6B, "Num +"}, {0x6C, "\\"}, {0x6D, "Num -"}, {0x6E, "Num ."},
    {0x6F, "Num /"}, {0x70, "F1"}, {0x71, "F2"}, {0x72, "F3"}, {0x73, "F4"}, {0x74, "F5"}, {0x75, "F6"},
    {0x76, "F7"}, {0x77, "F8"}, {0x78, "F9"}, {0x79, "F10"}, {0x7A, "F11"}, {0x7B, "F12"},
    {0x90, "NumLock"}, {0x91, "Scroll Lock"}, {0xA0, "L_Shift"}, {0xA1, "R_Shift"}, {0xA2, "L_Ctrl"},
    {0xA3, "R_Ctrl"}, {0xA4, "L_Alt"}, {0xA5, "R_Alt"}, {0xFF, ""},
    // Every other code: the character a US keyboard layout gives for the key (letters in upper
    // case, as the key caps show them). Codes not listed have no name.
    {0x41, "A"}, {0x42, "B"}, {0x43, "C"}, {0x44, "D"}, {0x45, "E"}, {0x46, "F"}, {0x47, "G"},
    {0x48, "H"}, {0x49, "I"}, {0x4A, "J"}, {0x4B, "K"}, {0x4C, "L"}, {0x4D, "M"}, {0x4E, "N"},
    {0x4F, "O"}, {0x50, "P"}, {0x51, "Q"}, {0x52, "R"}, {0x53, "S"}, {0x54, "T"}, {0x55, "U"},
    {0x56, "V"}, {0x57, "W"}, {0x58, "X"}, {0x59, "Y"}, {0x5A, "Z"}, {0xBA, ";"}, {0xBB, "="},
    {0xBC, ","}, {0xBD, "-"}, {0xBE, "."}, {0xBF, "/"}, {0xC0, "`"}, {0xDB, "["}, {0xDC, "\\"},
    {0xDD, "]"}, {0xDE, "'"}, {0xE2, "\\"},
};
// clang-format on

// Display direction of the three layouts (stored code -> shown code); codes not listed are unchanged.
struct Remap {
    // KbTypeRemap scans the pairs in order: Display matches `from` and returns `to`, Capture
    // matches `to` and returns `from`; the first match wins.
    uint8_t from, to;
};
// With layout 1, stored 0x59 is shown as 0x5A, so KeyName(0x59) gives "Z", and a captured 0x5A is
// stored as 0x59; pairs such as {0xBC, 0xBC} keep the code.
const Remap kRemap1[] = {{0x59, 0x5A}, {0x5A, 0x59}, {0xBA, 0xC0}, {0xBB, 0xDD}, {0xBC, 0xBC},
                         {0xBD, 0xDB}, {0xBE, 0xBE}, {0xBF, 0xBD}, {0xC0, 0xDC}, {0xDB, 0xBA},
                         {0xDC, 0xBF}, {0xDD, 0xBB}, {0xDE, 0xDE}};
// With layout 2, stored 0x41 is shown as "Q", and stored 0xDF is shown as 0xBF ("/"), so a
// captured 0xBF is stored as 0xDF.
const Remap kRemap2[] = {{0x41, 0x51}, {0x4D, 0xBA}, {0x51, 0x41}, {0x57, 0x5A}, {0x5A, 0x57},
                         {0xBA, 0xDD}, {0xBB, 0xBB}, {0xBC, 0x4D}, {0xBE, 0xBC}, {0xBF, 0xBE},
                         {0xC0, 0xDE}, {0xDB, 0xBD}, {0xDD, 0xDB}, {0xDE, 0xC0}, {0xDF, 0xBF}};
// The same pairs as kRemap1 without the 0x59/0x5A swap.
const Remap kRemap3[] = {{0xBA, 0xC0}, {0xBB, 0xDD}, {0xBC, 0xBC}, {0xBD, 0xDB}, {0xBE, 0xBE}, {0xBF, 0xBD},
                         {0xC0, 0xDC}, {0xDB, 0xBA}, {0xDC, 0xBF}, {0xDD, 0xBB}, {0xDE, 0xDE}};

// (HID usage, virtual-key code) in search order: the standard keyboard usage page.
struct HidPair {
    // VkToHidUsage returns the usage of the first pair whose vk matches, so the table order
    // decides which usage a code gets.
    uint8_t usage, vk;
};
// clang-format off
const HidPair kHidUsages[] = {
    {0x64, 0xE2}, {0x29, 0x1B},
    // F1..F12
    {0x3A, 0x70}, {0x3B, 0x71}, {0x3C, 0x72}, {0x3D, 0x73}, {0x3E, 0x74}, {0x3F, 0x75}, {0x40, 0x76},
    {0x41, 0x77}, {0x42, 0x78}, {0x43, 0x79}, {0x44, 0x7A}, {0x45, 0x7B},
    // A..Z
    {0x04, 0x41}, {0x05, 0x42}, {0x06, 0x43}, {0x07, 0x44}, {0x08, 0x45}, {0x09, 0x46}, {0x0A, 0x47},
    {0x0B, 0x48}, {0x0C, 0x49}, {0x0D, 0x4A}, {0x0E, 0x4B}, {0x0F, 0x4C}, {0x10, 0x4D}, {0x11, 0x4E},
    {0x12, 0x4F}, {0x13, 0x50}, {0x14, 0x51}, {0x15, 0x52}, {0x16, 0x53}, {0x17, 0x54}, {0x18, 0x55},
    {0x19, 0x56}, {0x1A, 0x57}, {0x1B, 0x58}, {0x1C, 0x59}, {0x1D, 0x5A},
    // 1..9, 0
    {0x1E, 0x31}, {0x1F, 0x32}, {0x20, 0x33}, {0x21, 0x34}, {0x22, 0x35}, {0x23, 0x36}, {0x24, 0x37},
    {0x25, 0x38}, {0x26, 0x39}, {0x27, 0x30},
    // Tab, Caps Lock, Enter, Backspace, Space
    {0x2B, 0x09}, {0x39, 0x14}, {0x28, 0x0D}, {0x2A, 0x08}, {0x2C, 0x20},
    // punctuation
    {0x2F, 0xDB}, {0x30, 0xDD}, {0x31, 0xDC}, {0x33, 0xBA}, {0x34, 0xDE}, {0x36, 0xBC}, {0x37, 0xBE},
    {0x38, 0xBF}, {0x35, 0xC0}, {0x2E, 0xBB}, {0x2D, 0xBD},
    // Print Screen, Scroll Lock, Pause, Insert, Home, Page Up, Delete, End, Page Down
    {0x46, 0x2C}, {0x47, 0x91}, {0x48, 0x13}, {0x49, 0x2D}, {0x4A, 0x24}, {0x4B, 0x21}, {0x4C, 0x2E},
    {0x4D, 0x23}, {0x4E, 0x22},
    // arrows: up, down, left, right
    {0x52, 0x26}, {0x51, 0x28}, {0x50, 0x25}, {0x4F, 0x27},
    // keypad 1..9, 0
    {0x59, 0x61}, {0x5A, 0x62}, {0x5B, 0x63}, {0x5C, 0x64}, {0x5D, 0x65}, {0x5E, 0x66}, {0x5F, 0x67},
    {0x60, 0x68}, {0x61, 0x69}, {0x62, 0x60},
    // keypad +, -, *, /, Num Lock
    {0x57, 0x6B}, {0x56, 0x6D}, {0x55, 0x6A}, {0x54, 0x6F}, {0x53, 0x90},
    {0x58, 0xFD},  // keypad Enter (carried as 0xFD)
    {0x63, 0x6E},  // keypad .
    // left Ctrl, Shift, Alt, Win, right Ctrl, Shift, Alt, Win
    {0xE0, 0xA2}, {0xE1, 0xA0}, {0xE2, 0xA4}, {0xE3, 0x5B}, {0xE4, 0xA3}, {0xE5, 0xA1}, {0xE6, 0xA5},
    {0xE7, 0x5C},
    {0x65, 0x5D},  // application
    {0x85, 0xC2}, {0x87, 0xC1}, {0x89, 0xC3},
};
// clang-format on
static_assert(std::size(kHidUsages) == 108);

// Indexed by WeaponName; the 0xC0 special entry takes the index from the low 4 bits of Param, so
// indices 7..15 give an empty name.
const char* const kWeaponNames[] = {"M4", "AKM", "M16", "UMP9", "SCAR-L", "TOMPSON", "UZI"};

// Display texts of groups 1, 3/4 and the plain entries of group 8.
struct CodeText {
    // Compared exactly with the assignment's Code() by FindText.
    uint32_t code;
    // Language text key: FindText returns this key, and the caller passes it to Text for the
    // translated string.
    const char* textKey;
};
// Mouse-group codes 0x11..0x19. They differ from the key codes 0xF0..0xF4 of MouseCodeTextKey,
// where menu comes before middle (0xF1 menu, 0xF2 middle) while here 0x12 is middle and 0x13 is
// menu.
const CodeText kMouseTexts[] = {{0x11, "tc_click"},   {0x12, "tc_middle"},   {0x13, "tc_menu"},
                                {0x14, "tc_forward"}, {0x15, "tc_back"},     {0x16, "tc_dclick"},
                                {0x17, "tc_three"},   {0x18, "tc_scrollup"}, {0x19, "tc_scrolldown"}};
// Shared by both media groups; 0x35 and 0x36 reuse the tc_back and tc_forward texts of the mouse
// buttons.
const CodeText kMediaTexts[] = {{0x21, "tc_kbmedia_msel"},
                                {0x22, "tc_PL"},
                                {0x23, "tc_stop"},
                                {0x24, "tc_pre_media"},
                                {0x25, "tc_next_media"},
                                {0x26, "tc_vol_up"},
                                {0x27, "tc_vol_dw"},
                                {0x28, "tc_mute"},
                                {0x30, "tc_kbmedia_mail"},
                                {0x31, "tc_kbmedia_cal"},
                                {0x32, "tc_kbmedia_explore"},
                                {0x33, "tc_kbmedia_search"},
                                {0x34, "tc_kbmedia_main"},
                                {0x35, "tc_back"},
                                {0x36, "tc_forward"},
                                {0x37, "tc_kbmedia_stop"},
                                {0x38, "tc_kbmedia_refresh"},
                                {0x39, "tc_kbmedia_favor"}};
// SpecialText searches this table before its switch, so a code listed here takes this text; 0xB4
// and 0xB7 share one text key.
const CodeText kSpecialTexts[] = {{0xA2, "tc_key_off"},  {0xA7, "tc_rgb"},       {0xA8, "tc_dpiadd"},
                                  {0xA9, "tc_dpisub"},   {0xAA, "tc_dpiloop"},   {0xAB, "tc_mdsw"},
                                  {0xAC, "tc_reportsw"}, {0xAD, "tc_customkey"}, {0xAE, "tc_rgbsw"},
                                  {0xAF, "tc_keysnipe"}, {0xB0, "tc_msg16"},     {0xB1, "tc_msg17"},
                                  {0xB4, "tc_msg20"},    {0xB7, "tc_msg20"},     {0xC2, "tc_chiji3"}};

// Linear first-match search; nullptr when the code is absent, which callers turn into empty text
// or false.
template <size_t N>
const char* FindText(const CodeText (&table)[N], uint32_t code) {
    for (const CodeText& t : table)
        if (t.code == code) return t.textKey;
    return nullptr;
}

// An empty std::function until SetMacroNameLookups runs; every caller tests it before calling,
// because calling an empty std::function throws std::bad_function_call.
MacroNameLookup g_macroLookup;
MacroNameLookup g_recoilLookup;

// Joins a function label and its detail, e.g. the fire text and its target, with " - ".
std::string Join(const std::string& a, const std::string& b) { return a + " - " + b; }

// Name of a mouse-button code 0xF0..0xF4 (the fire targets and macro events).
const char* MouseCodeTextKey(uint8_t code) {
    // KeyName asks this before the name table, so 0xF0..0xF4 get translated names; every other
    // code gives nullptr.
    switch (code) {
        case 0xF0:
            return "tc_click";
        case 0xF1:
            return "tc_menu";
        case 0xF2:
            return "tc_middle";
        case 0xF3:
            return "tc_forward";
        case 0xF4:
            return "tc_back";
        default:
            return nullptr;
    }
}

// Table texts first, then texts built from Param; a code found in neither gives empty text.
// IsKnownFunction lists the same switch codes as known.
std::string SpecialText(const KeyInfo& ki, uint32_t code) {
    if (const char* key = FindText(kSpecialTexts, code)) return Text(key);
    switch (code) {
        case 0xA3:
            return "Shift";
        case 0xA6: {
            // Sniper: the DPI of the step the device locks to while the button is held.
            const int dpi = SniperDpi(ki.Param);
            // A step with no DPI gives empty text, and IsKnownFunction also reports 0xA6 as
            // unknown then.
            if (dpi <= 0) return {};
            return Text("tc_snipe") + " - " + std::to_string(dpi);
        }
        case 0xB2:
            return Text("tc_speed") + " +";
        case 0xB3:
            return Text("tc_speed") + " -";
        case 0xB5:
            return Text("tc_brightness") + " +";
        case 0xB6:
            return Text("tc_brightness") + " -";
        case 0xD0:
            return Text("tc_reportsw") + " +";
        case 0xD1:
            return Text("tc_reportsw") + " -";
        case 0xC0: {
            // Param bits 4..7 pick the scope and bits 0..3 the weapon: Param 0x12 gives scope 1
            // ("4X") and weapon 2 ("M16"). Scope values of 3 and above give an empty scope text.
            const uint32_t scope = (ki.Param >> 4) & 0xF;
            std::string scopeText = scope == 0   ? Text("tc_chiji15")
                                    : scope == 1 ? "4X"
                                    : scope == 2 ? Text("tc_chiji6")
                                                 : "";
            return Text("tc_chiji14") + " " + WeaponName(static_cast<int>(ki.Param & 0xF)) + " + " +
                   scopeText;
        }
        default:
            return {};
    }
}

}  // namespace

// Layouts 1..3 each pick a pair table; any other kbType returns vk unchanged, as does a code that
// the table does not list for the direction.
uint8_t KbTypeRemap(uint8_t vk, RemapDir dir, int kbType) {
    const Remap* table = nullptr;
    size_t n = 0;
    switch (kbType) {
        case 1:
            table = kRemap1, n = std::size(kRemap1);
            break;
        case 2:
            table = kRemap2, n = std::size(kRemap2);
            break;
        case 3:
            table = kRemap3, n = std::size(kRemap3);
            break;
        default:
            return vk;
    }
    for (size_t i = 0; i < n; ++i) {
        // Both directions are tested in one loop; only the test that matches dir can return.
        if (dir == RemapDir::Display && table[i].from == vk) return table[i].to;
        if (dir == RemapDir::Capture && table[i].to == vk) return table[i].from;
    }
    return vk;
}

// Reads the option on every call, so a change of KbType affects the next name at once.
uint8_t KbTypeRemap(uint8_t vk, RemapDir dir) { return KbTypeRemap(vk, dir, app::gVar.opt.KbType); }

// Example with layout 1: vk 0x59 becomes 0x5A and the result is "Z". The remap tables list no
// mouse codes, so 0xF0..0xF4 reach MouseCodeTextKey unchanged.
std::string KeyName(uint8_t vk) {
    const uint8_t code = KbTypeRemap(vk, RemapDir::Display);
    if (const char* key = MouseCodeTextKey(code)) return Text(key);
    for (const VkName& n : kKeyNames)
        if (n.vk == code) return n.name;
    return {};
}

// Each modifier is tested on both nibbles (0x11 is left Ctrl 0x01 plus right Ctrl 0x10), so the
// two sides give one word, always in the order Ctrl, Alt, Shift, Win. Example: modifiers 0x12 with
// key1 0x41 under layout 0 gives "Ctrl + Shift + A".
std::string CombinationText(uint8_t modifiers, uint8_t key1, uint8_t key2) {
    std::string out;
    auto add = [&out](const std::string& part) {
        if (!out.empty()) out += " + ";
        out += part;
    };
    if (modifiers & 0x11) add("Ctrl");
    if (modifiers & 0x44) add("Alt");
    if (modifiers & 0x22) add("Shift");
    if (modifiers & 0x88) add("Win");
    // Keys are named through KeyName, so the layout remap applies to them.
    if (key1) add(KeyName(key1));
    if (key2) add(KeyName(key2));
    return out;
}

// Branch order: macro or recoil, keyboard key, then code 0xA4 in any remaining group, then the
// hardware, mouse, media and special groups. Any other group gives empty text.
std::string FunctionText(const KeyInfo& ki) {
    const uint8_t group = ki.Group();
    const uint32_t code = ki.Code();
    if (group == kGroupMacro || group == kGroupRecoil) {
        const MacroNameLookup& lookup = group == kGroupMacro ? g_macroLookup : g_recoilLookup;
        // An unset lookup is treated like a macro missing from its list: empty text.
        std::optional<std::string> name = lookup ? lookup(ki.MacroID) : std::nullopt;
        if (!name) return {};
        return Join(Text(group == kGroupMacro ? "tc_mac_def" : "tc_bullet14"), *name);
    }
    if (group == kGroupKey) {
        // Fn alone is handled here because kVkFn (0xFA) has no entry in the name table.
        if (ki.Modifiers == 0 && ki.Key1 == kVkFn) return "Fn";
        return CombinationText(ki.Modifiers, ki.Key1, ki.Key2);
    }
    if (code == 0xA4) {
        // The target is bits 16..23 of Param: 0x00F00000 gives 0xF0 (click text), 0xF5 and 0xF6
        // give the tilt texts, and any other value is named as a key.
        const uint8_t target = static_cast<uint8_t>(ki.Param >> 16);
        std::string targetText;
        if (const char* key = MouseCodeTextKey(target))
            targetText = Text(key);
        else if (target == 0xF5)
            targetText = Text("tc_titlt1");
        else if (target == 0xF6)
            targetText = Text("tc_titlt2");
        else
            targetText = KeyName(target);
        return Join(Text("tc_fire"), targetText);
    }
    if (group == kGroupHw || group == kGroupExKey) {
        // Codes 0..3 become text keys with suffixes 1..4, e.g. code 2 in the hardware group gives
        // "tc_hw3".
        if (code > 3) return {};
        return Text((group == kGroupHw ? "tc_hw" : "tc_ex") + std::to_string(code + 1));
    }
    if (group == kGroupMouse) {
        const char* key = FindText(kMouseTexts, code);
        return key ? Text(key) : std::string();
    }
    if (group == kGroupMedia1 || group == kGroupMedia2) {
        const char* key = FindText(kMediaTexts, code);
        return key ? Text(key) : std::string();
    }
    if (group == kGroupSpecial) return SpecialText(ki, code);
    return {};
}

// Takes FunctionText's branches in the same order without building the text. In the keyboard-key
// group, any nonzero modifier byte counts as known even with no key.
bool IsKnownFunction(const KeyInfo& ki) {
    const uint8_t group = ki.Group();
    const uint32_t code = ki.Code();
    if (group == kGroupMacro || group == kGroupRecoil) {
        const MacroNameLookup& lookup = group == kGroupMacro ? g_macroLookup : g_recoilLookup;
        // The lookup runs only to test whether the name exists; the name itself is discarded.
        return lookup && lookup(ki.MacroID).has_value();
    }
    if (group == kGroupKey) {
        // A key with a name, or a modifier; the mouse codes are named by language texts.
        auto named = [](uint8_t vk) {
            // A key counts as named when its display code is a mouse code or KeyName gives a
            // non-empty name.
            if (MouseCodeTextKey(KbTypeRemap(vk, RemapDir::Display))) return true;
            return !KeyName(vk).empty();
        };
        return (ki.Modifiers == 0 && ki.Key1 == kVkFn) || ki.Modifiers != 0 || (ki.Key1 && named(ki.Key1)) ||
               (ki.Key2 && named(ki.Key2));
    }
    // Fire entries count as known whatever their target is.
    if (code == 0xA4) return true;
    if (group == kGroupHw || group == kGroupExKey) return code <= 3;
    if (group == kGroupMouse) return FindText(kMouseTexts, code) != nullptr;
    if (group == kGroupMedia1 || group == kGroupMedia2) return FindText(kMediaTexts, code) != nullptr;
    if (group != kGroupSpecial) return false;
    if (FindText(kSpecialTexts, code)) return true;
    switch (code) {
        case 0xA3:
        case 0xB2:
        case 0xB3:
        case 0xB5:
        case 0xB6:
        case 0xC0:
        case 0xD0:
        case 0xD1:
            return true;
        case 0xA6:
            return SniperDpi(ki.Param) > 0;
        default:
            return false;
    }
}

// Param is a 1-based step number, valid from 1 up to the smaller of nSteps and kMaxDpiSteps: param
// 2 returns nDpi[1]. It returns 0 when no sensor matches g_nCurSensor or the step is out of range.
int SniperDpi(uint32_t param) {
    const config::BuiltinSensor* s = config::FindSensorSteps(config::g_nCurSensor);
    if (!s || param < 1 || param > static_cast<uint32_t>(s->nSteps) || param > config::kMaxDpiSteps) return 0;
    return s->nDpi[param - 1];
}

// With no modifiers, key1 is the main key. Otherwise the first set modifier bit in kOrder wins,
// even when a key is also set: modifiers 0x22 skip 0x01 and 0x10 and return 0xA0 (left Shift). A
// non-key group, or no key and no modifier, gives 0.
uint8_t MainKeyOf(const KeyInfo& ki) {
    if (ki.Group() != kGroupKey) return 0;
    if (ki.Modifiers == 0 && ki.Key1 != 0) return ki.Key1;
    static const std::pair<uint8_t, uint8_t> kOrder[] = {{0x01, 0xA2}, {0x10, 0xA3}, {0x02, 0xA0},
                                                         {0x20, 0xA1}, {0x04, 0xA4}, {0x40, 0xA5},
                                                         {0x08, 0x5B}, {0x80, 0x5C}};
    for (const auto& [bit, vk] : kOrder)
        if (ki.Modifiers & bit) return vk;
    return 0;
}

// First pair with a matching vk; unlisted codes give 0, which CKeyComboCapture::OnKey uses to
// reject keys the keyboard cannot send.
uint8_t VkToHidUsage(uint8_t vk) {
    for (const HidPair& p : kHidUsages)
        if (p.vk == vk) return p.usage;
    return 0;
}

bool IsFunctionInDefaults(uint32_t code, const KeyInfo tables[3][21]) {
    // Keeps the low 24 bits of code under a 0x08 top byte: code 0x01234567 becomes 0x08234567. All
    // 3 × 21 entries are compared until one matches exactly.
    const uint32_t fun = 0x08000000u | (code & 0xFFFFFF);
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 21; ++k)
            if (tables[t][k].FunID == fun) return true;
    return false;
}

std::string WeaponName(int index) {
    // Bounds check: -1 or 7 give an empty name.
    if (index < 0 || index >= static_cast<int>(std::size(kWeaponNames))) return {};
    return kWeaponNames[index];
}

// Replaces both lookups at once; passing empty functions makes every macro and recoil entry
// unknown.
void SetMacroNameLookups(MacroNameLookup macros, MacroNameLookup recoilMacros) {
    g_macroLookup = std::move(macros);
    g_recoilLookup = std::move(recoilMacros);
}

}  // namespace tarsel::keys
