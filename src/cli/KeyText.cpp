#include "cli/KeyText.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "core/keys/KeyCatalogue.h"

namespace tarsel::cli {
namespace {

// A whole unsigned number in 32 bits: decimal or 0x-hexadecimal.
std::optional<uint32_t> ParseNumber(const std::string& s) {
    if (s.empty() || s[0] == '-') return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<uint32_t>(v);
}

}  // namespace

int RunKeyText(const std::vector<std::string>& args) { return RunKeyText(args, std::cout, std::cerr); }

int RunKeyText(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    static const char* const kNames[] = {"FUNID", "MODS", "KEY1", "KEY2", "PARAM"};
    static const uint32_t kLimits[] = {0xFFFFFFFF, 0xFF, 0xFF, 0xFF, 0xFFFFFFFF};
    if (args.empty() || args.size() > 5) {
        err << "usage: tarselctl key-text FUNID [MODS KEY1 KEY2 PARAM]\n";
        return 2;
    }
    uint32_t v[5] = {};
    for (size_t i = 0; i < args.size(); ++i) {
        std::optional<uint32_t> n = ParseNumber(args[i]);
        if (!n || *n > kLimits[i]) {
            err << "key-text: " << kNames[i] << " '" << args[i] << "' is not a number of 0.." << kLimits[i]
                << "\n";
            return 2;
        }
        v[i] = *n;
    }
    keys::KeyInfo ki;
    ki.FunID = v[0];
    ki.Modifiers = static_cast<uint8_t>(v[1]);
    ki.Key1 = static_cast<uint8_t>(v[2]);
    ki.Key2 = static_cast<uint8_t>(v[3]);
    ki.Param = v[4];
    // Macros and recoil macros are named by their identifier: PARAM carries it for groups 5 and 12.
    if (ki.Group() == keys::kGroupMacro || ki.Group() == keys::kGroupRecoil) ki.MacroID = v[4];
    out << keys::FunctionText(ki) << "\n";
    return 0;
}

}  // namespace tarsel::cli
