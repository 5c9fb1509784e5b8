/*
 * Turns the bytes of an ini file into UTF-8 text, splits it into sections of key/value entries,
 * and answers profile-style lookups. Decoding tries a BOM first, then plain UTF-8, then the given
 * code page through iconv. Parse keeps sections and entries in file order, with lower-cased maps
 * from a name to its first occurrence, which FindSection and Find use for case-insensitive lookup.
 */
#include "core/platform/IniFile.h"

#include <iconv.h>

#include <cerrno>

#include "core/platform/Folders.h"
#include "core/platform/Strings.h"

namespace tarsel::platform {

std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Checks only the lead byte and that the needed continuation bytes follow: C3 A9 passes, C0 80
// fails because C0 is below C2, and a lead cut off by the end of the text fails.
bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len;
        if (c < 0x80)
            len = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            len = 2;
        else if ((c & 0xF0) == 0xE0)
            len = 3;
        else if (c >= 0xF0 && c <= 0xF4)
            len = 4;
        else
            return false;
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

std::string ConvertToUtf8(std::string_view bytes, const std::string& encoding) {
    iconv_t cd = iconv_open("UTF-8", encoding.c_str());
    // An encoding iconv does not know falls back to CP1252; if even that cannot be opened, the
    // bytes are returned unchanged.
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-8", "CP1252");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2 + 16);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buf[4096];
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, static_cast<size_t>(o - buf));
        if (r == static_cast<size_t>(-1)) {
            // E2BIG only means the 4096-byte buffer filled; its contents were appended above, so
            // the loop just converts the rest.
            if (errno == E2BIG) continue;
            // Invalid or truncated sequence: replace one byte and go on.
            out += "\xEF\xBF\xBD";
            ++in;
            --inLeft;
            // Resets the converter's shift state so the next byte is decoded from a clean start.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

std::string DecodeTextToUtf8(std::string_view bytes, const std::string& codePage) {
    auto starts = [&](std::string_view bom) { return bytes.substr(0, bom.size()) == bom; };
    if (starts("\xEF\xBB\xBF")) {
        std::string_view rest = bytes.substr(3);
        // Invalid bytes after a UTF-8 BOM go through iconv from UTF-8, so each bad byte becomes
        // U+FFFD instead of passing through.
        return IsValidUtf8(rest) ? std::string(rest) : ConvertToUtf8(rest, "UTF-8");
    }
    if (starts("\xFF\xFE")) return ConvertToUtf8(bytes.substr(2), "UTF-16LE");
    if (starts("\xFE\xFF")) return ConvertToUtf8(bytes.substr(2), "UTF-16BE");
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return ConvertToUtf8(bytes, codePage);
}

std::string CutUtf16Units(std::string_view s, size_t units) {
    size_t used = 0, i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // A four-byte sequence is a surrogate pair, two units; any other lead, including a stray
        // continuation byte, counts one unit. Example: "aé" followed by a four-byte character with
        // units 3 uses 1 + 1, then the last character's 2 would exceed 3, so "aé" is returned.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        size_t u = len == 4 ? 2 : 1;
        if (used + u > units) break;
        used += u;
        i += len;
    }
    // A lead byte near the end can push i past the text, hence the min.
    return std::string(s.substr(0, std::min(i, s.size())));
}

IniFile IniFile::Load(const std::string& path, const std::string& codePage) {
    std::optional<std::string> bytes = ReadFile(path);
    // A missing or unreadable file still records the path, but loaded() stays false.
    if (!bytes) {
        IniFile none;
        none.m_path = path;
        return none;
    }
    IniFile ini = Parse(*bytes, codePage);
    ini.m_path = path;
    return ini;
}

IniFile IniFile::Parse(std::string_view bytes, const std::string& codePage) {
    IniFile ini;
    ini.m_loaded = true;
    std::string text = DecodeTextToUtf8(bytes, codePage);
    Section* cur = nullptr;
    size_t pos = 0;
    // The <= lets a last line without a newline be read; the \r\n of a CRLF line leaves an empty
    // line that is skipped.
    while (pos <= text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        std::string_view line = Trim(std::string_view(text).substr(pos, end - pos), kWhiteSpace);
        pos = end + 1;
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            size_t close = line.find(']');
            std::string_view name = Trim(
                line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1), kWhiteSpace);
            ini.m_sections.push_back(Section{std::string(name), {}, {}});
            cur = &ini.m_sections.back();
            // emplace keeps the first section of a name, so a repeated section still collects its
            // entries but lookups never reach them.
            ini.m_sectionIndex.emplace(ToLowerAscii(name), ini.m_sections.size() - 1);
            continue;
        }
        // Pairs before the first header and lines without '=' are dropped.
        if (!cur) continue;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = Trim(line.substr(0, eq), kWhiteSpace);
        std::string_view value = Trim(line.substr(eq + 1), kWhiteSpace);
        // Matching double or single quotes at both ends are removed once; a lone quote character
        // is kept.
        if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') ||
                                  (value.front() == '\'' && value.back() == '\'')))
            value = value.substr(1, value.size() - 2);
        Entry e{std::string(key), ToLowerAscii(key), std::string(value)};
        // As with sections, a repeated key is stored but the index keeps the first.
        cur->index.emplace(e.lower, cur->entries.size());
        cur->entries.push_back(std::move(e));
    }
    return ini;
}

const IniFile::Section* IniFile::FindSection(std::string_view section) const {
    auto it = m_sectionIndex.find(ToLowerAscii(section));
    return it == m_sectionIndex.end() ? nullptr : &m_sections[it->second];
}

const std::string* IniFile::Find(std::string_view section, std::string_view key) const {
    const Section* s = FindSection(section);
    if (!s) return nullptr;
    auto it = s->index.find(ToLowerAscii(key));
    return it == s->index.end() ? nullptr : &s->entries[it->second].value;
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
    return Find(section, key) != nullptr;
}

int IniFile::ParseProfileInt(std::string_view t) {
    t = Trim(t, kWhiteSpace);
    bool neg = false;
    if (!t.empty() && t.front() == '-') {
        neg = true;
        t.remove_prefix(1);
    }
    uint32_t v = 0;
    if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        for (size_t i = 2; i < t.size(); ++i) {
            char c = t[i];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) break;
            v = v * 16 + static_cast<uint32_t>(d);
        }
    } else {
        for (char c : t) {
            if (c < '0' || c > '9') break;
            v = v * 10 + static_cast<uint32_t>(c - '0');
        }
    }
    // Negation and overflow wrap modulo 2^32: "-0x10" reads 16 and gives -16, "4294967295" gives
    // -1, "12ab" stops at 12 and "x" gives 0.
    if (neg) v = 0u - v;
    return static_cast<int>(v);
}

int IniFile::GetInt(std::string_view section, std::string_view key, int def) const {
    const std::string* v = Find(section, key);
    // An empty value gives the default, not 0.
    if (!v || v->empty()) return def;
    return ParseProfileInt(*v);
}

std::string IniFile::GetString(std::string_view section, std::string_view key, std::string_view def,
                               size_t bufferChars) const {
    // A zero-size buffer yields an empty string even when a default is given; otherwise one unit
    // is kept back for the terminator.
    if (bufferChars == 0) return {};
    const std::string* v = Find(section, key);
    return CutUtf16Units(v ? std::string_view(*v) : def, bufferChars - 1);
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
    std::vector<std::string> out;
    if (const Section* s = FindSection(section))
        for (const auto& e : s->entries) out.push_back(e.key);
    return out;
}

std::vector<std::string> IniFile::Sections() const {
    std::vector<std::string> out;
    for (const auto& s : m_sections) out.push_back(s.name);
    return out;
}

}  // namespace tarsel::platform
