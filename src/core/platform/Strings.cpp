/*
 * ASCII-only text helpers: trimming, and case-insensitive comparison and search. Folding changes
 * only 'A' to 'Z', so every other byte is compared exactly.
 */
#include "core/platform/Strings.h"

namespace tarsel::platform {

std::string_view Trim(std::string_view s, std::string_view chars) {
    const size_t first = s.find_first_not_of(chars);
    // When every character is in `chars`, the result is an empty view at the end of `s`. For
    // example, Trim("  ab ") gives "ab".
    if (first == std::string_view::npos) return s.substr(s.size());
    return s.substr(first, s.find_last_not_of(chars) - first + 1);
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from) {
    if (needle.empty() || hay.size() < needle.size()) return std::string_view::npos;
    // If `from` is past the last possible start, the loop does not run and npos is returned. For
    // example, FindNoCase("Hello", "LL") returns 2.
    for (size_t i = from; i + needle.size() <= hay.size(); ++i)
        if (EqualsNoCase(hay.substr(i, needle.size()), needle)) return i;
    return std::string_view::npos;
}

}  // namespace tarsel::platform
