#pragma once
// tarselctl key-text FUNID [MODS KEY1 KEY2 PARAM]: prints the display text of one key function.
// Numbers are decimal or 0x-hexadecimal; for a macro or recoil macro (groups 5, 12) PARAM is its
// identifier. Returns 0, or 2 for bad arguments.
#include <string>
#include <vector>

namespace tarsel::cli {

// `json`: {"function": ..., "text": ...} instead of the text alone.
int RunKeyText(const std::vector<std::string>& args, bool json);

}  // namespace tarsel::cli
