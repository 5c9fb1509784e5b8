#pragma once
// tarselctl macro: macro files on the command line.
//   macro show FILE [--json]
//       deciphers a .mcf or .mcb file and prints the record; the events of a sealed recoil macro
//       stay hidden.
//   macro new NAME --events EVENTS [--repeat N] [--loop 0|1|2] [--out FILE]
//       writes a new macro file (default: <user data folder>Mac/NAME.mcf); never overwrites.
//
// The event syntax of EVENTS is described in core/keys/MacroText.h.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/keys/MacroRecord.h"

namespace tarsel::cli {

// `args` are the words after "macro"; `dataFolder` is the user data folder (ending with '/').
// Returns 0 on success, 1 on failure, 2 on bad usage.
int RunMacro(const std::vector<std::string>& args, const std::string& dataFolder, bool json);

}  // namespace tarsel::cli
