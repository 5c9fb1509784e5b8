#pragma once
// Fixed-size wide-character fields of the stored records (profile names, sound paths, macro
// names): UTF-16LE code units, zero-terminated inside the field. The program works in UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarsel::profiles {

// UTF-8 -> UTF-16 code units. Invalid UTF-8 bytes become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// UTF-16 code units -> UTF-8. A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);

// Stores `utf8` into `field` (capacity `fieldUnits` code units): at most `maxChars` units
// (and never more than fieldUnits - 1), never splitting a surrogate pair; the rest of the field
// is zero-filled.
void SetWideField(uint16_t* field, size_t fieldUnits, std::string_view utf8, size_t maxChars);
// Reads a field up to its first zero unit or its end (a field without terminator is taken whole).
std::string GetWideField(const uint16_t* field, size_t fieldUnits);
std::u16string GetWideUnits(const uint16_t* field, size_t fieldUnits);

// Case-insensitive comparison of two UTF-16 strings (simple per-unit lower-casing, as the
// platform's wide string compare does for the characters that matter in file names).
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);

template <size_t N>
void SetWideField(uint16_t (&field)[N], std::string_view utf8, size_t maxChars = N - 1) {
    SetWideField(field, N, utf8, maxChars);
}
template <size_t N>
std::string GetWideField(const uint16_t (&field)[N]) {
    return GetWideField(field, N);
}

}  // namespace tarsel::profiles
