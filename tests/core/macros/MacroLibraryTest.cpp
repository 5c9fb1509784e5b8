// Library operations on disk: names, delete, move, import reading, export, folder copies.
#include <sys/stat.h>

#include "TestSupport.h"
#include "core/app/MacroRules.h"
#include "core/keys/MacroCipher.h"
#include "core/keys/MacroFiles.h"
#include "core/keys/MacroLibrary.h"
#include "core/platform/Clock.h"

namespace tarsel::keys {
namespace {

using macrotest::LogRecorder;
using macrotest::TempDir;
namespace fs = std::filesystem;

// Writes the bytes as given, with no enciphering, for files whose content must be exact.
void Put(const std::string& path, const std::vector<uint8_t>& v) {
    macrotest::WriteBytes(path, v.data(), v.size());
}
std::vector<uint8_t> Bytes(const std::string& path) {
    const std::string s = macrotest::ReadAll(path);
    return {s.begin(), s.end()};
}

// The exact bytes a saved record has on disk, for comparing copies and exports.
std::vector<uint8_t> Enciphered(const StMacro& m) {
    const MacroFileBytes b = EncodeMacroFile(m);
    return {b.begin(), b.end()};
}

TEST(MacroNames, LibraryRulesAndTheImportedNameCheck) {
    const std::pair<const char*, const char*> cases[] = {
        {"macro.b", "macro"}, {"a.b.c", "a.b"},     {"Fire 1", "Fire 1"}, {"a-b", nullptr},
        {"x/y", nullptr},     {"..", nullptr},      {"a#", nullptr},      {"tab\tname", nullptr},
        {"", nullptr},        {".hidden", nullptr},
    };
    // Only the text after the last dot is dropped, so a.b.c keeps a.b. Names with -, /, # or a tab
    // are refused, and so are empty names, dot entries and .hidden.
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        const auto got = app::CleanMacroName(in);
        if (out)
            EXPECT_EQ(got.value_or("<refused>"), out);
        else
            EXPECT_FALSE(got.has_value());
    }
    // 39 characters are accepted and 200 are refused.
    EXPECT_TRUE(app::CleanMacroName(std::string(39, 'n')));
    EXPECT_FALSE(app::CleanMacroName(std::string(200, 'n')));
    bool cut = false;
    // The name is cut at the opening bracket, and the flag reports that a cut happened.
    EXPECT_EQ(app::CutPatternName("ak(47)", &cut), "ak");
    EXPECT_TRUE(cut);
    EXPECT_EQ(app::CutPatternName("m4 \xEF\xBC\x81x", &cut), "m4 ");  // full-width !
    // With nothing to cut, the name stays whole and the flag the earlier calls set is cleared
    // again.
    EXPECT_EQ(app::CutPatternName("plain", &cut), "plain");
    EXPECT_FALSE(cut);
}

TEST(MacroLibrary, DeleteAndMove) {
    TempDir t;
    LogRecorder log;
    fs::create_directories(t.path + "Mac/A/B");
    Put(t.path + "Mac/A/B/x.mcf", std::vector<uint8_t>(1480, 1));
    Put(t.path + "Mac/A/y.mcf", std::vector<uint8_t>(10, 1));
    chmod((t.path + "Mac/A/y.mcf").c_str(), 0444);
    std::string error;
    // A file that does not exist counts as deleted.
    EXPECT_TRUE(DeleteMacroFile(t.path + "Mac/none.mcf", error));  // missing: nothing to do
    // The result is an errno value: 0 on success, otherwise the cause, as in the next two calls.
    EXPECT_EQ(MoveLibraryEntry(t.path + "Mac/A", t.path + "Mac/C"), 0);
    fs::create_directories(t.path + "Mac/D");
    EXPECT_EQ(MoveLibraryEntry(t.path + "Mac/C", t.path + "Mac/D"), EEXIST);  // never replaces
    EXPECT_EQ(MoveLibraryEntry(t.path + "Mac/gone", t.path + "Mac/E"), ENOENT);
    // The folder is removed with its subfolder and files, including the read-only y.mcf.
    EXPECT_TRUE(DeleteMacroFolder(t.path + "Mac/C", error));
    EXPECT_FALSE(fs::exists(t.path + "Mac/C"));
    EXPECT_TRUE(DeleteMacroFolder(t.path + "Mac/C", error));  // vanished meanwhile

    // A folder that cannot be emptied reports the cause.
    fs::create_directories(t.path + "Mac/L");
    Put(t.path + "Mac/L/z.mcf", std::vector<uint8_t>(4, 1));
    chmod((t.path + "Mac/L").c_str(), 0555);
    // Root ignores the folder's write permission, so the refusal can only be checked as another
    // user.
    if (geteuid() != 0) {
        EXPECT_FALSE(DeleteMacroFolder(t.path + "Mac/L", error));
        EXPECT_EQ(error, "Remove Directory failed, err = 13.");
        EXPECT_TRUE(log.Has("DeleteFile " + t.path + "Mac/L/z.mcf, err=13"));
    }
    // Restored so that the temporary folder can be removed afterwards.
    chmod((t.path + "Mac/L").c_str(), 0755);
}

TEST(MacroLibrary, ImportReadingRefusesBadFiles) {
    platform::ScopedVirtualClock clock;
    TempDir t;
    StMacro good = NewMacro("ok");
    good.events[0] = {'A', 0, 1, 5};
    StMacro button = good;
    button.events[0] = {0xF3, 0, 1, 0};
    StMacro sealed = good;
    sealed.bSealed = kMacroSealed;
    MacroFileBytes plain{};
    std::memcpy(plain.data(), &good, sizeof good);
    Put(t.path + "good.mcf", Enciphered(good));
    Put(t.path + "button.mcf", Enciphered(button));
    Put(t.path + "sealed.mcf", Enciphered(sealed));
    Put(t.path + "plain.mcf", {plain.begin(), plain.end()});
    Put(t.path + "short.mcf", std::vector<uint8_t>(100, 0));
    auto other = Enciphered(good);
    other[7] ^= 0x55;  // another key deciphers to garbage
    Put(t.path + "damaged.mcf", other);
    // A folder named like a macro file, so opening it as a file fails.
    fs::create_directories(t.path + "dir.mcf");

    // 0x77 is 0x7F with bit 3 cleared.
    const int allButtons = 0x7F, noForward = 0x77;
    struct Case {
        const char* file;
        bool recoil;
        int mask;
        const char* error;  // nullptr: accepted
    } cases[] = {
        {"good.mcf", false, allButtons, nullptr},
        {"button.mcf", false, noForward, "This macro contains unsupported key."},
        {"sealed.mcf", false, allButtons, "The macro is encrypted."},
        {"sealed.mcf", true, allButtons, nullptr},
        {"plain.mcf", false, allButtons, "This is not a valid macro file."},
        {"plain.mcf", true, allButtons, nullptr},
        {"short.mcf", false, allButtons, "Read macro file failed. error=0x5"},
        {"damaged.mcf", false, allButtons, "This is not a valid macro file."},
        {"missing.mcf", false, allButtons, "Open macro file failed. error=0x2"},
        {"dir.mcf", false, allButtons, "Open macro file failed. error=0x16"},
    };
    // Sealed and plain files are refused as ordinary macros but accepted as recoil macros.
    // Damaged, short, missing and folder entries each give their own message.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.recoil ? " recoil" : ""));
        const ImportedMacro r = ReadImportedMacro(t.path + c.file, c.recoil, c.mask);
        EXPECT_EQ(r.ok, c.error == nullptr);
        EXPECT_EQ(r.error, c.error ? c.error : "");
        if (r.ok) {
            // An accepted import keeps the identifier the file was saved with.
            EXPECT_EQ(r.macro.dwID, good.dwID);
        }
    }
    // Even with mask 0, a recoil import keeps its seal.
    EXPECT_TRUE(ReadImportedMacro(t.path + "sealed.mcf", true, 0).macro.IsSealed());
}

TEST(MacroLibrary, FolderCopiesNeverReplaceAndSealRecoilFiles) {
    platform::ScopedVirtualClock clock;
    TempDir t;
    LogRecorder log;
    StMacro r = NewMacro("r");
    // A recoil event whose step sits in the high state byte, 0x06. The sealed copy below must keep
    // it.
    r.events[0] = {0xFC, 0, 0x0600, 90};
    fs::create_directories(t.path + "src/Set/inner");
    fs::create_directories(t.path + "src/Set/.git");
    Put(t.path + "src/Set/a.mcb", Enciphered(r));
    Put(t.path + "src/Set/inner/b.mcf", Enciphered(r));
    Put(t.path + "src/Set/.git/c", {1});
    fs::create_directories(t.path + "dst/Set");
    Put(t.path + "dst/Set/a.mcb", {9, 9});  // already there: kept

    // Returns 1: only inner/b.mcf is new. The a.mcb already at the destination is kept, and the
    // .git folder is skipped.
    EXPECT_EQ(CopyLibraryFolder(t.path + "src/Set/", t.path + "dst", false), 1);
    EXPECT_EQ(Bytes(t.path + "dst/Set/a.mcb"), (std::vector<uint8_t>{9, 9}));
    EXPECT_EQ(Bytes(t.path + "dst/Set/inner/b.mcf"), Enciphered(r));
    EXPECT_FALSE(fs::exists(t.path + "dst/Set/.git"));
    // A missing source folder copies nothing and returns false.
    EXPECT_FALSE(CopyLibraryFolder(t.path + "src/none", t.path + "dst", false));

    // Both files are new this time, so the count is 2. Sealing applies only to the .mcb file;
    // b.mcf below stays unsealed.
    EXPECT_EQ(CopyLibraryFolder(t.path + "src/Set", t.path + "sealed", true), 2);
    const auto bytes = Bytes(t.path + "sealed/Set/a.mcb");
    ASSERT_EQ(bytes.size(), 1480u);
    const StMacro back = DecodeMacroFile(bytes.data());
    EXPECT_TRUE(back.IsSealed());
    EXPECT_EQ(back.events[0].state, 0x0600);
    EXPECT_FALSE(DecodeMacroFile(Bytes(t.path + "sealed/Set/inner/b.mcf").data()).IsSealed());

    // Export replaces the target whole.
    Put(t.path + "out.mcf", {1, 2, 3});
    // Unlike the folder copy, export overwrites a target that already exists.
    EXPECT_TRUE(ExportMacroFile(t.path + "src/Set/a.mcb", t.path + "out.mcf"));
    EXPECT_EQ(Bytes(t.path + "out.mcf"), Enciphered(r));
    EXPECT_FALSE(ExportMacroFile(t.path + "src/none.mcf", t.path + "out2.mcf"));
    EXPECT_TRUE(log.Has("ExportMacro: copy file err=0x2"));
    // A failed export leaves no target file behind.
    EXPECT_FALSE(fs::exists(t.path + "out2.mcf"));
}

}  // namespace
}  // namespace tarsel::keys
