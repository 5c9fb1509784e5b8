#pragma once
// "tarselctl sim ...": drives the emulated devices of a running program (through the control socket of
// its state folder) or, when no program runs, the saved emulator state directly.
//   tarselctl sim plug [DEV] | unplug [DEV] | press BUTTON [DEV] | set KEY VALUE [DEV] |   (DEV: DeviceNames)
//                 fault KIND [N] [DEV] | fault clear |
//                 status | show | log [-n N] | uhid [--device DEV]...   [--sim=DIR]
// Result: 0 done, 1 the command failed, 2 bad usage.
#include <string>
#include <vector>

namespace tarsel::cli {

// `json`: the result as one JSON object ("sim uhid" refuses it).
int RunSim(const std::vector<std::string>& args, bool json);
// "sim uhid [--device DEV]...": the emulators of the configured product (all of them, or the ones
// named) as kernel HID devices through /dev/uhid, served until interrupted; `dir` is the emulator
// folder. `args` are the words after "uhid".
int RunSimUhid(const std::vector<std::string>& args, const std::string& dir);

}  // namespace tarsel::cli
