/*
 * Builds the report of the mouse configuration held in app::gVar: the MS section, each sensor
 * record with a nonzero sensor code, the current sensor and the default key tables. Each part is
 * put together as a Fields list of name and JSON-literal pairs, which renders either as one JSON
 * object or as indented "name: value" lines, so both output forms come from the same list. Nested
 * values such as points, rectangles, LED records, colour picks and sensor marks are pre-rendered
 * JSON strings added through Raw. PrintMouseReport joins the four parts into one JSON object, or
 * prints the four text sections in order.
 */
#include "cli/MouseReport.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cli/Json.h"
#include "core/config/GlobalVars.h"
#include "core/config/KeyTables.h"
#include "core/config/SensorTable.h"
#include "core/keys/KeyCatalogue.h"

namespace tarsel::cli {
namespace {


// Uppercase hexadecimal without padding, e.g. 600 gives "0x258". It is used for values shown as
// text.
std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// An ordered set of named values kept as JSON literals; rendered as JSON or as text lines.
class Fields {
  public:
    Fields& Int(const char* name, long long v) { return Add(name, std::to_string(v)); }
    // Hexadecimal numbers are shown as text in both forms ("0x258A").
    Fields& HexNum(const char* name, uint32_t v) { return Add(name, JsonQuote(Hex(v))); }
    Fields& Str(const char* name, const std::string& v) { return Add(name, JsonQuote(v)); }
    // Renders the first n elements of v as a JSON number array: {3, 5} with n 2 gives "[3, 5]",
    // and n 0 gives "[]". The caller's n must not exceed the array's length.
    template <typename T>
    Fields& List(const char* name, const T* v, int n) {
        std::string s = "[";
        for (int i = 0; i < n; ++i) s += (i ? ", " : "") + std::to_string(v[i]);
        return Add(name, s + "]");
    }
    Fields& Raw(const char* name, std::string json) { return Add(name, std::move(json)); }

    // Each value is inserted as it stands, so a string passed to Raw must already be valid JSON
    // for the output to parse.
    std::string Json() const {
        std::string s = "{";
        for (size_t i = 0; i < m_items.size(); ++i)
            s += (i ? ", " : "") + JsonQuote(m_items[i].first) + ": " + m_items[i].second;
        return s + "}";
    }
    // Only values that begin with a quote lose their first and last character. Arrays and Raw
    // objects are printed as their JSON text.
    void Text(std::ostream& out, const std::string& indent) const {
        for (const auto& [name, value] : m_items) {
            std::string v = value;
            if (v.size() >= 2 && v.front() == '"') v = v.substr(1, v.size() - 2);  // strings unquoted
            out << indent << name << ": " << v << "\n";
        }
    }

  private:
    // Every typed adder ends here. Entries keep their insertion order, and a repeated name is
    // added again rather than replaced.
    Fields& Add(const char* name, std::string json) {
        m_items.emplace_back(name, std::move(json));
        return *this;
    }
    std::vector<std::pair<std::string, std::string>> m_items;
};

// Points become [x, y] and rectangles become [left, top, right, bottom].
std::string PointJson(const app::Point& p) {
    return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]";
}
std::string RectJson(const app::Rect& r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + "]";
}

// Numbers added through HexNum appear in JSON as strings such as "0x258A", not as numbers. Most
// lists are bounded by the matching n field of the MS section, while RGBIndex, DPIRGBIndex, ExKey
// and GunValue use fixed lengths.
Fields MouseFields() {
    const config::MsConfig& ms = app::gVar.ms;
    Fields f;
    f.HexNum("VID", ms.VID).HexNum("PID", ms.PID).Int("Pop", ms.Pop).HexNum("LedMask", ms.LedMask);
    f.Int("ShowEffect", ms.ShowEffect).Int("DpiRGB", ms.DpiRGB).Int("ShowDpiColor", ms.ShowDpiColor);
    f.Int("ShowXY", ms.ShowXY).Int("LedOffVal", ms.LedOffVal).Int("RgbSW", ms.RgbSW);
    f.Int("ShowReportSw", ms.ShowReportSw).Int("HideDpiSw", ms.HideDpiSw).Int("ShowLOD", ms.ShowLOD);
    f.Int("ShowDebounce", ms.ShowDebounce).List("DebounceVal", ms.DebounceVal, ms.nDebounceVal);
    f.Int("ShowReaction", ms.ShowReaction).Int("ShowOneStream", ms.ShowOneStream);
    f.Int("ShowPUBGMenu", ms.ShowPUBGMenu).Int("ModeSp", ms.ModeSp).Int("ShowLED", ms.ShowLED);
    f.Int("AutoSw", ms.AutoSw).Int("PopByte1", ms.PopByte1).Int("ShowOnlyModeString", ms.ShowOnlyModeString);
    f.Int("SyncModeAfterApply", ms.SyncModeAfterApply).Int("ShowKeySnip", ms.ShowKeySnip);
    f.Int("MsMoveSpeed", ms.MsMoveSpeed).Int("MsDbClickSpeed", ms.MsDbClickSpeed);
    f.Int("MsParamLinkSys", ms.MsParamLinkSys).Int("DpiUILevels", ms.DpiUILevels).HexNum("LOD", ms.LOD);
    f.List("LODSet", ms.LODSet, ms.nLODSet)
        .List("LODHw", ms.LODHw, ms.nLODHw)
        .List("LODVal", ms.LODVal, ms.nLODVal);
    f.Int("LODBar", ms.LODBar).List("ShowFixLine", ms.ShowFixLine, ms.nShowFixLine);
    f.Raw("ptSensitivity", PointJson(ms.ptSensitivity)).Raw("ptScrollLine", PointJson(ms.ptScrollLine));
    f.Raw("ptDBClickSpeed", PointJson(ms.ptDBClickSpeed)).Raw("ptUsbRate", PointJson(ms.ptUsbRate));
    f.Raw("ptDebounce", PointJson(ms.ptDebounce));
    f.List("RGBIndex", ms.RGBIndex, 3).List("DPIRGBIndex", ms.DPIRGBIndex, 3);
    f.Int("ShootSpeed", ms.ShootSpeed).Int("ShootFudu", ms.ShootFudu);
    f.List("clrEffectTail", ms.clrEffectTail, ms.nClrEffectTail);
    f.List("KeySwVk", ms.KeySwVk, ms.nKeySwVk).List("KeySwVkMatrix", ms.KeySwVkMatrix, ms.nKeySwVkMatrix);
    f.Int("KbIC", ms.KbIC).HexNum("KbVID", ms.KbVID).HexNum("KbPID", ms.KbPID);
    f.Int("clrChijiBkg", ms.clrChijiBkg).Int("clrDpiMark", ms.clrDpiMark).HexNum("ShowEx", ms.ShowEx);
    f.List("ExKey", ms.ExKey, 6);
    // All 15 LED option records are listed. Each is a nested object holding its 1-based number,
    // its given flag, 5 options and 10 colours.
    std::string led = "[";
    for (int r = 0; r < 15; ++r) {
        const config::LedOptRecord& rec = ms.LedOpt[r];
        Fields lf;
        lf.Int("record", r + 1)
            .Int("given", rec.bGiven)
            .List("options", rec.nOpt, 5)
            .List("colours", rec.clr, 10);
        led += (r ? ", " : "") + lf.Json();
    }
    f.Raw("LedOpt", led + "]");
    f.List("LedParam", ms.LedParam, ms.nLedParam).List("LedParam2", ms.LedParam2, ms.nLedParam2);
    f.List("DpiSW", ms.DpiSW, ms.nDpiSW).List("DpiSW2", ms.DpiSW2, ms.nDpiSW2);
    f.List("SnipMenu", ms.SnipMenu, ms.nSnipMenu);
    // The four PSD bytes become eight uppercase hex digits: bytes 1, 2, 0xAB, 0 give "0102AB00",
    // which fits the 16-byte buffer with its terminator.
    char psd[16];
    std::snprintf(psd, sizeof psd, "%02X%02X%02X%02X", ms.PSD[0], ms.PSD[1], ms.PSD[2], ms.PSD[3]);
    f.Str("PSD", psd);
    // Each picked colour becomes a pair [colour, index], in an array of nPickColor entries.
    std::string pick = "[";
    for (int i = 0; i < ms.nPickColor; ++i)
        pick += (i ? ", " : "") + std::string("[") + std::to_string(ms.PickColor[i].clr) + ", " +
                std::to_string(ms.PickColor[i].nIndex) + "]";
    f.Raw("PickColor", pick + "]");
    f.List("GunColor", ms.GunColor, ms.nGunColor).List("GunValue", ms.GunValue, 21);
    f.List("ShowUsbRateForPUBG", ms.ShowUsbRateForPUBG, ms.nShowUsbRateForPUBG);
    f.HexNum("Sensor", static_cast<uint32_t>(ms.Sensor));
    return f;
}

// n is the 1-based section number used in the SENSOR_n name.
Fields SensorFields(int n, const config::SensorCfg& s) {
    Fields f;
    f.Str("section", "SENSOR_" + std::to_string(n)).HexNum("Sensor", static_cast<uint32_t>(s.Sensor));
    static const char* const kStates[] = {"absent", "unknown sensor code", "stopped at MDNUM or KM",
                                          "complete"};
    // Masking with 3 keeps the index within the four state names, whatever nLoadState holds.
    f.Str("state", kStates[s.nLoadState & 3]);
    // The step tables appear only for a sensor code that FindSensorSteps knows. For other codes
    // those four fields are absent.
    if (const config::BuiltinSensor* chip = config::FindSensorSteps(s.Sensor)) {
        f.Int("steps", chip->nSteps).List("dpiSteps", chip->nDpi, chip->nSteps);
        f.List("hwCodes", chip->hwCode, chip->nSteps).List("lockCodes", chip->lockCode, chip->nSteps);
    }
    // DM bounds both the DPI and the DC lists.
    f.Int("DM", s.DM).Int("DEFLEVEL", s.DEFLEVEL).List("DPI", s.DPI, s.DM).List("DC", s.DC, s.DM);
    f.Int("DPIH", s.DPIH).Int("modes", s.nModes).Int("keys", s.nKeys).Int("KEYY", s.KEYY).Int("KEYH", s.KEYH);
    f.Int("MOUSEX", s.MOUSEX).Int("MOUSEY", s.MOUSEY);
    std::string dr = "[", rate = "[";
    // DR and RATE have fixed lengths of 3 and 4 entries, and each entry is shown as a quoted hex
    // string.
    for (int i = 0; i < 3; ++i) dr += (i ? ", " : "") + JsonQuote(Hex(static_cast<uint32_t>(s.DR[i])));
    for (int i = 0; i < 4; ++i) rate += (i ? ", " : "") + JsonQuote(Hex(static_cast<uint32_t>(s.RATE[i])));
    f.Raw("DR", dr + "]").Raw("RATE", rate + "]").HexNum("KeyMask", static_cast<uint32_t>(s.KeyMask));
    std::string marks = "[";
    // All kMaxMouseKeys mark rectangles are listed, not only nKeys of them.
    for (int i = 0; i < config::kMaxMouseKeys; ++i) marks += (i ? ", " : "") + RectJson(s.Mark[i]);
    f.Raw("Mark", marks + "]");
    return f;
}

Fields CurrentSensorFields() {
    Fields f;
    // The section number comes from the pointer's offset within app::gVar.sensors, so pSensorCfg
    // must point into that array. A null pointer gives "section": null.
    const config::SensorCfg* s = config::pSensorCfg;
    f.HexNum("sensor", static_cast<uint32_t>(config::g_nCurSensor.load()));
    if (s)
        f.Str("section", "SENSOR_" + std::to_string(s - app::gVar.sensors + 1));
    else
        f.Raw("section", "null");
    return f;
}

Fields KeyFields(int k, const keys::KeyInfo& ki) {
    Fields f;
    f.Int("key", k + 1)
        .HexNum("FunID", ki.FunID)
        .Str("text", keys::FunctionText(ki))
        .Int("HwIndex", ki.HwIndex);
    f.HexNum("MacroID", ki.MacroID)
        .HexNum("Modifiers", ki.Modifiers)
        .HexNum("Key1", ki.Key1)
        .HexNum("Key2", ki.Key2);
    f.HexNum("Param", ki.Param).Int("PresetValue", ki.PresetValue).List("caption", ki.rcCaption, 4);
    return f;
}

// Number of keys shown per table: the current sensor's key count, all 21 without one.
int KeyCount() {
    const config::SensorCfg* s = config::pSensorCfg;
    // Any key count outside 1 to kMsKeysPerTable falls back to the full table length, so a record
    // with nKeys 0 still shows every key.
    return s && s->nKeys >= 1 && s->nKeys <= config::kMsKeysPerTable ? s->nKeys : config::kMsKeysPerTable;
}

std::string SensorsJson() {
    std::string s = "[";
    bool first = true;
    for (int n = 0; n < config::kSensorSections; ++n) {
        // Sections with sensor code 0 are skipped. `first` tracks the separator because skipped
        // sections leave gaps in n.
        if (app::gVar.sensors[n].Sensor == 0) continue;
        s += (first ? "" : ", ") + SensorFields(n + 1, app::gVar.sensors[n]).Json();
        first = false;
    }
    return s + "]";
}

std::string KeyTablesJson() {
    std::string s = "[";
    // There is one inner array per key table, in table order, and each holds KeyCount() key
    // objects.
    for (int t = 0; t < config::kMsKeyTables; ++t) {
        s += t ? ", [" : "[";
        for (int k = 0; k < KeyCount(); ++k)
            s += (k ? ", " : "") + KeyFields(k, app::gVar.keys.msKeys[t][k]).Json();
        s += "]";
    }
    return s + "]";
}

}  // namespace

// The text form starts with an [MS] heading and indents each line by two spaces.
void PrintMouseSection(std::ostream& out, bool json) {
    if (json) {
        out << MouseFields().Json() << "\n";
        return;
    }
    out << "[MS]\n";
    MouseFields().Text(out, "  ");
}

void PrintSensorRecords(std::ostream& out, bool json) {
    if (json) {
        out << SensorsJson() << "\n";
        return;
    }
    // The same sections are skipped as in the JSON form, and each heading uses the 1-based section
    // number.
    for (int n = 0; n < config::kSensorSections; ++n) {
        if (app::gVar.sensors[n].Sensor == 0) continue;
        out << "[SENSOR_" << n + 1 << "]\n";
        SensorFields(n + 1, app::gVar.sensors[n]).Text(out, "  ");
    }
}

void PrintCurrentSensor(std::ostream& out, bool json) {
    if (json) {
        out << CurrentSensorFields().Json() << "\n";
        return;
    }
    out << "current sensor\n";
    CurrentSensorFields().Text(out, "  ");
}

void PrintDefaultKeyTables(std::ostream& out, bool json) {
    if (json) {
        out << KeyTablesJson() << "\n";
        return;
    }
    // The text form lists each table as "mode N default keys", with one line per key: its number,
    // FunID and Param as eight hex digits, the hardware index, then the key's display text.
    for (int t = 0; t < config::kMsKeyTables; ++t) {
        out << "mode " << t + 1 << " default keys\n";
        for (int k = 0; k < KeyCount(); ++k) {
            const keys::KeyInfo& ki = app::gVar.keys.msKeys[t][k];
            char line[160];
            // The 160-byte buffer holds only the fixed-width prefix. The display text is streamed
            // after it, so the buffer does not limit its length.
            std::snprintf(line, sizeof line, "  K%-2d FunID=0x%08X Hw=%-2u Param=0x%08X  ", k + 1, ki.FunID,
                          ki.HwIndex, ki.Param);
            out << line << keys::FunctionText(ki) << "\n";
        }
    }
}

// The JSON form is built from the same helpers as the four separate reports, while the text form
// calls those reports in order.
void PrintMouseReport(std::ostream& out, bool json) {
    if (json) {
        out << "{\"mouse\": " << MouseFields().Json() << ", \"sensors\": " << SensorsJson()
            << ", \"currentSensor\": " << CurrentSensorFields().Json()
            << ", \"keyTables\": " << KeyTablesJson() << "}\n";
        return;
    }
    PrintMouseSection(out, false);
    PrintSensorRecords(out, false);
    PrintCurrentSensor(out, false);
    PrintDefaultKeyTables(out, false);
}

}  // namespace tarsel::cli
