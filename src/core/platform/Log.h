#pragma once
// The process-wide log. Debug 0: off. Debug 1: standard error with the "QZ  " prefix, cut to
// 511 characters. Debug 2: Log.txt in the state folder ($XDG_STATE_HOME/tarsel/; older versions
// wrote it to the desktop), each message on a new line after a
// "mm:ss.mmm   " time stamp; the file is emptied at set-up when larger than 512000 bytes.
// Nothing is logged before SetupLog runs.
#include <cstddef>
#include <functional>
#include <string>

namespace tarsel::app {

void Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Byte values as "%02x " after "prefix "; `bytesPerLine` 0 puts everything on one 512-character
// line (continued without prefix when full).
void HexDump(const void* data, size_t len, int bytesPerLine, const char* prefix);
// Like HexDump, but every `groupSize`-th byte is followed by two spaces; stops at 509 characters.
void HexDumpGrouped(const char* prefix, const void* data, size_t len, int bytesPerLine, int groupSize);

// Routes the log for `debug` (0, 1, 2). `logFolder` ends with '/'; the file is logFolder + "Log.txt"
// (with Debug 2 the folder is made when missing).
void SetupLog(int debug, const std::string& logFolder);
// Back to "not set up" (tests).
void ResetLog();
int LogLevel();
std::string LogFilePath();

// Tests and front ends may watch every message (formatted, without prefix or time stamp), whatever
// the Debug level, once the log is set up. An empty function removes the observer.
void SetLogObserver(std::function<void(const std::string&)> observer);

}  // namespace tarsel::app
