/*
 * Tests the INI reader: IniFile::Parse reads text and IniFile::Load reads a file, then GetString,
 * GetInt and HasKey look values up with a default. Lookups ignore case, trim blanks and quotes,
 * and take the first matching section and key. Integers accept decimal and 0x hex. Strings are cut
 * to a buffer size in UTF-16 units without splitting a character. UTF-16 and non-UTF-8 input come
 * out as UTF-8, and unreadable or missing files give defaults.
 */
#include <gtest/gtest.h>

#include "core/platform/IniFile.h"

using tarsel::platform::IniFile;

TEST(IniFile, LookupIsCaseInsensitiveTrimsBlanksAndQuotesFirstMatchWins) {
    // Holds a quoted value with blanks, a second TITLE in another case, a comment line and a
    // second opt section, which exercise each lookup rule at once.
    IniFile ini = IniFile::Parse("[Opt]\n  Title =  \"My Mouse\"  \nTITLE=second\n; comment=1\n[opt]\nDebug=5\n");
    EXPECT_EQ(ini.GetString("OPT", "title", "d", 100), "My Mouse");
    // A line starting with ';' is a comment and adds no key.
    EXPECT_FALSE(ini.HasKey("opt", "; comment"));
    EXPECT_EQ(ini.GetInt("OPT", "Debug", 7), 7);  // only the first [opt] section counts
    EXPECT_EQ(ini.GetString("OPT", "missing", "dflt", 100), "dflt");
}

TEST(IniFile, IntegerRules) {
    struct Case {
        const char* value;
        int expected;
    } cases[] = {{"12", 12}, {"-7", -7}, {"0x1F", 31}, {"0XfF", 255}, {"abc", 0}, {"12abc", 12},
                 {"", 99},   {"0x", 0},  {"4294967295", -1}};
    for (const auto& c : cases) {
        IniFile ini = IniFile::Parse(std::string("[S]\nK=") + c.value + "\n");
        EXPECT_EQ(ini.GetInt("S", "K", 99), c.expected) << c.value;
    }
    EXPECT_EQ(IniFile::Parse("").GetInt("S", "K", 42), 42);
}

TEST(IniFile, StringsAreCutToTheBufferWithoutSplittingCharacters) {
    IniFile ini = IniFile::Parse("[S]\nK=abcdef\nU=\xC3\xA4\xC3\xB6\xF0\x9F\x98\x80x\n");
    // The buffer size counts the terminator, so a size of 4 keeps three characters.
    EXPECT_EQ(ini.GetString("S", "K", "", 4), "abc");
    // ä ö (1 unit each) then an emoji (2 units): a 4-unit buffer holds 3 units -> the emoji does not fit.
    EXPECT_EQ(ini.GetString("S", "U", "", 4), "\xC3\xA4\xC3\xB6");
}

TEST(IniFile, DecodesUtf16AndCodePageFiles) {
    // FF FE is the UTF-16LE byte-order mark. Each byte below is followed by a zero byte, so every
    // character becomes one 16-bit unit.
    std::string utf16le("\xFF\xFE", 2);
    for (char c : std::string("[S]\r\nK=\xE9t\xE9\r\n")) {
        utf16le += c == '\xE9' ? '\xE9' : c;
        utf16le += '\0';
    }
    // The lookup uses lower-case names on an upper-case file, and the E9 units come out as the
    // UTF-8 pair C3 A9.
    EXPECT_EQ(IniFile::Parse(utf16le).GetString("s", "k", "", 100), "\xC3\xA9t\xC3\xA9");
    // Without a BOM, and with bytes that are not UTF-8, the file is read as a code page in which
    // E9 also becomes C3 A9.
    EXPECT_EQ(IniFile::Parse("[S]\nK=\xE9t\xE9\n").GetString("S", "K", "", 100), "\xC3\xA9t\xC3\xA9");
}

TEST(IniFile, BinaryAndMissingFilesGiveDefaults) {
    std::string junk;
    // 131 is odd, so every 256 consecutive values of i give every byte value once: 5000 bytes of
    // mixed binary.
    for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 131) & 0xFF);
    IniFile ini = IniFile::Parse(junk);
    EXPECT_EQ(ini.GetInt("OPT", "Debug", 3), 3);
    // Loading a path that is a folder reports not loaded instead of failing some other way.
    IniFile folder = IniFile::Load("/tmp");  // a folder in the file's place reads as missing
    EXPECT_FALSE(folder.loaded());
    IniFile none = IniFile::Load("/nonexistent/cfg.ini");
    EXPECT_FALSE(none.loaded());
    EXPECT_EQ(none.GetInt("OPT", "TrayIcon", 2), 2);
}
