#pragma once
// Reading of initialisation files with the semantics of the classic profile-string functions:
// case-insensitive section and key names, blanks around keys and values trimmed, one pair of
// surrounding double quotes removed, the first matching key wins, a missing key gives the default.
// Files may be UTF-8 (with or without BOM), UTF-16 with BOM, or a Windows code page.
// Strings are handed out as UTF-8.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarsel::platform {

class IniFile {
public:
    IniFile() = default;
    // Reads and parses the whole file. A missing or unreadable file gives an empty IniFile
    // (every lookup returns its default). `codePage` is used for files that are neither UTF-8
    // nor carry a BOM (iconv name, e.g. "CP1252").
    static IniFile Load(const std::string& path, const std::string& codePage = "CP1252");
    static IniFile Parse(std::string_view bytes, const std::string& codePage = "CP1252");

    bool loaded() const { return m_loaded; }
    const std::string& path() const { return m_path; }

    // True when the key exists in the section (even with an empty value).
    bool HasKey(std::string_view section, std::string_view key) const;
    // Raw value after trimming and quote removal; nullptr when missing.
    const std::string* Find(std::string_view section, std::string_view key) const;

    // GetPrivateProfileInt: missing or empty value -> def; otherwise an optional minus sign
    // followed by decimal digits, or 0x and hexadecimal digits; a value that does not start
    // with a number gives 0. Arithmetic wraps at 32 bits.
    int GetInt(std::string_view section, std::string_view key, int def) const;

    // GetPrivateProfileString with a buffer of `bufferChars` UTF-16 units: the value (or the
    // default when the key is missing) cut to bufferChars - 1 units without splitting a character.
    std::string GetString(std::string_view section, std::string_view key, std::string_view def,
                          size_t bufferChars) const;

    // Names of the keys of the first matching section, in file order.
    std::vector<std::string> Keys(std::string_view section) const;
    std::vector<std::string> Sections() const;

    // The integer parse rule alone (used by the list readers too).
    static int ParseProfileInt(std::string_view text);

private:
    struct Entry {
        std::string key;     // as written
        std::string lower;   // lower-cased for lookup
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        std::unordered_map<std::string, size_t> index;  // lower key -> first entry
    };
    const Section* FindSection(std::string_view section) const;

    bool m_loaded = false;
    std::string m_path;
    std::vector<Section> m_sections;
    std::unordered_map<std::string, size_t> m_sectionIndex;  // lower name -> first section
};

// Text helpers shared by the readers of the program.
std::string ToLowerAscii(std::string_view s);
// Cuts UTF-8 text to at most `units` UTF-16 code units without splitting a character.
std::string CutUtf16Units(std::string_view utf8, size_t units);
// Decodes a whole text file by BOM (UTF-8, UTF-16LE/BE), else UTF-8 when valid, else `codePage`.
std::string DecodeTextToUtf8(std::string_view bytes, const std::string& codePage);
// Converts bytes in the named encoding to UTF-8 through iconv; invalid bytes become U+FFFD.
std::string ConvertToUtf8(std::string_view bytes, const std::string& encoding);
bool IsValidUtf8(std::string_view s);

}  // namespace tarsel::platform
