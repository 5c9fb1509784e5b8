#include <gtest/gtest.h>

#include <set>

#include "core/app/AppTestUtil.h"
#include "core/platform/Texts.h"

using namespace tarsel;
using app::Text;
using testutil::Fixture;
using testutil::TempDir;

TEST(TextKeys, ThreeHundredThirtyUniqueKeysInLoadOrderThenTheProgramsOwn) {
    const auto& k = app::TextKeys();
    // 330 device texts, the 24 texts of profiles that follow the application in use, then the 7 of
    // the apply failures' causes and the signature page's sub-mode controls, then the 13 tool tips
    // of the buttons that show a picture only.
    ASSERT_EQ(k.size(), 374u);
    EXPECT_EQ(std::set<std::string>(k.begin(), k.end()).size(), 374u);
    EXPECT_EQ(k[329], "tc_gunname7");
    EXPECT_EQ(k[330], "tc_follow_button");
    EXPECT_EQ(k[354], "tc_nodev_apply");
    EXPECT_EQ(k.front(), "tc_title");
    EXPECT_EQ(k[43], "tc_keysnipe2");
    EXPECT_EQ(k[44], "tc_chiji1");
    EXPECT_EQ(k[64], "tc_fire");
    EXPECT_EQ(k[68], "tc_PL");
    EXPECT_EQ(k[94], "tc_macro_msg1");
    EXPECT_EQ(k[130], "tc_msg1");
    EXPECT_EQ(k[269], "tc_game_mode10");
    EXPECT_EQ(k[270], "tc_brightness");
    EXPECT_EQ(k[319], "tc_ex1");
    EXPECT_EQ(k[353], "tc_follow_processes");
    EXPECT_EQ(k[360], "tc_ms2_extra2");
    EXPECT_EQ(k[361], "tc_icon_close");
    EXPECT_EQ(k.back(), "tc_icon_down");
    for (const auto& key : k) EXPECT_LE(key.size(), 29u) << key;
}

TEST(LoadTexts, LookupWalksNestedConfigElementsOnly) {
    EXPECT_EQ(app::LoadTexts(std::string(TARSEL_FIXTURES) + "/texts/nested.xml"), 5);
    EXPECT_EQ(Text("tc_ok"), "OK");   // the first config wins over nested ones
    EXPECT_EQ(Text("tc_apply"), "");  // present but empty
    EXPECT_EQ(Text("tc_cancel"), "Can<cel> & more");
    EXPECT_EQ(Text("tc_exit"), "Exit (nested)");  // config inside config
    EXPECT_EQ(Text("tc_web"), "deeper");
    EXPECT_EQ(Text("tc_title"), "");  // only in a sibling config: not found
}

TEST(LoadTexts, Encodings) {
    struct Case {
        const char* file;
        const char* encoding;
        const char* ok;
    } cases[] = {
        {"texts/utf16le_bom.xml", "UTF-16LE", "\xC3\x89tat OK"},
        {"texts/utf16be_bom.xml", "UTF-16BE", "\xC3\x89tat OK"},
        {"texts/utf8_declared.xml", "UTF-8",
         "\xC3\x9C"
         "bernehmen"},
        {"texts/cp1252_declared.xml", "windows-1252", "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"texts/html_meta.xml", "ISO-8859-1", "na\xC3\xAFve"},
    };
    for (const Case& c : cases) {
        const std::string bytes = Fixture(c.file);
        EXPECT_EQ(app::DetectXmlEncoding(bytes), c.encoding) << c.file;
        app::LoadTextsFromBytes(bytes);
        EXPECT_EQ(Text("tc_ok"), c.ok) << c.file;
    }
    EXPECT_EQ(Text("tc_title"), "");
    app::LoadTextsFromBytes(Fixture("texts/utf16le_bom.xml"));
    EXPECT_EQ(Text("tc_title"), "\xE9\xBC\xA0\xE6\xA0\x87");
}

TEST(LoadTexts, EncodingWithoutMarkOrDeclaration) {
    // Starts with '<': UTF-8. Anything else: the Western code page.
    EXPECT_EQ(app::DetectXmlEncoding("<r/>"), "UTF-8");
    EXPECT_EQ(app::DetectXmlEncoding(" <r/>"), "CP1252");
    EXPECT_EQ(app::DecodeXmlFile("  <r>\xE9</r>"), "  <r>\xC3\xA9</r>");
    // UTF-16 without a mark starts with '<' and a zero byte: the zero characters are removed.
    std::string wide;
    for (char ch : std::string("<r><config><tc_ok>Hi</tc_ok></config></r>")) {
        wide += ch;
        wide += '\0';
    }
    app::LoadTextsFromBytes(wide);
    EXPECT_EQ(Text("tc_ok"), "Hi");
    // A 16-bit declaration in an 8-bit file cannot be right: read as UTF-8.
    app::LoadTextsFromBytes(
        "<?xml version='1.0' encoding='UTF-16'?><r><config><tc_ok>Yes</tc_ok></config></r>");
    EXPECT_EQ(Text("tc_ok"), "Yes");
    // An unknown declared encoding falls back to the rules without declaration.
    EXPECT_EQ(app::DetectXmlEncoding("<?xml version='1.0' encoding='no-such-charset'?><r/>"), "UTF-8");
}

TEST(LoadTexts, BadFilesGiveEmptyTextsWithoutCrashing) {
    TempDir dir;
    struct Case {
        std::string name, bytes;
        int found;
    } cases[] = {
        {"empty", Fixture("malformed/text_empty.xml"), 0},
        {"binary", Fixture("malformed/text_binary.xml"), 0},
        {"truncated", Fixture("malformed/text_truncated.xml"), 3},  // what was parsed is used
        {"no config", "<r><tc_ok>OK</tc_ok></r>", 0},
        {"no root", "just text", 0},
        {"deep nesting",
         [] {
             std::string s;
             for (int i = 0; i < 100000; ++i) s += "<config>";
             return s;
         }(),
         0},
        {"huge",
         [] {
             std::string s = "<r><config><tc_ok>OK</tc_ok>";
             while (s.size() < (8u << 20)) s += "<pad>" + std::string(1000, 'p') + "</pad>";
             return s + "<tc_exit>Exit</tc_exit></config></r>";
         }(),
         2},
    };
    for (const Case& c : cases) {
        app::SetText("tc_ok", "stale");
        EXPECT_EQ(app::LoadTextsFromBytes(c.bytes), c.found) << c.name;
        if (c.found == 0) {
            EXPECT_EQ(Text("tc_ok"), "") << c.name;
        }
    }
    EXPECT_EQ(app::LoadTexts(dir.Path() + "missing.xml"), 0);
    EXPECT_EQ(Text("tc_ok"), "");
    EXPECT_EQ(app::LoadTexts(dir.Path()), 0);  // a folder, not a file
}

TEST(LoadTexts, DemoProductHasEveryText) {
    EXPECT_EQ(app::LoadTexts(std::string(TARSEL_SOURCE_DIR) + "/data/Text/en/text.xml"), 374);
    EXPECT_EQ(Text("tc_ok"), "OK");
    EXPECT_FALSE(Text("tc_title").empty());
    EXPECT_EQ(Text("tc_proname"), "Profile ");  // "%s%d" makes "Profile 1"
}
