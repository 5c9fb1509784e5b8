#pragma once
// core/platform (lowest layer; includes nothing else of core): the base services every folder may
// use, with no knowledge of devices or of the configuration record: folders and files, ini files,
// safe writing, the clock, the message and question hooks, the log, the language texts, wide-text
// fields, time identifiers, text helpers and the desktop pointer settings.
//
// Where the program's files are. Every folder string ends with '/', and file names are formed by
// plain concatenation folder + name, as the program always did.
#include <optional>
#include <string>

namespace tarsel::platform {

// Directory of the running executable (from /proc/self/exe), ending with '/'; empty on failure.
std::string ExecutableFolder();

// Program folder: `overrideDir` when given; else the executable's folder when it holds a cfg.ini
// (any case); else <exe>/../share/tarsel/. Always ends with '/'.
std::string ResolveProgramFolder(const std::optional<std::string>& overrideDir);

// Base of the user data folders: `overrideDir` when given, else $XDG_DATA_HOME, else
// ~/.local/share. Ends with '/'. The product's own folder is this + appdir + '/'.
std::string UserDataBase(const std::optional<std::string>& overrideDir);

// The desktop folder: XDG_DESKTOP_DIR of ~/.config/user-dirs.dirs, else ~/Desktop. Ends with '/'.
std::string DesktopFolder();

// The program's folder for settings: $XDG_CONFIG_HOME/tarsel/ (default ~/.config/tarsel/). Ends
// with '/'. A product's settings (lang.ini, the application links) go below it in
// ProductConfigFolder.
std::string ConfigFolder();
// A product's settings folder: ConfigFolder() + appdir + '/' (ConfigFolder() itself for an empty
// appdir); or `dataFolder` when the user data folder was named on the command line (--data-dir),
// so that every file of such a run stays in one place.
std::string ProductConfigFolder(const std::string& appdir, const std::string& dataFolder, bool dataDirGiven);
// The program's folder for state that is neither a setting nor a document: the emulators' state
// and wire log, the debug log. $XDG_STATE_HOME/tarsel/ (default ~/.local/state/tarsel/). Ends with '/'.
std::string StateFolder();

// Moves the file or folder `from` to `to` once, for files an older version kept elsewhere: nothing
// happens when `to` exists (it was moved before, or the user made it) or `from` does not. Missing
// parent folders of `to` are made. Across file systems the copy is made under a temporary name
// beside `to`, renamed into place when whole, and only then is `from` removed; so a failure leaves
// `from` as it was and no half-made `to`. False with `why` when it failed.
bool MoveOnce(const std::string& from, const std::string& to, std::string* why = nullptr);
// Creates every missing level of `path`. True when it exists afterwards.
bool CreateFolderChain(const std::string& path);

// Adds a trailing '/' when missing.
std::string WithSlash(std::string dir);

// Finds `name` inside `folder` without regard to case (cfg.ini = Cfg.ini); returns the full path
// of the existing file, or folder + name when none matches.
std::string FindFileNoCase(const std::string& folder, const std::string& name);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Creates one folder level (the parent must exist). True when it exists afterwards.
bool CreateFolder(const std::string& path);

// Writes `data` to `path` through a temporary file in the same folder and a rename, so a failure
// leaves the old file whole. Returns false (and leaves no temporary file) on failure.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size);
// Opens `path` read-only without waiting on a FIFO or a device, and refuses what is not a regular
// file. Returns the descriptor (blocking again), or -1 with errno set and `why` (when given)
// completing a sentence that starts with the path: "is a FIFO, not a regular file",
// "cannot be opened: No such file or directory". Without `why`, a file that exists but is not a
// regular file is reported in one line through the message hook
// ("PATH is a FIFO, not a regular file; not read").
int OpenRegularFile(const std::string& path, std::string* why = nullptr, int flags = 0);
// Reads from `fd` into `dest` until `max` bytes are in or the file ends, retrying interrupted
// reads. The number of bytes read, or nullopt with errno set and `why` (when given) set to
// "cannot be read: <reason>". The descriptor stays open.
std::optional<size_t> ReadUpTo(int fd, void* dest, size_t max, std::string* why = nullptr);
// Reads a whole regular file; nullopt when it cannot be opened or read. Without `why`, a file that
// exists but is not a regular file is reported in one line through the message hook
// ("PATH is a FIFO, not a regular file; not read"); with `why`, the caller reports.
std::optional<std::string> ReadFile(const std::string& path, std::string* why = nullptr);

}  // namespace tarsel::platform
