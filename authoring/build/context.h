// The state of one project build: the manifest, the game being filled, the names of everything that can be
// referred to, and the pictures already turned into sprites.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "build/document.h"
#include "build/images.h"
#include "lumps/game_file.h"

namespace qx::build {

// Things a field may refer to by number or by name.
enum class RefKind { hero, item, attack, enemy, formation, formationSet, textBox, map, shop, vehicle, song, backdrop, tileset, npc };

struct NameTable {
    std::map<std::string, int> byName;
    int count = 0;
};

struct BuildContext {
    std::string projectDir;  // ends without "/"
    Document manifest;
    std::vector<Document> dialogues;  // the dialogue files named by the manifest, in its order
    Diagnostics& diag;
    authoring::GameFile game;
    std::map<RefKind, NameTable> names;
    std::map<std::string, int> tagNames;  // [tags]: name -> tag number
    MasterPalette palette;
    // Sprite pictures already added: (set, file) -> record; palettes shared when equal.
    std::map<std::pair<int, std::string>, std::pair<int, int>> spriteFiles;  // -> (record, palette)
    std::vector<std::string> tilesetFiles;  // the picture file of each tileset, as the manifest names it
    // Pictures of Tiled tilesets already compared with a tileset: (full path, tileset) -> (same, why not).
    std::map<std::pair<std::string, int>, std::pair<bool, std::string>> tiledTilesetChecks;
    // Maps whose map file could not be read: their doors are unknown, so links to them are not checked.
    std::set<int> unreadMapFiles;

    // Kinds of which some entries are unknown because the file that names them could not be read: a name or
    // number that is not found is not reported again.
    std::set<RefKind> unknownNames;

    explicit BuildContext(Diagnostics& d) : diag(d) {}

    std::string fullPath(const std::string& relative) const;
    // A message about a file with its full path, naming the file as the project does.
    std::string projectNames(std::string message, const std::string& relative) const;

    // Reads the names of one list of the manifest (entry n = number n); duplicates are reported.
    void collectNames(RefKind kind, const Json* list, const std::string& listName);
    // Names of further entries of the same list from another file of the project (a dialogue file),
    // numbered after those already read.
    void appendNames(RefKind kind, const Json* list, const std::string& listName, const Document& doc);

    // A reference field: a number (0 .. count - 1) or a name. Absent gives def; a mistake gives def too.
    int ref(FieldReader& r, const std::string& key, RefKind kind, int def);
    int refValue(FieldReader& r, const std::string& key, const Json& v, RefKind kind, int def);
    // For NPC references on a map: names of that map's definitions.
    NameTable* npcNames = nullptr;

    // A tag condition: "always" (-1), "never" (1), "tag:N" or "tag:name" (on), "!tag:..." (off), or a word.
    int condition(FieldReader& r, const std::string& key, int def);
    int conditionValue(FieldReader& r, const std::string& key, const Json& v, int def);
    // A script by number (lo..32767) or by the name its source gives it; absent gives def.
    std::map<std::string, int> scriptNames;  // filled by [scripts] before the other sections
    bool unknownScripts = false;             // a source could not be read: a name not found is not reported
    int script(FieldReader& r, const std::string& key, int lo, int def);

    // A tag number alone (2..2047), by number or by name.
    int tag(FieldReader& r, const std::string& key, int def);

    // A sprite picture field: a PNG file (added to set `kind`, its palette derived) or a record number (with the
    // palette from paletteKey). Returns (picture, palette).
    std::pair<int, int> sprite(FieldReader& r, const std::string& key, const std::string& paletteKey, int kind);
    // Adds a sprite picture from a PNG file; (-1, -1) on a mistake (reported against the field).
    std::pair<int, int> addSpriteFile(FieldReader& r, const std::string& key, const std::string& file, int kind);
    int addSpritePalette(const SpritePalette& p);
    // Reads a PNG of the project; a mistake is reported against the field.
    bool image(FieldReader& r, const std::string& key, const std::string& file, Image& img);

    // A list field of at most maxCount entries; absent gives an empty list.
    const Json* list(FieldReader& r, const std::string& key, std::size_t maxCount);
    // A bit set from a list of bit numbers (0..maxBit) and names.
    int bitsFromList(FieldReader& r, const std::string& key, const std::vector<std::string>& names, int maxBit,
                     std::vector<int>* bitNumbers = nullptr);
    // A number in lo..hi, or one of names (name i = value i + firstNamed).
    int choice(FieldReader& r, const std::string& key, const std::vector<std::string>& names, int lo, int hi, int def,
               int firstNamed = 0);
};

std::string refKindName(RefKind k);

}  // namespace qx::build
