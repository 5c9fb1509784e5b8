#pragma once
// "tarselctl [--sim[=DIR]] read [--json]": finds the configured Vesk mouse (on hidraw, or on the
// emulated bus with --sim), runs the same first read as the program and prints what it read.
#include "cli/Cli.h"

namespace tarsel::cli {

Command ReadCommand();

}  // namespace tarsel::cli
