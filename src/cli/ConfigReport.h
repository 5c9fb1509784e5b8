#pragma once
// The effective configuration as tarselctl prints it: named sections of key/value pairs, printed
// as INI-like text or as one JSON object per section.
//
// Adding a section (mouse, sensors, key tables, ...): write
//     void PrintMySection(const ReportContext& ctx, ConfigReport& report)
// in its own file under src/cli/, filling report.Section("MS").Int("PID", ...) and so on from
// gVar, declare it below and add it to the list in ConfigSectionPrinters() (ConfigPrinters.cpp).
// Keys are the cfg.ini key names; values use the typed setters so both outputs stay consistent.
#include <cstdint>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/Json.h"
#include "core/app/Startup.h"
#include "core/config/OptConfig.h"

namespace tarsel::cli {

class ReportSection {
  public:
    explicit ReportSection(std::string name) : m_name(std::move(name)) {}
    const std::string& name() const { return m_name; }

    ReportSection& Int(const std::string& key, int64_t v);
    ReportSection& Bool(const std::string& key, bool v);
    ReportSection& Str(const std::string& key, const std::string& v);
    // Text "r,g,b"; JSON the colour value 0x00BBGGRR as a number.
    ReportSection& Colour(const std::string& key, app::Colour c);
    ReportSection& Point(const std::string& key, app::Point p);              // "x,y" / [x, y]
    ReportSection& Rect(const std::string& key, const app::Rect& r);         // "l,t,r,b" / [l, t, r, b]
    ReportSection& Ints(const std::string& key, const std::vector<int>& v);  // "a,b,c" / [a, b, c]
    // Any value with its own text form.
    ReportSection& Value(const std::string& key, JsonValue json, std::string text);

    struct Item {
        std::string key;
        JsonValue json;
        std::string text;
    };
    const std::vector<Item>& items() const { return m_items; }

  private:
    std::string m_name;
    std::vector<Item> m_items;
};

class ConfigReport {
  public:
    // The section named `name`, created at the end when new.
    ReportSection& Section(const std::string& name);
    // "[NAME]" lines followed by "key=value" lines, a blank line between sections.
    std::string Text() const;
    // {"NAME": {"key": value, ...}, ...}
    JsonValue Json() const;

  private:
    std::vector<ReportSection> m_sections;
};

struct ReportContext {
    const app::StartupResult& startup;
    const std::vector<RaisedMessage>& messages;
};

using SectionPrinter = void (*)(const ReportContext& ctx, ConfigReport& report);

// The printers in output order.
const std::vector<SectionPrinter>& ConfigSectionPrinters();
// Runs every printer.
ConfigReport BuildConfigReport(const ReportContext& ctx);

// The printers of this file set (ConfigPrinters.cpp).
void PrintStartupSection(const ReportContext& ctx, ConfigReport& report);      // "startup"
void PrintOptSection(const ReportContext& ctx, ConfigReport& report);          // "OPT"
void PrintListsSection(const ReportContext& ctx, ConfigReport& report);        // "lang.ini" and lists
void PrintMacroLimitsSection(const ReportContext& ctx, ConfigReport& report);  // "macro_limits"
void PrintTextsSection(const ReportContext& ctx, ConfigReport& report);        // "texts"

// Loads the program folder as start-up does for a command (checks that --program-dir exists).
// On failure returns false with the reason in `error`.
// Appends the messages raised so far as "messages": [{"caption", "text"}, ...].
void AddMessagesJson(JsonValue& root);

bool RunStartupForCommand(const CommonOptions& options, app::StartupResult& result, std::string& error);

}  // namespace tarsel::cli
