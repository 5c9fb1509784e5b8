#include "core/keys/KeyFunPick.h"

#include <cstring>

#include "core/keys/KeyCatalogue.h"
#include "core/platform/Clock.h"

namespace tarsel::keys {

namespace {
constexpr uint64_t kComboTimeoutMs = 1000;  // a key pressed this long after the previous starts anew
constexpr uint32_t kFunPickedKey = 0x02000000;
constexpr uint32_t kFunMacro = 0x05000000;

// Both sides of a modifier: the bits tested for "that modifier is already in the combination".
uint8_t BothSides(uint8_t bit) {
    const uint8_t low = (bit & 0x0F) ? bit : static_cast<uint8_t>(bit >> 4);
    return static_cast<uint8_t>(low | (low << 4));
}
}  // namespace

const MediaEntry kMediaList[kMediaEntries] = {
    {"tc_kbmedia_msel", 0x04000021},
    {"tc_PL", 0x04000022},
    {"tc_next_media", 0x04000025},
    {"tc_pre_media", 0x04000024},
    {"tc_stop", 0x04000023},
    {"tc_mute", 0x04000028},
    {"tc_vol_up", 0x04000026},
    {"tc_vol_dw", 0x04000027},
    {"tc_kbmedia_mail", 0x04000030},
    {"tc_kbmedia_cal", 0x04000031},
    {"tc_kbmedia_explore", 0x04000032},
    {"tc_kbmedia_main", 0x04000034},
};

uint8_t ModifierBitOfKey(uint8_t vk) {
    uint8_t bit = 0, code = 0;
    return config::ModifierKeyRule(vk, bit, code) ? bit : 0;
}

bool CKeyComboCapture::OnKey(uint8_t vk, bool released) {
    // The same key in the same state again: the keyboard's auto-repeat.
    if (vk == m_lastVk && released == m_lastReleased) return false;
    m_lastVk = vk;
    m_lastReleased = released;
    if (released || vk == 0) return false;

    const uint8_t modBit = ModifierBitOfKey(vk);
    const uint8_t key = modBit ? 0 : vk;                  // the stored code of the key's position
    if (!modBit && VkToHidUsage(key) == 0) return false;  // a key the keyboard cannot send
    bool clear = false;
    if (modBit) {
        if (m_options.modifierBoxes) return false;  // the boxes give the modifiers
        clear = (m_combo.modifiers & BothSides(modBit)) != 0;
    } else {
        clear = m_combo.key1 != 0 && m_combo.key2 != 0;
    }
    const uint64_t now = platform::GetClock().NowMs();
    if (m_hadDown && now - m_lastDownMs >= kComboTimeoutMs) clear = true;
    if (m_options.freshCapture) clear = true;
    m_hadDown = true;
    m_lastDownMs = now;
    if (clear) m_combo = KeyCombination{};

    if (modBit) {
        m_combo.modifiers |= modBit;
    } else {
        if (m_combo.key1 == 0 || m_combo.key1 == key)
            m_combo.key1 = key;
        else if (m_combo.key2 == 0)
            m_combo.key2 = key;
    }
    return true;
}

std::string CKeyComboCapture::Text() const {
    return CombinationText(m_combo.modifiers, m_combo.key1, m_combo.key2);
}

std::optional<KeyInfo> PickedFunction(const KeyInfo& current, const PickState& s) {
    KeyInfo ki;  // zero-filled
    switch (s.tab) {
        case PickTab::kNone:
            return current;
        case PickTab::kKeystroke:
            if (s.captured.Empty()) return std::nullopt;
            ki.FunID = kFunPickedKey;
            ki.Modifiers = static_cast<uint8_t>(s.captured.modifiers | (s.boxModifiers & 0x0F));
            ki.Key1 = s.captured.key1;
            ki.Key2 = s.captured.key2;
            return ki;
        case PickTab::kMacro:
            if (!s.macroNode) return std::nullopt;
            ki.FunID = kFunMacro;
            ki.MacroID = *s.macroNode & 0xFFFFFF;
            return ki;
        case PickTab::kMedia:
            if (s.mediaFunId == 0) return std::nullopt;
            ki.FunID = s.mediaFunId;
            return ki;
        case PickTab::kDefault:
            if (!s.defaultEntry) return std::nullopt;
            // The whole 88-byte entry: its modifier key code (byte 31) comes back with it.
            static_assert(sizeof(KeyInfo) == sizeof(config::KbKeyRecord));
            std::memcpy(static_cast<void*>(&ki), s.defaultEntry, sizeof ki);
            return ki;
    }
    return std::nullopt;
}

}  // namespace tarsel::keys
