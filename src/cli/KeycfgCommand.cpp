// tarselctl keycfg: export and import of the mouse key configuration (.kyg) with its macros.
#include <cstdio>

#include "cli/Cli.h"
#include "cli/Json.h"
#include "cli/MouseSession.h"
#include "core/profiles/ProfileExport.h"

namespace tarsel::cli {
namespace {

constexpr const char* kName = "keycfg";

// Exactly a verb and a file are required; "export" alone or a third word is a usage error.
int Run(const CommonOptions& options, const std::vector<std::string>& args) {
    if (args.size() != 2 || (args[0] != "export" && args[0] != "import"))
        return UsageError(kName, "expected 'export FILE' or 'import FILE'");
    MouseSession s;
    std::string error;
    // The session must be open before a profile can be asked for; its error text is passed on as
    // it stands.
    if (!s.Open(options, error)) return Fail(kName, error);
    // An empty name asks the session for its profile; a null result leaves the reason in error.
    profiles::ProfileRecord* cur = s.Profile("", error);
    if (!cur) return Fail(kName, error);
    const std::string& file = args[1];
    profiles::TransferResult res;
    if (args[0] == "export") {
        res = profiles::ExportKeyConfig(*cur, file);
    } else {
        // Import writes into the session's store and the user data folder, and takes the initial
        // mouse profile values from the opened device.
        res = profiles::ImportKeyConfigFile(*s.store, file, s.startup.userDataFolder,
                                            profiles::MouseProfileInit(s.dev));
    }
    // A failure in either direction prints nothing to stdout and returns Fail's code.
    if (!res.ok) return Fail(kName, res.error);
    // The JSON shape is the same for both verbs; only the text output tells export from import.
    if (options.json) {
        JsonValue root = JsonValue::Object();
        root.Set("file", JsonValue::Str(file));
        root.Set("macros", JsonValue::Int(res.nMacros));
        root.Set("profile", JsonValue::Str(cur->Name()));
        PrintJson(root);
    } else if (args[0] == "export") {
        std::printf("Exported the key configuration of \"%s\" with %d macro(s) to %s\n", cur->Name().c_str(),
                    res.nMacros, file.c_str());
    } else {
        std::printf("Imported %s with %d macro(s); \"%s\" now uses its keys\n", file.c_str(), res.nMacros,
                    cur->Name().c_str());
    }
    return 0;
}

}  // namespace

// The last string lists the two verbs, in the place where other commands list their subcommands.
Command KeycfgCommand() {
    return {kName, "export or import the mouse key configuration (.kyg)",
            "usage: tarselctl keycfg export FILE | import FILE\n"
            "export: the current profile's key tables of the three modes and up to 15 of their macros.\n"
            "import: stores the file's macros under OrgMac, saves it as keycfg.kyg, makes its tables the\n"
            "default keys and resets the current profile's mouse settings to them.\n",
            Run, "export import"};
}

}  // namespace tarsel::cli
