#pragma once
// Helpers of the device tests: hex fixtures, temporary folders, an emulated bus behind the process
// transport, and a log recorder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/device/transport/HidTransport.h"
#include "core/platform/Log.h"
#include "sim/SimHub.h"

namespace tarsel::test {

// Reads whitespace-separated hex bytes; '#' starts a comment.
inline std::vector<uint8_t> LoadHexFixture(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::vector<uint8_t> out;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        for (std::string w; words >> w;) out.push_back(static_cast<uint8_t>(std::stoul(w, nullptr, 16)));
    }
    return out;
}

struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/tarsel-test-XXXXXX";
        path = ::mkdtemp(tmpl);
        path += "/";
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

// An emulated bus installed as the process transport for the lifetime of the object.
struct SimRig {
    explicit SimRig(const std::string& dir = "")
        : hub(std::make_shared<sim::SimHub>(dir)),
          transport(std::make_unique<device::BackendTransport>(std::make_unique<sim::SimBackend>(hub))),
          scope(transport.get()) {}
    std::shared_ptr<sim::SimHub> hub;
    std::unique_ptr<device::BackendTransport> transport;
    device::ScopedTransport scope;
};

// Records every log message while alive.
struct LogRecorder {
    LogRecorder() {
        app::SetupLog(0, "/tmp/");
        app::SetLogObserver([this](const std::string& m) {
            std::lock_guard lock(mutex);
            lines.push_back(m);
        });
    }
    ~LogRecorder() {
        app::SetLogObserver(nullptr);
        app::ResetLog();
    }
    bool Has(const std::string& text) {
        std::lock_guard lock(mutex);
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

}  // namespace tarsel::test
