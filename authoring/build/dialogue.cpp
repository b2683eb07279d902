// Dialogue files: boxes as text, turned into the tables the text box reader takes.
#include "build/dialogue.h"

#include <sstream>

namespace qx::build {

namespace {

// Gives the value and everything nested in it the same line, so an error on an inner path such as
// "textBoxes[2].lines[0]" can still be traced to the file.
void noteLines(const Json& v, const std::string& path, int line, Document& doc) {
    doc.lines[path] = line;
    if (v.is_object())
        for (auto it = v.begin(); it != v.end(); ++it) noteLines(it.value(), path + "." + it.key(), line, doc);
    else if (v.is_array())
        for (std::size_t i = 0; i < v.size(); ++i) noteLines(v[i], path + "[" + std::to_string(i) + "]", line, doc);
}

bool isKeyChar(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'; }

std::string trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

struct Reader {
    Reader(Document& d, Diagnostics& g) : doc(d), diag(g) {}
    Document& doc;
    Diagnostics& diag;
    Json boxes = Json::array();
    // Points into boxes, so it is valid only until the array grows or is moved; header() and
    // endBox() keep to that. Null means no box is open.
    Json* box = nullptr;
    std::vector<std::string> text;  // the current box's lines, trailing blanks included
    int textLine = 0;
    bool ok = true;

    std::string boxPath() const { return "textBoxes[" + std::to_string(boxes.size() - 1) + "]"; }
    void fail(int line, const std::string& why) {
        diag.add(doc.file, line, "", why);
        ok = false;
    }
    void endBox() {
        if (!box) return;
        while (!text.empty() && text.back().empty()) text.pop_back();
        // Trailing blank lines are gone by now, while blanks before and between text remain. A box
        // without text gets no "lines" key at all.
        if (!text.empty()) {
            (*box)["lines"] = text;
            noteLines((*box)["lines"], boxPath() + ".lines", textLine, doc);
        }
        text.clear();
        box = nullptr;
    }
    void header(const std::string& line, int n) {
        // The previous box must be finished first, because boxPath() names the last box and the
        // push below may move the elements box points to.
        endBox();
        boxes.push_back(Json::object());
        box = &boxes.back();
        const std::string name = trimmed(line.substr(1, line.size() - 2));
        if (!name.empty()) (*box)["name"] = name;
        doc.lines[boxPath()] = n;
        // Recorded even for a nameless "[]"; appendNames looks up a path of this form when it
        // reports a duplicate name.
        doc.lines[boxPath() + ".name"] = n;
    }
    void field(const std::string& line, int n) {
        std::size_t k = 1;
        while (k < line.size() && isKeyChar(line[k])) ++k;
        const std::string key = line.substr(1, k - 1);
        const std::size_t eq = line.find_first_not_of(" \t", k);
        if (key.empty() || eq == std::string::npos || line[eq] != '=')
            return fail(n, "a field is written \"@name = value\"");
        // These keys are set by header() and endBox(), so a field may not supply them.
        if (key == "lines" || key == "name")
            return fail(n, "@" + key + ": the box's " + (key == "name" ? "name is in its [brackets]" : "lines are its text"));
        if (box->contains(key)) return fail(n, "@" + key + " is given twice in this box");
        Json value;
        std::string error;
        if (!parseTomlValue(line.substr(eq + 1), value, error)) return fail(n, "@" + key + ": " + error);
        (*box)[key] = value;
        noteLines(value, boxPath() + "." + key, n, doc);
    }
    void line(std::string s, int n) {
        while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
        // The order of these tests matters. Line ends are stripped first, so "[Inn] " still counts
        // as a header, and a "#" line is skipped without leaving a blank in the text.
        if (!s.empty() && s[0] == '#') return;
        if (s.size() >= 2 && s.front() == '[' && s.back() == ']') return header(s, n);
        if (!box) {
            if (!trimmed(s).empty()) fail(n, "text before the first box (a box starts with its [name])");
            return;
        }
        if (!s.empty() && s[0] == '@') return field(s, n);
        // One leading backslash is dropped after the tests above, so "\@home" becomes the text
        // "@home" instead of a field.
        if (!s.empty() && s[0] == '\\') s.erase(0, 1);
        if (text.empty()) textLine = n;
        text.push_back(s);
    }
};

}  // namespace

bool loadDialogueFile(const std::string& fullPath, const std::string& shownName, Document& doc, Diagnostics& diag) {
    std::string text;
    if (!readDocumentText(fullPath, shownName, doc, diag, text)) return false;
    std::istringstream in(text);
    Reader r(doc, diag);
    std::string s;
    for (int n = 1; std::getline(in, s); ++n) r.line(s, n);
    // The last box has no header after it to close it, and its text must be stored before boxes is
    // moved away.
    r.endBox();
    doc.root = Json::object();
    doc.root["textBoxes"] = std::move(r.boxes);
    // Mistakes do not stop the reading, so root holds the boxes read even when this is false.
    return r.ok;
}

}  // namespace qx::build
