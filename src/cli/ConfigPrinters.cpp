// The sections of the effective configuration printed by check-config and demo, in output order.
#include "cli/ConfigReport.h"
#include "core/config/GeneralConfig.h"
#include "core/config/GlobalVars.h"
#include "core/keys/MacroLimits.h"
#include "core/platform/Texts.h"

namespace tarsel::cli {

// The list is built once, on the first call, as a function-local static, and every caller gets a
// reference to that same list. BuildConfigReport runs the printers in this order.
// ConfigReport::Section appends each new section at the end, so this order is also the section
// order of the text and the JSON output.
const std::vector<SectionPrinter>& ConfigSectionPrinters() {
    static const std::vector<SectionPrinter> printers = {
        PrintStartupSection,
        PrintOptSection,
        PrintListsSection,
        PrintMacroLimitsSection,
        // device sections (MS, SENSOR_n, key tables) go here
        PrintKbSection,
        PrintPadSection,
        PrintTextsSection,
    };
    return printers;
}

// Reads the start-up values from ctx.startup, the result of the start-up run, rather than from
// gVar.
void PrintStartupSection(const ReportContext& ctx, ConfigReport& report) {
    const app::StartupResult& s = ctx.startup;
    // logFile is filled only when opt.Debug is 2 and is an empty string otherwise. The path is a
    // plain concatenation, so a logFolder of "/d/" gives "/d/Log.txt".
    report.Section("startup")
        .Str("programFolder", s.programFolder)
        .Str("cfgPath", s.cfgPath)
        .Bool("cfgFound", s.cfgFound)
        .Str("userDataFolder", s.userDataFolder)
        .Bool("userDataFolderReady", s.userDataFolderReady)
        .Str("configFolder", s.configFolder)
        .Str("skinFolder", s.skinFolder)
        .Str("textPath", s.textPath)
        .Int("textsFound", s.textsFound)
        .Str("title", s.title)
        .Str("versionCaption", s.versionCaption)
        .Str("instanceName", s.instanceName)
        .Str("fontFile", s.fontFile)
        .Str("logFile", app::gVar.opt.Debug == 2 ? s.logFolder + "Log.txt" : "");
}

void PrintOptSection(const ReportContext&, ConfigReport& report) {
    const app::OptConfig& o = app::gVar.opt;
    report.Section("OPT")
        .Int("Debug", o.Debug)
        .Str("Title", o.Title)
        .Str("Ver", o.Ver)
        .Int("Suwnd", o.Suwnd)
        .Int("BtnTips", o.BtnTips)
        .Int("ApplyNow", o.ApplyNow)
        .Str("FontName", o.FontName)
        .Str("appdir", o.appdir)
        .Int("TrayIcon", o.TrayIcon)
        .Int("GoWithNoDev", o.GoWithNoDev)
        .Int("FrameDebug", o.FrameDebug)
        .Int("ExitOnPlugOut", o.ExitOnPlugOut)
        .Int("ComboRec", o.ComboRec)
        .Int("ProfileNum", o.ProfileNum)
        .Int("FontSize", o.FontSize)
        .Int("ViewKeyNum", o.ViewKeyNum)
        .Int("KbType", o.KbType)
        .Int("MsFw", o.MsFw)
        .Int("KbFw", o.KbFw)
        .Int("PadFw", o.PadFw)
        .Int("PopWndTrans", o.PopWndTrans)
        .Colour("ClrPopWndBkg", o.ClrPopWndBkg)
        .Int("MenuAlign", o.MenuAlign)
        .Int("RGBBarDrop", o.RGBBarDrop)
        .Point("ptKeyMsDlg", o.ptKeyMsDlg)
        .Point("ptMsMarkDlg", o.ptMsMarkDlg)
        .Point("ptMinBtn", o.ptMinBtn)
        .Point("ptResetBtn", o.ptResetBtn)
        .Point("ptNavi", o.ptNavi)
        .Int("NaviSpc", o.NaviSpc)
        .Rect("rcSubDlg", o.rcSubDlg)
        .Rect("rcHomePageBtn", o.rcHomePageBtn)
        .Rect("rcWebFacebook", o.rcWebFacebook)
        .Rect("rcWebTwitter", o.rcWebTwitter)
        .Rect("rcDevStatusBtn", o.rcDevStatusBtn)
        .Colour("Txt_clr", o.Txt_clr)
        .Colour("Btn_txt_clr_nr", o.Btn_txt_clr_nr)
        .Colour("Btn_txt_clr_ov", o.Btn_txt_clr_ov)
        .Colour("Btn_txt_clr_dn", o.Btn_txt_clr_dn)
        .Colour("Menu_txt_clr_nr", o.Menu_txt_clr_nr)
        .Colour("Menu_txt_clr_ov", o.Menu_txt_clr_ov)
        .Colour("Menu_txt_clr_dn", o.Menu_txt_clr_dn)
        .Colour("LstBox_txt_clr_nr", o.LstBox_txt_clr_nr)
        .Colour("LstBox_txt_clr_dn", o.LstBox_txt_clr_dn)
        .Colour("LstBox_bkg_clr", o.LstBox_bkg_clr)
        .Colour("LstBox_item_clr", o.LstBox_item_clr)
        .Colour("clrMask", o.clrMask)
        .Int("MacroDir", o.MacroDir)
        .Int("MacroHasMsKey", o.MacroHasMsKey)
        .Int("ListTrans", o.ListTrans)
        .Int("MacOperBtn", o.MacOperBtn)
        .Rect("rcMacroList", o.rcMacroList)
        .Rect("rcKeyList", o.rcKeyList)
        .Int("Macro_Opt_X", o.Macro_Opt_X)
        .Int("ShowMovingItem", o.ShowMovingItem)
        .Int("AutoSaveMacro", o.AutoSaveMacro)
        .Int("MacProtocol", o.MacProtocol)
        .Int("HideDrvOpt", o.HideDrvOpt)
        .Bool("combined", o.bCombined);
}

// Writes two sections: "lang.ini" holds the three selection values, and "lists" holds one item per
// skin and per language.
void PrintListsSection(const ReportContext&, ConfigReport& report) {
    const app::LangSkinLists& l = app::gVar.lists;
    ReportSection& lang = report.Section("lang.ini");
    lang.Int("PlaySound", l.PlaySound).Int("SkinsIndex", l.SkinsIndex).Int("LangIndex", l.LangIndex);
    ReportSection& lists = report.Section("lists");
    // Each entry gets a 1-based key, so the first skin is "Skins1" and the second language is
    // "Lang2". Its JSON value is an object with name and folder, and its text is "name,folder". A
    // count of zero or less adds no items.
    auto list = [&](const char* prefix, const app::ListEntry* entries, int count) {
        for (int i = 0; i < count; ++i) {
            JsonValue e = JsonValue::Object();
            e.Set("name", JsonValue::Str(entries[i].name));
            e.Set("folder", JsonValue::Str(entries[i].folder));
            // The text is passed directly to Value, so it bypasses the line-break flattening that
            // Str applies.
            lists.Value(prefix + std::to_string(i + 1), std::move(e),
                        entries[i].name + "," + entries[i].folder);
        }
    };
    list("Skins", l.skins, l.nSkins);
    list("Lang", l.langs, l.nLangs);
}

// The limits come from ctx.startup.macroLimits, not from gVar.
void PrintMacroLimitsSection(const ReportContext& ctx, ConfigReport& report) {
    const app::MacroLimits& m = ctx.startup.macroLimits;
    report.Section("macro_limits")
        .Int("MinDelay", m.MinDelay)
        .Int("MaxDelay", m.MaxDelay)
        .Int("MaxEvents", m.MaxEvents)
        .Int("MaxMacroBytes", m.MaxMacroBytes)
        .Int("MaxRepeat", m.MaxRepeat)
        .Int("MaxDeviceMacros", m.MaxDeviceMacros);
}

void PrintTextsSection(const ReportContext&, ConfigReport& report) {
    ReportSection& s = report.Section("texts");
    // Adds one entry per key, in the order TextKeys returns them. Str turns line breaks into \n
    // and \r, but only in the text form; the JSON keeps the raw text.
    for (const std::string& key : app::TextKeys()) s.Str(key, app::Text(key));
}

}  // namespace tarsel::cli
