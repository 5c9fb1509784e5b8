#include "core/app/Startup.h"

#include <unistd.h>

#include <cstdio>

#include "core/config/GeneralConfig.h"
#include "core/config/GlobalVars.h"
#include "core/config/SectionLoaders.h"
#include "core/keys/MacroCipher.h"
#include "core/keys/MacroList.h"
#include "core/platform/Clock.h"
#include "core/platform/Folders.h"
#include "core/platform/Hooks.h"
#include "core/platform/IniFile.h"
#include "core/platform/Log.h"
#include "core/platform/Texts.h"
#include "core/platform/Version.h"

namespace tarsel::app {
namespace {

constexpr size_t kVersionCaptionChars = 50;  // caption buffer; text cut to 49 characters
constexpr int kSeparatorLength = 50;

// Moves a file an older version kept elsewhere into its place, once, and notes what happened.
void MoveOld(const std::string& from, const std::string& to, std::vector<std::string>& moved) {
    if (!platform::FileExists(from) || platform::FileExists(to)) return;
    std::string why;
    if (platform::MoveOnce(from, to, &why)) {
        moved.push_back(from + " -> " + to);
    } else {
        moved.push_back(from + " not moved: " + why);
        platform::ShowMessage("The settings file " + from + " could not be moved to " + to + " (" + why +
                                  "); it is still read from its old place.",
                              "Error");
    }
}

// Log.txt that older versions wrote to the desktop: only a file this program wrote there (it opens
// with an empty line and a "mm:ss.mmm   " time stamp) is taken, never another file of that name.
bool IsOurOldLog(const std::string& path) {
    constexpr size_t kHead = 14;
    std::string why;  // not ours to report: such a file is simply left alone
    const int fd = platform::OpenRegularFile(path, &why);
    if (fd < 0) return false;
    std::string h(kHead, '\0');
    const std::optional<size_t> n = platform::ReadUpTo(fd, h.data(), kHead, &why);
    ::close(fd);
    if (!n || *n < kHead) return false;
    auto digit = [&](size_t i) { return h[i] >= '0' && h[i] <= '9'; };
    return h.compare(0, 2, "\r\n") == 0 && digit(2) && digit(3) && h[4] == ':' && digit(5) && digit(6) &&
           h[7] == '.' && digit(8) && digit(9) && digit(10) && h.compare(11, 3, "   ") == 0;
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
    if (options.logDir) {
        r.logFolder = platform::WithSlash(*options.logDir);
    } else {
        r.logFolder = platform::StateFolder();
        const std::string oldLog = platform::DesktopFolder() + "Log.txt";
        if (platform::FileExists(oldLog) && IsOurOldLog(oldLog))
            MoveOld(oldLog, r.logFolder + "Log.txt", r.moved);
    }
    LoadGeneralConfig(cfg, r.logFolder);
    // The key the macro files are enciphered with (a product setting; default built in).
    keys::LoadMacroKey(cfg);

    // User data folder: base + appdir + '/', one level below the base (the base itself when appdir
    // is empty, which has been reported).
    r.userDataBase = platform::UserDataBase(options.dataDir);
    r.userDataFolder = gVar.opt.appdir.empty() ? r.userDataBase : r.userDataBase + gVar.opt.appdir + "/";
    platform::CreateFolderChain(r.userDataBase);
    r.userDataFolderReady = platform::CreateFolder(r.userDataFolder);
    // The settings (lang.ini) live in the configuration folder; older versions kept them in the
    // user data folder, from where they are moved once.
    r.configFolder =
        platform::ProductConfigFolder(gVar.opt.appdir, r.userDataFolder, options.dataDir.has_value());
    if (r.configFolder != r.userDataFolder)
        MoveOld(platform::FindFileNoCase(r.userDataFolder, "lang.ini"), r.configFolder + "lang.ini", r.moved);

    config::LoadDeviceKeyTables(cfg, r.userDataFolder);
    SetMacroLimits(gVar.opt.MsFw, gVar.opt.KbFw);
    r.macroLimits = gMacroLimits;

    // Where the move failed, the file is still read from its old place.
    std::string langIni = platform::FindFileNoCase(r.configFolder, "lang.ini");
    if (!platform::FileExists(langIni)) langIni = platform::FindFileNoCase(r.userDataFolder, "lang.ini");
    LoadLangSkinLists(cfg, platform::IniFile::Load(langIni));
    r.skinFolder = SkinFolder(r.programFolder);
    r.textPath = TextFilePath(r.programFolder);
    r.textsFound = LoadTexts(r.textPath);
    // Key texts name macros by the macro lists, in the window and on the command line alike.
    keys::NameMacrosFromLists();

    r.title = gVar.opt.Title.empty() ? Text("tc_title") : gVar.opt.Title;
    gVar.pszTitle = r.title;

    const platform::LocalTime t = platform::GetClock().Local();
    Log("%s", std::string(kSeparatorLength, '-').c_str());
    // The version is the program's own: one number in the window, in --version and in the package.
    // Ver of cfg.ini (the product's data) is still read and reported by check-config.
    Log("Launch %04d-%d-%d:%dH, Ver=%s, Title=%s", t.year, t.month, t.day, t.hour, platform::ProgramVersion(),
        r.title.c_str());
    for (const std::string& m : r.moved) Log("Moved %s", m.c_str());

    const std::string label = Text("tc_version");
    r.versionCaption = platform::CutUtf16Units(
        label.empty() ? std::string(platform::ProgramVersion()) : label + " " + platform::ProgramVersion(),
        kVersionCaptionChars - 1);

    r.instanceName = InstanceName(gVar.opt.MsFw, gVar.opt.KbFw, gVar.ms.PID, gVar.kb.PID);

    if (!gVar.opt.FontName.empty()) {
        std::string font = platform::FindFileNoCase(r.programFolder, "appfont.ttf");
        if (platform::FileExists(font)) r.fontFile = font;
    }

    gPaths = AppPaths{r.programFolder, r.userDataFolder, r.skinFolder,  r.logFolder,
                      r.configFolder,  r.versionCaption, r.instanceName};
    return r;
}

void LogDriverExit() { Log("Driver exit"); }

}  // namespace tarsel::app
