/*
 * Turns the fields of a game project into the numbers the built game stores, looking up names on
 * the way. The name tables have to be filled first, by collectNames for a list of the manifest and
 * appendNames for lists of further documents; ref, script, condition and tag then search such
 * tables, so a name added later is not found. Sprite pictures go from PNG to a record and a
 * palette in the shared game state, cached by set and file. A mistake is reported through the
 * FieldReader and answered with a fallback value, so the caller can go on and find more.
 */
#include "build/context.h"

#include <algorithm>

namespace qx::build {

std::string refKindName(RefKind k) {
    switch (k) {
        case RefKind::hero: return "hero";
        case RefKind::item: return "item";
        case RefKind::attack: return "attack";
        case RefKind::enemy: return "enemy";
        case RefKind::formation: return "formation";
        case RefKind::formationSet: return "formation set";
        case RefKind::textBox: return "text box";
        case RefKind::map: return "map";
        case RefKind::shop: return "shop";
        case RefKind::vehicle: return "vehicle";
        case RefKind::song: return "song";
        case RefKind::backdrop: return "backdrop";
        case RefKind::tileset: return "tileset";
        case RefKind::npc: return "NPC definition";
    }
    // Reached only by a value outside the enum, since the switch has a case for every kind.
    return "thing";
}

// A leading "/" marks an absolute path, which is returned unchanged; anything else is joined to
// projectDir.
std::string BuildContext::fullPath(const std::string& relative) const {
    if (!relative.empty() && relative[0] == '/') return relative;
    return projectDir + "/" + relative;
}

// With projectDir "/p" and relative "img/a.png", the message "/p/img/a.png: bad" becomes
// "img/a.png: bad". An absolute path is already written as the project has it, so its message
// stays as it is.
std::string BuildContext::projectNames(std::string message, const std::string& relative) const {
    const std::string full = fullPath(relative);
    if (full == relative) return message;
    // The search resumes behind the text just put in, so a replacement is not scanned again.
    for (std::size_t at = message.find(full); at != std::string::npos; at = message.find(full, at + relative.size()))
        message.replace(at, full.size(), relative);
    return message;
}

// Empties the table before filling it, so it has to run before appendNames for the same kind; run
// later, it would drop the names appended so far.
void BuildContext::collectNames(RefKind kind, const Json* list, const std::string& listName) {
    names[kind].count = 0;
    names[kind].byName.clear();
    appendNames(kind, list, listName, manifest);
}

void BuildContext::appendNames(RefKind kind, const Json* list, const std::string& listName, const Document& doc) {
    NameTable& t = names[kind];
    if (!list || !list->is_array()) return;
    // Numbers go on from the entries already counted: after a list of 3, the entries of the next
    // list are 3, 4 and so on.
    const int first = t.count;
    // The whole list is counted, unnamed and malformed entries too, so that an entry's number
    // follows from its position and such an entry can still be referred to by number.
    t.count += static_cast<int>(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) continue;
        std::string n = e["name"].get<std::string>();
        if (n.empty()) continue;
        std::string path = listName + "[" + std::to_string(i) + "].name";
        // The first holder keeps a name used twice; the later entry is reported and can be reached
        // by its number alone.
        if (t.byName.count(n))
            diag.add(doc.file, doc.posOf(path), path,
                     "the name \"" + n + "\" is already used by " + refKindName(kind) + " " + std::to_string(t.byName[n]));
        else
            t.byName[n] = first + static_cast<int>(i);
    }
}

int BuildContext::refValue(FieldReader& r, const std::string& key, const Json& v, RefKind kind, int def) {
    // NPC names are looked up in the current map's own table while npcNames is set; other kinds
    // use the tables of the whole project.
    const NameTable& t = kind == RefKind::npc && npcNames ? *npcNames : names[kind];
    const bool unknown = unknownNames.count(kind) > 0;
    if (v.is_number_integer()) {
        long long n = v.get<long long>();
        // With some entries unknown, a number past the known count may still be right, so it gives
        // def without a message. A negative number is reported all the same.
        if (n >= t.count && n >= 0 && unknown) return def;
        if (n < 0 || n >= t.count) {
            r.error(key, refKindName(kind) + " " + std::to_string(n) + " does not exist (there " +
                             (t.count == 1 ? "is 1" : "are " + std::to_string(t.count)) + ")");
            return def;
        }
        return static_cast<int>(n);
    }
    if (v.is_string()) {
        auto it = t.byName.find(v.get<std::string>());
        if (it == t.byName.end() && unknown) return def;
        if (it == t.byName.end()) {
            r.error(key, "no " + refKindName(kind) + " named \"" + v.get<std::string>() + "\"");
            return def;
        }
        return it->second;
    }
    r.error(key, "a " + refKindName(kind) + " is given by number or name, not " + kindName(v));
    return def;
}

// A text is taken as a script name, even if it consists of digits; a number has to lie in
// lo..32767. Both an unknown name and a bad number give def.
int BuildContext::script(FieldReader& r, const std::string& key, int lo, int def) {
    const Json* v = r.get(key);
    if (v == nullptr) return def;
    if (v->is_string()) {
        auto it = scriptNames.find(v->get<std::string>());
        if (it != scriptNames.end()) return it->second;
        if (unknownScripts) return def;
        r.error(key, "no script is named \"" + v->get<std::string>() + "\" in the [scripts] sources");
        return def;
    }
    if (!intIn(*v, lo, 32767)) {
        r.error(key, "a script is a number " + std::to_string(lo) + "..32767 or a script's name, not " + v->dump());
        return def;
    }
    return v->get<int>();
}

int BuildContext::ref(FieldReader& r, const std::string& key, RefKind kind, int def) {
    const Json* v = r.get(key);
    return v ? refValue(r, key, *v, kind, def) : def;
}

// Conditions share one signed number: n means tag n is on, -n that it is off, -1 always and 1
// never. So "tag:7" gives 7 and "!tag:7" gives -7, while true gives -1 and false 1. A plain number
// within 16 signed bits passes through unchanged.
int BuildContext::conditionValue(FieldReader& r, const std::string& key, const Json& v, int def) {
    if (v.is_number_integer()) {
        long long n = v.get<long long>();
        if (n < -32768 || n > 32767) {
            r.error(key, "value " + std::to_string(n) + " out of range -32768..32767");
            return def;
        }
        return static_cast<int>(n);
    }
    if (v.is_boolean()) return v.get<bool>() ? -1 : 1;
    if (!v.is_string()) {
        r.error(key, "a condition is \"always\", \"never\", \"tag:N\", \"!tag:N\" or a number, not " + kindName(v));
        return def;
    }
    std::string s = v.get<std::string>();
    if (s == "always") return -1;
    if (s == "never") return 1;
    bool off = false;
    // "always" and "never" were compared before the "!" is taken off, so "!always" ends up as an
    // unknown condition.
    if (!s.empty() && s[0] == '!') off = true, s.erase(0, 1);
    if (s.rfind("tag:", 0) != 0) {
        r.error(key, "unknown condition \"" + v.get<std::string>() + "\" (always, never, tag:N, !tag:N)");
        return def;
    }
    std::string t = s.substr(4);
    int n = -1;
    // A tag written in digits is a number and is not looked up by name; anything else after "tag:"
    // is a name.
    if (!t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // std::stoi throws on a number too large for int, so more than five digits become 99999,
        // which the range test then refuses.
        n = t.size() <= 5 ? std::stoi(t) : 99999;
        // Tag 1 could not be told from never, nor its negation from always, which is why the range
        // starts at 2.
        if (n < 2 || n > 2047) {
            r.error(key, "tag " + t + " out of range 2..2047");
            return def;
        }
    } else {
        auto it = tagNames.find(t);
        if (it == tagNames.end()) {
            r.error(key, "no tag named \"" + t + "\"");
            return def;
        }
        n = it->second;
    }
    return off ? -n : n;
}

int BuildContext::condition(FieldReader& r, const std::string& key, int def) {
    const Json* v = r.get(key);
    return v ? conditionValue(r, key, *v, def) : def;
}

int BuildContext::tag(FieldReader& r, const std::string& key, int def) {
    const Json* v = r.get(key);
    if (!v) return def;
    // A bare name is tried as a tag first. One that is not found goes on to conditionValue, which
    // reports it or reads it as a condition.
    if (v->is_string() && v->get<std::string>().rfind("tag:", 0) != 0) {
        auto it = tagNames.find(v->get<std::string>());
        if (it != tagNames.end()) return it->second;
    }
    int c = conditionValue(r, key, *v, def);
    // conditionValue gives def after reporting a mistake; comparing with def keeps that mistake
    // from being reported twice. Results such as -5 from "!tag:5" are refused here, because a tag
    // number has no off form.
    if (c != def && (c < 2 || c > 2047)) {
        r.error(key, "a tag number is 2..2047 (or a tag name)");
        return def;
    }
    return c;
}

bool BuildContext::image(FieldReader& r, const std::string& key, const std::string& file, Image& img) {
    std::string err;
    const std::string full = fullPath(file);
    if (!readPng(full, img, err)) {
        r.error(key, projectNames(err, file));
        return false;
    }
    return true;
}

// Palettes are appended and never reordered here, so an index handed out earlier stays valid.
int BuildContext::addSpritePalette(const SpritePalette& p) {
    auto& pals = game.spritePalettes.palettes;
    for (std::size_t i = 0; i < pals.size(); ++i)
        if (pals[i] == p) return static_cast<int>(i);
    pals.push_back(p);
    return static_cast<int>(pals.size()) - 1;
}

std::pair<int, int> BuildContext::addSpriteFile(FieldReader& r, const std::string& key, const std::string& file, int kind) {
    // The key is the file name as the field writes it, together with the set, so one picture used
    // in two sets gets a record in each.
    auto cached = spriteFiles.find({kind, file});
    if (cached != spriteFiles.end()) return cached->second;
    Image img;
    if (!image(r, key, file, img)) return {-1, -1};
    SpriteRecord sprite;
    SpritePalette pal;
    std::string err;
    // The game is changed only after the picture has been read and converted. A failure leaves no
    // record behind and is not cached, so another field naming the same file reports it again.
    if (!spriteFromImage(img, kind, palette, sprite, pal, err)) {
        r.error(key, file + ": " + err);
        return {-1, -1};
    }
    auto& set = game.sprites[static_cast<std::size_t>(kind)];
    set.push_back(std::move(sprite));
    std::pair<int, int> result{static_cast<int>(set.size()) - 1, addSpritePalette(pal)};
    spriteFiles[{kind, file}] = result;
    return result;
}

std::pair<int, int> BuildContext::sprite(FieldReader& r, const std::string& key, const std::string& paletteKey, int kind) {
    const Json* v = r.get(key);
    if (v && v->is_string()) {
        if (r.has(paletteKey)) {
            // Marks the palette field as used, so that finish does not report it a second time as
            // an unknown field.
            r.get(paletteKey);
            r.error(paletteKey, "the palette of a picture file is made from the file; leave this field out");
        }
        auto p = addSpriteFile(r, key, v->get<std::string>(), kind);
        // The (-1, -1) of a failed picture becomes (0, 0), the same pair that absent number fields
        // give.
        return p.first < 0 ? std::pair<int, int>{0, 0} : p;
    }
    int picture = r.integer(key, 0, 32767, 0);
    int pal = r.integer(paletteKey, 0, 32767, 0);
    return {picture, pal};
}

// A null result stands for an absent field as well as for a reported mistake. A list that is too
// long is refused whole, not cut to maxCount.
const Json* BuildContext::list(FieldReader& r, const std::string& key, std::size_t maxCount) {
    const Json* v = r.get(key);
    if (!v) return nullptr;
    if (!v->is_array()) {
        r.error(key, "must be a list, not " + kindName(*v));
        return nullptr;
    }
    if (v->size() > maxCount) {
        r.error(key, "has " + std::to_string(v->size()) + " entries, at most " + std::to_string(maxCount) + " are allowed");
        return nullptr;
    }
    return v;
}

int BuildContext::bitsFromList(FieldReader& r, const std::string& key, const std::vector<std::string>& bitNames, int maxBit,
                               std::vector<int>* bitNumbers) {
    const Json* v = r.get(key);
    if (!v) return 0;
    // A ready-made bit set is taken only when the caller does not ask for the separate bit
    // numbers. With maxBit 3 it may be 0..15, as 1 << 4 is 16.
    if (v->is_number_integer() && !bitNumbers) {
        long long n = v->get<long long>();
        if (n < 0 || n >= (1LL << (maxBit + 1)) || n > 65535) {
            r.error(key, "bit set " + std::to_string(n) + " out of range");
            return 0;
        }
        return static_cast<int>(n);
    }
    if (!v->is_array()) {
        r.error(key, "must be a list of bit numbers or names, not " + kindName(*v));
        return 0;
    }
    int bits = 0;
    for (const auto& b : *v) {
        int n = -1;
        if (intIn(b, 0, maxBit)) n = b.get<int>();
        if (b.is_string()) {
            auto it = std::find(bitNames.begin(), bitNames.end(), b.get<std::string>());
            if (it != bitNames.end()) n = static_cast<int>(it - bitNames.begin());
        }
        if (n < 0) {
            std::string known;
            for (const auto& nm : bitNames) known += (known.empty() ? "" : ", ") + nm;
            r.error(key, "unknown bit " + b.dump() + " (0.." + std::to_string(maxBit) + (known.empty() ? "" : " or " + known) + ")");
            // An unknown entry is left out, and the rest of the list still counts.
            continue;
        }
        if (bitNumbers) bitNumbers->push_back(n);
        // The list [0, 3] gives 1 | 8 = 9. A bit given twice changes nothing in the set but stands
        // twice in bitNumbers; bits from 16 up do not enter the returned set.
        if (n < 16) bits |= 1 << n;
    }
    return bits;
}

int BuildContext::choice(FieldReader& r, const std::string& key, const std::vector<std::string>& choiceNames, int lo, int hi,
                         int def, int firstNamed) {
    const Json* v = r.get(key);
    if (!v) return def;
    if (v->is_string()) {
        auto it = std::find(choiceNames.begin(), choiceNames.end(), v->get<std::string>());
        // With firstNamed 1, the third name has index 2 and gives 3. The range lo..hi applies to
        // numbers, not to names.
        if (it != choiceNames.end()) return static_cast<int>(it - choiceNames.begin()) + firstNamed;
        std::string known;
        for (const auto& nm : choiceNames) known += (known.empty() ? "" : ", ") + nm;
        r.error(key, "unknown value \"" + v->get<std::string>() + "\" (" + known + ")");
        return def;
    }
    return r.integer(key, lo, hi, def);
}

}  // namespace qx::build
