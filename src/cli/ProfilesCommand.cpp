/*
 * Runs the profiles command. It builds a profile store from the data folder, lets StartUp add
 * default profiles, and then dispatches on the verb. list and show only print, link, unlink and
 * links go to RunLinks, and the remaining verbs go through RunChange, which edits the store and
 * saves it through Saved, or exports and imports profile files. Each result is printed as text or
 * as JSON, with Failed and Usage giving the error exits. Profile names and arguments pass through
 * PrintableText before they are printed as text.
 */
#include "cli/ProfilesCommand.h"

#include <cstdio>
#include <string>

#include "cli/Cli.h"
#include "cli/Json.h"
#include "core/config/GlobalVars.h"
#include "core/device/vesk/DevVesk.h"
#include "core/keys/MacroFiles.h"
#include "core/platform/Folders.h"
#include "core/platform/Hooks.h"
#include "core/platform/NameCheck.h"
#include "core/platform/Texts.h"
#include "core/profiles/ProfileExport.h"

namespace tarsel::cli {

namespace {

// Pads to at least six hex digits so IDs line up: 1 prints as 0x000001.
std::string Hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%06X", v);
    return b;
}

// The report rate is stored as the hexadecimal digits of the decimal rate (0x1000 = 1000/s).
int DecodeRate(uint32_t stored) {
    int v = 0;
    // Reads the eight nibbles from the top down, each as one decimal digit. 0x1000 gives
    // 0,0,0,0,1,0,0,0, that is 1000, and 0x0125 gives 125. Any nibble above 9 makes the value
    // undecodable, and -1 is returned.
    for (int shift = 28; shift >= 0; shift -= 4) {
        uint32_t digit = (stored >> shift) & 0xF;
        if (digit > 9) return -1;
        v = v * 10 + static_cast<int>(digit);
    }
    return v;
}

// With no arguments it asks for a subcommand. Otherwise it names the first argument, made
// printable.
int Usage(const std::vector<std::string>& args) {
    return UsageError(
        "profiles",
        args.empty() ? std::string("list, show, add, delete, rename, select, export, import, link, unlink or links?")
                     : "unknown subcommand or wrong arguments: '" + platform::PrintableText(args[0]) + "'");
}

int Failed(const std::string& reason) { return Fail("profiles", platform::PrintableText(reason)); }

// The result of a change: {"ok": true, "message": ...} and what else `extra` holds.
void Done(const std::string& done, bool json, JsonValue extra = JsonValue::Object()) {
    if (!json) {
        std::printf("%s\n", platform::PrintableText(done).c_str());
        return;
    }
    JsonValue root = JsonValue::Object();
    root.Set("ok", JsonValue::Bool(true));
    root.Set("message", JsonValue::Str(done));
    // Only the macros and kept entries of extra are copied into the result; any other key in extra
    // is left out.
    for (const char* key : {"macros", "kept"})
        if (const JsonValue* v = extra.Get(key)) root.Set(key, *v);
    PrintJson(root);
}

int Saved(profiles::CProfileStore& store, const std::string& done, bool json) {
    // Each change ends with one SaveAll. A failing save exits through Failed with the store's last
    // error, and nothing is printed as done.
    if (!store.SaveAll()) return Failed(store.LastError());
    Done(done, json);
    return 0;
}

// add, delete, rename, select, export, import: the commands that change the store or its files.
int RunChange(profiles::CProfileStore& store, const std::vector<std::string>& args,
              const std::string& dataFolder, bool json) {
    const std::string& verb = args[0];
    // The duplicate-name message comes from the texts, with an English default when tc_msg20 is
    // empty.
    const std::string exists =
        app::Text("tc_msg20").empty() ? "A profile with this name already exists." : app::Text("tc_msg20");
    if (verb == "add" && args.size() == 2) {
        // The argument is checked first, then passed through SetName on a scratch record. The
        // stored form is what gets tested for emptiness and duplicates, so a name that SetName
        // reduces to nothing fails.
        if (auto why = platform::CheckName(args[1], "Profile name")) return Failed(*why);
        profiles::ProfileRecord probe;
        probe.SetName(args[1]);
        if (probe.Name().empty()) return Failed("a profile needs a name");
        if (store.List().FindByName(probe.Name())) return Failed(exists);
        // kProfileSlots bounds the store, so adding at that count fails before any record is made.
        if (store.List().Count() >= static_cast<size_t>(profiles::kProfileSlots))
            return Failed("the profile store is full (" + std::to_string(profiles::kProfileSlots) +
                          " profiles)");
        profiles::ProfileRecord* r = store.List().Append(store.NewRecord(probe.Name()));
        if (!r) return Failed("the profile could not be added");
        return Saved(store, "Added \"" + r->Name() + "\"", json);
    }
    if (verb == "delete" && args.size() == 2) {
        profiles::ProfileRecord* r = store.List().FindByName(args[1]);
        if (!r) return Failed("no profile named \"" + args[1] + "\"");
        // Deleting the only profile is refused.
        if (store.List().Count() == 1) return Failed("the last profile cannot be deleted");
        const std::string name = r->Name();
        const bool wasCurrent = store.Current() == r;
        store.List().Remove(r);
        // When the current profile is deleted, the first remaining one becomes current.
        if (wasCurrent) store.SetCurrent(store.First());
        const int status = Saved(store, "Deleted \"" + name + "\"", json);
        // Links are dropped only after the deletion has been saved, so a failed save leaves them
        // in place.
        if (status == 0) DropLinksOfDeletedProfiles(store.List());
        return status;
    }
    if (verb == "rename" && args.size() == 3) {
        profiles::ProfileRecord* r = store.List().FindByName(args[1]);
        if (!r) return Failed("no profile named \"" + args[1] + "\"");
        if (auto why = platform::CheckName(args[2], "Profile name")) return Failed(*why);
        profiles::ProfileRecord probe;
        probe.SetName(args[2]);
        if (probe.Name().empty()) return Failed("a profile needs a name");
        // A match that is r itself is allowed, so a profile can be renamed to a name FindByName
        // matches to the same profile.
        if (profiles::ProfileRecord* other = store.List().FindByName(probe.Name()); other && other != r)
            return Failed(exists);
        const std::string old = r->Name();
        r->SetName(probe.Name());
        return Saved(store, "Renamed \"" + old + "\" to \"" + r->Name() + "\"", json);
    }
    if (verb == "select" && args.size() == 2) {
        profiles::ProfileRecord* r = store.List().FindByName(args[1]);
        if (!r) return Failed("no profile named \"" + args[1] + "\"");
        store.SetCurrent(r);
        return Saved(store, "\"" + r->Name() + "\" is the current profile", json);
    }
    // "export FILE" uses the current profile, and "export FILE --profile NAME" picks one by name.
    if (verb == "export" && (args.size() == 2 || (args.size() == 4 && args[2] == "--profile"))) {
        profiles::ProfileRecord* r = args.size() == 4 ? store.List().FindByName(args[3]) : store.Current();
        if (!r)
            return Failed(args.size() == 4 ? "no profile named \"" + args[3] + "\""
                                           : "there is no current profile");
        profiles::TransferResult res = profiles::ExportProfile(*r, args[1]);
        if (!res.ok) return Failed(res.error);
        const std::string done =
            "Exported \"" + r->Name() + "\" with " + std::to_string(res.nMacros) + " macro(s) to " + args[1];
        JsonValue extra = JsonValue::Object();
        extra.Set("macros", JsonValue::Int(res.nMacros));
        Done(done, json, extra);
        return 0;
    }
    if (verb == "import" && (args.size() == 2 || (args.size() == 3 && args[2] == "--overwrite"))) {
        const bool overwrite = args.size() == 3;
        // During the import, every question is answered with the --overwrite choice and echoed to
        // stderr. The hook is cleared right after the import.
        platform::SetQuestionHook([overwrite](const std::string& text, const std::string&) {
            std::fprintf(stderr, "tarselctl profiles: Question: %s (%s)\n", text.c_str(),
                         overwrite ? "yes: --overwrite" : "no; give --overwrite to replace it");
            return overwrite;
        });
        profiles::TransferResult res = profiles::ImportProfile(store, args[1], dataFolder);
        platform::SetQuestionHook(nullptr);
        if (!res.ok) return Failed(res.error);
        const std::string done = "Imported \"" + res.record->Name() + "\" with " +
                                 std::to_string(res.nMacros) + " macro(s); it is the current profile";
        JsonValue extra = JsonValue::Object();
        extra.Set("macros", JsonValue::Int(res.nMacros));
        // kept counts the entries the import declined.
        extra.Set("kept", JsonValue::Int(static_cast<int64_t>(res.declined.size())));
        Done(done, json, extra);
        return 0;
    }
    return Usage(args);
}

// `added`: default profiles made by start-up and not saved.
void PrintList(const profiles::CProfileStore& store, int added, bool json) {
    // The current profile is marked with '*' in text and with current true in JSON. Without a
    // current profile, the JSON current ID is 0.
    const profiles::ProfileRecord* cur = store.Current();
    if (json) {
        JsonValue root = JsonValue::Object();
        root.Set("store", JsonValue::Str(store.ProFilePath()));
        root.Set("unsavedDefaults", JsonValue::Int(added));
        root.Set("current", JsonValue::Int(cur ? cur->dwID : 0u));
        JsonValue& list = root.Set("profiles", JsonValue::Array());
        for (const auto& r : store.List()) {
            JsonValue p = JsonValue::Object();
            p.Set("id", JsonValue::Int(r->dwID));
            p.Set("name", JsonValue::Str(r->Name()));
            p.Set("current", JsonValue::Bool(r.get() == cur));
            list.Push(std::move(p));
        }
        PrintJson(root);
        return;
    }
    std::printf("%s: %zu profile(s)", store.ProFilePath().c_str(), store.List().Count());
    // added counts the default profiles StartUp made in this run. They are in the list but not in
    // the saved file.
    if (added) std::printf(", %d default profile(s) made as at start-up, not saved", added);
    std::printf("\n");
    for (const auto& r : store.List())
        std::printf("%c %s  %s\n", r.get() == cur ? '*' : ' ', Hex(r->dwID).c_str(),
                    platform::PrintableText(r->Name()).c_str());
}

void PrintRecord(const profiles::ProfileRecord& r, bool current, bool json) {
    // The JSON form lists every DPI level and every lift-off value. The text form skips empty
    // levels and limits lift-off values to the level count.
    const device::VeskProfileArea& ms = r.ms;
    if (json) {
        JsonValue root = JsonValue::Object();
        root.Set("id", JsonValue::Int(r.dwID));
        root.Set("name", JsonValue::Str(r.Name()));
        root.Set("current", JsonValue::Bool(current));
        root.Set("sound", JsonValue::Str(r.SoundPath()));
        JsonValue& mouse = root.Set("mouse", JsonValue::Object());
        // JSON keeps the mode 0-based as stored, while the text form adds one.
        mouse.Set("currentMode", JsonValue::Int(ms.currentMode));
        mouse.Set("sensorId", JsonValue::Int(ms.sensorId));
        JsonValue& modes = mouse.Set("modes", JsonValue::Array());
        for (int m = 0; m < device::kVeskModes; ++m) {
            const device::VeskModeRecord& mode = ms.modes[m];
            JsonValue jm = JsonValue::Object();
            // This is the decoded rate, or -1 when a stored nibble is above 9.
            jm.Set("reportRate", JsonValue::Int(DecodeRate(mode.reportRate)));
            jm.Set("activeKeySet", JsonValue::Int(mode.activeKeySet));
            jm.Set("separateXY", JsonValue::Bool(mode.separateXY));
            jm.Set("dpiLevelCount", JsonValue::Int(mode.dpiLevelCount));
            JsonValue& dpi = jm.Set("dpi", JsonValue::Array());
            for (int l = 0; l < device::kVeskDpiLevels; ++l) {
                const device::VeskDpiLevel& d = mode.dpi[l];
                JsonValue jd = JsonValue::Object();
                jd.Set("x", JsonValue::Int(d.x));
                jd.Set("y", JsonValue::Int(d.y));
                jd.Set("colour", JsonValue::Int(d.colour));
                jd.Set("disabled", JsonValue::Bool(d.disabled));
                dpi.Push(std::move(jd));
            }
            const device::VeskPointerSettings& p = mode.pointer;
            JsonValue& jp = jm.Set("pointer", JsonValue::Object());
            jp.Set("wheelLines", JsonValue::Int(p.wheelLines));
            jp.Set("doubleClickMs", JsonValue::Int(p.doubleClickMs));
            jp.Set("speed", JsonValue::Int(p.speed));
            jp.Set("enhancePrecision", JsonValue::Bool(p.enhancePrecision));
            jp.Set("trails", JsonValue::Int(p.trails));
            JsonValue& lod = jm.Set("liftOff", JsonValue::Object());
            lod.Set("levels", JsonValue::Int(mode.lodLevelCount));
            lod.Set("default", JsonValue::Int(mode.lodDefaultLevel));
            lod.Set("disabledMask", JsonValue::Int(mode.lodDisabledMask));
            lod.Set("off", JsonValue::Int(mode.lodOff));
            lod.Set("values", JsonValue::Ints(
                                  std::vector<int>(mode.lodValues, mode.lodValues + device::kVeskLodLevels)));
            jm.Set("gun", JsonValue::Int(mode.gunValue));
            jm.Set("calLine", JsonValue::Int(mode.calLine));
            modes.Push(std::move(jm));
        }
        PrintJson(root);
        return;
    }
    std::printf("Profile %s  %s%s\n", Hex(r.dwID).c_str(), platform::PrintableText(r.Name()).c_str(),
                current ? "  (current)" : "");
    std::printf("  sound: %s\n",
                r.SoundPath().empty() ? "(none)" : platform::PrintableText(r.SoundPath()).c_str());
    std::printf("  mouse: current mode %u, sensor 0x%04X\n", ms.currentMode + 1, ms.sensorId);
    for (int m = 0; m < device::kVeskModes; ++m) {
        const device::VeskModeRecord& mode = ms.modes[m];
        std::printf("  mode %d: report rate %d/s, key set %u, %d DPI level(s)%s\n", m + 1,
                    DecodeRate(mode.reportRate), mode.activeKeySet, mode.dpiLevelCount,
                    mode.separateXY ? ", separate X/Y" : "");
        for (int l = 0; l < device::kVeskDpiLevels; ++l) {
            const device::VeskDpiLevel& d = mode.dpi[l];
            // A level with zero X, zero Y and colour 0 counts as unused and is not printed.
            if (d.x == 0 && d.y == 0 && d.colour == 0) continue;
            // Colours are stored with red in the low byte, so 0x0080FF prints as #FF8000.
            std::printf("    DPI %d: %d x %d, colour #%02X%02X%02X%s\n", l + 1, d.x, d.y, d.colour & 0xFF,
                        (d.colour >> 8) & 0xFF, (d.colour >> 16) & 0xFF, d.disabled ? " (off)" : "");
        }
        const device::VeskPointerSettings& p = mode.pointer;
        std::printf("    pointer: wheel %d lines, double-click %d ms, speed %d, precision %s, trails %d\n",
                    p.wheelLines, p.doubleClickMs, p.speed, p.enhancePrecision ? "on" : "off", p.trails);
        std::printf("    lift-off: %u level(s), default %u, off-mask 0x%02X, values", mode.lodLevelCount,
                    mode.lodDefaultLevel, mode.lodDisabledMask);
        // At most kVeskLodLevels values are printed, even if lodLevelCount is larger.
        for (int l = 0; l < mode.lodLevelCount && l < device::kVeskLodLevels; ++l)
            std::printf(" %u", mode.lodValues[l]);
        std::printf("\n");
    }
}

}  // namespace

int RunProfiles(const std::vector<std::string>& args, const std::string& dataFolder, bool json,
                const profiles::FamilyInit& init, const std::string& programFolder) {
    if (args.empty()) return Usage(args);
    const std::string& verb = args[0];
    // list takes no argument and show takes exactly one name. Other counts are usage errors before
    // the store is touched.
    const bool reading = verb == "list" || verb == "show";
    if (reading && !((verb == "list" && args.size() == 1) || (verb == "show" && args.size() == 2)))
        return Usage(args);

    // New records get the mouse defaults, as in the program.
    profiles::FamilyInit families = init;
    // The model is static, so it lives for the rest of the program. It is used only when the
    // caller gives no mouse init and a mouse firmware is configured.
    static device::CDevVesk mouseModel;
    if (!families.mouse && app::gVar.opt.MsFw) families.mouse = profiles::MouseProfileInit(&mouseModel);
    profiles::CProfileStore store(dataFolder, families);
    std::string nameBase = app::Text("tc_proname");
    if (nameBase.empty()) nameBase = "Profile";  // texts not loaded
    // An empty programFolder is resolved here.
    std::string program =
        programFolder.empty() ? platform::ResolveProgramFolder(std::nullopt) : programFolder;
    // StartUp returns how many default profiles it added without saving.
    int added = store.StartUp(app::gVar.opt.ProfileNum, nameBase, program);
    if (verb == "link" || verb == "unlink" || verb == "links")
        return RunLinks(store, args, json, store.List().Count() > static_cast<size_t>(added));
    if (!reading) {
        // Macro libraries are loaded only for the changing verbs, since list and show do not use
        // them.
        keys::LoadMacroLibraries(dataFolder, app::gVar.opt.MacroDir, app::gVar.opt.MacroHasMsKey);
        return RunChange(store, args, dataFolder, json);
    }

    if (verb == "list") {
        PrintList(store, added, json);
        return 0;
    }
    const std::string& name = args[1];
    // show looks the profile up by name and marks it current when it is the store's current
    // profile.
    const profiles::ProfileRecord* found = store.List().FindByName(name);
    if (!found) return Failed("no profile named \"" + name + "\"");
    PrintRecord(*found, found == store.Current(), json);
    return 0;
}

}  // namespace tarsel::cli
