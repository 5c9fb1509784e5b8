/*
 * Tests the folder and file helpers. They resolve the program, data, desktop, config and state
 * folders from overrides, XDG variables and HOME, and find files by name in any case. They also
 * create single folders, write files atomically, and move files or folder trees once without
 * overwriting. ScopedEnv sets a variable for one scope and TempDir gives each test its own folder.
 * The tests therefore set HOME first and vary the XDG variables inside nested scopes.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/app/AppTestUtil.h"
#include "core/platform/Folders.h"

using namespace tarsel::platform;
using tarsel::testutil::ReadAll;
using tarsel::testutil::ScopedEnv;
using tarsel::testutil::TempDir;

TEST(Folders, ProgramFolderOverrideAndSlash) {
    // A given folder gets exactly one trailing slash, whether or not it already ends in one.
    EXPECT_EQ(ResolveProgramFolder(std::string("/opt/product")), "/opt/product/");
    EXPECT_EQ(ResolveProgramFolder(std::string("/opt/product/")), "/opt/product/");
    const std::string exe = ExecutableFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.back(), '/');
    // Without an override, the folder is found from the executable's place. For an executable
    // folder /a/bin/, the first parent_path drops the trailing slash and gives /a/bin, the second
    // gives /a, and the result is /a/share/tarsel/.
    const std::string prog = ResolveProgramFolder(std::nullopt);
    EXPECT_EQ(prog.back(), '/');  // the test binary's folder holds no cfg.ini: ../share/tarsel/
    EXPECT_EQ(prog, std::filesystem::path(exe).parent_path().parent_path().string() + "/share/tarsel/");
}

TEST(Folders, UserDataBaseAndDesktop) {
    TempDir home;
    ScopedEnv h("HOME", home.Path() + "h");
    {
        // A relative XDG_DATA_HOME does not count, so the HOME default applies.
        ScopedEnv x("XDG_DATA_HOME", "relative/ignored");
        EXPECT_EQ(UserDataBase(std::nullopt), home.Path() + "h/.local/share/");
    }
    {
        ScopedEnv x("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(UserDataBase(std::nullopt), "/data/home/");
        // An explicit folder wins over the environment.
        EXPECT_EQ(UserDataBase(std::string("/given")), "/given/");
    }
    // XDG_CONFIG_HOME points into the temp folder, so the user-dirs.dirs read below is the test's
    // own.
    ScopedEnv c("XDG_CONFIG_HOME", home.Path() + "cfg");
    // With no user-dirs.dirs file, the desktop is HOME/Desktop/.
    EXPECT_EQ(DesktopFolder(), home.Path() + "h/Desktop/");
    // The comment line is skipped and $HOME in the value is replaced by the HOME set above.
    home.Write("cfg/user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(DesktopFolder(), home.Path() + "h/Schreibtisch/");
}

TEST(Folders, FileNamesMatchWithoutRegardToCase) {
    TempDir dir;
    dir.Write("Cfg.INI", "x");
    // An existing file is returned with the case it has on disk.
    EXPECT_EQ(FindFileNoCase(dir.Path(), "cfg.ini"), dir.Path() + "Cfg.INI");
    // With no match, the requested name is joined to the folder unchanged, even when the folder
    // does not exist.
    EXPECT_EQ(FindFileNoCase(dir.Path(), "lang.ini"), dir.Path() + "lang.ini");
    EXPECT_EQ(FindFileNoCase("/nonexistent/", "cfg.ini"), "/nonexistent/cfg.ini");
}

TEST(Folders, CreateFolderMakesOneLevel) {
    TempDir dir;
    EXPECT_TRUE(CreateFolder(dir.Path() + "a/"));
    EXPECT_TRUE(CreateFolder(dir.Path() + "a/"));  // already there
    // Only the last level is made: a missing parent fails.
    EXPECT_FALSE(CreateFolder(dir.Path() + "x/y/"));
    dir.Write("file", "");
    // A path taken by a file cannot become a folder.
    EXPECT_FALSE(CreateFolder(dir.Path() + "file"));
}

TEST(Folders, WriteFileAtomicReplacesWholeOrNothing) {
    TempDir dir;
    const std::string path = dir.Path() + "pro.dct";
    EXPECT_TRUE(WriteFileAtomic(path, "first", 5));
    EXPECT_TRUE(WriteFileAtomic(path, "second", 6));
    EXPECT_EQ(ReadAll(path), "second");
    // ReadFile gives the content or an empty optional on failure.
    EXPECT_EQ(*ReadFile(path), "second");
    // A missing folder is not created, so the write fails and no file appears.
    EXPECT_FALSE(WriteFileAtomic(dir.Path() + "missing/pro.dct", "x", 1));
    EXPECT_FALSE(ReadFile(dir.Path() + "missing/pro.dct"));
    int files = 0;
    // Counts every entry in the folder. Only pro.dct may remain.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
    EXPECT_EQ(files, 1);  // no temporary left behind
}

TEST(Folders, XdgFoldersOfSettingsAndState) {
    TempDir home;
    ScopedEnv h("HOME", home.Path() + "h");
    {
        // Relative and empty values fall back to HOME/.config and HOME/.local/state.
        ScopedEnv c("XDG_CONFIG_HOME", "relative"), s("XDG_STATE_HOME", "");
        EXPECT_EQ(ConfigFolder(), home.Path() + "h/.config/tarsel/");
        EXPECT_EQ(StateFolder(), home.Path() + "h/.local/state/tarsel/");
    }
    // The trailing slash on /cfg/ is not doubled.
    ScopedEnv c("XDG_CONFIG_HOME", "/cfg/"), s("XDG_STATE_HOME", "/state");
    EXPECT_EQ(ConfigFolder(), "/cfg/tarsel/");
    EXPECT_EQ(StateFolder(), "/state/tarsel/");
    // Without an explicit folder, the product's settings sit under ConfigFolder in a subfolder of
    // the product's name, and the second argument does not appear in the result.
    EXPECT_EQ(ProductConfigFolder("Prod", "/data/Prod/", false), "/cfg/tarsel/Prod/");
    // An empty product name gives the config folder itself.
    EXPECT_EQ(ProductConfigFolder("", "/data/", false), "/cfg/tarsel/");
    // With the last argument true, the given folder is used as it stands, with a slash added.
    EXPECT_EQ(ProductConfigFolder("Prod", "/given/Prod", true), "/given/Prod/");
}

// A move happens once and loses nothing: into missing folders, not over what is there, and across
// file systems (a copy put in place whole, then the original removed; sockets left out).
TEST(Folders, MoveOnceMovesFilesAndFoldersWithoutLosingAnything) {
    TempDir a;
    a.Write("old/state.txt", "state");
    a.Write("old/deep/wire.log", "lines");
    // The parents new/place of the target are created as needed, and the whole tree moves with the
    // source removed.
    EXPECT_TRUE(MoveOnce(a.Path() + "old", a.Path() + "new/place/sim"));
    EXPECT_EQ(ReadAll(a.Path() + "new/place/sim/deep/wire.log"), "lines");
    EXPECT_FALSE(DirectoryExists(a.Path() + "old"));

    a.Write("f.ini", "old");
    a.Write("g.ini", "new");
    EXPECT_TRUE(MoveOnce(a.Path() + "f.ini", a.Path() + "g.ini"));  // the target holds: nothing moves
    EXPECT_EQ(ReadAll(a.Path() + "f.ini"), "old");
    EXPECT_EQ(ReadAll(a.Path() + "g.ini"), "new");
    EXPECT_TRUE(MoveOnce(a.Path() + "none", a.Path() + "h.ini"));  // nothing to move
    EXPECT_FALSE(FileExists(a.Path() + "h.ini"));

    std::string why;
    a.Write("blocker", "a file where a folder should be");
    // A file sits where a parent folder of the target must go, so the move fails with a reason and
    // the source stays where it was.
    EXPECT_FALSE(MoveOnce(a.Path() + "f.ini", a.Path() + "blocker/f.ini", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(ReadAll(a.Path() + "f.ini"), "old");

    // /dev/shm is a file system of its own where it exists: the copying way.
    struct stat tmpStat {
    }, shmStat{};
    // The copying way runs only where /dev/shm exists, lies on a different device from the temp
    // folder, and is writable. Otherwise this part is left out.
    if (stat("/dev/shm", &shmStat) == 0 && stat(a.Path().c_str(), &tmpStat) == 0 &&
        shmStat.st_dev != tmpStat.st_dev && access("/dev/shm", W_OK) == 0) {
        char tmpl[] = "/dev/shm/tarsel-test-XXXXXX";
        const std::string other = std::string(mkdtemp(tmpl)) + "/";
        a.Write("sim/state.txt", "kept");
        a.Write("sim/sub/wire.log", "lines");
        // A named pipe is put into the tree so the test can check that it is not carried over.
        ASSERT_EQ(mkfifo((a.Path() + "sim/control.fifo").c_str(), 0600), 0);
        EXPECT_TRUE(MoveOnce(a.Path() + "sim", other + "sim", &why)) << why;
        EXPECT_EQ(ReadAll(other + "sim/state.txt"), "kept");
        EXPECT_EQ(ReadAll(other + "sim/sub/wire.log"), "lines");
        EXPECT_FALSE(std::filesystem::exists(other + "sim/control.fifo"));
        // No .moving staging folder is left next to the target.
        EXPECT_FALSE(std::filesystem::exists(other + "sim.moving"));
        EXPECT_FALSE(DirectoryExists(a.Path() + "sim"));
        std::filesystem::remove_all(other);
    }
}
