// Files that are not what they should be: a FIFO, a folder or a device in place of a file that
// tarselctl reads never makes it wait, and each message names the file and its real cause.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "cli/CliTestUtil.h"

using namespace clitest;

namespace {

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(TarselctlOutsideFiles, ANonRegularFileIsRefusedAtOnceInOneLine) {
    struct Case {
        const char* file;  // below the test's home folder
        bool fifo;         // else a folder
        const char* args;  // PROG: a copy of the demo program folder
    } cases[] = {
        {"data/TarselDemo/pro.dct", true, "profiles list"},
        {"data/TarselDemo/curid.dct", true, "profiles list"},
        {"data/TarselDemo/pro.dct", false, "profiles list"},
        {"prog/cfg.ini", true, "check-config --program-dir PROG"},
        {"prog/Text/en/text.xml", true, "check-config --program-dir PROG"},
        {"sim/hub.state", true, "sim status"},
        {"sim/vesk-258a-1007.state", true, "sim status"},
    };
    for (const Case& k : cases) {
        Ctl c;
        const std::string prog = c.home.Path() + "prog/";
        std::filesystem::create_directories(prog + "Text/en");
        for (const char* f : {"cfg.ini", "Text/en/text.xml"})
            std::filesystem::copy_file(TARSEL_SOURCE_DIR "/data/" + std::string(f), prog + f);
        ASSERT_EQ(c.Run("sim status").status, 0);         // the emulator's files exist
        ASSERT_EQ(c.Run("profiles add Mine").status, 0);  // so do the store's
        const std::string path = c.home.Path() + k.file;
        std::filesystem::remove(path);
        if (k.fifo)
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
        else
            std::filesystem::create_directory(path);
        std::string args = k.args;
        if (args.find("PROG") != std::string::npos) args.replace(args.find("PROG"), 4, prog);

        Result r = c.Run(args);
        EXPECT_NE(r.status, 124) << k.file << ": waited";
        const std::string line =
            path + (k.fifo ? " is a FIFO" : " is a folder") + ", not a regular file; not read\n";
        // (The emulators' folder is read twice when no program runs on it: the line may come twice.)
        EXPECT_GE(Count(r.err, line), 1u) << k.file << "\n" << r.err;
        EXPECT_LE(Count(r.err, line), k.file[0] == 's' ? 2u : 1u) << k.file << "\n" << r.err;
    }
}

TEST(TarselctlOutsideFiles, MessagesNameTheFileAndTheRealCause) {
    Ctl c;
    ASSERT_EQ(c.Run("profiles add Mine").status, 0);
    std::filesystem::create_directory(c.home.Path() + "folder.mcf");
    struct Case {
        std::string args;
        std::string err;
    } cases[] = {
        {"macro show /dev/zero", "tarselctl macro: /dev/zero is a character device, not a regular file\n"},
        {"macro show " + c.home.Path() + "folder.mcf",
         "tarselctl macro: " + c.home.Path() + "folder.mcf is a folder, not a regular file\n"},
        {"macro show " + c.home.Path() + "none.mcf",
         "tarselctl macro: " + c.home.Path() + "none.mcf cannot be opened: No such file or directory\n"},
    };
    for (const Case& k : cases) {
        Result r = c.Run(k.args);
        EXPECT_EQ(r.status, 1) << k.args;
        EXPECT_EQ(r.err, k.err) << k.args;
    }

    // A folder in place of curid.dct: the store itself is saved, the current profile is not.
    std::filesystem::remove(c.Data("curid.dct"));
    std::filesystem::create_directory(c.Data("curid.dct"));
    Result r = c.Run("profiles select Mine");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(
        Has(r.err, "tarselctl profiles: " + c.Data("curid.dct") + " cannot be replaced: Is a directory\n"))
        << r.err;
    EXPECT_FALSE(Has(r.err, "pro.dct")) << r.err;
}
