// The installed program: `cmake --install` into an empty prefix runs from any folder, and the
// Debian package passes scripts/package-check (lintian without warnings or informational tags,
// the desktop validators, its maintainer scripts, the file list of an installation).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/app/AppTestUtil.h"

namespace {

using tarsel::testutil::ReadAll;
using tarsel::testutil::TempDir;

// Result of one Shell call: status stays -1 unless the shell exited normally, so a command that
// could not start or was killed by a signal never passes a check for 0.
struct Outcome {
    int status = -1;
    std::string out;
};

// Runs a shell command in `cwd` with a private HOME; stdout and stderr together in `out`.
Outcome Shell(const TempDir& tmp, const std::string& cwd, const std::string& cmd) {
    // Each call writes to the same log, and `>` truncates it, so `out` holds only the latest
    // command's output.
    const std::string log = tmp.Path() + "cmd.log";
    // The cd makes `cwd` the working folder. HOME and XDG_DATA_HOME point into the temporary
    // folder so the programs read and write there, and LC_ALL=C keeps their messages in one
    // language for the text checks.
    const std::string line = "cd " + cwd + " && env HOME=" + tmp.Path() + "home XDG_DATA_HOME=" + tmp.Path() +
                             "xdg LC_ALL=C " + cmd + " >" + log + " 2>&1";
    // std::system returns -1 when no shell could be started; WIFEXITED is false after a signal.
    // Both leave status at -1.
    const int raw = std::system(line.c_str());
    Outcome r;
    if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    r.out = ReadAll(log);
    return r;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Paths relative to the install prefix that the first test expects to exist after cmake --install.
const char* const kInstalled[] = {
    "bin/tarsel",
    "bin/tarselctl",
    "share/tarsel/cfg.ini",
    "share/tarsel/Text/en/text.xml",
    "share/tarsel/Text/de/text.xml",
    "share/tarsel/skins/main_nr.png",
    "share/tarsel/DrvSound.wav",
    "share/applications/org.example.tarsel.desktop",
    "share/metainfo/org.example.tarsel.metainfo.xml",
    "share/icons/hicolor/16x16/apps/org.example.tarsel.png",
    "share/icons/hicolor/48x48/apps/org.example.tarsel.png",
    "share/icons/hicolor/256x256/apps/org.example.tarsel.png",
    "share/icons/hicolor/scalable/apps/org.example.tarsel.svg",
    "share/tarsel/Text/fr/text.xml",
    "share/man/man1/tarsel.1.gz",
    "share/man/man1/tarselctl.1.gz",
    "share/bash-completion/completions/tarselctl",
    "share/zsh/vendor-completions/_tarselctl",
    "share/fish/vendor_completions.d/tarselctl.fish",
    "lib/udev/rules.d/70-tarsel.rules",
    "share/doc/tarsel/copyright",
    "share/doc/tarsel/changelog.Debian.gz",
};

TEST(Install, InstalledProgramsFindTheirProgramFolderFromAnotherFolder) {
    TempDir tmp;
    const std::string prefix = tmp.Path() + "prefix";
    std::filesystem::create_directories(tmp.Path() + "elsewhere");
    // TARSEL_BINARY_DIR is a string literal joined to its neighbours at compile time, so only the
    // final `+ prefix` is a std::string concatenation.
    Outcome r = Shell(tmp, tmp.Path(), "cmake --install " TARSEL_BINARY_DIR " --prefix " + prefix);
    // ASSERT stops the test here, because every later step runs the installed files.
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* f : kInstalled) EXPECT_TRUE(std::filesystem::exists(prefix + "/" + f)) << f;

    // The run is started from "elsewhere", which is neither the prefix nor the build folder. The
    // output must therefore name the prefix's share/tarsel/ folder for the check below to pass.
    r = Shell(tmp, tmp.Path() + "elsewhere", prefix + "/bin/tarselctl check-config --strict");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, prefix + "/share/tarsel/")) << r.out;  // the installed program folder
    EXPECT_TRUE(Has(r.out, "Text/en/text.xml")) << r.out;
    r = Shell(tmp, tmp.Path() + "elsewhere", prefix + "/bin/tarsel --version");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(r.out.empty());

    const std::string rules = ReadAll(prefix + "/lib/udev/rules.d/70-tarsel.rules");
    EXPECT_TRUE(Has(rules, "KERNELS==\"0003:258A:1007.*\", TAG+=\"uaccess\""))
        << rules;
    // Both validators must be on PATH; a missing one makes the shell exit nonzero and fails the
    // check.
    r = Shell(tmp, tmp.Path(),
              "desktop-file-validate " + prefix + "/share/applications/org.example.tarsel.desktop");
    EXPECT_EQ(r.status, 0) << r.out;
    r = Shell(tmp, tmp.Path(),
              "appstreamcli validate --no-net " + prefix + "/share/metainfo/org.example.tarsel.metainfo.xml");
    EXPECT_EQ(r.status, 0) << r.out;
}

TEST(Install, DebianPackagePassesThePackageCheck) {
    TempDir tmp;
    // With --no-build the script is given the existing build folder; the test needs both exit
    // status 0 and the script's own success line.
    const Outcome r = Shell(tmp, tmp.Path(), TARSEL_SOURCE_DIR "/scripts/package-check --no-build " TARSEL_BINARY_DIR);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, "package-check: passed")) << r.out;
}

}  // namespace
