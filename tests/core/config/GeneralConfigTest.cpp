/*
 * Checks the loaders that fill the shared gVar.opt and gVar.lists records from parsed ini text:
 * the general program settings, and the language and skin lists. Most cases load through Load,
 * which builds the sensor table first as start-up does. A RecordMessages in scope collects every
 * message shown, so each test can assert both the values left in the records and the exact
 * messages, in order. Values that cannot be read keep their defaults, often with a message. The
 * VeskVariant cases check how one MsFw number splits into separate feature choices.
 */
#include <gtest/gtest.h>

#include "core/app/AppTestUtil.h"
#include "core/config/GeneralConfig.h"
#include "core/config/GlobalVars.h"
#include "core/config/SectionLoaders.h"
#include "core/config/VeskVariant.h"

using namespace tarsel;
using app::gVar;
using platform::IniFile;
using testutil::Fixture;
using testutil::RecordMessages;
using testutil::TempDir;

namespace {

// The desktop path names a folder that does not exist, so no real folder on the machine running
// the tests can change the result.
void Load(const std::string& cfgBytes, const std::string& desktop = "/nonexistent/") {
    config::BuildSensorTable();  // start-up builds it before any configuration is read
    app::LoadGeneralConfig(IniFile::Parse(cfgBytes), desktop);
}

}  // namespace

TEST(GeneralConfig, MissingCfgGivesEveryDefaultAndReportsTheMissingDataFolderName) {
    RecordMessages rec;
    TempDir dir;
    gVar.opt.MsFw = 99;  // left over from an earlier load: the record is cleared first
    // This call takes the folder paths themselves. The empty TempDir holds no cfg file, so the
    // load falls back to defaults everywhere.
    app::LoadGeneralConfig(dir.Path(), dir.Path());
    const app::OptConfig d;
    const app::OptConfig& o = gVar.opt;
    EXPECT_EQ(o.MsFw, 0);
    EXPECT_EQ(o.KbFw, 0);
    EXPECT_EQ(o.PadFw, 0);
    EXPECT_FALSE(o.bCombined);
    EXPECT_EQ(o.Title, "");
    EXPECT_EQ(o.appdir, "");
    EXPECT_EQ(o.TrayIcon, 2);
    EXPECT_EQ(o.ComboRec, 1);
    EXPECT_EQ(o.ProfileNum, 3);
    EXPECT_EQ(o.FontSize, 14);
    EXPECT_EQ(o.PopWndTrans, 255);
    EXPECT_EQ(o.ClrPopWndBkg, 460294u);
    EXPECT_EQ(o.Btn_txt_clr_dn, 13147203u);
    EXPECT_EQ(o.ptResetBtn.x, 800);
    EXPECT_EQ(o.ptResetBtn.y, 769);
    EXPECT_EQ(o.rcSubDlg.right, 1065);
    EXPECT_EQ(o.rcKeyList.top, 80);
    EXPECT_EQ(o.rcKeyList.bottom, 557);
    EXPECT_EQ(o.Macro_Opt_X, 810);
    EXPECT_EQ(o.ShowMovingItem, 1);
    EXPECT_EQ(o.AutoSaveMacro, 1);
    // HideDrvOpt is compared with a default-constructed OptConfig instead of a number, so the
    // check follows whatever that default is.
    EXPECT_EQ(o.HideDrvOpt, d.HideDrvOpt);
    EXPECT_EQ(rec.Texts(), (std::vector<std::string>{"APPDATA=NULL", "Macro Protocol is unknown"}));
    for (const auto& m : rec.messages) EXPECT_EQ(m.caption, "Error");
}

TEST(GeneralConfig, ReadsEveryKeyOfTheFirstOptSection) {
    RecordMessages rec;
    // The fixture loads without a single message, so it must carry an appdir and a valid
    // MacProtocol.
    Load(Fixture("config/full_cfg.ini"));
    const app::OptConfig& o = gVar.opt;
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front().text;
    EXPECT_EQ(o.Debug, 0);  // the second [OPT] section is not read
    EXPECT_EQ(o.Title, "Fixture Mouse");
    EXPECT_EQ(o.Ver, "2.5b");
    EXPECT_EQ(o.Suwnd, 1);
    EXPECT_EQ(o.BtnTips, 1);
    EXPECT_EQ(o.ApplyNow, 1);
    EXPECT_EQ(o.FontName, "Fixture Sans");
    EXPECT_EQ(o.appdir, "FixtureApp");
    EXPECT_EQ(o.TrayIcon, 1);
    EXPECT_EQ(o.GoWithNoDev, 1);
    EXPECT_EQ(o.FrameDebug, 1);
    EXPECT_EQ(o.ExitOnPlugOut, 1);
    EXPECT_EQ(o.ComboRec, 0);
    EXPECT_EQ(o.ProfileNum, 5);
    EXPECT_EQ(o.FontSize, 16);
    EXPECT_EQ(o.ViewKeyNum, 8);
    EXPECT_EQ(o.KbType, 2);
    // MsFw and KbFw both nonzero make two families, which is why bCombined is true below.
    EXPECT_EQ(o.MsFw, 530);
    EXPECT_EQ(o.KbFw, 20);
    EXPECT_EQ(o.PadFw, 0);
    EXPECT_TRUE(o.bCombined);
    EXPECT_EQ(o.PopWndTrans, 128);
    EXPECT_EQ(o.ClrPopWndBkg, 255u);
    EXPECT_EQ(o.MenuAlign, 1);
    EXPECT_EQ(o.RGBBarDrop, 1);
    EXPECT_EQ(o.ptKeyMsDlg.x, 1);
    EXPECT_EQ(o.ptKeyMsDlg.y, 2);
    EXPECT_EQ(o.ptMsMarkDlg.y, 4);
    EXPECT_EQ(o.ptMinBtn.x, 5);
    EXPECT_EQ(o.ptResetBtn.y, 8);
    EXPECT_EQ(o.ptNavi.x, 9);
    EXPECT_EQ(o.NaviSpc, 30);
    EXPECT_EQ(o.rcSubDlg.bottom, 4);
    EXPECT_EQ(o.rcHomePageBtn.left, 10);
    EXPECT_EQ(o.rcWebFacebook.top, 21);
    EXPECT_EQ(o.rcWebTwitter.right, 32);
    EXPECT_EQ(o.rcDevStatusBtn.bottom, 43);
    // Colours are stored with the first of their numbers in the low byte. 16711680 is 0xFF0000, as
    // in the colour test, where Txt_clr=0,0,255 gives this same value.
    EXPECT_EQ(o.Txt_clr, 16711680u);
    EXPECT_EQ(o.Btn_txt_clr_nr, 0x030201u);
    EXPECT_EQ(o.Btn_txt_clr_ov, 0x060504u);
    EXPECT_EQ(o.Btn_txt_clr_dn, 0x090807u);
    EXPECT_EQ(o.Menu_txt_clr_nr, 0x0C0B0Au);
    EXPECT_EQ(o.Menu_txt_clr_ov, 0x0F0E0Du);
    EXPECT_EQ(o.Menu_txt_clr_dn, 0x121110u);
    EXPECT_EQ(o.LstBox_txt_clr_nr, 0x151413u);
    EXPECT_EQ(o.LstBox_txt_clr_dn, 0x181716u);
    EXPECT_EQ(o.LstBox_bkg_clr, 0x1B1A19u);
    EXPECT_EQ(o.LstBox_item_clr, 0x1E1D1Cu);
    EXPECT_EQ(o.clrMask, 0xFF00FFu);
    EXPECT_EQ(o.MacroDir, 1);
    EXPECT_EQ(o.MacroHasMsKey, 127);
    EXPECT_EQ(o.ListTrans, 1);
    EXPECT_EQ(o.MacOperBtn, 1);
    EXPECT_EQ(o.rcMacroList.left, 100);
    // rcKeyList absent: 550, top and bottom of rcMacroList, 790; Macro_Opt_X empty: its right + 20.
    EXPECT_EQ(o.rcKeyList.left, 550);
    EXPECT_EQ(o.rcKeyList.top, 200);
    EXPECT_EQ(o.rcKeyList.right, 790);
    EXPECT_EQ(o.rcKeyList.bottom, 400);
    EXPECT_EQ(o.Macro_Opt_X, 810);
    EXPECT_EQ(o.ShowMovingItem, 0);
    EXPECT_EQ(o.AutoSaveMacro, 0);
    EXPECT_EQ(o.MacProtocol, 2);
}

TEST(GeneralConfig, TextsAreCutToTheirBuffers) {
    RecordMessages rec;
    Load("[OPT]\nTitle=" + std::string(150, 'T') + "\nVer=0123456789AB\nFontName=" + std::string(40, 'F') +
         "\nappdir=" + std::string(40, 'a') + "\n");
    // Each text is cut to a fixed length: 150 T's keep 99, the 12-character Ver keeps 9, and the
    // 40 characters of FontName and of appdir keep 29.
    EXPECT_EQ(gVar.opt.Title, std::string(99, 'T'));
    EXPECT_EQ(gVar.opt.Ver, "012345678");
    EXPECT_EQ(gVar.opt.FontName, std::string(29, 'F'));
    EXPECT_EQ(gVar.opt.appdir, std::string(29, 'a'));
}

TEST(GeneralConfig, ColoursPointsAndRectangles) {
    struct Case {
        const char* line;
        std::vector<std::string> messages;
    } cases[] = {
        {"Txt_clr=255,0,0", {}},
        {"ptNavi=1,2,3", {"Wrong POINT num"}},  // one number too many is refused, not cut
        {"ptNavi=1", {"Wrong POINT num"}},
        {"ptNavi=", {"Wrong POINT num"}},
        {"ptNavi=x,2", {"Wrong POINT num"}},
        {"rcSubDlg=1,2,3", {"Wrong rect num"}},
        {"rcSubDlg=1,2,3,4,5", {"Wrong rect num"}},
        {"rcSubDlg=1,2,3,4,", {}},   // a trailing comma adds no number
        {"rcSubDlg=1,,2,3,4", {}},  // empty pieces are skipped
        {"rcSubDlg=1,2,3x,4", {"Wrong rect num"}},
    };
    // Each case also sets appdir and MacProtocol, so the only messages left are those of the line
    // under test.
    for (const Case& c : cases) {
        RecordMessages rec;
        Load(std::string("[OPT]\nappdir=x\nMacProtocol=1\n") + c.line + "\n");
        EXPECT_EQ(rec.Texts(), c.messages) << c.line;
    }
    // One load with several faulty lines shows which value survives each refusal.
    RecordMessages rec;
    Load("[OPT]\nTxt_clr=0,0,255\nClrPopWndBkg=\nptNavi=7\nrcSubDlg=1,2,3\nptMinBtn=-5,6\nptResetBtn=1,2,3\n"
         "rcDevStatusBtn=1,2,3,4,5\n");
    EXPECT_EQ(gVar.opt.Txt_clr, 16711680u);
    EXPECT_EQ(gVar.opt.ClrPopWndBkg, 460294u);  // empty colour: default
    EXPECT_EQ(gVar.opt.ptNavi.x, 553);          // wrong count: default kept
    EXPECT_EQ(gVar.opt.rcSubDlg.left, 2);
    EXPECT_EQ(gVar.opt.ptMinBtn.x, -5);
    EXPECT_EQ(gVar.opt.ptResetBtn.x, 800);  // too many numbers: default kept
    EXPECT_EQ(gVar.opt.rcDevStatusBtn.right, 0);
    // A second Load starts again from defaults. Components fill from the low byte: 255,0,0 gives
    // 255, and a lone 9 gives 9.
    Load("[OPT]\nTxt_clr=255,0,0\nBtn_txt_clr_nr=9\n");
    EXPECT_EQ(gVar.opt.Txt_clr, 255u);
    EXPECT_EQ(gVar.opt.Btn_txt_clr_nr, 9u);  // missing components are zero
}

// The store holds 12 profiles: more default profiles could never be saved (and each cost time).
TEST(GeneralConfig, ProfileNumStaysWithinTheProfilesTheStoreHolds) {
    // Values outside 0 to 12 are clamped to the nearer end, with a message naming both the value
    // given and the value used. 0 and 12 themselves pass without a message.
    const struct {
        const char* value;
        int kept;
        const char* message;
    } cases[] = {
        {"0", 0, nullptr},
        {"12", 12, nullptr},
        {"13", 12, "ProfileNum 13 is outside 0 to 12 (the profiles the store holds); 12 is used"},
        {"100000", 12, "ProfileNum 100000 is outside 0 to 12 (the profiles the store holds); 12 is used"},
        {"-4", 0, "ProfileNum -4 is outside 0 to 12 (the profiles the store holds); 0 is used"},
    };
    for (const auto& c : cases) {
        RecordMessages rec;
        // appdir and MacProtocol are set so that the ProfileNum message is the only one that can
        // appear.
        Load(std::string("[OPT]\nappdir=a\nMacProtocol=1\nProfileNum=") + c.value + "\n");
        EXPECT_EQ(gVar.opt.ProfileNum, c.kept) << c.value;
        EXPECT_EQ(rec.Texts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.value;
    }
}

TEST(GeneralConfig, MacroProtocolMustBeOneOrTwo) {
    // Only 1 and 2 are accepted, and 0x2 passes, so the value is also read as hexadecimal. The
    // other inputs each give the same single message.
    for (const char* v : {"0", "3", "-1", "abc", "0x2"}) {
        RecordMessages rec;
        Load(std::string("[OPT]\nappdir=a\nMacProtocol=") + v + "\n");
        const bool ok = std::string(v) == "0x2";
        EXPECT_EQ(rec.Texts(),
                  ok ? std::vector<std::string>{} : std::vector<std::string>{"Macro Protocol is unknown"})
            << v;
    }
}

// bCombined is set when at least two of MsFw, KbFw and PadFw are nonzero. One family alone, or
// none at all, leaves it off.
TEST(GeneralConfig, CombinedModeNeedsTwoFamilies) {
    struct Case {
        const char* keys;
        bool combined;
    } cases[] = {{"MsFw=2", false},
                 {"KbFw=20", false},
                 {"MsFw=2\nPadFw=40", true},
                 {"KbFw=20\nPadFw=40", true},
                 {"MsFw=1\nKbFw=7\nPadFw=3", true},
                 {"", false}};
    for (const Case& c : cases) {
        RecordMessages rec;
        Load(std::string("[OPT]\n") + c.keys + "\n");
        EXPECT_EQ(gVar.opt.bCombined, c.combined) << c.keys;
    }
}

TEST(GeneralConfig, MouseFamilySelectorParts) {
    // 18, 274 and 530: protocol variant 2 with the recoil page; 274 and 530 read DpiSW;
    // only 530 selects the second lighting page variant.
    struct Case {
        int msFw;
        bool dpiSw, lighting2;
    } cases[] = {{18, false, false}, {274, true, false}, {530, true, true}};
    for (const Case& c : cases) {
        // All three share the low byte 0x12: 18 is 0x012, 274 is 0x112 and 530 is 0x212, so the
        // selectors below differ only in what lies above it.
        const config::VeskVariant v(c.msFw);
        EXPECT_EQ(v.LowNibble(), 2) << c.msFw;
        EXPECT_TRUE(v.IsGun()) << c.msFw;
        EXPECT_EQ(v.ReadsDpiSw(), c.dpiSw) << c.msFw;
        EXPECT_EQ(v.LightEncoder() == 2, c.lighting2) << c.msFw;
    }
    EXPECT_FALSE(config::VeskVariant(2).IsGun());
    // 530 (0x212) and 767 (0x2FF) both have 2 above the low byte and select the second lighting
    // variant. 274 (0x112) and 768 (0x300) do not, which bounds the choice on both sides.
    EXPECT_EQ(config::VeskVariant(767).LightEncoder(), 2);
    EXPECT_NE(config::VeskVariant(768).LightEncoder(), 2);
}

// A UTF-16LE file with a byte order mark is read into UTF-8 strings, so the accented letter
// arrives as the two bytes C3 A9.
TEST(GeneralConfig, Utf16FileWithByteOrderMark) {
    RecordMessages rec;
    Load(Fixture("config/utf16le_bom_cfg.ini"));
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(gVar.opt.appdir, "Wide\xC3\xA9");
    EXPECT_EQ(gVar.opt.Title, "Souris\xC3\xA9");
    EXPECT_EQ(gVar.opt.MsFw, 18);
}

// None of these files stops the loader. Each one leaves TrayIcon at its default 2 and gives at
// least the MacProtocol message. Files 4 MiB long or with 50000 sections must also load
// completely.
TEST(GeneralConfig, BadFilesGiveDefaultsAndTheMessagesOfTheirKeys) {
    struct Case {
        std::string name;
        std::string bytes;
    } cases[] = {
        {"empty", Fixture("malformed/cfg_empty.ini")},
        {"binary", Fixture("malformed/cfg_binary.ini")},
        {"truncated", Fixture("malformed/cfg_truncated.ini")},
        {"nul bytes", std::string("[OPT]\0appdir=x\0", 15)},
        {"one huge line", "[OPT]\nappdir=" + std::string(4 << 20, 'z')},
        {"many sections",
         [] {
             std::string s;
             for (int i = 0; i < 50000; ++i) s += "[S" + std::to_string(i) + "]\nk=v\n";
             return s + "[OPT]\nMsFw=4\n";
         }()},
    };
    for (const Case& c : cases) {
        RecordMessages rec;
        Load(c.bytes);
        const auto texts = rec.Texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Macro Protocol is unknown"), texts.end()) << c.name;
        EXPECT_EQ(gVar.opt.TrayIcon, 2) << c.name;
    }
    // The truncated file keeps the keys written before the cut, including MsFw 2. That MsFw then
    // drives the mouse loader's sensor messages.
    RecordMessages rec;
    Load(Fixture("malformed/cfg_truncated.ini"));
    EXPECT_EQ(gVar.opt.appdir, "Trunc");
    EXPECT_EQ(gVar.opt.MsFw, 2);
    EXPECT_EQ(gVar.opt.Title, "\"Half");  // no closing quote: kept as written
    // MsFw=2 with no sensor section: the mouse loader adds its two sensor messages.
    EXPECT_EQ(rec.Texts(),
              (std::vector<std::string>{"Wrong POINT num", "Wrong rect num", "Macro Protocol is unknown",
                                        "pSensorCfg is null", "set_cur_sensor:  pSensorCfg=null for 0x3050"}));
}

TEST(LangSkinLists, HiddenByDefault) {
    RecordMessages rec;
    TempDir dir;
    dir.Write("lang.ini", "[OPT]\nPlaySound=1\nSkinsIndex=5\n");
    // The cfg names a skin and a language, yet with no HideDrvOpt key the lists stay empty and
    // SkinsIndex 5 from lang.ini ends up 0, all without a message.
    app::LoadLangSkinLists(IniFile::Parse("[OPT]\nSkins1=Dark,dark\nLang1=En,English\n"),
                           IniFile::Load(dir.Path() + "lang.ini"));
    EXPECT_EQ(gVar.lists.PlaySound, 1);  // read before HideDrvOpt
    EXPECT_EQ(gVar.opt.HideDrvOpt, 1);
    EXPECT_EQ(gVar.lists.nSkins, 0);
    EXPECT_EQ(gVar.lists.nLangs, 0);
    EXPECT_EQ(gVar.lists.SkinsIndex, 0);
    EXPECT_TRUE(rec.messages.empty());
    // With no skin list, the skin folder is skins/ under the given folder and the text file is
    // text.xml directly in it.
    EXPECT_EQ(app::SkinFolder("/p/"), "/p/skins/");
    EXPECT_EQ(app::TextFilePath("/nonexistent/"), "/nonexistent/text.xml");
}

TEST(LangSkinLists, ReadsEntriesAndIndexes) {
    RecordMessages rec;
    TempDir dir;
    app::LoadLangSkinLists(IniFile::Parse(Fixture("config/lists_cfg.ini")),
                           IniFile::Parse(Fixture("config/lists_lang.ini")));
    const app::LangSkinLists& l = gVar.lists;
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(l.PlaySound, 1);
    ASSERT_EQ(l.nSkins, 2);
    EXPECT_EQ(l.skins[0].name, "Dark");
    EXPECT_EQ(l.skins[0].folder, "dark");
    EXPECT_EQ(l.SkinsIndex, 1);
    ASSERT_EQ(l.nLangs, 3);
    EXPECT_EQ(l.langs[1].folder, "German");
    // Names and folders longer than 29 characters are cut to 29.
    EXPECT_EQ(l.langs[2].name,
              std::string("A language name longer than twenty-nine characters").substr(0, 29));
    EXPECT_EQ(l.langs[2].folder, std::string("AFolderNameLongerThanTwentyNineChars").substr(0, 29));
    EXPECT_EQ(l.LangIndex, 1);
    // SkinsIndex 1 picks the second skin. Its folder is used as written while nothing matching it
    // is on disk.
    EXPECT_EQ(app::SkinFolder("/p/"), "/p/light/");
    dir.Write("LIGHT/x_nr.png", "");
    // Once a folder whose name differs only in case exists, its spelling on disk is returned.
    // TEXT.XML below is found the same way.
    EXPECT_EQ(app::SkinFolder(dir.Path()), dir.Path() + "LIGHT/");
    dir.Write("Text/German/TEXT.XML", "<r/>");
    EXPECT_EQ(app::TextFilePath(dir.Path()), dir.Path() + "Text/German/TEXT.XML");
}

// The entries are read in order, and the first entry without a comma, or with nothing after its
// comma, stops all further list loading, even the language list after a bad skin. Entries read
// before it are kept.
TEST(LangSkinLists, AnInvalidEntryEndsAllListLoading) {
    struct Case {
        std::string cfg;
        std::vector<std::string> messages;
        int skins, langs;
    } cases[] = {
        {Fixture("malformed/lists_skin_without_comma.ini"), {"Skins1 is invalidate"}, 0, 0},
        {"[OPT]\nHideDrvOpt=0\nSkins1=A,a\nSkins2=B,\nLang1=En,English\n", {"Skins2 is invalidate"}, 1, 0},
        {"[OPT]\nHideDrvOpt=0\nLang1=En,English\nLang2=De\nLang3=Fr,French\n", {"Lang2 is invalidate"}, 0, 1},
        {"[OPT]\nHideDrvOpt=2\nSkins1=A,a\nSkins3=C,c\nLang1=En,English\n",
         {"LangIndex is invalidate"},
         1,
         1},  // gap ends the list
        {"[OPT]\nHideDrvOpt=3\nSkins1=broken\n", {}, 0, 0},
    };
    // A missing number (Skins3 after Skins1) ends a list quietly, so the languages still load and
    // only the out-of-range LangIndex 7 is reported. HideDrvOpt 3 leaves both lists empty without
    // a message.
    for (const Case& c : cases) {
        RecordMessages rec;
        app::LoadLangSkinLists(IniFile::Parse(c.cfg), IniFile::Parse("[OPT]\nLangIndex=7\n"));
        EXPECT_EQ(rec.Texts(), c.messages) << c.cfg;
        EXPECT_EQ(gVar.lists.nSkins, c.skins) << c.cfg;
        EXPECT_EQ(gVar.lists.nLangs, c.langs) << c.cfg;
        EXPECT_EQ(gVar.lists.LangIndex, 0) << c.cfg;  // either not read, or reported and reset
    }
}

TEST(LangSkinLists, OnlyTenEntriesAndIndexesOutOfRange) {
    RecordMessages rec;
    std::string cfg = "[OPT]\nHideDrvOpt=0\n";
    // Eleven languages are written, but only ten are read. Lang11 is dropped without a message.
    for (int i = 1; i <= 11; ++i) cfg += "Lang" + std::to_string(i) + "=L" + std::to_string(i) + ",f\n";
    cfg += "Skins1=S,s\n";
    // One skin and ten languages make -1 and 10 both out of range. Each is reported, skins first,
    // and reset to 0.
    app::LoadLangSkinLists(IniFile::Parse(cfg), IniFile::Parse("[OPT]\nSkinsIndex=-1\nLangIndex=10\n"));
    EXPECT_EQ(gVar.lists.nLangs, 10);
    EXPECT_EQ(gVar.lists.langs[9].name, "L10");
    EXPECT_EQ(rec.Texts(), (std::vector<std::string>{"SkinsIndex is invalidate", "LangIndex is invalidate"}));
    EXPECT_EQ(gVar.lists.SkinsIndex, 0);
    EXPECT_EQ(gVar.lists.LangIndex, 0);
}

TEST(LangSkinLists, BadLangIniGivesDefaults) {
    for (const char* f : {"malformed/lang_binary.ini", "malformed/cfg_empty.ini"}) {
        RecordMessages rec;
        // A lang.ini that is binary or empty leaves PlaySound and both indexes at 0 without a
        // message, while the three languages of the cfg still load.
        app::LoadLangSkinLists(IniFile::Parse(Fixture("config/lists_cfg.ini")), IniFile::Parse(Fixture(f)));
        EXPECT_TRUE(rec.messages.empty()) << f;
        EXPECT_EQ(gVar.lists.PlaySound, 0);
        EXPECT_EQ(gVar.lists.SkinsIndex, 0);
        EXPECT_EQ(gVar.lists.nLangs, 3);
    }
}
