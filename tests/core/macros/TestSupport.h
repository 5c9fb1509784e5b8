#pragma once
// Helpers of the macro tests: a temporary folder, a log recorder and a recording library tree.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/app/Log.h"
#include "core/keys/MacroFiles.h"

namespace macrotest {

class TempDir {
  public:
    TempDir() {
        char tmpl[] = "/tmp/tarsel-macro-XXXXXX";
        path = mkdtemp(tmpl);
        path += "/";
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string path;
};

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
inline std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
inline std::string Fixture(const std::string& rel) { return std::string(TARSEL_FIXTURES) + "/" + rel; }

// A library tree that records what the scan adds. Node n is entries[n - 1].
class RecordingTree : public tarsel::keys::MacroTree {
  public:
    struct Entry {
        tarsel::keys::MacroTreeNode parent;
        std::string text;
        bool isMacro;
        uint32_t id;
        std::string picture;
        std::string path;  // what NodeFilePath answers; empty = cannot be built
    };
    tarsel::keys::MacroTreeNode AddFolderNode(tarsel::keys::MacroTreeNode parent, const std::string& name,
                                              const std::string& picture) override {
        entries.push_back({parent, name, false, 0, picture, {}});
        return entries.size();
    }
    tarsel::keys::MacroTreeNode AddMacroNode(tarsel::keys::MacroTreeNode parent, const std::string& name,
                                             uint32_t id) override {
        entries.push_back({parent, name, true, id, {}, {}});
        return entries.size();
    }
    bool IsMacroNode(tarsel::keys::MacroTreeNode n) const override {
        return Valid(n) && entries[n - 1].isMacro;
    }
    uint32_t NodeMacroId(tarsel::keys::MacroTreeNode n) const override {
        return Valid(n) ? entries[n - 1].id : 0;
    }
    std::optional<std::string> NodeFilePath(tarsel::keys::MacroTreeNode n) const override {
        if (!Valid(n) || entries[n - 1].path.empty()) return std::nullopt;
        return entries[n - 1].path;
    }
    std::vector<std::string> MacroTexts() const {
        std::vector<std::string> out;
        for (const auto& e : entries)
            if (e.isMacro) out.push_back(e.text);
        return out;
    }
    bool Valid(tarsel::keys::MacroTreeNode n) const { return n >= 1 && n <= entries.size(); }
    std::vector<Entry> entries;
};

}  // namespace macrotest
