/*
 * Converts macro events to and from the comma-separated text form. FormatMacroEvents writes each
 * event through EventText or RecoilEventText and adds its delay as a separate "d:" item.
 * ParseMacroEvents clears the events, then reads items in order, turning each "d:" item into extra
 * delay on the event before it. Both directions share the name tables kButtons and kSteps, and
 * output in the "raw" form parses back to the same event apart from recoil text, which the parser
 * does not accept.
 */
#include "core/keys/MacroText.h"

#include <algorithm>
#include <cstdio>

namespace tarsel::keys {

bool ParseMacroNumber(const std::string& text, uint64_t max, uint64_t& out) {
    if (text.empty()) return false;
    int base = 10;
    size_t i = 0;
    // A bare "0x" stays decimal and then fails on the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        i = 2;
    }
    uint64_t v = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int d = c >= '0' && c <= '9'                 ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
        if (d < 0) return false;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        // The range is checked after every digit, so the value never grows far past max; for
        // example "256" with max 255 goes 2, 25, 256 and is rejected.
        if (v > max) return false;
    }
    out = v;
    return true;
}

namespace {

struct Named {
    const char* name;
    uint8_t code;
};
constexpr Named kButtons[] = {{"lbutton", kEvLeftButton},
                              {"rbutton", kEvRightButton},
                              {"mbutton", kEvMiddleButton},
                              {"forward", kEvForwardButton},
                              {"back", kEvBackButton}};
constexpr Named kSteps[] = {{"wu", kEvWheelUp},  {"wd", kEvWheelDown}, {"mu", kEvMoveVNeg},
                            {"md", kEvMoveVPos}, {"ml", kEvMoveHNeg},  {"mr", kEvMoveHPos}};

bool ParseKeyCode(const std::string& text, uint8_t& code) {
    for (const Named& b : kButtons)
        if (text == b.name) {
            code = b.code;
            return true;
        }
    uint64_t v = 0;
    // Numbers are accepted up to kEvBackButton, so buttons can also be given by code; 0 is refused
    // because a code-0 event with no amount could read as the end marker.
    if (!ParseMacroNumber(text, kEvBackButton, v) || v == 0) return false;
    code = static_cast<uint8_t>(v);
    return true;
}

}  // namespace

std::string MacroCodeText(uint8_t code) {
    for (const Named& b : kButtons)
        if (code == b.code) return b.name;
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", code);
    return buf;
}

namespace {

std::string EventText(const MacroEvent& e) {
    char buf[48];
    // Keys and buttons get names only when amount is 0 and state is a plain press or release;
    // anything else falls through to the raw form.
    if (e.code >= 1 && e.code <= kEvBackButton && e.amount == 0 && e.state <= 1)
        return std::string(e.state ? "kd:" : "ku:") + MacroCodeText(e.code);
    for (const Named& s : kSteps)
        if (e.code == s.code && e.state == 0 && e.amount >= 1 && e.amount <= 127) {
            std::snprintf(buf, sizeof buf, "%s:%u", s.name, e.amount);
            return buf;
        }
    // The raw form keeps every stored field except the delay, which FormatMacroEvents adds as a
    // separate item.
    std::snprintf(buf, sizeof buf, "raw:0x%02X/%u/%u", e.code, e.amount, e.state);
    return buf;
}

// Recoil events: movement, click (press, hold, release) or a separate press or release.
std::string RecoilEventText(const MacroEvent& e) {
    char buf[64];
    if (e.code == kEvRecoilMove) {
        // The low state byte is X and the high byte is Y, both signed; for example state 0xFF02
        // prints "move:2/-1".
        std::snprintf(buf, sizeof buf, "move:%d/%d", static_cast<int8_t>(e.state & 0xFF),
                      static_cast<int8_t>(e.state >> 8));
    } else if (e.amount == 0) {
        std::snprintf(buf, sizeof buf, "click:%s/%u", MacroCodeText(e.code).c_str(), e.state);
    } else {
        std::snprintf(buf, sizeof buf, "%s:%s", e.state ? "kd" : "ku", MacroCodeText(e.code).c_str());
    }
    return buf;
}

}  // namespace

std::string FormatMacroEvents(const StMacro& m, bool recoil, int maxEvents) {
    std::string out;
    int n = m.EventCount(maxEvents);
    for (int i = 0; i < n; ++i) {
        const MacroEvent& e = m.events[i];
        if (!out.empty()) out += ',';
        out += recoil ? RecoilEventText(e) : EventText(e);
        if (e.delay) out += ",d:" + std::to_string(e.delay);
    }
    return out;
}

bool ParseMacroEvents(const std::string& eventText, const MacroWriteLimits& limits, StMacro& macro,
                      std::string& error) {
    // The count is also capped at the record's 171 slots, so a larger family limit cannot write
    // past events.
    const int maxEvents = std::min(limits.EventsForReading(), kMacroEventSlots);
    int n = 0;
    for (auto& e : macro.events) e = MacroEvent{};
    size_t pos = 0;
    // Setting pos to size+1 after the last item lets the loop read that item once and then stop,
    // so empty text or a trailing comma produces an empty item and fails.
    while (pos <= eventText.size()) {
        size_t comma = eventText.find(',', pos);
        std::string item =
            eventText.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        pos = comma == std::string::npos ? eventText.size() + 1 : comma + 1;
        if (item.empty()) {
            error = "empty event in the list";
            return false;
        }
        size_t colon = item.find(':');
        std::string kind = item.substr(0, colon);
        std::string value = colon == std::string::npos ? std::string() : item.substr(colon + 1);
        if (kind == "d") {
            uint64_t ms = 0;
            if (n == 0) {
                error = "a delay needs an event before it: " + item;
                return false;
            }
            uint64_t total = 0;
            // Delays add up in 64 bits before the range check, so "d:50,d:20" leaves 70 ms on the
            // previous event and the sum cannot wrap before it is compared.
            if (!ParseMacroNumber(value, 0xFFFFFFFFu, ms) ||
                (total = macro.events[n - 1].delay + ms) > limits.maxDelay) {
                error = "delay out of range (largest " + std::to_string(limits.maxDelay) + " ms): " + item;
                return false;
            }
            macro.events[n - 1].delay = static_cast<uint32_t>(total);
            continue;
        }
        MacroEvent e;
        bool ok = false;
        if (kind == "kd" || kind == "ku") {
            ok = ParseKeyCode(value, e.code);
            e.state = kind == "kd" ? 1 : 0;
        } else if (kind == "raw") {
            size_t s1 = value.find('/'), s2 = s1 == std::string::npos ? s1 : value.find('/', s1 + 1);
            uint64_t c = 0, a = 0, st = 0;
            // Code 0 is refused here as well, so a raw item cannot end the list early.
            ok = s2 != std::string::npos && ParseMacroNumber(value.substr(0, s1), 0xFF, c) && c != 0 &&
                 ParseMacroNumber(value.substr(s1 + 1, s2 - s1 - 1), 0xFF, a) &&
                 ParseMacroNumber(value.substr(s2 + 1), 0xFFFF, st);
            e = {static_cast<uint8_t>(c), static_cast<uint8_t>(a), static_cast<uint16_t>(st), 0};
        } else {
            // When the kind matches no name, ok stays false and the item is reported as not an
            // event.
            for (const Named& s : kSteps)
                if (kind == s.name) {
                    uint64_t steps = 0;
                    ok = ParseMacroNumber(value, 127, steps) && steps >= 1;
                    e = {s.code, static_cast<uint8_t>(steps), 0, 0};
                }
        }
        if (!ok) {
            error = "not an event: " + item;
            return false;
        }
        // This check comes after parsing, so a malformed item is reported before running out of
        // room.
        if (n == maxEvents) {
            error = "more than " + std::to_string(maxEvents) + " events";
            return false;
        }
        macro.events[n++] = e;
    }
    return true;
}

}  // namespace tarsel::keys
