/*
 * Builds fixture paths and provides RecordingTree, a MacroTree that appends every node it is asked
 * to add to a vector so tests can inspect what a scan built. Node handles are 1-based positions in
 * that vector, so 0 and any handle past the end are invalid, and every query answers them with a
 * neutral value.
 */
#pragma once
// Helpers of the macro tests: a temporary folder, a log recorder and a recording library tree.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/keys/MacroFiles.h"
#include "core/platform/Log.h"
#include "support/TestFiles.h"

namespace macrotest {

using testfiles::LogRecorder;
using testfiles::ReadAll;
using testfiles::TempDir;
using testfiles::WriteBytes;

// TARSEL_FIXTURES is a compile-time macro naming the fixtures folder; the relative path is
// appended after a slash.
inline std::string Fixture(const std::string& rel) { return std::string(TARSEL_FIXTURES) + "/" + rel; }

// A library tree that records what the scan adds. Node n is entries[n - 1].
class RecordingTree : public tarsel::keys::MacroTree {
  public:
    struct Entry {
        // This is the handle the scan passed in, stored unchecked.
        tarsel::keys::MacroTreeNode parent;
        std::string text;
        bool isMacro;
        uint32_t id;
        std::string picture;
        std::string path;  // what NodeFilePath answers; empty = cannot be built
    };
    tarsel::keys::MacroTreeNode AddFolderNode(tarsel::keys::MacroTreeNode parent, const std::string& name,
                                              const std::string& picture) override {
        // The handle is taken from the size after the push, so the new node's handle is its
        // 1-based position. Folders get id 0 and no file path.
        entries.push_back({parent, name, false, 0, picture, {}});
        return entries.size();
    }
    tarsel::keys::MacroTreeNode AddMacroNode(tarsel::keys::MacroTreeNode parent, const std::string& name,
                                             uint32_t id) override {
        // Macro nodes keep their id but get no picture and no file path, so NodeFilePath answers
        // nullopt for them until a test sets path.
        entries.push_back({parent, name, true, id, {}, {}});
        return entries.size();
    }
    bool IsMacroNode(tarsel::keys::MacroTreeNode n) const override {
        // The Valid check comes first, so a bad handle reads as "not a macro" instead of indexing
        // outside entries.
        return Valid(n) && entries[n - 1].isMacro;
    }
    uint32_t NodeMacroId(tarsel::keys::MacroTreeNode n) const override {
        return Valid(n) ? entries[n - 1].id : 0;
    }
    std::optional<std::string> NodeFilePath(tarsel::keys::MacroTreeNode n) const override {
        if (!Valid(n) || entries[n - 1].path.empty()) return std::nullopt;
        return entries[n - 1].path;
    }
    // Returns the names of macro nodes in the order they were added, skipping folders.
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
