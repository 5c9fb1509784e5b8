// tarselctl key-text, profiles and macro: the command-table entries of the key catalogue, the
// profile store and the macro files.
#include "cli/Cli.h"
#include "cli/ConfigReport.h"
#include "cli/KeyText.h"
#include "cli/MacroCommand.h"
#include "cli/ProfilesCommand.h"
#include "cli/SimCommand.h"

namespace tarsel::cli {
namespace {

// Each handler in this file first runs the start-up step, reporting failure under its own command
// name, and only then calls the shared runner.
int RunKeyTextCommand(const CommonOptions& options, const std::vector<std::string>& args) {
    // Texts come from the product's text.xml, so load the program folder first.
    app::StartupResult startup;
    std::string error;
    // Only success matters here; the startup result is not read after the call.
    if (!RunStartupForCommand(options, startup, error)) return Fail("key-text", error);
    return RunKeyText(args, options.json);
}

int RunProfilesCommand(const CommonOptions& options, const std::vector<std::string>& args) {
    app::StartupResult startup;
    std::string error;
    if (!RunStartupForCommand(options, startup, error)) return Fail("profiles", error);
    // The profiles runner gets the user data folder, the JSON flag, a value-initialised {} for its
    // fourth parameter, and the program folder.
    return RunProfiles(args, startup.userDataFolder, options.json, {}, startup.programFolder);
}

int RunMacroCommand(const CommonOptions& options, const std::vector<std::string>& args) {
    app::StartupResult startup;
    std::string error;
    if (!RunStartupForCommand(options, startup, error)) return Fail("macro", error);
    // RunMacro expects the user data folder with its trailing '/', and that is the folder passed
    // here.
    return RunMacro(args, startup.userDataFolder, options.json);
}

int RunSimCommand(const CommonOptions& options, const std::vector<std::string>& args) {
    // The emulators are made from the product's configuration when no saved state exists yet.
    app::StartupResult startup;
    std::string error;
    if (!RunStartupForCommand(options, startup, error)) return Fail("sim", error);
    // The common --sim folder is put first as one "--sim=DIR" word so RunSim parses it like a
    // typed option. For example, simDir "/tmp/s" with args {"plug","mouse"} gives
    // {"--sim=/tmp/s","plug","mouse"}.
    std::vector<std::string> simArgs;
    if (!options.simDir.empty()) simArgs.push_back("--sim=" + options.simDir);
    // The user's own words follow in order, after any folder option.
    simArgs.insert(simArgs.end(), args.begin(), args.end());
    return RunSim(simArgs, options.json);
}

}  // namespace

// After the handler come three word lists: the subcommands, the options with their value names,
// and the subcommands again without uhid.
Command SimCommand() {
    return {"sim", "drive the emulated devices (plug, unplug, press a button, faults)",
            "usage: tarselctl sim plug [DEV] | unplug [DEV] | press BUTTON [DEV] | set KEY VALUE [DEV] |\n"
            "                     fault noanswer|short|wrong|unplug [N] [DEV] [after M] | fault clear |\n"
            "                     status | show | log [-n N] | uhid [--device DEV]...\n"
            "                     [--sim=DIR]\n"
            "Talks to a running program through the control socket of the emulator folder, or changes\n"
            "the saved emulator state when no program runs. DEV (or --device DEV): mouse, keyboard (the\n"
            "Tolm keyboard), pad, pirn (the Pirn keyboard attached to the mouse) or key-switch (the\n"
            "switch channel of the attached keyboard); the first emulator when left out. BUTTON: dpi-up,\n"
            "dpi-down, dpi-cycle, mode, rate, lod of the mouse; key-NN of the key-switch channel. A fault\n"
            "strikes the next N reports of its kind (unplug: unplugs after the next N reports), once M\n"
            "reports of the device have passed. show: status with the product strings, interfaces and\n"
            "folders; log: the last N lines (default 20) of the wire log. uhid: the emulators (all of the\n"
            "product, or each DEV named) as kernel HID devices through /dev/uhid, one per interface, until\n"
            "interrupted; tarselctl and the window then find them without --sim, through hidraw and udev.\n"
            "Needs root or write access to /dev/uhid (module uhid). --json: the lines of the reply as a\n"
            "JSON list (not for uhid).\n",
            RunSimCommand,
            "plug unplug press set fault status show log uhid",
            "--device=DEV -n=N",
            "plug unplug press set fault status show log"};
}

// Both lists are empty because key-text takes only positional numbers.
Command KeyTextCommand() {
    return {"key-text", "print the display text of one key function",
            "usage: tarselctl key-text FUNID [MODS KEY1 KEY2 PARAM]\n"
            "Numbers are decimal or 0x-hexadecimal. For a macro or recoil macro (groups 5 and 12)\n"
            "PARAM is its identifier.\n",
            RunKeyTextCommand, "", ""};
}

// Options that take a value are listed as --name=VALUE; --overwrite and --desktop stand alone as
// flags.
Command ProfilesCommand() {
    return {"profiles", "list, show, add, delete, rename, select, export, import or link profiles",
            "usage: tarselctl profiles list|show NAME [--json]\n"
            "       tarselctl profiles add NAME | delete NAME | rename NAME NEW | select NAME\n"
            "       tarselctl profiles export FILE [--profile NAME] | import FILE [--overwrite]\n"
            "       tarselctl profiles link NAME --exe|--class|--title PATTERN | link NAME --desktop\n"
            "       tarselctl profiles unlink NAME [--exe|--class|--title PATTERN] | unlink --desktop\n"
            "       tarselctl profiles links [--json]\n"
            "Reads pro.dct and curid.dct of the user data folder. When the store is missing or\n"
            "damaged, list and show show the default profiles as start-up would create them and\n"
            "save nothing. The other commands save the store. export writes a .bkm file with the\n"
            "macros the profile's keys use; import adds the file as a new profile named after the\n"
            "file, with its macros under Mac/NAME and BMac/NAME (an existing macro file is replaced\n"
            "only with --overwrite).\n"
            "link makes the profile follow an application: while a program (--exe: its file name,\n"
            "or its path when PATTERN holds a '/'), a window class (--class) or a window title\n"
            "(--title: found anywhere in the title) is in use, 'tarselctl follow' or the window\n"
            "switch to the profile; '*' and '?' are wildcards. --desktop names the profile used\n"
            "when no link matches. The links are kept in app-links.conf of the configuration folder.\n",
            RunProfilesCommand, "list show add delete rename select export import link unlink links",
            "--profile=NAME --overwrite --exe=PATTERN --class=PATTERN --title=PATTERN --desktop"};
}

// The option list covers only "macro new"; "show" reads its own --json inside RunMacro.
Command MacroCommand() {
    return {"macro", "show or write a macro file",
            "usage: tarselctl macro show FILE [--json]\n"
            "       tarselctl macro new NAME --events EVENTS [--repeat N] [--loop 0|1|2] [--out FILE]\n"
            "EVENTS is a comma-separated list such as kd:0x41,d:50,ku:0x41 (key down, delay in ms,\n"
            "key up); 'macro new' never overwrites an existing file.\n",
            RunMacroCommand, "show new", "--events=EVENTS --repeat=N --loop=MODE --out=FILE"};
}

}  // namespace tarsel::cli
