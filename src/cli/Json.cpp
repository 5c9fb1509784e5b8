#include "cli/Json.h"

#include <cstdio>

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

JsonValue& JsonValue::Push(JsonValue v) {
    m_items.push_back(std::move(v));
    return m_items.back();
}

JsonValue& JsonValue::Set(const std::string& key, JsonValue v) {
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
    out += '\n';
    return out;
}

void JsonValue::DumpTo(std::string& out, int depth) const {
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
        case Type::Array: {
            // Arrays of plain values stay on one line.
            bool flat = true;
            for (const auto& i : m_items) flat = flat && i.m_type != Type::Array && i.m_type != Type::Object;
            out += '[';
            for (size_t i = 0; i < m_items.size(); ++i) {
                if (i) out += flat ? ", " : ",";
                if (!flat) out += "\n" + pad;
                m_items[i].DumpTo(out, depth + 1);
            }
            if (!flat && !m_items.empty()) out += "\n" + closePad;
            out += ']';
            break;
        }
        case Type::Object: {
            out += '{';
            for (size_t i = 0; i < m_fields.size(); ++i) {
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
