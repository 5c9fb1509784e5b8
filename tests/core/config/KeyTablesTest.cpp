/*
 * Tests for the key tables: mouse key lines parsed into KeyInfo records, the caption rectangles of
 * the rows, the binary keycfg.kyg file (layout, loading at start, import) and the keyboard, Fn and
 * gesture tables. Each test gets its own temporary folder as the user data path, which it fills
 * with key config files. Loaders write into app::gVar.keys, and later steps such as
 * BuildMouseKeyTables or LoadDeviceKeyTables rebuild the tables from what earlier loads left
 * there. Faults are checked through the captured message texts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "ConfigTestSupport.h"
#include "core/config/KeyTables.h"
#include "core/platform/Folders.h"
#include "core/profiles/ProfileExport.h"

using namespace tarsel;
using config::KeyCfgFile;
using keys::KeyInfo;

namespace {

// The fixture adds a per-test user data folder on top of the shared config fixture.
class KeyTables : public test::ConfigTest {
  protected:
    void SetUp() override {
        test::ConfigTest::SetUp();
        // The folder name joins the process id and the test name, so concurrent runs and other
        // tests never share a folder.
        dir = std::filesystem::temp_directory_path() /
              ("tarsel-keytables-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Any folder left by an earlier run is removed first, so every test starts empty.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // A trailing slash lets tests append file names directly, as in userData + "keycfg.kyg".
        userData = dir.string() + "/";
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        test::ConfigTest::TearDown();
    }
    // Reads one mouse key line as table 1 of a section.
    KeyInfo ReadLine(const std::string& value) {
        platform::IniFile ini = platform::IniFile::Parse("[S]\nK1_1=" + value + "\n");
        // Only the first record is returned. lastAccepted keeps the loader's result (1 when the
        // line was taken), which the tests compare.
        KeyInfo table[config::kMsKeysPerTable];
        lastAccepted = config::LoadMouseKeyTable(ini, "S", 1, table);
        return table[0];
    }
    void WriteBytes(const std::string& path, const std::string& bytes) {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before any loader reads it.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // make_unique value-initializes the record, so everything but the magic and the FunIDs is
    // zero. It lives on the heap because the record is 27748 bytes.
    std::string ValidKeyCfg(uint32_t funId = 0x080000A8) {
        auto f = std::make_unique<KeyCfgFile>();
        f->magic = config::kKeyCfgMagic;
        for (auto& table : f->keys)
            for (auto& k : table) k.FunID = funId;
        // The file bytes are the raw bytes of the record, sizeof included.
        return std::string(reinterpret_cast<const char*>(f.get()), sizeof *f);
    }

    std::filesystem::path dir;
    std::string userData;
    int lastAccepted = 0;
};

TEST_F(KeyTables, MouseKeyLinesMapOntoKeyInfo) {
    // ExKey[1] supplies the Param of the "B,1,..." case, and ShootSpeed supplies the top byte of
    // the game-preset Param.
    app::gVar.ms.ExKey[1] = 0x77;
    app::gVar.ms.ShootSpeed = 30;
    struct Case {
        const char* line;
        uint32_t funId, hwIndex, macroId, param, preset;
        uint8_t mods, key1, key2;
    } cases[] = {
        {"1,11,0,1", 0x01000011, 1, 0, 0, 0, 0, 0, 0},
        {"2,4341,F5,3", 0x020000A1, 3, 0, 0, 0, 0x05, 0x41, 0x43},  // modifiers cut to the left four
        {"5,0,1234,4", 0x05000000, 4, 0x1234, 0, 0, 0, 0, 0},
        {"C,7,99,5", 0x0C000000, 5, 0x99, 0, 0, 0, 0, 0},
        {"8,A4,F00A03,6", 0x080000A4, 6, 0, 0xF00A03, 0, 0, 0, 0},
        {"8,A6,2,7", 0x080000A6, 7, 0, 2, 0, 0, 0, 0},
        {"8,A8,55,8", 0x080000A8, 8, 0, 0, 0, 0, 0, 0},  // no parameter for DPI up
        {"8,C0,121,9", 0x080000C0, 9, 0, 0x1E2D0001, 16711680, 0, 0,
         0},  // weapon 1, scope 2: GunValue[5]=10? see below
        {"8,C0,50A0012,9", 0x080000C0, 9, 0, 0x050A0012, 255, 0, 0, 0},  // amplitude and speed given
        {"9,3,1F,A", 0x09000003, 10, 0, 0x1F, 0, 0, 0, 0},
        {"B,1,0,B", 0x0B000001, 11, 0, 0x77, 0, 0, 0, 0},
        {"1,11,0,1FF", 0x01000011, 0xFF, 0, 0, 0, 0, 0, 0},  // HwIndex is one byte
    };
    // Game preset 0x121: weapon 1, scope 2, colour 1 -> GunValue[2 + 3*1] = 10, speed ShootSpeed 30.
    cases[7].param = (30u << 24) | (10u << 16) | 0x21;
    // The four fields are a function kind, a value, a parameter and a hardware index, all hex. In
    // "2,4341,F5,3", 4341 gives Key2 0x43 and Key1 0x41.
    for (const Case& c : cases) {
        KeyInfo ki = ReadLine(c.line);
        SCOPED_TRACE(c.line);
        EXPECT_EQ(lastAccepted, 1);
        EXPECT_EQ(ki.FunID, c.funId);
        EXPECT_EQ(ki.HwIndex, c.hwIndex);
        EXPECT_EQ(ki.MacroID, c.macroId);
        EXPECT_EQ(ki.Param, c.param);
        EXPECT_EQ(ki.PresetValue, c.preset);
        EXPECT_EQ(ki.Modifiers, c.mods);
        EXPECT_EQ(ki.Key1, c.key1);
        EXPECT_EQ(ki.Key2, c.key2);
    }
    EXPECT_TRUE(messages.empty());
}

// A line with the wrong number of fields, an unreadable value or no text is refused silently and
// leaves KeyInfo empty. A readable line with an out-of-range index is taken, with a warning.
TEST_F(KeyTables, MouseKeyLineFaults) {
    struct Case {
        const char* line;
        int accepted;
        const char* message;  // nullptr: none
    } cases[] = {
        {"1,11,0", 0, nullptr},
        {"1,11,0,1,2", 0, nullptr},
        {"1,11,zz,1", 0, nullptr},
        {"", 0, nullptr},
        {"9,4,0,1", 1, "Wrong FUN_HW Index"},
        {"B,0,0,1", 1, "UnSet ExKey Value"},
        {"B,5,0,1", 1, "Wrong ExKey Index"},
        {"B,FFFFFFFF,0,1", 1, "Wrong ExKey Index"},
        {"1,11,0,1                                               ,", 1, nullptr},
    };
    for (const Case& c : cases) {
        // Set-up runs again for each case, so Texts() holds only that case's messages.
        SetUp();
        KeyInfo ki = ReadLine(c.line);
        SCOPED_TRACE(c.line);
        EXPECT_EQ(lastAccepted, c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(ki, KeyInfo{});
        }
        EXPECT_EQ(Texts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
    // A game preset whose weapon and scope point past GunValue and GunColor reads neither.
    SetUp();
    KeyInfo ki = ReadLine("8,C0,FFF,1");
    // Only the low byte 0xFF and the speed byte 25 are set, and PresetValue stays zero.
    EXPECT_EQ(ki.Param, (25u << 24) | 0xFF);
    EXPECT_EQ(ki.PresetValue, 0u);
}

// With two tables, K1_2 is the last line loaded, so its parameter 0x33 wins over 0x11 and 0x22.
TEST_F(KeyTables, CustomKeyValueIsTheLastLineLoaded) {
    LoadMouse(test::MsWithSensor(
        "", "DPI=1000,1600,2000,4000,6000,8000\nKM=2\nK1_1=8,AD,11,1\nK2_1=8,AD,22,2\nK1_2=8,AD,33,1\n"));
    EXPECT_EQ(app::gVar.keys.nCustomKeyValue, 0x33u);
}

// With ViewKeyNum 10, key k sits in row k % 10: key 13 is in row 3, with top 40 + 3 * 30 = 130.
TEST_F(KeyTables, RowRectanglesRepeatEveryViewKeyNumKeys) {
    LoadMouse(
        test::MsWithSensor("", "DPI=1000,1600,2000,4000,6000,8000\nKM=2\nKEYY=40\nKEYH=6\nK1_1=1,11,0,1\n"));
    app::gVar.opt.ViewKeyNum = 10;
    config::BuildMouseKeyTables();
    const auto& t = app::gVar.keys.msKeys;
    for (int k = 0; k < 21; ++k) {
        const int row = k % 10;
        SCOPED_TRACE(k);
        EXPECT_EQ(t[0][k].rcCaption[0], 45);
        EXPECT_EQ(t[0][k].rcCaption[1], 40 + row * 30);
        EXPECT_EQ(t[0][k].rcCaption[2], 250);
        EXPECT_EQ(t[2][k].rcCaption[3], 64 + row * 30);
    }
    app::gVar.opt.ViewKeyNum = 0;  // below 1: 21 rows
    config::BuildMouseKeyTables();
    // Twenty-one rows: key 20 has top 40 + 600 = 640.
    EXPECT_EQ(t[0][20].rcCaption[1], 40 + 20 * 30);
}

// The saved file sets FunID 0x080000A8 in every key of every table.
TEST_F(KeyTables, SavedKeyConfigSuppliesFunctionsButNotHardwareIndexes) {
    LoadMouse(
        test::MsWithSensor("", "DPI=1000,1600,2000,4000,6000,8000\nKM=2\nK1_1=1,11,0,7\nK2_1=1,13,0,8\n"));
    app::gVar.opt.MsFw = 0x12;
    WriteBytes(userData + "keycfg.kyg", ValidKeyCfg());
    config::LoadDeviceKeyTables(platform::IniFile{}, userData);
    const auto& t = app::gVar.keys.msKeys;
    EXPECT_EQ(t[0][0].FunID, 0x080000A8u);
    // Hardware indexes still come from the INI: key 1's index 7 also appears in table 3, which the
    // INI does not fill.
    EXPECT_EQ(t[2][0].HwIndex, 7u);
    EXPECT_EQ(t[1][1].HwIndex, 8u);
    EXPECT_EQ(t[0][0].rcCaption[1], 10);
    EXPECT_TRUE(messages.empty());
}

// A file one byte short, one byte long, empty or with a changed magic is ignored without a
// message, as is a missing file. Each time the INI function 0x01000011 stays.
TEST_F(KeyTables, KeyConfigOfAnyOtherSizeOrMagicIsIgnoredAtStart) {
    LoadMouse(test::MsWithSensor("", "DPI=1000,1600,2000,4000,6000,8000\nKM=2\nK1_1=1,11,0,1\n"));
    const std::string good = ValidKeyCfg();
    std::string wrongMagic = good;
    wrongMagic[0] ^= 1;
    // The size is streamed with each failure to show which variant was loaded.
    for (const std::string& bytes :
         {good.substr(0, good.size() - 1), good + "x", std::string(), wrongMagic}) {
        WriteBytes(userData + "keycfg.kyg", bytes);
        config::LoadDeviceKeyTables(platform::IniFile{}, userData);
        EXPECT_EQ(app::gVar.keys.msKeys[0][0].FunID, 0x01000011u) << bytes.size();
    }
    std::filesystem::remove(userData + "keycfg.kyg");
    config::LoadDeviceKeyTables(platform::IniFile{}, userData);
    EXPECT_EQ(app::gVar.keys.msKeys[0][0].FunID, 0x01000011u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(KeyTables, MatrixIndexRepeatOncePerKey) {
    LoadMouse(
        test::MsWithSensor("",
                           "DPI=1000,1600,2000,4000,6000,8000\nK1_1=1,11,0,1\nK2_1=1,13,0,2\nK3_1=1,12,0,3\n"
                           "K1_2=1,11,0,1\nK2_2=1,13,0,4\nK3_2=1,12,0,5\nK1_3=1,11,0,9\n"));
    config::BuildMouseKeyTables();
    // Matches are counted by the start of the text.
    EXPECT_EQ(Count("Matrix index repeat"), 2);  // keys 2 and 3; table 3 is not compared
}

// Layout: 4 magic bytes, then 15 macro slots of 1480 bytes ending at 4 + 22200 = 22204, then 3
// tables of 21 key records of 88 bytes: 22204 + 63 * 88 = 27748.
TEST_F(KeyTables, KeyConfigFileLayoutIsByteExact) {
    auto f = std::make_unique<KeyCfgFile>();
    f->magic = config::kKeyCfgMagic;
    f->macroSlots[14][1479] = 0xAB;
    f->keys[2][20].FunID = 0x01020304;
    f->keys[0][0].Param = 0xA1B2C3D4;
    const std::string path = userData + "keycfg.kyg";
    ASSERT_TRUE(config::WriteKeyCfgFile(path, *f));
    std::optional<std::string> bytes = platform::ReadFile(path);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 27748u);
    auto at = [&](size_t i) { return static_cast<uint8_t>((*bytes)[i]); };
    EXPECT_EQ(at(0), 0x01);
    EXPECT_EQ(at(3), 0x7c);
    EXPECT_EQ(at(4 + 15 * 1480 - 1), 0xAB);
    // Param lies 32 bytes into a record.
    EXPECT_EQ(at(22204 + 32), 0xD4);       // table 1 key 1 Param
    // Table 3 key 21 is record 2 * 21 + 20 = 62, and FunID is its first field.
    EXPECT_EQ(at(22204 + 62 * 88), 0x04);  // table 3 key 21 FunID, little-endian
    EXPECT_EQ(at(22204 + 62 * 88 + 3), 0x01);
    auto back = std::make_unique<KeyCfgFile>();
    ASSERT_TRUE(config::ReadKeyCfgFile(path, *back));
    EXPECT_EQ(std::memcmp(back.get(), f.get(), sizeof *f), 0);
    // The first directory entry is the written file.
    EXPECT_EQ(std::filesystem::directory_iterator(dir)->path().filename(),
              "keycfg.kyg");  // no temporary left
}

// A missing, short (27747 bytes) or wrong-magic source fails with its own error text. Nothing is
// written, and the tables are not rebuilt (FunID stays 0).
TEST_F(KeyTables, ImportChecksTheFileThenSavesAndRebuilds) {
    LoadMouse(test::MsWithSensor("", "DPI=1000,1600,2000,4000,6000,8000\nKM=2\nKEYY=20\nK1_1=1,11,0,3\n"));
    const std::string src = dir.string() + "/in.kyg";
    const std::string good = ValidKeyCfg(0x080000AA);
    std::string wrongMagic = good;
    wrongMagic[1] = 0;
    struct Case {
        std::string bytes;
        bool write;
        const char* error;
    } cases[] = {{"", false, "Open keycfg failed"},
                 {good.substr(0, 27747), true, "Read keycfg failed."},
                 {wrongMagic, true, "This is not a valid keycfg"}};
    for (const Case& c : cases) {
        std::filesystem::remove(src);
        if (c.write) WriteBytes(src, c.bytes);
        profiles::KeyCfgImportResult r = profiles::ImportKeyConfig(src, userData, {});
        EXPECT_FALSE(r.bOk);
        EXPECT_EQ(r.error, c.error);
        EXPECT_FALSE(std::filesystem::exists(userData + "keycfg.kyg"));
        EXPECT_EQ(app::gVar.keys.msKeys[0][0].FunID, 0u);
    }

    // Bytes after the full record are ignored: the saved file equals good without them.
    WriteBytes(src, good + "trailing");
    int slots = 0;
    profiles::KeyCfgImportResult r =
        profiles::ImportKeyConfig(src, userData, [&](const uint8_t*, size_t size) {
            EXPECT_EQ(size, 1480u);
            return ++slots % 2 == 0;
        });
    EXPECT_TRUE(r.bOk);
    // Fifteen slots, seven of them accepted (calls 2, 4, ..., 14), give nMacros 7.
    EXPECT_EQ(slots, 15);
    EXPECT_EQ(r.nMacros, 7);
    EXPECT_EQ(platform::ReadFile(userData + "keycfg.kyg"), good);
    // The rebuilt table takes FunID from the file, HwIndex 3 from the INI and the caption top 20
    // from KEYY.
    const KeyInfo& k = app::gVar.keys.msKeys[1][0];
    EXPECT_EQ(k.FunID, 0x080000AAu);
    EXPECT_EQ(k.HwIndex, 3u);
    EXPECT_EQ(k.rcCaption[1], 20);
    EXPECT_TRUE(messages.empty());
}

// The malformed fixture raises the listed messages in this order. The key line with matrix index
// 150 is dropped, and the 65th Fn line is refused with "k>=64".
TEST_F(KeyTables, KeyboardTablesFromTheMalformedProduct) {
    platform::IniFile ini =
        platform::IniFile::Load(std::string(TARSEL_FIXTURES) + "/malformed/mouse-kbtables/cfg.ini");
    ASSERT_TRUE(ini.loaded());
    app::gVar.opt.Debug = 1;
    app::gVar.opt.KbFw = 20;
    // LoadKbKeyTable returns 1 for this fixture.
    EXPECT_EQ(config::LoadKbKeyTable(ini), 1);
    config::LoadDeviceKeyTables(ini, userData);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Data parse error!", "Wrong matrix index value!",
                                                 "Key0 and Key2 has the same matrix index",
                                                 "Key2 and Key0 has the same matrix index", "k>=64"}));
    const auto& kt = app::gVar.keys;
    EXPECT_EQ(kt.nKbKeys, 3);
    EXPECT_EQ(kt.g_defKEY[0].FunID, 0x020000A0u);
    EXPECT_EQ(kt.g_defKEY[0].Key1, 0x41);
    EXPECT_EQ(kt.g_defKEY[0].rcKey[2], 20);
    EXPECT_EQ(kt.g_defKEY[1].rcKey[0], 20);  // numbers before the bad piece are kept
    EXPECT_EQ(kt.g_defKEY[1].nMatrix, 0u);
    // The line with matrix index 150 was dropped: record 2 holds K4 (left Shift, a modifier key).
    EXPECT_EQ(kt.g_defKEY[2].rcKey[0], 60);
    EXPECT_EQ(kt.g_defKEY[2].Key1, 0);
    EXPECT_EQ(kt.g_defKEY[2].Modifiers, 0x02);
    EXPECT_EQ(kt.g_defKEY[2].ModKey, 16);
    EXPECT_EQ(kt.g_defKEY[2].nMatrix2, 13u);
    // Fn layer: 64 lines without a slot get the free slots in order; line 65 is refused.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(kt.g_defKEY[i].nFnSlot, i) << i;
    // Record 64 is past the 64 Fn slots and gets -1.
    EXPECT_EQ(kt.g_defKEY[64].nFnSlot, -1);
    EXPECT_EQ(kt.g_defKEY[0].FnFunID, 0x020000A0u);
    EXPECT_EQ(kt.g_defKEY[0].FnKey1, 0x71);
    // Gesture keys are read only when the keyboard shows them.
    EXPECT_EQ(kt.gestKeys[0].FunID, 0u);
    config::LoadGestureTable(ini);
    EXPECT_EQ(kt.gestKeys[0].FunID, 0x020000A0u);
    EXPECT_EQ(kt.gestKeys[0].Key1, 0);
    EXPECT_EQ(kt.gestKeys[0].Modifiers, 0x04);
    EXPECT_EQ(kt.gestKeys[0].reserved1, 18);
    EXPECT_EQ(kt.gestKeys[0].HwIndex, 3u);
    EXPECT_EQ(kt.gestKeys[1].FunID, 0x080000A8u);
}

// KBKEY lines followed by Fn lines. Here each Fn line's last value is its slot: 60 is held to 47,
// slot 0 is taken by record 3, a line without one gets the first free slot, and a negative slot
// gives none.
TEST_F(KeyTables, FnSlotsAndKeyboardRules) {
    platform::IniFile ini = platform::IniFile::Parse(
        "[KBKEY]\nK1=0,0,1,1,9,5,7F,1,2\nK2=0,0,1,1,2,A1,1,2,3\nK3=0,0,1,1,2,5B,0,3,4\n"
        "[FN]\nK1=8,A8,0,60\nK2=2,A3,0\nK3=2,41,0,0\nK5=1,11,0,-3\n");
    // The keyboard table is loaded before the Fn layer, whose records it fills.
    config::LoadKbKeyTable(ini);
    config::LoadFnLayer(ini);
    EXPECT_TRUE(messages.empty());
    const auto& r = app::gVar.keys.g_defKEY;
    // Function kind 9 with value 5 gives FunID 0x09000005, and the 7F field becomes Param.
    EXPECT_EQ(r[0].FunID, 0x09000005u);
    EXPECT_EQ(r[0].Param, 0x7Fu);
    EXPECT_EQ(r[1].Modifiers, 0x21);  // value 6 kept, right Shift bit added
    EXPECT_EQ(r[1].ModKey, 161);
    EXPECT_EQ(r[2].Modifiers, 0x08);
    EXPECT_EQ(r[0].nFnSlot, 47);  // above 47
    EXPECT_EQ(r[0].FnFunID, 0x080000A8u);
    EXPECT_EQ(r[2].nFnSlot, 0);
    EXPECT_EQ(r[1].nFnSlot, 1);  // first free slot (0 is taken by record 3)
    EXPECT_EQ(r[1].FnModifiers, 0x10);
    EXPECT_EQ(r[1].FnModKey, 163);
    EXPECT_EQ(r[3].nFnSlot, -1);  // no line
    // At start-up the gesture keys follow the keyboard section's ShowGest (as its loader read it).
    app::gVar.opt.KbFw = 20;
    // KbFw 20 and ShowGest 1 make LoadDeviceKeyTables read the [GEST] section.
    app::gVar.kb.ShowGest = 1;
    // Gesture line K10 fills gestKeys[9].
    config::LoadDeviceKeyTables(platform::IniFile::Parse("[GEST]\nK10=8,A9,0,12\n"), userData);
    EXPECT_EQ(app::gVar.keys.gestKeys[9].FunID, 0x080000A9u);
    EXPECT_EQ(app::gVar.keys.gestKeys[9].HwIndex, 12u);
    EXPECT_EQ(r[4].nFnSlot, -1);  // negative slot: none
}

}  // namespace
