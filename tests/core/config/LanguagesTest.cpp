// Every language of the demo product is complete: each text the first (English) language has is
// present and not empty in every other language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "core/app/AppTestUtil.h"
#include "core/config/GeneralConfig.h"
#include "core/config/GlobalVars.h"
#include "core/platform/Texts.h"

namespace tarsel {
namespace {

TEST(Languages, EveryListedLanguageHasEveryTextTheFirstOneHas) {
    const std::string program = std::string(TARSEL_SOURCE_DIR) + "/data/";
    app::LoadLangSkinLists(program, "/nonexistent/");
    const app::LangSkinLists& lists = app::gVar.lists;
    ASSERT_GE(lists.nLangs, 2);

    std::map<int, std::map<std::string, std::string>> texts;
    for (int i = 0; i < lists.nLangs; ++i) {
        app::gVar.lists.LangIndex = i;
        const std::string path = app::TextFilePath(program);
        EXPECT_EQ(app::LoadTexts(path), 374) << path;
        for (const std::string& key : app::TextKeys()) texts[i][key] = app::Text(key);
    }
    for (int i = 1; i < lists.nLangs; ++i) {
        for (const auto& [key, first] : texts[0]) {
            if (!first.empty()) {
                EXPECT_FALSE(texts[i][key].empty()) << lists.langs[i].name << ": " << key;
            }
        }
    }
    EXPECT_EQ(texts[1]["tc_apply"], "Übernehmen");
}

}  // namespace
}  // namespace tarsel

namespace tarsel {
namespace {

TEST(Languages, LocaleChoosesTheEntryWhenLangIniHasNoIndex) {
    const app::ListEntry langs[] = {{"English", "en"}, {"Deutsch", "de"}, {"Österreichisch", "DE_at"}};
    struct Case {
        const char* locale;
        int index;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", 1}, {"de", 1},          {"de_AT.UTF-8@euro", 2},
        {"de_CH", 1},       {"en_GB.UTF-8", 0}, {"fr_FR.UTF-8", 0},
        {"C", 0},           {"POSIX", 0},       {"", 0},
        {"C.UTF-8", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(app::LangIndexForLocale(langs, 3, c.locale), c.index) << c.locale;

    // lang.ini without LangIndex follows LC_ALL before LANG; with LangIndex the file decides.
    const auto cfg = platform::IniFile::Parse(
        "[OPT]\nHideDrvOpt=0\nSkins1=Dark,skins\nLang1=English,en\nLang2=Deutsch,de\n");
    const char* saved = std::getenv("LC_ALL");
    const std::string savedValue = saved ? saved : "";
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    app::LoadLangSkinLists(cfg, platform::IniFile::Parse("[OPT]\nPlaySound=1\n"));
    EXPECT_EQ(app::gVar.lists.LangIndex, 1);
    app::LoadLangSkinLists(cfg, platform::IniFile::Parse("[OPT]\nLangIndex=0\n"));
    EXPECT_EQ(app::gVar.lists.LangIndex, 0);
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    app::LoadLangSkinLists(cfg, platform::IniFile::Parse(""));
    EXPECT_EQ(app::gVar.lists.LangIndex, 0);
    if (saved)
        setenv("LC_ALL", savedValue.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

}  // namespace
}  // namespace tarsel

namespace tarsel {
namespace {

// LANGUAGE comes first, as gettext reads it: a list of languages in order of preference, each taken
// when the product has it; a locale of C or POSIX asks for the program's own texts and LANGUAGE is
// then not read.
TEST(Languages, LanguageListComesBeforeTheLocaleVariables) {
    const app::ListEntry langs[] = {{"English", "en"}, {"Deutsch", "de"}, {"Fran\u00e7ais", "fr"}};
    struct Case {
        const char* language;  // nullptr: unset
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int index;
    } cases[] = {
        {"fr:de", "", "", "de_DE.UTF-8", 2},
        {"it:de_AT:fr", "", "", "en_US.UTF-8", 1},  // Italian missing: the next one the product has
        {"it", "", "", "fr_FR.UTF-8", 2},           // none of LANGUAGE: the locale
        {nullptr, "", "de_DE.UTF-8", "fr_FR.UTF-8", 1},
        {nullptr, "fr_CA.UTF-8", "de_DE.UTF-8", "en_GB.UTF-8", 2},
        {"de", "C", "", "fr_FR.UTF-8", 0},  // C: the program's own texts
        {"de", "", "", "C.UTF-8", 0},
        {"de", "", "", "", 0},                // nothing set is the C locale
        {"::fr:", "", "", "en_US.UTF-8", 2},  // empty entries are skipped
    };
    for (const Case& c : cases) {
        std::optional<testutil::ScopedEnv> language;
        if (c.language)
            language.emplace("LANGUAGE", c.language);
        else
            unsetenv("LANGUAGE");
        testutil::ScopedEnv all("LC_ALL", c.lcAll), messages("LC_MESSAGES", c.lcMessages),
            lang("LANG", c.lang);
        EXPECT_EQ(app::LangIndexForLocales(langs, 3, app::DesktopLanguages()), c.index)
            << (c.language ? c.language : "-") << " / " << c.lcAll << " / " << c.lcMessages << " / "
            << c.lang;
    }
}

}  // namespace
}  // namespace tarsel
