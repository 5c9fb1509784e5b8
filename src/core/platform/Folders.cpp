/*
 * Finds and manages the program's folders and files on Linux. It locates the executable's and data
 * folders, reads the XDG environment variables and the user-dirs file, creates folder chains, and
 * moves data once even across file systems. It also opens and reads files only when they are
 * regular files. Failures are reported through an optional text, or through ShowMessage when no
 * text is wanted, and errno is restored afterwards for the caller.
 */
#include "core/platform/Folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/platform/Hooks.h"
#include "core/platform/SafeWrite.h"

namespace tarsel::platform {

std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

std::string ExecutableFolder() {
    char buf[4096];
    // readlink does not NUL-terminate, so the string is built from the returned length. The result
    // keeps its trailing slash, or is empty on failure.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string p(buf, static_cast<size_t>(n));
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) return {};
    return p.substr(0, slash + 1);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolder(const std::string& path) {
    if (DirectoryExists(path)) return true;
    // The second check accepts a folder that another process created between the first check and
    // mkdir.
    return mkdir(path.c_str(), 0755) == 0 || DirectoryExists(path);
}

// Returns the exact path if present, else the first case-insensitive match in readdir order. If
// nothing matches it returns the exact path anyway, so callers still get a path to create.
std::string FindFileNoCase(const std::string& folder, const std::string& name) {
    std::string exact = folder + name;
    if (FileExists(exact)) return exact;
    if (DIR* d = opendir(folder.empty() ? "." : folder.c_str())) {
        while (dirent* e = readdir(d)) {
            if (strcasecmp(e->d_name, name.c_str()) == 0) {
                std::string found = folder + e->d_name;
                closedir(d);
                return found;
            }
        }
        closedir(d);
    }
    return exact;
}

std::string ResolveProgramFolder(const std::optional<std::string>& overrideDir) {
    if (overrideDir && !overrideDir->empty()) return WithSlash(*overrideDir);
    std::string exe = ExecutableFolder();
    if (exe.empty()) return {};
    if (FileExists(FindFileNoCase(exe, "cfg.ini"))) return exe;
    // Without cfg.ini beside the binary, data comes from the installed share folder; for example,
    // /opt/t/bin/ gives /opt/t/share/tarsel/.
    return WithSlash(std::filesystem::path(exe + "../share/tarsel/").lexically_normal().string());
}

static std::string Home() {
    const char* h = std::getenv("HOME");
    // HOME falls back to /tmp when it is unset or empty.
    return h && *h ? std::string(h) : std::string("/tmp");
}

std::string UserDataBase(const std::optional<std::string>& overrideDir) {
    if (overrideDir && !overrideDir->empty()) return WithSlash(*overrideDir);
    const char* x = std::getenv("XDG_DATA_HOME");
    if (x && *x == '/') return WithSlash(x);
    return Home() + "/.local/share/";
}

std::string DesktopFolder() {
    const char* cfg = std::getenv("XDG_CONFIG_HOME");
    std::string dirs = (cfg && *cfg == '/' ? std::string(cfg) : Home() + "/.config") + "/user-dirs.dirs";
    std::ifstream f(dirs);
    std::string line;
    while (std::getline(f, line)) {
        const std::string key = "XDG_DESKTOP_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        // Example: "$HOME/Desk" loses its quotes and becomes /home/u/Desk/. A value that is still
        // not absolute is skipped, and the search goes on to the next line.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0) v = Home() + v.substr(5);
        if (!v.empty() && v.front() == '/') return WithSlash(v);
    }
    return Home() + "/Desktop/";
}

namespace {

// An XDG base folder: the variable when it holds an absolute path (relative ones are to be ignored),
// else HOME + the default.
std::string XdgBase(const char* variable, const char* underHome) {
    const char* x = std::getenv(variable);
    if (x && *x == '/') return WithSlash(x);
    return Home() + underHome;
}

// Copies a file or a folder with everything in it; sockets and FIFOs (a running program's control
// socket) are left out, they mean nothing once their program is gone.
void CopyTree(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
    namespace fs = std::filesystem;
    // symlink_status does not follow links, so a symlink is copied as a link and not as its
    // target.
    const fs::file_status st = fs::symlink_status(from, ec);
    if (ec) return;
    if (fs::is_symlink(st) || fs::is_regular_file(st)) {
        fs::copy(from, to, fs::copy_options::copy_symlinks, ec);
        return;
    }
    if (!fs::is_directory(st)) return;
    // Passing from copies the source folder's attributes onto the new folder. The first error
    // stops the whole walk.
    fs::create_directory(to, from, ec);
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        CopyTree(it->path(), to / it->path().filename(), ec);
        if (ec) return;
    }
}

}  // namespace

std::string ConfigFolder() { return XdgBase("XDG_CONFIG_HOME", "/.config/") + "tarsel/"; }

std::string ProductConfigFolder(const std::string& appdir, const std::string& dataFolder, bool dataDirGiven) {
    if (dataDirGiven) return WithSlash(dataFolder);
    return ConfigFolder() + (appdir.empty() ? std::string() : appdir + "/");
}

std::string StateFolder() { return XdgBase("XDG_STATE_HOME", "/.local/state/") + "tarsel/"; }

bool CreateFolderChain(const std::string& path) {
    if (path.empty()) return false;
    // Each prefix ending before a slash is created in turn; starting at 1 skips the empty prefix
    // of an absolute path. For example, /a/b gives /a and then /a/b.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            const std::string part = path.substr(0, i);
            if (!DirectoryExists(part) && !CreateFolder(part)) return false;
        }
    }
    return true;
}

bool MoveOnce(const std::string& from, const std::string& to, std::string* why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto fail = [&](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    const fs::path target = fs::path(to).lexically_normal();
    const fs::path source = fs::path(from).lexically_normal();
    // Returns true without acting when the target already exists or the source is gone, so
    // repeated calls move at most once. A dangling symlink still counts as existing.
    if (fs::exists(fs::symlink_status(target, ec)) || !fs::exists(fs::symlink_status(source, ec)))
        return true;
    const std::string parent = target.parent_path().string();
    if (!parent.empty() && !CreateFolderChain(parent)) return fail("cannot make " + parent);
    if (::rename(source.c_str(), target.c_str()) == 0) return true;
    if (errno != EXDEV)
        return fail(std::string("cannot move ") + from + " to " + to + ": " + std::strerror(errno));
    // Another file system: copy whole under a temporary name, then put it in place.
    const fs::path temp = target.string() + ".moving";
    // A leftover from an interrupted copy is cleared first, so the target appears only once the
    // copy is complete.
    fs::remove_all(temp, ec);
    CopyTree(source, temp, ec);
    if (ec) {
        // The text is built before remove_all, because remove_all overwrites ec.
        const std::string text = "cannot copy " + from + " to " + to + ": " + ec.message();
        fs::remove_all(temp, ec);
        return fail(text);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const std::string text =
            std::string("cannot move ") + from + " to " + to + ": " + std::strerror(errno);
        fs::remove_all(temp, ec);
        return fail(text);
    }
    // Failure to remove the source is ignored, because the data is already in place.
    fs::remove_all(source, ec);
    return true;
}

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

int OpenRegularFile(const std::string& path, std::string* why, int flags) {
    // O_NONBLOCK: opening a FIFO without a writer, or a device, must not wait.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | flags);
    if (fd < 0) {
        const int err = errno;
        const std::string text = err == EISDIR ? std::string("is a folder, not a regular file")
                                               : std::string("cannot be opened: ") + std::strerror(err);
        // With no why, the user is told only about a folder; other open failures stay silent.
        if (why)
            *why = text;
        else if (err == EISDIR)
            ShowMessage(path + " " + text + "; not read", "Error");
        // errno is restored because ShowMessage may change it.
        errno = err;
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = fstat(fd, &st) != 0 ? errno : (S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        const std::string text = std::string("is ") + KindOf(st.st_mode) + ", not a regular file";
        if (why)
            *why = text;
        else
            ShowMessage(path + " " + text + "; not read", "Error");
        close(fd);
        errno = err;
        return -1;
    }
    // Once the file is known to be regular, blocking is restored so later reads wait normally.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Retries on EINTR and keeps reading until max bytes or end of file. A count below max therefore
// means end of file.
std::optional<size_t> ReadUpTo(int fd, void* dest, size_t max, std::string* why) {
    auto* out = static_cast<char*>(dest);
    size_t got = 0;
    while (got < max) {
        const ssize_t n = read(fd, out + got, max - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            if (why) *why = std::string("cannot be read: ") + std::strerror(err);
            errno = err;
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

std::optional<std::string> ReadFile(const std::string& path, std::string* whyOut) {
    // Plain POSIX reads, so that no stream exception can escape.
    int fd = OpenRegularFile(path, whyOut);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    fstat(fd, &st);
    std::string data;
    // st_size only sizes the reservation; the loop reads until a short read.
    data.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const std::optional<size_t> n = ReadUpTo(fd, buf, sizeof buf, whyOut);
        if (!n) {
            const int err = errno;
            close(fd);
            // close may change errno, so the read error is restored for the caller.
            errno = err;
            return std::nullopt;
        }
        data.append(buf, *n);
        if (*n < sizeof buf) break;
    }
    close(fd);
    return data;
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size) {
    // Only the success of WriteReplacing is kept; its details are dropped.
    return WriteReplacing(path, data, size).ok();
}

}  // namespace tarsel::platform
