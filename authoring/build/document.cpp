/*
 * Loads a TOML or JSON file into one Json tree and notes beside it the line and column of each
 * value, under paths such as "heroes[0].name". loadDocument picks the parser; fromToml notes
 * places while it converts, whereas JSON is parsed first and its text then walked again by
 * JsonLines. FieldReader takes fields out of one table of the tree, remembers which keys were
 * asked for, and uses the noted places for its messages. Its finish has to come after the reads,
 * because it reports the keys nobody asked for.
 */
#include "build/document.h"
#include "lumps/file_io.h"

#include <fstream>
#include <sstream>

#include <toml++/toml.h>

namespace qx::build {

int Document::lineOf(const std::string& path) const {
    auto it = lines.find(path);
    return it == lines.end() ? 0 : it->second;
}

// A part that was not noted is 0, which Diagnostics leaves out of the message.
FilePos Document::posOf(const std::string& path) const {
    auto it = columns.find(path);
    return {lineOf(path), it == columns.end() ? 0 : it->second};
}

namespace {

// The root has the empty path, so a top-level key gets no leading dot.
std::string childPath(const std::string& parent, const std::string& key) {
    return parent.empty() ? key : parent + "." + key;
}

// Where a parsed TOML text stands in its file: line 1 of the text is line `line` of the file, and its
// columns lie `shift` further right (a value read out of a longer line).
struct TomlPlace {
    int line = 1, shift = 0;
    FilePos of(const toml::source_position& p) const {
        if (p.line == 0) return {};
        // The shift applies to the first line alone, since later lines of the text start at the
        // file's own column 1.
        return {line + static_cast<int>(p.line) - 1, static_cast<int>(p.column) + (p.line == 1 ? shift : 0)};
    }
};

void note(Document& doc, const std::string& path, FilePos at) {
    doc.lines[path] = at.line;
    doc.columns[path] = at.column;
}

// A member of a table is placed at its key, where an editor shows the field; anything else at its value.
Json fromToml(const toml::node& node, const std::string& path, FilePos at, const TomlPlace& place, Document& doc) {
    // Tables and lists are noted as well as plain values, so a message about a whole table finds
    // its place.
    note(doc, path, at);
    if (const auto* t = node.as_table()) {
        Json out = Json::object();
        for (auto&& [k, v] : *t) {
            FilePos keyAt = place.of(k.source().begin);
            // A key without a known position falls back to the place of its value.
            if (keyAt.line == 0) keyAt = place.of(v.source().begin);
            out[std::string(k.str())] = fromToml(v, childPath(path, std::string(k.str())), keyAt, place, doc);
        }
        return out;
    }
    if (const auto* a = node.as_array()) {
        Json out = Json::array();
        for (std::size_t i = 0; i < a->size(); ++i) {
            const toml::node& e = *a->get(i);
            out.push_back(fromToml(e, path + "[" + std::to_string(i) + "]", place.of(e.source().begin), place, doc));
        }
        return out;
    }
    if (const auto* i = node.as_integer()) return Json(i->get());
    if (const auto* f = node.as_floating_point()) return Json(f->get());
    if (const auto* b = node.as_boolean()) return Json(b->get());
    if (const auto* s = node.as_string()) return Json(s->get());
    return Json("(a date or time)");  // dates and times: a reader reports them as the wrong kind
}

// Integers beyond the signed 64-bit range become plain numbers, so that every integer reads back as it was written
// (and a reader reports them as not an integer instead of seeing them wrapped).
void normaliseNumbers(Json& v) {
    if (v.is_number_unsigned() && v.get<unsigned long long>() > 9223372036854775807ULL) {
        v = static_cast<double>(v.get<unsigned long long>());
    } else if (v.is_structured()) {
        for (auto& child : v) normaliseNumbers(child);
    }
}

// Notes the line of every value of a JSON text that has already parsed without error, under the same paths
// as a TOML document ("heroes[0].name").
class JsonLines {
public:
    // Keeps references to the text and both maps, so they have to outlive the walk.
    JsonLines(const std::string& text, std::map<std::string, int>& lines, std::map<std::string, int>& columns)
        : t_(text), lines_(lines), columns_(columns) {}
    void run() {
        space();
        value("");
    }

private:
    const std::string& t_;
    std::map<std::string, int>& lines_;
    std::map<std::string, int>& columns_;
    std::size_t i_ = 0, lineStart_ = 0;
    int line_ = 1;

    // Gives '\0' past the end, so callers can compare characters without testing the bounds first.
    char peek() const { return i_ < t_.size() ? t_[i_] : '\0'; }
    void step() {
        // The newline still belongs to the line it ends; the next line starts at the byte after
        // it, from which column() counts.
        if (peek() == '\n') ++line_, lineStart_ = i_ + 1;
        ++i_;
    }
    void space() {
        while (i_ < t_.size() && (peek() == ' ' || peek() == '\t' || peek() == '\r' || peek() == '\n')) step();
    }
    std::string stringToken() {
        std::size_t start = i_;
        step();
        while (i_ < t_.size() && peek() != '"') {
            // A backslash is skipped together with the character after it, so an escaped quote
            // does not end the string.
            if (peek() == '\\') step();
            step();
        }
        step();
        return Json::parse(t_.substr(start, i_ - start)).get<std::string>();
    }
    int column() const { return static_cast<int>(i_ - lineStart_) + 1; }
    // A member of a table is placed at its key, where an editor shows the field; anything else at its value.
    void value(const std::string& path, int line = 0, int col = 0) {
        lines_[path] = line ? line : line_;
        columns_[path] = line ? col : column();
        char c = peek();
        if (c == '{') {
            step();
            space();
            while (i_ < t_.size() && peek() != '}') {
                // Taken before the key is read, as reading it moves the position on.
                const int keyLine = line_, keyColumn = column();
                std::string key = stringToken();
                space();
                step();  // ':'
                space();
                value(childPath(path, key), keyLine, keyColumn);
                space();
                if (peek() == ',') step(), space();
            }
            step();
        } else if (c == '[') {
            step();
            space();
            for (int n = 0; i_ < t_.size() && peek() != ']'; ++n) {
                value(path + "[" + std::to_string(n) + "]");
                space();
                if (peek() == ',') step(), space();
            }
            step();
        } else if (c == '"') {
            stringToken();
        } else {
            // Numbers, true, false and null need no decoding here, so the walk just goes to the
            // next delimiter.
            while (i_ < t_.size() && peek() != ',' && peek() != ']' && peek() != '}' && peek() != ' ' && peek() != '\n' &&
                   peek() != '\r' && peek() != '\t')
                step();
        }
    }
};

}  // namespace

// Cuts up to two prefixes, one after the other, so the example below comes out as "syntax error
// ...". A message that has neither comes back whole.
std::string jsonReason(const Json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ...": the place is
    // given by the message's own prefix.
    std::string what = e.what();
    if (auto bracket = what.find("] "); what.rfind("[json.exception.", 0) == 0 && bracket != std::string::npos)
        what.erase(0, bracket + 2);
    if (what.rfind("parse error at line ", 0) == 0)
        if (auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    return what;
}

// Both bounds are included, and a number with a fraction part such as 3.0 does not count as an
// integer. Very large unsigned values would wrap in the conversion, which is why loadDocument runs
// normaliseNumbers first.
bool intIn(const Json& v, long long lo, long long hi) {
    return v.is_number_integer() && v.get<long long>() >= lo && v.get<long long>() <= hi;
}

bool parseTomlValue(const std::string& text, Json& out, std::string& error) {
    // The places noted while parsing go into a document that is thrown away, as the caller wants
    // the value alone.
    Document scratch;
    FilePos errorAt;
    return parseTomlValueAt(text, {1, 1}, "", scratch, out, error, errorAt);
}

bool parseTomlValueAt(const std::string& text, FilePos origin, const std::string& path, Document& doc, Json& out,
                      std::string& error, FilePos& errorAt) {
    // The text follows a key no value text can close or reopen, so the value stands alone on its line.
    static const std::string kKey = "value = ";
    // The added key is 8 characters long, so the value starts at column 9 of the parsed text. For
    // a value at column 7 of its line the shift is 7 - 1 - 8 = -2, and 9 - 2 gives 7 again.
    const TomlPlace place{origin.line, origin.column - 1 - static_cast<int>(kKey.size())};
    try {
        toml::table t = toml::parse(kKey + text + "\n");
        // A text with a line break could add further keys, as in "1" followed by "b = 2"; the
        // table then has two entries and is refused.
        if (t.size() != 1 || !t.contains("value")) {
            error = "expected one value";
            errorAt = origin;
            return false;
        }
        out = fromToml(*t.get("value"), path, origin, place, doc);
        return true;
    } catch (const toml::parse_error& e) {
        error = std::string(e.description());
        errorAt = place.of(e.source().begin);
        // An error placed left of the value, perhaps in the added key, or at no known place
        // (column 0) is moved to where the value starts.
        if (errorAt.column < origin.column) errorAt = origin;
        return false;
    }
}

// Clears the places of an earlier load but leaves doc.root alone, which the caller sets after
// parsing.
bool readDocumentText(const std::string& fullPath, const std::string& shownName, Document& doc, Diagnostics& diag,
                      std::string& text) {
    doc.file = shownName;
    doc.lines.clear();
    doc.columns.clear();
    std::string why;
    bool missing = false;
    if (authoring::readRegularFile(fullPath, authoring::kMaxTextFileBytes, text, why, &missing)) return true;
    diag.add(shownName, 0, "", missing ? "cannot be opened" : "cannot be read: " + why);
    return false;
}

bool loadDocument(const std::string& fullPath, const std::string& shownName, Document& doc, Diagnostics& diag) {
    std::string text;
    if (!readDocumentText(fullPath, shownName, doc, diag, text)) return false;
    // The length test keeps size() - 5 from wrapping for short names. The comparison heeds case,
    // and a name with any other ending is read as JSON.
    bool toml = fullPath.size() >= 5 && fullPath.compare(fullPath.size() - 5, 5, ".toml") == 0;
    if (toml) {
        try {
            toml::table t = toml::parse(text, fullPath);
            doc.root = fromToml(t, "", {1, 1}, TomlPlace{}, doc);
        } catch (const toml::parse_error& e) {
            diag.add(shownName, TomlPlace{}.of(e.source().begin), "", std::string(e.description()));
            return false;
        }
    } else {
        try {
            doc.root = Json::parse(text);
            normaliseNumbers(doc.root);
            // Has to follow the parse, because the walk checks no syntax: at a stray "}" inside a
            // list it would never move on.
            JsonLines(text, doc.lines, doc.columns).run();
        } catch (const Json::parse_error& e) {
            // The parser counts bytes from 1 and positionIn takes an offset from 0; a byte of 0
            // stands for the start of the text.
            diag.add(shownName, positionIn(text, e.byte > 0 ? e.byte - 1 : 0), "", "not valid JSON: " + jsonReason(e));
            return false;
        } catch (const Json::exception& e) {
            // Besides syntax errors the parser throws for numbers beyond any range.
            diag.add(shownName, 0, "", "not valid JSON: " + jsonReason(e));
            return false;
        }
    }
    // JSON may have a list or a plain value at the top, while the field readers look up keys in a
    // table.
    if (!doc.root.is_object()) {
        diag.add(shownName, 0, "", "the top level must be a table");
        return false;
    }
    return true;
}

std::string kindName(const Json& v) {
    // Integers are numbers to is_number too, so they are tested first. A null is called "nothing".
    if (v.is_number_integer()) return "an integer";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a text";
    if (v.is_boolean()) return "true or false";
    if (v.is_array()) return "a list";
    if (v.is_object()) return "a table";
    return "nothing";
}

FieldReader::FieldReader(const Document& doc, Diagnostics& diag, const Json& table, std::string path)
    : doc_(doc), diag_(diag), table_(table), path_(std::move(path)) {}

bool FieldReader::has(const std::string& key) const { return table_.is_object() && table_.contains(key); }

const Json* FieldReader::get(const std::string& key) {
    // Marked even if the field is absent or turns out to have the wrong kind, so that finish does
    // not add "unknown field" to an error already reported.
    used_.insert(key);
    if (!has(key)) return nullptr;
    return &table_.at(key);
}

void FieldReader::error(const std::string& key, const std::string& reason) { errorAt(key, "", reason); }

// Tries the place inside the field first, then the field, then the table that holds it. The
// message names the field, whichever of these places was found.
void FieldReader::errorAt(const std::string& key, const std::string& inside, const std::string& reason) {
    std::string p = key.empty() ? path_ : path(key);
    FilePos pos = inside.empty() ? FilePos{} : doc_.posOf(path(inside));
    if (pos.line == 0) pos = doc_.posOf(p);
    if (pos.line == 0) pos = doc_.posOf(path_);
    diag_.add(doc_.file, pos, p, reason);
}

int FieldReader::integer(const std::string& key, int lo, int hi, int def) {
    const Json* v = get(key);
    if (!v) return def;
    // Decided before the range test, so true gives 1 and false gives 0 whatever lo and hi are.
    if (v->is_boolean()) return *v ? 1 : 0;
    if (!v->is_number_integer()) {
        error(key, "must be an integer, not " + kindName(*v));
        return def;
    }
    long long n = v->get<long long>();
    if (n < lo || n > hi) {
        error(key, "value " + std::to_string(n) + " out of range " + std::to_string(lo) + ".." + std::to_string(hi));
        return def;
    }
    return static_cast<int>(n);
}

bool FieldReader::boolean(const std::string& key, bool def) {
    const Json* v = get(key);
    if (!v) return def;
    if (v->is_boolean()) return v->get<bool>();
    // The integers 0 and 1 pass as false and true; 2 is an error, and so is 1.0, which is not
    // stored as an integer.
    if (v->is_number_integer() && (*v == 0 || *v == 1)) return *v == 1;
    error(key, "must be true or false, not " + kindName(*v));
    return def;
}

// An absent field and one of the wrong kind both give no value, but the second is reported.
std::optional<std::string> FieldReader::optText(const std::string& key) {
    const Json* v = get(key);
    if (!v) return std::nullopt;
    if (!v->is_string()) {
        error(key, "must be a text, not " + kindName(*v));
        return std::nullopt;
    }
    return v->get<std::string>();
}

std::string FieldReader::text(const std::string& key, std::size_t maxLen, const std::string& def) {
    auto s = optText(key);
    if (!s) return def;
    // The length is counted in bytes. With maxLen 5, "abcdefg" is reported and returned as
    // "abcde", not replaced by def.
    if (s->size() > maxLen) {
        error(key, "text \"" + *s + "\" is longer than " + std::to_string(maxLen) + " characters");
        return s->substr(0, maxLen);
    }
    return *s;
}

// Looks at the keys of this table alone; a nested table needs a reader of its own to have its
// fields checked.
void FieldReader::finish() {
    if (!table_.is_object()) return;
    for (auto it = table_.begin(); it != table_.end(); ++it)
        if (!used_.count(it.key())) error(it.key(), "unknown field");
}

}  // namespace qx::build
