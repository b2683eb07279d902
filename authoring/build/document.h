// A parsed project file (TOML or JSON) as one JSON tree, with the source line of every value where the format
// keeps it, and a reader that takes fields from a table with range checks and reports the fields nobody asked for.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "build/diagnostics.h"

namespace qx::build {

using Json = nlohmann::json;

struct Document {
    std::string file;                 // as shown in messages (relative to the project)
    Json root;
    std::map<std::string, int> lines;    // field path ("heroes[0].name") -> source line
    std::map<std::string, int> columns;  // field path -> source column, where the format keeps it
    int lineOf(const std::string& path) const;
    FilePos posOf(const std::string& path) const;
};

// Names the document after the file, clears its lines and reads the file's whole text; a file that
// cannot be opened is reported and gives false.
bool readDocumentText(const std::string& fullPath, const std::string& shownName, Document& doc, Diagnostics& diag,
                      std::string& text);

// Reads TOML (by extension ".toml") or JSON; a syntax error is reported and gives false.
bool loadDocument(const std::string& fullPath, const std::string& shownName, Document& doc, Diagnostics& diag);

// Parses one value written as in a TOML manifest ("{ if = \"tag:5\", box = 3 }", "[1, 2]", "\"x\"");
// false with the parser's message when the text is not exactly one value.
bool parseTomlValue(const std::string& text, Json& out, std::string& error);
// The same for a value that stands at `origin` of a file: the places of the value and of what it holds are
// noted in doc under `path`, and a mistake's place is given in errorAt.
bool parseTomlValueAt(const std::string& text, FilePos origin, const std::string& path, Document& doc, Json& out,
                      std::string& error, FilePos& errorAt);

// Reads the fields of one table of a document.
class FieldReader {
public:
    FieldReader(const Document& doc, Diagnostics& diag, const Json& table, std::string path);
    ~FieldReader() = default;

    bool has(const std::string& key) const;
    const Json* get(const std::string& key);  // marks the key as known; nullptr when absent
    std::string path(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }
    const std::string& path() const { return path_; }

    // An integer in lo..hi; absent gives def.
    int integer(const std::string& key, int lo, int hi, int def);
    bool boolean(const std::string& key, bool def);
    // A text of at most maxLen characters (codes 0..255); absent gives def.
    std::string text(const std::string& key, std::size_t maxLen, const std::string& def = "");
    std::optional<std::string> optText(const std::string& key);

    void error(const std::string& key, const std::string& reason);
    // The same, placed at a value inside the field ("lines[3]"), where the mistake is.
    void errorAt(const std::string& key, const std::string& inside, const std::string& reason);
    // Reports every key that no call above asked for.
    void finish();

    const Document& doc() const { return doc_; }
    Diagnostics& diag() { return diag_; }

private:
    const Document& doc_;
    Diagnostics& diag_;
    const Json& table_;
    std::string path_;
    std::set<std::string> used_;
};

// The parser's reason for a JSON mistake, without its exception name and place.
std::string jsonReason(const Json::exception& e);

// True when v is an integer within lo..hi.
bool intIn(const Json& v, long long lo, long long hi);

// Messages for a value that is not of the wanted kind.
std::string kindName(const Json& v);

}  // namespace qx::build
