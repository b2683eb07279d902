// The manifest's text boxes: lines, choices, appearance, and each effect as a table with its condition.
#include "unbuild/writer.h"

namespace qx::unbuild {

namespace {

using authoring::TextBox;

// An effect's table with its condition (left out when it always holds); none when the condition is 0.
OJ effect(const Names& n, int condition) {
    OJ e = OJ::object();
    if (condition != -1) e["if"] = n.condition(condition);
    return e;
}

// A hero change stored as hero + 1, negative for the reverse.
void heroChange(OJ& e, const Names& n, int v, const char* plus, const char* minus) {
    if (v > 0) e[plus] = n.ref(Part::heroes, v - 1);
    if (v < 0) e[minus] = n.ref(Part::heroes, -v - 1);
}

// A box or script target: box n (0 or more), script -n.
void target(OJ& e, const Names& n, int v) {
    if (v >= 0) e["box"] = n.ref(Part::textBoxes, v);
    else e["script"] = -v;
}

OJ textBox(const Names& n, const TextBox& t) {
    OJ b = OJ::object();
    std::size_t last = 0;
    for (std::size_t i = 0; i < 8; ++i)
        if (!t.lines[i].empty()) last = i + 1;
    if (last > 0) b["lines"] = std::vector<std::string>(t.lines.begin(), t.lines.begin() + static_cast<std::ptrdiff_t>(last));
    if (t.choicesOffered) {
        OJ choices = OJ::array();
        for (const auto& c : t.choices) {
            OJ ch = OJ{{"text", c.text}};
            if (c.tag != 0) ch["tag"] = n.condition(c.tag);
            choices.push_back(ch);
        }
        b["choices"] = choices;
    }
    if (t.noBox) b["noBox"] = true;
    if (t.solidBox) b["solid"] = true;
    if (t.restoreMusic) b["restoreMusic"] = true;
    if (t.verticalPosition > 0 && t.verticalPosition <= 27) b["position"] = t.verticalPosition;
    if (t.shrink > 0 && t.shrink <= 21) b["shrink"] = t.shrink;
    if (t.textColour > 0 && t.textColour <= 255) b["textColour"] = t.textColour;
    if (t.boxColour > 0 && t.boxColour <= 14) b["boxColour"] = t.boxColour;
    if (t.backdrop > 0) b["backdrop"] = t.backdrop - 1;
    if (t.song > 0) b["music"] = n.ref(Part::songs, t.song - 1);

    if (t.insteadCondition != 0) {
        OJ e = effect(n, t.insteadCondition);
        target(e, n, t.insteadTarget);
        b["instead"] = e;
    }
    if (t.tagCondition != 0) {
        OJ e = effect(n, t.tagCondition);
        OJ set = OJ::array();
        if (t.tagChange1 != 0 || t.tagChange2 != 0) set.push_back(t.tagChange1 == 0 ? OJ(0) : n.condition(t.tagChange1));
        if (t.tagChange2 != 0) set.push_back(n.condition(t.tagChange2));
        e["set"] = set;
        b["tags"] = e;
    }
    if (t.battleCondition != 0) {
        OJ e = effect(n, t.battleCondition);
        e["formation"] = n.ref(Part::formations, t.battleFormation);
        b["battle"] = e;
    }
    if (t.shopCondition != 0) {
        OJ e = effect(n, t.shopCondition);
        if (t.shopAction > 0) e["shop"] = n.ref(Part::shops, t.shopAction - 1);
        else if (t.shopAction < 0) e["inn"] = -t.shopAction;
        else e["heal"] = true;
        b["shop"] = e;
    }
    if (t.heroCondition != 0) {
        OJ e = effect(n, t.heroCondition);
        heroChange(e, n, t.heroChange, "add", "remove");
        heroChange(e, n, t.heroMove, "moveIn", "moveOut");
        heroChange(e, n, t.heroLock, "unlock", "lock");
        b["heroes"] = e;
    }
    if (t.followCondition != 0) {
        OJ e = effect(n, t.followCondition);
        target(e, n, t.followUp);
        b["next"] = e;
    }
    if (t.moneyCondition != 0) {
        OJ e = effect(n, t.moneyCondition);
        e["amount"] = t.money;
        b["money"] = e;
    }
    if (t.doorCondition != 0) {
        OJ e = effect(n, t.doorCondition);
        e["door"] = t.door;
        b["door"] = e;
    }
    if (t.itemCondition != 0 && t.itemChange != 0) {
        OJ e = effect(n, t.itemCondition);
        if (t.itemChange > 0) e["give"] = n.ref(Part::items, t.itemChange - 1);
        else e["take"] = n.ref(Part::items, -t.itemChange - 1);
        b["item"] = e;
    }
    return b;
}

}  // namespace

namespace {

// Whether a box's text can stand in a dialogue file as it is: plain characters, nothing at the end of a
// line that the file's reader would take off.
bool fitsDialogue(const TextBox& t) {
    for (const std::string& line : t.lines) {
        if (!line.empty() && (line.back() == ' ' || line.back() == '\t')) return false;
        for (char ch : line)
            if (ch < 32 || ch > 126) return false;
    }
    return true;
}

std::string dialogueBox(const OJ& box, std::size_t number) {
    std::string out = "[box " + std::to_string(number) + "]\n";
    if (box.contains("lines"))
        for (const auto& l : box["lines"]) {
            std::string s = l.get<std::string>();
            if (!s.empty() && (s[0] == '#' || s[0] == '@' || s[0] == '[' || s[0] == '\\')) s = "\\" + s;
            out += s + "\n";
        }
    for (auto it = box.begin(); it != box.end(); ++it)
        if (it.key() != "lines") out += "@" + it.key() + " = " + inlineValue(it.value()) + "\n";
    return out;
}

}  // namespace

// The boxes go into dialogue.txt, except those up to the last one whose text the file cannot hold,
// which stay in the manifest (the file's boxes are numbered after the manifest's).
void writeTextBoxes(const Model& m, const WriteOptions& o, const Names& n, ProjectFiles& p) {
    const auto& boxes = m.game.textBoxes;
    if (boxes.empty()) return;
    const bool placeholders = o.placeholders.count(Part::textBoxes) > 0;
    std::size_t inManifest = 0;
    for (std::size_t k = 0; k < boxes.size() && !placeholders; ++k)
        if (!fitsDialogue(boxes[k])) inManifest = k + 1;
    if (placeholders) inManifest = boxes.size();
    OJ list = OJ::array();
    std::string dialogue = "# The game's text boxes, numbered on from the manifest's [[textBoxes]]: [name], its lines, @field = value.\n";
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        OJ box = placeholders ? OJ::object() : textBox(n, boxes[k]);
        if (k < inManifest) list.push_back(box);
        else dialogue += "\n" + dialogueBox(box, k);
    }
    if (!list.empty()) p.manifest["textBoxes"] = list;
    if (inManifest < boxes.size()) {
        p.files["dialogue.txt"].assign(dialogue.begin(), dialogue.end());
        p.manifest["dialogue"] = "dialogue.txt";
    }
}

}  // namespace qx::unbuild
