/*
 * Provides the macro subcommand. "show" reads a .mcf or .mcb file, deciphers it with the current
 * macro key, and prints its record fields and events. "new" builds a macro from an event list and
 * writes it to a file that must not exist yet. RunMacro dispatches on the first word: show parses
 * its own FILE and --json, while New parses --events, --repeat, --loop and --out. The limits on
 * repeat and events come from the product options in app::gVar and whether mouse or keyboard
 * firmware is set.
 */
#include "cli/MacroCommand.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/Cli.h"
#include "cli/Json.h"
#include "core/config/GlobalVars.h"
#include "core/keys/MacroCipher.h"
#include "core/keys/MacroFiles.h"
#include "core/keys/MacroLimits.h"
#include "core/keys/MacroText.h"
#include "core/platform/Folders.h"
#include "core/platform/NameCheck.h"
#include "core/platform/Strings.h"

namespace tarsel::cli {

namespace {

using keys::StMacro;

// Maps the detected file form to the word that is printed; "?" appears only for a value outside
// the three enumerators.
const char* FormName(keys::MacroFileForm f) {
    switch (f) {
        case keys::MacroFileForm::Plain:
            return "plain";
        case keys::MacroFileForm::Older:
            return "older";
        case keys::MacroFileForm::Tea:
            return "enciphered";
    }
    return "?";
}

constexpr const char* kName = "macro";

int Usage(const std::string& reason) { return UsageError(kName, reason); }

int Show(const std::string& path, bool json) {
    uint64_t size = 0;
    std::string why;
    // size receives the file's real length, which may differ from the record size; the text output
    // reports a short or long file.
    std::optional<keys::MacroFileBytes> bytes = keys::ReadMacroFileBytes(path, &size, &why);
    if (!bytes) return Fail(kName, platform::PrintableText(path) + " " + why);
    keys::MacroFileForm form{};
    StMacro m = keys::DecodeMacroFileForScan(bytes->data(), keys::CurrentMacroKey(), &form);
    // A wrong magic means decoding under the current key gave no valid record, so one message
    // covers a damaged file and a different key.
    if (m.dwMagic != keys::kMacroMagic)
        return Fail(kName, platform::PrintableText(path) +
                               " is not a valid macro file (or was written under another MacroKey)");
    // Recoil is chosen by extension alone, case-insensitively, so "A.MCB" counts as recoil. This
    // choice selects fire code versus auto delay and how events are formatted.
    bool recoil = platform::EndsWithNoCase(path, ".mcb");
    int count = m.EventCount();
    // Events of a sealed record are never formatted, so neither output form can show them.
    std::string events = m.IsSealed() ? std::string() : keys::FormatMacroEvents(m, recoil);
    if (json) {
        JsonValue root = JsonValue::Object();
        root.Set("file", JsonValue::Str(path));
        root.Set("size", JsonValue::Int(static_cast<int64_t>(size)));
        root.Set("form", JsonValue::Str(FormName(form)));
        root.Set("kind", JsonValue::Str(recoil ? "recoil" : "macro"));
        root.Set("id", JsonValue::Int(m.dwID));
        root.Set("name", JsonValue::Str(m.Name()));
        root.Set("dirty", JsonValue::Bool(m.IsDirty()));
        // The JSON key itself changes with the kind, so readers must look for fireCode or
        // autoDelay.
        root.Set(recoil ? "fireCode" : "autoDelay", JsonValue::Int(recoil ? m.FireCode() : m.dwAutoDelay));
        root.Set("loopMode", JsonValue::Int(m.dwLoopMode));
        root.Set("repeat", JsonValue::Int(m.wRepeat));
        root.Set("buffer", JsonValue::Int(m.Macro_Buffer_ID));
        root.Set("sealed", JsonValue::Bool(m.IsSealed()));
        root.Set("eventCount", JsonValue::Int(count));
        if (!m.IsSealed()) root.Set("events", JsonValue::Str(events));
        PrintJson(root);
        return 0;
    }
    std::printf("%s: %s %s file", path.c_str(), FormName(form), recoil ? "recoil macro" : "macro");
    // A file shorter than the record was read zero-filled, and bytes beyond the record are
    // ignored; the note states which case applied.
    if (size < keys::kMacroRecordSize)
        std::printf(" (short: %llu bytes, read as zero-filled)", static_cast<unsigned long long>(size));
    if (size > keys::kMacroRecordSize)
        std::printf(" (%llu bytes, the rest ignored)", static_cast<unsigned long long>(size));
    std::printf("\n  name: %s\n  id: 0x%06X\n", platform::PrintableText(m.Name()).c_str(), m.dwID);
    if (recoil)
        std::printf("  fire code: %s\n", keys::MacroCodeText(m.FireCode()).c_str());
    else
        std::printf("  auto delay: %u\n", m.dwAutoDelay);
    std::printf("  loop mode: %u, repeat: %u, device buffer: %u%s%s\n", m.dwLoopMode, m.wRepeat,
                m.Macro_Buffer_ID, m.IsSealed() ? ", sealed" : "", m.IsDirty() ? ", dirty bits set" : "");
    if (m.IsSealed())
        std::printf("  events: %d (sealed: hidden)\n", count);
    else
        std::printf("  events (%d): %s\n", count, events.c_str());
    return 0;
}

int New(const std::vector<std::string>& args, const std::string& dataFolder, bool json) {
    if (args.size() < 2) return Usage("macro new needs a NAME and --events EVENTS");
    std::string name = args[1];
    std::string eventText, out;
    bool haveEvents = false;
    // Without the options, the macro plays once (repeat 1) in loop mode 0.
    uint64_t repeat = 1, loop = 0;
    // The write limits depend on whether mouse and keyboard firmware flags are non-zero, and they
    // bound both --repeat and event parsing.
    keys::MacroWriteLimits limits =
        app::MacroWriteLimitsOf(app::MacroLimitsFor(app::gVar.opt.MsFw != 0, app::gVar.opt.KbFw != 0));
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options take the next word as their value; an option given as the last word falls
        // through to the unknown-argument error, which mentions the missing value.
        bool hasValue = i + 1 < args.size();
        if (a == "--events" && hasValue) {
            eventText = args[++i];
            haveEvents = true;
        } else if (a == "--out" && hasValue) {
            out = args[++i];
        } else if (a == "--repeat" && hasValue) {
            // ParseMacroNumber caps the value at maxRepeat, and zero is refused separately, so the
            // accepted range is 1 to maxRepeat.
            if (!keys::ParseMacroNumber(args[++i], limits.maxRepeat, repeat) || repeat == 0)
                return Usage("the repeat count must be 1 ~ " + std::to_string(limits.maxRepeat));
        } else if (a == "--loop" && hasValue) {
            if (!keys::ParseMacroNumber(args[++i], 2, loop)) return Usage("the loop mode must be 0, 1 or 2");
        } else {
            return Usage("unknown argument '" + a + "'" + (hasValue ? "" : " (or its value is missing)"));
        }
    }
    if (!haveEvents) return Usage("macro new needs --events EVENTS");
    // The name is checked first; MacroItemPath can still refuse a name that passes this check.
    if (auto why = platform::CheckName(name, "Macro name")) return Usage(*why);
    // The default path is built even when --out is given, so that an unusable name is refused in
    // every case.
    std::optional<std::string> defaultPath = keys::MacroItemPath(dataFolder, "Mac", {}, name, "mcf");
    if (!defaultPath) return Usage("\"" + platform::PrintableText(name) + "\" is not a usable macro name");
    if (out.empty()) out = *defaultPath;
    // An existing file or directory at the target stops the command before anything is loaded or
    // written.
    if (platform::FileExists(out) || platform::DirectoryExists(out))
        return Fail(kName, platform::PrintableText(out) + " exists; not overwritten");
    // The new identifier must be one no macro of the library has: keys name macros by it.
    keys::LoadMacroLibraries(dataFolder, app::gVar.opt.MacroDir, app::gVar.opt.MacroHasMsKey);
    StMacro m = keys::NewMacro(name);
    m.wRepeat = static_cast<uint16_t>(repeat);
    // Repeat and loop go into the record before the events are parsed into the same record.
    m.dwLoopMode = static_cast<uint32_t>(loop);
    std::string error;
    if (!keys::ParseMacroEvents(eventText, limits, m, error)) return Usage(error);
    // Mouse buttons and wheel events in the parsed list are refused when the product option does
    // not allow them.
    if (!keys::ValidateMacroButtons(m, app::gVar.opt.MacroHasMsKey))
        return Usage("this product does not allow that mouse button or wheel in macros (MacroHasMsKey)");
    if (!keys::WriteMacroFile(out, m, "macro new"))
        return Fail(kName, "cannot write " + platform::PrintableText(out));
    if (json) {
        JsonValue root = JsonValue::Object();
        root.Set("file", JsonValue::Str(out));
        root.Set("id", JsonValue::Int(m.dwID));
        root.Set("name", JsonValue::Str(m.Name()));
        root.Set("eventCount", JsonValue::Int(m.EventCount()));
        PrintJson(root);
    } else
        std::printf("Wrote %s: macro \"%s\", id 0x%06X, %d event(s)\n", platform::PrintableText(out).c_str(),
                    platform::PrintableText(m.Name()).c_str(), m.dwID, m.EventCount());
    return 0;
}

}  // namespace

// JSON output is on when either the common flag or a --json word after "show" asks for it.
int RunMacro(const std::vector<std::string>& args, const std::string& dataFolder, bool json) {
    if (args.empty()) return Usage("show or new?");
    if (args[0] == "show") {
        std::string file;
        // --json can appear anywhere after "show"; the first other word becomes FILE, and a second
        // one is a usage error.
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--json")
                json = true;
            else if (file.empty())
                file = args[i];
            else
                return Usage("macro show takes one FILE");
        }
        if (file.empty()) return Usage("macro show needs a FILE");
        return Show(file, json);
    }
    // New gets the whole argument list, including "new", which is why it reads NAME at index 1 and
    // options from index 2.
    if (args[0] == "new") return New(args, dataFolder, json);
    return Usage("unknown subcommand '" + args[0] + "' (show or new)");
}

}  // namespace tarsel::cli
