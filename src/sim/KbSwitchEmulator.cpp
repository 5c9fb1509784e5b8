/*
 * Emulates the switch keyboard as a single keyboard interface with no feature reports. Press turns
 * "key-NN" into one consumer input report and counts the presses. The product id and the count
 * round-trip through SaveState and LoadState.
 */
#include "sim/KbSwitchEmulator.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "sim/SimDescriptors.h"

namespace tarsel::sim {

std::vector<SimInterface> KbSwitchEmulator::Interfaces() const {
    return {{0, "kbd", KeyboardWithConsumer()}};
}

// Every feature request is refused with -EPIPE.
int KbSwitchEmulator::SetFeature(int, const uint8_t*, size_t) { return -EPIPE; }
int KbSwitchEmulator::GetFeature(int, uint8_t*, size_t) { return -EPIPE; }

bool KbSwitchEmulator::Press(const std::string& button, std::vector<SimInput>* out, std::string* err) {
    char* end = nullptr;
    // Base 16 after the four-character prefix. A name without the prefix gets -1 and fails below.
    long code = button.rfind("key-", 0) == 0 ? std::strtol(button.c_str() + 4, &end, 16) : -1;
    // end must point at the terminator, so "key-05x" is rejected, and "key-" fails as code 0.
    // "key-05" gives code 5.
    if (code < 1 || code > 0xFF || !end || *end)
        return *err = "unknown button \"" + button + "\" (known: key-NN)", false;
    ++m_presses;
    // Interface 0, report id 2, then the 16-bit value 0x30nn with the low byte first: key-05 sends
    // 02 05 30.
    out->push_back({0, {2, static_cast<uint8_t>(code), 0x30}});
    return true;
}

std::string KbSwitchEmulator::Status() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "kbsw 258a:%04x presses=%d\n", m_pid, m_presses);
    return buf;
}

std::string KbSwitchEmulator::SaveState() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "kind=kbsw\npid=%04x\npresses=%d\n", m_pid, m_presses);
    return buf;
}

bool KbSwitchEmulator::LoadState(const std::string& text, std::string* err) {
    unsigned pid = 0;
    int presses = 0;
    // The pattern must match the SaveState layout exactly. A pid above 0xFFFF is refused before
    // the 16-bit cast.
    if (std::sscanf(text.c_str(), "kind=kbsw\npid=%x\npresses=%d", &pid, &presses) != 2 || pid > 0xFFFF)
        return *err = "not a kbsw state", false;
    m_pid = static_cast<uint16_t>(pid);
    m_presses = presses;
    return true;
}

}  // namespace tarsel::sim
