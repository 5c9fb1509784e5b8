/*
 * Turns one to five numbers from the command line into a key-function record and prints its
 * display text. ParseNumber accepts unsigned values that fit in 32 bits. RunKeyText checks each
 * value against the limit of its position and fills a keys::KeyInfo. For the macro and recoil
 * groups it also copies PARAM into MacroID. It then asks keys::FunctionText for the text and
 * prints either that line alone or a JSON object of the fields and the text.
 */
#include "cli/KeyText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "cli/Cli.h"
#include "cli/Json.h"
#include "core/keys/KeyCatalogue.h"

namespace tarsel::cli {
namespace {

// A whole unsigned number in 32 bits: decimal or 0x-hexadecimal.
std::optional<uint32_t> ParseNumber(const std::string& s) {
    // A leading '-' is refused here because strtoull would accept it and wrap the value, so "-1"
    // would not fail on its own.
    if (s.empty() || s[0] == '-') return std::nullopt;
    errno = 0;
    char* end = nullptr;
    // Base 0 takes the base from the prefix, so "0x1F" reads as 31 and "31" reads as 31.
    const unsigned long long v = std::strtoull(s.c_str(), &end, 0);
    // Trailing text such as "12a" leaves end on 'a' and is refused; 0x100000000 parses but is
    // above 32 bits and is refused.
    if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<uint32_t>(v);
}

}  // namespace

int RunKeyText(const std::vector<std::string>& args, bool json) {
    constexpr const char* kName = "key-text";
    static const char* const kNames[] = {"FUNID", "MODS", "KEY1", "KEY2", "PARAM"};
    // Limits follow argument position: FUNID and PARAM take 32 bits, while MODS, KEY1 and KEY2
    // take one byte each, so a MODS of 256 is a usage error.
    static const uint32_t kLimits[] = {0xFFFFFFFF, 0xFF, 0xFF, 0xFF, 0xFFFFFFFF};
    if (args.empty() || args.size() > 5)
        return UsageError(kName, "give FUNID and at most MODS KEY1 KEY2 PARAM");
    // Arguments left out stay zero, so "key-text 7" gives MODS, KEY1, KEY2 and PARAM all 0.
    uint32_t v[5] = {};
    for (size_t i = 0; i < args.size(); ++i) {
        std::optional<uint32_t> n = ParseNumber(args[i]);
        if (!n || *n > kLimits[i])
            return UsageError(kName, std::string(kNames[i]) + " '" + args[i] + "' is not a number of 0.." +
                                         std::to_string(kLimits[i]));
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
    const std::string text = keys::FunctionText(ki);
    if (json) {
        JsonValue root = JsonValue::Object();
        root.Set("funId", JsonValue::Int(ki.FunID));
        root.Set("modifiers", JsonValue::Int(ki.Modifiers));
        root.Set("key1", JsonValue::Int(ki.Key1));
        root.Set("key2", JsonValue::Int(ki.Key2));
        root.Set("param", JsonValue::Int(ki.Param));
        root.Set("text", JsonValue::Str(text));
        PrintJson(root);
    } else {
        std::printf("%s\n", text.c_str());
    }
    return 0;
}

}  // namespace tarsel::cli
