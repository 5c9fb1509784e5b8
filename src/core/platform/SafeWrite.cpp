#include "core/platform/SafeWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace tarsel::platform {

namespace {
constexpr const char* kTempSuffix = ".tmp-";
constexpr size_t kTempRandom = 6;  // the XXXXXX of mkstemp

WriteResult Replace(const std::string& path, const void* data, size_t size, const BeforeRename& beforeRename,
                    bool sync) {
    std::string tmp = path + ".tmp-XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return {WriteStep::Create, errno};
    auto fail = [&](int err) {
        if (fd >= 0) close(fd);
        unlink(tmp.c_str());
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
    if (beforeRename && !beforeRename(tmp)) return {WriteStep::Write, EINTR};
    if (rename(tmp.c_str(), path.c_str()) != 0) return fail(errno);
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
        if (now - st.st_mtime < minAgeSeconds) continue;
        if (unlink((dir + name).c_str()) == 0) ++removed;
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

}  // namespace tarsel::platform
