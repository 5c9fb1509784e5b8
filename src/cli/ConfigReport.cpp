/*
 * Keeps a configuration report as an ordered list of named sections, each holding an ordered list
 * of items with a JSON value and a one-line text form side by side. The typed setters convert a
 * value into both forms and pass them to Value, which replaces an item with the same key in place
 * or appends a new one. Section reuses an existing section of the same name or appends one. Text
 * and Json walk the same sections and items, so both outputs list the same keys in the same order.
 */
#include "cli/ConfigReport.h"

#include "core/platform/Folders.h"

namespace tarsel::cli {
namespace {

// Produces a comma list with no spaces: {3, 4} gives "3,4", and an empty vector gives "".
std::string Join(const std::vector<int>& v) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::to_string(v[i]);
    return s;
}

// Keeps a text value on one line in the INI-like output.
std::string OneLine(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

}  // namespace

// Looks the key up linearly. A repeated key overwrites both forms but keeps its first position; a
// new key goes to the end. Returns *this so calls can be chained.
ReportSection& ReportSection::Value(const std::string& key, JsonValue json, std::string text) {
    for (Item& i : m_items)
        if (i.key == key) {
            i.json = std::move(json);
            i.text = std::move(text);
            return *this;
        }
    m_items.push_back({key, std::move(json), std::move(text)});
    return *this;
}

ReportSection& ReportSection::Int(const std::string& key, int64_t v) {
    return Value(key, JsonValue::Int(v), std::to_string(v));
}

ReportSection& ReportSection::Bool(const std::string& key, bool v) {
    return Value(key, JsonValue::Bool(v), v ? "1" : "0");
}

ReportSection& ReportSection::Str(const std::string& key, const std::string& v) {
    return Value(key, JsonValue::Str(v), OneLine(v));
}

ReportSection& ReportSection::Colour(const std::string& key, app::Colour c) {
    // The low byte comes first in the text, so 0x00332211 gives "17,34,51". The JSON keeps the
    // whole number.
    return Value(key, JsonValue::Int(c), Join({int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)}));
}

ReportSection& ReportSection::Point(const std::string& key, app::Point p) { return Ints(key, {p.x, p.y}); }

ReportSection& ReportSection::Rect(const std::string& key, const app::Rect& r) {
    return Ints(key, {r.left, r.top, r.right, r.bottom});
}

ReportSection& ReportSection::Ints(const std::string& key, const std::vector<int>& v) {
    return Value(key, JsonValue::Ints(v), Join(v));
}

// Returns a reference into m_sections, and emplace_back may reallocate the vector. A reference
// from an earlier call is therefore only usable until a new section is created.
ReportSection& ConfigReport::Section(const std::string& name) {
    for (ReportSection& s : m_sections)
        if (s.name() == name) return s;
    m_sections.emplace_back(name);
    return m_sections.back();
}

// A section "A" holding x=1, followed by a section "B", gives "[A]\nx=1\n\n[B]\n...".
std::string ConfigReport::Text() const {
    std::string out;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        if (i) out += '\n';
        out += "[" + m_sections[i].name() + "]\n";
        for (const auto& item : m_sections[i].items()) out += item.key + "=" + item.text + "\n";
    }
    return out;
}

JsonValue ConfigReport::Json() const {
    JsonValue root = JsonValue::Object();
    for (const ReportSection& s : m_sections) {
        JsonValue& obj = root.Set(s.name(), JsonValue::Object());
        for (const auto& item : s.items()) obj.Set(item.key, item.json);
    }
    return root;
}

ConfigReport BuildConfigReport(const ReportContext& ctx) {
    ConfigReport report;
    for (SectionPrinter p : ConfigSectionPrinters()) p(ctx, report);
    return report;
}

// The program folder's existence is checked only when --program-dir was given. A failed RunStartup
// is reported with a fixed message that suggests that option.
bool RunStartupForCommand(const CommonOptions& options, app::StartupResult& result, std::string& error) {
    if (options.programDir && !platform::DirectoryExists(*options.programDir)) {
        error = "program folder '" + *options.programDir + "' does not exist";
        return false;
    }
    app::StartupOptions so;
    so.programDir = options.programDir;
    so.dataDir = options.dataDir;
    result = app::RunStartup(so);
    if (!result.ok) {
        error = "the program folder cannot be found (give --program-dir)";
        return false;
    }
    return true;
}

// Takes the messages raised up to the moment of the call. When none were raised, the result is an
// empty array.
void AddMessagesJson(JsonValue& root) {
    JsonValue& messages = root.Set("messages", JsonValue::Array());
    for (const RaisedMessage& m : RaisedMessages()) {
        JsonValue& o = messages.Push(JsonValue::Object());
        o.Set("caption", JsonValue::Str(m.caption));
        o.Set("text", JsonValue::Str(m.text));
    }
}

}  // namespace tarsel::cli
