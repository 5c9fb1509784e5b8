#pragma once
// The logic of the button page: which functions its menu offers, what a chosen entry turns into,
// the checks a new assignment must pass (last left click, macro counts, game presets, key snipe),
// where it is stored, and the game preset's packed form. No windows here: the page shows the menu,
// runs the sub-dialogs and hands their answers to these functions.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/config/KeyInfo.h"

namespace tarsel::keys {

constexpr int kButtonKeys = 21;     // entries of a key set
constexpr int kCountedKeys = 20;    // buttons counted by the macro limit
constexpr int kMenuRowHeight = 22;  // row height used to place the menu above its button

// Menu identifiers that open a sub-menu rather than choose a function.
constexpr uint32_t kMenuDpi = 0x08000000;
constexpr uint32_t kMenuMedia = 0x04000000;
constexpr uint32_t kMenuSnipe = 0x080000A6;
// Game-preset menu entries (never stored as such).
constexpr uint32_t kMenuGamePreset = 0x0A0000C0;
constexpr uint32_t kMenuGameAction = 0x0A0000C2;
constexpr uint32_t kFunLeftClick = 0x01000011;
constexpr uint32_t kFunMacro = 0x05000000;
constexpr uint32_t kFunRecoil = 0x0C000000;
constexpr uint32_t kFunKeySnipe = 0x080000AF;
constexpr uint32_t kFunModeSwitch = 0x080000AB;
constexpr uint32_t kFunGameAction = 0x080000C2;

struct MenuEntry {
    uint32_t id = 0;
    std::string text;
    std::vector<MenuEntry> sub;  // non-empty: the entry opens this sub-menu
};

// What the menu depends on besides the configuration (gVar) and the language texts.
struct MenuContext {
    bool deviceOpen = false;
    int msFw = 0;
    int modeIndex = 0;  // current mode index 0..2
};

// The function menu, top-level entries in order. The number of entries (counting mode) is its size.
std::vector<MenuEntry> BuildButtonMenu(const MenuContext& ctx);

// What the page does with a chosen menu identifier.
enum class MenuAction {
    Store,        // store `key` as it is
    PickMacro,    // open the macro picker; then MacroAssignment
    CaptureKeys,  // open the key capture box; then ComboKey
    FireKey,      // open the fire key page; then FireKey
    KeySnipe,     // open the colour panel; then KeySnipeKey
    GamePreset,   // open the game preset page; then GamePresetKey
    Refuse,       // show `message` and change nothing
};
struct MenuOutcome {
    MenuAction action = MenuAction::Refuse;
    KeyInfo key;          // for Store
    std::string message;  // for Refuse: a text key (tc_...) or a literal message
    bool messageIsTextKey = true;
};

// The state a menu choice is judged by.
struct ChoiceContext {
    bool macrosExist = false;           // MacroList is not empty
    const KeyInfo* shownSet = nullptr;  // the key set shown (21 entries)
    const KeyInfo* mode1Set = nullptr;  // active key set of mode index 1 (21 entries; may be null)
    int button = 0;                     // caption button index
    int sensorKeys = 0;                 // key count of the sensor; 0: unknown
};
MenuOutcome InterpretMenuChoice(uint32_t id, const ChoiceContext& ctx);

// Records made from the sub-dialogs' answers.
KeyInfo MacroAssignment(uint32_t macroId);
KeyInfo ComboKey(uint8_t modifiers, uint8_t key1, uint8_t key2);
KeyInfo FireKey(uint8_t target, uint8_t first, uint8_t second);
KeyInfo KeySnipeKey(uint32_t colour);

// The game preset page's record and its packed form in a KeyInfo.
struct GamePreset {
    int weapon = 0;         // 0..6
    int scope = 0;          // 0..2
    int amplitude = 0;      // 1..127, one byte
    int speed = 0;          // 1..255, one byte
    uint32_t colour = 0;    // 0x00BBGGRR
    uint32_t recoilId = 0;  // recoil macro (recoil mode), else 0
};
void PackGamePreset(const GamePreset& p, KeyInfo& ki);
GamePreset UnpackGamePreset(const KeyInfo& ki);
// The record made by the game preset page: 0x0C000000 with a recoil macro, else 0x080000C0.
KeyInfo GamePresetKey(const GamePreset& p, bool recoil);
// The seven default weapon records (amplitude from GunValue byte 3w, speed 25, fixed colours).
std::vector<GamePreset> DefaultWeaponPresets(const uint8_t gunValue[21]);
// Weapons 3, 5 and 6 have no 4x scope.
bool WeaponHasScope4x(int weapon);

// Storing a record on a button.
enum class StoreCheck { Ok, LastLeftClick, TooManyMacros };
// The three modes' active key sets (21 entries each).
struct ActiveSets {
    KeyInfo* set[3] = {};
};
// Whether a macro or recoil macro identifier is in its list.
using MacroExists = std::function<bool(uint8_t group, uint32_t macroId)>;
// The checks of a store on `button` of mode `mode` (left click kept, macro counts by MsFw).
StoreCheck CheckStore(const ActiveSets& sets, int mode, int button, int keyCount, const KeyInfo& ki, int msFw,
                      const MacroExists& exists);
// Writes the record (after CheckStore): the hardware index of the mode-1 default, the mode switch
// rule (written to modes 0 and 1 together), then the current mode's entry.
void StoreKey(ActiveSets& sets, int mode, int button, KeyInfo ki, const KeyInfo mode1Defaults[21]);
// The text key of a refusal.
const char* StoreCheckMessage(StoreCheck c);

// True when some entry of the set holds a game preset or a recoil macro.
bool HoldsGameFunction(const KeyInfo set[21]);

}  // namespace tarsel::keys
