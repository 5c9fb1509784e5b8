/*
 * Checks names for macros and patterns and searches a profile record's keys for a macro. Lengths
 * and stop characters are measured in UTF-16 units. MacroInUse reads the mouse area through
 * KeyInfo and the keyboard area as raw bytes.
 */
#include "core/app/MacroRules.h"

#include <cstddef>
#include <cstring>

#include "core/keys/MacroRecord.h"
#include "core/platform/NameCheck.h"
#include "core/profiles/ProfileExport.h"
#include "core/platform/WideText.h"

namespace tarsel::app {

std::optional<std::string> CleanMacroName(const std::string& typed) {
    std::string name = typed;
    // Only the last dot counts: "a.b.mac" keeps "a.b", and a name such as ".mac" becomes empty and
    // is refused.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    if (name.empty() || name.find_first_of("/\\?+=-*&%!#") != std::string::npos) return std::nullopt;
    // A true result from the name check means the name was refused.
    if (platform::CheckName(name, "Macro name")) return std::nullopt;
    // The limit counts UTF-16 units, not bytes, so a name of CJK characters may take three UTF-8
    // bytes per unit.
    if (profiles::Utf8ToUtf16(name).size() > keys::kMacroNameMax) return std::nullopt;
    return name;
}

std::string CutPatternName(const std::string& text, bool* cut) {
    const std::u16string units = profiles::Utf8ToUtf16(text);
    // The search is done in UTF-16 so that each full-width sign matches a single unit.
    static const std::u16string kStops = u"&%$#@*!()+=<>[]{}|.,?;:\"'/\\\uFF01\uFFE5";
    const size_t at = units.find_first_of(kStops);
    if (cut) *cut = at != std::u16string::npos;
    // "Rifle.v2" gives "Rifle" and sets cut. Text without any stop character is returned
    // unchanged.
    return at == std::u16string::npos ? text : profiles::Utf16ToUtf8(units.substr(0, at));
}

bool MacroInUse(const profiles::ProfileRecord& record, uint32_t id, uint8_t group, bool keyboard) {
    for (const auto& mode : record.ms.modes)
        for (const auto& set : mode.keySets)
            for (const keys::KeyInfo& ki : set)
                if (ki.Group() == group && ki.MacroID == id) return true;
    if (!keyboard) return false;
    // kbArea begins at kOffKeyboardArea of the record, so the key records' offset is taken
    // relative to it. Each record is kKbKeyRecordSize bytes.
    for (int k = 0; k < profiles::kKbKeysExported; ++k) {
        // FunID at offset 0 and MacroID at its KeyInfo offset of a keyboard key record.
        const uint8_t* rec = record.kbArea + (profiles::kKbKeysOffset - profiles::kOffKeyboardArea) +
                             k * profiles::kKbKeyRecordSize;
        uint32_t funId = 0, macroId = 0;
        // The fields are copied out with memcpy because they sit at raw byte offsets.
        std::memcpy(&funId, rec, sizeof funId);
        std::memcpy(&macroId, rec + offsetof(keys::KeyInfo, MacroID), sizeof macroId);
        // The group is the top byte of FunID: 0x05000000 is group 5.
        if ((funId >> 24) == group && macroId == id) return true;
    }
    return false;
}

}  // namespace tarsel::app
