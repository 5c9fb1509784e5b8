// tarselctl udev-rules: prints a udev rules file that lets the logged-in user open the hidraw nodes
// of the devices one or more product folders configure, and no other device.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/Cli.h"
#include "cli/DesktopFiles.h"
#include "cli/UdevRules.h"
#include "core/platform/Folders.h"
#include "core/platform/IniFile.h"

namespace tarsel::cli {
namespace {

constexpr const char* kName = "udev-rules";

// Builds the folder list, reads each folder's cfg.ini, pools the pairs and prints one rules text.
// Pairs are appended in folder order with repeats kept; UdevRulesText writes each distinct pair
// once. A single unreadable cfg.ini ends the command before anything reaches stdout.
int Run(const CommonOptions& options, const std::vector<std::string>& args) {
    std::vector<std::string> folders;
    for (const std::string& a : args) {
        // Every argument that starts with a dash is refused, a lone "-" included.
        if (!a.empty() && a[0] == '-') return UsageError(kName, "unknown option '" + a + "'");
        folders.push_back(a);
    }
    // The --program-dir folder goes first, so its product heads the list of sources in the header.
    if (options.programDir) folders.insert(folders.begin(), *options.programDir);
    if (folders.empty()) {
        const std::string own = platform::ResolveProgramFolder(std::nullopt);
        if (own.empty()) return Fail(kName, "cannot find the program folder (give --program-dir DIR)");
        folders.push_back(own);
    }

    std::vector<UsbId> ids;
    std::vector<std::string> sources;
    for (const std::string& f : folders) {
        const std::string cfgPath = platform::FindFileNoCase(platform::WithSlash(f), "cfg.ini");
        const platform::IniFile cfg = platform::IniFile::Load(cfgPath);
        // Nothing has been printed yet, so this failure leaves no partial rules on stdout.
        if (!cfg.loaded()) return Fail(kName, "cannot read " + cfgPath);
        std::vector<std::string> notes;
        const std::vector<UsbId> own = ProductUsbIds(cfg, notes);
        for (const std::string& n : notes)
            std::fprintf(stderr, "tarselctl %s: %s: %s\n", kName, cfgPath.c_str(), n.c_str());
        // A folder without pairs is only warned about; the command fails only when all folders
        // together give none.
        if (own.empty())
            std::fprintf(stderr, "tarselctl %s: %s names no device (no VID/PID pair in MS, KB or PAD)\n",
                         kName, cfgPath.c_str());
        ids.insert(ids.end(), own.begin(), own.end());
        // The comments name the product, not the folder it was read from (a build folder, say).
        const std::string base =
            std::filesystem::path(platform::WithSlash(f)).parent_path().filename().string();
        // An empty base, as for the folder "/", falls back to "Tarsel"; only the first title is
        // written.
        sources.push_back(ProductTitles(f, base.empty() ? "Tarsel" : base).front().title);
    }
    if (ids.empty()) return Fail(kName, "no device identifiers found, no rules written");
    std::fputs(UdevRulesText(ids, sources).c_str(), stdout);
    // Flushed here so the rules reach a pipe such as tee before the exit status does.
    std::fflush(stdout);
    return 0;
}

}  // namespace

// The name, the one-line summary, the usage text and the handler; the last three fields stay
// empty.
Command UdevRulesCommand() {
    return {kName,
            "print udev rules giving the desktop user access to the configured devices",
            "usage: tarselctl udev-rules [--program-dir DIR] [PRODUCT_DIR...]\n"
            "Prints a udev rules file that tags the hidraw nodes of every USB vendor/product pair the\n"
            "product folders configure (mouse with the identifiers its family also answers to, keyboard,\n"
            "attached key-switch keyboard, pad) with uaccess, so the logged-in user can open them.\n"
            "Each pair is written once. Without folders the program folder is used.\n"
            "The package installs such rules for its products (/usr/lib/udev/rules.d/70-tarsel.rules);\n"
            "for another product, install them as root under a name of their own, so that they do not\n"
            "mask the package's file, and reload udev:\n"
            "  tarselctl udev-rules | sudo tee /etc/udev/rules.d/71-tarsel-local.rules\n"
            "  sudo udevadm control --reload && sudo udevadm trigger --subsystem-match=hidraw\n"
            "Exit status: 0 written, 1 no identifiers or an unreadable cfg.ini.\n",
            Run,
            "",
            "",
            ""};
}

}  // namespace tarsel::cli
