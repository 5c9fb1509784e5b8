/*
 * Keeps texts in one map that is built on first use. A missing key yields a shared empty string.
 */
#include "core/app/Texts.h"

#include <map>

namespace tarsel::app {
namespace {
// std::less<> lets find take a string_view without building a std::string.
std::map<std::string, std::string, std::less<>>& Store() {
    static std::map<std::string, std::string, std::less<>> s;
    return s;
}
}  // namespace

const std::string& Text(std::string_view key) {
    static const std::string empty;
    auto it = Store().find(key);
    return it == Store().end() ? empty : it->second;
}

// When a key is set twice, the last value is kept.
void SetText(std::string_view key, std::string value) { Store()[std::string(key)] = std::move(value); }

const std::vector<std::string>& TextKeys() {
    static const std::vector<std::string> keys;  // filled in by the text loader
    return keys;
}

}  // namespace tarsel::app
