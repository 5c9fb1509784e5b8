#include "core/platform/Texts.h"

#include <iconv.h>

#include <cstdio>
#include <map>
#include <pugixml.hpp>
#include <unordered_map>

#include "core/platform/Folders.h"
#include "core/platform/IniFile.h"
#include "core/platform/Strings.h"

namespace tarsel::app {
namespace {

std::map<std::string, std::string, std::less<>>& Store() {
    static std::map<std::string, std::string, std::less<>> s;
    return s;
}

void AddFamily(std::vector<std::string>& keys, const char* format, int count) {
    for (int i = 1; i <= count; ++i) {
        char name[32];  // a formed key has at most 29 characters
        std::snprintf(name, sizeof name, format, i);
        keys.emplace_back(name);
    }
}

std::vector<std::string> BuildKeys() {
    std::vector<std::string> k;
    for (const char* s :
         {"tc_title",    "tc_mutex",    "tc_config",   "tc_exit",       "tc_version",   "tc_web",
          "tc_facebook", "tc_twitter",  "tc_restore",  "tc_ok",         "tc_cancel",    "tc_apply",
          "tc_protitle", "tc_proname",  "tc_tips2",    "tc_click",      "tc_menu",      "tc_middle",
          "tc_forward",  "tc_back",     "tc_scrollup", "tc_scrolldown", "tc_dclick",    "tc_mac_def",
          "tc_key_off",  "tc_combokey", "tc_media",    "tc_snipe",      "tc_reportsw",  "tc_three",
          "tc_rgb",      "tc_rgbsw",    "tc_stroke",   "tc_mdsw",       "tc_titlt1",    "tc_titlt2",
          "tc_dpi",      "tc_dpiadd",   "tc_dpisub",   "tc_dpiloop",    "tc_customkey", "tc_hz",
          "tc_keysnipe", "tc_keysnipe2"})
        k.emplace_back(s);
    AddFamily(k, "tc_chiji%d", 20);
    for (const char* s : {"tc_fire",
                          "tc_fire1",
                          "tc_fire2",
                          "tc_fire3",
                          "tc_PL",
                          "tc_stop",
                          "tc_pre_media",
                          "tc_next_media",
                          "tc_vol_up",
                          "tc_vol_dw",
                          "tc_mute",
                          "tc_kbmedia_stop",
                          "tc_kbmedia_search",
                          "tc_kbmedia_mail",
                          "tc_kbmedia_main",
                          "tc_kbmedia_explore",
                          "tc_kbmedia_cal",
                          "tc_kbmedia_refresh",
                          "tc_kbmedia_favor",
                          "tc_kbmedia_msel",
                          "tc_macro",
                          "tc_macro_stop",
                          "tc_macro_start",
                          "tc_macro_list",
                          "tc_macro_key_list",
                          "tc_macro_auto",
                          "tc_macro_loop",
                          "tc_macro_loop1",
                          "tc_macro_loop2",
                          "tc_macro_loop3"})
        k.emplace_back(s);
    AddFamily(k, "tc_macro_msg%d", 36);
    AddFamily(k, "tc_msg%d", 30);
    AddFamily(k, "tc_ms%d", 21);
    AddFamily(k, "tc_kb%d", 7);
    AddFamily(k, "tc_ms_led%d", 15);
    AddFamily(k, "tc_ms2_led%d", 15);
    AddFamily(k, "tc_ms3_led%d", 10);
    AddFamily(k, "tc_kb_led%d", 17);
    AddFamily(k, "tc_pad_led%d", 15);
    AddFamily(k, "tc_game_mode%d", 10);
    for (const char* s : {"tc_brightness", "tc_speed", "tc_direct", "tc_fixline", "tc_debounce"})
        k.emplace_back(s);
    AddFamily(k, "tc_adv_str%d", 15);
    AddFamily(k, "tc_bullet%d", 20);
    AddFamily(k, "tc_hw%d", 4);
    for (const char* s : {"tc_sys_str1", "tc_sys_str2", "tc_sys_str3", "tc_sys_str4", "tc_sys_str5"})
        k.emplace_back(s);
    AddFamily(k, "tc_ex%d", 4);
    AddFamily(k, "tc_gunname%d", 7);
    // The program's own: profiles that follow the application in use.
    for (const char* s :
         {"tc_follow_button",  "tc_follow_title",     "tc_follow_seen",     "tc_follow_nothing",
          "tc_follow_idle",    "tc_follow_held",      "tc_follow_paused",   "tc_follow_running",
          "tc_follow_links",   "tc_follow_by_exe",    "tc_follow_by_class", "tc_follow_by_title",
          "tc_follow_pattern", "tc_follow_link",      "tc_follow_remove",   "tc_follow_desktop",
          "tc_follow_auto",    "tc_follow_when_none", "tc_follow_pause",    "tc_follow_switched",
          "tc_follow_back",    "tc_follow_only_exe",  "tc_follow_choose",   "tc_follow_processes"})
        k.emplace_back(s);
    // Why an apply did not reach the device, and the signature lighting page's sub-mode controls.
    for (const char* s : {"tc_nodev_apply", "tc_err_gone", "tc_err_noanswer", "tc_err_refused", "tc_ms2_sub",
                          "tc_ms2_extra1", "tc_ms2_extra2"})
        k.emplace_back(s);
    // The program's own: tool tips of the buttons that show a picture only.
    for (const char* s : {"tc_icon_close", "tc_icon_minimise", "tc_icon_add", "tc_icon_delete",
                          "tc_icon_edit", "tc_icon_pad", "tc_icon_left", "tc_icon_right", "tc_icon_switch",
                          "tc_icon_levels", "tc_icon_remove", "tc_icon_up", "tc_icon_down"})
        k.emplace_back(s);
    return k;
}

constexpr size_t kDetectBytes = 1024;  // the start of the file that decides the encoding

using platform::FindNoCase;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Value of `name` = "value" (or 'value', or unquoted up to a blank, ';', '>' or '/') inside `tag`.
std::string AttributeValue(std::string_view tag, std::string_view name) {
    size_t pos = 0;
    while ((pos = FindNoCase(tag, name, pos)) != std::string_view::npos) {
        size_t i = pos + name.size();
        pos = i;
        while (i < tag.size() && IsBlank(tag[i])) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && IsBlank(tag[i])) ++i;
        if (i >= tag.size()) return {};
        if (tag[i] == '"' || tag[i] == '\'') {
            size_t close = tag.find(tag[i], i + 1);
            if (close == std::string_view::npos) return {};
            return std::string(tag.substr(i + 1, close - i - 1));
        }
        size_t end = i;
        while (end < tag.size() && !IsBlank(tag[end]) && tag[end] != ';' && tag[end] != '>' &&
               tag[end] != '/')
            ++end;
        return std::string(tag.substr(i, end - i));
    }
    return {};
}

// The encoding attribute of a leading XML declaration.
std::string DeclaredXmlEncoding(std::string_view head) {
    size_t i = 0;
    while (i < head.size() && IsBlank(head[i])) ++i;
    if (head.substr(i, 5) != "<?xml") return {};
    size_t end = head.find("?>", i);
    if (end == std::string_view::npos) end = head.size();
    return AttributeValue(head.substr(i + 5, end - i - 5), "encoding");
}

// The charset of a content-type meta element inside head (or an HTML5 <meta charset=...>).
std::string DeclaredMetaCharset(std::string_view head) {
    size_t h = FindNoCase(head, "<head");
    if (h == std::string_view::npos) return {};
    size_t headEnd = FindNoCase(head, "</head", h);
    std::string_view region =
        head.substr(h, headEnd == std::string_view::npos ? std::string_view::npos : headEnd - h);
    size_t m = 0;
    while ((m = FindNoCase(region, "<meta", m)) != std::string_view::npos) {
        size_t close = region.find('>', m);
        std::string_view tag =
            region.substr(m, close == std::string_view::npos ? std::string_view::npos : close - m);
        m += 5;
        std::string direct = AttributeValue(tag, "charset");
        if (!direct.empty() && FindNoCase(tag, "http-equiv") == std::string_view::npos) return direct;
        if (FindNoCase(AttributeValue(tag, "http-equiv"), "content-type") == std::string_view::npos) continue;
        std::string content = AttributeValue(tag, "content");
        size_t cs = FindNoCase(content, "charset");
        if (cs == std::string::npos) continue;
        std::string v = AttributeValue(content.substr(cs), "charset");
        if (!v.empty()) return v;
    }
    return {};
}

bool KnownToIconv(const std::string& name) {
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    return true;
}

// Maps a declared name to the encoding the bytes are really read in. A UTF-16 or UTF-32
// declaration without a byte-order mark is believed only when the bytes hold zero bytes in the
// matching places; a declaration readable as 8-bit text cannot be a 16-bit encoding.
std::string ResolveDeclared(std::string declared, std::string_view bytes) {
    std::string n = platform::ToLowerAscii(declared);
    const bool wide16 =
        n.rfind("utf-16", 0) == 0 || n.rfind("utf16", 0) == 0 || n == "unicode" || n == "ucs-2";
    const bool wide32 = n.rfind("utf-32", 0) == 0 || n.rfind("utf32", 0) == 0 || n == "ucs-4";
    if (wide16 || wide32) {
        const size_t unit = wide16 ? 2 : 4;
        if (bytes.size() < unit) return "UTF-8";
        const bool le = bytes[0] != 0 && bytes[1] == 0;
        const bool be = bytes[0] == 0 && bytes[unit - 1] != 0;
        if (!le && !be) return "UTF-8";
        return std::string(wide16 ? "UTF-16" : "UTF-32") + (le ? "LE" : "BE");
    }
    if (n == "utf-8" || n == "utf8") return "UTF-8";
    return KnownToIconv(declared) ? declared : std::string();
}

const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

// Direct text and CDATA children of an element, joined.
std::string TextContent(pugi::xml_node node) {
    std::string out;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return out;
}

// The text of every element a key lookup can reach: the children of the first `config` child of
// the root, then those of the `config` elements nested inside it, one level after the other. The
// outermost `config` holding a name wins, and within it the first element of that name. Walking
// the chain once keeps a deeply nested file from costing one walk per key.
std::unordered_map<std::string, std::string> ReachableTexts(const pugi::xml_document& doc) {
    std::unordered_map<std::string, std::string> texts;
    pugi::xml_node root = doc.document_element();
    if (!root) return texts;
    for (pugi::xml_node cfg = root.child("config"); cfg; cfg = cfg.child("config"))
        for (pugi::xml_node n = cfg.first_child(); n; n = n.next_sibling())
            if (n.type() == pugi::node_element) texts.emplace(n.name(), TextContent(n));
    return texts;
}

}  // namespace

const std::string& Text(std::string_view key) {
    auto it = Store().find(key);
    return it == Store().end() ? EmptyText() : it->second;
}

void SetText(std::string_view key, std::string value) { Store()[std::string(key)] = std::move(value); }

const std::vector<std::string>& TextKeys() {
    static const std::vector<std::string> keys = BuildKeys();
    return keys;
}

std::string DetectXmlEncoding(std::string_view bytes) {
    auto starts = [&](std::string_view bom) { return bytes.substr(0, bom.size()) == bom; };
    if (starts("\xEF\xBB\xBF")) return "UTF-8";
    if (starts("\xFF\xFE")) return "UTF-16LE";
    if (starts("\xFE\xFF")) return "UTF-16BE";
    // The head is searched as 8-bit text; zero bytes are dropped so that a 16-bit file without a
    // mark shows its declaration too.
    std::string head;
    for (char c : bytes.substr(0, kDetectBytes))
        if (c != '\0') head += c;
    std::string declared = DeclaredXmlEncoding(head);
    if (declared.empty()) declared = DeclaredMetaCharset(head);
    if (!declared.empty()) {
        std::string resolved = ResolveDeclared(declared, bytes);
        if (!resolved.empty()) return resolved;
    }
    if (!bytes.empty() && bytes[0] == '<') return "UTF-8";
    // The ANSI code page of a Western system.
    return "CP1252";
}

std::string DecodeXmlFile(std::string_view bytes) {
    const std::string enc = DetectXmlEncoding(bytes);
    std::string_view body = bytes;
    if (body.substr(0, 3) == "\xEF\xBB\xBF")
        body.remove_prefix(3);
    else if (body.substr(0, 2) == "\xFF\xFE" || body.substr(0, 2) == "\xFE\xFF")
        body.remove_prefix(2);
    std::string out = enc == "UTF-8" && platform::IsValidUtf8(body) ? std::string(body)
                                                                    : platform::ConvertToUtf8(body, enc);
    std::erase(out, '\0');
    return out;
}

int LoadTextsFromBytes(std::string_view bytes) {
    const std::string text = DecodeXmlFile(bytes);
    pugi::xml_document doc;
    // Parse problems are not looked at: whatever was parsed before the problem is used.
    doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    const auto texts = ReachableTexts(doc);
    int found = 0;
    for (const std::string& key : TextKeys()) {
        auto it = texts.find(key);
        if (it != texts.end()) ++found;
        SetText(key, it != texts.end() ? it->second : std::string());
    }
    return found;
}

int LoadTexts(const std::string& path) {
    std::optional<std::string> bytes = platform::ReadFile(path);
    return LoadTextsFromBytes(bytes ? std::string_view(*bytes) : std::string_view());
}

}  // namespace tarsel::app
