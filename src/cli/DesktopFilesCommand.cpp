// tarselctl desktop-files: writes the desktop entry and the AppStream metainfo of the product
// (named after its window title) into a folder; the build runs it for the installed files.
#include <cstring>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/ConfigReport.h"
#include "cli/DesktopFiles.h"
#include "cli/Json.h"
#include "core/config/GlobalVars.h"
#include "core/platform/Folders.h"
#include "core/platform/SafeWrite.h"

namespace tarsel::cli {
namespace {

constexpr const char* kName = "desktop-files";

int Run(const CommonOptions& options, const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else if (args[i].rfind("--out=", 0) == 0)
            out = args[i].substr(6);
        else
            return UsageError(kName, "unknown argument '" + args[i] + "'");
    }
    if (out.empty()) return UsageError(kName, "--out DIR is needed");
    if (!platform::DirectoryExists(out)) return Fail(kName, "folder '" + out + "' does not exist");

    app::StartupResult startup;
    std::string error;
    if (!RunStartupForCommand(options, startup, error)) return Fail(kName, error);
    const std::string name = CleanProductName(app::gVar.pszTitle, "Tarsel");
    const std::string dir = platform::WithSlash(out) + kAppId;
    JsonValue written = JsonValue::Array();
    for (auto [suffix, text] :
         {std::pair{".desktop", DesktopEntryText(name)}, {".metainfo.xml", MetainfoText(name)}}) {
        const platform::WriteResult w = platform::WriteReplacing(dir + suffix, text.data(), text.size());
        if (!w.ok()) return Fail(kName, "cannot write " + dir + suffix + ": " + std::strerror(w.err));
        written.Push(JsonValue::Str(dir + suffix));
    }
    if (options.json) {
        JsonValue root = JsonValue::Object();
        root.Set("name", JsonValue::Str(name));
        root.Set("files", std::move(written));
        PrintJson(root);
    }
    return 0;
}

}  // namespace

Command DesktopFilesCommand() {
    return {kName, "write the desktop entry and AppStream metainfo of the product",
            "usage: tarselctl desktop-files [--program-dir DIR] --out DIR\n"
            "Writes org.example.tarsel.desktop and org.example.tarsel.metainfo.xml into DIR, named\n"
            "after the product's window title (Title of cfg.ini, else the text tc_title) with\n"
            "control characters and invalid UTF-8 left out.\n",
            Run, "", "--out=DIR"};
}

}  // namespace tarsel::cli
