// Turning a game model into the files of a project directory: the manifest, maps, pictures, songs
// and scripts, with the lumps that the readable form cannot give back packed as they are.
#pragma once

#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "build/images.h"
#include "unbuild/model.h"

namespace qx::unbuild {

using OJ = nlohmann::ordered_json;

struct WriteOptions {
    std::set<Part> placeholders;         // parts written only as numbered entries (their lumps kept)
    std::set<int> placeholderMaps;       // single maps written as placeholders
    bool spriteFiles = true;             // pictures of heroes, NPCs, ... named as PNG files (else by record)
    std::set<std::string> kept;          // lumps (upper-case names) packed as they are
    std::set<std::string> omitted;       // lumps the builder would write that the game does not have
};

struct ProjectFiles {
    OJ manifest = OJ::object();
    std::map<std::string, Bytes> files;  // path relative to the project -> contents
    std::map<std::string, build::Image> images;  // PNG pictures, by path
    std::map<std::string, int> spritePalette;     // sprite picture file -> the palette it is drawn with
    // (set, record) -> the palette its file is drawn with: that of its first use in the builder's order
    // of reading. A use with another palette names the record by number.
    std::map<std::pair<int, int>, int> primaryPalette;
    int songsAsNotation = 0;                  // songs written as .song
    std::vector<std::string> songsCompiled;   // "song N: why" for each written as its .bin file
};

// The names references use: a name where the game gives one and it is unique in its list.
struct Names {
    std::map<Part, std::vector<std::string>> lists;
    std::vector<std::string> tags;  // tags[n]: the name conditions use for tag n, empty for none
    const WriteOptions* options = nullptr;
    // A reference to entry n of the part's list: its name, or its number.
    OJ ref(Part p, int n) const;
    // A condition word as the manifest writes it: "always", "never", "tag:NAME", "!tag:5", or the number.
    OJ condition(int v) const;
};

Names collectNames(const Model& m, const WriteOptions& o);
ProjectFiles writeProject(const Model& m, const WriteOptions& o);

// The sections, each in its own file.
void writeRecords(const Model& m, const WriteOptions& o, const Names& n, ProjectFiles& p);  // heroes .. vehicles
void writeTextBoxes(const Model& m, const WriteOptions& o, const Names& n, ProjectFiles& p);
void writeWorld(const Model& m, const WriteOptions& o, const Names& n, ProjectFiles& p);    // pictures, maps
// A sprite picture field pair: a PNG file of the record with its palette, or the record and palette numbers.
void spriteField(const Model& m, const WriteOptions& o, ProjectFiles& p, OJ& table, int kind, int picture, int palette,
                 const std::string& pictureKey, const std::string& paletteKey);
bool setIsDefault(const Model& m, int kind);
void findPrimaryPalettes(const Model& m, ProjectFiles& p);

// A colour of the master palette (6-bit components) as 8-bit red, green, blue.
std::array<std::uint8_t, 3> rgbOf(const authoring::MasterPalette& pal, int entry);

// A number the builder takes in lo..hi, written only when it is not the default.
inline void put(OJ& t, const char* key, int v, int lo, int hi, int def = 0) {
    if (v != def && v >= lo && v <= hi) t[key] = v;
}

// One value as TOML writes it inline ("x", 3, [1, 2], { a = 1 }).
std::string inlineValue(const OJ& v);
// TOML text of a manifest tree: top-level values, then tables, then lists of tables.
std::string tomlText(const OJ& root);

}  // namespace qx::unbuild
