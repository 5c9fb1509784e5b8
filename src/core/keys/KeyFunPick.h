#pragma once
// The rules of the keyboard key picker that are not drawing: capturing a key combination from the
// key presses the user makes (by physical key position, as virtual-key codes of a US keyboard), and
// what each tab hands back on OK.
#include <cstdint>
#include <optional>
#include <string>

#include "core/config/KeyInfo.h"
#include "core/config/KeyTables.h"

namespace tarsel::keys {

// Modifier byte (bits of KeyInfo::Modifiers), first and second key, and a spare byte.
struct KeyCombination {
    uint8_t modifiers = 0;
    uint8_t key1 = 0;
    uint8_t key2 = 0;
    uint8_t spare = 0;
    bool Empty() const { return modifiers == 0 && key1 == 0 && key2 == 0; }
    bool operator==(const KeyCombination&) const = default;
};

// Key capture of the keystroke tab. Codes are virtual-key codes with the sides told apart (left
// Ctrl 0xA2, right Ctrl 0xA3, ...; the plain 0x10/0x11/0x12 count as the left keys). Times come
// from platform::GetClock().
class CKeyComboCapture {
  public:
    struct Options {
        bool modifierBoxes = false;  // the modifiers come from check boxes: typed ones are ignored
        bool freshCapture = false;   // every key press starts a new combination
    };
    CKeyComboCapture() = default;
    explicit CKeyComboCapture(Options o) : m_options(o) {}

    // One key message (down or up) with the key's stored code (its position, as a US keyboard
    // names it: the caller has mapped the system's key once). Returns true when the combination
    // changed. Keys that have no USB keyboard usage (media keys, F13 and above) are not taken: the
    // keyboard could not send them.
    bool OnKey(uint8_t vk, bool released);
    const KeyCombination& Combination() const { return m_combo; }
    // "Ctrl + Shift + A + B" (left and right modifiers are not told apart).
    std::string Text() const;

  private:
    Options m_options;
    KeyCombination m_combo;
    int m_lastVk = -1;
    bool m_lastReleased = false;
    bool m_hadDown = false;
    uint64_t m_lastDownMs = 0;
};

// What the picker says when a keyboard that plays one key with its modifiers is given two keys.
constexpr const char* kOneKeyOnlyText =
    "The keyboard plays one key at a time, with Ctrl, Shift, Alt or Win: press a single key.";

// Modifier bit of a modifier key code (0 for other keys).
uint8_t ModifierBitOfKey(uint8_t vk);

// The picker's tabs.
enum class PickTab { kNone = 0, kKeystroke = 1, kMacro = 2, kMedia = 3, kDefault = 4 };

// The media tab's entries, in their order on the tab.
struct MediaEntry {
    const char* textKey;
    uint32_t funId;
};
constexpr int kMediaEntries = 12;
extern const MediaEntry kMediaList[kMediaEntries];

// What the user chose on the tabs when OK was pressed.
struct PickState {
    PickTab tab = PickTab::kNone;
    KeyCombination captured;            // keystroke tab
    uint8_t boxModifiers = 0;           // ticked modifier boxes (modifier-box mode): Ctrl 0x01, Shift
                                        // 0x02, Alt 0x04, Win 0x08
    std::optional<uint32_t> macroNode;  // data of the selected tree node when it is a macro
    uint32_t mediaFunId = 0;            // FunID of the selected media entry, 0 none
    const config::KbKeyRecord* defaultEntry = nullptr;  // the key's entry of the keyboard key table
};

// The function OK hands back: `current` when no tab was opened, the chosen function otherwise, or
// nothing when the open tab has nothing chosen (the picker then says so and stays open).
std::optional<KeyInfo> PickedFunction(const KeyInfo& current, const PickState& s);

}  // namespace tarsel::keys
