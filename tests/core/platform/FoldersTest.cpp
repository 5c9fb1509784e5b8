#include <gtest/gtest.h>
#include <stdlib.h>

#include "core/app/AppTestUtil.h"
#include "core/platform/Folders.h"

using namespace tarsel::platform;
using tarsel::testutil::ReadAll;
using tarsel::testutil::ScopedEnv;
using tarsel::testutil::TempDir;

TEST(Folders, ProgramFolderOverrideAndSlash) {
    EXPECT_EQ(ResolveProgramFolder(std::string("/opt/product")), "/opt/product/");
    EXPECT_EQ(ResolveProgramFolder(std::string("/opt/product/")), "/opt/product/");
    const std::string exe = ExecutableFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.back(), '/');
    const std::string prog = ResolveProgramFolder(std::nullopt);
    EXPECT_EQ(prog.back(), '/');  // the test binary's folder holds no cfg.ini: ../share/tarsel/
    EXPECT_EQ(prog, std::filesystem::path(exe).parent_path().parent_path().string() + "/share/tarsel/");
}

TEST(Folders, UserDataBaseAndDesktop) {
    TempDir home;
    ScopedEnv h("HOME", home.Path() + "h");
    {
        ScopedEnv x("XDG_DATA_HOME", "relative/ignored");
        EXPECT_EQ(UserDataBase(std::nullopt), home.Path() + "h/.local/share/");
    }
    {
        ScopedEnv x("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(UserDataBase(std::nullopt), "/data/home/");
        EXPECT_EQ(UserDataBase(std::string("/given")), "/given/");
    }
    ScopedEnv c("XDG_CONFIG_HOME", home.Path() + "cfg");
    EXPECT_EQ(DesktopFolder(), home.Path() + "h/Desktop/");
    home.Write("cfg/user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(DesktopFolder(), home.Path() + "h/Schreibtisch/");
}

TEST(Folders, FileNamesMatchWithoutRegardToCase) {
    TempDir dir;
    dir.Write("Cfg.INI", "x");
    EXPECT_EQ(FindFileNoCase(dir.Path(), "cfg.ini"), dir.Path() + "Cfg.INI");
    EXPECT_EQ(FindFileNoCase(dir.Path(), "lang.ini"), dir.Path() + "lang.ini");
    EXPECT_EQ(FindFileNoCase("/nonexistent/", "cfg.ini"), "/nonexistent/cfg.ini");
}

TEST(Folders, CreateFolderMakesOneLevel) {
    TempDir dir;
    EXPECT_TRUE(CreateFolder(dir.Path() + "a/"));
    EXPECT_TRUE(CreateFolder(dir.Path() + "a/"));  // already there
    EXPECT_FALSE(CreateFolder(dir.Path() + "x/y/"));
    dir.Write("file", "");
    EXPECT_FALSE(CreateFolder(dir.Path() + "file"));
}

TEST(Folders, WriteFileAtomicReplacesWholeOrNothing) {
    TempDir dir;
    const std::string path = dir.Path() + "pro.dct";
    EXPECT_TRUE(WriteFileAtomic(path, "first", 5));
    EXPECT_TRUE(WriteFileAtomic(path, "second", 6));
    EXPECT_EQ(ReadAll(path), "second");
    EXPECT_EQ(*ReadFile(path), "second");
    EXPECT_FALSE(WriteFileAtomic(dir.Path() + "missing/pro.dct", "x", 1));
    EXPECT_FALSE(ReadFile(dir.Path() + "missing/pro.dct"));
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
    EXPECT_EQ(files, 1);  // no temporary left behind
}
