// Desktop entry and AppStream metainfo of the installed program.
#include "cli/DesktopFiles.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "core/config/GeneralConfig.h"
#include "core/config/GlobalVars.h"
#include "core/platform/Folders.h"
#include "core/platform/Hooks.h"
#include "core/platform/IniFile.h"
#include "core/platform/Texts.h"

namespace tarsel::cli {
namespace {

// Length of the UTF-8 sequence starting at s[i] when it is a valid, shortest-form encoding of a
// Unicode scalar value; 0 otherwise.
size_t ValidSequence(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    size_t n;
    uint32_t cp;
    // Every ASCII byte counts as valid here, control characters included; CleanProductName filters
    // those out.
    if (c < 0x80) return 1;
    // Lead bytes 0xC0, 0xC1 and 0xF5 to 0xFF are refused, so two-byte overlong forms never pass.
    // For example, C3 A9 gives n=2 and cp=(3<<6)|0x29=0xE9.
    if (c >= 0xC2 && c <= 0xDF)
        n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4, cp = c & 0x07;
    else
        return 0;
    // A sequence cut off by the end of the string is invalid.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Rejects overlong three- and four-byte forms and values above U+10FFFF.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    // UTF-16 surrogate values are not scalar values, so they are rejected.
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    // C1 controls (U+0080..U+009F) count as control characters too.
    if (cp >= 0x80 && cp <= 0x9F) return 0;
    return n;
}

// Escapes &, <, > and ", but not the apostrophe. That covers element text and double-quoted
// attributes, which are the only places MetainfoText uses it.
std::string XmlEscape(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
            case '&':
                o += "&amp;";
                break;
            case '<':
                o += "&lt;";
                break;
            case '>':
                o += "&gt;";
                break;
            case '"':
                o += "&quot;";
                break;
            default:
                o += c;
        }
    }
    return o;
}

// A desktop entry value: the backslash is the only character with a meaning in a clean name.
std::string DesktopEscape(const std::string& s) {
    // Doubles each backslash, so a\b becomes a\\b.
    std::string o;
    for (char c : s) {
        if (c == '\\') o += '\\';
        o += c;
    }
    return o;
}

}  // namespace

// Drops invalid UTF-8, C0 and C1 controls and DEL. Runs of spaces, tabs and line breaks collapse
// into one space, and blanks are trimmed at both ends. For example, "  My\t\tMouse\n" gives "My
// Mouse", and "A\x01B" gives "AB". When nothing is left, fallback is returned.
std::string CleanProductName(const std::string& title, const std::string& fallback) {
    std::string out;
    bool blank = false;
    for (size_t i = 0; i < title.size();) {
        const size_t n = ValidSequence(title, i);
        if (n == 0) {
            ++i;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(title[i]);
        if (n == 1 && (c < 0x20 || c == 0x7F || c == ' ')) {
            // Tabs and line breaks become blanks; other controls vanish.
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') blank = !out.empty();
            ++i;
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out.append(title, i, n);
        i += n;
    }
    return out.empty() ? fallback : out;
}

namespace {

// The program's own descriptions, in the languages the demo product speaks.
struct Translated {
    const char* language;
    const char* genericName;
    const char* summary;
    const char* comment;
    const char* keywords;
};
// The entry with an empty language gives the plain keys, and the others give key[lang].
// MetainfoText takes its keyword list from kTexts[0] only.
const Translated kTexts[] = {
    {"", "Gaming Device Settings", "Configure gaming mice, keyboards and a lit mouse pad",
     "Configure buttons, macros, DPI and lighting of the gaming mouse",
     "mouse;keyboard;mouse pad;macro;DPI;lighting;gaming;"},
    {"de", "Einstellungen für Spielgeräte", "Spielemäuse, Tastaturen und ein beleuchtetes Mauspad einstellen",
     "Tasten, Makros, DPI und Beleuchtung der Spielemaus einstellen",
     "Maus;Tastatur;Mauspad;Makro;DPI;Beleuchtung;Spiele;"},
    {"fr", "Réglages des périphériques de jeu",
     "Configurer les souris et claviers de jeu et un tapis de souris lumineux",
     "Régler les boutons, les macros, les DPI et l'éclairage de la souris de jeu",
     "souris;clavier;tapis de souris;macro;DPI;éclairage;jeu;"},
};

// Four uppercase hex digits: 0x46d gives "046D".
std::string Hex4(uint16_t v) {
    char b[8];
    std::snprintf(b, sizeof b, "%04X", v);
    return b;
}

}  // namespace

// Uses cfg.ini's OPT Title, cleaned and capped at 100, for every language when it is set.
// Otherwise, for each language it loads the text file and takes tc_title. The first entry is the
// default with an empty language. gVar.lists and the loaded texts are changed, and LangIndex is
// left at the last language.
std::vector<ProductTitle> ProductTitles(const std::string& programFolder, const std::string& fallback) {
    const std::string folder = platform::WithSlash(programFolder);
    const platform::IniFile cfg = platform::IniFile::Load(platform::FindFileNoCase(folder, "cfg.ini"));
    const std::string own = CleanProductName(cfg.GetString("OPT", "Title", "", 100), "");
    // The language list as the program reads it; its messages belong to check-config, not here.
    platform::ScopedMessageCapture quiet;
    app::LoadLangSkinLists(cfg, platform::IniFile::Parse(""));
    app::LangSkinLists& lists = app::gVar.lists;
    std::vector<ProductTitle> out;
    // The loop runs at least once, so a default title exists even when there is no language list.
    const int count = std::max(1, lists.nLangs);
    for (int i = 0; i < count; ++i) {
        lists.LangIndex = i;
        std::string title = own;
        if (title.empty()) {
            app::LoadTexts(app::TextFilePath(folder));
            title = CleanProductName(app::Text("tc_title"), fallback);
        }
        // Index 0 is always the default entry. Later languages use their folder as the language
        // code.
        const std::string language = i == 0 || lists.nLangs == 0 ? "" : lists.langs[i].folder;
        // Each later title is compared only with the first: titles "A", "A", "B" keep entries 0
        // and 2.
        if (i == 0 || title != out.front().title) out.push_back({language, title});
    }
    return out;
}

// Reads a Debian-style changelog. A header line that does not start with a space and contains " ("
// gives the version between the parentheses, with any "-revision" dropped and any "epoch:" prefix
// removed. For example, "tarsel (1:2.3.4-1) unstable" gives "2.3.4". A following " -- " trailer
// line supplies the release date.
std::vector<Release> ReleasesOfChangelog(const std::string& text) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<Release> out;
    std::istringstream in(text);
    std::string version;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != ' ' && line.find(" (") != std::string::npos) {
            const size_t open = line.find(" (") + 2, close = line.find(')', open);
            version = close == std::string::npos ? "" : line.substr(open, close - open);
            if (const size_t dash = version.rfind('-'); dash != std::string::npos) version.resize(dash);
            if (const size_t colon = version.find(':'); colon != std::string::npos)
                version.erase(0, colon + 1);
        } else if (line.rfind(" -- ", 0) == 0 && !version.empty()) {
            // " -- Name <mail>  Tue, 15 Dec 2026 07:00:00 +0000"
            int day = 0, year = 0;
            char month[4] = {};
            // The date is taken after the first ", " that follows ">  ". If either is missing,
            // find returns npos and the line is skipped.
            const size_t comma = line.find(", ", line.find(">  "));
            if (comma != std::string::npos &&
                std::sscanf(line.c_str() + comma + 2, "%d %3s %d", &day, month, &year) == 3) {
                // An unknown month adds nothing. Either way the version is cleared, so each
                // trailer pairs only with the header above it. Day 5 of "Mar" in year Y gives
                // "Y-03-05".
                for (int m = 0; m < 12; ++m) {
                    if (std::string(month) != kMonths[m]) continue;
                    char date[16];
                    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, m + 1, day);
                    out.push_back({version, date});
                }
            }
            version.clear();
        }
    }
    return out;
}

// Needs all 24 header bytes, the eight-byte signature, and "IHDR" at offset 12. Width and height
// are read as big-endian 32-bit values at offsets 16 and 20. Returns nullopt when the file cannot
// be opened or read, or when any of these checks fails.
std::optional<std::pair<int, int>> PngSize(const std::string& path) {
    std::string why;
    const int fd = platform::OpenRegularFile(path, &why);
    if (fd < 0) return std::nullopt;
    unsigned char head[24] = {};
    const std::optional<size_t> n = platform::ReadUpTo(fd, head, sizeof head, &why);
    ::close(fd);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!n || *n < sizeof head || std::memcmp(head, kSignature, 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0)
        return std::nullopt;
    auto be32 = [&](int at) {
        return static_cast<int>((uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) |
                                (uint32_t{head[at + 2]} << 8) | head[at + 3]);
    };
    return std::pair{be32(16), be32(20)};
}

std::string DesktopEntryText(const DesktopInfo& info) {
    // Falls back to "Tarsel" when there are no titles. The first title becomes the plain Name, and
    // the others become Name[lang].
    const std::string name = info.titles.empty() ? "Tarsel" : info.titles.front().title;
    std::string t = "[Desktop Entry]\nType=Application\nName=" + DesktopEscape(name) + "\n";
    for (size_t i = 1; i < info.titles.size(); ++i)
        t += "Name[" + info.titles[i].language + "]=" + DesktopEscape(info.titles[i].title) + "\n";
    // The member pointer selects which field of each translation to write, producing the plain key
    // first and then one key[lang] line per language.
    auto each = [&](const char* key, const char* Translated::*field) {
        for (const Translated& x : kTexts)
            t += std::string(key) + (*x.language ? std::string("[") + x.language + "]" : "") + "=" +
                 x.*field + "\n";
    };
    each("GenericName", &Translated::genericName);
    each("Comment", &Translated::comment);
    t += "Exec=tarsel\nIcon=" + std::string(kAppId) +
         "\n"
         "Terminal=false\n"
         "Categories=Settings;HardwareSettings;\n";
    each("Keywords", &Translated::keywords);
    t += "StartupNotify=true\nStartupWMClass=" + std::string(platform::kWindowClass) + "\n";
    return t;
}

std::string MetainfoText(const DesktopInfo& info) {
    const std::string id = kAppId;
    const std::string name = info.titles.empty() ? "Tarsel" : info.titles.front().title;
    std::string t =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<component type=\"desktop-application\">\n"
        "  <id>" +
        id +
        "</id>\n"
        "  <metadata_license>CC0-1.0</metadata_license>\n"
        "  <project_license>LicenseRef-proprietary</project_license>\n"
        "  <name>" +
        XmlEscape(name) + "</name>\n";
    for (size_t i = 1; i < info.titles.size(); ++i)
        t += "  <name xml:lang=\"" + XmlEscape(info.titles[i].language) + "\">" +
             XmlEscape(info.titles[i].title) + "</name>\n";
    // Writes one summary per translation, with xml:lang only on the translated ones.
    for (const Translated& x : kTexts)
        t += std::string("  <summary") +
             (*x.language ? std::string(" xml:lang=\"") + x.language + "\"" : "") + ">" +
             XmlEscape(x.summary) + "</summary>\n";
    t += "  <developer_name>The Tarsel developers</developer_name>\n"
         "  <url type=\"homepage\">https://example.org/tarsel</url>\n"
         "  <description>\n"
         "    <p>Assign a function to every mouse button, record macros and recoil macros, set up to\n"
         "    ten DPI levels, the report rate, the lift-off distance and the lighting, and keep named\n"
         "    profiles. The settings are written to the device over USB.</p>\n"
         "  </description>\n"
         "  <launchable type=\"desktop-id\">" +
         id + ".desktop</launchable>\n";
    // The screenshot block appears only when a URL is given; its width and height are written as
    // given.
    if (!info.screenshotUrl.empty()) {
        t += "  <screenshots>\n"
             "    <screenshot type=\"default\">\n"
             "      <caption>The main window with the demo mouse</caption>\n"
             "      <image type=\"source\" width=\"" +
             std::to_string(info.screenshotWidth) + "\" height=\"" + std::to_string(info.screenshotHeight) +
             "\">" + XmlEscape(info.screenshotUrl) +
             "</image>\n"
             "    </screenshot>\n"
             "  </screenshots>\n";
    }
    t += "  <categories>\n"
         "    <category>Settings</category>\n"
         "    <category>HardwareSettings</category>\n"
         "  </categories>\n"
         "  <keywords>\n";
    // The keyword string is split on ';'. The empty piece left by the trailing ';' is skipped.
    std::istringstream words(kTexts[0].keywords);
    for (std::string w; std::getline(words, w, ';');)
        if (!w.empty()) t += "    <keyword>" + XmlEscape(w) + "</keyword>\n";
    t += "  </keywords>\n"
         "  <provides>\n"
         "    <binary>tarsel</binary>\n"
         "    <binary>tarselctl</binary>\n";
    // The devices the program is for, as the kernel announces them (usb:vVVVVpPPPP…): software
    // centres offer the program when such a device is plugged in.
    std::vector<UsbId> ids = info.devices;
    // Sorting and then erasing adjacent equal entries removes duplicate devices. Vendor 0x1234
    // with product 0x0001 gives "usb:v1234p0001d*".
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (const UsbId& d : ids)
        t += "    <modalias>usb:v" + Hex4(d.vid) + "p" + Hex4(d.pid) + "d*</modalias>\n";
    t += "  </provides>\n";
    if (!info.releases.empty()) {
        t += "  <releases>\n";
        // Releases are written in the order given, and the date is inserted without escaping.
        for (const Release& r : info.releases)
            t += "    <release version=\"" + XmlEscape(r.version) + "\" date=\"" + r.date + "\"/>\n";
        t += "  </releases>\n";
    }
    t += "  <content_rating type=\"oars-1.1\"/>\n"
         "</component>\n";
    return t;
}

}  // namespace tarsel::cli
