#pragma once
// Running tarselctl as a user would, with a private HOME and XDG environment: the built binary,
// or its command line in this process (where the installed clock, virtual in tests, paces the
// device).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "core/app/AppTestUtil.h"

namespace clitest {

using tarsel::testutil::ReadAll;
using tarsel::testutil::ScopedEnv;
using tarsel::testutil::TempDir;

struct Result {
    int status = -1;  // exit status; -1 when killed by a signal
    std::string out, err;
};

// Runs tarselctl with `args` (our paths hold no blanks; "..." keeps a blank in a word) inside `home`.
// A run that hangs is stopped after a minute (status 124).
inline Result Tarselctl(const TempDir& home, const std::string& args) {
    const std::string out = home.Path() + "stdout", err = home.Path() + "stderr";
    const std::string cmd = "env HOME=" + home.Path() + "home XDG_DATA_HOME=" + home.Path() +
                            "xdg XDG_CONFIG_HOME=" + home.Path() +
                            "cfg timeout 60 " TARSEL_BINARY_DIR "/bin/tarselctl " + args + " >" + out +
                            " 2>" + err;
    const int raw = std::system(cmd.c_str());
    Result r;
    if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
}

// The same as Tarselctl, run in this process: stdout and stderr go to files for the run.
inline Result TarselctlInProcess(const TempDir& home, const std::string& args) {
    // Words as the shell splits them: blanks separate, double quotes keep blanks in a word.
    std::vector<std::string> words;
    std::string w;
    bool quoted = false, any = false;
    for (char ch : args) {
        if (ch == '"') {
            quoted = !quoted;
            any = true;
        } else if (ch == ' ' && !quoted) {
            if (any) words.push_back(w);
            w.clear();
            any = false;
        } else {
            w += ch;
            any = true;
        }
    }
    if (any) words.push_back(w);
    words.insert(words.begin(),
                 "--program-dir=" TARSEL_BINARY_DIR "/share/tarsel");  // as the binary finds it
    const std::string out = home.Path() + "stdout", err = home.Path() + "stderr";
    ScopedEnv h("HOME", home.Path() + "home"), d("XDG_DATA_HOME", home.Path() + "xdg"),
        c("XDG_CONFIG_HOME", home.Path() + "cfg");
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = dup(STDOUT_FILENO), savedErr = dup(STDERR_FILENO);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(o, STDOUT_FILENO);
    dup2(e, STDERR_FILENO);
    close(o);
    close(e);
    Result r;
    r.status = tarsel::cli::RunCommandLine(words);
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
}

// tarselctl on the emulators in <home>sim with the user data in <home>data.
struct Ctl {
    TempDir home;
    bool inProcess = false;  // run the command line in this process instead of the binary
    Result Run(const std::string& args) const {
        const std::string line = "--sim=" + home.Path() + "sim --data-dir " + home.Path() + "data " + args;
        return inProcess ? TarselctlInProcess(home, line) : Tarselctl(home, line);
    }
    std::string Wire() const { return ReadAll(home.Path() + "sim/wire.log"); }
    std::string Data(const std::string& name) const { return home.Path() + "data/TarselDemo/" + name; }
};

inline bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// JSON without the blanks between its tokens, so that a test can look for {"x":1,"y":2} whatever the
// indentation the program prints.
inline std::string Compact(const std::string& json) {
    std::string out;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < json.size())
                out += json[++i];
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (c != ' ' && c != '\n' && c != '\t' && c != '\r') {
            out += c;
        }
    }
    return out;
}

// Bytes of a field of an emulator's state file in <home>sim ("image", "matrix", "led172", "block");
// empty when the file or field is missing.
inline std::vector<uint8_t> StateBytes(const Ctl& c, const std::string& file, const std::string& field) {
    const std::string text = ReadAll(c.home.Path() + "sim/" + file);
    const size_t at = text.find("\n" + field + "=");
    std::vector<uint8_t> out;
    if (at == std::string::npos) return out;
    for (size_t i = at + field.size() + 2; i + 1 < text.size() && text[i] != '\n'; i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

}  // namespace clitest
