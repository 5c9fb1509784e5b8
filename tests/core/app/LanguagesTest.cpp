// Every language of the demo product is complete: each text the first (English) language has is
// present and not empty in every other language.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/app/Config.h"
#include "core/app/GlobalVars.h"
#include "core/app/Texts.h"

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
        EXPECT_EQ(app::LoadTexts(path), 330) << path;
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
