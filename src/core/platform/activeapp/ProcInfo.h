#pragma once
// What /proc tells about a process: its executable, the name it was started as, its owner and
// when it started. Reading never follows anything but the kernel's own links and never runs
// anything.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/activeapp/ActiveApp.h"

namespace tarsel::platform {

struct ProcessInfo {
    ActiveApp app;            // pid, exe, exeName, commandName
    uint64_t startTicks = 0;  // start time after boot in clock ticks (field 22 of stat)
    uid_t uid = 0;
};

// The process `pid`, or nullopt when it is gone, is a kernel thread or cannot be read (another
// user's process without permission gives what can be read: no executable path).
std::optional<ProcessInfo> ReadProcess(int pid);
// Fills exe, exeName and commandName of `app` from its pid (nothing when the pid is 0 or gone).
void FillFromPid(ActiveApp& app);
// Every process id in /proc, ascending.
std::vector<int> ListPids();
// The file name after the last '/' or '\' ("C:\\Games\\Game.exe" -> "Game.exe").
std::string LastPathPart(const std::string& path);

}  // namespace tarsel::platform
