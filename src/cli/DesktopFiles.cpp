// Desktop entry and AppStream metainfo of the installed program.
#include "cli/DesktopFiles.h"

#include <cstdint>

namespace tarsel::cli {
namespace {

// Length of the UTF-8 sequence starting at s[i] when it is a valid, shortest-form encoding of a
// Unicode scalar value; 0 otherwise.
size_t ValidSequence(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    size_t n;
    uint32_t cp;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4, cp = c & 0x07;
    else
        return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    // C1 controls (U+0080..U+009F) count as control characters too.
    if (cp >= 0x80 && cp <= 0x9F) return 0;
    return n;
}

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
    std::string o;
    for (char c : s) {
        if (c == '\\') o += '\\';
        o += c;
    }
    return o;
}

}  // namespace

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

std::string DesktopEntryText(const std::string& name) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           DesktopEscape(name) +
           "\n"
           "GenericName=Gaming Device Settings\n"
           "GenericName[de]=Einstellungen für Spielgeräte\n"
           "Comment=Configure buttons, macros, DPI and lighting of the gaming mouse\n"
           "Comment[de]=Tasten, Makros, DPI und Beleuchtung der Spielemaus einstellen\n"
           "Exec=tarsel\n"
           "Icon=" +
           std::string(kAppId) +
           "\n"
           "Terminal=false\n"
           "Categories=Settings;HardwareSettings;\n"
           "Keywords=mouse;keyboard;macro;DPI;lighting;\n"
           "StartupNotify=true\n";
}

std::string MetainfoText(const std::string& name) {
    const std::string id = kAppId;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<component type=\"desktop-application\">\n"
           "  <id>" +
           id +
           "</id>\n"
           "  <metadata_license>CC0-1.0</metadata_license>\n"
           "  <project_license>LicenseRef-proprietary</project_license>\n"
           "  <name>" +
           XmlEscape(name) +
           "</name>\n"
           "  <summary>Configure gaming mice, keyboards and a lit mouse pad</summary>\n"
           "  <developer_name>The Tarsel developers</developer_name>\n"
           "  <description>\n"
           "    <p>Assign a function to every mouse button, record macros and recoil macros, set up to\n"
           "    ten DPI levels, the report rate, the lift-off distance and the lighting, and keep named\n"
           "    profiles. The settings are written to the device over USB.</p>\n"
           "  </description>\n"
           "  <launchable type=\"desktop-id\">" +
           id +
           ".desktop</launchable>\n"
           "  <categories>\n"
           "    <category>Settings</category>\n"
           "    <category>HardwareSettings</category>\n"
           "  </categories>\n"
           "  <provides>\n"
           "    <binary>tarsel</binary>\n"
           "    <binary>tarselctl</binary>\n"
           "  </provides>\n"
           "  <content_rating type=\"oars-1.1\"/>\n"
           "</component>\n";
}

}  // namespace tarsel::cli
