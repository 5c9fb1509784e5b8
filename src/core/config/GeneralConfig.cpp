/*
 * Reads the OPT section of cfg.ini into gVar.opt and the skin and language lists into gVar.lists,
 * then turns those choices into the skin folder and the language file path. LoadGeneralConfig
 * clears the whole gVar, lists and HideDrvOpt included, so it has to run before LoadLangSkinLists.
 * SkinFolder and TextFilePath read gVar.lists, so they are useful only after the lists are loaded.
 * The language index comes from lang.ini when the key is there; otherwise the desktop's locale
 * variables are matched against the folders of the language list. Every problem is shown through
 * the message hook, and loading goes on with the value it has.
 */
#include "core/config/GeneralConfig.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/config/GlobalVars.h"
#include "core/config/SectionLoaders.h"
#include "core/config/ValueReaders.h"
#include "core/platform/Folders.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"
#include "core/platform/NameCheck.h"
#include "core/platform/Strings.h"

namespace tarsel::app {
namespace {

constexpr const char* kOpt = "OPT";
constexpr size_t kTitleChars = 100;  // buffer sizes in characters (value cut to size - 1)
constexpr size_t kVerChars = 10;
constexpr size_t kNameChars = 30;        // FontName, appdir
constexpr size_t kListValueChars = 260;  // Skins%d / Lang%d values
constexpr size_t kEntryChars = 30;       // each part of a list entry is stored in 30 characters
// This is also the size of the entry arrays ReadListEntries fills. Keys are numbered from 1, so
// the lists run from Skins1 to Skins10 and from Lang1 to Lang10.
constexpr int kMaxListEntries = 10;

// Every report in this file goes through here with the caption "Error", except the ProfileNum
// report, which uses "Warning".
void Error(const std::string& text) { platform::ShowMessage(text, "Error"); }

// Reads "name,folder" entries of `format` ("Skins%d" / "Lang%d"). Returns false when an entry is
// invalid (message shown): the whole list loading then ends.
bool ReadListEntries(const platform::IniFile& cfg, const char* format, ListEntry (&entries)[10], int& count) {
    // count grows only as entries are accepted. On a false return it still holds the entries read
    // before the bad one.
    count = 0;
    for (int i = 1; i <= kMaxListEntries; ++i) {
        char key[32];
        // For example, "Skins%d" with i = 3 gives the key "Skins3".
        std::snprintf(key, sizeof key, format, i);
        std::string value = cfg.GetString(kOpt, key, "", kListValueChars);
        if (value.empty()) break;  // a missing (or empty) key ends the list
        size_t comma = value.find(',');
        // A value with no comma, or with nothing after its comma, is rejected: "Dark" and "Dark,"
        // both fail, while "Dark,d" passes.
        if (comma == std::string::npos || comma + 1 >= value.size()) {
            char msg[48];
            // The text is appended to the format so that %d takes the entry number, which gives
            // for example "Skins3 is invalidate".
            std::snprintf(msg, sizeof msg, (std::string(format) + " is invalidate").c_str(), i);
            Error(msg);
            return false;
        }
        ListEntry& e = entries[count++];
        // Both parts are trimmed and cut to 29 UTF-16 units, which fits the 30-character storage
        // of each part.
        e.name = platform::CutUtf16Units(platform::Trim(std::string_view(value).substr(0, comma)),
                                         kEntryChars - 1);
        e.folder = platform::CutUtf16Units(platform::Trim(std::string_view(value).substr(comma + 1)),
                                           kEntryChars - 1);
    }
    return true;
}

// Reports an index outside a non-empty list and falls back to the first entry.
void CheckIndex(int& index, int count, const char* message) {
    // With an empty list the index is left as it is. SkinFolder and TextFilePath check the range
    // again before they use it.
    if (count > 0 && (index < 0 || index >= count)) {
        Error(message);
        index = 0;
    }
}

}  // namespace

std::string CfgPath(const std::string& programFolder) {
    return platform::FindFileNoCase(programFolder, "cfg.ini");
}

void LoadGeneralConfig(const std::string& programFolder, const std::string& logFolder) {
    LoadGeneralConfig(platform::IniFile::Load(CfgPath(programFolder)), logFolder);
}

void LoadGeneralConfig(const platform::IniFile& cfg, const std::string& logFolder) {
    using config::ReadColour;
    using config::ReadPoint;
    using config::ReadRect;
    // This wipes the whole record, including lists, sensors and key tables. Anything loaded into
    // gVar before this call is lost.
    ClearGlobalVars();
    OptConfig& o = gVar.opt;
    // A default-constructed OptConfig supplies every fallback value below.
    const OptConfig d;  // defaults

    o.Debug = cfg.GetInt(kOpt, "Debug", d.Debug);
    o.Title = cfg.GetString(kOpt, "Title", "", kTitleChars);
    o.Ver = cfg.GetString(kOpt, "Ver", "", kVerChars);
    // Debug is read first because the log setup takes it.
    SetupLog(o.Debug, logFolder);

    o.Suwnd = cfg.GetInt(kOpt, "Suwnd", d.Suwnd);
    o.BtnTips = cfg.GetInt(kOpt, "BtnTips", d.BtnTips);
    o.ApplyNow = cfg.GetInt(kOpt, "ApplyNow", d.ApplyNow);
    o.FontName = cfg.GetString(kOpt, "FontName", "", kNameChars);
    o.appdir = cfg.GetString(kOpt, "appdir", "", kNameChars);
    // An empty appdir is only reported, and loading goes on.
    if (o.appdir.empty()) {
        Error("APPDATA=NULL");
    } else if (auto why = platform::CheckName(o.appdir, "appdir")) {
        // The user data folder is one folder below the local data folder: a separator or a dot-name
        // would put the profiles and macros somewhere else. Go on as without a name.
        Error(*why + "; the user data folder must be one folder name, none is used");
        o.appdir.clear();
    }
    o.TrayIcon = cfg.GetInt(kOpt, "TrayIcon", d.TrayIcon);
    o.GoWithNoDev = cfg.GetInt(kOpt, "GoWithNoDev", d.GoWithNoDev);
    o.FrameDebug = cfg.GetInt(kOpt, "FrameDebug", d.FrameDebug);
    o.ExitOnPlugOut = cfg.GetInt(kOpt, "ExitOnPlugOut", d.ExitOnPlugOut);
    o.ComboRec = cfg.GetInt(kOpt, "ComboRec", d.ComboRec);
    o.ProfileNum = cfg.GetInt(kOpt, "ProfileNum", d.ProfileNum);
    // The value is pulled to the nearer end of the range. For example, -3 is reported and 0 is
    // used; a value above the maximum becomes kMaxStoredProfiles.
    if (o.ProfileNum < 0 || o.ProfileNum > kMaxStoredProfiles) {
        const int kept = o.ProfileNum < 0 ? 0 : kMaxStoredProfiles;
        platform::ShowMessage("ProfileNum " + std::to_string(o.ProfileNum) + " is outside 0 to " +
                                  std::to_string(kMaxStoredProfiles) + " (the profiles the store holds); " +
                                  std::to_string(kept) + " is used",
                              "Warning");
        o.ProfileNum = kept;
    }
    o.FontSize = cfg.GetInt(kOpt, "FontSize", d.FontSize);
    o.ViewKeyNum = cfg.GetInt(kOpt, "ViewKeyNum", d.ViewKeyNum);
    o.KbType = cfg.GetInt(kOpt, "KbType", d.KbType);
    o.MsFw = cfg.GetInt(kOpt, "MsFw", d.MsFw);
    o.KbFw = cfg.GetInt(kOpt, "KbFw", d.KbFw);
    o.PadFw = cfg.GetInt(kOpt, "PadFw", d.PadFw);
    o.PopWndTrans = cfg.GetInt(kOpt, "PopWndTrans", d.PopWndTrans);
    o.ClrPopWndBkg = ReadColour(cfg, kOpt, "ClrPopWndBkg", d.ClrPopWndBkg);
    o.MenuAlign = cfg.GetInt(kOpt, "MenuAlign", d.MenuAlign);
    o.RGBBarDrop = cfg.GetInt(kOpt, "RGBBarDrop", d.RGBBarDrop);
    o.ptKeyMsDlg = ReadPoint(cfg, kOpt, "ptKeyMsDlg", d.ptKeyMsDlg);
    o.ptMsMarkDlg = ReadPoint(cfg, kOpt, "ptMsMarkDlg", d.ptMsMarkDlg);
    o.ptMinBtn = ReadPoint(cfg, kOpt, "ptMinBtn", d.ptMinBtn);
    o.ptResetBtn = ReadPoint(cfg, kOpt, "ptResetBtn", d.ptResetBtn);
    o.ptNavi = ReadPoint(cfg, kOpt, "ptNavi", d.ptNavi);
    o.NaviSpc = cfg.GetInt(kOpt, "NaviSpc", d.NaviSpc);
    o.rcSubDlg = ReadRect(cfg, kOpt, "rcSubDlg", d.rcSubDlg);
    o.rcHomePageBtn = ReadRect(cfg, kOpt, "rcHomePageBtn", d.rcHomePageBtn);
    o.rcWebFacebook = ReadRect(cfg, kOpt, "rcWebFacebook", d.rcWebFacebook);
    o.rcWebTwitter = ReadRect(cfg, kOpt, "rcWebTwitter", d.rcWebTwitter);
    o.rcDevStatusBtn = ReadRect(cfg, kOpt, "rcDevStatusBtn", d.rcDevStatusBtn);
    o.Txt_clr = ReadColour(cfg, kOpt, "Txt_clr", d.Txt_clr);
    o.Btn_txt_clr_nr = ReadColour(cfg, kOpt, "Btn_txt_clr_nr", d.Btn_txt_clr_nr);
    o.Btn_txt_clr_ov = ReadColour(cfg, kOpt, "Btn_txt_clr_ov", d.Btn_txt_clr_ov);
    o.Btn_txt_clr_dn = ReadColour(cfg, kOpt, "Btn_txt_clr_dn", d.Btn_txt_clr_dn);
    o.Menu_txt_clr_nr = ReadColour(cfg, kOpt, "Menu_txt_clr_nr", d.Menu_txt_clr_nr);
    o.Menu_txt_clr_ov = ReadColour(cfg, kOpt, "Menu_txt_clr_ov", d.Menu_txt_clr_ov);
    o.Menu_txt_clr_dn = ReadColour(cfg, kOpt, "Menu_txt_clr_dn", d.Menu_txt_clr_dn);
    o.LstBox_txt_clr_nr = ReadColour(cfg, kOpt, "LstBox_txt_clr_nr", d.LstBox_txt_clr_nr);
    o.LstBox_txt_clr_dn = ReadColour(cfg, kOpt, "LstBox_txt_clr_dn", d.LstBox_txt_clr_dn);
    o.LstBox_bkg_clr = ReadColour(cfg, kOpt, "LstBox_bkg_clr", d.LstBox_bkg_clr);
    o.LstBox_item_clr = ReadColour(cfg, kOpt, "LstBox_item_clr", d.LstBox_item_clr);
    o.clrMask = ReadColour(cfg, kOpt, "clrMask", d.clrMask);
    o.MacroDir = cfg.GetInt(kOpt, "MacroDir", d.MacroDir);
    o.MacroHasMsKey = cfg.GetInt(kOpt, "MacroHasMsKey", d.MacroHasMsKey);
    o.ListTrans = cfg.GetInt(kOpt, "ListTrans", d.ListTrans);
    o.MacOperBtn = cfg.GetInt(kOpt, "MacOperBtn", d.MacOperBtn);
    o.rcMacroList = ReadRect(cfg, kOpt, "rcMacroList", d.rcMacroList);
    // The step list sits right of the macro list by default, at the same height.
    o.rcKeyList = ReadRect(cfg, kOpt, "rcKeyList", Rect{550, o.rcMacroList.top, 790, o.rcMacroList.bottom});
    // The default is derived from the step list just read. When rcKeyList is absent its right edge
    // is 790, so Macro_Opt_X defaults to 810.
    o.Macro_Opt_X = cfg.GetInt(kOpt, "Macro_Opt_X", o.rcKeyList.right + 20);
    o.ShowMovingItem = cfg.GetInt(kOpt, "ShowMovingItem", d.ShowMovingItem);
    o.AutoSaveMacro = cfg.GetInt(kOpt, "AutoSaveMacro", d.AutoSaveMacro);
    o.MacProtocol = cfg.GetInt(kOpt, "MacProtocol", d.MacProtocol);
    // An unknown protocol is only reported; the value read is kept.
    if (o.MacProtocol != 1 && o.MacProtocol != 2) Error("Macro Protocol is unknown");

    // Set when at least two device families are enabled. For example, MsFw=1, KbFw=20 and PadFw=0
    // count 2, so the flag is true.
    o.bCombined = (o.MsFw != 0) + (o.KbFw != 0) + (o.PadFw != 0) >= 2;

    // The section loaders report their own problems; their results are not looked at.
    if (o.MsFw != 0) config::LoadMouseSection(cfg);
    if (o.KbFw != 0) config::LoadKeyboardSection(cfg);
    if (o.PadFw != 0) config::LoadPadSection(cfg);
}

void LoadLangSkinLists(const std::string& programFolder, const std::string& configFolder) {
    LoadLangSkinLists(platform::IniFile::Load(CfgPath(programFolder)),
                      platform::IniFile::Load(platform::FindFileNoCase(configFolder, "lang.ini")));
}

void LoadLangSkinLists(const platform::IniFile& cfg, const platform::IniFile& langIni) {
    LangSkinLists& l = gVar.lists;
    // The lists are reset first so that no entry from an earlier call survives.
    l = LangSkinLists{};
    l.PlaySound = langIni.GetInt(kOpt, "PlaySound", 0);
    // HideDrvOpt is stored in gVar.opt, so a later LoadGeneralConfig would clear it again.
    gVar.opt.HideDrvOpt = cfg.GetInt(kOpt, "HideDrvOpt", 1);
    if (gVar.opt.HideDrvOpt & 1) return;  // no lists: "skins" and text.xml of the program folder

    // A bad Skins entry ends loading here, and the language list is then never read.
    if (!ReadListEntries(cfg, "Skins%d", l.skins, l.nSkins)) return;
    // The chosen skin comes from lang.ini (the settings folder), while the list itself comes from
    // cfg.ini.
    l.SkinsIndex = langIni.GetInt(kOpt, "SkinsIndex", 0);
    CheckIndex(l.SkinsIndex, l.nSkins, "SkinsIndex is invalidate");
    // A bad Lang entry returns before LangIndex is read or checked.
    if (!ReadListEntries(cfg, "Lang%d", l.langs, l.nLangs)) return;
    // Without a choice in lang.ini the desktop's language is taken when the product has it.
    l.LangIndex = langIni.HasKey(kOpt, "LangIndex")
                      ? langIni.GetInt(kOpt, "LangIndex", 0)
                      : LangIndexForLocales(l.langs, l.nLangs, DesktopLanguages());
    CheckIndex(l.LangIndex, l.nLangs, "LangIndex is invalidate");
}

std::string SkinFolder(const std::string& programFolder) {
    // Folder names of the program folder are matched without regard to case, like its files.
    const LangSkinLists& l = gVar.lists;
    // The range is checked again because the list may be empty, or HideDrvOpt may have skipped
    // loading it.
    if (l.nSkins > 0 && l.SkinsIndex >= 0 && l.SkinsIndex < l.nSkins)
        return platform::FindFileNoCase(programFolder, l.skins[l.SkinsIndex].folder) + "/";
    return platform::FindFileNoCase(programFolder, "skins") + "/";
}

namespace {

// The entry for one locale, -1 when the product has none for it.
int MatchLocale(const ListEntry* langs, int count, const std::string& locale) {
    // The codeset and modifier are cut off and the rest is lowercased. For example,
    // "de_AT.UTF-8@euro" gives full "de_at" and language "de".
    const std::string full = platform::AsciiLower(locale.substr(0, locale.find_first_of(".@")));
    const std::string language = full.substr(0, full.find('_'));
    int byLanguage = -1;
    for (int i = 0; i < count; ++i) {
        const std::string folder = platform::AsciiLower(langs[i].folder);
        // An exact language-and-territory match returns at once. The first language-only match is
        // remembered in case no exact match follows.
        if (!full.empty() && folder == full) return i;
        if (byLanguage < 0 && !language.empty() && folder == language) byLanguage = i;
    }
    // The result is -1 when no folder matched.
    return byLanguage;
}

// "C.UTF-8" reduces to "C" and counts as plain. An empty locale, meaning no variable is set,
// counts as plain too.
bool IsPlainLocale(const std::string& locale) {
    const std::string name = locale.substr(0, locale.find_first_of(".@"));
    return name.empty() || name == "C" || name == "POSIX";
}

}  // namespace

int LangIndexForLocale(const ListEntry* langs, int count, const std::string& locale) {
    // Maps "no match" (-1) to the first entry.
    return std::max(0, MatchLocale(langs, count, locale));
}

int LangIndexForLocales(const ListEntry* langs, int count, const std::vector<std::string>& locales) {
    // The locales are tried in order, so the first one the product has a folder for wins over
    // better matches later in the list.
    for (const std::string& locale : locales)
        if (const int i = MatchLocale(langs, count, locale); i >= 0) return i;
    return 0;
}

std::string DesktopLocale() {
    // Checked in this order, and an empty value is skipped, as gettext does.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return "";
}

std::vector<std::string> DesktopLanguages() {
    const std::string locale = DesktopLocale();
    std::vector<std::string> out;
    const char* language = std::getenv("LANGUAGE");
    // LANGUAGE is ignored when the locale is plain. Empty pieces are dropped, so
    // LANGUAGE="fr:de::en" with LANG="es_ES.UTF-8" gives fr, de, en, es_ES.UTF-8.
    if (language && !IsPlainLocale(locale)) {
        const std::string list = language;
        // The loop also runs at start == size so that the piece after the last colon is taken.
        // start then becomes size + 1 and the loop ends.
        for (size_t start = 0; start <= list.size();) {
            size_t colon = list.find(':', start);
            if (colon == std::string::npos) colon = list.size();
            if (colon > start) out.push_back(list.substr(start, colon - start));
            start = colon + 1;
        }
    }
    // The locale itself comes last, as the fallback after every LANGUAGE entry.
    if (!locale.empty()) out.push_back(locale);
    return out;
}

std::string TextFilePath(const std::string& programFolder) {
    const LangSkinLists& l = gVar.lists;
    // The "Text" folder and "text.xml" are each looked up without regard to case.
    if (l.nLangs > 0 && l.LangIndex >= 0 && l.LangIndex < l.nLangs)
        return platform::FindFileNoCase(
            platform::FindFileNoCase(programFolder, "Text") + "/" + l.langs[l.LangIndex].folder + "/",
            "text.xml");
    return platform::FindFileNoCase(programFolder, "text.xml");
}

}  // namespace tarsel::app
