// The readers of the manifest's sections; each fills its part of the game and reports its mistakes.
#pragma once

#include <functional>

#include "build/context.h"

namespace qx::build {

// Calls each(reader, n) for every table of the list `key` of the top level (at most maxCount).
void forEachEntry(BuildContext& c, FieldReader& top, const std::string& key, std::size_t maxCount,
                  const std::function<void(FieldReader&, int)>& each);
// The same for a list inside an entry.
void forEachIn(BuildContext& c, FieldReader& parent, const std::string& key, std::size_t maxCount,
               const std::function<void(FieldReader&, int)>& each);

void readGeneral(BuildContext& c, FieldReader& top);
void readPaletteAndFont(BuildContext& c, FieldReader& top);
void readNames(BuildContext& c, FieldReader& top);  // [tags], [stats], [browse]
void readHeroes(BuildContext& c, FieldReader& top);
void readItems(BuildContext& c, FieldReader& top);
void readAttacks(BuildContext& c, FieldReader& top);
void readEnemies(BuildContext& c, FieldReader& top);
void readFormations(BuildContext& c, FieldReader& top);
void readShops(BuildContext& c, FieldReader& top);
void readVehicles(BuildContext& c, FieldReader& top);
void readTextBoxes(BuildContext& c, FieldReader& top);
void readPictures(BuildContext& c, FieldReader& top);  // [[tilesets]], [[backdrops]]
void readSongs(BuildContext& c, FieldReader& top);
void readMaps(BuildContext& c, FieldReader& top);
void readScripts(BuildContext& c, FieldReader& top);  // [scripts]
void readLumps(BuildContext& c, FieldReader& top);    // [[lumps]]: lumps kept as they are

}  // namespace qx::build
