#pragma once
// "tarselctl sim ...": drives the emulated devices of a running program (through the control socket of
// its state folder) or, when no program runs, the saved emulator state directly.
//   tarselctl sim plug [DEV] | unplug [DEV] | press BUTTON [DEV] | set KEY VALUE [DEV] |
//                 fault KIND [N] [DEV] | fault clear |
//                 status | show | log [-n N]   [--sim=DIR]
// Result: 0 done, 1 the command failed, 2 bad usage.
#include <string>
#include <vector>

namespace tarsel::cli {

int RunSim(const std::vector<std::string>& args);

}  // namespace tarsel::cli
