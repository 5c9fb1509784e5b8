/*
 * Gives devices without outside buttons a Press that always fails with a message naming the
 * device, plus helpers that write and read the kind/vid/pid head of the state text.
 */
#include "sim/ButtonlessDevice.h"

#include <cstdio>
#include <exception>

namespace tarsel::sim {

bool ButtonlessDevice::Press(const std::string& button, std::vector<SimInput>*, std::string* err) {
    *err = std::string("the ") + m_noun + " has no button \"" + button + "\"";
    return false;
}

std::string ButtonlessDevice::StateHead(const char* kind) const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "kind=%s\nvid=%04x\npid=%04x\n", kind, Vid(), Pid());
    return buf;
}

bool ButtonlessDevice::StateIds(const std::map<std::string, std::string>& kv, uint16_t& vid, uint16_t& pid) {
    try {
        // kv.at throws when a key is missing and stoul throws when the text has no hexadecimal
        // digits; the catch turns both into false.
        vid = static_cast<uint16_t>(std::stoul(kv.at("vid"), nullptr, 16));
        pid = static_cast<uint16_t>(std::stoul(kv.at("pid"), nullptr, 16));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace tarsel::sim
