#include "core/platform/SafeWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tarsel::platform {

namespace {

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

WriteResult WriteReplacing(const std::string& path, const void* data, size_t size,
                           const BeforeRename& beforeRename) {
    return Replace(path, data, size, beforeRename, true);
}

WriteResult WriteReplacingUnsynced(const std::string& path, const void* data, size_t size) {
    return Replace(path, data, size, {}, false);
}

}  // namespace tarsel::platform
