// Tiled's JSON files: maps (.tmj, .json), tilesets (.tsj) and object templates (.tj); and the choice between
// the XML and JSON readers for the files a map names.
#include <cmath>

#include "build/tiled.h"

namespace qx::build {

namespace {

// Only the path is lowered, so ext must be given in lower case: "Town.TSJ" matches ".tsj", while
// an ext of ".TSJ" would match nothing.
bool endsWith(const std::string& path, const char* ext) { return lowerCase(path).ends_with(ext); }

// Reads the fields of one JSON table of a Tiled file, reporting a field of the wrong kind at its place.
struct JsonFields {
    // Held by reference: the document and the diagnostics must outlive this reader.
    const Document& doc;
    Diagnostics& diag;
    // Goes false at the first field of a wrong kind and is not set back here, so a caller can read
    // many fields in a row and test it once.
    bool ok = true;

    // Null when t is not a table as well as when the key is absent. The getters below then give
    // their default without a message; a field that is there but null in the file counts as one of
    // the wrong kind. The pointer leads into the document.
    static const Json* field(const Json& t, const char* key) {
        return t.is_object() && t.contains(key) ? &t.at(key) : nullptr;
    }
    // One path serves both to find the place in the file and to name it in the message. At the
    // root the key stands alone; elsewhere "layers[2]" and "width" become "layers[2].width".
    void wrong(const std::string& path, const char* key, const char* want) {
        std::string p = path.empty() ? key : path + "." + key;
        diag.add(doc.file, doc.posOf(p), p, std::string("must be ") + want);
        ok = false;
    }
    long long integer(const Json& t, const std::string& path, const char* key, long long def) {
        const Json* v = field(t, key);
        if (!v) return def;
        // Tests how the number is held, not its value, so one held as floating point is refused
        // even if nothing follows the point.
        if (v->is_number_integer()) return v->get<long long>();
        // Tiled writes whole numbers; a number with a fraction here is a damaged file.
        wrong(path, key, "a whole number");
        return def;
    }
    double number(const Json& t, const std::string& path, const char* key, double def) {
        const Json* v = field(t, key);
        if (!v) return def;
        if (v->is_number()) return v->get<double>();
        wrong(path, key, "a number");
        return def;
    }
    std::string text(const Json& t, const std::string& path, const char* key, const std::string& def = "") {
        const Json* v = field(t, key);
        if (!v) return def;
        if (v->is_string()) return v->get<std::string>();
        wrong(path, key, "a text");
        return def;
    }
    bool boolean(const Json& t, const std::string& path, const char* key, bool def) {
        const Json* v = field(t, key);
        if (!v) return def;
        if (v->is_boolean()) return v->get<bool>();
        // A whole number passes as a boolean too: 0 is false, the rest true.
        if (v->is_number_integer()) return *v != 0;
        wrong(path, key, "true or false");
        return def;
    }
    // Null means either that the list is absent or that the field is no list. Only the second is
    // reported and clears ok, which is how tileData tells them apart.
    const Json* list(const Json& t, const std::string& path, const char* key) {
        const Json* v = field(t, key);
        if (v && !v->is_array()) {
            wrong(path, key, "a list");
            return nullptr;
        }
        return v;
    }
};

// Builds the path of entry i of a list in the form posOf is given: "layers[1]", "objects" and 4
// make "layers[1].objects[4]".
std::string at(const std::string& path, const char* key, std::size_t i) {
    return (path.empty() ? std::string(key) : path + "." + key) + "[" + std::to_string(i) + "]";
}

// Merges into props instead of replacing it, so an object's own properties override those copied
// from its template and the template's others stay. Entries in a form not known here are passed
// over without a message.
void readProperties(const Json& owner, TiledProperties& props) {
    if (!owner.is_object() || !owner.contains("properties")) return;
    const Json& p = owner["properties"];
    if (p.is_object()) {  // the form of Tiled 1.1 and before: a table of names to values
        for (auto it = p.begin(); it != p.end(); ++it) props[it.key()] = it.value();
        return;
    }
    if (!p.is_array()) return;
    // An entry without a value is kept with a null one, and of two entries with the same name the
    // later wins.
    for (const Json& e : p)
        if (e.is_object() && e.contains("name") && e["name"].is_string()) props[e["name"].get<std::string>()] = e.value("value", Json());
}

// Shared by tilesets embedded in a map, where path leads to the list entry, and by tileset files,
// where it is empty. The caller must set file and firstGid, turn imageShown into a full path, and
// test f.ok, since wrong fields only show there.
void readTilesetFields(const Document& doc, const Json& t, const std::string& path, TiledTileset& ts, JsonFields& f) {
    ts.name = f.text(t, path, "name");
    ts.className = f.text(t, path, "class");
    ts.tileWidth = static_cast<int>(f.integer(t, path, "tilewidth", 0));
    ts.tileHeight = static_cast<int>(f.integer(t, path, "tileheight", 0));
    ts.tileCount = static_cast<int>(f.integer(t, path, "tilecount", 0));
    ts.columns = static_cast<int>(f.integer(t, path, "columns", 0));
    ts.margin = static_cast<int>(f.integer(t, path, "margin", 0));
    ts.spacing = static_cast<int>(f.integer(t, path, "spacing", 0));
    ts.imageShown = f.text(t, path, "image");
    ts.pos = doc.posOf(path);
}

// Walks the layers of one map and appends them to out.layers. readTmj fills the members by
// position, so their order must match the braces there.
struct JsonReader {
    const std::string& full;  // the map's full path
    Document& doc;
    TiledMap& out;
    Diagnostics& diag;
    // Apart from the JsonFields readTmj uses for the header and the tilesets, so that a wrong
    // field in a layer marks the layer and does not make the whole map fail.
    JsonFields f{doc, diag};
    // Shared by all layers of the map, so a template used by many objects is read once.
    TiledTemplates templates;
    bool ok = true;

    void fail(const std::string& path, const std::string& reason) {
        diag.add(doc.file, doc.posOf(path), path, reason);
        ok = false;
    }

    // Starts from a copy of the template, if the object names one, and lays the object's own
    // fields over it. An object that gives only template, x and y thus keeps the name, class and
    // properties of its template. After false, obj may be half filled and must not be used.
    bool object(const Json& o, const std::string& path, TiledObject& obj) {
        if (!o.is_object()) {
            fail(path, "an object must be a table");
            return false;
        }
        if (o.contains("template")) {
            std::string source = f.text(o, path, "template");
            // Two paths for one file: the first to open it, the second to show in messages.
            const TiledObject* t = templates.get(pathBeside(full, source), pathBeside(doc.file, source), diag);
            if (!t) return false;
            obj = *t;
        }
        return objectFields(doc, o, path, obj, f);
    }

    // Static because readTj needs it without a map. A field missing from o leaves obj as it was,
    // whether fresh or copied from a template. The file and place are replaced in any case, so
    // that later messages point to the object in the map and not to its template.
    static bool objectFields(const Document& d, const Json& o, const std::string& path, TiledObject& obj, JsonFields& fields) {
        obj.file = d.file;
        obj.pos = d.posOf(path);
        obj.id = static_cast<int>(fields.integer(o, path, "id", obj.id));
        if (o.contains("name")) obj.name = fields.text(o, path, "name");
        // Tiled 1.9 wrote an object's class as "class", the versions before and after as "type".
        if (o.contains("type")) obj.className = fields.text(o, path, "type");
        // Comes after type, so class wins when an object has both.
        if (o.contains("class")) obj.className = fields.text(o, path, "class");
        obj.x = fields.number(o, path, "x", obj.x);
        obj.y = fields.number(o, path, "y", obj.y);
        // Set but not cleared: an object made from a tile template stays a tile object even if its
        // own fields have no gid. Interpreter needs the mark to find the object's row.
        if (o.contains("gid")) obj.tileObject = true;
        readProperties(o, obj.properties);
        return fields.ok;
    }

    // The cells of a layer or chunk: a list of numbers, or a text of base64.
    bool cells(const Json& holder, const std::string& path, const std::string& encoding, const std::string& compression,
               TiledChunk& c) {
        // The sizes must be checked before this call, since a negative one would turn into a huge
        // count. readTmj does so for a finite map, tileData for a chunk.
        const std::size_t count = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
        const std::string dataPath = path + ".data";
        if (!holder.contains("data")) {
            fail(path, "has no data");
            return false;
        }
        const Json& data = holder["data"];
        std::string error;
        if (data.is_array()) {
            // The count must match exactly, as later code finds a cell by row times width plus
            // column: a layer of 20 x 15 needs 300 numbers.
            if (data.size() != count) {
                fail(dataPath, "has " + std::to_string(data.size()) + " cells, the layer " + std::to_string(count));
                return false;
            }
            c.gids.reserve(count);
            for (std::size_t i = 0; i < count; ++i) {
                // The full 32 bits are let through because the top four carry Tiled's flips. Those
                // are refused later, in Interpreter, where the message can say which flip it is.
                if (!intIn(data[i], 0, 0xFFFFFFFFLL)) {
                    fail(dataPath + "[" + std::to_string(i) + "]", "cell " + std::to_string(i % static_cast<std::size_t>(c.width) + static_cast<std::size_t>(c.x)) +
                                                                       ", " + std::to_string(i / static_cast<std::size_t>(c.width) + static_cast<std::size_t>(c.y)) +
                                                                       " is not a tile number");
                    return false;
                }
                c.gids.push_back(data[i].get<std::uint32_t>());
            }
            return true;
        }
        if (!data.is_string()) {
            fail(dataPath, "must be a list of numbers or a text of base64");
            return false;
        }
        // A text with no encoding named is taken as base64.
        if (decodeTiledData(encoding.empty() ? "base64" : encoding, compression, data.get<std::string>(), count, c.gids, error))
            return true;
        fail(dataPath, error);
        return false;
    }

    // A finite map's layer becomes a single chunk at 0, 0 of the map's size, so that Interpreter
    // handles both kinds of map with the same loops. After a failure the chunks read so far stay
    // in the layer, and the caller marks it broken.
    bool tileData(const Json& l, const std::string& path, TiledLayer& layer) {
        std::string encoding = f.text(l, path, "encoding"), compression = f.text(l, path, "compression");
        if (encoding == "csv") encoding.clear();  // a JSON map's "csv" is a list of numbers
        if (!out.infinite) {
            TiledChunk c{0, 0, out.width, out.height, {}};
            if (!cells(l, path, encoding, compression, c)) return false;
            layer.chunks.push_back(std::move(c));
            return true;
        }
        const Json* chunks = f.list(l, path, "chunks");
        if (!chunks) {
            // If chunks is there but is no list, f.list has reported it already and f.ok is false,
            // so no second message is added.
            if (f.ok) fail(path, "an infinite map's layer has no chunks");
            return false;
        }
        std::size_t total = 0;
        for (std::size_t i = 0; i < chunks->size(); ++i) {
            const Json& ch = (*chunks)[i];
            std::string cp = at(path, "chunks", i);
            TiledChunk c;
            long long x = f.integer(ch, cp, "x", 0), y = f.integer(ch, cp, "y", 0), w = f.integer(ch, cp, "width", 0),
                      h = f.integer(ch, cp, "height", 0);
            if (!f.ok) return false;
            // The limit on x and y leaves room below the largest int, 2147483647, because
            // Interpreter adds a cell's place within the chunk to them as ints.
            if (w < 1 || h < 1 || static_cast<unsigned long long>(w) * static_cast<unsigned long long>(h) > kMaxTiledChunkCells ||
                std::llabs(x) > 1'000'000'000 || std::llabs(y) > 1'000'000'000) {
                fail(cp, "a chunk of " + std::to_string(w) + " x " + std::to_string(h) + " cells at " + std::to_string(x) + ", " +
                             std::to_string(y) + " is out of range");
                return false;
            }
            c.x = static_cast<int>(x), c.y = static_cast<int>(y), c.width = static_cast<int>(w), c.height = static_cast<int>(h);
            total += static_cast<std::size_t>(w * h);
            // Bounds the sum as well as each chunk, and does so before the cells of this chunk are
            // read.
            if (total > kMaxTiledCells) {
                fail(cp, "the chunks hold more cells than a map can use");
                return false;
            }
            if (!cells(ch, cp, encoding, compression, c)) return false;
            layer.chunks.push_back(std::move(c));
        }
        return true;
    }

    // Goes depth first in file order and flattens the groups. A group gets no entry of its own:
    // its name becomes a prefix, as in "town/walls", and hiding it hides what is inside.
    void layers(const Json& parent, const std::string& parentPath, const std::string& prefix, bool visible) {
        const Json* list = f.list(parent, parentPath, "layers");
        if (!list) return;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& l = (*list)[i];
            std::string path = at(parentPath, "layers", i);
            if (!l.is_object()) {
                fail(path, "a layer must be a table");
                continue;
            }
            // The field getters report a wrong field but still return a value, so a grown message
            // count is what tells, at the end of the loop, that this layer had one.
            const std::size_t before = diag.messages.size();
            TiledLayer layer;
            layer.name = f.text(l, path, "name");
            layer.className = f.text(l, path, "class");
            layer.path = prefix + layer.name;
            // Under a hidden group the && stops first, and the layer's own flag is not read.
            layer.visible = visible && f.boolean(l, path, "visible", true);
            layer.pos = doc.posOf(path);
            std::string type = f.text(l, path, "type");
            if (type == "group") {
                layers(l, path, layer.path + "/", layer.visible);
                continue;
            }
            if (type == "tilelayer") {
                layer.kind = TiledLayer::Kind::tiles;
                if (!tileData(l, path, layer)) layer.broken = true, ok = false;
            } else if (type == "objectgroup") {
                layer.kind = TiledLayer::Kind::objects;
                if (const Json* objects = f.list(l, path, "objects"))
                    for (std::size_t k = 0; k < objects->size(); ++k) {
                        const Json& o = (*objects)[k];
                        // Skipped before anything else is read, so a hidden object's template is
                        // not opened and its fields are not checked.
                        if (o.is_object() && o.contains("visible") && o["visible"] == false) continue;
                        TiledObject obj;
                        if (object(o, at(path, "objects", k), obj)) layer.objects.push_back(std::move(obj));
                        else layer.broken = true, ok = false;
                    }
            } else if (type == "imagelayer") {
                // Nothing of the image is read; the layer is kept so that Interpreter can refuse
                // it if it is visible.
                layer.kind = TiledLayer::Kind::image;
            } else {
                fail(path + ".type", "unknown layer type \"" + type + "\" (tilelayer, objectgroup, imagelayer, group)");
                continue;
            }
            // A broken layer is still added. Interpreter then lets it hold its role, leaves its
            // contents alone, and does not also complain that the map has no tiles.
            if (diag.messages.size() != before) layer.broken = true, ok = false;
            out.layers.push_back(std::move(layer));
        }
    }
};

}  // namespace

// Sets infinite, width and height before the layers are read, because tileData shapes the chunks
// by them. The result speaks for the document, header and tilesets; trouble inside a layer shows
// in diag and in the layer's broken mark.
bool readTmj(const std::string& fullPath, const std::string& shownName, TiledMap& out, Diagnostics& diag) {
    Document doc;
    if (!loadDocument(fullPath, shownName, doc, diag)) return false;
    const Json& root = doc.root;
    JsonFields f{doc, diag};
    out.file = shownName;
    out.pos = doc.posOf("");
    out.orientation = f.text(root, "", "orientation", "orthogonal");
    out.infinite = f.boolean(root, "", "infinite", false);
    long long w = f.integer(root, "", "width", 0), h = f.integer(root, "", "height", 0);
    out.tileWidth = static_cast<int>(f.integer(root, "", "tilewidth", 0));
    out.tileHeight = static_cast<int>(f.integer(root, "", "tileheight", 0));
    if (!f.ok) return false;
    // An infinite map's size is stored but not tested, since its extent comes from the painted
    // cells.
    if (!out.infinite && (w < 1 || h < 1 || w * h > static_cast<long long>(kMaxTiledCells))) {
        diag.add(shownName, doc.posOf("width"), "width", "map size " + std::to_string(w) + " x " + std::to_string(h) + " out of range");
        return false;
    }
    out.width = static_cast<int>(w), out.height = static_cast<int>(h);
    bool ok = true;
    if (const Json* list = f.list(root, "", "tilesets"))
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& t = (*list)[i];
            std::string path = at("", "tilesets", i);
            TiledTileset ts;
            long long first = f.integer(t, path, "firstgid", 1);
            // The table test is needed because a non-table entry would pass with the default
            // firstgid of 1. The upper limit is the largest number that fits in the 28 bits below
            // the flip bits.
            if (!t.is_object() || first < 1 || first > 0x0FFFFFFF) {
                diag.add(shownName, doc.posOf(path), path, "a tileset needs a firstgid of 1 or more");
                ok = false;
                continue;
            }
            ts.firstGid = static_cast<std::uint32_t>(first);
            if (t.contains("source")) {
                std::string source = f.text(t, path, "source");
                if (!readTilesetFile(pathBeside(fullPath, source), pathBeside(shownName, source), ts, diag)) ok = false;
            } else {
                ts.file = shownName;
                readTilesetFields(doc, t, path, ts, f);
                ts.image = ts.imageShown.empty() ? "" : pathBeside(fullPath, ts.imageShown);
            }
            // Added even when its file could not be read; ok is false by then.
            out.tilesets.push_back(std::move(ts));
        }
    JsonReader reader{fullPath, doc, out, diag, {doc, diag}, {}, true};
    reader.layers(root, "", "", true);
    // A layer that cannot be read is reported and marked; the rest of the map is still looked at.
    return ok && f.ok;
}

bool readTsj(const std::string& fullPath, const std::string& shownName, TiledTileset& ts, Diagnostics& diag) {
    Document doc;
    if (!loadDocument(fullPath, shownName, doc, diag)) return false;
    JsonFields f{doc, diag};
    ts.file = shownName;
    readTilesetFields(doc, doc.root, "", ts, f);
    // Resolved beside the tileset file, not beside the map that names it.
    ts.image = ts.imageShown.empty() ? "" : pathBeside(fullPath, ts.imageShown);
    return f.ok;
}

bool readTj(const std::string& fullPath, const std::string& shownName, TiledObject& obj, Diagnostics& diag) {
    Document doc;
    if (!loadDocument(fullPath, shownName, doc, diag)) return false;
    const Json* o = doc.root.contains("object") ? &doc.root["object"] : nullptr;
    if (!o || !o->is_object()) {
        diag.add(shownName, 0, "", "not a Tiled object template (no \"object\")");
        return false;
    }
    // Templates are one level deep, so two that name each other cannot send the reader round in
    // circles.
    if (o->contains("template")) {
        diag.add(shownName, doc.posOf("object"), "object", "a template cannot itself use a template");
        return false;
    }
    JsonFields f{doc, diag};
    return JsonReader::objectFields(doc, *o, "object", obj, f);
}

// Whatever does not end in .tsj or .json goes to the XML reader, a name without an extension
// included.
bool readTilesetFile(const std::string& fullPath, const std::string& shownName, TiledTileset& tileset, Diagnostics& diag) {
    if (endsWith(fullPath, ".tsj") || endsWith(fullPath, ".json")) return readTsj(fullPath, shownName, tileset, diag);
    return readTsx(fullPath, shownName, tileset, diag);
}

bool readTemplateFile(const std::string& fullPath, const std::string& shownName, TiledObject& object, Diagnostics& diag) {
    if (endsWith(fullPath, ".tj") || endsWith(fullPath, ".json")) return readTj(fullPath, shownName, object, diag);
    return readTx(fullPath, shownName, object, diag);
}

// The cache goes by full path, so messages from reading a template carry the shown name of its
// first use. The returned object belongs to the cache; callers copy it before changing it.
const TiledObject* TiledTemplates::get(const std::string& fullPath, const std::string& shownName, Diagnostics& diag) {
    if (auto it = read.find(fullPath); it != read.end()) return &it->second;
    // A template that failed once is not read again, so its messages are not repeated for each
    // object that uses it.
    if (failed.count(fullPath)) return nullptr;
    TiledObject o;
    if (!readTemplateFile(fullPath, shownName, o, diag)) {
        failed[fullPath] = true;
        return nullptr;
    }
    // The id belongs to the object placed in a map. Cleared here, so that an object without one
    // shows 0 and not its template's.
    o.id = 0;
    return &read.emplace(fullPath, std::move(o)).first->second;
}

}  // namespace qx::build
