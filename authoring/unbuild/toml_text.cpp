/*
 * Turns a JSON tree into TOML text. The root is walked three times, because in TOML a plain key
 * that follows a [header] belongs to that table: plain values come first, then objects as [key]
 * tables, then lists of objects as [[key]] entries. Inside those tables, deeper nesting is written
 * inline through value and inlineValue, which calls itself for arrays and objects.
 */
#include <cstdio>

#include "unbuild/writer.h"

namespace qx::unbuild {

namespace {

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (ch == '"') out += "\\\"";
        else if (ch == '\\') out += "\\\\";
        else if (c < 32 || c >= 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", c);
            out += buf;
        } else out += ch;
    }
    return out + "\"";
}

bool bareKey(const std::string& k) {
    if (k.empty()) return false;
    for (char ch : k)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-')) return false;
    return true;
}

std::string key(const std::string& k) { return bareKey(k) ? k : quoted(k); }

bool isTableList(const OJ& v) {
    // An empty list does not count as a table list: it would give no [[key]] entry and the key
    // would vanish, so it is written as key = [] instead.
    if (!v.is_array() || v.empty()) return false;
    for (const OJ& e : v)
        if (!e.is_object()) return false;
    return true;
}

}  // namespace

std::string inlineValue(const OJ& v) {
    if (v.is_string()) return quoted(v.get<std::string>());
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + inlineValue(v[i]);
        return out + "]";
    }
    if (v.is_object()) {
        if (v.empty()) return "{}";
        std::string out = "{ ";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it, first = false) out += (first ? "" : ", ") + key(it.key()) + " = " + inlineValue(it.value());
        return out + " }";
    }
    return "\"\"";
}

namespace {

// A value of a table: lists of tables go one entry a line.
std::string value(const OJ& v) {
    // A single entry stays on the key's line. With more, only the array is broken over lines, and
    // the comma after the last entry is one that TOML arrays allow.
    if (isTableList(v) && v.size() > 1) {
        std::string out = "[\n";
        for (const OJ& e : v) out += "    " + inlineValue(e) + ",\n";
        return out + "]";
    }
    return inlineValue(v);
}

void tableBody(const OJ& t, std::string& out) {
    for (auto it = t.begin(); it != t.end(); ++it) out += key(it.key()) + " = " + value(it.value()) + "\n";
}

}  // namespace

std::string tomlText(const OJ& root) {
    std::string out;
    for (auto it = root.begin(); it != root.end(); ++it)
        if (!it.value().is_object() && !isTableList(it.value())) out += key(it.key()) + " = " + value(it.value()) + "\n";
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.value().is_object()) {
            out += "\n[" + key(it.key()) + "]\n";
            tableBody(it.value(), out);
        }
    for (auto it = root.begin(); it != root.end(); ++it)
        if (isTableList(it.value()))
            for (const OJ& e : it.value()) {
                out += "\n[[" + key(it.key()) + "]]\n";
                tableBody(e, out);
            }
    return out;
}

}  // namespace qx::unbuild
