#pragma once
// The language texts: one string per tc_ key, loaded once at start-up from text.xml.
// Texts are UTF-8 here.
#include <string>
#include <string_view>
#include <vector>

namespace tarsel::app {

// The loaded text of `key`; empty when the key is unknown or was missing from the file.
const std::string& Text(std::string_view key);
// Sets one text (front ends and tests).
void SetText(std::string_view key, std::string value);
// Every key in load order (361 keys: 330 of the device texts, 24 of following applications, then
// 7 of the apply failures' causes and the signature lighting page).
const std::vector<std::string>& TextKeys();

// Reads `path` and sets the text of every key (missing file, parse problems, a missing `config`
// element or a missing key all give empty texts; nothing is reported). Returns the number of keys
// found in the file.
int LoadTexts(const std::string& path);
// Same, from the file's bytes.
int LoadTextsFromBytes(std::string_view bytes);

// The encoding the file's bytes are read in: "UTF-8", "UTF-16LE", "UTF-16BE", ... or the iconv name
// of a declared code page. By byte-order mark, else the XML declaration's encoding or an HTML meta
// charset within the first 1024 bytes, else UTF-8 for a file starting with '<', else CP1252.
std::string DetectXmlEncoding(std::string_view bytes);
// The whole file as UTF-8 in that encoding, without the byte-order mark and without zero characters.
std::string DecodeXmlFile(std::string_view bytes);

}  // namespace tarsel::app
