// The application links: matching, the file and its safety.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/app/AppTestUtil.h"
#include "core/profiles/AppLinks.h"

namespace tarsel::profiles {
namespace {

using platform::ActiveApp;
using testutil::ReadAll;
using testutil::RecordMessages;
using testutil::TempDir;

// exeName is the text after the last slash of exe. When exe has no slash, rfind gives npos, npos +
// 1 wraps to 0, and exeName is the whole of exe. commandName falls back to exeName when no command
// is given.
ActiveApp App(std::string exe, std::string cls, std::string title, std::string command = {}) {
    ActiveApp a;
    a.pid = 42;
    a.exe = exe;
    a.exeName = exe.substr(exe.rfind('/') + 1);
    a.commandName = command.empty() ? a.exeName : command;
    a.windowClass = cls;
    a.title = title;
    return a;
}

TEST(AppLinks, PatternsMatchByKindWithWildcardsAndWithoutRegardToCase) {
    const ActiveApp firefox =
        App("/usr/lib/firefox-esr/firefox-esr", "firefox-esr", "Videos - YouTube - Mozilla");
    // Neither the exe path nor exeName contains shooter.exe, so the exe patterns below can match
    // only through the command name.
    const ActiveApp wine = App("/usr/bin/wine64-preloader", "steam_app_42", "Shooter", "Shooter.exe");
    struct Case {
        LinkKind kind;
        const char* pattern;
        const ActiveApp& app;
        bool match;
    } cases[] = {
        {LinkKind::kExe, "firefox-esr", firefox, true},
        {LinkKind::kExe, "FIREFOX*", firefox, true},
        {LinkKind::kExe, "firefox", firefox, false},  // a plain name is the whole name
        {LinkKind::kExe, "/usr/lib/*/firefox-esr", firefox, true},
        {LinkKind::kExe, "/usr/bin/*", firefox, false},
        {LinkKind::kExe, "shooter.exe", wine, true},  // the name it was started as, under Wine
        {LinkKind::kExe, "Sho?ter.exe", wine, true},
        {LinkKind::kClass, "Firefox-ESR", firefox, true},
        {LinkKind::kClass, "steam_app_*", wine, true},
        {LinkKind::kClass, "firefox", firefox, false},
        {LinkKind::kTitle, "youtube", firefox, true},    // plain text: anywhere in the title
        {LinkKind::kTitle, "*YouTube", firefox, false},  // with a wildcard: the whole title
        {LinkKind::kTitle, "*YouTube*", firefox, true},
        {LinkKind::kTitle, "Netflix", firefox, false},
    };
    for (const Case& c : cases) {
        // Each link uses profile 1 and the name P; only the kind and the pattern vary between
        // cases.
        const AppLink l{1, "P", c.kind, c.pattern};
        EXPECT_EQ(LinkMatches(l, c.app), c.match) << LinkKindName(c.kind) << " " << c.pattern;
    }
    // Wildcards of a pattern never run away: a long title against many stars answers at once.
    EXPECT_FALSE(WildcardMatch("*a*a*a*a*a*a*a*a*a*a*a*b", std::string(5000, 'a')));
    EXPECT_TRUE(WildcardMatch("?ber",
                              "\xC3\xBC"
                              "ber"));  // '?' takes one character, not one byte
}

TEST(AppLinks, TitleLinksComeFirstThenClassThenExe) {
    // The list order is exe, class, title, yet Match tries title first, then class, then exe. The
    // same browser matches 3 with YouTube in its title, 2 without it, and 1 with neither class nor
    // title. An empty ActiveApp matches none.
    AppLinks links;
    links.links = {{1, "Exe", LinkKind::kExe, "firefox-esr"},
                   {2, "Class", LinkKind::kClass, "firefox-esr"},
                   {3, "Title", LinkKind::kTitle, "YouTube"}};
    const ActiveApp a = App("/usr/bin/firefox-esr", "firefox-esr", "Cats - YouTube");
    ASSERT_TRUE(links.Match(a));
    EXPECT_EQ(links.Match(a)->profileId, 3u);
    EXPECT_EQ(links.Match(App("/usr/bin/firefox-esr", "firefox-esr", "News"))->profileId, 2u);
    EXPECT_EQ(links.Match(App("/usr/bin/firefox-esr", "", ""))->profileId, 1u);
    EXPECT_EQ(links.Match(ActiveApp{}), nullptr);
}

TEST(AppLinks, TheFileReadsBackAsWrittenAndNamesItsFaults) {
    AppLinks links;
    links.settleMs = 750;
    links.desktopId = 0x11;
    links.desktopName = "Desk \"top\"";
    links.links = {{0x22, "Game", LinkKind::kExe, "C:\\Games\\*.exe"},
                   {0x23, "Web", LinkKind::kTitle, "a \"b\" c"}};
    // Serialise then Parse must return the same links, desktop name and settle time, including the
    // quotes and backslashes inside strings.
    const std::string text = links.Serialise();
    std::string why;
    const auto back = AppLinks::Parse(text, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->links, links.links);
    EXPECT_EQ(back->desktopName, links.desktopName);
    EXPECT_EQ(back->settleMs, 750u);
    // Hand-written: blank lines, comments, CRLF, a link found by the profile's name.
    const auto hand =
        AppLinks::Parse("\xEF\xBB\xBF# mine\r\n\r\nlink 0 \"Profile 2\" class \"Steam\"\r\n", &why);
    ASSERT_TRUE(hand) << why;
    EXPECT_EQ(hand->links.at(0).profileId, 0u);
    EXPECT_EQ(hand->settleMs, kDefaultSettleMs);

    struct Bad {
        const char* text;
        const char* why;
    } bad[] = {
        {"link 0x1 \"P\" exe\n", "line 1: link takes"},
        {"link -1 P exe firefox\n", "line 1: link takes"},
        {"link 0x1 \"P\" window \"x\"\n", "line 1: \"window\" is not exe, class or title"},
        {"\nlink 0x1 \"P\" exe \"\"\n", "line 2: a pattern must not be empty"},
        {"link 0x1 \"P\" exe \"a\tb\"\n", "line 1: the pattern \"a\\tb\" holds a control character"},
        {"link 0x1 \"P\" exe \"unclosed\n", "line 1: a quote is not closed"},
        {"settle 99999999\n", "line 1: settle takes"},
        {"version 2\n", "line 1: this program reads version 1 only"},
        {"rm -rf /\n", "line 1: unknown entry \"rm\""},
        {"link 0x1 \"a/b\" exe \"x\"\n", "line 1: Profile name"},
    };
    for (const Bad& b : bad) {
        why.clear();
        EXPECT_FALSE(AppLinks::Parse(b.text, &why)) << b.text;
        EXPECT_EQ(why.rfind(b.why, 0), 0u) << why;
    }
}

TEST(AppLinks, AFileThatDoesNotParseIsKeptAsideAndNeverOverwritten) {
    TempDir dir;
    RecordMessages messages;
    const std::string path = dir.Write("cfg/app-links.conf", "link 1 \"P\" exe \"x\"\nnonsense\n");
    AppLinkStore store(dir.Path() + "cfg/");
    // Load fails, keeps no links, and posts exactly one message carrying the parse reason.
    EXPECT_FALSE(store.Load());
    EXPECT_TRUE(store.Links().links.empty());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find("could not be read (line 2: unknown entry \"nonsense\")"),
              std::string::npos)
        << messages.messages[0].text;
    // The bad file waits beside the new one, whole.
    std::string aside;
    // The refused file is renamed to a name that starts with app-links.conf.bad-, and its original
    // path no longer exists.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path() + "cfg"))
        if (e.path().filename().string().rfind("app-links.conf.bad-", 0) == 0) aside = e.path();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(ReadAll(aside), "link 1 \"P\" exe \"x\"\nnonsense\n");
    EXPECT_FALSE(std::filesystem::exists(path));
    // The next save writes a fresh file; the one kept aside stays.
    ProfileRecord p;
    p.dwID = 7;
    p.SetName("Seven");
    // Add returns an empty optional when it succeeds and a reason when it refuses.
    ASSERT_FALSE(store.Add(p, LinkKind::kClass, "steam"));
    ASSERT_TRUE(store.Save()) << store.LastError();
    EXPECT_EQ(ReadAll(aside), "link 1 \"P\" exe \"x\"\nnonsense\n");
    // A second store on the same folder reads the fresh file and finds the new link.
    AppLinkStore again(dir.Path() + "cfg/");
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.Links().links.at(0).pattern, "steam");
}

TEST(AppLinks, AFailedSaveKeepsTheOldFileAndTheFolderIsMadeOnTheFirstSave) {
    TempDir dir;
    // The folder two levels below the temporary directory does not exist yet; the first Save
    // creates it.
    AppLinkStore store(dir.Path() + "deep/er/");
    ProfileRecord p;
    p.dwID = 7;
    p.SetName("Seven");
    ASSERT_FALSE(store.Add(p, LinkKind::kExe, "game"));
    ASSERT_TRUE(store.Save()) << store.LastError();
    const std::string before = ReadAll(store.Path());
    // The replacement writer fails at the Write step with error 28, shown as No space left on
    // device. Save must report that error and leave the earlier file byte for byte.
    store.SetFileWriter([](const std::string&, const void*, size_t) {
        return platform::WriteResult{platform::WriteStep::Write, 28};
    });
    store.Remove(7);
    EXPECT_FALSE(store.Save());
    EXPECT_NE(store.LastError().find("cannot be replaced: No space left on device"), std::string::npos);
    EXPECT_EQ(ReadAll(store.Path()), before);
    // Adding the same link twice, or another profile's, is refused with the reason.
    store.Links().links.push_back({7, "Seven", LinkKind::kExe, "game"});
    EXPECT_EQ(store.Add(p, LinkKind::kExe, "GAME").value_or(""),
              "\"Seven\" is already linked to exe \"GAME\"");
}

TEST(AppLinks, LinksOfDeletedProfilesAreDroppedWithAMessage) {
    CProList list;
    // Appends a record with the profile magic, the id and the name to the list.
    auto make = [&](uint32_t id, const char* name) {
        auto r = std::make_unique<ProfileRecord>();
        r->dwMagic = kProfileMagic;
        r->dwID = id;
        r->SetName(name);
        return list.Append(std::move(r));
    };
    make(1, "One");
    make(2, "Renamed");
    TempDir dir;
    AppLinkStore store(dir.Path());
    // The links point to an existing profile, a deleted one (9), a renamed one (2), and one
    // written by name only (id 0, the name in lower case). The desktop points to the deleted
    // profile 8.
    store.Links().links = {{1, "One", LinkKind::kExe, "a"},
                           {9, "Gone", LinkKind::kClass, "b"},
                           {2, "Two", LinkKind::kExe, "c"},
                           {0, "one", LinkKind::kTitle, "d"}};
    store.Links().desktopId = 8;
    store.Links().desktopName = "Old desk";
    // While the store is only the defaults a missing pro.dct left, nothing is dropped; names are
    // still found.
    EXPECT_TRUE(store.Reconcile(list, false).empty());
    EXPECT_EQ(store.Links().links.size(), 4u);
    // Even without dropping, the id-0 link finds profile One by its name, whatever the case.
    EXPECT_EQ(store.Links().links[3].profileId, 1u);
    // The id is reset so that the full Reconcile also has to find it by name.
    store.Links().links[3].profileId = 0;
    // The full Reconcile drops link 9 and desktop 8 and returns one message for each, links first,
    // then the desktop.
    const std::vector<std::string> dropped = store.Reconcile(list);
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[0],
              "The link of the profile \"Gone\" to class \"b\" was removed: the profile no longer exists.");
    EXPECT_EQ(dropped[1],
              "The desktop profile \"Old desk\" was removed from the application links: the profile no "
              "longer exists.");
    // The remaining links keep their order: One, then Renamed, then the link found by name.
    ASSERT_EQ(store.Links().links.size(), 3u);
    EXPECT_EQ(store.Links().links[1].profileName, "Renamed");  // the name follows the profile
    EXPECT_EQ(store.Links().links[2].profileId, 1u);           // a hand-written name finds its profile
    EXPECT_FALSE(store.Links().HasDesktop());
}

}  // namespace
}  // namespace tarsel::profiles
