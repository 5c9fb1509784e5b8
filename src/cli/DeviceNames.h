#pragma once
// The names of the devices on tarselctl's command line, one vocabulary for every command: set, apply,
// sim and sim uhid. The spellings of older versions stay accepted as aliases.
#include <optional>
#include <string>
#include <vector>

namespace tarsel::cli {

struct DeviceName {
    const char* name;      // the name the commands print and the help and completions offer
    const char* aliases;   // older spellings, blank-separated
    const char* emulator;  // the emulator's identifier in the emulator folder and its control socket
    bool settable;         // has a profile area: set and apply take it
    const char* what;      // for help texts
};

// mouse, key-switch, keyboard, pirn, pad.
const std::vector<DeviceName>& DeviceNames();
// The entry for a name or an alias, null when none matches.
const DeviceName* FindDevice(const std::string& word);
// "mouse, key-switch, keyboard, pirn or pad" (only the settable ones with `settableOnly`).
std::string DeviceChoices(bool settableOnly);

}  // namespace tarsel::cli
