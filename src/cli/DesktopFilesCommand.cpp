// tarselctl desktop-files: writes the desktop entry and the AppStream metainfo of the product
// (named after its window title) into a folder; the build runs it for the installed files.
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cli/Cli.h"
#include "cli/ConfigReport.h"
#include "cli/DesktopFiles.h"
#include "cli/Json.h"
#include "cli/UdevRules.h"
#include "core/config/GlobalVars.h"
#include "core/platform/Folders.h"
#include "core/platform/IniFile.h"
#include "core/platform/SafeWrite.h"

namespace tarsel::cli {
namespace {

// Used as the command's name and as the prefix of every usage and failure message it gives.
constexpr const char* kName = "desktop-files";

// Where the published screenshots of the program are found; the metainfo names them there.
constexpr const char* kScreenshotBase = "https://example.org/tarsel/screenshots/";

// Checks the arguments and the output folder before the startup runs. It then gathers titles,
// devices, releases and the screenshot into one DesktopInfo, writes the two files and, with
// --json, reports them; any failure returns at once through Fail.
int Run(const CommonOptions& options, const std::vector<std::string>& args) {
    std::string out, changelog, screenshot;
    std::vector<std::string> products;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Points at the string the option fills, or is null when the word is not one of the three
        // options that take the next argument.
        std::string* value = a == "--out"          ? &out
                             : a == "--changelog"  ? &changelog
                             : a == "--screenshot" ? &screenshot
                                                   : nullptr;
        // An option given as the last word has no value: for {"--out"}, i + 1 is 1, not below
        // args.size(), so it is a usage error. Only --out also has an --out=DIR form, with its 6
        // leading characters cut off; any other word starting with '-', or an empty word, is
        // unknown.
        if (value && i + 1 < args.size())
            *value = args[++i];
        else if (value)
            return UsageError(kName, a + " needs a value");
        else if (a.rfind("--out=", 0) == 0)
            out = a.substr(6);
        else if (!a.empty() && a[0] != '-')
            products.push_back(a);
        else
            return UsageError(kName, "unknown argument '" + a + "'");
    }
    // Both checks come before the startup, so a wrong call fails without loading the
    // configuration.
    if (out.empty()) return UsageError(kName, "--out DIR is needed");
    if (!platform::DirectoryExists(out)) return Fail(kName, "folder '" + out + "' does not exist");

    app::StartupResult startup;
    std::string error;
    if (!RunStartupForCommand(options, startup, error)) return Fail(kName, error);
    DesktopInfo info;
    // "Tarsel" stands for any title the product leaves empty.
    info.titles = ProductTitles(startup.programFolder, "Tarsel");
    // The devices: those of the program folder and of each product folder named, as udev-rules has them.
    products.insert(products.begin(), startup.programFolder);
    // The program folder goes first, so its devices lead the list; ids found in several folders
    // are appended again, not merged. A folder whose cfg.ini cannot be read ends the command
    // before anything is written, and the notes ProductUsbIds gives are dropped.
    for (const std::string& folder : products) {
        const std::string cfgPath = platform::FindFileNoCase(platform::WithSlash(folder), "cfg.ini");
        const platform::IniFile cfg = platform::IniFile::Load(cfgPath);
        if (!cfg.loaded()) return Fail(kName, "cannot read " + cfgPath);
        std::vector<std::string> notes;
        const std::vector<UsbId> ids = ProductUsbIds(cfg, notes);
        info.devices.insert(info.devices.end(), ids.begin(), ids.end());
    }
    // A changelog is optional, but one that is given must yield at least one dated release, else
    // the command fails.
    if (!changelog.empty()) {
        std::string why;
        const std::optional<std::string> text = platform::ReadFile(changelog, &why);
        if (!text) return Fail(kName, changelog + " " + why);
        info.releases = ReleasesOfChangelog(*text);
        if (info.releases.empty()) return Fail(kName, changelog + " names no release with a date");
    }
    // Only the file name of the picture is kept: for "shots/main.png" the metainfo names
    // kScreenshotBase followed by "main.png", with the width and height read from the PNG header.
    if (!screenshot.empty()) {
        const std::optional<std::pair<int, int>> size = PngSize(screenshot);
        if (!size) return Fail(kName, screenshot + " is not a PNG picture");
        info.screenshotUrl = kScreenshotBase + std::filesystem::path(screenshot).filename().string();
        std::tie(info.screenshotWidth, info.screenshotHeight) = *size;
    }
    // The common path of both files: the output folder with a slash and kAppId, to which each
    // suffix is added.
    const std::string dir = platform::WithSlash(out) + kAppId;
    JsonValue written = JsonValue::Array();
    // Both texts are built before the first write; if the metainfo cannot be written, the desktop
    // entry written just before stays in place.
    for (auto [suffix, text] :
         {std::pair{".desktop", DesktopEntryText(info)}, {".metainfo.xml", MetainfoText(info)}}) {
        const platform::WriteResult w = platform::WriteReplacing(dir + suffix, text.data(), text.size());
        if (!w.ok()) return Fail(kName, "cannot write " + dir + suffix + ": " + std::strerror(w.err));
        written.Push(JsonValue::Str(dir + suffix));
    }
    // Without --json the command prints nothing on success; the JSON names the first title, the
    // default name.
    if (options.json) {
        JsonValue root = JsonValue::Object();
        root.Set("name", JsonValue::Str(info.titles.front().title));
        root.Set("files", std::move(written));
        PrintJson(root);
    }
    return 0;
}

}  // namespace

// Registers the command: its name, summary, help text and Run as its handler.
Command DesktopFilesCommand() {
    return {kName,
            "write the desktop entry and AppStream metainfo of the product",
            "usage: tarselctl desktop-files [--program-dir DIR] --out DIR [--changelog FILE]\n"
            "                               [--screenshot FILE] [PRODUCT_DIR...]\n"
            "Writes org.example.tarsel.desktop and org.example.tarsel.metainfo.xml into DIR, named\n"
            "after the product's window title (Title of cfg.ini, else the text tc_title, in each of\n"
            "the product's languages) with control characters and invalid UTF-8 left out. The\n"
            "metainfo provides the USB ids of the program folder's devices and of each PRODUCT_DIR\n"
            "(as udev-rules lists them), the releases of the Debian changelog FILE and the\n"
            "screenshot FILE (a PNG, published under "
            "https://example.org/tarsel/screenshots/).\n",
            Run,
            "",
            "--out=DIR --changelog=FILE --screenshot=FILE"};
}

}  // namespace tarsel::cli
