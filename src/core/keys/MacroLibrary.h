#pragma once
// The library operations on disk behind the macro and recoil pages: deleting a macro file or a
// whole folder, moving (renaming) a file or folder, reading a file chosen for import, exporting a
// file, and copying a folder tree in or out of the library. Messages returned in `error` are the
// texts the pages show.
#include <optional>
#include <string>

#include "core/keys/MacroRecord.h"

namespace tarsel::keys {

// Deletes a macro file; a missing file is not an error. Failure: "Delete File failed, err = %d."
// (and the log line "DeleteFile %s, err=%d").
bool DeleteMacroFile(const std::string& path, std::string& error);
// Deletes a folder depth first (files made writable first). A missing folder is not an error.
// Failure: "Remove Directory failed, err = %d." (the failing file logged as "DeleteFile %s, err=%d").
bool DeleteMacroFolder(const std::string& path, std::string& error);

// Moves a file or folder to a new name. Never replaces what exists at `to` (EEXIST then).
// Returns 0 or the errno of the failure. A source that does not exist gives ENOENT.
int MoveLibraryEntry(const std::string& from, const std::string& to);

struct ImportedMacro {
    bool ok = false;
    std::string error;
    StMacro macro;
};
// Reads a file chosen for import: exactly 1480 bytes ("Open macro file failed. error=0x%x",
// "Read macro file failed. error=0x%x"). Ordinary macros (`recoil` false) are always deciphered and
// must carry the magic ("This is not a valid macro file."), pass the button check ("This macro
// contains unsupported key.") and not be sealed ("The macro is encrypted."). Recoil macros are taken
// unchanged when they already start with the magic, else deciphered; sealed ones stay sealed.
ImportedMacro ReadImportedMacro(const std::string& path, bool recoil, int macroHasMsKey);

// Export of one library file: copies it as stored (enciphered) to `to`, replacing an existing file
// without ever leaving it half-written. Failure logged as "ExportMacro: copy file err=0x%x".
bool ExportMacroFile(const std::string& libraryFile, const std::string& to);

// Copies folder `src` with its files and sub-folders (those beginning with "." or "$" skipped)
// into `dstParent`/<last component of src>, creating folders and never replacing a file. With
// `seal`, files ending in ".mcb" are rewritten as sealed recoil macros. Failures of single files are
// logged by MyCopyFile and skipped. Returns the number of files copied, or nullopt when `src` is
// not a folder.
std::optional<int> CopyLibraryFolder(const std::string& src, const std::string& dstParent, bool seal);

// Last component of a path (trailing '/' ignored).
std::string LastPathComponent(std::string path);

}  // namespace tarsel::keys
