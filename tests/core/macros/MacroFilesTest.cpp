/*
 * Exercises the macro file layer in a temporary folder under virtual time. Records are built with
 * Sample, enciphered to disk with PutEnciphered and checked with ReadBack, while ScanMacroFolder,
 * Flush_Dirty_Macro, MyCopyFile and LoadMacroLibraries run against them. Results are read from the
 * global MacroList and BulletList, a RecordingTree and a LogRecorder. The fixture clears both
 * global lists before and after each test, so every test starts from empty lists. Strays catches
 * files left next to a target after a write or a copy.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "TestSupport.h"
#include "core/keys/MacroFiles.h"
#include "core/platform/Clock.h"

using namespace tarsel::keys;
using macrotest::LogRecorder;
using macrotest::RecordingTree;
using macrotest::TempDir;
using tarsel::platform::ScopedVirtualClock;

namespace {

// Fills only what a loadable record needs: magic, identifier, an auto delay and repeat of 1, the
// name and one event in slot 0. Everything else stays zero from value initialisation, so slot 1 is
// all zero and the event list ends after one event.
StMacro Sample(const char* name, uint32_t id, MacroEvent ev = {0x41, 0, 1, 20}) {
    StMacro m{};
    m.dwMagic = kMacroMagic;
    m.dwID = id;
    m.dwAutoDelay = 1;
    m.wRepeat = 1;
    m.SetName(name);
    m.events[0] = ev;
    return m;
}

// Writes the record as the library saves it, enciphered by EncodeMacroFile, so scans and imports
// see a real file.
void PutEnciphered(const std::string& path, const StMacro& m) {
    MacroFileBytes b = EncodeMacroFile(m);
    macrotest::WriteBytes(path, b.data(), b.size());
}

// A file of the wrong size fails the EXPECT. The resize still gives DecodeMacroFile exactly
// kMacroRecordSize bytes, so a short file is padded with zeros and a long one is cut, and the
// decode never reads past the buffer.
StMacro ReadBack(const std::string& path) {
    std::string bytes = macrotest::ReadAll(path);
    EXPECT_EQ(bytes.size(), kMacroRecordSize) << path;
    bytes.resize(kMacroRecordSize);
    return DecodeMacroFile(reinterpret_cast<const uint8_t*>(bytes.data()));
}

// Keeps the list's own order, which is the order the scan added the records.
std::vector<std::string> Names(const CMacroList& list) {
    std::vector<std::string> out;
    for (const auto& m : list) out.push_back(m->Name());
    return out;
}

// Files in the folder other than the ones named (left-over temporary files).
std::vector<std::string> Strays(const std::string& folder, std::vector<std::string> known) {
    std::vector<std::string> out;
    // Compares bare file names and does not descend, so only entries directly in the folder count.
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        std::string n = e.path().filename();
        if (std::find(known.begin(), known.end(), n) == known.end()) out.push_back(n);
    }
    return out;
}

// MacroList and BulletList are globals shared by every test. Clearing them in both SetUp and
// TearDown keeps one test's loads out of the next, even when a test stops at a failed ASSERT.
class MacroFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        MacroList.Clear();
        BulletList.Clear();
    }
    void TearDown() override {
        MacroList.Clear();
        BulletList.Clear();
    }
    TempDir dir;
    // Replaces real time with virtual time, which NewMacroId reads when identifiers are renewed.
    ScopedVirtualClock clock;
};

}  // namespace

TEST_F(MacroFiles, ScanTakesValidFilesByTheLowerCaseExtensionRule) {
    std::string mac = dir.path + "Mac/";
    std::filesystem::create_directories(mac + "Sub/Deeper");
    std::filesystem::create_directories(mac + ".hidden");
    std::filesystem::create_directories(mac + "$skip");
    PutEnciphered(mac + "alpha.mcf", Sample("alpha", 1));
    PutEnciphered(mac + "upper.MCF", Sample("upper", 2));  // extension not lower case: not loaded
    PutEnciphered(mac + "zeta.mcfz", Sample("zeta", 3));   // continues with mcf: loaded
    PutEnciphered(mac + "noext", Sample("noext", 4));
    PutEnciphered(mac + "Sub/inner.mcf", Sample("inner", 5));
    PutEnciphered(mac + "Sub/Deeper/deep.mcf", Sample("deep", 6));
    PutEnciphered(mac + ".hidden/h.mcf", Sample("h", 7));
    PutEnciphered(mac + "$skip/s.mcf", Sample("s", 8));
    std::filesystem::copy_file(macrotest::Fixture("macros/plain.mcf"), mac + "plain.mcf");
    std::filesystem::copy_file(macrotest::Fixture("malformed/macro-wrong-magic.mcf"), mac + "wrong.mcf");
    std::filesystem::copy_file(macrotest::Fixture("malformed/macro-100-bytes.mcf"), mac + "short.mcf");
    std::filesystem::copy_file(macrotest::Fixture("malformed/macro-empty.mcf"), mac + "empty.mcf");
    std::filesystem::copy_file(macrotest::Fixture("malformed/macro-trailing-bytes.mcf"),
                               mac + "trailing.mcf");
    // The first 100 bytes of a good file: the rest reads as zeros, which decipher to noise, but the
    // magic and the name sit in the first 100 bytes, so it loads when the noise passes the check.
    std::string good = macrotest::ReadAll(macrotest::Fixture("macros/tea-default-key.mcf"));
    macrotest::WriteBytes(mac + "prefix.mcf", good.data(), 100);

    ScanOptions top;
    top.addToList = true;
    // 0x7F sets bits 0 to 6, so no button is refused here and only the file checks decide what
    // loads.
    top.macroHasMsKey = 0x7F;
    EXPECT_TRUE(ScanMacroFolder(mac, nullptr, 0, top));
    // The order matches the file names sorted without regard to case (alpha, plain, prefix,
    // trailing, zeta). The texts are the names stored in the records, so prefix.mcf shows as
    // Python. Files in subfolders and files with the wrong magic, a short length, no content or an
    // upper-case extension are left out.
    EXPECT_EQ(Names(MacroList), (std::vector<std::string>{"alpha", "Plain", "Python", "Trailing", "zeta"}));
    // Removed so that the recursive scan's expected tree does not hinge on whether the noise
    // passes the check again.
    std::filesystem::remove(mac + "prefix.mcf");

    MacroList.Clear();
    RecordingTree tree;
    ScanOptions deep;
    deep.recurse = true;  // the editor page: a tree, nothing added to the list
    EXPECT_TRUE(ScanMacroFolder(dir.path + "Mac", &tree, 0, deep));
    EXPECT_EQ(MacroList.Count(), 0u);
    // Tree texts are file names without their extension (plain, not the stored Plain). The .hidden
    // and $skip folders are not entered, so h and s never appear. MacroTexts lists only macro
    // rows, in entry order.
    EXPECT_EQ(tree.MacroTexts(),
              (std::vector<std::string>{"alpha", "plain", "deep", "inner", "trailing", "zeta"}));
    ASSERT_FALSE(tree.entries.empty());
    // Listed without regard to case: alpha, plain, Sub (Deeper (deep), inner), trailing, zeta.
    ASSERT_EQ(tree.entries.size(), 8u);
    EXPECT_EQ(tree.entries[2].text, "Sub");
    // A folder row's picture is a PNG inside that folder, named after the folder.
    EXPECT_EQ(tree.entries[2].picture, mac + "Sub/Sub.png");
    EXPECT_EQ(tree.entries[3].text, "Deeper");
    // Parents are handles one above the entry index: Sub at index 2 is handle 3 and Deeper at
    // index 3 is handle 4. So deep (index 4) hangs under Deeper, and inner (index 5) under Sub.
    EXPECT_EQ(tree.entries[3].parent, 3u);
    EXPECT_EQ(tree.entries[4].parent, 4u);
    EXPECT_EQ(tree.entries[4].id, 6u);  // macro node data = identifier
    EXPECT_EQ(tree.entries[5].parent, 3u);
}

TEST_F(MacroFiles, ScanRefusesButtonsOutsideTheMaskAndLongPaths) {
    std::string mac = dir.path + "Mac/";
    std::filesystem::create_directories(mac);
    PutEnciphered(mac + "fwd.mcf", Sample("fwd", 1, {kEvForwardButton, 0, 1, 5}));
    PutEnciphered(mac + "key.mcf", Sample("key", 2));
    ScanOptions o;
    o.addToList = true;
    o.macroHasMsKey = 0x77;  // bit 3 clear
    EXPECT_TRUE(ScanMacroFolder(mac, nullptr, 0, o));
    // fwd.mcf holds a forward-button event, so this mask drops it. key.mcf holds only a key event
    // and loads.
    EXPECT_EQ(Names(MacroList), (std::vector<std::string>{"key"}));
    // Recoil macros are not checked for buttons.
    PutEnciphered(mac + "fwd.mcb", Sample("fwdb", 3, {kEvForwardButton, 0, 1, 5}));
    // With RecoilMacros the scan fills BulletList from .mcb files only; the .mcf files in the same
    // folder are not added to it.
    EXPECT_TRUE(ScanMacroFolder(mac, nullptr, 0, o, RecoilMacros()));
    EXPECT_EQ(Names(BulletList), (std::vector<std::string>{"fwdb"}));

    MacroList.Clear();
    EXPECT_TRUE(
        ScanMacroFolder("/" + std::string(256, 'x'), nullptr, 0, o));  // 257 characters: refused, success
    // Unlike the refused long path, a folder that does not exist makes the scan report failure.
    EXPECT_FALSE(ScanMacroFolder(dir.path + "missing", nullptr, 0, o));
}

TEST_F(MacroFiles, ScanCanRenewIdentifiersAndTakeTheFileName) {
    std::string mac = dir.path + "Mac/";
    std::filesystem::create_directories(mac);
    PutEnciphered(mac + "Shown Name.mcf", Sample("stored name", 0x42));
    PutEnciphered(mac + "SAME.mcf", Sample("same", 0x43));
    ScanOptions o;
    o.addToList = true;
    o.newId = true;
    o.takeFileName = true;
    EXPECT_TRUE(ScanMacroFolder(mac, nullptr, 0, o));
    ASSERT_EQ(MacroList.Count(), 2u);
    // Sorted by file name without regard to case: SAME comes before Shown Name.
    auto it = MacroList.begin();
    EXPECT_EQ((*it)->Name(), "same");  // differs only in case: kept
    EXPECT_NE((*it)->dwID, 0x43u);
    // A renewed identifier marks the record as changed, which makes it dirty for a later
    // Flush_Dirty_Macro.
    EXPECT_EQ((*it)->dwState, kMacroSettingsChanged);
    ++it;
    // takeFileName replaces the stored name "stored name" with the file name minus its extension.
    EXPECT_EQ((*it)->Name(), "Shown Name");
    EXPECT_NE((*it)->dwID, 0x42u);
}

TEST_F(MacroFiles, FlushWritesOnlyDirtyRecordsAndClearsTheirBits) {
    LogRecorder log;
    RecordingTree tree;
    StMacro* m = MacroList.Add(Sample("one", 9));
    // The node's data is identifier 9, which is how the flush finds the record in MacroList.
    MacroTreeNode node = tree.AddMacroNode(0, "one", 9);
    tree.entries[0].path = dir.path + "Mac/Folder/one.mcf";  // folders are created on the way

    // The record's dwState is 0, so the call succeeds without touching the disk or creating
    // Folder.
    EXPECT_TRUE(Flush_Dirty_Macro(&tree, node));
    EXPECT_FALSE(std::filesystem::exists(tree.entries[0].path));  // clean: nothing written

    m->dwState = kMacroEventsChanged | kMacroSettingsChanged;
    m->wRepeat = 3;
    EXPECT_TRUE(Flush_Dirty_Macro(&tree, node));
    // Only a write that succeeds clears the in-memory bits.
    EXPECT_EQ(m->dwState, 0u);
    StMacro back = ReadBack(tree.entries[0].path);
    EXPECT_EQ(back.dwState, 0u);  // files hold the bits clear
    EXPECT_EQ(back.wRepeat, 3);
    // The bits are now zero on both sides, so the whole file matches the record byte for byte.
    EXPECT_EQ(std::memcmp(&back, m, sizeof back), 0);

    // A null tree fails before any lookup and is logged.
    EXPECT_FALSE(Flush_Dirty_Macro(nullptr, node));
    EXPECT_TRUE(log.Has("Flush_Dirty_Macro: pItem=0x1(no tree) error"));
    // This second node has no path set, so no file path can be built from it. The MCB variant
    // fails the same way for recoil files.
    MacroTreeNode noPath = tree.AddMacroNode(0, "x", 9);
    EXPECT_FALSE(Flush_Dirty_Macro(&tree, noPath));
    EXPECT_TRUE(log.Has("Flush_Dirty_Macro: TreeItem_To_FilePath failed"));
    EXPECT_FALSE(Flush_Dirty_Macro_MCB(&tree, noPath));
    EXPECT_TRUE(log.Has("Flush_Dirty_Macro_MCB: TreeItem_To_FilePath_MCB_MCB failed"));
}

TEST_F(MacroFiles, AFailedSaveKeepsTheOldFileWholeAndTheRecordDirty) {
    LogRecorder log;
    RecordingTree tree;
    std::string path = dir.path + "Mac/keep.mcf";
    std::filesystem::create_directories(dir.path + "Mac");
    StMacro old = Sample("keep", 11);
    PutEnciphered(path, old);
    std::string before = macrotest::ReadAll(path);

    StMacro* m = MacroList.Add(old);
    m->wRepeat = 200;
    m->dwState = kMacroSettingsChanged;
    MacroTreeNode node = tree.AddMacroNode(0, "keep", 11);
    tree.entries[0].path = path;

    // The disk refuses the write half-way (file size limit of 1000 bytes < 1480).
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool ok = Flush_Dirty_Macro(&tree, node);
    // Restored at once so that later writes, in this test and in others, are not limited.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(ok);
    // The old file is still whole, and no other file is left in the folder.
    EXPECT_EQ(macrotest::ReadAll(path), before);
    EXPECT_EQ(m->dwState, kMacroSettingsChanged);  // still dirty: saved again next time
    EXPECT_TRUE(log.Has("Flush_Dirty_Macro: WriteFile err=0x1b, " + path));  // EFBIG
    EXPECT_TRUE(Strays(dir.path + "Mac", {"keep.mcf"}).empty());

    // A folder that cannot be made (a file stands in its place).
    macrotest::WriteBytes(dir.path + "Blocked", "x", 1);
    tree.entries[0].path = dir.path + "Blocked/keep.mcf";
    EXPECT_FALSE(Flush_Dirty_Macro(&tree, node));
    EXPECT_TRUE(log.Has("MyCreateFile: " + dir.path + "Blocked/keep.mcf, error=0x14"));  // ENOTDIR
    // save_macro_to_file_mcb hits the same blocked folder and logs its own CreateFile error.
    EXPECT_FALSE(save_macro_to_file_mcb(dir.path + "Blocked/keep.mcb", *m, false));
    EXPECT_TRUE(log.Has("save_macro_to_file_mcb: CreateFile err=0x14, " + dir.path + "Blocked/keep.mcb"));

    tree.entries[0].path = path;  // and once the disk takes it, it is written
    // With the real path back and no size limit, the record that stayed dirty is written.
    EXPECT_TRUE(Flush_Dirty_Macro(&tree, node));
    EXPECT_EQ(ReadBack(path).wRepeat, 200);
}

TEST_F(MacroFiles, CopyNeverOverwritesAndCanSeal) {
    LogRecorder log;
    std::string src = macrotest::Fixture("macros/tea-default-key.mcf");
    std::string dst = dir.path + "BMac/new/copy.mcb";
    EXPECT_TRUE(MyCopyFile(dst, src, false));  // missing folders are created
    EXPECT_EQ(macrotest::ReadAll(dst), macrotest::ReadAll(src));
    // The destination already exists, so the copy is refused and the first copy's bytes stay in
    // place.
    EXPECT_FALSE(MyCopyFile(dst, macrotest::Fixture("macros/older-form.mcf"), false));
    EXPECT_EQ(macrotest::ReadAll(dst), macrotest::ReadAll(src));
    EXPECT_TRUE(log.Has("MyCopyFile: " + dst + ", error=0x11"));  // EEXIST
    EXPECT_TRUE(Strays(dir.path + "BMac/new", {"copy.mcb"}).empty());

    std::string sealed = dir.path + "BMac/sealed.mcb";
    // The third argument true gives a sealed copy, which keeps the source's name.
    EXPECT_TRUE(MyCopyFile(sealed, src, true));
    StMacro s = ReadBack(sealed);
    EXPECT_TRUE(s.IsSealed());
    EXPECT_EQ(s.Name(), "Python");

    // A missing source fails even though the destination is free.
    EXPECT_FALSE(MyCopyFile(dir.path + "x.mcf", dir.path + "absent.mcf", false));
}

TEST_F(MacroFiles, SealedRecoilFixtureKeepsItsMarkerAndEvents) {
    StMacro m = ReadBack(macrotest::Fixture("macros/sealed.mcb"));
    EXPECT_EQ(m.dwMagic, kMacroMagic);
    EXPECT_TRUE(m.IsSealed());
    // The first event's button comes back through FireCode, and the recoil step and its 90 ms
    // delay survive the decode.
    EXPECT_EQ(m.FireCode(), kEvLeftButton);
    EXPECT_EQ(m.events[1].code, kEvRecoilMove);
    EXPECT_EQ(m.events[1].state >> 8, 6);  // Y step in the second state byte
    EXPECT_EQ(uint32_t{m.events[1].delay}, 90u);
}

TEST_F(MacroFiles, MyCreateFileAndFolderWalk) {
    LogRecorder log;
    int fd = MyCreateFile(dir.path + "a/b/c/file.mcf");
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path + "a/b/c/file.mcf"));
    // Given a trailing slash, y itself is created as a folder.
    EXPECT_TRUE(MakeSureFolderExist(dir.path + "x/y/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path + "x/y"));
    macrotest::WriteBytes(dir.path + "f", "1", 1);
    // f is a plain file, so nothing can be created beneath it.
    EXPECT_FALSE(MakeSureFolderExist(dir.path + "f/g/h.mcf"));
    EXPECT_LT(MyCreateFile(dir.path + "f/g/h.mcf"), 0);
    // Failure returns a negative descriptor and logs the path with the error in hex.
    EXPECT_TRUE(log.Has("MyCreateFile: " + dir.path + "f/g/h.mcf, error=0x"));
}

TEST(MacroPaths, LengthDepthAndPartsAreChecked) {
    EXPECT_EQ(MacroItemPath("/d/", "Mac", {"A", "B"}, "m", "mcf"),
              std::optional<std::string>("/d/Mac/A/B/m.mcf"));
    std::vector<std::string> deep(20, "f");
    // Twenty folder parts are accepted and twenty-one are refused.
    EXPECT_TRUE(MacroItemPath("/d/", "Mac", deep, "m", "mcf"));
    deep.push_back("f");
    EXPECT_FALSE(MacroItemPath("/d/", "Mac", deep, "m", "mcf"));
    // "/d/Mac/" is 7 characters and ".mcf" is 4, so a 249-character name makes exactly 260, the
    // longest path accepted.
    EXPECT_TRUE(MacroItemPath("/d/", "Mac", {}, std::string(249, 'n'), "mcf"));   // 260 characters
    EXPECT_FALSE(MacroItemPath("/d/", "Mac", {}, std::string(250, 'n'), "mcf"));  // 261
    // Each bad value is refused both as a folder part and as the name: dot entries, the empty
    // string and anything holding a slash.
    for (const char* bad : {"..", ".", "", "a/b"}) {
        EXPECT_FALSE(MacroItemPath("/d/", "Mac", {bad}, "m", "mcf")) << bad;
        EXPECT_FALSE(MacroItemPath("/d/", "Mac", {}, bad, "mcf")) << bad;
    }
}

TEST_F(MacroFiles, FilesOfAnySizeOrContentNeverCrashTheScan) {
    std::string mac = dir.path + "Mac/";
    std::filesystem::create_directories(mac);
    // The fixed seed gives the same random files on every run, so the expectation that none of
    // them loads stays stable.
    std::mt19937 rng(7);
    // Sizes cover zero, small values and both sides of the 1480-byte record.
    for (size_t size : {0, 1, 3, 4, 7, 8, 100, 1479, 1480, 1481, 3000}) {
        std::string bytes(size, '\0');
        for (auto& c : bytes) c = static_cast<char>(rng());
        macrotest::WriteBytes(mac + "r" + std::to_string(size) + ".mcf", bytes.data(), bytes.size());
    }
    // Older-form marker followed by zeros (identifier 0: deciphered as TEA instead), and a valid record whose
    // events fill all 171 slots.
    std::string marker = "\x05\x44\xDF\xD7" + std::string(1476, '\0');
    macrotest::WriteBytes(mac + "marker.mcf", marker.data(), marker.size());
    StMacro full = Sample("full", 1);
    // Every slot gets a nonzero code, so no all-zero event ends the list early and the count runs
    // to the last slot.
    for (auto& e : full.events) e = {0x41, 127, 1, 0xFFFFFFFF};
    PutEnciphered(mac + "full.mcf", full);
    // A sparse 64 MB file: only its first 1480 bytes are read.
    { std::ofstream(mac + "huge.mcf"); }
    // 64u << 20 is 64 MiB, made as a sparse file by resizing an empty one.
    std::filesystem::resize_file(mac + "huge.mcf", 64u << 20);
    mkfifo((mac + "fifo.mcf").c_str(), 0644);  // never blocks the scan

    ScanOptions o;
    o.addToList = true;
    o.recurse = true;
    EXPECT_TRUE(ScanMacroFolder(mac, nullptr, 0, o));
    // Of all these files only the valid record loads: random bytes, the zero-identifier marker,
    // the sparse file and the FIFO are all skipped.
    EXPECT_EQ(Names(MacroList), (std::vector<std::string>{"full"}));
    EXPECT_EQ(MacroList.FindById(1)->EventCount(), kMacroEventSlots);
}

TEST_F(MacroFiles, StartUpLoadsBothLibrariesIntoTheirLists) {
    std::filesystem::create_directories(dir.path + "Mac/Sub");
    std::filesystem::create_directories(dir.path + "BMac");
    PutEnciphered(dir.path + "Mac/a.mcf", Sample("a", 1));
    PutEnciphered(dir.path + "Mac/Sub/b.mcf", Sample("b", 2));
    PutEnciphered(dir.path + "Mac/c.mcb", Sample("c", 3));  // a recoil file in the macro folder
    std::filesystem::copy_file(macrotest::Fixture("macros/sealed.mcb"), dir.path + "BMac/sealed.mcb");
    // Mac and BMac under the root feed MacroList and BulletList. c.mcb sits in Mac, so it reaches
    // neither list.
    LoadMacroLibraries(dir.path, 0, 0);
    EXPECT_EQ(Names(MacroList), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Names(BulletList), (std::vector<std::string>{"Sealed"}));
    MacroList.Clear();
    BulletList.Clear();
    // With the second argument 1, Mac's subfolders are read too, so b joins a.
    LoadMacroLibraries(dir.path, 1, 0);
    EXPECT_EQ(Names(MacroList), (std::vector<std::string>{"a", "b"}));
    // A root without the library folders loads nothing and returns normally.
    LoadMacroLibraries(dir.path + "nothing-here/", 1, 0);  // no folders: nothing, no failure
}

TEST_F(MacroFiles, PickerScanListsOnlyWholeEncipheredFiles) {
    const std::string mac = dir.path + "Mac/";
    std::filesystem::create_directories(mac);
    PutEnciphered(mac + "whole.mcf", Sample("whole", 1));
    MacroFileBytes b = EncodeMacroFile(Sample("short", 2));
    // One byte short of a whole record.
    macrotest::WriteBytes(mac + "short.mcf", b.data(), b.size() - 1);  // 1479 bytes
    std::string longer(reinterpret_cast<const char*>(EncodeMacroFile(Sample("longer", 3)).data()),
                       kMacroRecordSize);
    longer += "x";
    macrotest::WriteBytes(mac + "longer.mcf", longer.data(), longer.size());  // 1481 bytes: listed
    const StMacro plain = Sample("plain", 4);
    macrotest::WriteBytes(mac + "plain.mcf", &plain, sizeof plain);  // unenciphered: the library loads it
    StMacro buttons = Sample("buttons", 5, {0xF0, 0, 1, 20});        // a mouse button the mask leaves out
    PutEnciphered(mac + "buttons.mcf", buttons);

    RecordingTree tree;
    ScanOptions o;
    o.pickerScan = true;
    // The picker only fills the tree. The short file and the plain one are left out, while the
    // button mask is not applied: buttons is listed.
    EXPECT_TRUE(ScanMacroFolder(mac, &tree, 0, o));
    EXPECT_EQ(tree.MacroTexts(), (std::vector<std::string>{"buttons", "longer", "whole"}));
    EXPECT_EQ(MacroList.Count(), 0u);  // no list changes
}

TEST_F(MacroFiles, StartUpLoadsTheFactoryMacrosToo) {
    std::filesystem::create_directories(dir.path + "OrgMac");
    PutEnciphered(dir.path + "OrgMac/factory.mcf", Sample("factory", 7));
    PutEnciphered(dir.path + "OrgMac/spray.mcb", Sample("spray", 8));
    LoadMacroLibraries(dir.path, 0, 0);
    // The OrgMac folder is also read at start-up: its .mcf file goes to MacroList and its .mcb
    // file to BulletList.
    EXPECT_EQ(Names(MacroList), (std::vector<std::string>{"factory"}));
    EXPECT_EQ(Names(BulletList), (std::vector<std::string>{"spray"}));
}
