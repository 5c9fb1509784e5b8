#pragma once
// Readers of the value kinds shared by every cfg.ini section: number lists, colours, points,
// rectangles. Points and rectangles are read with a 50-character buffer, lists and colours with
// 260 characters unless a key says otherwise.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/config/OptConfig.h"
#include "core/platform/IniFile.h"

namespace tarsel::config {

// Splits `value` at commas (empty pieces skipped); each piece must be a whole number in `radix`
// (10 or 16; leading blanks allowed, nothing after the digits, no 0x prefix needed for 16).
// Stops at the first piece that is not, or after `maxCount` numbers.
std::vector<int> ParseNumberList(std::string_view value, int radix, size_t maxCount);

// Reads the key's value with a buffer of `bufferChars` characters and parses it as above.
// A missing key gives an empty list.
std::vector<int> ReadNumberList(const platform::IniFile& ini, std::string_view section, std::string_view key,
                                int radix, size_t maxCount, size_t bufferChars = 260);
// Same, as bytes (each number cut to its low 8 bits).
std::vector<uint8_t> ReadByteList(const platform::IniFile& ini, std::string_view section, std::string_view key,
                                  int radix, size_t maxCount, size_t bufferChars = 260);

// "r,g,b" -> r + 256*g + 65536*b; absent or empty key -> `def`; missing components are zero.
app::Colour ReadColour(const platform::IniFile& ini, std::string_view section, std::string_view key,
                       app::Colour def);

// "x,y": exactly two numbers, else "Wrong POINT num" (caption "Error") and `def`.
// An absent key gives `def` without a message.
app::Point ReadPoint(const platform::IniFile& ini, std::string_view section, std::string_view key, app::Point def);

// "l,t,r,b": exactly four numbers, else "Wrong rect num" (caption "Error") and `def`.
// An absent key gives `def` without a message.
app::Rect ReadRect(const platform::IniFile& ini, std::string_view section, std::string_view key, app::Rect def);

}  // namespace tarsel::config
