#pragma once
// Running the built tarselctl binary as a user would, with a private HOME and XDG environment.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "core/app/AppTestUtil.h"

namespace clitest {

using tarsel::testutil::ReadAll;
using tarsel::testutil::TempDir;

struct Result {
    int status = -1;  // exit status; -1 when killed by a signal
    std::string out, err;
};

// Runs tarselctl with `args` (no shell quoting needed: our paths hold no blanks) inside `home`.
// A run that hangs is stopped after a minute (status 124).
inline Result Tarselctl(const TempDir& home, const std::string& args) {
    const std::string out = home.Path() + "stdout", err = home.Path() + "stderr";
    const std::string cmd = "env HOME=" + home.Path() + "home XDG_DATA_HOME=" + home.Path() +
                            "xdg XDG_CONFIG_HOME=" + home.Path() +
                            "cfg timeout 60 " TARSEL_BINARY_DIR "/bin/tarselctl " + args + " >" + out + " 2>" +
                            err;
    const int raw = std::system(cmd.c_str());
    Result r;
    if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
}

// tarselctl on the emulators in <home>sim with the user data in <home>data.
struct Ctl {
    TempDir home;
    Result Run(const std::string& args) const {
        return Tarselctl(home, "--sim=" + home.Path() + "sim --data-dir " + home.Path() + "data " + args);
    }
    std::string Wire() const { return ReadAll(home.Path() + "sim/wire.log"); }
    std::string Data(const std::string& name) const { return home.Path() + "data/TarselDemo/" + name; }
};

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace clitest
