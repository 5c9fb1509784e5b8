#pragma once
// Key combinations as the key-capture box records them: a modifier byte and up to two virtual-key
// codes (Windows virtual-key numbering, the numbering of every key record and device table).
#include <QString>
#include <cstdint>
#include <functional>

class QKeyEvent;

namespace tarsel::gui {

// Modifier bits of a combination.
constexpr uint8_t kModLCtrl = 0x01, kModLShift = 0x02, kModLAlt = 0x04, kModLWin = 0x08;
constexpr uint8_t kModRCtrl = 0x10, kModRShift = 0x20, kModRAlt = 0x40, kModRWin = 0x80;

// Virtual keys used here.
constexpr int kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12, kVkProcessKey = 0xE5;
constexpr int kVkLWin = 0x5B, kVkRWin = 0x5C;
constexpr int kVkLShift = 0xA0, kVkRShift = 0xA1, kVkLControl = 0xA2, kVkRControl = 0xA3;
constexpr int kVkLMenu = 0xA4, kVkRMenu = 0xA5;

struct KeyCombo {
    uint8_t modifiers = 0;
    uint8_t key1 = 0;
    uint8_t key2 = 0;
    uint8_t spare = 0;
};

// Key names: those of the key function catalogue (keys::KeyName), unless a test replaces them.
void SetKeyNameFunction(std::function<QString(int vk)> fn);
QString KeyName(int vk);
// Virtual key of a Qt key event by the key's physical position: the native scan code is mapped
// through the evdev table (keys::X11KeycodeToVk), so every layout gives the US position's code.
// Events without a scan code fall back to the reported key, telling left and right modifiers apart
// where the platform says which side was pressed (left is assumed otherwise). 0 for keys without a
// virtual key.
int VirtualKeyFromEvent(const QKeyEvent& e);

// The key code stored for a captured key (macros, recoil macros, key combinations): the key's
// position, named as the US keyboard names it. A scan code gives the position directly; an event
// without one reports the key the layout puts there, which the product's keyboard layout (KbType)
// turns back into its position. Either way the key is mapped once. 0 for keys without a code.
int StoredKeyFromEvent(const QKeyEvent& e);
// The same for a virtual-key code that the system reported for the layout (no position known).
int StoredKeyFromLayoutKey(int vk);

// The capture step of the key-combination box. Times come from platform::GetClock().
class KeyCaptureState {
  public:
    // Returns true when the combination changed.
    bool Capture(int vk, bool released, bool modifierBoxesShown, bool singleKey);
    const KeyCombo& Combo() const { return m_combo; }
    void SetCombo(const KeyCombo& c) { m_combo = c; }
    // "L-Ctrl + A" style text.
    QString Text() const;

  private:
    KeyCombo m_combo;
    int m_lastVk = -1;
    bool m_lastReleased = false;
    uint64_t m_lastDownMs = 0;
    bool m_hadDown = false;
};

QString ComboText(const KeyCombo& c);

}  // namespace tarsel::gui
