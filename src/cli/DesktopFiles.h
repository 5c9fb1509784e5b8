#pragma once
// The desktop entry and the AppStream metainfo of an installed product, named after the product's
// window title. The title comes from product files, so it is cleaned before it is written.
#include <string>

namespace tarsel::cli {

// Application id: the base name of the desktop entry, the metainfo and the icon.
constexpr const char* kAppId = "org.example.tarsel";

// The title as it may stand in a desktop entry or metainfo: invalid UTF-8 sequences and control
// characters dropped, blanks collapsed and trimmed; `fallback` when nothing is left.
std::string CleanProductName(const std::string& title, const std::string& fallback);

// `name` must be clean (CleanProductName).
std::string DesktopEntryText(const std::string& name);
std::string MetainfoText(const std::string& name);

}  // namespace tarsel::cli
