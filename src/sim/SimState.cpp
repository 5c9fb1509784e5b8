/*
 * Converts emulator memory to and from lowercase hexadecimal text and splits state files into
 * key=value fields. Emulators call ParseStateLines first, then HexField or FromHex to rebuild
 * their memory from the fields.
 */
#include "sim/SimState.h"

#include <cstring>
#include <sstream>

namespace tarsel::sim {

std::string ToHex(const uint8_t* data, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    s.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        // The high nibble comes first, so the byte 0xA5 becomes "a5".
        s += digits[data[i] >> 4];
        s += digits[data[i] & 0xF];
    }
    return s;
}

bool FromHex(const std::string& text, std::vector<uint8_t>* out) {
    // An odd length returns before *out is cleared. A bad digit found later leaves *out cleared
    // and partly filled.
    if (text.size() % 2) return false;
    out->clear();
    auto val = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = val(text[i]), lo = val(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out->push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    return true;
}

std::map<std::string, std::string> ParseStateLines(const std::string& text) {
    std::map<std::string, std::string> kv;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t eq = line.find('=');
        // Lines without '=' are skipped. The key ends at the first '=', so a value may itself
        // contain '='.
        if (eq != std::string::npos) kv[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return kv;
}

bool HexField(const std::map<std::string, std::string>& kv, const std::string& key, uint8_t* dest, size_t n) {
    auto it = kv.find(key);
    std::vector<uint8_t> v;
    // dest is written only after the field has fully parsed to exactly n bytes.
    if (it == kv.end() || !FromHex(it->second, &v) || v.size() != n) return false;
    std::memcpy(dest, v.data(), n);
    return true;
}

}  // namespace tarsel::sim
