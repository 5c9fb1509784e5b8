// tarselctl check-config: loads the program folder as start-up does and prints the effective values.
#include <cstdio>
#include <sstream>

#include "cli/Cli.h"
#include "cli/ConfigReport.h"
#include "cli/MouseReport.h"
#include "core/config/GlobalVars.h"

namespace tarsel::cli {
namespace {

// Command name used in every message and usage line of this file.
constexpr const char* kName = "check-config";

// Only --strict is accepted among the command's own words; any other word, including a positional
// one, is a usage error with status 2 before start-up runs.
int Run(const CommonOptions& options, const std::vector<std::string>& args) {
    bool strict = false;
    for (const std::string& a : args) {
        if (a == "--strict")
            strict = true;
        else
            return UsageError(kName, "unknown argument '" + a + "'");
    }
    app::StartupResult startup;
    std::string error;
    if (!RunStartupForCommand(options, startup, error)) return Fail(kName, error);
    // A missing cfg.ini is not a failure: the note goes to stderr, so stdout keeps only the
    // report.
    if (!startup.cfgFound)
        std::fprintf(stderr, "tarselctl %s: note: no cfg.ini in %s, defaults used\n", kName,
                     startup.programFolder.c_str());

    const ReportContext ctx{startup, RaisedMessages()};
    const ConfigReport report = BuildConfigReport(ctx);
    if (options.json) {
        JsonValue root = report.Json();
        // The mouse section appears only when the loaded options give MsFw a nonzero value; in
        // JSON it is set raw under "MS", so PrintMouseReport with true must write one complete
        // JSON value.
        if (app::gVar.opt.MsFw != 0) {
            std::ostringstream mouse;
            PrintMouseReport(mouse, true);
            root.Set("MS", JsonValue::Raw(mouse.str()));
        }
        AddMessagesJson(root);
        PrintJson(root);
    } else {
        std::fputs(report.Text().c_str(), stdout);
        if (app::gVar.opt.MsFw != 0) {
            std::ostringstream mouse;
            PrintMouseReport(mouse, false);
            std::fputs(mouse.str().c_str(), stdout);
        }
    }
    // Flushed before the strict check, so the report is out before any failure line goes to
    // stderr.
    std::fflush(stdout);
    // With --strict, any message the hook recorded while loading turns into status 1; e.g. two
    // messages give "2 message(s) raised while loading".
    if (strict && !RaisedMessages().empty())
        return Fail(kName, std::to_string(RaisedMessages().size()) + " message(s) raised while loading");
    return 0;
}

}  // namespace

// Table entry with no subcommands, "--strict" as its only own option, and json left at its default
// "*", so --json is honoured.
Command CheckConfigCommand() {
    return {kName,
            "load cfg.ini, lang.ini and text.xml and print the effective values",
            "usage: tarselctl check-config [--program-dir DIR] [--data-dir DIR] [--json] [--strict]\n"
            "Loads the program folder exactly as start-up does, prints every message raised while\n"
            "loading on stderr ('tarselctl check-config: Caption: text') and the effective values on\n"
            "stdout.\n"
            "  --strict           exit with status 1 when loading raised a message\n",
            Run,
            "",
            "--strict"};
}

}  // namespace tarsel::cli
