#pragma once
// What every fuzz target shares: the virtual clock (the 20 ms identifier pause and device retries
// cost nothing), silent message and question hooks, no log, and a private scratch folder for the
// parsers that read files.
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "core/platform/Log.h"
#include "core/platform/Clock.h"
#include "core/platform/Hooks.h"

namespace tarsel::fuzz {

// Set up once, on the first input.
inline void Prepare() {
    static bool done = [] {
        static platform::VirtualClock clock;
        platform::SetClock(&clock);
        platform::SetMessageHook([](const std::string&, const std::string&) {});
        platform::SetQuestionHook([](const std::string&, const std::string&) { return true; });
        app::ResetLog();
        return true;
    }();
    (void)done;
}

inline int Remove(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

// A scratch folder of this process, ending with '/', removed at exit.
inline const std::string& Scratch() {
    static const std::string dir = [] {
        std::string t = (getenv("TMPDIR") ? std::string(getenv("TMPDIR")) : std::string("/tmp")) +
                        "/tarsel-fuzz-XXXXXX";
        if (!mkdtemp(t.data())) std::abort();
        std::atexit([] { nftw(Scratch().c_str(), Remove, 16, FTW_DEPTH | FTW_PHYS); });
        return t + "/";
    }();
    return dir;
}

// Empties the scratch folder (keeps the folder itself).
inline void ClearScratch() {
    nftw(Scratch().c_str(), Remove, 16, FTW_DEPTH | FTW_PHYS);
    (void)Scratch();
    mkdir(Scratch().c_str(), 0700);
}

// Writes `bytes` to scratch + `name` and returns the path.
inline std::string PutFile(const std::string& name, std::string_view bytes) {
    const std::string path = Scratch() + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

inline std::string_view Bytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Splits an input at the first occurrence of `sep` (the second part is empty without one), so
// that one input can carry two files.
inline std::pair<std::string_view, std::string_view> Split(std::string_view in, std::string_view sep) {
    size_t at = in.find(sep);
    if (at == std::string_view::npos) return {in, {}};
    return {in.substr(0, at), in.substr(at + sep.size())};
}

}  // namespace tarsel::fuzz
