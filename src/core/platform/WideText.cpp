/*
 * Converts between the program's UTF-8 strings and the UTF-16 code units kept in fixed-size record
 * fields. SetWideField runs its text through Utf8ToUtf16, then truncates and zero-fills;
 * GetWideField runs GetWideUnits and then Utf16ToUtf8. Malformed input on either side turns into
 * U+FFFD rather than failing.
 */
#include "core/platform/WideText.h"

#include <algorithm>
#include <cwctype>

namespace tarsel::profiles {

// Decodes one sequence per step. A byte that does not start a complete, valid sequence yields
// U+FFFD and advances by one byte only, so the bytes after it are retried as sequence starts.
std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else {
            // Sequence length comes from the lead byte: 110xxxxx gives 2, 1110xxxx 3 and 11110xxx
            // 4. Continuation bytes and 0xF8..0xFF give 0 and are replaced.
            size_t need = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
            if (need && i + need <= s.size()) {
                // Keeps only the lead byte's payload bits; for need 3 the mask is 0xFF >> 4 =
                // 0x0F.
                char32_t v = b & (0xFF >> (need + 1));
                bool ok = true;
                for (size_t k = 1; k < need; ++k) {
                    auto c = static_cast<unsigned char>(s[i + k]);
                    if ((c & 0xC0) != 0x80) {
                        ok = false;
                        break;
                    }
                    v = (v << 6) | (c & 0x3F);
                }
                static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
                // Rejects overlong forms, values past U+10FFFF and encoded surrogates. For
                // example, C0 80 decodes to 0, which is below the minimum of 0x80.
                if (ok && v >= kMin[need] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                    cp = v;
                    len = need;
                }
            }
        }
        i += len;
        // Code points above the BMP become a surrogate pair. Example: U+1F600 minus 0x10000 is
        // 0xF600, which gives the pair D83D DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view u) {
    std::string out;
    out.reserve(u.size());
    for (size_t i = 0; i < u.size(); ++i) {
        char32_t cp = u[i];
        // A high surrogate combines only with an immediately following low surrogate, and the pair
        // is consumed as one code point.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

void SetWideField(uint16_t* field, size_t fieldUnits, std::string_view utf8, size_t maxChars) {
    if (fieldUnits == 0) return;
    std::u16string u = Utf8ToUtf16(utf8);
    // The limit is the smallest of the string length, maxChars and the room left for a terminator.
    // With fieldUnits of 1, only the zero is stored.
    size_t n = std::min({u.size(), maxChars, fieldUnits - 1});
    // Do not keep the first half of a surrogate pair whose second half was cut away.
    if (n > 0 && n < u.size() && u[n - 1] >= 0xD800 && u[n - 1] <= 0xDBFF) --n;
    // Writes every unit of the field, so nothing of an earlier, longer value survives after the
    // terminator.
    for (size_t i = 0; i < fieldUnits; ++i) field[i] = i < n ? static_cast<uint16_t>(u[i]) : 0;
}

std::u16string GetWideUnits(const uint16_t* field, size_t fieldUnits) {
    std::u16string u;
    // Stops at the first zero unit or at fieldUnits, so an unterminated field is read whole and
    // never past its end.
    for (size_t i = 0; i < fieldUnits && field[i] != 0; ++i) u += static_cast<char16_t>(field[i]);
    return u;
}

std::string GetWideField(const uint16_t* field, size_t fieldUnits) {
    return Utf16ToUtf8(GetWideUnits(field, fieldUnits));
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<wint_t>(a[i]), y = static_cast<wint_t>(b[i]);
        if (x == y) continue;
        // Units count as equal when towlower maps them to the same value. No multi-character case
        // folding is done.
        if (std::towlower(x) != std::towlower(y)) return false;
    }
    return true;
}

}  // namespace tarsel::profiles
