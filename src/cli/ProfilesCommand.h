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

// profiles link | unlink | links (`args[0]` is the verb): the application links of the profiles in
// the configuration folder. `storeIsUsers`: the store was read from the user's pro.dct (not only
// the default profiles start-up makes); only then are links of missing profiles dropped.
int RunLinks(profiles::CProfileStore& store, const std::vector<std::string>& args, bool json, bool storeIsUsers);
// After a profile was deleted: its application links go, with a message on stderr.
void DropLinksOfDeletedProfiles(const profiles::CProList& list);

}  // namespace tarsel::cli
