#pragma once
// Replacing a stored file without ever leaving it half-written: the bytes go to a temporary file
// in the same folder, are flushed to disk, and the temporary file is renamed over the old one.
// Until the rename the old file stays whole; a failure removes the temporary file.
#include <cstddef>
#include <functional>
#include <string>

namespace tarsel::platform {

enum class WriteStep {
    Done,    // the new file is in place
    Create,  // the temporary file could not be created (folder missing, no permission, ...)
    Write,   // writing, flushing or renaming failed; the old file is unchanged
};

struct WriteResult {
    WriteStep step = WriteStep::Done;
    int err = 0;  // errno of the failing call
    bool ok() const { return step == WriteStep::Done; }
};

// Called after the data is on disk and before the rename; returning false stops there as if the
// program had been killed at that moment (the temporary file is left behind, like a crash would).
// Tests use it; production passes nothing.
using BeforeRename = std::function<bool(const std::string& tempPath)>;

WriteResult WriteReplacing(const std::string& path, const void* data, size_t size,
                           const BeforeRename& beforeRename = {});

// The same replacement without waiting for the disk (no flush of the file or of the folder entry):
// readers always see the old or the new file whole, but a machine crash right after the call may
// lose the new contents. For state that is rebuilt when lost, written often (the emulators' memory).
WriteResult WriteReplacingUnsynced(const std::string& path, const void* data, size_t size);
// Removes the temporary files WriteReplacing(path, ...) leaves when the program is killed during a
// save ("<name>.tmp-XXXXXX" beside the file), whatever their age. A save holds a lock on its
// temporary file until the rename, so the file of a save running at this moment in another copy of
// the program (or another process on the same files) is left alone. Where the file system offers
// no locks, only files older than `minAgeSeconds` are removed. Returns the number removed.
int RemoveStaleTemporaries(const std::string& path, int minAgeSeconds = 60);

// A free name beside `path` for keeping a file that cannot be used: "<path>.<tag>-YYYYMMDD-HHMMSS"
// in local time of the program clock, with "-2", "-3", ... added while that name exists. Nothing is
// created; the caller renames or writes to it.
std::string AsideName(const std::string& path, const std::string& tag);

// The writer the stores use; tests substitute one that fails at a chosen step.
using FileWriter = std::function<WriteResult(const std::string& path, const void* data, size_t size)>;

}  // namespace tarsel::platform
