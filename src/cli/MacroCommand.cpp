#include "cli/MacroCommand.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

int Usage() {
    std::fputs(
        "usage: tarselctl macro show FILE [--json]\n"
        "       tarselctl macro new NAME --events EVENTS [--repeat N] [--loop 0|1|2] [--out FILE]\n"
        "       EVENTS example: kd:0x41,d:50,ku:0x41 (kd/ku:CODE, wu/wd/mu/md/ml/mr:N, d:MS, raw:C/A/S)\n",
        stderr);
    return 2;
}

int Show(const std::string& path, bool json) {
    uint64_t size = 0;
    std::string why;
    std::optional<keys::MacroFileBytes> bytes = keys::ReadMacroFileBytes(path, &size, &why);
    if (!bytes) {
        std::fprintf(stderr, "macro: %s %s\n", platform::PrintableText(path).c_str(), why.c_str());
        return 1;
    }
    keys::MacroFileForm form{};
    StMacro m = keys::DecodeMacroFileForScan(bytes->data(), keys::CurrentMacroKey(), &form);
    if (m.dwMagic != keys::kMacroMagic) {
        std::fprintf(stderr, "macro: %s is not a valid macro file (or was written under another MacroKey)\n",
                     path.c_str());
        return 1;
    }
    bool recoil = platform::EndsWithNoCase(path, ".mcb");
    int count = m.EventCount();
    std::string events = m.IsSealed() ? std::string() : keys::FormatMacroEvents(m, recoil);
    if (json) {
        std::printf(
            "{\"file\":%s,\"size\":%llu,\"form\":\"%s\",\"kind\":\"%s\",\"id\":%u,\"name\":%s,\"dirty\":%s,"
            "\"%s\":%u,\"loopMode\":%u,\"repeat\":%u,\"buffer\":%u,\"sealed\":%s,\"eventCount\":%d",
            JsonQuote(path).c_str(), static_cast<unsigned long long>(size), FormName(form),
            recoil ? "recoil" : "macro", m.dwID, JsonQuote(m.Name()).c_str(), m.IsDirty() ? "true" : "false",
            recoil ? "fireCode" : "autoDelay", recoil ? m.FireCode() : m.dwAutoDelay, m.dwLoopMode, m.wRepeat,
            m.Macro_Buffer_ID, m.IsSealed() ? "true" : "false", count);
        if (!m.IsSealed()) std::printf(",\"events\":%s", JsonQuote(events).c_str());
        std::printf("}\n");
        return 0;
    }
    std::printf("%s: %s %s file", path.c_str(), FormName(form), recoil ? "recoil macro" : "macro");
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
    if (args.size() < 2) return Usage();
    std::string name = args[1];
    std::string eventText, out;
    bool haveEvents = false;
    uint64_t repeat = 1, loop = 0;
    keys::MacroWriteLimits limits =
        app::MacroWriteLimitsOf(app::MacroLimitsFor(app::gVar.opt.MsFw != 0, app::gVar.opt.KbFw != 0));
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--events" && hasValue) {
            eventText = args[++i];
            haveEvents = true;
        } else if (a == "--out" && hasValue) {
            out = args[++i];
        } else if (a == "--repeat" && hasValue) {
            if (!keys::ParseMacroNumber(args[++i], limits.maxRepeat, repeat) || repeat == 0) {
                std::fprintf(stderr, "macro: the repeat count must be 1 ~ %u\n", limits.maxRepeat);
                return 2;
            }
        } else if (a == "--loop" && hasValue) {
            if (!keys::ParseMacroNumber(args[++i], 2, loop)) {
                std::fputs("macro: the loop mode must be 0, 1 or 2\n", stderr);
                return 2;
            }
        } else {
            return Usage();
        }
    }
    if (!haveEvents) return Usage();
    if (auto why = platform::CheckName(name, "Macro name")) {
        std::fprintf(stderr, "macro: %s\n", why->c_str());
        return 2;
    }
    std::optional<std::string> defaultPath = keys::MacroItemPath(dataFolder, "Mac", {}, name, "mcf");
    if (!defaultPath) {
        std::fprintf(stderr, "macro: \"%s\" is not a usable macro name\n", name.c_str());
        return 2;
    }
    if (out.empty()) out = *defaultPath;
    if (platform::FileExists(out) || platform::DirectoryExists(out)) {
        std::fprintf(stderr, "macro: %s exists; not overwritten\n", out.c_str());
        return 1;
    }
    // The new identifier must be one no macro of the library has: keys name macros by it.
    keys::LoadMacroLibraries(dataFolder, app::gVar.opt.MacroDir, app::gVar.opt.MacroHasMsKey);
    StMacro m = keys::NewMacro(name);
    m.wRepeat = static_cast<uint16_t>(repeat);
    m.dwLoopMode = static_cast<uint32_t>(loop);
    std::string error;
    if (!keys::ParseMacroEvents(eventText, limits, m, error)) {
        std::fprintf(stderr, "macro: %s\n", error.c_str());
        return 2;
    }
    if (!keys::ValidateMacroButtons(m, app::gVar.opt.MacroHasMsKey)) {
        std::fputs(
            "macro: this product does not allow that mouse button or wheel in macros (MacroHasMsKey)\n",
            stderr);
        return 2;
    }
    if (!keys::WriteMacroFile(out, m, "macro new")) {
        std::fprintf(stderr, "macro: cannot write %s\n", out.c_str());
        return 1;
    }
    if (json)
        std::printf("{\"file\":%s,\"id\":%u,\"name\":%s,\"eventCount\":%d}\n", JsonQuote(out).c_str(), m.dwID,
                    JsonQuote(m.Name()).c_str(), m.EventCount());
    else
        std::printf("Wrote %s: macro \"%s\", id 0x%06X, %d event(s)\n", platform::PrintableText(out).c_str(),
                    platform::PrintableText(m.Name()).c_str(), m.dwID, m.EventCount());
    return 0;
}

}  // namespace

int RunMacro(const std::vector<std::string>& args, const std::string& dataFolder, bool json) {
    if (args.empty()) return Usage();
    if (args[0] == "show") {
        std::string file;
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--json")
                json = true;
            else if (file.empty())
                file = args[i];
            else
                return Usage();
        }
        if (file.empty()) return Usage();
        return Show(file, json);
    }
    if (args[0] == "new") return New(args, dataFolder, json);
    return Usage();
}

}  // namespace tarsel::cli
