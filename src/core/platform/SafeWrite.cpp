#include "core/platform/SafeWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "core/platform/Clock.h"

namespace tarsel::platform {

namespace {
constexpr const char* kTempSuffix = ".tmp-";
constexpr size_t kTempRandom = 6;  // the XXXXXX of mkstemp

// Creates the temporary file beside `path` and locks it. The lock is held until the file has its
// final name, so that a cleaner at start (RemoveStaleTemporaries) can tell a save in progress from
// the leftover of a killed one. A cleaner may remove the new file before it is locked: the writer
// then sees it gone once it holds the lock and takes another name.
int CreateLockedTemporary(const std::string& path, std::string& tmp) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        tmp = path + kTempSuffix + "XXXXXX";
        const int fd = mkstemp(tmp.data());
        if (fd < 0) return -1;
        int r;
        do r = flock(fd, LOCK_EX);
        while (r != 0 && errno == EINTR);
        struct stat st {};
        // Where locks are not offered the file is left to the cleaner's age rule.
        if (r != 0 || (fstat(fd, &st) == 0 && st.st_nlink > 0)) return fd;
        close(fd);
    }
    errno = EAGAIN;
    return -1;
}

WriteResult Replace(const std::string& path, const void* data, size_t size, const BeforeRename& beforeRename,
                    bool sync) {
    std::string tmp;
    int fd = CreateLockedTemporary(path, tmp);
    if (fd < 0) return {WriteStep::Create, errno};
    // A second descriptor of the same open file keeps the lock after `fd` is closed (and its close
    // checked) until the rename is done.
    const int lockFd = dup(fd);
    auto unlock = [&] {
        if (lockFd >= 0) close(lockFd);
    };
    auto fail = [&](int err) {
        if (fd >= 0) close(fd);
        unlink(tmp.c_str());
        unlock();
        return WriteResult{WriteStep::Write, err};
    };
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : EIO);
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (fchmod(fd, 0644) != 0 || (sync && fsync(fd) != 0)) return fail(errno);
    int c = close(fd);
    fd = -1;
    if (c != 0) return fail(errno);
    if (beforeRename && !beforeRename(tmp)) {
        unlock();  // as a killed program would: the file stays, no longer held
        return {WriteStep::Write, EINTR};
    }
    if (rename(tmp.c_str(), path.c_str()) != 0) return fail(errno);
    unlock();
    if (!sync) return {};
    // Make the rename itself durable: flush the folder entry.
    std::string dir = path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    int dfd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return {};
}

// Whether a save holds the temporary file at `p` (its lock is taken); nullopt when that cannot be
// told (no locks on this file system).
std::optional<bool> HeldBySave(const std::string& p, int* lockedFd) {
    const int fd = open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        *lockedFd = fd;  // kept until the file is removed, so no save can take it meanwhile
        return false;
    }
    const int err = errno;
    close(fd);
    if (err == EWOULDBLOCK) return true;
    return std::nullopt;
}

}  // namespace

int RemoveStaleTemporaries(const std::string& path, int minAgeSeconds) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + kTempSuffix;
    DIR* d = opendir(dir.c_str());
    if (!d) return 0;
    const time_t now = time(nullptr);
    int removed = 0;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() != prefix.size() + kTempRandom || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (!std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
            continue;
        struct stat st {};
        if (lstat((dir + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        int lockedFd = -1;
        const std::optional<bool> held = HeldBySave(dir + name, &lockedFd);
        if (held.value_or(now - st.st_mtime < minAgeSeconds)) continue;
        if (unlink((dir + name).c_str()) == 0) ++removed;
        if (lockedFd >= 0) close(lockedFd);
    }
    closedir(d);
    return removed;
}

WriteResult WriteReplacing(const std::string& path, const void* data, size_t size,
                           const BeforeRename& beforeRename) {
    return Replace(path, data, size, beforeRename, true);
}

WriteResult WriteReplacingUnsynced(const std::string& path, const void* data, size_t size) {
    return Replace(path, data, size, {}, false);
}

std::string AsideName(const std::string& path, const std::string& tag) {
    const LocalTime t = GetClock().Local();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    const std::string base = path + "." + tag + "-" + stamp;
    std::string aside = base;
    struct stat st {};
    for (int i = 2; ::lstat(aside.c_str(), &st) == 0; ++i) aside = base + "-" + std::to_string(i);
    return aside;
}

}  // namespace tarsel::platform
