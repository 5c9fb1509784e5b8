/*
 * Builds JSON values from factory functions, serialises them with two-space indentation, and
 * checks whether text is a single JSON document. Objects keep their fields in a vector of pairs,
 * so output follows insertion order and key lookups are linear. PrintJson is the single writer to
 * stdout and records that it ran, so the command line can tell whether a command already printed
 * its JSON result. The checker is separate from the value type: it only validates text and builds
 * nothing.
 */
#include "cli/Json.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "core/platform/IniFile.h"

namespace tarsel::cli {

JsonValue JsonValue::Bool(bool b) {
    JsonValue v;
    v.m_type = Type::Bool;
    v.m_bool = b;
    return v;
}

JsonValue JsonValue::Int(int64_t i) {
    JsonValue v;
    v.m_type = Type::Int;
    v.m_int = i;
    return v;
}

JsonValue JsonValue::Raw(std::string json) {
    JsonValue v;
    v.m_type = Type::Raw;
    v.m_str = std::move(json);
    while (!v.m_str.empty() && (v.m_str.back() == '\n' || v.m_str.back() == ' ')) v.m_str.pop_back();
    return v;
}

JsonValue JsonValue::Str(std::string s) {
    JsonValue v;
    v.m_type = Type::String;
    v.m_str = std::move(s);
    return v;
}

JsonValue JsonValue::Array() {
    JsonValue v;
    v.m_type = Type::Array;
    return v;
}

JsonValue JsonValue::Object() {
    JsonValue v;
    v.m_type = Type::Object;
    return v;
}

// The returned reference points into m_items, so a later Push can move the vector and leave it
// dangling.
JsonValue& JsonValue::Push(JsonValue v) {
    m_items.push_back(std::move(v));
    return m_items.back();
}

JsonValue& JsonValue::Set(const std::string& key, JsonValue v) {
    // A repeated key overwrites the value in place, so the field keeps its original position in
    // the output.
    for (auto& f : m_fields)
        if (f.first == key) return f.second = std::move(v);
    m_fields.emplace_back(key, std::move(v));
    return m_fields.back().second;
}

const JsonValue* JsonValue::Get(const std::string& key) const {
    for (const auto& f : m_fields)
        if (f.first == key) return &f.second;
    return nullptr;
}

std::string JsonQuote(const std::string& raw) {
    // Bytes that are not valid UTF-8 go through the platform converter before escaping, so the
    // escape loop only sees its output.
    const std::string s = platform::IsValidUtf8(raw) ? raw : platform::ConvertToUtf8(raw, "UTF-8");
    std::string out = "\"";
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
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
                    out += ch;
                }
        }
    }
    return out + "\"";
}

std::string JsonValue::Dump() const {
    std::string out;
    DumpTo(out, 0);
    // Only the top level gets the final line end. Nested values are written by DumpTo, which adds
    // none.
    out += '\n';
    return out;
}

void JsonValue::DumpTo(std::string& out, int depth) const {
    // Children are indented one level deeper than the closing bracket. At depth 1, items get 4
    // spaces and the closing bracket gets 2.
    const std::string pad(static_cast<size_t>(depth + 1) * 2, ' ');
    const std::string closePad(static_cast<size_t>(depth) * 2, ' ');
    switch (m_type) {
        case Type::Null:
            out += "null";
            break;
        case Type::Bool:
            out += m_bool ? "true" : "false";
            break;
        case Type::Int:
            out += std::to_string(m_int);
            break;
        case Type::String:
            out += JsonQuote(m_str);
            break;
        case Type::Raw:
            out += m_str;
            break;
        case Type::Array: {
            // Arrays of plain values stay on one line.
            bool flat = true;
            // An array is flat only when none of its items is an array or object. So [1, 2] stays
            // on one line, while [[1], 2] puts each item on its own indented line.
            for (const auto& i : m_items) flat = flat && i.m_type != Type::Array && i.m_type != Type::Object;
            out += '[';
            for (size_t i = 0; i < m_items.size(); ++i) {
                if (i) out += flat ? ", " : ",";
                if (!flat) out += "\n" + pad;
                m_items[i].DumpTo(out, depth + 1);
            }
            // An empty array prints "[]" with no line break, whether or not it counts as flat.
            if (!flat && !m_items.empty()) out += "\n" + closePad;
            out += ']';
            break;
        }
        case Type::Object: {
            out += '{';
            for (size_t i = 0; i < m_fields.size(); ++i) {
                // Every field starts on a new line, the first one included. An empty object prints
                // as "{}".
                out += i ? ",\n" : "\n";
                out += pad + JsonQuote(m_fields[i].first) + ": ";
                m_fields[i].second.DumpTo(out, depth + 1);
            }
            if (!m_fields.empty()) out += "\n" + closePad;
            out += '}';
            break;
        }
    }
}

}  // namespace tarsel::cli

namespace tarsel::cli {
namespace {

// Set by PrintJson and cleared only by ResetJsonPrinted.
bool g_jsonPrinted = false;

// A recursive-descent check of RFC 8259 grammar; depth-limited so that no input can exhaust the stack.
class JsonChecker {
  public:
    explicit JsonChecker(const std::string& t) : m_t(t) {}
    bool Document() {
        Blanks();
        if (!Value(0)) return false;
        Blanks();
        return m_i == m_t.size();
    }

  private:
    static constexpr int kMaxDepth = 256;
    // At the end of the text this returns '\0', which matches no token, so every rule that peeks
    // there fails.
    char Peek() const { return m_i < m_t.size() ? m_t[m_i] : '\0'; }
    void Blanks() {
        while (m_i < m_t.size() &&
               (m_t[m_i] == ' ' || m_t[m_i] == '\t' || m_t[m_i] == '\n' || m_t[m_i] == '\r'))
            ++m_i;
    }
    bool Literal(const char* word) {
        const std::string w = word;
        if (m_t.compare(m_i, w.size(), w) != 0) return false;
        m_i += w.size();
        return true;
    }
    bool Digits() {
        const size_t start = m_i;
        while (m_i < m_t.size() && m_t[m_i] >= '0' && m_t[m_i] <= '9') ++m_i;
        return m_i > start;
    }
    bool Number() {
        if (Peek() == '-') ++m_i;
        // A leading zero takes no more integer digits, so "01" ends the number after "0". The
        // following "1" then fails the document or enclosing-container check.
        if (Peek() == '0')
            ++m_i;
        else if (!Digits())
            return false;
        // A fraction needs at least one digit after the point: "1." is rejected.
        if (Peek() == '.' && (++m_i, !Digits())) return false;
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_i;
            if (Peek() == '+' || Peek() == '-') ++m_i;
            if (!Digits()) return false;
        }
        return true;
    }
    bool String() {
        if (Peek() != '"') return false;
        for (++m_i; m_i < m_t.size(); ++m_i) {
            const auto c = static_cast<unsigned char>(m_t[m_i]);
            if (c == '"') return ++m_i, true;
            // Raw control characters below 0x20 are not allowed inside a string. They must be
            // escaped.
            if (c < 0x20) return false;
            if (c != '\\') continue;
            if (++m_i >= m_t.size()) return false;
            const char e = m_t[m_i];
            if (e == 'u') {
                for (int k = 0; k < 4; ++k)
                    if (++m_i >= m_t.size() || !std::isxdigit(static_cast<unsigned char>(m_t[m_i])))
                        return false;
            } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                return false;
            }
        }
        return false;
    }
    bool Value(int depth) {
        // Each nested array or object adds one to depth, so nesting deeper than 256 levels is
        // refused without recursing further.
        if (depth > kMaxDepth) return false;
        const char c = Peek();
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++m_i;
            Blanks();
            // An empty container closes at once. After that, every item must be followed by a
            // comma or the closing bracket, so a trailing comma such as [1,] fails when the next
            // Value sees ']'.
            if (Peek() == close) return ++m_i, true;
            for (;;) {
                if (c == '{') {
                    if (!String()) return false;
                    Blanks();
                    if (Peek() != ':') return false;
                    ++m_i;
                    Blanks();
                }
                if (!Value(depth + 1)) return false;
                Blanks();
                if (Peek() == close) return ++m_i, true;
                if (Peek() != ',') return false;
                ++m_i;
                Blanks();
            }
        }
        if (c == '"') return String();
        if (c == 't') return Literal("true");
        if (c == 'f') return Literal("false");
        if (c == 'n') return Literal("null");
        // Anything not matched above is tried as a number, so stray characters fail in Number.
        return Number();
    }

    const std::string& m_t;
    size_t m_i = 0;
};

}  // namespace

void PrintJson(const JsonValue& v) {
    std::fputs(v.Dump().c_str(), stdout);
    std::fflush(stdout);
    g_jsonPrinted = true;
}

bool JsonPrinted() { return g_jsonPrinted; }
void ResetJsonPrinted() { g_jsonPrinted = false; }

bool IsJsonDocument(const std::string& text) { return JsonChecker(text).Document(); }

}  // namespace tarsel::cli
