#pragma once
// Macro files on disk: the libraries "Mac" (.mcf, MacroList) and "BMac" (.mcb, BulletList) in the
// user data folder, the folder scan that loads them, the writers and the file helpers.
//
// Every writer replaces a macro file through a temporary file and a rename in the same folder, so
// a failed save leaves the previous file whole (and the record stays dirty, to be saved again).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/keys/MacroCipher.h"
#include "core/keys/MacroList.h"
#include "core/keys/MacroRecord.h"

namespace tarsel::keys {

// A node of a library tree; 0 is the tree's root.
using MacroTreeNode = std::uintptr_t;

// The library tree as the file code sees it (the page's tree control implements it).
class MacroTree {
  public:
    virtual ~MacroTree() = default;
    // Adds a folder node below `parent` with the folder's picture path (the file may not exist).
    virtual MacroTreeNode AddFolderNode(MacroTreeNode parent, const std::string& name,
                                        const std::string& picturePath) = 0;
    // Adds a macro node whose text is the file name and whose data is the identifier.
    virtual MacroTreeNode AddMacroNode(MacroTreeNode parent, const std::string& fileName, uint32_t id) = 0;
    virtual bool IsMacroNode(MacroTreeNode node) const = 0;
    virtual uint32_t NodeMacroId(MacroTreeNode node) const = 0;
    // TreeItem_To_FilePath: the full path of the node's file, or nullopt when it cannot be built
    // (use MacroItemPath).
    virtual std::optional<std::string> NodeFilePath(MacroTreeNode node) const = 0;
};

// Ordinary macros or recoil macros: extension, list and what the scan checks.
struct MacroFileKind {
    const char* folder;     // "Mac" or "BMac", inside the user data folder
    const char* extension;  // "mcf" or "mcb" (lower case; matched case-sensitively)
    CMacroList* list;
    bool checkButtons;      // ordinary macros: ValidateMacroButtons
    const char* flushName;  // log prefix of the flush
    const char* pathName;   // name of the path builder in the flush's log line
};
const MacroFileKind& OrdinaryMacros();
const MacroFileKind& RecoilMacros();

// Paths are at most this many characters and this many folder levels deep.
constexpr size_t kMacroPathMax = 260;
constexpr size_t kMacroFolderDepthMax = 20;
// The folder scan refuses folder paths of this many characters or more.
constexpr size_t kMacroScanPathLimit = 257;

// Builds userFolder + top + "/" + ancestors... + "/" + name + "." + ext. Nullopt when it is longer
// than 260 characters, deeper than 20 levels, or when a part is empty, ".", "..", or holds '/'.
std::optional<std::string> MacroItemPath(const std::string& userFolder, std::string_view top,
                                         const std::vector<std::string>& ancestors, const std::string& name,
                                         std::string_view ext);

struct ScanOptions {
    bool recurse = false;       // the MacroDir value: scan sub-folders to any depth
    bool addToList = false;     // append accepted records to the kind's list
    bool newId = false;         // give each record a new identifier and mark its settings changed
    bool takeFileName = false;  // replace the stored name by the file name when they differ
    int macroHasMsKey = 0;      // the MacroHasMsKey mask for the button check
    // The read-only scan of the macro picker: whole enciphered files only (a file shorter than a
    // record or stored unenciphered is left out), no button check. Use with addToList false.
    bool pickerScan = false;
};

// The scan of a library as the program reads it at start-up and when a page shows it again:
// sub-folders with `macroDir`, records added to the kind's list, buttons checked by `macroHasMsKey`.
ScanOptions LibraryScanOptions(int macroDir, int macroHasMsKey);

// Loads every valid file of `folder` (and its sub-folders with `recurse`). Returns false when a
// folder cannot be listed; a folder path of 257 characters or more is refused with success.
// Files that cannot be opened, read, deciphered or validated are skipped silently.
bool ScanMacroFolder(const std::string& folder, MacroTree* tree, MacroTreeNode parent,
                     const ScanOptions& options, const MacroFileKind& kind = OrdinaryMacros());

// Folder of the factory macros (both kinds) in the user data folder: the macros of an imported key
// configuration.
constexpr const char* kFactoryMacroFolder = "OrgMac";

// Start-up: scans the factory macros of "OrgMac" (.mcf and .mcb), then "Mac" (.mcf) into MacroList
// and "BMac" (.mcb) into BulletList of the user data folder, with sub-folders when `macroDir` is
// non-zero. Missing folders are simply empty.
void LoadMacroLibraries(const std::string& userFolder, int macroDir, int macroHasMsKey);

// Writes the node's macro to its file when its record (found by identifier in MacroList) is
// dirty; clears the dirty bits once the file is written.
bool Flush_Dirty_Macro(MacroTree* tree, MacroTreeNode node);
// The same for recoil macros (BulletList).
bool Flush_Dirty_Macro_MCB(MacroTree* tree, MacroTreeNode node);

// Writes `macro` enciphered (dirty bits cleared in the written copy) to `path`, creating missing
// folders. `logName` prefixes the log lines of failures. The old file stays whole on failure.
bool WriteMacroFile(const std::string& path, const StMacro& macro, const char* logName = "SaveMacro");
// The recoil writer: as WriteMacroFile, setting the sealed marker in the copy when `seal`.
bool save_macro_to_file_mcb(const std::string& path, const StMacro& macro, bool seal);

// Reads up to 1480 bytes of a file into a zero-filled buffer; nullopt when it cannot be opened
// or is not a regular file, with `why` completing a sentence that starts with the path ("is a
// FIFO, not a regular file"). `size` receives the file's size.
std::optional<MacroFileBytes> ReadMacroFileBytes(const std::string& path, uint64_t* size = nullptr,
                                                 std::string* why = nullptr);

// Creates or truncates `path` for reading and writing, creating missing folders; returns the open
// descriptor (the caller closes it) or -1. Logs "MyCreateFile: %s, error=0x%x".
int MyCreateFile(const std::string& path);
// Copies `src` to `dst` without overwriting an existing file (a missing folder is created and the
// copy tried once more); with `seal`, reads `src` as a macro file and writes it sealed with the
// recoil writer instead.
bool MyCopyFile(const std::string& dst, const std::string& src, bool seal);
// Creates each missing folder of the directory part of `path` (up to its last '/').
bool MakeSureFolderExist(const std::string& path);

}  // namespace tarsel::keys
