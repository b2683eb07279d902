/*
 * Ties command names to their numbers and argument counts in one constant table and searches it in
 * either direction. The name search serves the compiler twice: when it turns a call into a command
 * node, and when it refuses a script's own name that would clash with a command. The number search
 * goes back from a compiled number to its row. Both return a pointer into the table, which lives
 * as long as the program, so callers keep it freely and must not free it.
 */
#include "script/command_names.h"

#include <iterator>

namespace qx::authoring {

namespace {

// Commands that several numbers perform are compiled to their first number.
constexpr CommandName kCommands[] = {
    // Waits and deferred requests.
    {"pauseFrames", 1, 1}, {"awaitStillness", 2, 0}, {"awaitHeroStop", 3, 1}, {"awaitNpcStop", 4, 1},
    {"awaitKeyPress", 9, 1}, {"awaitCameraRest", 42, 0}, {"awaitTextBoxClosed", 59, 0}, {"queueTextBox", 11, 1},
    {"queueDoor", 15, 1}, {"warpToMap", 61, 3}, {"endGame", 73, 0}, {"pressTextBox", 86, 0}, {"leaveVehicle", 34, 0},
    {"startBattle", 16, 1},
    // Suspend switches.
    {"freezeNpcs", 5, 0}, {"unfreezeNpcs", 7, 0}, {"freezePlayer", 6, 0}, {"unfreezePlayer", 8, 0},
    {"disableCollisions", 47, 0}, {"enableCollisions", 48, 0}, {"disableHeroWalls", 49, 0}, {"enableHeroWalls", 51, 0},
    {"disableNpcWalls", 50, 0}, {"enableNpcWalls", 95, 0}, {"disableFollowers", 57, 0}, {"enableFollowers", 58, 0},
    {"disableEncounters", 62, 0}, {"enableEncounters", 63, 0},
    // Heroes and NPCs on the map.
    {"stepHero", 10, 3}, {"stepNpc", 52, 3}, {"turnHero", 53, 2}, {"turnNpc", 54, 2}, {"heroPoseFrame", 25, 2},
    {"npcPoseFrame", 26, 2}, {"heroWalkSpeed", 81, 2}, {"placeHero", 87, 3}, {"placeNpc", 88, 3}, {"heroHeight", 96, 2},
    {"heroTileX", 43, 1}, {"heroTileY", 44, 1}, {"heroFacing", 102, 1}, {"npcTileX", 45, 1}, {"npcTileY", 46, 1},
    {"npcFacing", 101, 1}, {"heroIsMoving", 116, 1}, {"npcIsStill", 117, 1}, {"editNpcDef", 78, 3},
    // Camera.
    {"cameraOnHero", 38, 1}, {"cameraOnNpc", 39, 1}, {"cameraPan", 40, 3}, {"cameraFocus", 41, 3},
    // Map, backdrops, text, tags, variables, music, keys.
    {"tileAt", 97, 2}, {"setTileAt", 98, 3}, {"passAt", 99, 2}, {"setPassAt", 100, 3}, {"displayBackdrop", 32, 1},
    {"displayMap", 33, 0}, {"displayNumber", 77, 1}, {"clearNumber", 79, 0}, {"testTag", 12, 1}, {"assignTag", 13, 2},
    {"globalValue", 114, 1}, {"setGlobalValue", 115, 2}, {"seedRandomness", 108, 1}, {"startSong", 28, 1},
    {"silenceSong", 29, 0}, {"keyStatus", 30, 1}, {"mapNumber", 80, 0}, {"setGameOverScript", 74, 1},
    {"playDaysValue", 92, 0}, {"playHoursValue", 93, 0}, {"playMinutesValue", 94, 0},
    // Party.
    {"leaderHero", 19, 0}, {"activeRank", 31, 1}, {"joinHero", 66, 1}, {"removeHero", 67, 1}, {"benchHero", 68, 1},
    {"activateHero", 69, 1}, {"activeVacancies", 70, 0}, {"pinHero", 71, 1}, {"unpinHero", 72, 1}, {"swapSlots", 89, 2},
    {"heroSlotOf", 90, 1}, {"readHeroStat", 64, 3}, {"writeHeroStat", 83, 4}, {"changeHeroPicture", 110, 3},
    {"changeHeroPalette", 111, 3}, {"heroPictureOf", 112, 2}, {"heroPaletteOf", 113, 2}, {"heroStartWeapon", 55, 1},
    // Items, equipment and money.
    {"giveItem", 17, 2}, {"takeItem", 18, 2}, {"itemCount", 82, 1}, {"equippedItem", 91, 2}, {"removeEquipment", 23, 2},
    {"equipForced", 24, 3}, {"equipSlotFor", 60, 2}, {"addMoney", 20, 1}, {"subtractMoney", 21, 1},
    {"chargeMoney", 22, 1},
    // Palette.
    {"fadeToColour", 75, 3}, {"fadeToPalette", 76, 0}, {"reloadMasterPalette", 103, 0}, {"shiftPalette", 104, 5},
    {"paletteValue", 105, 2}, {"setPaletteValue", 106, 3}, {"applyPalette", 107, 0}, {"greyPalette", 109, 2},
};

}  // namespace

// Compares the whole name, with case, so "pauseframes" does not find pauseFrames. The compiler's
// reservedName() treats a non-null result as a taken word, so adding a row to the table also
// forbids that name in scripts that used it for something of their own.
const CommandName* commandByName(const std::string& name) {
    for (const CommandName& c : kCommands)
        if (name == c.name) return &c;
    // Null is an ordinary answer here: the compiler goes on to look for a script of that name.
    return nullptr;
}

// Scans from the top, so if two rows held the same number the earlier one would win. For example,
// 61 gives the row of warpToMap, while 14 has no row and gives null.
const CommandName* commandByNumber(int number) {
    for (const CommandName& c : kCommands)
        if (c.number == number) return &c;
    return nullptr;
}

}  // namespace qx::authoring
