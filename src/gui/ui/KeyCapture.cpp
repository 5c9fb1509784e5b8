/*
 * Turns Qt key events into the program's stored key codes and collects them into KeyCombo values
 * for the key-combination box. A key is taken by its native scan code when the ScanCodes table
 * maps it; otherwise LayoutKey translates the Qt key, and StoredKeyFromLayoutKey passes that
 * through the keyboard-type remap. KeyCaptureState::Capture folds each press into the combination,
 * modifiers as bits and any other key as key1, and ComboText names the result through KeyName,
 * whose name function a caller can replace.
 */
#include "gui/ui/KeyCapture.h"

#include <QKeyEvent>
#include <QStringList>

#include "core/keys/KeyCatalogue.h"
#include "core/keys/ScanCodes.h"
#include "core/platform/Clock.h"

namespace tarsel::gui {
namespace {
// Empty until SetKeyNameFunction is called; while it is empty, KeyName uses the catalogue names.
std::function<QString(int)> g_keyName;

int LayoutKey(const QKeyEvent& e);  // the key the layout reports, below

// The names of the key function catalogue: the box names keys as every other place of the program.
QString CatalogueKeyName(int vk) { return QString::fromStdString(keys::KeyName(static_cast<uint8_t>(vk))); }

// Both the side-neutral codes (Shift, Control, Menu) and the side-specific ones count as
// modifiers.
bool IsModifier(int vk) {
    switch (vk) {
        case kVkShift:
        case kVkControl:
        case kVkMenu:
        case kVkLWin:
        case kVkRWin:
        case kVkLShift:
        case kVkRShift:
        case kVkLControl:
        case kVkRControl:
        case kVkLMenu:
        case kVkRMenu:
            return true;
        default:
            return false;
    }
}

// The bit a modifier key sets, and the bits of both sides of it.
uint8_t ModifierBit(int vk) {
    // The side-neutral codes are taken as the left key, so a plain Shift sets kModLShift.
    switch (vk) {
        case kVkShift:
        case kVkLShift:
            return kModLShift;
        case kVkControl:
        case kVkLControl:
            return kModLCtrl;
        case kVkMenu:
        case kVkLMenu:
            return kModLAlt;
        case kVkLWin:
            return kModLWin;
        case kVkRShift:
            return kModRShift;
        case kVkRControl:
            return kModRCtrl;
        case kVkRMenu:
            return kModRAlt;
        case kVkRWin:
            return kModRWin;
        default:
            return 0;
    }
}

uint8_t BothSides(uint8_t bit) {
    // Folds a right-side bit (high nibble) down to its left one and then sets both: kModRCtrl 0x10
    // gives 0x01 and then 0x11, as kModLCtrl does.
    const uint8_t low = bit & 0x0F ? bit : static_cast<uint8_t>(bit >> 4);
    return static_cast<uint8_t>(low | (low << 4));
}
}  // namespace

void SetKeyNameFunction(std::function<QString(int)> fn) { g_keyName = std::move(fn); }
QString KeyName(int vk) { return g_keyName ? g_keyName(vk) : CatalogueKeyName(vk); }
int VirtualKeyFromEvent(const QKeyEvent& e) {
    // The key's physical position first: the native scan code (X11 keycode = evdev code + 8, the
    // same under every keyboard layout) through the evdev table of core/keys/ScanCodes, so that
    // the key that a US layout calls Y gives 0x59 under a German layout too.
    if (const uint8_t vk = keys::X11KeycodeToVk(e.nativeScanCode())) return vk;
    // A scan code the table does not map gives 0 above, so the key the layout reports is used
    // instead.
    return LayoutKey(e);
}

int StoredKeyFromEvent(const QKeyEvent& e) {
    if (const uint8_t vk = keys::X11KeycodeToVk(e.nativeScanCode())) return vk;  // already the position
    // Only this path goes through the remap; a scan-code key is returned as is.
    return StoredKeyFromLayoutKey(LayoutKey(e));
}

int StoredKeyFromLayoutKey(int vk) {
    // Codes outside 1..255 have no stored key and give 0, which CMsgDlg::CaptureKey ignores.
    if (vk <= 0 || vk > 0xFF) return 0;
    return keys::KbTypeRemap(static_cast<uint8_t>(vk), keys::RemapDir::Capture);
}

namespace {
int LayoutKey(const QKeyEvent& e) {
    // Without a scan code (some platforms, synthetic events): the key the layout reports.
    // X11 key symbols of the side-specific modifiers, when the platform reports them.
    switch (e.nativeVirtualKey()) {
        case 0xffe1:
            return kVkLShift;
        case 0xffe2:
            return kVkRShift;
        case 0xffe3:
            return kVkLControl;
        case 0xffe4:
            return kVkRControl;
        case 0xffe9:
            return kVkLMenu;
        case 0xffea:
        case 0xfe03:
            return kVkRMenu;
        case 0xffeb:
            return kVkLWin;
        case 0xffec:
            return kVkRWin;
        default:
            break;
    }
    const int k = e.key();
    // Letters and digits map to their ASCII codes: Key_C gives 'C' (0x43), Key_7 gives '7' (0x37).
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        // Keypad digits come out as 0x60 plus the digit, so keypad 5 gives 0x65.
        if (e.modifiers() & Qt::KeypadModifier) return 0x60 + (k - Qt::Key_0);
        return '0' + (k - Qt::Key_0);
    }
    // F1 gives 0x70, F3 gives 0x72, up to F24 at 0x87.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 0x70 + (k - Qt::Key_F1);
    switch (k) {
        // Qt names no side for these keys, so Shift, Control and Alt are taken as the left key and
        // AltGr as the right Alt.
        case Qt::Key_Shift:
            return kVkLShift;
        case Qt::Key_Control:
            return kVkLControl;
        case Qt::Key_Alt:
            return kVkLMenu;
        case Qt::Key_AltGr:
            return kVkRMenu;
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
            return kVkLWin;
        case Qt::Key_Super_R:
            return kVkRWin;
        case Qt::Key_Backspace:
            return 0x08;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 0x09;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 0x0D;
        case Qt::Key_Pause:
            return 0x13;
        case Qt::Key_CapsLock:
            return 0x14;
        case Qt::Key_Escape:
            return 0x1B;
        case Qt::Key_Space:
            return 0x20;
        case Qt::Key_PageUp:
            return 0x21;
        case Qt::Key_PageDown:
            return 0x22;
        case Qt::Key_End:
            return 0x23;
        case Qt::Key_Home:
            return 0x24;
        case Qt::Key_Left:
            return 0x25;
        case Qt::Key_Up:
            return 0x26;
        case Qt::Key_Right:
            return 0x27;
        case Qt::Key_Down:
            return 0x28;
        case Qt::Key_Print:
            return 0x2C;
        case Qt::Key_Insert:
            return 0x2D;
        case Qt::Key_Delete:
            return 0x2E;
        case Qt::Key_NumLock:
            return 0x90;
        case Qt::Key_ScrollLock:
            return 0x91;
        case Qt::Key_Asterisk:
            return 0x6A;
        case Qt::Key_Plus:
            // The keypad modifier selects the keypad code; a main-keyboard Plus gives the same
            // code as Key_Equal.
            return e.modifiers() & Qt::KeypadModifier ? 0x6B : 0xBB;
        case Qt::Key_Minus:
            return e.modifiers() & Qt::KeypadModifier ? 0x6D : 0xBD;
        case Qt::Key_Period:
            return e.modifiers() & Qt::KeypadModifier ? 0x6E : 0xBE;
        case Qt::Key_Slash:
            return e.modifiers() & Qt::KeypadModifier ? 0x6F : 0xBF;
        case Qt::Key_Semicolon:
            return 0xBA;
        case Qt::Key_Equal:
            return 0xBB;
        case Qt::Key_Comma:
            return 0xBC;
        case Qt::Key_QuoteLeft:
            return 0xC0;
        case Qt::Key_BracketLeft:
            return 0xDB;
        case Qt::Key_Backslash:
            return 0xDC;
        case Qt::Key_BracketRight:
            return 0xDD;
        case Qt::Key_Apostrophe:
            return 0xDE;
        default:
            // Any other key has no virtual key and gives 0.
            return 0;
    }
}

}  // namespace

bool KeyCaptureState::Capture(int vk, bool released, bool modifierBoxesShown, bool singleKey) {
    // The same code in the same state as last time is dropped, which covers held-key repeats;
    // releasing A and pressing it again still counts as a new press. The last code is recorded
    // even for modifiers that are then ignored.
    if (vk == m_lastVk && released == m_lastReleased) return false;  // auto-repeat and echoes
    m_lastVk = vk;
    m_lastReleased = released;
    // Releases update only the repeat check; the combination is built from presses alone.
    if (released) return false;
    bool restart = false;
    if (IsModifier(vk)) {
        // With the boxes hidden, a modifier already present on either side, or equal to a stored
        // key, starts a new combination: Ctrl, A, then Ctrl again leaves just L-Ctrl.
        if (modifierBoxesShown) return false;  // the boxes give the modifiers
        if ((m_combo.modifiers & BothSides(ModifierBit(vk))) || vk == m_combo.key1 || vk == m_combo.key2)
            restart = true;
    } else if (m_combo.key1 && m_combo.key2) {
        // A combination holding both keys starts over at the next ordinary key.
        restart = true;
    }
    const uint64_t now = platform::GetClock().NowMs();
    // Whole seconds are compared, so a gap of 2000 ms or more restarts, while 1999 ms (1 after the
    // division) does not.
    if (m_hadDown && (now - m_lastDownMs) / 1000 > 1) restart = true;
    // In single-key mode each press replaces the whole combination.
    if (singleKey) restart = true;
    m_lastDownMs = now;
    m_hadDown = true;
    if (restart) m_combo = KeyCombo{};
    // An ordinary key replaces key1 and keeps the modifiers: Ctrl, A, then B gives L-Ctrl + B.
    if (IsModifier(vk)) {
        m_combo.modifiers |= ModifierBit(vk);
    } else {
        m_combo.key1 = static_cast<uint8_t>(vk);  // already the stored code (StoredKeyFromEvent)
    }
    return true;
}

QString ComboText(const KeyCombo& c) {
    static const struct {
        uint8_t bit;
        const char* name;
    } kNames[] = {{kModLCtrl, "L-Ctrl"}, {kModLAlt, "L-Alt"}, {kModLShift, "L-Shift"}, {kModLWin, "L-Win"},
                  {kModRCtrl, "R-Ctrl"}, {kModRAlt, "R-Alt"}, {kModRShift, "R-Shift"}, {kModRWin, "R-Win"}};
    QStringList parts;
    // Names follow a fixed order, left Ctrl, Alt, Shift and Win and then the right ones, whatever
    // the order of pressing; modifiers 0x03 give "L-Ctrl + L-Shift".
    for (const auto& n : kNames)
        if (c.modifiers & n.bit) parts << QString::fromLatin1(n.name);
    if (c.key1) parts << KeyName(c.key1);
    if (c.key2) parts << KeyName(c.key2);
    // An empty combination gives an empty string.
    return parts.join(QStringLiteral(" + "));
}

QString KeyCaptureState::Text() const { return ComboText(m_combo); }

}  // namespace tarsel::gui
