/*
 * Turns cfg.ini strings into numbers, bytes, colours, points and rectangles. Every reader goes
 * through ReadNumberList, which fetches the raw string from the IniFile and passes it to
 * ParseNumberList. Points and rectangles check the count and report a wrong one through
 * platform::ShowMessage before falling back to the default.
 */
#include "core/config/ValueReaders.h"

#include "core/platform/Hooks.h"

namespace tarsel::config {

std::vector<int> ParseNumberList(std::string_view value, int radix, size_t maxCount) {
    std::vector<int> out;
    size_t pos = 0;
    // Using <= lets the piece after a trailing comma be taken (it is empty and skipped). After the
    // last piece, pos becomes size + 1, which ends the loop.
    while (pos <= value.size() && out.size() < maxCount) {
        size_t comma = value.find(',', pos);
        if (comma == std::string_view::npos) comma = value.size();
        std::string_view piece = value.substr(pos, comma - pos);
        pos = comma + 1;
        while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
        // Empty or blank pieces are skipped, so "1,,2" gives {1, 2}.
        if (piece.empty()) continue;
        bool neg = false;
        if (piece.front() == '-' || piece.front() == '+') {
            neg = piece.front() == '-';
            piece.remove_prefix(1);
        }
        // The size > 2 test leaves a bare "0x" in place, so its 'x' fails as a digit and ends the
        // list.
        if (radix == 16 && piece.size() > 2 && piece[0] == '0' && (piece[1] == 'x' || piece[1] == 'X'))
            piece.remove_prefix(2);
        // A sign with no digits ("-") ends the list.
        if (piece.empty()) break;
        uint32_t v = 0;
        bool ok = true;
        for (char c : piece) {
            int d = c >= '0' && c <= '9' ? c - '0'
                    : radix == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : radix == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                          : -1;
            // Any character that is not a digit ends the whole list but keeps the numbers before
            // it. In radix 10, "10,2a,30" gives {10}.
            if (d < 0) {
                ok = false;
                break;
            }
            // Accumulating in uint32_t wraps modulo 2^32 instead of failing on long input.
            v = v * static_cast<uint32_t>(radix) + static_cast<uint32_t>(d);
        }
        if (!ok) break;
        // The negation is done unsigned and then cast, so "-5" gives 0u - 5, read back as -5.
        out.push_back(static_cast<int>(neg ? 0u - v : v));
    }
    return out;
}

std::vector<int> ReadNumberList(const platform::IniFile& ini, std::string_view section, std::string_view key,
                                int radix, size_t maxCount, size_t bufferChars) {
    // A missing key returns an empty list without reading the string.
    if (!ini.HasKey(section, key)) return {};
    return ParseNumberList(ini.GetString(section, key, "", bufferChars), radix, maxCount);
}

std::vector<uint8_t> ReadByteList(const platform::IniFile& ini, std::string_view section, std::string_view key,
                                  int radix, size_t maxCount, size_t bufferChars) {
    std::vector<uint8_t> out;
    for (int v : ReadNumberList(ini, section, key, radix, maxCount, bufferChars))
        out.push_back(static_cast<uint8_t>(v & 0xFF));
    return out;
}

app::Colour ReadColour(const platform::IniFile& ini, std::string_view section, std::string_view key,
                       app::Colour def) {
    const std::string* raw = ini.Find(section, key);
    // A key present with an empty value also yields `def`. Otherwise "255,128" gives rgb {255,
    // 128}, padded to {255, 128, 0}, which is 0x0080FF.
    if (!raw || raw->empty()) return def;
    std::vector<uint8_t> rgb = ReadByteList(ini, section, key, 10, 3);
    rgb.resize(3, 0);
    return static_cast<app::Colour>(rgb[0]) | static_cast<app::Colour>(rgb[1]) << 8 |
           static_cast<app::Colour>(rgb[2]) << 16;
}

app::Point ReadPoint(const platform::IniFile& ini, std::string_view section, std::string_view key, app::Point def) {
    if (!ini.HasKey(section, key)) return def;
    // One number more than a point holds is read so that "1,2,3" is refused, not cut to "1,2".
    std::vector<int> v = ReadNumberList(ini, section, key, 10, 3, 50);
    if (v.size() != 2) {
        platform::ShowMessage("Wrong POINT num", "Error");
        return def;
    }
    return {v[0], v[1]};
}

app::Rect ReadRect(const platform::IniFile& ini, std::string_view section, std::string_view key, app::Rect def) {
    if (!ini.HasKey(section, key)) return def;
    // One number more than a rectangle holds is read so that "1,2,3,4,5" is refused.
    std::vector<int> v = ReadNumberList(ini, section, key, 10, 5, 50);
    if (v.size() != 4) {
        platform::ShowMessage("Wrong rect num", "Error");
        return def;
    }
    return {v[0], v[1], v[2], v[3]};
}

}  // namespace tarsel::config
