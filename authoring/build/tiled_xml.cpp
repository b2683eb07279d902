// Tiled's XML files: maps (.tmx), tilesets (.tsx) and object templates (.tx).
#include <pugixml.hpp>

#include <cstdlib>

#include "build/tiled.h"
#include "lumps/file_io.h"

namespace qx::build {

namespace {

// One XML file of the map, kept whole so that every element can be named by its line and column.
struct XmlFile {
    // The full path opens the file and is the base for the paths named inside it, while the shown
    // name goes into messages. The text must stay as it was parsed, because pos() counts lines and
    // columns in it.
    std::string full, shown, text;
    pugi::xml_document doc;

    // The parser's offsets index the bytes of text. In a file that starts with "<map" the name is
    // at offset 1, so the position of byte 0 is looked up. A node without a known offset gives an
    // empty FilePos.
    FilePos pos(const pugi::xml_node& n) const {
        std::ptrdiff_t at = n.offset_debug();
        // The offset is that of the element's name: its "<" is one before.
        return at > 0 ? positionIn(text, static_cast<std::size_t>(at - 1)) : FilePos{};
    }
};

// The offset of the first byte that is not part of well-formed UTF-8 (RFC 3629), or npos. Tiled writes
// UTF-8; anything else is a damaged file, and its texts could not be shown or compared.
std::size_t badUtf8(const std::string& t) {
    // Each round checks one whole character, so i always stands on a byte that should begin one.
    for (std::size_t i = 0; i < t.size();) {
        const auto b = static_cast<unsigned char>(t[i]);
        // The count of bytes that must follow the lead byte, told from its top bits; 4 marks a
        // byte that cannot lead. 0xC3 >> 5 is 6, so one byte follows; 0x80 matches no pattern and
        // gives 4.
        std::size_t n = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : 4;
        // 0xC0 and 0xC1 could only start overlong forms of ASCII, and leads above 0xF4 lie beyond
        // U+10FFFF. The length test catches a character cut off by the end: 0xC3 as the last of
        // two bytes has i + n = 2, which reaches the size.
        if (n == 4 || b == 0xC0 || b == 0xC1 || b > 0xF4 || i + n >= t.size() + (n == 0 ? 1 : 0)) return i;
        const auto b1 = n ? static_cast<unsigned char>(t[i + 1]) : 0x80;
        // Four lead bytes narrow the range of the second byte: after 0xE0 and 0xF0 low values
        // would be overlong, after 0xED high ones would be surrogates, and after 0xF4 high ones
        // would pass U+10FFFF.
        if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 > 0x9F) || (b == 0xF0 && b1 < 0x90) || (b == 0xF4 && b1 > 0x8F)) return i;
        for (std::size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80) return i;
        i += n + 1;
    }
    return std::string::npos;
}

// Reads, checks and parses in that order, and the first failure is reported and ends it. Nodes are
// only handles into f.doc, so f has to outlive every node taken from it.
bool loadXml(const std::string& full, const std::string& shown, XmlFile& f, Diagnostics& diag) {
    f.full = full, f.shown = shown;
    std::string why;
    bool missing = false;
    if (!authoring::readRegularFile(full, authoring::kMaxTextFileBytes, f.text, why, &missing)) {
        diag.add(shown, 0, "", missing ? "cannot be opened" : "cannot be read: " + why);
        return false;
    }
    if (std::size_t bad = badUtf8(f.text); bad != std::string::npos) {
        diag.add(shown, positionIn(f.text, bad), "", "not UTF-8 text (a damaged file?)");
        return false;
    }
    // The parser works on its own copy, which leaves f.text unchanged, and the fixed encoding
    // rules out a conversion. Both are needed for its offsets to fit f.text.
    pugi::xml_parse_result r = f.doc.load_buffer(f.text.data(), f.text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) {
        diag.add(shown, positionIn(f.text, static_cast<std::size_t>(r.offset)), "", std::string("not valid XML: ") + r.description());
        return false;
    }
    return true;
}

// Reads the attributes the readers want: a number (absent gives def; a text that is no number is reported).
struct Attrs {
    // One failed attribute turns ok false for good, so a reader can fetch several attributes, have
    // each bad one reported, and test ok once at the end. The file and the diagnostics are held by
    // reference and must outlive this.
    const XmlFile& f;
    Diagnostics& diag;
    bool ok = true;

    long long integer(const pugi::xml_node& n, const char* name, long long def) {
        pugi::xml_attribute a = n.attribute(name);
        if (!a) return def;
        const char* s = a.value();
        char* end = nullptr;
        long long v = std::strtoll(s, &end, 10);
        // The whole text must be used up: "12px" stops at the p, and an empty text leaves end at
        // s, so both are reported and the default is returned.
        if (end == s || *end != '\0') {
            diag.add(f.shown, f.pos(n), n.name(), std::string(name) + " \"" + s + "\" is not a whole number");
            ok = false;
            return def;
        }
        return v;
    }
    double number(const pugi::xml_node& n, const char* name, double def) {
        pugi::xml_attribute a = n.attribute(name);
        if (!a) return def;
        const char* s = a.value();
        char* end = nullptr;
        double v = std::strtod(s, &end);
        // strtod also accepts "inf" and "nan". The range test is written so that a NaN, which
        // fails every comparison, is refused along with the infinities.
        if (end == s || *end != '\0' || !(v > -1e15 && v < 1e15)) {
            diag.add(f.shown, f.pos(n), n.name(), std::string(name) + " \"" + s + "\" is not a number");
            ok = false;
            return def;
        }
        return v;
    }
};

// Adds to what props already holds and replaces entries of the same name. object() relies on this
// to lay an object's own properties over those of its template.
void readProperties(const pugi::xml_node& owner, TiledProperties& props) {
    for (pugi::xml_node p : owner.child("properties").children("property")) {
        std::string type = p.attribute("type").as_string("string");
        // A text of several lines is the element's content instead of its value.
        std::string text = p.attribute("value") ? p.attribute("value").as_string() : p.text().as_string();
        // The value starts as plain text and is replaced only when the whole text converts. An int
        // property holding "12x" therefore stays the string "12x" and is not reported here.
        Json v = text;
        if (type == "int" || type == "object") {
            char* end = nullptr;
            long long n = std::strtoll(text.c_str(), &end, 10);
            if (end != text.c_str() && *end == '\0') v = n;
        } else if (type == "float") {
            char* end = nullptr;
            double n = std::strtod(text.c_str(), &end);
            if (end != text.c_str() && *end == '\0') v = n;
        } else if (type == "bool") {
            // Only the exact text "true" counts as true.
            v = text == "true";
        } else if (type == "class") {
            // A class value has a <properties> element of its own inside the property, so the same
            // function reads the members, to any depth, into a nested JSON object.
            TiledProperties members;
            readProperties(p, members);
            v = Json(members);
        }
        props[p.attribute("name").as_string()] = v;
    }
}

// Serves both an embedded <tileset> and the root of a .tsx file. It leaves firstGid alone, since
// that number belongs to the map's reference and not to the tileset; bad numbers show up in a.ok.
void readTilesetAttributes(const XmlFile& f, const pugi::xml_node& ts, TiledTileset& t, Attrs& a) {
    t.name = ts.attribute("name").as_string();
    t.className = ts.attribute("class").as_string();
    t.tileWidth = static_cast<int>(a.integer(ts, "tilewidth", 0));
    t.tileHeight = static_cast<int>(a.integer(ts, "tileheight", 0));
    t.tileCount = static_cast<int>(a.integer(ts, "tilecount", 0));
    t.columns = static_cast<int>(a.integer(ts, "columns", 0));
    t.margin = static_cast<int>(a.integer(ts, "margin", 0));
    t.spacing = static_cast<int>(a.integer(ts, "spacing", 0));
    // A tileset made of separate pictures has no <image> directly under it, so image stays empty,
    // which later code can use to tell the two kinds apart.
    if (pugi::xml_node img = ts.child("image"); img && img.attribute("source")) {
        t.imageShown = img.attribute("source").as_string();
        t.image = pathBeside(f.full, t.imageShown);
    }
    t.file = f.shown;
    t.pos = f.pos(ts);
}

// A <tileset> of a map or template: embedded, or in a .tsx file of its own.
bool readTileset(const XmlFile& f, const pugi::xml_node& ts, TiledTileset& t, Diagnostics& diag) {
    Attrs a{f, diag};
    long long first = a.integer(ts, "firstgid", 1);
    // Gid 0 means an empty cell, so the first usable number is 1. Tiled keeps flip and rotation
    // flags in the top four bits of a gid, which leaves 0x0FFFFFFF as the highest.
    if (first < 1 || first > 0x0FFFFFFF) {
        diag.add(f.shown, f.pos(ts), "tileset", "firstgid " + std::to_string(first) + " out of range");
        return false;
    }
    t.firstGid = static_cast<std::uint32_t>(first);
    if (ts.attribute("source")) {
        std::string source = ts.attribute("source").as_string();
        return readTilesetFile(pathBeside(f.full, source), pathBeside(f.shown, source), t, diag);
    }
    readTilesetAttributes(f, ts, t, a);
    return a.ok;
}

// Reads the layers and objects of one file. Templates are kept for the reader's lifetime, and ok
// turns false as soon as one layer is marked broken.
struct XmlReader {
    const XmlFile& map;
    TiledMap& out;
    Diagnostics& diag;
    TiledTemplates templates;
    bool ok = true;

    // An object, starting from its template when it has one.
    bool object(const XmlFile& f, const pugi::xml_node& n, TiledObject& o) {
        if (n.attribute("template")) {
            std::string source = n.attribute("template").as_string();
            const TiledObject* t = templates.get(pathBeside(f.full, source), pathBeside(f.shown, source), diag);
            if (!t) return false;
            // The template's values are copied first, and the current values then serve as
            // defaults below. An object that gives only x and y keeps the name, class and
            // properties of its template.
            o = *t;
        }
        Attrs a{f, diag};
        // File and position are those of the object itself, so messages point to where the
        // template is used.
        o.file = f.shown;
        o.pos = f.pos(n);
        o.id = static_cast<int>(a.integer(n, "id", o.id));
        if (n.attribute("name")) o.name = n.attribute("name").as_string();
        // Tiled 1.9 wrote an object's class as "class", the versions before and after as "type".
        if (n.attribute("type")) o.className = n.attribute("type").as_string();
        // Read after "type", so "class" wins when both are present.
        if (n.attribute("class")) o.className = n.attribute("class").as_string();
        o.x = a.number(n, "x", o.x);
        o.y = a.number(n, "y", o.y);
        if (n.attribute("gid")) o.tileObject = true;
        readProperties(n, o.properties);
        return a.ok;
    }

    // The encoding is stated once on <data> and holds for its chunks too, so one lambda decodes
    // either the whole layer or a single chunk. False means that the reason has been reported.
    bool tileData(const pugi::xml_node& layerNode, TiledLayer& layer, int width, int height) {
        pugi::xml_node data = layerNode.child("data");
        std::string encoding = data.attribute("encoding").as_string(), compression = data.attribute("compression").as_string();
        auto cells = [&](const pugi::xml_node& holder, TiledChunk& c) {
            std::string error;
            const std::size_t count = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
            if (encoding.empty()) {
                // The oldest form: one <tile gid="..."/> a cell.
                for (pugi::xml_node t : holder.children("tile")) {
                    // Cells beyond the expected count are ignored, while too few are an error: a 2
                    // x 2 holder needs four.
                    if (c.gids.size() == count) break;
                    c.gids.push_back(static_cast<std::uint32_t>(t.attribute("gid").as_ullong(0)));
                }
                if (c.gids.size() == count) return true;
                error = "the layer has " + std::to_string(c.gids.size()) + " <tile> cells, not " + std::to_string(count);
            } else if (decodeTiledData(encoding, compression, holder.text().as_string(), count, c.gids, error)) {
                return true;
            }
            diag.add(map.shown, map.pos(holder), "layer \"" + layer.path + "\"", error);
            return false;
        };
        if (!data) {
            diag.add(map.shown, map.pos(layerNode), "layer \"" + layer.path + "\"", "has no <data>");
            return false;
        }
        if (!out.infinite) {
            // A finite layer becomes a single chunk at 0, 0 with the map's size, whose area
            // readTmx has already limited.
            TiledChunk c{0, 0, width, height, {}};
            if (!cells(data, c)) return false;
            layer.chunks.push_back(std::move(c));
            return true;
        }
        std::size_t total = 0;
        for (pugi::xml_node ch : data.children("chunk")) {
            Attrs a{map, diag};
            TiledChunk c;
            c.x = static_cast<int>(a.integer(ch, "x", 0)), c.y = static_cast<int>(a.integer(ch, "y", 0));
            long long w = a.integer(ch, "width", 0), h = a.integer(ch, "height", 0);
            if (!a.ok) return false;
            if (w < 1 || h < 1 || static_cast<std::size_t>(w) * static_cast<std::size_t>(h) > kMaxTiledChunkCells ||
                std::llabs(c.x) > 1'000'000'000 || std::llabs(c.y) > 1'000'000'000) {
                diag.add(map.shown, map.pos(ch), "layer \"" + layer.path + "\"", "a chunk of " + std::to_string(w) + " x " +
                                                                                      std::to_string(h) + " cells at " +
                                                                                      std::to_string(c.x) + ", " + std::to_string(c.y) +
                                                                                      " is out of range");
                return false;
            }
            c.width = static_cast<int>(w), c.height = static_cast<int>(h);
            total += static_cast<std::size_t>(w * h);
            // The sum runs over all chunks of the layer and is tested before the chunk is decoded,
            // so an oversized layer stops before more cells are stored.
            if (total > kMaxTiledCells) {
                diag.add(map.shown, map.pos(ch), "layer \"" + layer.path + "\"", "the chunks hold more cells than a map can use");
                return false;
            }
            if (!cells(ch, c)) return false;
            layer.chunks.push_back(std::move(c));
        }
        return true;
    }

    // Flattens the tree: a group adds no layer of its own but passes its path and visibility down.
    // A layer "walls" in a group "A" gets the path "A/walls" and is invisible when the group is.
    void layers(const pugi::xml_node& parent, const std::string& prefix, bool visible) {
        for (pugi::xml_node n : parent.children()) {
            std::string kind = n.name();
            if (kind != "layer" && kind != "objectgroup" && kind != "imagelayer" && kind != "group") continue;
            TiledLayer l;
            l.name = n.attribute("name").as_string();
            l.className = n.attribute("class").as_string();
            l.path = prefix + l.name;
            l.visible = visible && n.attribute("visible").as_int(1) != 0;
            l.pos = map.pos(n);
            if (kind == "group") {
                layers(n, l.path + "/", l.visible);
                continue;
            }
            if (kind == "layer") {
                l.kind = TiledLayer::Kind::tiles;
                // A broken layer is still added to the map, with the chunks read before the
                // failure.
                if (!tileData(n, l, out.width, out.height)) l.broken = true, ok = false;
            } else if (kind == "objectgroup") {
                l.kind = TiledLayer::Kind::objects;
                for (pugi::xml_node o : n.children("object")) {
                    // Hidden objects are dropped here, whereas hidden layers are kept and only
                    // flagged.
                    if (o.attribute("visible").as_int(1) == 0) continue;
                    TiledObject obj;
                    if (object(map, o, obj)) l.objects.push_back(std::move(obj));
                    else l.broken = true, ok = false;
                }
            } else {
                l.kind = TiledLayer::Kind::image;
            }
            out.layers.push_back(std::move(l));
        }
    }
};

}  // namespace

bool readTsx(const std::string& fullPath, const std::string& shownName, TiledTileset& t, Diagnostics& diag) {
    XmlFile tsx;
    if (!loadXml(fullPath, shownName, tsx, diag)) return false;
    pugi::xml_node root = tsx.doc.child("tileset");
    if (!root) {
        diag.add(shownName, 0, "", "not a Tiled tileset (no <tileset> element)");
        return false;
    }
    Attrs a{tsx, diag};
    readTilesetAttributes(tsx, root, t, a);
    return a.ok;
}

bool readTx(const std::string& fullPath, const std::string& shownName, TiledObject& o, Diagnostics& diag) {
    XmlFile tx;
    if (!loadXml(fullPath, shownName, tx, diag)) return false;
    pugi::xml_node obj = tx.doc.child("template").child("object");
    if (!obj) {
        diag.add(shownName, 0, "", "not a Tiled object template (no <template> with an <object>)");
        return false;
    }
    // This ends a chain of templates: object() would otherwise go on to load the one named here.
    if (obj.attribute("template")) {
        diag.add(shownName, tx.pos(obj), "object", "a template cannot itself use a template");
        return false;
    }
    // The reader needs a map to refer to, but object() does not touch it.
    TiledMap unused;
    XmlReader reader{tx, unused, diag, {}, true};
    return reader.object(tx, obj, o);
}

bool readTmx(const std::string& fullPath, const std::string& shownName, TiledMap& out, Diagnostics& diag) {
    XmlFile f;
    if (!loadXml(fullPath, shownName, f, diag)) return false;
    pugi::xml_node root = f.doc.child("map");
    if (!root) {
        diag.add(shownName, 0, "", "not a Tiled map (no <map> element)");
        return false;
    }
    out.file = shownName;
    out.pos = f.pos(root);
    Attrs a{f, diag};
    out.orientation = root.attribute("orientation").as_string("orthogonal");
    out.infinite = a.integer(root, "infinite", 0) != 0;
    long long w = a.integer(root, "width", 0), h = a.integer(root, "height", 0);
    out.tileWidth = static_cast<int>(a.integer(root, "tilewidth", 0));
    out.tileHeight = static_cast<int>(a.integer(root, "tileheight", 0));
    // Tested after all the numbers are read, so that every bad one in the header is reported in
    // one run.
    if (!a.ok) return false;
    // A finite map's layers are allocated at its size: a size beyond what any map can use ends the reading.
    if (!out.infinite && (w < 1 || h < 1 || w * h > static_cast<long long>(kMaxTiledCells))) {
        diag.add(shownName, out.pos, "map", "size " + std::to_string(w) + " x " + std::to_string(h) + " out of range");
        return false;
    }
    out.width = static_cast<int>(w), out.height = static_cast<int>(h);
    // Turns false only for a tileset that failed. Such a tileset is left out of the list, yet the
    // layers are still read so that their errors are reported too.
    bool ok = true;
    for (pugi::xml_node ts : root.children("tileset")) {
        TiledTileset t;
        if (readTileset(f, ts, t, diag)) out.tilesets.push_back(std::move(t));
        else ok = false;
    }
    XmlReader reader{f, out, diag, {}, true};
    reader.layers(root, "", true);
    // A layer that cannot be read is reported and marked; the rest of the map is still looked at.
    return ok;
}

}  // namespace qx::build
