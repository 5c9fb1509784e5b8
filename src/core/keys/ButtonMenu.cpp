/*
 * Holds the button page's logic, with no window code. BuildButtonMenu builds the function menu
 * from the global configuration, the language texts and the device state. A chosen identifier goes
 * to InterpretMenuChoice, which either stores a KeyInfo, refuses with a message, or tells the page
 * to open a sub-dialog; the record builders further down turn that dialog's answer into a KeyInfo.
 * Before writing a record, the page runs CheckStore, which guards the left click and the macro
 * buffer counts. StoreKey then places the record, with the mode switch kept in step between modes
 * 0 and 1. Every identifier is split the same way: its top byte selects the group and its low 24
 * bits give the code.
 */
#include "core/keys/ButtonMenu.h"

#include <set>

#include "core/config/GlobalVars.h"
#include "core/config/VeskVariant.h"
#include "core/keys/KeyCatalogue.h"
#include "core/platform/Texts.h"

namespace tarsel::keys {
namespace {

using app::gVar;
using app::Text;

// The caption is looked up in the language texts by key, so the entry shows the translation and
// not the key itself.
MenuEntry Entry(const char* textKey, uint32_t id) { return MenuEntry{id, Text(textKey), {}}; }

// Asks IsFunctionInDefaults whether the code is among gVar.keys.msKeys; some optional menu entries
// appear only then.
bool InDefaults(uint32_t code) { return IsFunctionInDefaults(code, gVar.keys.msKeys); }

// Game preset keys and every key of the recoil group count here, both for the preset limit in
// InterpretMenuChoice and for HoldsGameFunction.
bool IsGameFunction(const KeyInfo& k) { return k.FunID == kFunGamePreset || k.Group() == kGroupRecoil; }

// Builds an outcome that changes nothing. The message is a text key the page translates unless
// textKey is false, in which case it is shown literally.
MenuOutcome Refuse(std::string message, bool textKey = true) {
    MenuOutcome o;
    o.action = MenuAction::Refuse;
    o.message = std::move(message);
    o.messageIsTextKey = textKey;
    return o;
}

// Builds an outcome with no key, used for the actions that open a sub-dialog.
MenuOutcome Do(MenuAction a) {
    MenuOutcome o;
    o.action = a;
    return o;
}

// Builds an outcome that stores k unchanged.
MenuOutcome Store(KeyInfo k) {
    MenuOutcome o;
    o.action = MenuAction::Store;
    o.key = k;
    return o;
}

// Every record built in this file starts from a default KeyInfo with only FunID set.
KeyInfo WithFun(uint32_t funId) {
    KeyInfo k;
    k.FunID = funId;
    return k;
}

// Fixed colours of the seven weapons (0x00BBGGRR): red, blue, green, cyan, magenta, yellow, white.
constexpr uint32_t kWeaponColours[7] = {0x0000FF, 0xFF0000, 0x00FF00, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

}  // namespace

std::vector<MenuEntry> BuildButtonMenu(const MenuContext& ctx) {
    const config::MsConfig& ms = gVar.ms;
    std::vector<MenuEntry> m = {Entry("tc_click", 0x01000011),      Entry("tc_menu", 0x01000013),
                                Entry("tc_middle", 0x01000012),     Entry("tc_forward", 0x01000014),
                                Entry("tc_back", 0x01000015),       Entry("tc_scrollup", 0x01000018),
                                Entry("tc_scrolldown", 0x01000019), Entry("tc_three", 0x01000017)};
    // The two game preset entries appear only for an open device of the gun variant, in mode index
    // 1, with ShowPUBGMenu set.
    if (ctx.deviceOpen && config::VeskVariant(ctx.msFw).IsGun() && ctx.modeIndex == 1 &&
        ms.ShowPUBGMenu != 0) {
        m.push_back(Entry("tc_chiji1", kMenuGamePreset));
        m.push_back(Entry("tc_chiji3", kMenuGameAction));
    }
    m.push_back(Entry("tc_fire", kFunFire));
    m.push_back(Entry("tc_combokey", kFunKeyCfg));
    // Optional entries: the report switch needs both its flag and a default, while the RGB switch
    // needs either one.
    if (InDefaults(0xA7)) m.push_back(Entry("tc_rgb", 0x080000A7));
    if (ms.ShowReportSw != 0 && InDefaults(0xAC)) m.push_back(Entry("tc_reportsw", 0x080000AC));
    if (InDefaults(0xAE) || ms.RgbSW != 0) m.push_back(Entry("tc_rgbsw", 0x080000AE));
    m.push_back(Entry("tc_mac_def", kFunMacro));
    // This entry needs both a translation and a non-zero custom key value, which
    // InterpretMenuChoice copies into Param.
    if (!Text("tc_customkey").empty() && gVar.keys.nCustomKeyValue != 0)
        m.push_back(Entry("tc_customkey", kFunCustomKey));
    m.push_back(Entry("tc_key_off", 0x080000A2));
    if (ms.ShowKeySnip != 0) m.push_back(Entry("tc_keysnipe", kFunKeySnipe));
    // ShowEx holds one byte per mode. Mode index 1, for example, reads (ShowEx >> 8) & 0xFF. The
    // index is range-checked before the shift.
    if (ctx.deviceOpen && ctx.modeIndex >= 0 && ctx.modeIndex <= 2 &&
        ((ms.ShowEx >> (8 * ctx.modeIndex)) & 0xFF) != 0) {
        // Up to four extra entries, with identifiers 0x0B000000 + j. The first missing translation
        // ends the list, so a missing tc_ex3 also hides tc_ex4.
        for (int j = 0; j < 4; ++j) {
            const std::string text = Text("tc_ex" + std::to_string(j + 1));
            if (text.empty()) break;
            m.push_back(MenuEntry{0x0B000000u + static_cast<uint32_t>(j), text, {}});
        }
    }
    // DPI and media are sub-menus: their own identifiers only open them, and only the children are
    // ever chosen.
    MenuEntry dpi = Entry("tc_dpi", kMenuDpi);
    dpi.sub = {Entry("tc_dpiadd", 0x080000A8), Entry("tc_dpisub", 0x080000A9),
               Entry("tc_dpiloop", 0x080000AA)};
    m.push_back(dpi);
    MenuEntry media = Entry("tc_media", kMenuMedia);
    media.sub = {Entry("tc_kbmedia_msel", 0x04000021),
                 Entry("tc_PL", 0x04000022),
                 Entry("tc_next_media", 0x04000025),
                 Entry("tc_pre_media", 0x04000024),
                 Entry("tc_stop", 0x04000023),
                 Entry("tc_mute", 0x04000028),
                 Entry("tc_vol_up", 0x04000026),
                 Entry("tc_vol_dw", 0x04000027),
                 Entry("tc_kbmedia_mail", 0x03000030),
                 Entry("tc_kbmedia_cal", 0x03000031),
                 Entry("tc_kbmedia_explore", 0x03000032),
                 Entry("tc_kbmedia_main", 0x03000034)};
    m.push_back(media);
    // The snipe sub-menu appears only when SnipMenu has data and its first byte is non-zero.
    if (ms.nSnipMenu > 0 && ms.SnipMenu[0] != 0) {
        MenuEntry snipe = Entry("tc_snipe", kMenuSnipe);
        // Byte 1 counts the entries that follow; each is a step index of the sensor chip.
        const int count = ms.nSnipMenu > 1 ? ms.SnipMenu[1] : 0;
        // The loop is bounded both by the declared count and by the data present. For example,
        // nSnipMenu 4 with SnipMenu[1] = 5 reads only i = 0 and 1.
        for (int i = 0; i < count && 2 + i < ms.nSnipMenu; ++i) {
            const uint32_t step = ms.SnipMenu[2 + i];
            // SniperDpi takes a 1-based step, so step index 0 asks for step 1.
            const int stepDpi = SniperDpi(step + 1);
            if (stepDpi <= 0) continue;  // not a step of the current chip
            // The step goes into bits 8..15 of the identifier; InterpretMenuChoice reads it back
            // from there and stores step + 1 in Param.
            snipe.sub.push_back(MenuEntry{kFunSnipe | (step << 8), std::to_string(stepDpi), {}});
        }
        m.push_back(snipe);
    }
    return m;
}

// The tests run in order and the first match wins, so the special codes handled on their own must
// come before the catch-all special store.
MenuOutcome InterpretMenuChoice(uint32_t id, const ChoiceContext& ctx) {
    // For example, 0x080000AF gives group 0x08 and code 0xAF.
    const uint8_t group = static_cast<uint8_t>(id >> 24);
    const uint32_t code = id & 0xFFFFFF;
    // Picking a macro needs a non-empty macro list; otherwise the choice is refused.
    if (group == kGroupMacro) return ctx.macrosExist ? Do(MenuAction::PickMacro) : Refuse("tc_msg9");
    if (group == kGroupKey) return Do(MenuAction::CaptureKeys);
    // The fire entry is matched by its code alone, whatever its group.
    if (code == 0xA4) return Do(MenuAction::FireKey);
    if (group == kGroupSpecial && (code & 0xFF) == 0xA6) {
        KeyInfo k = WithFun(kFunSnipe);
        // Bits 8..15 hold the 0-based step; Param gets it 1-based. For example, an identifier with
        // 0x02 there gives Param 3.
        k.Param = ((id >> 8) & 0xFF) + 1;
        return Store(k);
    }
    if (group == kGroupSpecial && code == 0xAF) {
        // Only one button of the shown set may hold key snipe. The button being changed is
        // skipped, so picking key snipe again on it passes.
        if (ctx.shownSet)
            for (int i = 0; i < kButtonKeys; ++i)
                if (i != ctx.button && ctx.shownSet[i].FunID == kFunKeySnipe) return Refuse("tc_keysnipe2");
        return Do(MenuAction::KeySnipe);
    }
    if (group == kGroupSpecial && code == 0xAD) {
        KeyInfo k = WithFun(kFunCustomKey);
        // Param takes the custom key value as it is at the moment of choosing.
        k.Param = gVar.keys.nCustomKeyValue;
        return Store(k);
    }
    // Any other special code is stored as its identifier.
    if (group == kGroupSpecial) return Store(WithFun(id));
    if (group == kGroupExKey) {
        // There are six extra key slots. An index of 6 or more, or an empty slot, is refused with
        // a literal message that is not translated.
        if (code >= 6 || gVar.ms.ExKey[code] == 0) return Refuse("Wrong Ex Key Index", false);
        KeyInfo k = WithFun(0x0B000000u + code);
        k.Param = static_cast<uint32_t>(gVar.ms.ExKey[code]);
        return Store(k);
    }
    if (group == kGroupPresetMenu && code == 0xC0) {
        // If the button already holds a game function, the choice replaces it and nothing is
        // counted. Otherwise the game functions of mode 1 are counted, and the choice is refused
        // once that count exceeds the sensor key count minus one, or 6 when the count is unknown.
        // For example, with sensorKeys 8 the limit is 7, so the choice is refused when 8 are
        // already set. With no mode 1 set there is no check.
        const bool holds = ctx.shownSet && IsGameFunction(ctx.shownSet[ctx.button]);
        if (!holds && ctx.mode1Set) {
            int n = 0;
            for (int i = 0; i < kButtonKeys; ++i)
                if (IsGameFunction(ctx.mode1Set[i])) ++n;
            const int limit = ctx.sensorKeys > 0 ? ctx.sensorKeys - 1 : 6;
            if (n > limit) return Refuse("tc_chiji20");
        }
        return Do(MenuAction::GamePreset);
    }
    // The game action menu entry stores kFunGameAction rather than its own menu identifier.
    if (group == kGroupPresetMenu && code == 0xC2) return Store(WithFun(kFunGameAction));
    // Any other identifier is stored as itself.
    return Store(WithFun(id));
}

KeyInfo MacroAssignment(uint32_t macroId) {
    KeyInfo k = WithFun(kFunMacro);
    k.MacroID = macroId;
    return k;
}

KeyInfo ComboKey(uint8_t modifiers, uint8_t key1, uint8_t key2) {
    // With no modifiers the plain key function is used, otherwise the combination function.
    KeyInfo k = WithFun(modifiers ? kFunKeyCfg : kFunKeyPlain);
    k.Modifiers = modifiers;
    k.Key1 = key1;
    k.Key2 = key2;
    return k;
}

KeyInfo FireKey(uint8_t target, uint8_t first, uint8_t second) {
    KeyInfo k = WithFun(kFunFire);
    // Param packs target into bits 16..23, first into 8..15 and second into 0..7. For example, 2,
    // 0x10, 0x20 gives 0x021020.
    k.Param = uint32_t{target} << 16 | uint32_t{first} << 8 | second;
    return k;
}

KeyInfo KeySnipeKey(uint32_t colour) {
    KeyInfo k = WithFun(kFunKeySnipe);
    k.Param = colour;
    return k;
}

// Param layout: speed in bits 24..31, amplitude in 16..23, scope in 4..7 and weapon in 0..3, with
// bits 8..15 left zero. Values are masked, so a larger value loses its high bits. For example,
// speed 25, amplitude 40, scope 1 and weapon 3 give 0x19280013.
void PackGamePreset(const GamePreset& p, KeyInfo& ki) {
    ki.Param = (static_cast<uint32_t>(p.speed) & 0xFF) << 24 |
               (static_cast<uint32_t>(p.amplitude) & 0xFF) << 16 |
               ((static_cast<uint32_t>(p.scope) << 4) & 0xF0) | (static_cast<uint32_t>(p.weapon) & 0x0F);
    ki.PresetValue = p.colour;
    ki.MacroID = p.recoilId;
}

// This is the inverse of PackGamePreset. The round trip holds for values within the masked widths.
GamePreset UnpackGamePreset(const KeyInfo& ki) {
    GamePreset p;
    p.weapon = static_cast<int>(ki.Param & 0xF);
    p.scope = static_cast<int>((ki.Param >> 4) & 0xF);
    p.amplitude = static_cast<int>((ki.Param >> 16) & 0xFF);
    p.speed = static_cast<int>(ki.Param >> 24);
    p.colour = ki.PresetValue;
    p.recoilId = ki.MacroID;
    return p;
}

KeyInfo GamePresetKey(const GamePreset& p, bool recoil) {
    KeyInfo k = WithFun(recoil ? kFunRecoil : kFunGamePreset);
    PackGamePreset(p, k);
    // The plain preset clears MacroID, so it never carries a recoil macro even when p.recoilId is
    // set.
    if (!recoil) k.MacroID = 0;
    return k;
}

std::vector<GamePreset> DefaultWeaponPresets(const uint8_t gunValue[21]) {
    std::vector<GamePreset> out(7);
    for (int w = 0; w < 7; ++w) {
        // Weapon w takes its amplitude from gunValue[3w], that is bytes 0, 3, ..., 18. Scope is 0,
        // speed 25, and there is no recoil macro.
        out[static_cast<size_t>(w)] = GamePreset{w, 0, gunValue[3 * w], 25, kWeaponColours[w], 0};
    }
    return out;
}

bool WeaponHasScope4x(int weapon) { return weapon != 3 && weapon != 5 && weapon != 6; }

StoreCheck CheckStore(const ActiveSets& sets, int mode, int button, int keyCount, const KeyInfo& ki, int msFw,
                      const MacroExists& exists) {
    const KeyInfo* shown = sets.set[mode];
    // Left-click rule: storing anything other than the left click is refused when no other button
    // among the first keyCount (at most 21) of the shown set holds the left click. Without a shown
    // set the rule is skipped.
    if (ki.FunID != kFunLeftClick && shown) {
        bool other = false;
        for (int i = 0; i < keyCount && i < kButtonKeys; ++i)
            if (i != button && shown[i].FunID == kFunLeftClick) other = true;
        if (!other) return StoreCheck::LastLeftClick;
    }
    const uint8_t group = ki.Group();
    // Only macro and recoil records are counted against the device's macro buffers.
    if (group != kGroupMacro && group != kGroupRecoil) return StoreCheck::Ok;
    // Collects the distinct identifiers in use across the three modes, over the first 20 buttons
    // only. The slot being overwritten is excluded, identifiers with nothing behind them are
    // skipped, and duplicates share one buffer.
    std::set<uint32_t> macros, recoils;
    for (int m = 0; m < 3; ++m) {
        if (!sets.set[m]) continue;
        for (int i = 0; i < kCountedKeys; ++i) {
            if (m == mode && i == button) continue;
            const KeyInfo& k = sets.set[m][i];
            if (k.Group() != kGroupMacro && k.Group() != kGroupRecoil) continue;
            if (exists && !exists(k.Group(), k.MacroID)) continue;  // unresolved: nothing on the device
            (k.Group() == kGroupMacro ? macros : recoils).insert(k.MacroID);
        }
    }
    // Reusing an identifier already in use needs no new buffer, so such a store passes.
    if ((group == kGroupMacro ? macros : recoils).count(ki.MacroID)) return StoreCheck::Ok;
    const size_t total = macros.size() + recoils.size();
    bool refuse = false;
    // The limit depends on the low nibble of the variant. For nibbles 1 and 3: with 14 identifiers
    // in use anything new is refused, and with 8 recoils in use only a new recoil is refused. For
    // nibble 4, up to 20 in use still admits one more. Otherwise each kind may hold at most 10.
    switch (config::VeskVariant(msFw).LowNibble()) {
        case 1:
        case 3:
            // 14 buffers in all, of which at most 8 recoil macros; the recoil bound only limits a
            // new recoil macro.
            refuse = total >= 14 || (group == kGroupRecoil && recoils.size() >= 8);
            break;
        case 4:
            refuse = total > 20;
            break;
        default:
            refuse = group == kGroupMacro ? macros.size() >= 10 : recoils.size() >= 10;
    }
    return refuse ? StoreCheck::TooManyMacros : StoreCheck::Ok;
}

void StoreKey(ActiveSets& sets, int mode, int button, KeyInfo ki, const KeyInfo mode1Defaults[21]) {
    // The hardware index always comes from mode 1's default for this button, whatever is being
    // stored.
    ki.HwIndex = mode1Defaults[button].HwIndex;
    if (ki.FunID == kFunModeSwitch) {
        // The mode switch sits on the same button in modes 0 and 1.
        for (int m : {0, 1})
            if (sets.set[m]) sets.set[m][button] = ki;
        return;
    }
    // Overwriting a mode switch first restores mode 1's defaults in both modes 0 and 1, so the
    // switch does not linger in the other mode; the current mode then receives ki.
    const bool switchThere = (sets.set[0] && sets.set[0][button].FunID == kFunModeSwitch) ||
                             (sets.set[1] && sets.set[1][button].FunID == kFunModeSwitch);
    if (switchThere)
        for (int m : {0, 1})
            if (sets.set[m]) sets.set[m][button] = mode1Defaults[button];
    if (sets.set[mode]) sets.set[mode][button] = ki;
}

const char* StoreCheckMessage(StoreCheck c) {
    switch (c) {
        case StoreCheck::LastLeftClick:
            return "tc_ms12";
        case StoreCheck::TooManyMacros:
            return "tc_msg26";
        default:
            // Ok has no message, so an empty text is returned.
            return "";
    }
}

bool HoldsGameFunction(const KeyInfo set[21]) {
    // Scans all 21 entries, including the one that CheckStore leaves out of its count.
    for (int i = 0; i < kButtonKeys; ++i)
        if (IsGameFunction(set[i])) return true;
    return false;
}

}  // namespace tarsel::keys
