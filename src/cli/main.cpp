// tarselctl: the command-line front end. `tarselctl [shared options] COMMAND [options]`.
#include <string>
#include <vector>

#include "cli/Cli.h"

int main(int argc, char** argv) {
    return tarsel::cli::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}
