// The manifest's whole-game sections: general settings, palette and font, names, songs and shops.
#include <fstream>
#include <sstream>

#include "build/sections.h"
#include "music/song.h"
#include "lumps/file_io.h"

namespace qx::build {

// Moves the manifest's whole-game sections into c.game. The readers take a section or list from
// the top-level FieldReader, wrap it in a reader of its own that knows its path for messages, and
// store the values they get, with mistakes reported through that reader. Lists go through
// forEachIn, which hands an entry's reader to a callback and then finishes it. Two steps depend on
// what was loaded earlier: readPaletteAndFont starts from the master palette already in c.game,
// and readShops takes default names from c.game.items and c.game.heroes, so those must be filled
// first.
void forEachIn(BuildContext& c, FieldReader& parent, const std::string& key, std::size_t maxCount,
               const std::function<void(FieldReader&, int)>& each) {
    const Json* list = c.list(parent, key, maxCount);
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        // The path carries the entry's position, so the third entry of a list is reported with
        // "[2]" after the key.
        std::string path = parent.path(key) + "[" + std::to_string(i) + "]";
        FieldReader r(parent.doc(), c.diag, e, path);
        // A bad entry is skipped but i still counts it, so the numbers given to the callback stay
        // the positions in the manifest.
        if (!e.is_object()) {
            r.error("", "must be a table, not " + kindName(e));
            continue;
        }
        // The callback runs before finish(), so it must have asked for all the fields it accepts
        // by the time it returns. A callback that returns early still gets its reader finished
        // here.
        each(r, static_cast<int>(i));
        r.get("name");  // every entry may carry a name to be referred to by
        r.finish();
    }
}

void forEachEntry(BuildContext& c, FieldReader& top, const std::string& key, std::size_t maxCount,
                  const std::function<void(FieldReader&, int)>& each) {
    forEachIn(c, top, key, maxCount, each);
}

void readGeneral(BuildContext& c, FieldReader& top) {
    auto& g = c.game.general;
    const Json* section = top.get("general");
    if (!section) return;  // all settings have defaults
    FieldReader r(c.manifest, c.diag, *section, "general");
    r.get("archinym");  // read by the project reader
    // readPaletteAndFont takes these two fields. They are asked for again because this reader is
    // the one that finishes the section.
    r.get("palette");
    r.get("font");
    g.startMap = c.ref(r, "startMap", RefKind::map, 0);
    g.startX = r.integer("startX", 0, 32767, 0);
    g.startY = r.integer("startY", 0, 32767, 0);
    g.startMoney = r.integer("startMoney", 0, 32767, 0);
    g.titleBackdrop = c.ref(r, "titleBackdrop", RefKind::backdrop, 0);
    // References that may be left out are stored as number + 1: song 0 becomes 1, and the fallback
    // -1 becomes 0, which no song can have.
    g.titleMusic = c.ref(r, "titleMusic", RefKind::song, -1) + 1;
    g.victoryMusic = c.ref(r, "victoryMusic", RefKind::song, -1) + 1;
    g.newGameScript = c.script(r, "newGameScript", 0, 0);
    g.gameOverScript = c.script(r, "gameOverScript", 0, 0);
    g.loadGameScript = c.script(r, "loadGameScript", 0, 0);
    g.optionBits = c.bitsFromList(r, "optionBits",
                                  {"readyStopsInLists", "showFollowers", "levelUpKeepsHp", "levelUpKeepsMp", "healNoRevive",
                                   "teamMenu", "hideReadyMeters", "hideHealthMeters", "noDebugKeys", "levelUpBug", "rerunScripts"},
                                  15);
    // A fixed number, not a field of the manifest.
    g.fileVersion = 5;
    r.finish();
}

namespace {

// A project file of at most `maxBytes`; `why` says what was wrong with it ("missing" when there
// is none).
bool readFile(const std::string& path, std::uint64_t maxBytes, std::string& out, std::string& why) {
    bool missing = false;
    if (authoring::readRegularFile(path, maxBytes, out, why, &missing)) return true;
    // Callers compare the reason with this exact word to choose between the "missing" and the
    // "cannot read" message, so it must stay the same in both places.
    if (missing) why = "missing";
    return false;
}

// A font picture: 16 x 16 glyphs of 8 x 8 pixels (128 x 128); a pixel is set when it is brighter than half.
bool fontFromImage(const Image& img, authoring::Font& font, std::string& error) {
    if (img.width != 128 || img.height != 128) {
        error = "wrong image size " + std::to_string(img.width) + " x " + std::to_string(img.height) +
                " (a font picture is 128 x 128: 16 x 16 glyphs of 8 x 8)";
        return false;
    }
    // The loop below only sets bits, so the glyphs must start out empty.
    font.bytes.fill(0);
    for (int g = 0; g < 256; ++g)
        for (int col = 0; col < 8; ++col)
            for (int row = 0; row < 8; ++row) {
                // Glyph g sits in column g % 16 and row g / 16 of the picture. Glyph 65 is in
                // column 1, row 4, so its pixels run from x 8 to 15 and from y 32 to 39.
                const std::uint8_t* p = img.at((g % 16) * 8 + col, (g / 16) * 8 + row);
                // The pixel must also be at least half opaque. A grey of 128 adds up to 384 and
                // counts as set, while a grey of 127 adds up to 381 and does not.
                if (p[3] >= 128 && p[0] + p[1] + p[2] >= 384)
                    font.bytes[static_cast<std::size_t>(g * 8 + col)] |= static_cast<std::uint8_t>(1 << row);
            }
    return true;
}

}  // namespace

void readPaletteAndFont(BuildContext& c, FieldReader& top) {
    // The working palette begins as the game's own, so it is usable even when the manifest names
    // no palette or the named one fails.
    c.palette = c.game.masterPalette;
    const Json* section = top.get("general");
    if (!section || !section->is_object()) return;
    // This reader is not finished, since it takes only two fields of the section; readGeneral goes
    // through the whole section and finishes it.
    FieldReader r(c.manifest, c.diag, *section, "general");
    if (auto file = r.optText("palette")) {
        std::string err;
        bool ok = false;
        // The length test keeps the subtraction from wrapping round on short names. The ending is
        // compared with regard to case, so "x.PNG" is read as a palette file, not as a picture.
        if (file->size() > 4 && file->compare(file->size() - 4, 4, ".png") == 0) {
            Image img;
            // When the picture loads but gives no palette, the comma expression reports the reason
            // and then yields false. When c.image fails, nothing is added to the messages here.
            ok = c.image(r, "palette", *file, img) && (paletteFromImage(img, c.palette, err) || (r.error("palette", *file + ": " + err), false));
        } else {
            ok = paletteFromFile(c.fullPath(*file), c.palette, err);
            if (!ok) r.error("palette", c.projectNames(err, *file));
        }
        // The game's palette is replaced only after a successful read, and then equals the working
        // one.
        if (ok) c.game.masterPalette = c.palette;
    }
    if (auto file = r.optText("font")) {
        std::string err;
        if (file->size() > 4 && file->compare(file->size() - 4, 4, ".png") == 0) {
            Image img;
            // The glyphs are built in a local font, so a picture of the wrong size leaves the
            // game's font as it was.
            authoring::Font font;
            if (c.image(r, "font", *file, img)) {
                if (fontFromImage(img, font, err))
                    c.game.font = font;
                else
                    r.error("font", *file + ": " + err);
            }
        } else {
            std::string data, why;
            if (!readFile(c.fullPath(*file), authoring::kMaxPictureBytes, data, why))
                r.error("font", why == "missing" ? "missing font file " + *file : "cannot read font file " + *file + ": " + why);
            else if (data.size() != 2048)
                r.error("font", "a font file is 2048 bytes (8 a glyph), not " + std::to_string(data.size()));
            else
                for (std::size_t i = 0; i < 2048; ++i) c.game.font.bytes[i] = static_cast<std::uint8_t>(data[i]);
        }
    }
}

void readNames(BuildContext& c, FieldReader& top) {
    if (const Json* tags = top.get("tags")) {
        FieldReader r(c.manifest, c.diag, *tags, "tags");
        authoring::TagNames names;
        if (!tags->is_object()) r.error("", "must be a table of tag names and numbers");
        else
            for (auto it = tags->begin(); it != tags->end(); ++it) {
                // The fallback -1 lies outside the range 2 to 1999, so it marks a number that
                // could not be used, and the entry is skipped.
                int n = r.integer(it.key(), 2, 1999, -1);
                if (n < 0) continue;
                if (it.key().size() > 20) r.error(it.key(), "a tag name has at most 20 characters");
                // The lookup table keeps the full name, while the game's list below gets at most
                // 20 characters. A name that is too long is therefore reported but still entered
                // in both.
                c.tagNames[it.key()] = n;
                // The list is indexed by tag number and grows as needed: tag 7 makes it 8 long,
                // with empty names in the gaps. If two names share a number, the later one in the
                // loop stays in the list, and both stay in c.tagNames.
                if (names.names.size() <= static_cast<std::size_t>(n)) names.names.resize(static_cast<std::size_t>(n) + 1);
                names.names[static_cast<std::size_t>(n)] = it.key().substr(0, 20);
            }
        // An empty or unusable table leaves the game's present tag names alone.
        if (!names.names.empty()) c.game.tagNames = names;
        r.finish();
    }
    if (const Json* stats = top.get("stats")) {
        FieldReader r(c.manifest, c.diag, *stats, "stats");
        // Starting from the defaults means that a short list, or a bad entry in it, changes only
        // the places it fills properly.
        authoring::StatNames names = authoring::defaultStatNames();
        if (const Json* list = c.list(r, "names", 32)) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                if (!(*list)[i].is_string() || (*list)[i].get<std::string>().size() > 10) {
                    r.error("names", "entry " + std::to_string(i) + " must be a text of at most 10 characters");
                    continue;
                }
                names.names[i] = (*list)[i].get<std::string>();
            }
        }
        // Places 0 to 31 belong to the "names" list, which is limited to 32, and the name for
        // money follows at place 32.
        if (r.has("money")) names.names[32] = r.text("money", 10);
        c.game.statNames = names;
        r.finish();
    }
    if (const Json* browse = top.get("browse")) {
        FieldReader r(c.manifest, c.diag, *browse, "browse");
        authoring::BrowseInfo info;
        info.title = r.text("title", 38);
        info.description = r.text("description", 38);
        c.game.browse = info;
        r.finish();
    }
}

void readSongs(BuildContext& c, FieldReader& top) {
    forEachEntry(c, top, "songs", 1000, [&](FieldReader& r, int n) {
        r.get("name");
        auto file = r.optText("file");
        if (!file) {
            r.error("file", "missing (the .song or .mid file)");
            return;
        }
        // The song is read here so that the compiler's messages name it as the project does.
        std::string data, why;
        // A failed read returns from the callback only, so the remaining songs are still read and
        // their mistakes reported in the same run.
        if (!readFile(c.fullPath(*file), authoring::kMaxSongFileBytes, data, why)) {
            r.error("file", why == "missing" ? "missing song file " + *file : "cannot read song file " + *file + ": " + why);
            return;
        }
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> errors, warnings;
        bool midi = file->size() > 4 && (file->compare(file->size() - 4, 4, ".mid") == 0 ||
                                         (file->size() > 5 && file->compare(file->size() - 5, 5, ".midi") == 0));
        // A compiled song (.bin, as the game file stores it) goes in as it is.
        bool compiled = file->size() > 4 && file->compare(file->size() - 4, 4, ".bin") == 0;
        if (compiled) bytes.assign(data.begin(), data.end());
        // Whatever is neither .bin nor MIDI by its ending is compiled as song text. Only the MIDI
        // import can give warnings.
        bool ok = compiled ? true
                  : midi   ? importMidi(std::vector<std::uint8_t>(data.begin(), data.end()), *file, bytes, errors, &warnings)
                       : compileSongText(data, *file, bytes, errors);
        if (!ok) {
            // The notation's messages name the song file and the place in it, as an editor wants them first on
            // the line; a MIDI file's have no place, and are told against the manifest's field.
            for (const auto& e : errors) {
                if (midi) r.error("file", e);
                else c.diag.messages.push_back(e);
            }
            // Makes sure that a failure without any message of its own is still reported.
            if (errors.empty()) r.error("file", *file + ": the song does not compile");
            return;
        }
        c.diag.warnings.insert(c.diag.warnings.end(), warnings.begin(), warnings.end());
        // Songs are stored by their position in the list, not appended, so a song that failed does
        // not shift the numbers of those after it.
        c.game.songs[n] = bytes;
    });
}

void readShops(BuildContext& c, FieldReader& top) {
    forEachEntry(c, top, "shops", 100, [&](FieldReader& r, int) {
        authoring::ShopDef s;
        s.name = r.text("name", 15);
        s.services = c.bitsFromList(r, "services", {"buy", "sell", "hire", "inn", "equip", "save", "map", "team"}, 7);
        s.innPrice = r.integer("innPrice", 0, 32767, 0);
        s.innScript = c.script(r, "innScript", 0, 0);
        forEachIn(c, r, "stock", 50, [&](FieldReader& e, int) {
            authoring::StockEntry st;
            bool item = e.has("item"), hero = e.has("hero");
            // The two flags are equal when both keys are given or neither is, and both cases are
            // mistakes.
            if (item == hero) {
                e.error("", "a stock entry names one item or one hero");
                // Both keys are asked for, so that finish() does not treat them as unknown on top
                // of the error just given.
                e.get("item");
                e.get("hero");
            } else if (item) {
                st.kind = 0;
                st.what = c.ref(e, "item", RefKind::item, 0);
            } else {
                st.kind = 1;
                st.what = c.ref(e, "hero", RefKind::hero, 0);
            }
            std::string shown;
            // The name shown defaults to that of the item or hero sold. A number past the end of
            // the loaded list gives an empty default instead of reading outside it.
            if (item && st.what < static_cast<int>(c.game.items.size())) shown = c.game.items[static_cast<std::size_t>(st.what)].name;
            if (hero && st.what < static_cast<int>(c.game.heroes.size())) shown = c.game.heroes[static_cast<std::size_t>(st.what)].name;
            st.name = e.text("name", 16, shown.substr(0, 16));
            st.initialStock = e.integer("stock", -1, 32767, -1);
            st.hideCondition = c.condition(e, "hideIf", 0);
            st.sellCondition = c.condition(e, "sellIf", 0);
            st.buyTag = c.condition(e, "buyTag", 0);
            st.sellTag = c.condition(e, "sellTag", 0);
            st.price = e.integer("price", 0, 32767, 0);
            // Stored as item number + 1, as for sellTrade below: item 0 becomes 1, and 0 means
            // that no item was named.
            st.tradeIn = c.ref(e, "tradeIn", RefKind::item, -1) + 1;
            st.sellKind = c.choice(e, "sellKind", {"normal", "unlimited", "restock", "refuse"}, 0, 3, 0);
            st.sellPrice = e.integer("sellPrice", 0, 32767, 0);
            st.sellTrade = c.ref(e, "sellTrade", RefKind::item, -1) + 1;
            s.stock.push_back(st);
        });
        c.game.shops.push_back(s);
    });
}

void readVehicles(BuildContext& c, FieldReader& top) {
    const std::vector<std::string> keyActions = {"nothing", "menu", "dismount"};
    // Packs a key action into one number: nothing is -2, menu -1, dismount 0, and a script is its
    // own positive number. A missing or wrong value counts as nothing.
    auto action = [&](FieldReader& r, const std::string& key) {
        const Json* v = r.get(key);
        if (!v) return -2;
        if (v->is_string()) {
            for (std::size_t i = 0; i < keyActions.size(); ++i)
                if (*v == keyActions[i]) return static_cast<int>(i) - 2;
            r.error(key, "unknown action " + v->dump() + " (nothing, menu, dismount or { script = N })");
            return -2;
        }
        if (v->is_object()) {
            FieldReader a(c.manifest, c.diag, *v, r.path(key));
            int s = c.script(a, "script", 1, 0);
            a.finish();
            // Script numbers must be positive here, because 0 and below are the codes of the named
            // actions.
            return s > 0 ? s : -2;
        }
        r.error(key, "an action is nothing, menu, dismount or { script = N }");
        return -2;
    };
    // Packs an event into one signed number: script 12 becomes -12, text box 12 stays 12, and 0
    // stands for no event.
    auto event = [&](FieldReader& r, const std::string& key) {
        const Json* v = r.get(key);
        if (!v) return 0;
        if (!v->is_object()) {
            r.error(key, "must be { script = N } or { textBox = B }");
            return 0;
        }
        FieldReader a(c.manifest, c.diag, *v, r.path(key));
        int result = 0;
        if (a.has("script")) result = -c.script(a, "script", 1, 0);
        // Read after the script, so the text box is what remains if both keys are given.
        if (a.has("textBox")) result = c.ref(a, "textBox", RefKind::textBox, 0);
        a.finish();
        return result;
    };
    // The nine names go with the range 0 to 8 passed to c.choice below; a new name needs both
    // changed.
    const std::vector<std::string> terrain = {"any", "vehicleA", "vehicleB", "both", "either", "notA", "notB", "neither", "always"};
    forEachEntry(c, top, "vehicles", 100, [&](FieldReader& r, int) {
        authoring::VehicleDef v;
        r.get("name");
        v.speed = r.integer("speed", 0, 20, 2);
        v.flags = c.bitsFromList(r, "flags",
                                 {"passWalls", "bit1", "stepOnNpcs", "doors", "drawLeader", "drawParty", "dismountAhead", "checkAhead"}, 7);
        if (r.has("battleSet")) {
            const Json* b = r.get("battleSet");
            // "none" is stored as -1. Otherwise a formation set is stored as number + 1, so set 0
            // becomes 1 and a reference that fails becomes 0. Without the key, the value
            // VehicleDef starts with is kept.
            if (b && *b == "none") v.battleSet = -1;
            else v.battleSet = c.refValue(r, "battleSet", *b, RefKind::formationSet, -1) + 1;
        }
        v.useAction = action(r, "useAction");
        v.cancelAction = action(r, "cancelAction");
        v.ridingTag = c.tag(r, "ridingTag", 0);
        v.boardAction = event(r, "boardAction");
        v.leaveAction = event(r, "leaveAction");
        v.wallsIgnoredTerrain = c.choice(r, "wallsIgnoredTerrain", terrain, 0, 8, 0);
        v.blockedByTerrain = c.choice(r, "blockedByTerrain", terrain, 0, 8, 0);
        v.boardFromTerrain = c.choice(r, "boardFromTerrain", terrain, 0, 8, 0);
        v.dismountToTerrain = c.choice(r, "dismountToTerrain", terrain, 0, 8, 0);
        v.height = r.integer("height", 0, 200, 0);
        c.game.vehicles.push_back(v);
    });
}

}  // namespace qx::build
