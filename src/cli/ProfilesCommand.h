#pragma once
// tarselctl profiles: the profile store on the command line.
//   profiles list          the records of pro.dct (or the default profiles start-up would make)
//   profiles show NAME     one record: header and mouse settings
// Reading never writes: when the store is missing or damaged the default profiles are shown as
// start-up creates them, and nothing is saved.
#include <string>
#include <vector>

#include "core/profiles/ProfileStore.h"

namespace tarsel::cli {

// `args` are the words after "profiles"; `dataFolder` is the user data folder (ending with '/').
// `programFolder` (for DrvSound.wav) defaults to the resolved program folder; `init` holds the
// families' InitProfile for new records. Returns 0 on success, 1 on failure, 2 on bad usage.
int RunProfiles(const std::vector<std::string>& args, const std::string& dataFolder, bool json,
                const profiles::FamilyInit& init = {}, const std::string& programFolder = {});

}  // namespace tarsel::cli
