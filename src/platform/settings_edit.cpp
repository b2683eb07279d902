// The settings written over a file the player may have edited: each value that changed is
// replaced where it stands, entries that went are taken out, new ones go at the end of their
// table, and every comment and blank line stays.
#include "platform/settings.h"

#include <algorithm>
#include <map>
#include <optional>

#include <toml++/toml.h>

namespace qx {

namespace {

const char* yesNo(bool b) { return b ? "true" : "false"; }

// The file's own text of a value, in the form this program writes it; none for what it never writes.
std::optional<std::string> written(const toml::node& n) {
    if (auto v = n.value<bool>(); v && n.is_boolean()) return std::string(yesNo(*v));
    if (auto v = n.value<std::int64_t>(); v && n.is_integer()) return std::to_string(*v);
    if (auto v = n.value<std::string>(); v && n.is_string()) return tomlQuoted(*v);
    return std::nullopt;
}

struct Edits {
    std::vector<std::string> lines;
    std::map<std::size_t, std::vector<std::pair<std::size_t, std::size_t>>> spans;  // line: (from, to) byte ranges
    std::map<std::size_t, std::vector<std::string>> replacements;
    std::vector<bool> dropped;
    std::map<std::size_t, std::vector<std::string>> after;  // lines added after line n (0: before the first)
    std::vector<std::string> appended;                        // tables the file did not have, at its end

    // Columns count characters; the line is bytes of UTF-8.
    std::size_t byteOf(std::size_t line, std::size_t column) const {
        const std::string& l = lines[line];
        std::size_t chars = 1;
        for (std::size_t i = 0; i < l.size(); ++i) {
            if ((static_cast<unsigned char>(l[i]) & 0xC0) == 0x80) continue;
            if (chars++ == column) return i;
        }
        return l.size();
    }
    void replace(const toml::node& n, const std::string& text) {
        const auto& src = n.source();
        if (src.begin.line != src.end.line || src.begin.line == 0 || src.begin.line > lines.size()) return;
        const std::size_t line = src.begin.line - 1;
        spans[line].emplace_back(byteOf(line, src.begin.column), byteOf(line, src.end.column));
        replacements[line].push_back(text);
    }
    std::string text() const {
        std::string out;
        auto add = [&](std::size_t n) {
            if (auto it = after.find(n); it != after.end())
                for (const std::string& l : it->second) out += l + '\n';
        };
        add(0);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!dropped[i]) {
                std::string l = lines[i];
                if (auto it = spans.find(i); it != spans.end()) {
                    // From the right, so that the earlier ranges stay where they are.
                    std::vector<std::size_t> order(it->second.size());
                    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
                    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return it->second[a].first > it->second[b].first; });
                    for (std::size_t k : order) {
                        const auto [from, to] = it->second[k];
                        l.replace(from, to - from, replacements.at(i)[k]);
                    }
                }
                out += l;
                if (i + 1 < lines.size() || !l.empty()) out += '\n';
            }
            add(i + 1);
        }
        for (const std::string& l : appended) out += l + '\n';
        return out;
    }
};

// The last line (1-based) of the table's own entries, or its header's line; 0 when it has neither.
std::size_t lastLineOf(const toml::table& t) {
    std::size_t last = t.source().begin.line;
    for (const auto& [k, n] : t)
        if (!n.is_table()) last = std::max<std::size_t>(last, n.source().end.line);
    return last;
}

struct Table {
    const char* name;  // "window", "gamepad.buttons"
    std::vector<std::pair<std::string, std::string>> values;
};

}  // namespace

std::string settingsTextOver(const std::string& existing, const Settings& s) {
    toml::table root;
    try {
        root = toml::parse(existing);
    } catch (const toml::parse_error&) {
        return settingsText(s);
    }
    Edits e;
    for (std::size_t from = 0;;) {
        const std::size_t nl = existing.find('\n', from);
        e.lines.push_back(existing.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
        if (nl == std::string::npos) break;
        from = nl + 1;
    }
    if (!e.lines.empty() && e.lines.back().empty()) e.lines.pop_back();
    e.dropped.assign(e.lines.size(), false);

    auto targets = [](const std::vector<std::pair<std::string, Target>>& list) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& [name, t] : list) out.emplace_back(name, tomlQuoted(targetName(t)));
        return out;
    };
    const Table tables[] = {
        {"window",
         {{"scale", std::to_string(s.scale)}, {"aspect", yesNo(s.aspect43)}, {"fullscreen", yesNo(s.fullscreen)},
          {"smooth", yesNo(s.smooth)}, {"frame_rate", yesNo(s.frameRate)}, {"png_screenshots", yesNo(s.pngScreenshots)}}},
        {"audio", {{"enabled", yesNo(s.audio)}, {"chip", tomlQuoted(s.chip)}, {"volume", std::to_string(s.volume)}}},
        {"keys", targets(s.input.keys)},
        {"gamepad", {{"enabled", yesNo(s.input.gamepads)}, {"left_stick", tomlQuoted(s.input.stickArrows ? "arrows" : "none")}}},
        {"gamepad.buttons", targets(s.input.buttons)},
    };
    for (const Table& t : tables) {
        const std::string name = t.name;
        const bool entries = name == "keys" || name == "gamepad.buttons";
        toml::table* table = root.at_path(name).as_table();
        // A table only named in the header of one inside it ([gamepad] by [gamepad.buttons]) has no
        // place of its own: it is written anew at the end.
        if (table != nullptr && !entries &&
            std::none_of(table->begin(), table->end(), [](const auto& kv) { return !kv.second.is_table(); }))
            table = nullptr;
        std::vector<std::string> missing;
        if (table != nullptr) {
            for (const auto& [key, value] : t.values) {
                toml::node* n = table->get(key);
                if (n == nullptr) {
                    missing.push_back((entries ? tomlQuoted(key) : key) + " = " + value);
                    continue;
                }
                if (written(*n) != value) e.replace(*n, value);
            }
            // Entries the player no longer has go; settings this program does not know stay.
            if (entries)
                for (const auto& [key, n] : *table) {
                    const std::string have(key.str());
                    const bool kept = std::any_of(t.values.begin(), t.values.end(), [&](const auto& v) { return v.first == have; });
                    const std::size_t line = n.source().begin.line;
                    if (!kept && line >= 1 && line <= e.lines.size() && line == n.source().end.line) e.dropped[line - 1] = true;
                }
            if (!missing.empty()) {
                auto& at = e.after[std::min(lastLineOf(*table), e.lines.size())];
                at.insert(at.end(), missing.begin(), missing.end());
            }
        } else {
            auto& at = e.appended;
            at.push_back("");
            at.push_back("[" + name + "]");
            for (const auto& [key, value] : t.values) at.push_back((entries ? tomlQuoted(key) : key) + " = " + value);
        }
    }
    return e.text();
}

}  // namespace qx
