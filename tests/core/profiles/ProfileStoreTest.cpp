/*
 * Exercises CProfileStore and the ProfileRecord layout. ProfileRecord is checked field by field at
 * fixed byte offsets, and its name text is stored as UTF-16LE, cut so no character is split. New
 * records are filled by up to three family callbacks and take a clock-based identifier. Save and
 * Load move records through the pro.dct image, keeping only records with the right magic and a
 * non-zero identifier, and curid.dct holds the current identifier. StartUp joins these with
 * default profiles, sets damaged files aside and picks a current profile. Saves go through a
 * replaceable file writer, so tests can simulate a crash before the rename or a full disk.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ProfileTestSupport.h"
#include "core/platform/Clock.h"
#include "core/platform/Log.h"
#include "core/platform/WideText.h"
#include "core/profiles/ProfileStore.h"
#include "support/TestFiles.h"

using namespace tarsel::profiles;
using tarsel::platform::ScopedVirtualClock;

namespace {

using testfiles::LogRecorder;
using testfiles::ReadAll;
using testfiles::TempDir;
using testfiles::WriteAll;

using test::Image;
using test::Names;
using test::Rec;

// Each test gets its own temporary folder, a virtual clock that makes clock-derived identifiers
// and file-name suffixes repeatable, and a log recorder that log.Has() searches.
class ProfileStoreTest : public ::testing::Test {
  protected:
    TempDir dir;
    ScopedVirtualClock clock;
    LogRecorder log;
};

}  // namespace

// Each marker is set into a fresh record, and the loop takes the first non-zero byte as the
// marker's offset, which relies on every other byte being zero. found starts at
// kProfileRecordSize, so a marker that never appears fails with that value. Modes start at 24496
// and lie 10496 bytes apart. Key sets start 12 bytes into a mode, with 21 entries of 88 bytes
// (1848 bytes each), so set 3 entry 20 is at 24496 + 12 + 5544 + 1760 = 31812. Mode 2 ends at
// 24496 + 3 * 10496 - 1 = 55983.
TEST(ProfileRecordLayout, EveryFieldSitsAtItsByteOffset) {
    // Each case sets one field to a marker through the struct and finds the marker at the offset.
    struct Case {
        const char* field;
        size_t offset;
        void (*set)(ProfileRecord&);
    } cases[] = {
        {"magic", 4, [](ProfileRecord& r) { r.dwMagic = 0xA5; }},
        {"id", 8, [](ProfileRecord& r) { r.dwID = 0xA5; }},
        {"sound", 12, [](ProfileRecord& r) { r.szSound[0] = 0xA5; }},
        {"name", 532, [](ProfileRecord& r) { r.szName[0] = 0xA5; }},
        {"keyboard area", 616, [](ProfileRecord& r) { r.kbArea[0] = 0xA5; }},
        {"keyboard area end", 24475, [](ProfileRecord& r) { r.kbArea[kKeyboardAreaSize - 1] = 0xA5; }},
        {"current mode", 24476, [](ProfileRecord& r) { r.ms.currentMode = 0xA5; }},
        {"sensor id", 24480, [](ProfileRecord& r) { r.ms.sensorId = 0xA5; }},
        {"mode 0", 24496, [](ProfileRecord& r) { r.ms.modes[0].unused0 = 0xA5; }},
        {"mode 1 rate", 24496 + 10496 + 4, [](ProfileRecord& r) { r.ms.modes[1].reportRate = 0xA5; }},
        {"mode 2 key set", 24496 + 2 * 10496 + 8,
         [](ProfileRecord& r) { r.ms.modes[2].activeKeySet = 0xA5; }},
        {"key set 3 entry 20", 24496 + 12 + 3 * 1848 + 20 * 88,
         [](ProfileRecord& r) { r.ms.modes[0].keySets[3][20].FunID = 0xA5; }},
        {"double-click", 24496 + 9252 + 4,
         [](ProfileRecord& r) { r.ms.modes[0].pointer.doubleClickMs = 0xA5; }},
        {"trails", 24496 + 9252 + 16, [](ProfileRecord& r) { r.ms.modes[0].pointer.trails = 0xA5; }},
        {"dpi 9 colour", 24496 + 9272 + 9 * 16 + 8,
         [](ProfileRecord& r) { r.ms.modes[0].dpi[9].colour = 0xA5; }},
        {"dpi 1 disabled", 24496 + 9272 + 16 + 12,
         [](ProfileRecord& r) { r.ms.modes[0].dpi[1].disabled = 0xA5; }},
        {"separate xy", 24496 + 9432, [](ProfileRecord& r) { r.ms.modes[0].separateXY = 0xA5; }},
        {"dpi count", 24496 + 9436, [](ProfileRecord& r) { r.ms.modes[0].dpiLevelCount = 0xA5; }},
        {"light", 24496 + 9444, [](ProfileRecord& r) { r.ms.modes[0].light[0] = 0xA5; }},
        {"gun", 24496 + 10448, [](ProfileRecord& r) { r.ms.modes[0].gunValue = 0xA5; }},
        {"lod copy", 24496 + 10452, [](ProfileRecord& r) { r.ms.modes[0].lodCopyCount = 0xA5; }},
        {"lod default", 24496 + 10453, [](ProfileRecord& r) { r.ms.modes[0].lodDefaultLevel = 0xA5; }},
        {"lod mask", 24496 + 10454, [](ProfileRecord& r) { r.ms.modes[0].lodDisabledMask = 0xA5; }},
        {"lod count", 24496 + 10455, [](ProfileRecord& r) { r.ms.modes[0].lodLevelCount = 0xA5; }},
        {"lod value 9", 24496 + 10465, [](ProfileRecord& r) { r.ms.modes[0].lodValues[9] = 0xA5; }},
        {"lod off", 24496 + 10466, [](ProfileRecord& r) { r.ms.modes[0].lodOff = 0xA5; }},
        {"calline", 24496 + 10468, [](ProfileRecord& r) { r.ms.modes[0].calLine = 0xA5; }},
        {"mode 2 end", 55983, [](ProfileRecord& r) { r.ms.modes[2].unused10472[23] = 0xA5; }},
        {"pad area", 55984, [](ProfileRecord& r) { r.padArea[0] = 0xA5; }},
        {"tail", 56604, [](ProfileRecord& r) { r.unused56604[0] = 0xA5; }},
    };
    for (const auto& c : cases) {
        auto r = std::make_unique<ProfileRecord>();
        c.set(*r);
        const auto* b = reinterpret_cast<const uint8_t*>(r.get());
        size_t found = kProfileRecordSize;
        for (size_t i = 0; i < kProfileRecordSize; ++i)
            if (b[i]) {
                found = i;
                break;
            }
        EXPECT_EQ(found, c.offset) << c.field;
    }
}

// The name field has 20 UTF-16 units. The last one is kept for the terminator, so at most 19 are
// stored. "Profil été and more" is 19 units, and the first 'é', at unit 7, lands at byte 532 + 14
// as E9 00. After 18 ASCII units, an emoji whose surrogate pair would need units 19 and 20 is
// dropped whole.
TEST(ProfileRecordLayout, WideFieldsAreUtf16LeCutWithoutSplittingCharacters) {
    auto r = std::make_unique<ProfileRecord>();
    r->SetName("Profil \xC3\xA9t\xC3\xA9 and more than nineteen");
    EXPECT_EQ(r->Name(), "Profil \xC3\xA9t\xC3\xA9 and more");  // 19 characters
    const auto* b = reinterpret_cast<const uint8_t*>(r.get());
    EXPECT_EQ(b[532 + 2 * 7], 0xE9);  // 'é' as UTF-16LE
    EXPECT_EQ(b[532 + 2 * 7 + 1], 0x00);
    EXPECT_EQ(r->szName[19], 0);
    std::string name18(18, 'a');
    r->SetName(name18 + "\xF0\x9F\x98\x80");  // the pair would need units 19 and 20
    EXPECT_EQ(r->Name(), name18);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("\xFF"
                                      "a")),
              "\xEF\xBF\xBD"
              "a");  // invalid byte -> U+FFFD
    // A field without terminator (from a damaged file) is read up to its end, no further.
    for (auto& u : r->szName) u = 'z';
    EXPECT_EQ(r->Name(), std::string(20, 'z'));
}

// The callbacks run in the order mouse, keyboard, pad, and the name is set after them. The magic
// is set by NewRecord itself. In the second store, the keyboard and pad callbacks are empty, and
// only the mouse callback runs, so empty callbacks are skipped.
TEST_F(ProfileStoreTest, NewRecordsRunEachFamilyInitInOrderThenTakeTheName) {
    std::vector<std::string> calls;
    FamilyInit init{[&](ProfileRecord& r) {
                        calls.push_back("mouse");
                        r.ms.sensorId = 0x3389;
                    },
                    [&](ProfileRecord& r) {
                        calls.push_back("keyboard");
                        r.kbArea[0] = 1;
                    },
                    [&](ProfileRecord& r) {
                        calls.push_back("pad");
                        r.padArea[0] = 2;
                    }};
    CProfileStore store(dir.path, init);
    auto r = store.NewRecord("A very long profile name");
    EXPECT_EQ(calls, (std::vector<std::string>{"mouse", "keyboard", "pad"}));
    EXPECT_EQ(r->dwMagic, kProfileMagic);
    EXPECT_EQ(r->dwID, (3u << 20) | 20u);  // 03:00:00.020 on the virtual clock after the 20 ms pause
    EXPECT_EQ(r->Name(), "A very long profile");
    EXPECT_EQ(r->ms.sensorId, 0x3389u);

    CProfileStore mouseOnly(dir.path, FamilyInit{[&](ProfileRecord&) { calls.push_back("m"); }, {}, {}});
    calls.clear();
    mouseOnly.NewRecord("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"m"}));
}

// Fourteen records are cloned, and the third has identifier 0. Save writes only the first twelve
// valid ones into a file of exactly kProFileSize.
TEST_F(ProfileStoreTest, SaveWritesTheFirstTwelveValidRecordsAndLoadReadsThemBack) {
    CProfileStore store(dir.path);
    for (uint32_t i = 1; i <= 14; ++i) store.Clone(Rec(i == 3 ? 0 : i, ("P" + std::to_string(i)).c_str()));
    EXPECT_EQ(store.List().Count(), 14u);
    ASSERT_TRUE(store.Save());
    std::string img = ReadAll(store.ProFilePath());
    ASSERT_EQ(img.size(), kProFileSize);

    CProfileStore again(dir.path);
    EXPECT_EQ(again.Load(), 12);
    // The record with identifier 0 is skipped; P14 is the thirteenth valid one and is not saved.
    EXPECT_EQ(Names(again.List()), (std::vector<std::string>{"P1", "P2", "P4", "P5", "P6", "P7", "P8", "P9",
                                                             "P10", "P11", "P12", "P13"}));

    // A record whose magic differs is dropped on load; empty slots are all zero.
    std::vector<ProfileRecord> slots{Rec(1, "good"), Rec(2, "bad magic"), Rec(3, "good too")};
    // Flipping one bit of the magic is enough to drop a record. Load replaces the list: the store
    // that held twelve records now holds two.
    slots[1].dwMagic ^= 1;
    WriteAll(store.ProFilePath(), Image(slots));
    EXPECT_EQ(again.Load(), 2);
    EXPECT_EQ(Names(again.List()), (std::vector<std::string>{"good", "good too"}));
}

// SaveAll writes pro.dct and also curid.dct, which holds the current identifier as four
// little-endian bytes. With curid.dct present, StartUp(3, ...) adds no default profiles and makes
// the saved identifier current.
TEST_F(ProfileStoreTest, StartUpWithAValidStoreSelectsTheSavedCurrentProfile) {
    CProfileStore store(dir.path);
    store.Clone(Rec(0x10, "one"));
    store.SetCurrent(store.Clone(Rec(0x20, "two")));
    ASSERT_TRUE(store.SaveAll());
    EXPECT_EQ(ReadAll(store.CurIdFilePath()), std::string("\x20\0\0\0", 4));

    CProfileStore next(dir.path);
    next.StartUp(3, "Profile", "");
    EXPECT_EQ(Names(next.List()), (std::vector<std::string>{"one", "two"}));
    ASSERT_NE(next.Current(), nullptr);
    EXPECT_EQ(next.Current()->Name(), "two");

    // An identifier that matches no record makes the first record current.
    WriteAll(store.CurIdFilePath(), std::string("\x99\0\0\0", 4));
    next.StartUp(3, "Profile", "");
    EXPECT_EQ(next.Current()->Name(), "one");
}

// Without curid.dct, StartUp appends ProfileNum defaults named by the prefix plus 1, 2, 3 after
// the loaded records, and makes the first record current.
TEST_F(ProfileStoreTest, MissingCurIdAddsDefaultProfilesToTheLoadedOnes) {
    CProfileStore store(dir.path);
    store.Clone(Rec(0x10, "saved"));
    ASSERT_TRUE(store.Save());
    CProfileStore next(dir.path);
    next.StartUp(3, "Profile", "");
    EXPECT_EQ(Names(next.List()), (std::vector<std::string>{"saved", "Profile1", "Profile2", "Profile3"}));
    EXPECT_EQ(next.Current()->Name(), "saved");
}

// A store one byte short is logged and ignored, even though curid.dct exists, and the defaults are
// made instead. The sound file in the program folder is matched despite its upper-case extension
// and becomes the first profile's sound path. The damaged file is renamed with a suffix taken from
// the virtual clock, so a later save cannot overwrite it.
TEST_F(ProfileStoreTest, AStoreOneByteShortIsIgnoredAndKeptAside) {
    std::string img = Image({Rec(0x10, "kept on disk")});
    img.pop_back();
    WriteAll(dir.path + "pro.dct", img);
    WriteAll(dir.path + "curid.dct", std::string("\x10\0\0\0", 4));
    // A program folder with the profile sound (file names match without regard to case).
    TempDir program;
    WriteAll(program.path + "drvsound.WAV", "RIFF");

    CProfileStore store(dir.path);
    store.StartUp(2, "Profile", program.path);
    EXPECT_TRUE(log.Has("Profile has wrong size"));
    EXPECT_EQ(Names(store.List()), (std::vector<std::string>{"Profile1", "Profile2"}));
    EXPECT_EQ(store.Current(), store.First());
    EXPECT_EQ(store.First()->SoundPath(), program.path + "drvsound.WAV");
    EXPECT_EQ(ReadAll(dir.path + "pro.dct.damaged-20260102-030000"), img);  // the next save cannot lose it

    // Load alone on a damaged file keeps the list as it was.
    WriteAll(dir.path + "pro.dct", img);
    EXPECT_EQ(store.Load(), 0);
    EXPECT_EQ(store.List().Count(), 2u);
}

// errno 2 is ENOENT. With no program folder, the defaults get no sound path. StartUp writes
// nothing, so the folder stays empty until an explicit save.
TEST_F(ProfileStoreTest, MissingStoreStartsWithDefaultsAndWritesNothing) {
    CProfileStore store(dir.path);
    store.StartUp(3, "P", "");
    EXPECT_TRUE(log.Has("Open pro file err=2"));
    EXPECT_EQ(Names(store.List()), (std::vector<std::string>{"P1", "P2", "P3"}));
    EXPECT_EQ(store.First()->SoundPath(), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
    store.StartUp(0, "P", "");  // ProfileNum 0: no profile, none current
    EXPECT_EQ(store.Current(), nullptr);
}

// A two-byte curid.dct reads as 0. A seven-byte one still yields an identifier. A missing file
// also reads as 0, which matches no record, so StartUp falls back to the first record.
TEST_F(ProfileStoreTest, CurIdFilesOfAnySize) {
    CProfileStore store(dir.path);
    struct Case {
        const char* fixture;
        uint32_t id;
    } cases[] = {{"malformed/profile-curid-2-bytes.dct", 0},
                 {"malformed/profile-curid-7-bytes.dct", 0x00ABCDEF}};
    for (const auto& c : cases) {
        std::filesystem::copy_file(std::string(TARSEL_FIXTURES) + "/" + c.fixture, store.CurIdFilePath(),
                                   std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(store.ReadCurId(), c.id) << c.fixture;
    }
    std::filesystem::remove(store.CurIdFilePath());
    EXPECT_EQ(store.ReadCurId(), 0u);
}

// The file writer is swapped for WriteReplacing with a step that runs once the temporary file is
// complete and returns false, acting as if the program died before the rename. Both files fail to
// save and leave one temporary file each. The old files stay as they were, and the next StartUp
// reads the old store despite the leftovers.
TEST_F(ProfileStoreTest, ASaveKilledBeforeTheRenameLeavesTheOldStoreWhole) {
    CProfileStore store(dir.path);
    store.SetCurrent(store.Clone(Rec(0x10, "old")));
    ASSERT_TRUE(store.SaveAll());
    std::string before = ReadAll(store.ProFilePath());
    std::string curBefore = ReadAll(store.CurIdFilePath());

    store.List().First()->SetName("new");
    store.SetCurrent(store.Clone(Rec(0x20, "added")));
    std::vector<std::string> temps;
    store.SetFileWriter([&](const std::string& path, const void* data, size_t size) {
        return tarsel::platform::WriteReplacing(path, data, size, [&](const std::string& tmp) {
            temps.push_back(tmp);
            EXPECT_EQ(std::filesystem::file_size(tmp),
                      size);  // the new bytes are complete in the temporary file
            return false;     // ... and the program dies here
        });
    });
    EXPECT_FALSE(store.SaveAll());
    EXPECT_TRUE(log.Has("Save pro: WriteFile err="));
    EXPECT_TRUE(log.Has("Save curid: err="));
    ASSERT_EQ(temps.size(), 2u);
    EXPECT_EQ(ReadAll(store.ProFilePath()), before);
    EXPECT_EQ(ReadAll(store.CurIdFilePath()), curBefore);

    // The next start reads the old store; the left-over temporary files do not disturb it.
    CProfileStore next(dir.path);
    next.StartUp(3, "P", "");
    EXPECT_EQ(Names(next.List()), (std::vector<std::string>{"old"}));
}

// SIGXFSZ is ignored, so a write past RLIMIT_FSIZE fails with EFBIG (27) instead of killing the
// process. The limit is restored right after Save, so later writes in the test are not cut short.
// Only pro.dct may remain in the folder, so the failed temporary file was removed. A store folder
// that does not exist fails at file creation with errno 2.
TEST_F(ProfileStoreTest, ASaveThatFailsWritingKeepsTheOldStoreAndLeavesNoTemporaryFile) {
    CProfileStore store(dir.path);
    store.Clone(Rec(0x10, "old"));
    ASSERT_TRUE(store.Save());
    std::string before = ReadAll(store.ProFilePath());
    store.List().First()->SetName("new");

    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 100000;  // the disk takes 100000 of 680688 bytes
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool ok = store.Save();
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.Has("Save pro: WriteFile err=27"));  // EFBIG
    EXPECT_EQ(ReadAll(store.ProFilePath()), before);
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path)) ++files;
    EXPECT_EQ(files, 1u);

    CProfileStore nowhere(dir.path + "missing/");
    nowhere.Clone(Rec(1, "x"));
    EXPECT_FALSE(nowhere.Save());
    EXPECT_TRUE(log.Has("Save pro: CreateFile err=2"));
}

// A fixed seed (11) makes the random bytes the same on every run. Every size other than
// kProFileSize, including a single record's size, loads nothing.
TEST_F(ProfileStoreTest, StoreFilesOfAnySizeOrContentNeverCrash) {
    CProfileStore store(dir.path);
    std::mt19937 rng(11);
    auto random = [&](size_t n) {
        std::string s(n, '\0');
        for (auto& c : s) c = static_cast<char>(rng());
        return s;
    };
    for (size_t size : {size_t{0}, size_t{1}, size_t{4}, kProfileRecordSize, kProFileSize - 1,
                        kProFileSize + 1, 2 * kProFileSize}) {
        WriteAll(store.ProFilePath(), random(size));
        EXPECT_EQ(store.Load(), 0) << size;
    }
    // Right size, random bytes, plus records that carry the magic with unterminated texts.
    std::string img = random(kProFileSize);
    // Slots 2 and 7 get the magic and identifiers 3 and 8. Their names are 20 lone surrogates with
    // no terminator, and each decodes to U+FFFD (three UTF-8 bytes), giving 60 bytes.
    for (size_t slot : {2u, 7u}) {
        ProfileRecord r;
        std::memcpy(&r, img.data() + slot * kProfileRecordSize, sizeof r);
        r.dwMagic = kProfileMagic;
        r.dwID = static_cast<uint32_t>(slot) + 1;
        for (auto& u : r.szName) u = 0xD800;  // lone surrogates, no terminator
        std::memcpy(img.data() + slot * kProfileRecordSize, &r, sizeof r);
    }
    WriteAll(store.ProFilePath(), img);
    EXPECT_EQ(store.Load(), 2);
    EXPECT_EQ(store.First()->Name().size(), 20u * 3);  // 20 replacement characters
    // A folder named pro.dct is no store.
    std::filesystem::remove(store.ProFilePath());
    std::filesystem::create_directory(store.ProFilePath());
    EXPECT_EQ(store.Load(), 0);
}
