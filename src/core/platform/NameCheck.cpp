/*
 * Checks the names users give and escapes text for one-line output, both walking the text one
 * UTF-8 sequence at a time through DecodeOne. CheckName returns the first fault it meets (empty,
 * "." or "..", bad UTF-8, separator, control character) as a message that shows the name through
 * PrintableText. PrintableText copies good non-control sequences and escapes everything else.
 */
#include "core/platform/NameCheck.h"

#include <cstdint>
#include <cstdio>

namespace tarsel::platform {

namespace {

// Length of the valid UTF-8 sequence at text[i] and its code point; 0 when the bytes there are
// not valid UTF-8 (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short).
size_t DecodeOne(std::string_view text, size_t i, uint32_t* cp) {
    const auto b = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t c = b(i);
    size_t len = 0;
    uint32_t v = 0, min = 0;
    // ASCII bytes decode to themselves, one byte long.
    if (c < 0x80) return *cp = c, 1;
    if ((c & 0xE0) == 0xC0)
        len = 2, v = c & 0x1F, min = 0x80;
    else if ((c & 0xF0) == 0xE0)
        len = 3, v = c & 0x0F, min = 0x800;
    else if ((c & 0xF8) == 0xF0)
        len = 4, v = c & 0x07, min = 0x10000;
    else
        return 0;
    // A lead byte whose sequence would run past the end counts as cut short.
    if (i + len > text.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        v = (v << 6) | (b(i + k) & 0x3F);
    }
    // Overlong forms decode below the minimum: C0 80 gives 0, under 0x80, so it is refused.
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    *cp = v;
    return len;
}

bool IsControl(uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace

std::optional<std::string> CheckName(std::string_view name, const char* what) {
    const auto bad = [&](const char* why) {
        return std::string(what) + " \"" + PrintableText(name) + "\" " + why;
    };
    if (name.empty()) return std::string(what) + " is empty";
    if (name == "." || name == "..") return bad("is not a valid file name");
    // Faults are reported in text order, so a name with both bad UTF-8 and a later '/' gets the
    // UTF-8 message.
    for (size_t i = 0; i < name.size();) {
        uint32_t cp = 0;
        const size_t n = DecodeOne(name, i, &cp);
        if (n == 0) return bad("is not valid UTF-8");
        if (cp == '/' || cp == '\\') return bad("holds a folder separator");
        if (IsControl(cp)) return bad("holds a control character");
        i += n;
    }
    return std::nullopt;
}

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char hex[8];
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        const size_t n = DecodeOne(text, i, &cp);
        if (n != 0 && !IsControl(cp)) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        if (cp == '\n' && n)
            out += "\\n";
        else if (cp == '\r' && n)
            out += "\\r";
        else if (cp == '\t' && n)
            out += "\\t";
        else
            for (size_t k = 0; k < (n ? n : 1); ++k) {
                // A C1 character such as U+0085 (bytes C2 85) becomes \xC2\x85, one escape per
                // byte; an invalid byte gives one escape and the scan goes on at the next byte.
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<uint8_t>(text[i + k]));
                out += hex;
            }
        i += n ? n : 1;
    }
    return out;
}

}  // namespace tarsel::platform
