#pragma once
// Helpers shared by the unit tests: a temporary folder removed afterwards, a recorder of log
// lines, and whole-file reads and writes.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/platform/Log.h"

namespace testfiles {

class TempDir {
  public:
    TempDir() {
        char tmpl[] = "/tmp/tarsel-test-XXXXXX";
        path = mkdtemp(tmpl);
        path += "/";
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string path;  // ends with '/'
};

// Sets the log up (level 0: nothing written) and keeps every message.
class LogRecorder {
  public:
    LogRecorder() {
        tarsel::app::SetupLog(0, "/tmp/");
        tarsel::app::SetLogObserver([this](const std::string& m) { lines.push_back(m); });
    }
    ~LogRecorder() {
        tarsel::app::SetLogObserver({});
        tarsel::app::ResetLog();
    }
    bool Has(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

inline void WriteBytes(const std::string& path, const void* data, size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}
inline void WriteAll(const std::string& path, const std::string& bytes) {
    WriteBytes(path, bytes.data(), bytes.size());
}
inline std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

}  // namespace testfiles
