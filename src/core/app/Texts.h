#pragma once
// The language texts: one string per tc_ key, loaded once at start-up from text.xml.
#include <string>
#include <string_view>
#include <vector>

namespace tarsel::app {

// The loaded text of `key`; empty when the key is unknown or was missing from the file.
const std::string& Text(std::string_view key);
// Sets one text (front ends and tests).
void SetText(std::string_view key, std::string value);
// Every key in load order (330 keys).
const std::vector<std::string>& TextKeys();

}  // namespace tarsel::app
