#pragma once
// tarselctl on the keyboard and pad families: reading what the configured Tolm keyboard, key-switch
// keyboard (Tolm or Pirn) and pad hold, and applying a stored profile to the keyboard or the pad.
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/Json.h"
#include "cli/SetOptions.h"
#include "core/profiles/ProfileRecord.h"

namespace tarsel::cli {

// Finds and reads every configured keyboard and pad (the transport must be installed). Adds
// "keyboard", "keySwitchKeyboard" and "pad" to `root`, or prints text when `root` is null.
// False when a configured device was not found or a read failed.
bool ReadKeyboardsAndPad(JsonValue* root);

// Applies `record` to the keyboard ("kb") or the pad ("pad") with `flags`; `progress` receives the
// percentages. `error` tells why it failed: no such family configured, device not found, or the apply.
bool ApplyToKeyboardOrPad(const std::string& device, profiles::ProfileRecord& record, uint32_t flags,
                          bool allModes, std::vector<int>* progress, std::string& error);

// "set --device kb|pad WHAT ...": edits the keyboard or pad area of the profile `profileName` (the
// current one when empty), saves the store and, with `apply`, sends what changed. Exit status.
int SetKeyboardOrPad(const CommonOptions& options, const std::string& device, const Options& o,
                     const std::string& profileName, bool apply);

}  // namespace tarsel::cli
