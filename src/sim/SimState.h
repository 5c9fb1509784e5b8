#pragma once
// The emulators' state files: one "key=value" line per field, memory as hexadecimal digits.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tarsel::sim {

std::string ToHex(const uint8_t* data, size_t n);
// False for an odd length or a character that is no hexadecimal digit.
bool FromHex(const std::string& text, std::vector<uint8_t>* out);
// The fields of a state text (a later line with the same key wins; "\r" line ends allowed).
std::map<std::string, std::string> ParseStateLines(const std::string& text);
// Copies the field's bytes into `dest`; false (dest unchanged) when missing or not exactly n bytes.
bool HexField(const std::map<std::string, std::string>& kv, const std::string& key, uint8_t* dest, size_t n);

}  // namespace tarsel::sim
