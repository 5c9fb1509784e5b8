/*
 * Keeps the fixed table of the devices' command-line names, looks a word up by name or older
 * alias, and turns the names into a readable list for messages.
 */
#include "cli/DeviceNames.h"

#include <sstream>

namespace tarsel::cli {

const std::vector<DeviceName>& DeviceNames() {
    // Built once on first use; the references and pointers handed out stay valid for the rest of
    // the program.
    static const std::vector<DeviceName> names = {
        // In the order the emulators are bridged to the kernel (sim uhid).
        {"mouse", "ms vesk", "vesk", true, "the Vesk mouse"},
        {"key-switch", "kbsw", "kbsw", false, "the switch channel of the keyboard attached to the mouse"},
        {"keyboard", "kb tolm", "kb", true, "the Tolm keyboard"},
        {"pirn", "pirn-keyboard", "pirn", false, "the Pirn keyboard attached to the mouse"},
        {"pad", "", "pad", true, "the lit mouse pad"},
    };
    return names;
}

const DeviceName* FindDevice(const std::string& word) {
    for (const DeviceName& d : DeviceNames()) {
        if (word == d.name) return &d;
        // Aliases are split at blanks, so an empty list, as the pad's, adds no words.
        std::istringstream aliases(d.aliases);
        for (std::string a; aliases >> a;)
            if (word == a) return &d;
    }
    return nullptr;
}

std::string DeviceChoices(bool settableOnly) {
    std::vector<std::string> names;
    for (const DeviceName& d : DeviceNames())
        if (d.settable || !settableOnly) names.push_back(d.name);
    std::string out;
    // With settableOnly the names are mouse, keyboard and pad, giving "mouse, keyboard or pad";
    // one name stands alone and none gives an empty string.
    for (size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return out;
}

}  // namespace tarsel::cli
