#include "cli/ProfilesCommand.h"

#include <cstdio>
#include <string>

#include "core/app/GlobalVars.h"
#include "core/app/Texts.h"
#include "core/platform/Folders.h"
#include "core/profiles/WideText.h"

namespace tarsel::cli {

namespace {

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char b[8];
                    std::snprintf(b, sizeof b, "\\u%04x", c);
                    out += b;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string Hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%06X", v);
    return b;
}

// The report rate is stored as the hexadecimal digits of the decimal rate (0x1000 = 1000/s).
int DecodeRate(uint32_t stored) {
    int v = 0;
    for (int shift = 28; shift >= 0; shift -= 4) {
        uint32_t digit = (stored >> shift) & 0xF;
        if (digit > 9) return -1;
        v = v * 10 + static_cast<int>(digit);
    }
    return v;
}

int Usage() {
    std::fputs("usage: tarselctl profiles list\n       tarselctl profiles show NAME\n", stderr);
    return 2;
}

// `added`: default profiles made by start-up and not saved.
void PrintList(const profiles::CProfileStore& store, int added, bool json) {
    const profiles::ProfileRecord* cur = store.Current();
    if (json) {
        std::printf("{\"store\":%s,\"unsavedDefaults\":%d,\"current\":%u,\"profiles\":[",
                    Quote(store.ProFilePath()).c_str(), added, cur ? cur->dwID : 0u);
        bool first = true;
        for (const auto& r : store.List()) {
            std::printf("%s{\"id\":%u,\"name\":%s,\"current\":%s}", first ? "" : ",", r->dwID,
                        Quote(r->Name()).c_str(), r.get() == cur ? "true" : "false");
            first = false;
        }
        std::printf("]}\n");
        return;
    }
    std::printf("%s: %zu profile(s)", store.ProFilePath().c_str(), store.List().Count());
    if (added) std::printf(", %d default profile(s) made as at start-up, not saved", added);
    std::printf("\n");
    for (const auto& r : store.List())
        std::printf("%c %s  %s\n", r.get() == cur ? '*' : ' ', Hex(r->dwID).c_str(), r->Name().c_str());
}

void PrintRecord(const profiles::ProfileRecord& r, bool current, bool json) {
    const device::VeskProfileArea& ms = r.ms;
    if (json) {
        std::printf(
            "{\"id\":%u,\"name\":%s,\"current\":%s,\"sound\":%s,\"mouse\":{\"currentMode\":%u,\"sensorId\":%"
            "u,"
            "\"modes\":[",
            r.dwID, Quote(r.Name()).c_str(), current ? "true" : "false", Quote(r.SoundPath()).c_str(),
            ms.currentMode, ms.sensorId);
        for (int m = 0; m < device::kVeskModes; ++m) {
            const device::VeskModeRecord& mode = ms.modes[m];
            std::printf(
                "%s{\"reportRate\":%d,\"activeKeySet\":%u,\"separateXY\":%s,\"dpiLevelCount\":%d,\"dpi\":[",
                m ? "," : "", DecodeRate(mode.reportRate), mode.activeKeySet,
                mode.separateXY ? "true" : "false", mode.dpiLevelCount);
            for (int l = 0; l < device::kVeskDpiLevels; ++l) {
                const device::VeskDpiLevel& d = mode.dpi[l];
                std::printf("%s{\"x\":%d,\"y\":%d,\"colour\":%u,\"disabled\":%s}", l ? "," : "", d.x, d.y,
                            d.colour, d.disabled ? "true" : "false");
            }
            const device::VeskPointerSettings& p = mode.pointer;
            std::printf(
                "],\"pointer\":{\"wheelLines\":%d,\"doubleClickMs\":%d,\"speed\":%d,\"enhancePrecision\":%s,"
                "\"trails\":%d},\"liftOff\":{\"levels\":%u,\"default\":%u,\"disabledMask\":%u,\"off\":%u,"
                "\"values\":[",
                p.wheelLines, p.doubleClickMs, p.speed, p.enhancePrecision ? "true" : "false", p.trails,
                mode.lodLevelCount, mode.lodDefaultLevel, mode.lodDisabledMask, mode.lodOff);
            for (int l = 0; l < device::kVeskLodLevels; ++l)
                std::printf("%s%u", l ? "," : "", mode.lodValues[l]);
            std::printf("]},\"gun\":%u,\"calLine\":%d}", mode.gunValue, mode.calLine);
        }
        std::printf("]}}\n");
        return;
    }
    std::printf("Profile %s  %s%s\n", Hex(r.dwID).c_str(), r.Name().c_str(), current ? "  (current)" : "");
    std::printf("  sound: %s\n", r.SoundPath().empty() ? "(none)" : r.SoundPath().c_str());
    std::printf("  mouse: current mode %u, sensor 0x%04X\n", ms.currentMode + 1, ms.sensorId);
    for (int m = 0; m < device::kVeskModes; ++m) {
        const device::VeskModeRecord& mode = ms.modes[m];
        std::printf("  mode %d: report rate %d/s, key set %u, %d DPI level(s)%s\n", m + 1,
                    DecodeRate(mode.reportRate), mode.activeKeySet, mode.dpiLevelCount,
                    mode.separateXY ? ", separate X/Y" : "");
        for (int l = 0; l < device::kVeskDpiLevels; ++l) {
            const device::VeskDpiLevel& d = mode.dpi[l];
            if (d.x == 0 && d.y == 0 && d.colour == 0) continue;
            std::printf("    DPI %d: %d x %d, colour #%02X%02X%02X%s\n", l + 1, d.x, d.y, d.colour & 0xFF,
                        (d.colour >> 8) & 0xFF, (d.colour >> 16) & 0xFF, d.disabled ? " (off)" : "");
        }
        const device::VeskPointerSettings& p = mode.pointer;
        std::printf("    pointer: wheel %d lines, double-click %d ms, speed %d, precision %s, trails %d\n",
                    p.wheelLines, p.doubleClickMs, p.speed, p.enhancePrecision ? "on" : "off", p.trails);
        std::printf("    lift-off: %u level(s), default %u, off-mask 0x%02X, values", mode.lodLevelCount,
                    mode.lodDefaultLevel, mode.lodDisabledMask);
        for (int l = 0; l < mode.lodLevelCount && l < device::kVeskLodLevels; ++l)
            std::printf(" %u", mode.lodValues[l]);
        std::printf("\n");
    }
}

}  // namespace

int RunProfiles(const std::vector<std::string>& args, const std::string& dataFolder, bool json,
                const profiles::FamilyInit& init, const std::string& programFolder) {
    if (args.empty()) return Usage();
    const std::string& verb = args[0];
    if (!((verb == "list" && args.size() == 1) || (verb == "show" && args.size() == 2))) return Usage();

    profiles::CProfileStore store(dataFolder, init);
    std::string nameBase = app::Text("tc_proname");
    if (nameBase.empty()) nameBase = "Profile";  // texts not loaded
    std::string program =
        programFolder.empty() ? platform::ResolveProgramFolder(std::nullopt) : programFolder;
    int added = store.StartUp(app::gVar.opt.ProfileNum, nameBase, program);

    if (verb == "list") {
        PrintList(store, added, json);
        return 0;
    }
    const std::string& name = args[1];
    const profiles::ProfileRecord* found = nullptr;
    for (const auto& r : store.List())
        if (r->Name() == name) {
            found = r.get();
            break;
        }
    if (!found) {
        std::u16string wanted = profiles::Utf8ToUtf16(name);
        for (const auto& r : store.List())
            if (profiles::EqualsNoCase(profiles::GetWideUnits(r->szName, profiles::kProfileNameChars),
                                       wanted)) {
                found = r.get();
                break;
            }
    }
    if (!found) {
        std::fprintf(stderr, "profiles: no profile named \"%s\"\n", name.c_str());
        return 1;
    }
    PrintRecord(*found, found == store.Current(), json);
    return 0;
}

}  // namespace tarsel::cli
