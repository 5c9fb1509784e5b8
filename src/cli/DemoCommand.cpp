// tarselctl demo: loads the program folder as start-up does and prints a one-line summary.
// (The device part joins when the device layer exists.)
#include <cstdio>

#include "cli/Cli.h"
#include "cli/ConfigReport.h"
#include "core/app/Config.h"
#include "core/app/GlobalVars.h"
#include "core/app/Texts.h"

namespace tarsel::cli {
namespace {

constexpr const char* kName = "demo";

int Run(const CommonOptions& options, const std::vector<std::string>& args) {
    if (!args.empty()) return UsageError(kName, "unknown argument '" + args.front() + "'");
    app::StartupResult startup;
    std::string error;
    if (!RunStartupForCommand(options, startup, error)) return Fail(kName, error);

    const app::OptConfig& o = app::gVar.opt;
    std::string families;
    if (o.MsFw) families += "mouse (MsFw=" + std::to_string(o.MsFw) + ")";
    if (o.KbFw)
        families +=
            std::string(families.empty() ? "" : ", ") + "keyboard (KbFw=" + std::to_string(o.KbFw) + ")";
    if (o.PadFw)
        families += std::string(families.empty() ? "" : ", ") + "pad (PadFw=" + std::to_string(o.PadFw) + ")";
    if (families.empty()) families = "no device family";
    const size_t keyCount = app::TextKeys().size();
    const size_t messages = RaisedMessages().size();

    if (options.json) {
        const ReportContext ctx{startup, RaisedMessages()};
        JsonValue root = BuildConfigReport(ctx).Json();
        JsonValue& summary = root.Set("summary", JsonValue::Object());
        summary.Set("title", JsonValue::Str(startup.title));
        summary.Set("families", JsonValue::Str(families));
        summary.Set("textsFound", JsonValue::Int(startup.textsFound));
        summary.Set("messages", JsonValue::Int(static_cast<int64_t>(messages)));
        std::fputs(root.Dump().c_str(), stdout);
    } else {
        std::printf("Tarsel demo: \"%s\", %s, %d of %zu texts, %zu message(s), user data %s%s\n",
                    startup.title.c_str(), families.c_str(), startup.textsFound, keyCount, messages,
                    startup.userDataFolder.c_str(), options.sim ? ", emulated devices" : "");
    }
    return 0;
}

}  // namespace

Command DemoCommand() {
    return {kName, "load the program folder as start-up does and print a one-line summary",
            "usage: tarselctl demo [--program-dir DIR] [--data-dir DIR] [--json] [--sim[=DIR]]\n"
            "Runs the start-up loading and prints a one-line summary of the product.\n",
            Run};
}

}  // namespace tarsel::cli
