// A game file read back into the records the builder writes from, lump by lump, with what could not be read.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "lumps/game_file.h"

namespace qx::unbuild {

using authoring::Bytes;

// The parts of a project that are written readably or, when that does not give back the game's own
// bytes, as entries that only keep the numbering (their lumps are then packed as they were).
enum class Part { general, palette, font, tags, stats, browse, heroes, items, attacks, enemies, formations,
                  formationSets, textBoxes, shops, vehicles, tilesets, backdrops, songs, scripts, maps, sprites };
std::string partName(Part p);

struct Model {
    std::string archinym;                 // as the builder will use it (upper case)
    bool archinymUsable = true;           // false: no archinym the builder can take; every lump is kept
    std::vector<authoring::ArchiveEntry> lumps;  // the readable lumps of the game, in file order
    authoring::GameFile game;
    std::set<std::string> undecoded;      // lumps (upper-case names) that could not be read into records
    std::map<std::string, std::string> damaged;  // lump -> why it could not be read
    std::vector<std::string> notes;       // what the report says about the reading
    bool complete = true;                 // the whole archive was readable
    // Records present in the game, so that lists keep their length even where they are empty.
    std::map<Part, int> counts;
    std::map<std::string, std::size_t> byName;  // upper-case name -> its first lump, for lump()

    const authoring::ArchiveEntry* lump(const std::string& upperName) const;
    std::string base(const std::string& ext) const { return archinym + "." + ext; }
};

// Reads the archive and every lump the builder writes; what cannot be read is noted, never fatal.
Model readModel(const Bytes& file);

}  // namespace qx::unbuild
