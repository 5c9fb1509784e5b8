#pragma once
// Reading JSON text that other programs send (a compositor's IPC replies and events). The reader
// builds a small tree; it never throws, refuses nesting deeper than kJsonMaxDepth and text that is
// not one whole JSON value, and turns \u escapes (surrogate pairs included) into UTF-8. Lone
// surrogates and control characters inside strings become U+FFFD, so what comes out is printable
// UTF-8 whatever came in.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarsel::platform {

constexpr int kJsonMaxDepth = 200;

class JsonNode {
  public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    Type type() const { return m_type; }
    bool IsObject() const { return m_type == Type::Object; }
    bool IsArray() const { return m_type == Type::Array; }

    // The member `key` of an object (the first one of that name), or null.
    const JsonNode* Get(std::string_view key) const;
    // String value of member `key`, or `fallback` when absent or not a string.
    std::string Str(std::string_view key, std::string fallback = {}) const;
    // Integral value of member `key` (a number that fits int64), or `fallback`.
    int64_t Int(std::string_view key, int64_t fallback = 0) const;
    // Boolean value of member `key`, or `fallback`.
    bool Bool(std::string_view key, bool fallback = false) const;

    const std::string& StringValue() const { return m_str; }
    double NumberValue() const { return m_number; }
    bool BoolValue() const { return m_bool; }
    // Array items, or object members' values in text order.
    const std::vector<JsonNode>& Items() const { return m_items; }
    const std::vector<std::string>& Keys() const { return m_keys; }  // objects: one per item

  private:
    friend class JsonParser;
    Type m_type = Type::Null;
    bool m_bool = false;
    double m_number = 0;
    std::string m_str;
    std::vector<JsonNode> m_items;
    std::vector<std::string> m_keys;
};

// The value of `text`, or nullopt (with the reason in `why` when given) when it is not one JSON
// value (blanks around it are allowed).
std::optional<JsonNode> ParseJson(std::string_view text, std::string* why = nullptr);

}  // namespace tarsel::platform
