#include <gtest/gtest.h>

#include <filesystem>

#include "AppTestUtil.h"
#include "core/app/Startup.h"
#include "core/config/GlobalVars.h"
#include "core/platform/Clock.h"
#include "core/platform/Folders.h"
#include "core/platform/Texts.h"
#include "core/platform/Version.h"

using namespace tarsel;
using testutil::RecordMessages;
using testutil::ScopedEnv;
using testutil::TempDir;

namespace {

app::StartupResult StartIn(const TempDir& prog, const TempDir& data) {
    app::StartupOptions o;
    o.programDir = prog.Path();
    o.dataDir = data.Path() + "share";  // does not exist yet
    o.logDir = data.Path();
    return app::RunStartup(o);
}

const char* kTexts =
    "<r><config><tc_title>Text Title</tc_title><tc_version>Version</tc_version></config></r>";

}  // namespace

TEST(Startup, InstanceNameByFamilies) {
    EXPECT_EQ(app::InstanceName(2, 0, 0x5A1, 0x1234), "MUTEX_QZ_MS_05A1");
    EXPECT_EQ(app::InstanceName(0, 20, 0x5A1, 0xfe2b), "MUTEX_QZ_KB_FE2B");
    EXPECT_EQ(app::InstanceName(2, 20, 1, 2), "MUTEX_QZ_COMBOVESK");
    EXPECT_EQ(app::InstanceName(0, 0, 1, 2), "MUTEX_QZ_COMBOVESK");
    EXPECT_NE(app::InstanceName(2, 0, 0x5A1, 0), app::InstanceName(2, 0, 0x5A2, 0));
}

TEST(Startup, LoadsEverythingAndLogsTheLaunch) {
    RecordMessages rec;
    std::vector<std::string> lines;
    app::SetLogObserver([&](const std::string& l) { lines.push_back(l); });
    platform::ScopedVirtualClock clock;
    TempDir prog, data;
    prog.Write("Cfg.INI",
               "[OPT]\nDebug=2\nVer=1.2\nappdir=Prod\nMsFw=2\nKbFw=20\nMacProtocol=1\nFontName=Face\n"
               "[KB]\nPID=0x1234\n[SENSOR_1]\nSensor=0x3050\n");
    prog.Write("text.xml", kTexts);
    prog.Write("appfont.ttf", "font");
    const app::StartupResult r = StartIn(prog, data);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_TRUE(r.cfgFound);
    EXPECT_EQ(r.programFolder, prog.Path());
    EXPECT_EQ(r.userDataFolder, data.Path() + "share/Prod/");
    EXPECT_TRUE(r.userDataFolderReady);
    EXPECT_TRUE(platform::DirectoryExists(r.userDataFolder));
    EXPECT_EQ(r.textPath, prog.Path() + "text.xml");
    EXPECT_EQ(r.skinFolder, prog.Path() + "skins/");
    EXPECT_EQ(r.title, "Text Title");
    EXPECT_EQ(app::gVar.pszTitle, "Text Title");
    EXPECT_EQ(r.versionCaption, std::string("Version ") + platform::ProgramVersion());  // not Ver of cfg.ini
    EXPECT_EQ(r.instanceName, "MUTEX_QZ_COMBOVESK");
    EXPECT_EQ(r.macroLimits.MaxDeviceMacros, 64);
    EXPECT_EQ(r.fontFile, prog.Path() + "appfont.ttf");
    EXPECT_EQ(app::gPaths.userDataFolder, r.userDataFolder);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], std::string(50, '-'));
    EXPECT_EQ(lines.back(),
              std::string("Launch 2026-1-2:3H, Ver=") + platform::ProgramVersion() + ", Title=Text Title");
    EXPECT_NE(testutil::ReadAll(data.Path() + "Log.txt").find("Launch 2026-1-2:3H"), std::string::npos);
}

TEST(Startup, LanguageListChoosesTheTextFileAndTitleKeyWins) {
    RecordMessages rec;
    TempDir prog, data;
    prog.Write("cfg.ini", "[OPT]\nTitle=Own Title\nVer=" + std::string(9, 'V') +
                              "\nappdir=P\nMacProtocol=2\nHideDrvOpt=0\nLang1=English,en\nLang2=Other,xx\n");
    prog.Write("text.xml", "<r><config><tc_version>wrong file</tc_version></config></r>");
    prog.Write("Text/xx/text.xml",
               "<r><config><tc_version>" + std::string(60, 'v') + "</tc_version></config></r>");
    data.Write("share/P/lang.ini", "[OPT]\nLangIndex=1\n");
    const app::StartupResult r = StartIn(prog, data);
    EXPECT_EQ(r.textPath, prog.Path() + "Text/xx/text.xml");
    EXPECT_EQ(r.textsFound, 1);
    EXPECT_EQ(r.title, "Own Title");
    EXPECT_EQ(r.versionCaption, std::string(49, 'v'));  // cut to 49 characters
    EXPECT_EQ(r.instanceName, "MUTEX_QZ_COMBOVESK");    // no family at all
    EXPECT_EQ(r.fontFile, "");
}

TEST(Startup, EmptyProgramFolderGivesDefaultsAndEmptyTexts) {
    RecordMessages rec;
    TempDir prog, data;
    const app::StartupResult r = StartIn(prog, data);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.cfgFound);
    EXPECT_EQ(rec.Texts(), (std::vector<std::string>{"APPDATA=NULL", "Macro Protocol is unknown"}));
    EXPECT_EQ(r.userDataFolder, data.Path() + "share/");  // empty appdir: the base itself
    EXPECT_EQ(r.title, "");
    EXPECT_EQ(r.versionCaption, platform::ProgramVersion());  // no tc_version text: the number alone
    EXPECT_EQ(r.textsFound, 0);
    EXPECT_EQ(app::Text("tc_ok"), "");
    EXPECT_EQ(r.macroLimits.MaxEvents, 0);
}

// The data folder name is one folder below the local data folder: a product file cannot move the
// profiles and macros elsewhere with separators or dot-names; it goes on as without a name.
TEST(Startup, AnAppdirThatIsNoSingleFolderNameIsRefused) {
    const struct {
        const char* appdir;
        const char* message;
    } cases[] = {
        {"..", "appdir \"..\" is not a valid file name"},
        {".", "appdir \".\" is not a valid file name"},
        {"../../x", "appdir \"../../x\" holds a folder separator"},
        {"a/b", "appdir \"a/b\" holds a folder separator"},
        {"a\\b", "appdir \"a\\b\" holds a folder separator"},
    };
    for (const auto& c : cases) {
        RecordMessages rec;
        TempDir prog, data;
        prog.Write("cfg.ini", std::string("[OPT]\nMacProtocol=1\nappdir=") + c.appdir + "\n");
        const app::StartupResult r = StartIn(prog, data);
        EXPECT_EQ(rec.Texts(),
                  (std::vector<std::string>{std::string(c.message) +
                                            "; the user data folder must be one folder name, none is used"}))
            << c.appdir;
        EXPECT_EQ(r.userDataFolder, data.Path() + "share/") << c.appdir;
        EXPECT_EQ(app::gVar.opt.appdir, "") << c.appdir;
        EXPECT_FALSE(platform::DirectoryExists(data.Path() + "x")) << c.appdir;
    }
}

TEST(Startup, EveryProductFolderHasItsTexts) {
    // Each product folder carries texts (its own or a link to the demo's), so the window shows
    // captions and messages on it.
    namespace fs = std::filesystem;
    int products = 0;
    for (const auto& e : fs::directory_iterator(TARSEL_SOURCE_DIR "/data/products")) {
        if (!e.is_directory()) continue;
        RecordMessages rec;
        TempDir data;
        app::StartupOptions o;
        o.programDir = e.path().string() + "/";
        o.dataDir = data.Path() + "share";
        o.logDir = data.Path();
        const app::StartupResult r = app::RunStartup(o);
        ASSERT_TRUE(r.ok) << e.path();
        EXPECT_GT(r.textsFound, 100) << e.path();
        EXPECT_FALSE(app::Text("tc_click").empty()) << e.path();
        ++products;
    }
    EXPECT_GE(products, 6);
}

// Settings, state and the debug log of older versions are moved to the XDG folders once: the
// language choice in lang.ini and the lines of Log.txt come along, nothing is lost, and a file on
// the desktop that the program did not write stays where it is.
TEST(Startup, SettingsAndTheDebugLogMoveToTheirFoldersOnce) {
    RecordMessages rec;
    TempDir prog, home;
    ScopedEnv h("HOME", home.Path() + "home"), d("XDG_DATA_HOME", home.Path() + "xdg"),
        c("XDG_CONFIG_HOME", home.Path() + "cfg"), st("XDG_STATE_HOME", home.Path() + "state");
    prog.Write("cfg.ini",
               "[OPT]\nDebug=2\nappdir=Prod\nMacProtocol=1\nHideDrvOpt=0\nSkins1=Dark,skins\n"
               "Lang1=English,en\nLang2=Other,xx\n");
    prog.Write("Text/en/text.xml", kTexts);
    prog.Write("Text/xx/text.xml", "<r><config><tc_title>Other</tc_title></config></r>");
    const std::string oldLang = home.Write("xdg/Prod/lang.ini", "[OPT]\nLangIndex=1\nPlaySound=1\n");
    const std::string oldLog = home.Write("home/Desktop/Log.txt", "\r\n01:02.003   an older line");
    const std::string newLang = home.Path() + "cfg/tarsel/Prod/lang.ini";
    const std::string newLog = home.Path() + "state/tarsel/Log.txt";
    app::StartupOptions o;
    o.programDir = prog.Path();

    app::StartupResult r = app::RunStartup(o);
    EXPECT_TRUE(rec.messages.empty()) << rec.Texts().front();
    EXPECT_EQ(r.configFolder, home.Path() + "cfg/tarsel/Prod/");
    EXPECT_EQ(r.logFolder, home.Path() + "state/tarsel/");
    EXPECT_EQ(r.moved, (std::vector<std::string>{oldLog + " -> " + newLog, oldLang + " -> " + newLang}));
    EXPECT_FALSE(platform::FileExists(oldLang));
    EXPECT_FALSE(platform::FileExists(oldLog));
    EXPECT_EQ(testutil::ReadAll(newLang), "[OPT]\nLangIndex=1\nPlaySound=1\n");
    EXPECT_EQ(r.textPath, prog.Path() + "Text/xx/text.xml");  // the choice came along
    EXPECT_EQ(app::gVar.lists.PlaySound, 1);
    const std::string log = testutil::ReadAll(newLog);
    EXPECT_EQ(log.rfind("\r\n01:02.003   an older line\r\n", 0), 0u) << log;  // appended to
    EXPECT_NE(log.find("Launch "), std::string::npos);

    // Once only: the next start finds everything in place and moves nothing.
    r = app::RunStartup(o);
    EXPECT_TRUE(r.moved.empty());
    EXPECT_EQ(r.textPath, prog.Path() + "Text/xx/text.xml");

    // A file in the old place beside one in the new: the new one holds, the old one is left alone.
    // A Log.txt on the desktop that the program did not write is never taken.
    home.Write("xdg/Prod/lang.ini", "[OPT]\nLangIndex=0\n");
    home.Write("home/Desktop/Log.txt", "my own notes");
    std::filesystem::remove(newLog);
    r = app::RunStartup(o);
    EXPECT_TRUE(r.moved.empty());
    EXPECT_EQ(r.textPath, prog.Path() + "Text/xx/text.xml");
    EXPECT_EQ(testutil::ReadAll(oldLang), "[OPT]\nLangIndex=0\n");
    EXPECT_EQ(testutil::ReadAll(oldLog), "my own notes");

    // With the data folder named on the command line, lang.ini stays beside the profiles.
    o.dataDir = home.Path() + "given";
    home.Write("given/Prod/lang.ini", "[OPT]\nLangIndex=0\n");
    r = app::RunStartup(o);
    EXPECT_EQ(r.configFolder, home.Path() + "given/Prod/");
    EXPECT_EQ(r.textPath, prog.Path() + "Text/en/text.xml");
    EXPECT_TRUE(platform::FileExists(home.Path() + "given/Prod/lang.ini"));
}
