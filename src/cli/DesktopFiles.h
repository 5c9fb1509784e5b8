#pragma once
// The desktop entry and the AppStream metainfo of an installed product, named after the product's
// window title. The title comes from product files, so it is cleaned before it is written.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/UdevRules.h"
#include "core/platform/Version.h"

namespace tarsel::cli {

using platform::kAppId;  // the base name of the desktop entry, the metainfo and the icon

// The title as it may stand in a desktop entry or metainfo: invalid UTF-8 sequences and control
// characters dropped, blanks collapsed and trimmed; `fallback` when nothing is left.
std::string CleanProductName(const std::string& title, const std::string& fallback);

// A product's title in one of its languages: Title of cfg.ini, else the text tc_title of the
// language's text.xml, cleaned (CleanProductName). `language` is the folder below Text/ ("de"), ""
// for the product's first language (or its only text.xml).
struct ProductTitle {
    std::string language;
    std::string title;
};
// The first entry is the product's first language; one entry more for each other listed language
// whose title differs. Titles left empty by the product are `fallback`. Loads the language files
// (the text store holds the last one afterwards).
std::vector<ProductTitle> ProductTitles(const std::string& programFolder, const std::string& fallback);

// One release of the program, from the Debian changelog: "0.1.0", "2026-12-15".
struct Release {
    std::string version;
    std::string date;
};
// The releases of a Debian changelog, newest first: each entry's upstream version (the part before
// the last '-') and the date of its trailer line as YYYY-MM-DD. Entries it cannot read are left out.
std::vector<Release> ReleasesOfChangelog(const std::string& text);

// What the desktop entry and the metainfo say beyond the titles.
struct DesktopInfo {
    std::vector<ProductTitle> titles;  // the first is the default name
    std::vector<Release> releases;     // newest first
    std::vector<UsbId> devices;        // the modalias provides: the same list as the udev rules
    std::string screenshotUrl;         // empty: no screenshot
    int screenshotWidth = 0, screenshotHeight = 0;
};

std::string DesktopEntryText(const DesktopInfo& info);
std::string MetainfoText(const DesktopInfo& info);

// The width and height of a PNG file from its header; nullopt when it is not one.
std::optional<std::pair<int, int>> PngSize(const std::string& path);

}  // namespace tarsel::cli
