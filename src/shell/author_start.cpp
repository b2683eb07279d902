// The command line's ways into play for authors: no title screen, another start, one battle.
#include "shell/author_start.h"
#include "platform/native_files.h"

#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

#include "battle/battle_records.h"
#include "core/calls.h"
#include "core/game.h"
#include "dialogue/tags.h"
#include "menus/heroes.h"
#include "platform/files.h"
#include "shell/save_file.h"
#include "shell/startup.h"
#include "world/map_load.h"

namespace qx {

namespace {

[[noreturn]] void refuse(const std::string& message) { throw AuthorStartFailure{message}; }

// How many formations the game has: the formation lump holds one record after another.
int formationCount(const Game& g) {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(nativePath(resolveName(g.paths.lumpBase + ".for")), ec);
    return ec ? 0 : static_cast<int>(bytes / formationdef::kBytes);
}

// The size of a map in tiles from the first two words of its tile map (0 x 0 when it is missing).
void mapSize(const Game& g, int map, int& width, int& height) {
    std::array<Word, 2> head{};
    width = height = 0;
    if (!loadMemoryImage(mapLumpName(g, ".t", map), head.data(), sizeof head)) return;
    width = head[0];
    height = head[1];
}

std::string lowerCase(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The map the game names so: the one of exactly that name, else the one whose name differs only in
// case. A name no map has, or that two maps share, is refused with the game's names to choose from.
int mapNamed(Game& g, const std::string& wanted) {
    const int last = g.gen[GeneralData::maxMap];
    std::vector<std::string> names;
    for (int m = 0; m <= last; ++m) names.push_back(loadMapName(g, m));
    std::vector<int> exact, loose;
    for (int m = 0; m <= last; ++m) {
        if (names[m] == wanted) exact.push_back(m);
        else if (lowerCase(names[m]) == lowerCase(wanted)) loose.push_back(m);
    }
    const std::vector<int>& found = exact.empty() ? loose : exact;
    if (found.size() == 1) return found[0];
    if (found.size() > 1)
        refuse("option --start-map: maps " + std::to_string(found[0]) + " and " + std::to_string(found[1]) +
               " are both named \"" + names[found[0]] + "\"; give the map's number");
    constexpr int kListed = 20;
    std::string list;
    for (int m = 0; m <= last && m < kListed; ++m)
        list += (m == 0 ? "" : ", ") + std::to_string(m) + " \"" + names[m] + "\"";
    if (last >= kListed) list += " and " + std::to_string(last + 1 - kListed) + " more";
    refuse("option --start-map: the game has no map named \"" + wanted + "\"; its maps are " + list);
}

void placeNewGame(Game& g, const AuthorStart& a) {
    if (a.startMap < 0 && a.startMapName.empty() && a.startX < 0) return;
    if (!a.startMapName.empty()) {
        g.currentMap = static_cast<Word>(mapNamed(g, a.startMapName));
    } else if (a.startMap >= 0) {
        if (a.startMap > g.gen[GeneralData::maxMap])
            refuse("option --start-map: the game's maps are 0 to " + std::to_string(g.gen[GeneralData::maxMap]) +
                   ", not " + std::to_string(a.startMap));
        g.currentMap = static_cast<Word>(a.startMap);
    }
    // The tile is checked on the map it is on, whether the game or the command line gave either.
    const int x = a.startX >= 0 ? a.startX : g.map.trail[0].x / 20;
    const int y = a.startY >= 0 ? a.startY : g.map.trail[0].y / 20;
    int width = 0, height = 0;
    mapSize(g, g.currentMap, width, height);
    if (x >= width || y >= height)
        refuse("option --start-pos: map " + std::to_string(g.currentMap) + " is " + std::to_string(width) + " x " +
               std::to_string(height) + " tiles; " + std::to_string(x) + ", " + std::to_string(y) + " is not on it");
    for (TrailEntry& t : g.map.trail) {
        t.x = static_cast<Word>(x * 20);
        t.y = static_cast<Word>(y * 20);
    }
}

[[noreturn]] void fightAndLeave(Game& g, int formation) {
    const int count = formationCount(g);
    if (formation >= count)
        refuse("option --battle: the game's formations are 0 to " + std::to_string(count - 1) + ", not " +
               std::to_string(formation));
    loadTagTables(g);
    evaluateHeroTags(g);
    g.partyWiped = 0;
    g.battleResult = runBattle(g, formation, place::authorBattle);
    std::cout << (g.battleResult == 1 ? "won" : g.partyWiped == 1 ? "lost" : "fled") << std::endl;
    cleanExit(g);
}

}  // namespace

int authorStartChoice(Game& g, const AuthorStart& a) {
    int choice = -1;
    if (a.loadSlot >= 0) {
        if (!saveSlotLoadable(g, a.loadSlot))
            refuse("option --load-slot: slot " + std::to_string(a.loadSlot) + " of " + g.paths.saveFile +
                   " holds no saved game");
        choice = a.loadSlot;
    } else {
        placeNewGame(g, a);
    }
    if (a.battle >= 0) {
        if (choice >= 0) loadGame(g, choice);
        fightAndLeave(g, a.battle);
    }
    return choice;
}

}  // namespace qx
