#pragma once
// General options of cfg.ini section OPT and the language and skin lists.
// Field names follow the cfg.ini keys; the loader (config/GeneralConfig.h) reads them in this order.
#include <cstdint>
#include <string>

namespace tarsel::app {

struct Point {
    int x = 0, y = 0;
};
// right and bottom are coordinates, not sizes
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
// 0x00BBGGRR: red in the low byte
using Colour = uint32_t;

// Profiles the profile store holds (its 12 record slots); ProfileNum is kept within it.
constexpr int kMaxStoredProfiles = 12;

struct OptConfig {
    int Debug = 0;
    std::string Title;      // at most 99 characters
    std::string Ver;        // at most 9 characters
    int Suwnd = 0;
    int BtnTips = 0;
    int ApplyNow = 0;
    std::string FontName;   // at most 29 characters
    std::string appdir;     // at most 29 characters; one folder name (no separator, not "." or "..")
    int TrayIcon = 2;
    int GoWithNoDev = 0;
    int FrameDebug = 0;
    int ExitOnPlugOut = 0;
    int ComboRec = 1;
    int ProfileNum = 3;  // 0 .. kMaxStoredProfiles
    int FontSize = 14;
    int ViewKeyNum = 0;
    int KbType = 0;
    int MsFw = 0;
    int KbFw = 0;
    int PadFw = 0;
    int PopWndTrans = 255;
    Colour ClrPopWndBkg = 460294;
    int MenuAlign = 0;
    int RGBBarDrop = 0;
    Point ptKeyMsDlg{40, 120};
    Point ptMsMarkDlg{290, 54};
    Point ptMinBtn{991, 8};
    Point ptResetBtn{800, 769};
    Point ptNavi{553, 22};
    int NaviSpc = 25;
    Rect rcSubDlg{2, 95, 1065, 760};
    Rect rcHomePageBtn{};
    Rect rcWebFacebook{};
    Rect rcWebTwitter{};
    Rect rcDevStatusBtn{};
    Colour Txt_clr = 13158600;
    Colour Btn_txt_clr_nr = 13158600;
    Colour Btn_txt_clr_ov = 16777215;
    Colour Btn_txt_clr_dn = 13147203;
    Colour Menu_txt_clr_nr = 13158600;
    Colour Menu_txt_clr_ov = 16777215;
    Colour Menu_txt_clr_dn = 13147203;
    Colour LstBox_txt_clr_nr = 13158600;
    Colour LstBox_txt_clr_dn = 0;
    Colour LstBox_bkg_clr = 0;
    Colour LstBox_item_clr = 0;
    Colour clrMask = 0;
    int MacroDir = 0;
    int MacroHasMsKey = 0;
    int ListTrans = 0;
    int MacOperBtn = 0;
    Rect rcMacroList{311, 80, 549, 557};
    Rect rcKeyList{550, 80, 790, 557};
    int Macro_Opt_X = 810;
    int ShowMovingItem = 1;
    int AutoSaveMacro = 1;
    int MacProtocol = 0;
    int HideDrvOpt = 1;

    // derived
    bool bCombined = false;  // at least two of MsFw, KbFw, PadFw non-zero
};

struct ListEntry {
    std::string name;    // display name, at most 29 characters
    std::string folder;  // at most 29 characters
};

struct LangSkinLists {
    int PlaySound = 0;
    int SkinsIndex = 0;
    int LangIndex = 0;
    ListEntry skins[10];
    int nSkins = 0;
    ListEntry langs[10];
    int nLangs = 0;
};

}  // namespace tarsel::app
