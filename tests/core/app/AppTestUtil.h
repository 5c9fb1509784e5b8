#pragma once
// Helpers of the app tests: temporary folders and recorded messages.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/Hooks.h"
#include "core/platform/Log.h"

namespace tarsel::testutil {

// A fresh folder below /tmp, removed with everything in it at the end. Path() ends with '/'.
class TempDir {
  public:
    TempDir() {
        char tmpl[] = "/tmp/tarsel-test-XXXXXX";
        m_path = std::string(mkdtemp(tmpl)) + "/";
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::string& Path() const { return m_path; }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(m_path + name).parent_path());
        std::ofstream(m_path + name, std::ios::binary) << bytes;
        return m_path + name;
    }

  private:
    std::string m_path;
};

// Sets an environment variable for the scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = getenv(name)) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

  private:
    const char* m_name;
    std::optional<std::string> m_old;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline std::string Fixture(const std::string& rel) {
    return ReadAll(std::string(TARSEL_FIXTURES) + "/" + rel);
}

struct Message {
    std::string caption, text;
    bool operator==(const Message&) const = default;
};

// Records every message shown while alive, and leaves the log unset at the end.
class RecordMessages {
  public:
    RecordMessages() {
        platform::SetMessageHook([this](const std::string& text, const std::string& caption) {
            messages.push_back({caption, text});
        });
    }
    ~RecordMessages() {
        platform::SetMessageHook({});
        app::SetLogObserver({});
        app::ResetLog();
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& m : messages) out.push_back(m.text);
        return out;
    }
    std::vector<Message> messages;
};

}  // namespace tarsel::testutil
