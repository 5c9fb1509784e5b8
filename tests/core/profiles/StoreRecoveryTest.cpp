// What the store does with what an interrupted or damaged past left on disk: stale temporary files
// of its own saves are removed, a damaged pro.dct is kept aside once, and failures name the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ProfileTestSupport.h"
#include "core/app/AppTestUtil.h"
#include "core/platform/Clock.h"
#include "core/platform/SafeWrite.h"
#include "core/profiles/ProfileStore.h"
#include "support/TestFiles.h"

using namespace tarsel::profiles;
using testfiles::ReadAll;
using testfiles::TempDir;
using testfiles::WriteAll;

namespace {

std::vector<std::string> Files(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

void MakeOld(const std::string& path) {
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};  // 2001
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0) << path;
}

}  // namespace

TEST(StoreRecovery, TemporaryFilesOfKilledSavesAreRemovedAtTheNextLoadWhateverTheirAge) {
    TempDir dir;
    tarsel::platform::ScopedVirtualClock clock;
    {
        CProfileStore store(dir.path);
        ProfileRecord r;
        r.dwMagic = kProfileMagic;
        r.dwID = 0x10;
        store.SetCurrent(store.Clone(r));
        ASSERT_TRUE(store.SaveAll());
    }
    struct Case {
        const char* name;
        bool old;
        bool held;  // locked as a save in another process holds its file until the rename
        bool removed;
    } cases[] = {
        {"pro.dct.tmp-a1B2c3", true, false, true},   {"curid.dct.tmp-XyZ789", true, false, true},
        {"pro.dct.tmp-a1B2c4", false, false, true},  // a killed save a moment ago
        {"pro.dct.tmp-a1B2c5", false, true, false},  // a save running right now
        {"pro.dct.tmp-a1B2c6", true, true, false},   // a slow one
        {"pro.dct.tmp-a1B2c", true, false, false},   // not the pattern: five characters
        {"pro.dct.tmp-a1B2c3x", true, false, false}, {"keep.dct.tmp-a1B2c3", true, false, false},
        {"pro.dct.old", true, false, false},
    };
    std::vector<int> locks;
    for (const Case& c : cases) {
        WriteAll(dir.path + c.name, std::string(100, 'x'));
        if (c.old) MakeOld(dir.path + c.name);
        if (c.held) {
            locks.push_back(open((dir.path + c.name).c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_EQ(flock(locks.back(), LOCK_EX), 0);
        }
    }
    CProfileStore next(dir.path);
    EXPECT_EQ(next.StartUp(3, "P", ""), 0);
    EXPECT_EQ(next.List().Count(), 1u);
    for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(dir.path + c.name), !c.removed) << c.name;
    for (int fd : locks) close(fd);
}

// A save holds its temporary file locked until the rename: a cleaner running meanwhile (another
// copy starting) leaves it alone, and the save ends with the new file in place.
TEST(StoreRecovery, ACleanerRunningDuringASaveLeavesItsFileAlone) {
    TempDir dir;
    tarsel::platform::ScopedVirtualClock clock;
    CProfileStore store(dir.path);
    ProfileRecord r;
    r.dwMagic = kProfileMagic;
    r.dwID = 0x10;
    store.SetCurrent(store.Clone(r));
    int cleaned = -1;
    bool seen = false;
    store.SetFileWriter([&](const std::string& path, const void* data, size_t size) {
        return tarsel::platform::WriteReplacing(path, data, size, [&](const std::string& tmp) {
            cleaned = tarsel::platform::RemoveStaleTemporaries(path);
            seen = std::filesystem::exists(tmp);
            return true;
        });
    });
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(cleaned, 0);
    EXPECT_TRUE(seen);
    EXPECT_EQ(Files(dir.path), (std::vector<std::string>{"pro.dct"}));
}

TEST(StoreRecovery, ADamagedStoreIsKeptAsideOnceAndTheUserIsTold) {
    struct Case {
        const char* what;
        size_t size;
    } cases[] = {{"empty", 0}, {"short", kProFileSize - 1}, {"huge", 3 * kProFileSize}};
    for (const Case& c : cases) {
        TempDir dir;
        tarsel::platform::ScopedVirtualClock clock;  // local time 2026-01-02 03:00:00
        tarsel::testutil::RecordMessages messages;
        const std::string damaged(c.size, '\x5A');
        WriteAll(dir.path + "pro.dct", damaged);
        WriteAll(dir.path + "curid.dct", std::string("\x10\0\0\0", 4));

        CProfileStore store(dir.path);
        EXPECT_EQ(store.StartUp(2, "P", ""), 2) << c.what;
        const std::string aside = "pro.dct.damaged-20260102-030000";
        EXPECT_EQ(Files(dir.path), (std::vector<std::string>{"curid.dct", aside})) << c.what;
        EXPECT_EQ(ReadAll(dir.path + aside), damaged) << c.what;
        ASSERT_EQ(messages.messages.size(), 1u) << c.what;
        EXPECT_EQ(messages.messages[0].text, "The profile store " + dir.path + "pro.dct was damaged (" +
                                                 std::to_string(c.size) + " bytes); it was kept as " +
                                                 dir.path + aside + " and default profiles are used.")
            << c.what;

        // The defaults are saved in its place; the kept file stays, and is not moved again.
        ASSERT_TRUE(store.SaveAll());
        CProfileStore next(dir.path);
        next.StartUp(2, "P", "");
        EXPECT_EQ(next.List().Count(), 2u);
        EXPECT_EQ(Files(dir.path), (std::vector<std::string>{"curid.dct", "pro.dct", aside})) << c.what;
        EXPECT_EQ(messages.messages.size(), 1u) << c.what;
    }
}

TEST(StoreRecovery, ASecondDamagedStoreInTheSameSecondGetsItsOwnName) {
    TempDir dir;
    tarsel::platform::ScopedVirtualClock clock;
    tarsel::testutil::RecordMessages messages;
    for (int i = 0; i < 2; ++i) {
        WriteAll(dir.path + "pro.dct", "x");
        CProfileStore(dir.path).Load();
    }
    EXPECT_EQ(Files(dir.path), (std::vector<std::string>{"pro.dct.damaged-20260102-030000",
                                                         "pro.dct.damaged-20260102-030000-2"}));
}

using test::Image;
using test::Names;
using test::Rec;

// A store of the right size whose slots do not check out (a slot is a record with the magic and an
// identifier, or all zero): the user is told, the file is kept as it was, and what is sound is
// loaded. The damaged records would otherwise vanish at the next save without a word.
TEST(StoreRecovery, DamagedRecordsOfAStoreOfTheRightSizeAreKeptAsideAndTheUserIsTold) {
    const std::vector<ProfileRecord> saved = {Rec(0x10, "Work"), Rec(0x20, "Games"), Rec(0x30, "Night")};
    std::string magicGone = Image(saved);  // bytes 4-7 of every record overwritten
    for (size_t i = 0; i < saved.size(); ++i)
        std::memset(magicGone.data() + i * kProfileRecordSize + 4, 0x41, 4);
    std::string oneBad = Image(saved);  // the middle record's magic broken
    oneBad[kProfileRecordSize + 5] ^= 0x10;
    std::string noise(kProFileSize, '\0');  // random bytes
    uint32_t x = 12345;
    for (char& c : noise) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
    std::string strayBytes = Image(saved);  // an empty slot that is not all zero
    strayBytes[5 * kProfileRecordSize + 600] = 1;
    struct Case {
        const char* what;
        const std::string& bytes;
        int damaged, read;
        std::vector<std::string> loaded;
    } cases[] = {
        {"magic overwritten", magicGone, 3, 0, {"P1", "P2"}},
        {"one record", oneBad, 1, 2, {"Work", "Night"}},
        {"random bytes", noise, 12, 0, {"P1", "P2"}},
        {"stray bytes in an empty slot", strayBytes, 1, 3, {"Work", "Games", "Night"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        tarsel::platform::ScopedVirtualClock clock;  // local time 2026-01-02 03:00:00
        tarsel::testutil::RecordMessages messages;
        WriteAll(dir.path + "pro.dct", c.bytes);
        WriteAll(dir.path + "curid.dct", std::string("\x10\0\0\0", 4));
        const std::string aside = dir.path + "pro.dct.damaged-20260102-030000";

        CProfileStore store(dir.path);
        store.StartUp(2, "P", "");
        EXPECT_EQ(Names(store.List()), c.loaded);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].caption, "Error");
        EXPECT_EQ(messages.messages[0].text,
                  "The profile store " + dir.path + "pro.dct holds " + std::to_string(c.damaged) +
                      " damaged profile record(s); they were left out and " + std::to_string(c.read) +
                      " profile(s) were read; the file as it was is kept as " + aside + ".");
        EXPECT_EQ(ReadAll(aside), c.bytes);
        EXPECT_EQ(ReadAll(dir.path + "pro.dct"), c.bytes);  // nothing written before a save

        // Loading the same file again tells again, but keeps no second copy.
        CProfileStore again(dir.path);
        again.StartUp(2, "P", "");
        EXPECT_EQ(messages.messages.size(), 2u);
        EXPECT_EQ(Files(dir.path),
                  (std::vector<std::string>{"curid.dct", "pro.dct", "pro.dct.damaged-20260102-030000"}));

        // The next save keeps what was sound; the copy stays.
        ASSERT_TRUE(store.SaveAll());
        CProfileStore next(dir.path);
        next.StartUp(2, "P", "");
        EXPECT_EQ(Names(next.List()), c.loaded);
        EXPECT_EQ(messages.messages.size(), 2u);
        EXPECT_EQ(ReadAll(aside), c.bytes);
    }
}

// Default profiles: only as many as the store's slots can keep, and one identifier pause for all
// of them (ProfileNum 100000 once made every command wait 2000 s).
TEST(StoreRecovery, DefaultProfilesFitTheStoreAndShareOneIdentifierPause) {
    TempDir dir;
    tarsel::platform::ScopedVirtualClock clock;
    CProfileStore store(dir.path);
    EXPECT_EQ(store.StartUp(100000, "P", ""), 12);
    EXPECT_EQ(clock.clock.SleptMs(), 20u);
    std::vector<uint32_t> ids;
    for (const auto& r : store.List()) ids.push_back(r->dwID);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());  // all different
    EXPECT_EQ(ids.front(), (3u << 20) | 20u);                          // the first one is the time's

    // Ten saved profiles and no current one: two more fit, a third would vanish at the next save.
    CProfileStore ten(dir.path);
    for (uint32_t i = 1; i <= 10; ++i) ten.Clone(Rec(i, ("S" + std::to_string(i)).c_str()));
    ASSERT_TRUE(ten.Save());
    CProfileStore next(dir.path);
    EXPECT_EQ(next.StartUp(3, "P", ""), 2);
    EXPECT_EQ(next.List().Count(), 12u);
    // A new record never takes an identifier the store already has.
    clock.clock.Advance(980 - clock.clock.NowMs());  // 03:00:01.000 after the next pause
    CProfileStore taken(dir.path);
    taken.Clone(Rec((3u << 20) | (1u << 8) | 0u, "has it"));
    const auto r = taken.NewRecord("new");
    EXPECT_EQ(r->dwID, (3u << 20) | (1u << 8) | 1u);
}

TEST(StoreRecovery, SaveFailuresNameTheFileAndTheCause) {
    TempDir dir;
    tarsel::platform::ScopedVirtualClock clock;
    CProfileStore store(dir.path);
    ProfileRecord r;
    r.dwMagic = kProfileMagic;
    r.dwID = 0x10;
    store.SetCurrent(store.Clone(r));
    std::filesystem::create_directory(store.CurIdFilePath());
    EXPECT_FALSE(store.SaveAll());
    EXPECT_EQ(store.LastError(), store.CurIdFilePath() + " cannot be replaced: Is a directory");
    std::filesystem::remove(store.CurIdFilePath());
    std::filesystem::remove(store.ProFilePath());
    std::filesystem::create_directory(store.ProFilePath());
    EXPECT_FALSE(store.SaveAll());
    EXPECT_EQ(store.LastError(), store.ProFilePath() + " cannot be replaced: Is a directory");
    std::filesystem::remove(store.ProFilePath());
    EXPECT_TRUE(store.SaveAll());
    EXPECT_EQ(store.LastError(), "");
}
