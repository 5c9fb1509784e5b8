// Profile (.bkm) and key configuration (.kyg) export and import, with their macro slots.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/config/GlobalVars.h"
#include "core/config/KeyTables.h"
#include "core/keys/MacroCipher.h"
#include "core/keys/MacroList.h"
#include "core/platform/Clock.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"
#include "core/platform/NameCheck.h"
#include "core/platform/Texts.h"
#include "core/profiles/ProfileExport.h"

using namespace tarsel;
using namespace tarsel::profiles;

namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode, with no newline translation, so an exported image can be
// compared byte for byte with the in-memory record and its slots.
std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
// Opens with truncation and writes exactly n bytes. The tests use it to plant a file at the path
// where an import would write a macro, so they can check whether the import overwrote it.
void WriteBytes(const std::string& path, const void* data, size_t n) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
}

// Gives the macro one event so it is not empty, and sets every dirty bit. An export must not carry
// these bits into its slot, and the first export test checks that the slot's state has none of
// them.
keys::StMacro Macro(const std::string& name) {
    keys::StMacro m = keys::NewMacro(name);
    m.events[0] = {0x41, 0, 1, 30};
    m.dwState = keys::kMacroDirtyBits;  // dirty in memory: the slot must not carry it
    return m;
}

// Decodes the macro that begins at a byte offset of a file image. In a .bkm the slots start at
// kBkmSlotsOffset and lie 1480 bytes apart, so slot i is read at kBkmSlotsOffset + i * 1480.
keys::StMacro SlotMacro(const std::string& image, size_t offset) {
    return keys::DecodeMacroFile(reinterpret_cast<const uint8_t*>(image.data()) + offset);
}

// Gives each test a fresh world. It clears the globals and both macro lists, makes a temporary
// folder with a user/ subfolder, fills the default key tables, sets the dialog texts that the
// tests compare, installs a question hook, and builds a store whose only profile, "Alpha", is
// current. The destructor undoes all of this, so a rig made inside a loop sees nothing left by the
// case before it.
struct ExportRig {
    ExportRig() {
        app::ClearGlobalVars();
        app::SetupLog(0, "/tmp/");
        keys::MacroList.Clear();
        keys::BulletList.Clear();
        char tmpl[] = "/tmp/tarsel-export-XXXXXX";
        dir = std::string(mkdtemp(tmpl)) + "/";
        user = dir + "user/";
        fs::create_directories(user);
        // Every key of mode m gets FunID 0x01000011 + m (0x01000011, 0x01000012, 0x01000013). A
        // key that an import resets to its default can then be told apart from a key that kept its
        // exported value.
        for (int m = 0; m < 3; ++m)
            for (int k = 0; k < 21; ++k)
                app::gVar.keys.msKeys[m][k].FunID = 0x01000011 + static_cast<uint32_t>(m);
        // Without these calls Text() returns "" for these keys, so the error and question strings
        // compared below would be empty.
        app::SetText("tc_msg20", "A profile with this name already exists.");
        app::SetText("tc_macro_msg8", "This name already exists.");
        app::SetText("tc_macro_msg35", "Replace it?");
        // Takes the place of the user's yes/no dialog. It records each question text in order and
        // returns answer, which is true unless a test changes it, so by default an import replaces
        // files that already exist.
        platform::SetQuestionHook([this](const std::string& text, const std::string&) {
            questions.push_back(text);
            return answer;
        });
        // Alpha is appended and made current before any test runs, so List().Count() starts at 1.
        // The tests read 1 as "nothing imported" and 2 as "one profile added".
        store = std::make_unique<CProfileStore>(user);
        alpha = store->List().Append(store->NewRecord("Alpha"));
        store->SetCurrent(alpha);
    }
    // The hook is removed first because its lambda captures this. A call through the hook after
    // the rig is destroyed would reach freed members.
    ~ExportRig() {
        platform::SetQuestionHook(nullptr);
        keys::MacroList.Clear();
        keys::BulletList.Clear();
        app::ResetLog();
        app::ClearGlobalVars();
        fs::remove_all(dir);
    }
    // Gives a reference into Alpha's key table, indexed by mode, key set and key.
    keys::KeyInfo& Key(int mode, int set, int k) { return alpha->ms.modes[mode].keySets[set][k]; }
    // Resets the whole entry before setting the two fields, so nothing left from an earlier state
    // ends up in the exported image.
    void SetKey(int mode, int set, int k, uint32_t funId, uint32_t macroId) {
        Key(mode, set, k) = {};
        Key(mode, set, k).FunID = funId;
        Key(mode, set, k).MacroID = macroId;
    }
    // Keeps time virtual for the rig's whole life, so time-derived values in the store are the
    // same on every run.
    platform::ScopedVirtualClock clock;
    std::string dir, user;
    std::unique_ptr<CProfileStore> store;
    ProfileRecord* alpha = nullptr;
    // answer is what the question hook returns. questions collects every question asked, in the
    // order asked.
    bool answer = true;
    std::vector<std::string> questions;
};

}  // namespace

// FunID 0x05000000 binds a key to a MacroList macro, and 0x0C000000 binds it to a BulletList
// macro, as the slot kinds show. Two keys share m1 and one key names an identifier found in no
// list, so the export writes exactly two slots: a macro slot, then a recoil slot.
TEST(ProfileExport, ExportCollectsEachMacroOnceAndImportMakesASecondProfile) {
    ExportRig r;
    const uint32_t m1 = keys::MacroList.Add(Macro("Reload"))->dwID;
    const uint32_t b1 = keys::BulletList.Add(Macro("Spray"))->dwID;
    r.SetKey(0, 0, 1, 0x05000000, m1);
    r.SetKey(1, 3, 2, 0x05000000, m1);  // same macro again: one slot
    r.SetKey(2, 0, 0, 0x0C000000, b1);
    r.SetKey(2, 0, 5, 0x05000000, 0x777);  // names no macro: skipped
    const std::string file = r.dir + "Beta.bkm";
    TransferResult ex = ExportProfile(*r.alpha, file);
    ASSERT_TRUE(ex.ok) << ex.error;
    EXPECT_EQ(ex.nMacros, 2);
    const std::string image = ReadBytes(file);
    ASSERT_EQ(image.size(), kBkmSize);
    EXPECT_EQ(std::memcmp(image.data(), r.alpha, kProfileRecordSize), 0);
    const keys::StMacro s0 = SlotMacro(image, kBkmSlotsOffset), s1 = SlotMacro(image, kBkmSlotsOffset + 1480);
    EXPECT_EQ(s0.Name(), "Reload");
    EXPECT_EQ(s0.Macro_Buffer_ID, kSlotKindMacro);
    EXPECT_EQ(s0.dwState & keys::kMacroDirtyBits, 0u);
    EXPECT_EQ(s1.Name(), "Spray");
    EXPECT_EQ(s1.Macro_Buffer_ID, kSlotKindRecoil);
    // The image has 20 slots in all. With two filled, the remaining 18 * 1480 bytes up to the end
    // of the file must be zero.
    EXPECT_EQ(image.substr(kBkmSlotsOffset + 2 * 1480), std::string(18 * 1480, '\0'));

    // The new profile takes its name from the file name without its extension ("Beta"), gets a new
    // identifier and becomes current. Its macros go to Mac/<profile>/ as .mcf files and to
    // BMac/<profile>/ as .mcb files. Both keys that shared m1 are moved to one new identifier, and
    // the slot-kind field is cleared in the list copy.
    TransferResult im = ImportProfile(*r.store, file, r.user);
    ASSERT_TRUE(im.ok) << im.error;
    ASSERT_NE(im.record, nullptr);
    EXPECT_EQ(im.record->Name(), "Beta");
    EXPECT_NE(im.record->dwID, r.alpha->dwID);
    EXPECT_EQ(r.store->Current(), im.record);
    EXPECT_EQ(im.files,
              (std::vector<std::string>{r.user + "Mac/Beta/Reload.mcf", r.user + "BMac/Beta/Spray.mcb"}));
    const uint32_t newMacro = im.record->ms.modes[0].keySets[0][1].MacroID;
    EXPECT_NE(newMacro, m1);
    EXPECT_EQ(im.record->ms.modes[1].keySets[3][2].MacroID, newMacro);
    ASSERT_NE(keys::MacroList.FindById(newMacro), nullptr);
    EXPECT_EQ(keys::MacroList.FindById(newMacro)->Macro_Buffer_ID, 0);
    EXPECT_NE(keys::BulletList.FindById(im.record->ms.modes[2].keySets[0][0].MacroID), nullptr);
    EXPECT_EQ(fs::file_size(r.user + "pro.dct"), kProFileSize);  // the store was saved

    // The same title again, in other letters, is refused before the file is opened.
    const size_t count = r.store->List().Count();
    // BETA.bkm was never written, yet the error is the name clash, not a failure to open. The name
    // is compared without regard to case, and it is checked before the file is read.
    TransferResult again = ImportProfile(*r.store, r.dir + "BETA.bkm", r.user);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.error, "A profile with this name already exists.");
    EXPECT_EQ(r.store->List().Count(), count);
}

// A file is planted where the import wants to write Reload.mcf, and the hook answers no. The
// single question joins tc_macro_msg8, the macro name and tc_macro_msg35 with two-space
// separators. The planted file is untouched, no macro is added, and the key bound to the refused
// macro takes its default.
TEST(ProfileExport, DeclinedOverwriteKeepsTheFileAndGivesTheKeysTheirDefaults) {
    ExportRig r;
    const uint32_t m1 = keys::MacroList.Add(Macro("Reload"))->dwID;
    r.SetKey(1, 0, 4, 0x05000000, m1);
    const std::string file = r.dir + "Gamma.bkm";
    ASSERT_TRUE(ExportProfile(*r.alpha, file).ok);
    fs::create_directories(r.user + "Mac/Gamma");
    WriteBytes(r.user + "Mac/Gamma/Reload.mcf", "keep", 4);
    r.answer = false;
    TransferResult im = ImportProfile(*r.store, file, r.user);
    ASSERT_TRUE(im.ok) << im.error;
    ASSERT_EQ(r.questions.size(), 1u);
    EXPECT_EQ(r.questions[0], "This name already exists.  Reload,  Replace it?");
    EXPECT_EQ(ReadBytes(r.user + "Mac/Gamma/Reload.mcf"), "keep");
    // The default comes from msKeys[mode][key]. Key set 0 of mode 1 gets the same entry that any
    // other key set of that mode would get.
    EXPECT_EQ(im.record->ms.modes[1].keySets[0][4], app::gVar.keys.msKeys[1][4]);
    EXPECT_EQ(keys::MacroList.Count(), 1u);
}

// There are 21 distinct macros on keys 0 to 20 of mode 0, set 0. With 20 slots, the slot count
// stops at 20, the last slot (index 19) holds M19, and M20 is left out. BuildProfileImage is
// called directly, so no file is written.
TEST(ProfileExport, TwentyOneMacrosExportTheFirstTwenty) {
    ExportRig r;
    for (int i = 0; i < 21; ++i)
        r.SetKey(0, 0, i, 0x05000000, keys::MacroList.Add(Macro("M" + std::to_string(i)))->dwID);
    int slots = 0;
    const std::vector<uint8_t> image = BuildProfileImage(*r.alpha, &slots);
    EXPECT_EQ(slots, 20);
    const std::string text(image.begin(), image.end());
    EXPECT_EQ(SlotMacro(text, kBkmSlotsOffset + 19 * 1480).Name(), "M19");
}

// A size that is not exactly the .bkm size fails with "Check profile failed." A wrong magic or a
// zero identifier fails with "This is not a valid profile". Each case gets its own rig. A refused
// file must leave the count at 1 and write no pro.dct. A file that is accepted adds a profile and
// saves the store. No Mac folder appears in any case, because the slots in these files hold no
// macro that is kept.
TEST(ProfileExport, MalformedProfileFilesAreRefusedAndChangeNothing) {
    const struct {
        const char* file;
        const char* error;
        bool ok;
    } cases[] = {
        {"bkm-empty.bkm", "Check profile failed.", false},
        {"bkm-one-byte-short.bkm", "Check profile failed.", false},
        {"bkm-one-byte-long.bkm", "Check profile failed.", false},
        {"bkm-wrong-magic.bkm", "This is not a valid profile", false},
        {"bkm-zero-id.bkm", "This is not a valid profile", false},
        {"bkm-random-slots.bkm", "", true},  // slots that are no macros are left out
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ExportRig r;
        TransferResult im =
            ImportProfile(*r.store, TARSEL_FIXTURES "/malformed/" + std::string(c.file), r.user);
        EXPECT_EQ(im.ok, c.ok);
        EXPECT_EQ(im.error, c.error);
        EXPECT_EQ(r.store->List().Count(), c.ok ? 2u : 1u);
        EXPECT_EQ(fs::exists(r.user + "pro.dct"), c.ok);
        EXPECT_FALSE(fs::exists(r.user + "Mac"));
    }
    // A path that does not exist and a folder both fail at the open step with the same message.
    ExportRig r;
    EXPECT_EQ(ImportProfile(*r.store, r.dir + "missing.bkm", r.user).error, "Open profile failed");
    fs::create_directories(r.dir + "folder.bkm");
    EXPECT_EQ(ImportProfile(*r.store, r.dir + "folder.bkm", r.user).error, "Open profile failed");
}

// Import checks names with the same checker as creation and rename: a name that could not be
// made in the program (a folder separator, a control character C0 or C1, invalid UTF-8) cannot
// come in through a file either.
TEST(ProfileExport, NamesThatWouldLeaveTheirFolderAreRefused) {
    // Each bad name is exported as a macro name, and then the list is cleared so the import has to
    // create the macro again. The import must then refuse with an error starting with the name in
    // printable form (rfind at position 0 is a prefix test). It must add no profile, folder, file
    // or list entry.
    for (const char* name : {"../../evil", "a/b", "..", "x\\y", "tab\there", "next\xC2\x85line"}) {
        SCOPED_TRACE(name);
        ExportRig r;
        keys::StMacro m = Macro("placeholder");
        m.SetName(name);
        r.SetKey(0, 0, 0, 0x05000000, keys::MacroList.Add(m)->dwID);
        const std::string file = r.dir + "Delta.bkm";
        ASSERT_TRUE(ExportProfile(*r.alpha, file).ok);
        keys::MacroList.Clear();
        TransferResult im = ImportProfile(*r.store, file, r.user);
        EXPECT_FALSE(im.ok);
        // The name is shown as one printable line (a tab as \t).
        EXPECT_EQ(im.error.rfind("Macro name \"" + platform::PrintableText(name) + "\"", 0), 0u) << im.error;
        EXPECT_EQ(r.store->List().Count(), 1u);
        EXPECT_FALSE(fs::exists(r.user + "Mac"));
        EXPECT_FALSE(fs::exists(r.dir + "evil.mcf"));
        EXPECT_EQ(keys::MacroList.Count(), 0u);
    }
    // The profile name is the file name minus ".bkm", so "..bkm" gives "." and ".bkm" gives an
    // empty name. ".bkm" was never written, yet its error is about the name, so the name is
    // checked before the file is opened. The byte 0xFF is shown escaped as \xFF in the message.
    ExportRig r;
    ASSERT_TRUE(ExportProfile(*r.alpha, r.dir + "..bkm").ok);
    EXPECT_EQ(ImportProfile(*r.store, r.dir + "..bkm", r.user).error,
              "Profile name \".\" is not a valid file name");
    EXPECT_EQ(ImportProfile(*r.store, r.dir + ".bkm", r.user).error, "Profile name is empty");
    ASSERT_TRUE(ExportProfile(*r.alpha, r.dir + "Beta\xFF.bkm").ok);
    EXPECT_EQ(ImportProfile(*r.store, r.dir + "Beta\xFF.bkm", r.user).error,
              "Profile name \"Beta\\xFF\" is not valid UTF-8");
    EXPECT_EQ(r.store->List().Count(), 1u);
}

// Sixteen macros are spread over modes 0 and 1 (mode i / 8, key i % 8). The .kyg has 15 slots, so
// 15 are exported. The image gets new identifiers that match its slots, while the profile keeps
// its own, byte for byte. The 16th key has no slot and keeps its old identifier.
TEST(KeyConfigExport, FifteenMacroSlotsWithNewIdentifiersInTheImageOnly) {
    ExportRig r;
    for (int i = 0; i < 16; ++i)
        r.SetKey(i / 8, 0, i % 8, 0x05000000, keys::MacroList.Add(Macro("K" + std::to_string(i)))->dwID);
    const ProfileRecord before = *r.alpha;
    const std::string file = r.dir + "keycfg.kyg";
    TransferResult ex = ExportKeyConfig(*r.alpha, file);
    ASSERT_TRUE(ex.ok) << ex.error;
    EXPECT_EQ(ex.nMacros, 15);
    EXPECT_EQ(std::memcmp(&before, r.alpha, sizeof before), 0);  // the profile is not changed
    const std::string image = ReadBytes(file);
    ASSERT_EQ(image.size(), config::kKeyCfgSize);
    config::KeyCfgFile kyg;
    std::memcpy(&kyg, image.data(), sizeof kyg);
    EXPECT_EQ(kyg.magic, config::kKeyCfgMagic);
    const keys::StMacro first = keys::DecodeMacroFile(kyg.macroSlots[0]);
    EXPECT_EQ(first.Name(), "K0");
    EXPECT_EQ(first.dwID, kyg.keys[0][0].MacroID);
    EXPECT_NE(first.dwID, r.alpha->ms.modes[0].keySets[0][0].MacroID);
    EXPECT_EQ(kyg.keys[1][7].MacroID, r.alpha->ms.modes[1].keySets[0][7].MacroID);  // the 16th keeps its id

    // Import: macros under OrgMac, keycfg.kyg saved, the default tables rebuilt, the profile reset.
    keys::MacroList.Clear();
    // inits counts calls to the reset callback. The import must call it exactly once, with the
    // current profile. The import also writes the macros under OrgMac, copies the file byte for
    // byte to user/keycfg.kyg, and rebuilds the global default tables from the file's keys.
    int inits = 0;
    TransferResult im = ImportKeyConfigFile(*r.store, file, r.user, [&](ProfileRecord& p) {
        ++inits;
        EXPECT_EQ(&p, r.alpha);
    });
    ASSERT_TRUE(im.ok) << im.error;
    EXPECT_EQ(im.nMacros, 15);
    EXPECT_EQ(inits, 1);
    EXPECT_TRUE(fs::exists(r.user + "OrgMac/K0.mcf"));
    EXPECT_EQ(keys::MacroList.Count(), 15u);
    EXPECT_EQ(ReadBytes(r.user + "keycfg.kyg"), image);
    EXPECT_EQ(app::gVar.keys.msKeys[0][0].MacroID, kyg.keys[0][0].MacroID);
}

// A file one byte short fails at reading. A file that is too long, such as the .bkm one byte long,
// is refused as not valid, not as a read failure. On any refusal nothing is counted and no
// keycfg.kyg is written. The reset callback is passed empty ({}).
TEST(KeyConfigExport, MalformedOrHostileKeyConfigurationsAreRefused) {
    const struct {
        const char* file;
        const char* error;
        bool ok;
    } cases[] = {
        {"kyg-one-byte-short.kyg", "Read keycfg failed.", false},
        {"kyg-wrong-magic.kyg", "This is not a valid keycfg", false},
        {"kyg-random-slots.kyg", "", true},
        {"bkm-one-byte-long.bkm", "This is not a valid keycfg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ExportRig r;
        TransferResult im =
            ImportKeyConfigFile(*r.store, TARSEL_FIXTURES "/malformed/" + std::string(c.file), r.user, {});
        EXPECT_EQ(im.ok, c.ok);
        EXPECT_EQ(im.error, c.error);
        EXPECT_EQ(fs::exists(r.user + "keycfg.kyg"), c.ok);
        EXPECT_EQ(im.nMacros, 0);
    }
    // A macro name holding "/" passes export but fails import. Neither keycfg.kyg nor OrgMac
    // exists afterwards, so names are checked before anything is written.
    ExportRig r;
    keys::StMacro m = Macro("x");
    m.SetName("../escape");
    r.SetKey(0, 0, 0, 0x05000000, keys::MacroList.Add(m)->dwID);
    ASSERT_TRUE(ExportKeyConfig(*r.alpha, r.dir + "k.kyg").ok);
    TransferResult im = ImportKeyConfigFile(*r.store, r.dir + "k.kyg", r.user, {});
    EXPECT_FALSE(im.ok);
    EXPECT_EQ(im.error, "Macro name \"../escape\" holds a folder separator");
    EXPECT_FALSE(fs::exists(r.user + "keycfg.kyg"));
    EXPECT_FALSE(fs::exists(r.user + "OrgMac"));
}

// A folder stands where keycfg.kyg must be written, so the write fails. The callback is never run,
// no macro or macro file appears and the folder is left in place, so the profile reset, the macros
// and their files all depend on a successful write. No file with ".tmp" in its name may remain in
// the user folder.
TEST(KeyConfigExport, AnImportWhoseFileCannotBeWrittenFailsAndStoresNothing) {
    ExportRig r;
    r.SetKey(0, 0, 0, 0x05000000, keys::MacroList.Add(Macro("M"))->dwID);
    ASSERT_TRUE(ExportKeyConfig(*r.alpha, r.dir + "k.kyg").ok);
    keys::MacroList.Clear();
    fs::create_directories(r.user + "keycfg.kyg");  // a folder where the file goes
    int inits = 0;
    TransferResult im = ImportKeyConfigFile(*r.store, r.dir + "k.kyg", r.user, [&](ProfileRecord&) { ++inits; });
    EXPECT_FALSE(im.ok);
    EXPECT_EQ(im.error, "Write keycfg failed: " + r.user + "keycfg.kyg");
    EXPECT_EQ(inits, 0);  // the profile keeps its keys
    EXPECT_EQ(keys::MacroList.Count(), 0u);
    EXPECT_FALSE(fs::exists(r.user + "OrgMac/M.mcf"));
    EXPECT_TRUE(fs::is_directory(r.user + "keycfg.kyg"));
    for (const auto& e : fs::directory_iterator(r.user))  // no temporary file left behind
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// The file is 1 << 32 = 4294967296 bytes long but sparse. Both imports must refuse it with the
// same messages as other wrong-sized files, without reading it, and the store must stay at one
// profile.
TEST(ProfileExport, HugeFilesAreNeverReadWhole) {
    ExportRig r;
    const std::string big = r.dir + "Huge.bkm";
    std::ofstream(big).put('x');
    fs::resize_file(big, 1ull << 32);  // sparse: costs nothing on disk
    EXPECT_EQ(ImportProfile(*r.store, big, r.user).error, "Check profile failed.");
    EXPECT_EQ(ImportKeyConfigFile(*r.store, big, r.user, {}).error, "This is not a valid keycfg");
    EXPECT_EQ(r.store->List().Count(), 1u);
}
