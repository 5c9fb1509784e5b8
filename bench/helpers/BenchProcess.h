#pragma once
// What the whole-program benchmarks share: starting a program of the build with its output on a
// pipe, timing it, reading a thread's wake-ups, and a scratch folder.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace tarsel::bench {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct ScratchDir {
    std::string path;
    ScratchDir() {
        char tmpl[] = "/tmp/tarsel-bench-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~ScratchDir() { std::filesystem::remove_all(path); }
};

// A child process; standard output on a pipe, standard error to a file (or /dev/null).
class Child {
  public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
          const std::string& errFile = "/dev/null") {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        for (const auto& e : extraEnv) env.push_back(e);
        std::vector<char*> a, en;
        for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        for (const auto& s : env) en.push_back(const_cast<char*>(s.c_str()));
        en.push_back(nullptr);
        start = Clock::now();
        if (posix_spawn(&pid, a[0], &fa, nullptr, a.data(), en.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        m_out = out[0];
    }
    ~Child() {
        if (pid > 0 && !m_reaped) {
            ::kill(pid, SIGKILL);
            Wait();
        }
        if (m_out >= 0) ::close(m_out);
    }
    // Reads standard output until a line starting with `prefix`; false at the end of the output.
    bool WaitLine(const std::string& prefix, std::string* line = nullptr) {
        for (;;) {
            size_t nl;
            while ((nl = m_buf.find('\n')) != std::string::npos) {
                std::string l = m_buf.substr(0, nl);
                m_buf.erase(0, nl + 1);
                if (l.rfind(prefix, 0) == 0) {
                    if (line) *line = l;
                    return true;
                }
            }
            char b[512];
            ssize_t n = ::read(m_out, b, sizeof b);
            if (n <= 0) return false;
            m_buf.append(b, static_cast<size_t>(n));
        }
    }
    int Wait() {
        int st = 0;
        rusage ru{};
        if (pid > 0 && !m_reaped && ::wait4(pid, &st, 0, &ru) == pid)
            cpuMs = (static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000.0 +
                     static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000.0);
        m_reaped = true;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    pid_t pid = -1;
    Clock::time_point start;
    // Processor time the child used (user and system, all its threads), once it has ended. On a
    // machine shared with other work the wall time also holds the waits for a processor; this does not.
    double cpuMs = 0;

  private:
    int m_out = -1;
    std::string m_buf;
    bool m_reaped = false;
};

// Context switches (voluntary and not) of every thread of a process, by thread id, with its name.
struct ThreadCount {
    std::string name;
    long long switches = 0;
};
inline std::map<int, ThreadCount> ThreadSwitches(pid_t pid) {
    std::map<int, ThreadCount> out;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (const auto& t : std::filesystem::directory_iterator(dir, ec)) {
        const int tid = std::atoi(t.path().filename().c_str());
        ThreadCount c;
        std::ifstream comm(t.path() / "comm");
        std::getline(comm, c.name);
        std::ifstream status(t.path() / "status");
        for (std::string l; std::getline(status, l);)
            if (l.rfind("voluntary_ctxt_switches:", 0) == 0 || l.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                c.switches += std::atoll(l.substr(l.find(':') + 1).c_str());
        out[tid] = c;
    }
    return out;
}

inline std::string Bin(const std::string& name) { return std::string(TARSEL_BINARY_DIR) + "/bin/" + name; }

}  // namespace tarsel::bench
