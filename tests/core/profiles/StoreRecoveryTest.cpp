// What the store does with what an interrupted or damaged past left on disk: stale temporary files
// of its own saves are removed, a damaged pro.dct is kept aside once, and failures name the file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app/AppTestUtil.h"
#include "core/platform/Clock.h"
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

TEST(StoreRecovery, StaleTemporaryFilesOfInterruptedSavesAreRemovedAtTheNextLoad) {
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
        bool removed;
    } cases[] = {
        {"pro.dct.tmp-a1B2c3", true, true},   {"curid.dct.tmp-XyZ789", true, true},
        {"pro.dct.tmp-a1B2c4", false, false},  // a save that may be running right now
        {"pro.dct.tmp-a1B2c", true, false},    // not the pattern: five characters
        {"pro.dct.tmp-a1B2c3x", true, false}, {"keep.dct.tmp-a1B2c3", true, false},
        {"pro.dct.old", true, false},
    };
    for (const Case& c : cases) {
        WriteAll(dir.path + c.name, std::string(100, 'x'));
        if (c.old) MakeOld(dir.path + c.name);
    }
    CProfileStore next(dir.path);
    EXPECT_EQ(next.StartUp(3, "P", ""), 0);
    EXPECT_EQ(next.List().Count(), 1u);
    for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(dir.path + c.name), !c.removed) << c.name;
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
