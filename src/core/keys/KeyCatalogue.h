#pragma once
// core/keys (above config): the key function catalogue, the macro model, its files, cipher, text
// form and lists, and the macro limits of the family combination.
//
// The key function catalogue: display texts of key functions, key names, combination texts, the
// keyboard layout remapping, the virtual-key -> USB HID usage table and helper queries.
// Key codes are Windows virtual-key codes naming the key position of a US keyboard.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/config/KeyInfo.h"

namespace tarsel::keys {

// Key code of the Fn key (with no modifier bits).
constexpr uint8_t kVkFn = 0xFA;

// Layout remapping direction: display (stored code -> code whose name is shown) or capture
// (code reported by the system -> stored code; the exact inverse).
enum class RemapDir { Display, Capture };

// Remaps `vk` for layout `kbType` (1, 2, 3; anything else: unchanged).
uint8_t KbTypeRemap(uint8_t vk, RemapDir dir, int kbType);
// Same, with gVar.opt.KbType.
uint8_t KbTypeRemap(uint8_t vk, RemapDir dir);

// Name of a key code as shown to the user; remapped by gVar.opt.KbType first. Codes outside the
// fixed name table give the character a US keyboard produces for them, or an empty name.
std::string KeyName(uint8_t vk);
// "Ctrl + Alt + Shift + Win + key1 + key2" (only the parts that are present).
std::string CombinationText(uint8_t modifiers, uint8_t key1, uint8_t key2);
// Display text of an assignment; empty when it cannot be resolved.
std::string FunctionText(const KeyInfo& ki);
// Main key code of a keyboard-key assignment (group 2), else 0.
uint8_t MainKeyOf(const KeyInfo& ki);
// USB HID keyboard usage of a key code, 0 when it has none.
uint8_t VkToHidUsage(uint8_t vk);
// True when 0x08000000 | (code & 0xFFFFFF) is the FunID of an entry of the three default tables.
bool IsFunctionInDefaults(uint32_t code, const KeyInfo tables[3][21]);
// Name of a game-preset weapon; empty for an unknown index.
std::string WeaponName(int index);

// The macro and recoil-macro lists resolve MacroIDs to names for FunctionText. Unset or nullopt:
// the macro is not in its list (empty text).
using MacroNameLookup = std::function<std::optional<std::string>(uint32_t macroId)>;
void SetMacroNameLookups(MacroNameLookup macros, MacroNameLookup recoilMacros);

}  // namespace tarsel::keys
