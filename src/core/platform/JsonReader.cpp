/*
 * Parses JSON text into a tree of JsonNode values by recursive descent and reads typed members
 * from object nodes. JsonParser moves one cursor through the text; Value picks the kind from the
 * next character, Items fills an object's parallel key and item lists or an array's items, and
 * String and Number read scalars. Only the first failure is kept, with the cursor offset, and
 * ParseJson also requires nothing but blanks after the root value. Strings come out as UTF-8, with
 * bad bytes and some escapes replaced by U+FFFD.
 */
#include "core/platform/JsonReader.h"

#include <cmath>
#include <cstdlib>

#include "core/platform/WideText.h"

namespace tarsel::platform {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the valid UTF-8 sequence at s[i], or 0.
size_t Utf8Length(std::string_view s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    // Beyond the lead-byte ranges, the checks below reject overlong forms, UTF-16 surrogates and
    // code points above U+10FFFF: ED A0 80, a surrogate, gives 0, as does F4 90 80 80.
    size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    if (n == 3 && ((c == 0xE0 && b(i + 1) < 0xA0) || (c == 0xED && b(i + 1) >= 0xA0))) return 0;
    if (n == 4 && ((c == 0xF0 && b(i + 1) < 0x90) || (c == 0xF4 && b(i + 1) >= 0x90))) return 0;
    return n;
}

}  // namespace

class JsonParser {
  public:
    explicit JsonParser(std::string_view t) : m_t(t) {}

    bool Value(JsonNode& out, int depth) {
        // Depth grows by one per nested object or array, so input deeper than kJsonMaxDepth fails
        // before the recursion goes further.
        if (depth > kJsonMaxDepth) return Fail("nested too deeply");
        Blanks();
        if (m_i >= m_t.size()) return Fail("value missing");
        const char c = m_t[m_i];
        if (c == '{' || c == '[') return Items(out, depth, c == '{');
        if (c == '"') {
            out.m_type = JsonNode::Type::String;
            return String(out.m_str);
        }
        if (Word("true")) {
            out.m_type = JsonNode::Type::Bool;
            out.m_bool = true;
            return true;
        }
        // false sets only the type, and null leaves the node as constructed, relying on the
        // JsonNode defaults.
        if (Word("false")) {
            out.m_type = JsonNode::Type::Bool;
            return true;
        }
        if (Word("null")) return true;
        return Number(out);
    }

    bool End() {
        Blanks();
        // Fail returns false, so this is true only when the whole text was used.
        return m_i == m_t.size() || Fail("text after the value");
    }

    std::string why;

  private:
    bool Fail(const char* reason) {
        // A failure unwinds through many failing frames; only the innermost, first reason is kept.
        if (why.empty()) why = std::string(reason) + " at offset " + std::to_string(m_i);
        return false;
    }
    void Blanks() {
        while (m_i < m_t.size() &&
               (m_t[m_i] == ' ' || m_t[m_i] == '\t' || m_t[m_i] == '\n' || m_t[m_i] == '\r'))
            ++m_i;
    }
    bool Word(std::string_view w) {
        if (m_t.substr(m_i, w.size()) != w) return false;
        m_i += w.size();
        return true;
    }
    // An object's members or an array's items, after the opening bracket.
    bool Items(JsonNode& out, int depth, bool object) {
        out.m_type = object ? JsonNode::Type::Object : JsonNode::Type::Array;
        const char close = object ? '}' : ']';
        ++m_i;  // '{' or '['
        Blanks();
        // An empty {} or [] ends here; after a comma the loop requires another member or item, so
        // a trailing comma fails.
        if (m_i < m_t.size() && m_t[m_i] == close) return ++m_i, true;
        for (;;) {
            Blanks();
            if (object) {
                if (m_i >= m_t.size() || m_t[m_i] != '"') return Fail("member name expected");
                std::string key;
                if (!String(key)) return false;
                Blanks();
                if (m_i >= m_t.size() || m_t[m_i] != ':') return Fail("':' expected");
                ++m_i;
                // The key is stored before its value; a failing value aborts the whole parse, so
                // m_keys and m_items never stay out of step in a returned tree.
                out.m_keys.push_back(std::move(key));
            }
            JsonNode v;
            if (!Value(v, depth + 1)) return false;
            out.m_items.push_back(std::move(v));
            Blanks();
            if (m_i < m_t.size() && m_t[m_i] == ',') {
                ++m_i;
                continue;
            }
            if (m_i < m_t.size() && m_t[m_i] == close) return ++m_i, true;
            return Fail(object ? "',' or '}' expected" : "',' or ']' expected");
        }
    }
    bool Hex4(uint32_t& v) {
        // Needs four characters; the cursor advances even past a bad digit, which only affects the
        // reported offset.
        if (m_i + 4 > m_t.size()) return Fail("short \\u escape");
        v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = m_t[m_i++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return Fail("bad \\u escape");
        }
        return true;
    }
    bool String(std::string& out) {
        ++m_i;  // '"'
        while (m_i < m_t.size()) {
            const unsigned char c = static_cast<unsigned char>(m_t[m_i]);
            if (c == '"') return ++m_i, true;
            if (c == '\\') {
                // A backslash at the very end breaks out to the unterminated-string failure.
                if (++m_i >= m_t.size()) break;
                const char e = m_t[m_i++];
                switch (e) {
                    case '"':
                        out += '"';
                        break;
                    case '\\':
                        out += '\\';
                        break;
                    case '/':
                        out += '/';
                        break;
                    case 'b':
                    // Backspace and form feed have no kept form and become U+FFFD.
                    case 'f': out += kReplacement; break;
                    case 'n': out += '\n'; break;
                    case 'r': out += '\r'; break;
                    case 't': out += '\t'; break;
                    case 'u': {
                        // A run of \u escapes is UTF-16: pairs join, a lone half becomes U+FFFD.
                        std::u16string units;
                        for (;;) {
                            uint32_t cu = 0;
                            if (!Hex4(cu)) return false;
                            const bool control = cu < 0x20 && cu != '\n' && cu != '\t' && cu != '\r';
                            units += control ? u'\uFFFD' : static_cast<char16_t>(cu);
                            if (m_t.substr(m_i, 2) != "\\u") break;
                            m_i += 2;
                        }
                        out += profiles::Utf16ToUtf8(units);
                        break;
                    }
                    default:
                        return Fail("bad escape");
                }
                continue;
            }
            // Raw control bytes are rejected; they must be escaped.
            if (c < 0x20) return Fail("control character in a string");
            if (c < 0x80) {
                out += static_cast<char>(c);
                ++m_i;
                continue;
            }
            const size_t n = Utf8Length(m_t, m_i);
            // An invalid sequence gives one U+FFFD for its first byte, and the scan resumes at the
            // next byte.
            if (n == 0) {
                out += kReplacement;
                ++m_i;
            } else {
                out.append(m_t.substr(m_i, n));
                m_i += n;
            }
        }
        return Fail("unterminated string");
    }
    bool Number(JsonNode& out) {
        const size_t start = m_i;
        if (m_i < m_t.size() && m_t[m_i] == '-') ++m_i;
        auto digits = [&] {
            const size_t from = m_i;
            while (m_i < m_t.size() && m_t[m_i] >= '0' && m_t[m_i] <= '9') ++m_i;
            return m_i > from;
        };
        if (!digits()) return Fail("value expected");
        if (m_i < m_t.size() && m_t[m_i] == '.') {
            ++m_i;
            if (!digits()) return Fail("digits expected");
        }
        if (m_i < m_t.size() && (m_t[m_i] == 'e' || m_t[m_i] == 'E')) {
            ++m_i;
            if (m_i < m_t.size() && (m_t[m_i] == '+' || m_t[m_i] == '-')) ++m_i;
            if (!digits()) return Fail("exponent expected");
        }
        out.m_type = JsonNode::Type::Number;
        // strtod reads the span just matched; a huge exponent gives infinity, which Int turns into
        // its fallback.
        out.m_number = std::strtod(std::string(m_t.substr(start, m_i - start)).c_str(), nullptr);
        return true;
    }

    std::string_view m_t;
    size_t m_i = 0;
};

const JsonNode* JsonNode::Get(std::string_view key) const {
    if (m_type != Type::Object) return nullptr;
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] == key) return &m_items[i];
    return nullptr;
}

std::string JsonNode::Str(std::string_view key, std::string fallback) const {
    const JsonNode* n = Get(key);
    // A member of another type gives the fallback just as a missing one does.
    return n && n->m_type == Type::String ? n->m_str : fallback;
}

int64_t JsonNode::Int(std::string_view key, int64_t fallback) const {
    const JsonNode* n = Get(key);
    if (!n || n->m_type != Type::Number || !std::isfinite(n->m_number)) return fallback;
    // Values outside about ±9.2e18 would not fit int64_t; inside, the cast truncates toward zero,
    // so 3.9 gives 3 and -3.9 gives -3.
    if (n->m_number < -9.2e18 || n->m_number > 9.2e18) return fallback;
    return static_cast<int64_t>(n->m_number);
}

bool JsonNode::Bool(std::string_view key, bool fallback) const {
    const JsonNode* n = Get(key);
    return n && n->m_type == Type::Bool ? n->m_bool : fallback;
}

std::optional<JsonNode> ParseJson(std::string_view text, std::string* why) {
    JsonParser p(text);
    JsonNode root;
    if (!p.Value(root, 0) || !p.End()) {
        // why is written only on failure.
        if (why) *why = p.why;
        return std::nullopt;
    }
    return root;
}

}  // namespace tarsel::platform
