#pragma once
// Small text helpers shared by the readers of configuration, text and macro files and by the
// command line: trimming and ASCII case-insensitive comparison (file names, keywords, tags).
#include <cstddef>
#include <string>
#include <string_view>

namespace tarsel::platform {

// Blank characters of a line (space and tab); kWhiteSpace adds the line and page breaks.
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

// `s` without the characters of `chars` at either end.
std::string_view Trim(std::string_view s, std::string_view chars = kBlanks);

// ASCII case folding: only 'A'..'Z' change, every other byte (UTF-8 included) stays as it is.
char AsciiLower(char c);
std::string AsciiLower(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool EndsWithNoCase(std::string_view s, std::string_view suffix);
// Position of `needle` in `hay` at or after `from`, or npos (an empty needle is never found).
size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from = 0);

}  // namespace tarsel::platform
