#pragma once
// The words and options of "tarselctl set", shared by the mouse settings and the keyboard and pad
// settings: numbers and switches in ranges, the functions a key or button can take, keys by name.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/config/KeyInfo.h"

namespace tarsel::cli {

struct Options {
    std::string what;
    std::vector<std::string> words;             // positional words after WHAT
    std::map<std::string, std::string> values;  // --name value
};

// An option name as the commands know it: "color" spelled "colour" ("key-color" is --key-colour).
std::string OptionName(std::string name);
// Moves the value of --old to --now; nothing when `now` is empty (--old is then an unknown option
// where it is given). False with `error` when both are given.
bool RenameOption(Options& o, const std::string& old, const std::string& now, std::string& error);
// "ms", "kb" or "pad": how set and apply name a settable device (DeviceNames) inside.
std::string InternalDevice(const struct DeviceName& d);

// Reads an integer option into `out` when present; false (with the error) when it is malformed or
// outside lo..hi.
bool IntOption(const Options& o, const std::string& name, long long lo, long long hi,
               std::optional<long long>& out, std::string& error);
bool SwitchOption(const Options& o, const std::string& name, std::optional<bool>& out, std::string& error);
// False (with the error) when `o` holds an option not among `names`.
bool KnownOptions(const Options& o, std::initializer_list<const char*> names, std::string& error);
// "--NAME I=RRGGBB": colour I (1..count) as 0x00BBGGRR into `index` (0-based) and `colour`. True
// without a change when the option is absent; false with the error when it is malformed.
bool IndexedColour(const Options& o, const std::string& name, int count, std::optional<int>& index,
                   uint32_t& colour, std::string& error);

// A key by name ("A", "F5", "Enter", "Num 1"), a single character, or 0xNN: its key code.
std::optional<uint8_t> KeyByName(const std::string& name);
// FUNCTION of "set key": a name, an id, snipe:LEVEL, macro:NAME, recoil:NAME or a key combination.
bool ParseFunction(const std::string& text, keys::KeyInfo& ki, std::string& error);

}  // namespace tarsel::cli
