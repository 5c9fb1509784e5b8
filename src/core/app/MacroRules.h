#pragma once
// Rules of the macro libraries: names of macros, recoil macros and library folders, and whether a
// profile's keys use a macro.
//
// Names of macros, recoil macros and library folders. They become file and folder names in the
// libraries, so besides the library's own character rules they pass the program's name check
// (platform::CheckName: no folder separator, no "." or "..", no control character, valid UTF-8).
#include <cstdint>
#include <optional>
#include <string>

#include "core/profiles/ProfileRecord.h"

namespace tarsel::app {

constexpr const char* kInvalidName = "Invalid name.";

// The name as the library stores it: everything from the last "." removed. Nullopt ("Invalid
// name.") when the result is empty, holds one of / \ ? + = - * & % ! #, fails the name
// check, or is longer than a macro name (39 UTF-16 units).
std::optional<std::string> CleanMacroName(const std::string& typed);

// The name field of the new-pattern dialog: the text cut at the first character a pattern name
// may not hold (& % $ # @ * ! ( ) + = < > [ ] { } | . , ? ; : " ' / \ and the full-width ! and
// yen signs). `cut` tells whether anything was removed (the dialog then shows a hint).
std::string CutPatternName(const std::string& text, bool* cut = nullptr);

// Whether a key of `record` runs macro `id` with function group `group` (5 macros, 12 recoil
// macros): every key of every key set of every mode of the mouse area, and with `keyboard` the
// keyboard's key records.
bool MacroInUse(const profiles::ProfileRecord& record, uint32_t id, uint8_t group, bool keyboard);

}  // namespace tarsel::app
