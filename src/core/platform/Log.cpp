#include "core/platform/Log.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "core/platform/Clock.h"
#include "core/platform/Folders.h"
#include "core/platform/IniFile.h"

namespace tarsel::app {
namespace {

enum class Writer { None, Debugger, File };

std::atomic<Writer> g_writer{Writer::None};
std::atomic<int> g_debug{0};
std::string g_logPath;
std::mutex g_observerMutex;
std::function<void(const std::string&)> g_observer;
std::atomic<bool> g_hasObserver{false};

constexpr size_t kLineChars = 512;

std::string Format(const char* fmt, va_list ap) {
    va_list copy;
    va_copy(copy, ap);
    char small[1024];
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, ap);
    return std::string(big.data(), static_cast<size_t>(n));
}

void DebuggerWrite(const std::string& msg) {
    std::string line = platform::CutUtf16Units("QZ  " + msg, kLineChars - 1);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);  // stderr has no message boundaries of its own
}

void FileWrite(const std::string& msg) {
    FILE* f = std::fopen(g_logPath.c_str(), "ab");
    if (!f) {
        DebuggerWrite("Open Log failed");
        return;
    }
    platform::LocalTime t = platform::GetClock().Local();
    std::fprintf(f, "\r\n%02u:%02u.%03u   ", static_cast<unsigned>(t.minute), static_cast<unsigned>(t.second),
                 static_cast<unsigned>(t.millisecond));
    std::fwrite(msg.data(), 1, msg.size(), f);
    std::fclose(f);
}

void Emit(const std::string& msg) {
    {
        std::lock_guard lock(g_observerMutex);
        if (g_observer) g_observer(msg);
    }
    if (g_debug.load() == 0) return;
    switch (g_writer.load()) {
        case Writer::Debugger:
            DebuggerWrite(msg);
            break;
        case Writer::File:
            FileWrite(msg);
            break;
        case Writer::None:
            break;
    }
}

}  // namespace

void Log(const char* fmt, ...) {
    // Debug 0 without an observer costs one test per call.
    if (g_writer.load() == Writer::None || (g_debug.load() == 0 && !g_hasObserver.load())) return;
    va_list ap;
    va_start(ap, fmt);
    std::string msg = Format(fmt, ap);
    va_end(ap);
    Emit(msg);
}

void HexDump(const void* data, size_t len, int bytesPerLine, const char* prefix) {
    if (g_debug.load() == 0 || !data || len == 0) return;
    const auto* p = static_cast<const unsigned char*>(data);
    // "prefix " starts a line; it is cut so that at least one byte value still fits.
    const std::string start =
        prefix ? platform::CutUtf16Units(std::string(prefix) + " ", kLineChars - 1 - 3) : "";
    std::string line = start;
    int onLine = 0;
    for (size_t i = 0; i < len; ++i) {
        // A full buffer is logged and continued on a line without prefix (with bytesPerLine 0 this
        // is the only line break; with a line length too long for the buffer it keeps it whole).
        if (line.size() + 3 > kLineChars - 1) {
            Log("%s", line.c_str());
            line.clear();
        }
        char b[4];
        std::snprintf(b, sizeof b, "%02x ", p[i]);
        line += b;
        if (bytesPerLine > 0 && ++onLine == bytesPerLine) {
            Log("%s", line.c_str());
            line.clear();
            onLine = 0;
            if (i + 1 < len) line = start;
        }
    }
    Log("%s", line.c_str());  // the last line, empty after an exact multiple of bytesPerLine
}

void HexDumpGrouped(const char* prefix, const void* data, size_t len, int bytesPerLine, int groupSize) {
    if (g_debug.load() == 0 || !data || len == 0) return;
    const auto* p = static_cast<const unsigned char*>(data);
    constexpr size_t kStopAt = 509;  // appending stops here; the rest of the data is not dumped
    const std::string start = prefix ? platform::CutUtf16Units(std::string(prefix) + " ", kStopAt - 1) : "";
    std::string line = start;
    int onLine = 0;
    for (size_t i = 0; i < len; ++i) {
        if (line.size() >= kStopAt) break;
        // Every groupSize-th byte (counted from the start of the data) ends a group: two spaces.
        const bool groupEnd = groupSize > 0 && (i + 1) % static_cast<size_t>(groupSize) == 0;
        char b[8];
        std::snprintf(b, sizeof b, groupEnd ? "%02x  " : "%02x ", p[i]);
        line += b;
        if (bytesPerLine > 0 && ++onLine == bytesPerLine) {
            Log("%s", line.c_str());
            line.clear();
            onLine = 0;
            if (i + 1 < len) line = start;
        }
    }
    Log("%s", line.c_str());
}

void SetupLog(int debug, const std::string& logFolder) {
    g_debug.store(debug);
    g_logPath = logFolder + "Log.txt";
    g_writer.store(Writer::Debugger);
    if (debug != 2) return;
    platform::CreateFolderChain(logFolder);  // the state folder of a fresh account may not exist yet
    FILE* f = std::fopen(g_logPath.c_str(), "ab");
    if (!f) {
        DebuggerWrite("Open Log failed");
        return;
    }
    std::fclose(f);
    struct stat st {};
    if (stat(g_logPath.c_str(), &st) == 0 && st.st_size > 512000) {
        if (FILE* t = std::fopen(g_logPath.c_str(), "wb")) std::fclose(t);
    }
    g_writer.store(Writer::File);
}

void ResetLog() {
    g_writer.store(Writer::None);
    g_debug.store(0);
}

int LogLevel() { return g_debug.load(); }
std::string LogFilePath() { return g_logPath; }

void SetLogObserver(std::function<void(const std::string&)> observer) {
    std::lock_guard lock(g_observerMutex);
    g_observer = std::move(observer);
    g_hasObserver.store(static_cast<bool>(g_observer));
}

}  // namespace tarsel::app
