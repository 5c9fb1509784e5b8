#pragma once
// A small JSON value with ordered objects, enough for tarselctl's machine-readable output.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tarsel::cli {

class JsonValue {
  public:
    enum class Type { Null, Bool, Int, String, Array, Object, Raw };

    JsonValue() = default;
    static JsonValue Bool(bool b);
    static JsonValue Int(int64_t v);
    static JsonValue Str(std::string s);
    static JsonValue Array();
    static JsonValue Object();
    // Text that already is JSON (written by another printer), inserted as it stands.
    static JsonValue Raw(std::string json);
    template <typename T>
    static JsonValue Ints(const std::vector<T>& values) {
        JsonValue a = Array();
        for (const T& v : values) a.Push(Int(static_cast<int64_t>(v)));
        return a;
    }

    Type type() const { return m_type; }
    // Arrays: appends. Objects: sets `key` (an existing key keeps its place).
    JsonValue& Push(JsonValue v);
    JsonValue& Set(const std::string& key, JsonValue v);
    const JsonValue* Get(const std::string& key) const;

    // Serialises with two-space indentation; strings are escaped, invalid UTF-8 becomes U+FFFD.
    std::string Dump() const;

  private:
    void DumpTo(std::string& out, int depth) const;

    Type m_type = Type::Null;
    bool m_bool = false;
    int64_t m_int = 0;
    std::string m_str;
    std::vector<JsonValue> m_items;                           // array items
    std::vector<std::pair<std::string, JsonValue>> m_fields;  // object fields in insertion order
};

// `s` as a JSON string literal.
std::string JsonQuote(const std::string& s);

// The one way tarselctl writes JSON: `v` as Dump() gives it, one document on stdout, followed by a
// line end. Commands print their --json result only through here.
void PrintJson(const JsonValue& v);
// Whether PrintJson ran since the last ResetJsonPrinted (the command line's own bookkeeping).
bool JsonPrinted();
void ResetJsonPrinted();

// Whether `text` is exactly one JSON document (blanks around it allowed), by RFC 8259.
bool IsJsonDocument(const std::string& text);

}  // namespace tarsel::cli
