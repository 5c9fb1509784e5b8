/*
 * Reads what /proc shows about a process: its executable link, the first word of its command line,
 * the kernel's short name, its owner and its start time. ReadProcess parses stat, drops kernel
 * threads, takes the owner from the /proc/PID directory, then calls FillFromPid for the names.
 * ListPids returns ids sorted so callers can binary-search them.
 */
#include "core/platform/activeapp/ProcInfo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tarsel::platform {

namespace {

constexpr size_t kMaxProcFile = 4096;  // of cmdline and stat, more than enough for what is read

std::string ReadSmall(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    // The buffer starts at the cap and shrinks to what was read, so a longer file is cut at 4096
    // bytes and an unopenable one gives an empty string.
    std::string out(kMaxProcFile, '\0');
    size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        // An interrupted read is retried; an error or end of file stops reading.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(got);
    return out;
}

std::string ReadLink(const std::string& path) {
    char buf[4096];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string s(buf, static_cast<size_t>(n));
    // A replaced or removed executable reads "PATH (deleted)"; it still names the program.
    constexpr std::string_view kDeleted = " (deleted)";
    // The link must be longer than the suffix, so a target that is only " (deleted)" stays
    // unchanged.
    if (s.size() > kDeleted.size() && s.compare(s.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
        s.resize(s.size() - kDeleted.size());
    return s;
}

}  // namespace

std::string LastPathPart(const std::string& path) {
    // Both separators count; with none the whole string comes back, and a trailing separator gives
    // an empty name.
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

void FillFromPid(ActiveApp& app) {
    if (app.pid <= 0) return;
    const std::string base = "/proc/" + std::to_string(app.pid);
    app.exe = ReadLink(base + "/exe");
    app.exeName = LastPathPart(app.exe);
    std::string cmdline = ReadSmall(base + "/cmdline");
    // Arguments are NUL-separated, so cutting at the first NUL keeps argv[0]:
    // "/usr/bin/python3\0x.py" gives "python3".
    const size_t end = cmdline.find('\0');
    if (end != std::string::npos) cmdline.resize(end);
    app.commandName = LastPathPart(cmdline);
    if (app.exeName.empty()) {  // another user's process: the name the kernel keeps
        std::string comm = ReadSmall(base + "/comm");
        while (!comm.empty() && comm.back() == '\n') comm.pop_back();
        app.exeName = comm;
    }
}

std::optional<ProcessInfo> ReadProcess(int pid) {
    if (pid <= 0) return std::nullopt;
    const std::string base = "/proc/" + std::to_string(pid);
    const std::string stat = ReadSmall(base + "/stat");
    // "pid (comm) state ppid ..." - comm may hold spaces and parentheses: the last ')' ends it.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // Fields after comm: 3 state, 4 ppid, ..., 9 flags, ..., 22 starttime.
    std::vector<std::string_view> fields;
    std::string_view rest(stat);
    // Skipping ") " makes the first field the state; min keeps a truncated stat from overrunning.
    rest.remove_prefix(std::min(rest.size(), close + 2));
    // fields[0] is stat field 3, so flags (field 9) is fields[6] and starttime (field 22) is
    // fields[19]; 20 fields cover both.
    while (!rest.empty() && fields.size() < 20) {
        const size_t sp = rest.find(' ');
        fields.push_back(rest.substr(0, sp));
        if (sp == std::string_view::npos) break;
        rest.remove_prefix(sp + 1);
    }
    if (fields.size() < 20) return std::nullopt;
    constexpr unsigned long kPfKthread = 0x00200000;  // kernel threads have no program
    const unsigned long flags = std::strtoul(std::string(fields[6]).c_str(), nullptr, 10);
    if (flags & kPfKthread) return std::nullopt;
    ProcessInfo info;
    info.startTicks = std::strtoull(std::string(fields[19]).c_str(), nullptr, 10);
    struct stat st {};
    // The owner of /proc/PID is the process's user.
    if (::stat(base.c_str(), &st) != 0) return std::nullopt;
    info.uid = st.st_uid;
    info.app.pid = pid;
    FillFromPid(info.app);
    if (info.app.exeName.empty() && info.app.commandName.empty()) return std::nullopt;
    return info;
}

std::vector<int> ListPids() {
    std::vector<int> pids;
    DIR* d = ::opendir("/proc");
    if (!d) return pids;
    while (const dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        // A leading 1-9 skips "self", "." and names with leading zeros.
        if (*n < '1' || *n > '9') continue;
        char* end = nullptr;
        const long v = std::strtol(n, &end, 10);
        // The whole name must be digits, and the id below 2^30.
        if (*end == '\0' && v > 0 && v < 1L << 30) pids.push_back(static_cast<int>(v));
    }
    ::closedir(d);
    std::sort(pids.begin(), pids.end());
    return pids;
}

}  // namespace tarsel::platform
