#include "core/app/Startup.h"

#include <cstdio>

#include "core/app/FollowEngine.h"
#include "core/config/GeneralConfig.h"
#include "core/config/GlobalVars.h"
#include "core/config/SectionLoaders.h"
#include "core/keys/MacroCipher.h"
#include "core/keys/MacroList.h"
#include "core/platform/Clock.h"
#include "core/platform/Folders.h"
#include "core/platform/IniFile.h"
#include "core/platform/Log.h"
#include "core/platform/Texts.h"

namespace tarsel::app {
namespace {

constexpr size_t kVersionCaptionChars = 50;  // caption buffer; text cut to 49 characters
constexpr int kSeparatorLength = 50;

// Creates every missing level of `path`. The base data folder of a fresh account may not exist
// yet, so unlike the single-level creation of the product folder this one builds the chain.
bool CreateFolderChain(const std::string& path) {
    if (path.empty()) return false;
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            if (!part.empty() && !platform::DirectoryExists(part) && !platform::CreateFolder(part))
                return false;
        }
    }
    return true;
}

}  // namespace

std::string InstanceName(int msFw, int kbFw, int msPid, int kbPid) {
    char name[40];
    if (msFw != 0 && kbFw == 0)
        std::snprintf(name, sizeof name, "MUTEX_QZ_MS_%04X", static_cast<unsigned>(msPid) & 0xFFFFu);
    else if (msFw == 0 && kbFw != 0)
        std::snprintf(name, sizeof name, "MUTEX_QZ_KB_%04X", static_cast<unsigned>(kbPid) & 0xFFFFu);
    else
        std::snprintf(name, sizeof name, "MUTEX_QZ_COMBOVESK");
    return name;
}

StartupResult RunStartup(const StartupOptions& options) {
    StartupResult r;
    // Program folder (a folder that cannot be found ends the program silently).
    r.programFolder = platform::ResolveProgramFolder(options.programDir);
    if (r.programFolder.empty()) return r;
    r.ok = true;

    // The sensor table first: sensor sections are checked against it.
    config::BuildSensorTable();

    r.cfgPath = CfgPath(r.programFolder);
    r.cfgFound = platform::FileExists(r.cfgPath);
    const platform::IniFile cfg = platform::IniFile::Load(r.cfgPath);
    r.desktopFolder =
        options.desktopDir ? platform::WithSlash(*options.desktopDir) : platform::DesktopFolder();
    LoadGeneralConfig(cfg, r.desktopFolder);
    // The key the macro files are enciphered with (a product setting; default built in).
    keys::LoadMacroKey(cfg);

    // User data folder: base + appdir + '/', one level below the base (the base itself when appdir
    // is empty, which has been reported).
    r.userDataBase = platform::UserDataBase(options.dataDir);
    r.userDataFolder = gVar.opt.appdir.empty() ? r.userDataBase : r.userDataBase + gVar.opt.appdir + "/";
    CreateFolderChain(r.userDataBase);
    r.userDataFolderReady = platform::CreateFolder(r.userDataFolder);
    r.configFolder = AppLinksFolder(gVar.opt.appdir, r.userDataFolder, options.dataDir.has_value());

    config::LoadDeviceKeyTables(cfg, r.userDataFolder);
    SetMacroLimits(gVar.opt.MsFw, gVar.opt.KbFw);
    r.macroLimits = gMacroLimits;

    LoadLangSkinLists(cfg, platform::IniFile::Load(platform::FindFileNoCase(r.userDataFolder, "lang.ini")));
    r.skinFolder = SkinFolder(r.programFolder);
    r.textPath = TextFilePath(r.programFolder);
    r.textsFound = LoadTexts(r.textPath);
    // Key texts name macros by the macro lists, in the window and on the command line alike.
    keys::NameMacrosFromLists();

    r.title = gVar.opt.Title.empty() ? Text("tc_title") : gVar.opt.Title;
    gVar.pszTitle = r.title;

    const platform::LocalTime t = platform::GetClock().Local();
    Log("%s", std::string(kSeparatorLength, '-').c_str());
    Log("Launch %04d-%d-%d:%dH, Ver=%s, Title=%s", t.year, t.month, t.day, t.hour, gVar.opt.Ver.c_str(),
        r.title.c_str());

    if (!gVar.opt.Ver.empty())
        r.versionCaption =
            platform::CutUtf16Units(Text("tc_version") + " " + gVar.opt.Ver, kVersionCaptionChars - 1);

    r.instanceName = InstanceName(gVar.opt.MsFw, gVar.opt.KbFw, gVar.ms.PID, gVar.kb.PID);

    if (!gVar.opt.FontName.empty()) {
        std::string font = platform::FindFileNoCase(r.programFolder, "appfont.ttf");
        if (platform::FileExists(font)) r.fontFile = font;
    }

    gPaths = AppPaths{r.programFolder,  r.userDataFolder, r.skinFolder,  r.desktopFolder,
                      r.versionCaption, r.instanceName,   r.configFolder};
    return r;
}

void LogDriverExit() { Log("Driver exit"); }

}  // namespace tarsel::app
