// Dialogue files: boxes as text, turned into the tables the text box reader takes.
#include "build/dialogue.h"

#include <sstream>

namespace qx::build {

namespace {

void note(Document& doc, const std::string& path, int line, int column) {
    doc.lines[path] = line;
    doc.columns[path] = column;
}

bool isKeyChar(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'; }

std::string trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Sorts the lines of a file into boxes: a header opens a box, fields and text lines go to the open
// one, and endBox stores its text. A mistake clears ok but reading goes on, so later ones are
// reported too.
struct Reader {
    Reader(Document& d, Diagnostics& g) : doc(d), diag(g) {}
    Document& doc;
    Diagnostics& diag;
    Json boxes = Json::array();
    // Points at the last element of boxes, or is null while no box is open. Adding a box can move
    // the elements, so header closes the old box first and takes the address anew.
    Json* box = nullptr;
    std::vector<std::string> text;  // the current box's lines, trailing blanks included
    std::vector<int> textLines;     // the line of the file each of them stands on
    bool ok = true;

    std::string boxPath() const { return "textBoxes[" + std::to_string(boxes.size() - 1) + "]"; }
    void fail(FilePos at, const std::string& why) {
        diag.add(doc.file, at, "", why);
        ok = false;
    }
    // Dropping trailing blanks shortens text but not textLines; they still match by index up to
    // text.size(). A box without text gets no "lines" field.
    void endBox() {
        if (!box) return;
        while (!text.empty() && text.back().empty()) text.pop_back();
        if (!text.empty()) {
            (*box)["lines"] = text;
            const std::string lines = boxPath() + ".lines";
            note(doc, lines, textLines.front(), 1);
            for (std::size_t i = 0; i < text.size(); ++i) note(doc, lines + "[" + std::to_string(i) + "]", textLines[i], 1);
        }
        text.clear();
        textLines.clear();
        box = nullptr;
    }
    void header(const std::string& line, int n) {
        endBox();
        boxes.push_back(Json::object());
        box = &boxes.back();
        const std::string inside = line.substr(1, line.size() - 2);
        const std::string name = trimmed(inside);
        if (!name.empty()) (*box)["name"] = name;
        note(doc, boxPath(), n, 1);
        // Columns count from 1 and inside starts after the bracket, hence the 2: in "[ greeter ]"
        // the name is at index 1 of inside and column 3 of the line.
        note(doc, boxPath() + ".name", n, name.empty() ? 2 : static_cast<int>(inside.find(name)) + 2);
    }
    void field(const std::string& line, int n) {
        std::size_t k = 1;
        while (k < line.size() && isKeyChar(line[k])) ++k;
        const std::string key = line.substr(1, k - 1);
        const std::size_t eq = line.find_first_not_of(" \t", k);
        if (key.empty() || eq == std::string::npos || line[eq] != '=')
            return fail({n, 1}, "a field is written \"@name = value\"");
        // Both keys are filled by the reader itself, from the text and the header.
        if (key == "lines" || key == "name")
            return fail({n, 1}, "@" + key + ": the box's " + (key == "name" ? "name is in its [brackets]" : "lines are its text"));
        if (box->contains(key)) return fail({n, 1}, "@" + key + " is given twice in this box");
        Json value;
        std::string error;
        FilePos errorAt;
        const std::string path = boxPath() + "." + key;
        // In "@a = 1" the "=" has index 3, so the value's text starts at column 5. Parsing notes
        // the path at that column, so the note at the @name has to come afterwards.
        if (!parseTomlValueAt(line.substr(eq + 1), {n, static_cast<int>(eq) + 2}, path, doc, value, error, errorAt))
            return fail(errorAt, "@" + key + ": " + error);
        (*box)[key] = value;
        note(doc, path, n, 1);  // the field itself is placed at its @name
    }
    void line(std::string s, int n) {
        while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
        // The tests look at the first character, so an indented "#" or "@" is text. Comments go
        // first and may also stand before the first box.
        if (!s.empty() && s[0] == '#') return;
        if (s.size() >= 2 && s.front() == '[' && s.back() == ']') return header(s, n);
        if (!box) {
            if (!trimmed(s).empty()) fail({n, static_cast<int>(s.find_first_not_of(" \t")) + 1}, "text before the first box (a box starts with its [name])");
            return;
        }
        if (!s.empty() && s[0] == '@') return field(s, n);
        if (!s.empty() && s[0] == '\\') s.erase(0, 1);
        text.push_back(s);
        textLines.push_back(n);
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
    // No header follows the last box, so its text is stored here.
    r.endBox();
    doc.root = Json::object();
    doc.root["textBoxes"] = std::move(r.boxes);
    return r.ok;
}

}  // namespace qx::build
