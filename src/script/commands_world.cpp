// Commands for the world: waits and deferred requests, suspend switches, heroes and NPCs on the
// map, the camera, tiles, backdrops, tags, globals, music and keys.
#include "archive/graphics.h"
#include "core/calls.h"
#include "core/game.h"
#include "dialogue/tags.h"
#include "script/command_numbers.h"
#include "script/interpreter.h"
#include "script/script_world.h"
#include "world/encounters.h"
#include "world/map_load.h"
#include "world/map_view.h"
#include "world/npcs.h"
#include "world/party.h"
#include "world/vehicles.h"

namespace qx {

namespace {

// Side of a map tile in pixels; script arguments in tiles are multiplied by it before they reach
// the trail or NPC words.
constexpr int kTile = 20;

// The view one command has of the game. The slot is looked up once, on construction, so a script
// must be running then; it goes on naming the slot that issued the command even when that command
// starts another script on top.
struct Cmd {
    Game& g;
    ScriptState& ss = g.script;
    ScriptSlot& slot = ss.slots[static_cast<std::size_t>(ss.nowScript)];
    // popArguments pops the last argument first, so a(0) is the first one the script wrote.
    int a(int k) const { return ss.commandArgs[static_cast<std::size_t>(k)]; }
    // The value travels by scriptReturn: valueReady pushes it for the parent node once the command
    // is done.
    void result(int v) { ss.scriptReturn = wrapWord(v); }
    // Stops the script after this command. stnext moves on only a slot still in stnext, and
    // interpretScripts returns at a waiting slot, so the game gets its frames and the command is
    // not performed twice. What waitArg means depends on the command: a frame count, a hero, an
    // NPC or a key.
    void wait(int arg) {
        slot.state = sstate::waiting;
        slot.waitArg = wrapWord(arg);
    }
    Word& gen(int i) { return g.gen[i]; }
    // A set bit means the thing is suspended, so the freeze and disable commands write 1 and their
    // opposites 0.
    void suspendBit(int bit, int value) { writeFlagBit(&g.gen[GeneralData::suspendBits], 0, bit, value); }
    // Hero h stands at entry 5 * h, that is 0, 5, 10 or 15; the four entries after each of the
    // first three belong to the followers.
    TrailEntry& trail(int e) { return g.map.trail[static_cast<std::size_t>(e)]; }
    HeroMotion& motion(int h) { return g.map.motion[static_cast<std::size_t>(h)]; }
    Word& npcWord(int field, int i) { return g.map.npcs[static_cast<std::size_t>(npc::at(field, i))]; }
    // Negative when the map has no instance of definition d; callers test for that before using
    // the index.
    int firstNpc(int d) const { return firstNpcOf(g, d); }
    template <class F>
    void eachNpc(int d, F&& f) {
        // Instances store their definition plus one, so definition 0 is looked for as 1. Callers
        // hold d at 0 or above, as -1 would match the instances whose word is 0.
        for (int i = 0; i < npc::kInstances; ++i)
            if (npcWord(npc::def, i) == d + 1) f(i);
    }
};

bool isHero(int h) { return h >= 0 && h <= 3; }

// x and y step of a step in a direction, as the party's steps: up and left positive.
void stepFor(int direction, int distance, Word& xStep, Word& yStep) {
    // Only the word of the chosen axis is written. Three tiles in direction 1 give an xStep of -60
    // and leave yStep alone.
    const int pixels = distance * kTile;
    switch (direction) {
    case 0: yStep = wrapWord(pixels); break;
    case 1: xStep = wrapWord(-pixels); break;
    case 2: yStep = wrapWord(-pixels); break;
    case 3: xStep = wrapWord(pixels); break;
    default: break;
    }
}

// The followers stand evenly between the walking heroes they follow.
void respaceTrail(Game& g) {
    // Entries 0, 5, 10 and 15 are the fixed points and are only read; the twelve between them are
    // recomputed.
    auto& t = g.map.trail;
    for (int e = 0; e < 15; e += 5) {
        // A quarter of the gap to the next walking hero. From x 100 to x 180 it is 20, and the
        // four followers get 120, 140, 160 and 180.
        const double dx = (t[static_cast<std::size_t>(e + 5)].x - t[static_cast<std::size_t>(e)].x) / 4.0;
        const double dy = (t[static_cast<std::size_t>(e + 5)].y - t[static_cast<std::size_t>(e)].y) / 4.0;
        for (int i = 1; i <= 4; ++i) {
            TrailEntry& cur = t[static_cast<std::size_t>(e + i)];
            // The previous entry has already been moved in this pass, so the offsets add up; the
            // inner loop must run upwards.
            const TrailEntry& prev = t[static_cast<std::size_t>(e + i - 1)];
            cur.x = wrapWord(prev.x + roundHalfEven(dx));
            cur.y = wrapWord(prev.y + roundHalfEven(dy));
            cur.dir = t[static_cast<std::size_t>(e)].dir;
        }
    }
}

// As in the other group functions here, true means that the number belongs to this group, not that
// the command had an effect: bad arguments also give true.
bool waitsAndRequests(Cmd& c, int id) {
    Game& g = c.g;
    switch (id) {
    case cmd::pauseFrames:
        // A pause of zero or less does not wait at all, and the script goes on in the same frame.
        if (c.a(0) > 0) c.wait(c.a(0));
        return true;
    case cmd::awaitStillness:
    case cmd::awaitCameraRest:
        c.wait(0);
        return true;
    case cmd::awaitHeroStop:
        if (isHero(c.a(0))) c.wait(c.a(0));
        return true;
    case cmd::awaitNpcStop:
        if (c.a(0) >= 0 && c.a(0) < 37) c.wait(c.a(0));
        return true;
    case cmd::awaitKeyPress: c.wait(c.a(0)); return true;
    case cmd::awaitTextBoxClosed:
        if (!g.gen.bit(GeneralData::suspendBits, suspend::textBoxUse)) c.wait(0);
        return true;
    case cmd::queueTextBox:
        // Stored plus one, so that box 0 differs from an empty request. The script does not wait
        // here, so a second request made before the first is taken up replaces it.
        if (c.a(0) >= 0) c.ss.pendingTextBox = c.a(0) + 1;
        return true;
    case cmd::queueDoor:
        // The same plus-one form, undone in takeScriptDoor. The script waits so that the game can
        // act on the request before the next command runs.
        c.ss.pendingDoor = c.a(0) + 1;
        c.wait(0);
        return true;
    case cmd::warpToMap:
        g.currentMap = clampValue(c.a(0), 0, g.gen[GeneralData::maxMap]);
        for (int e = 0; e < 4; ++e) {
            c.trail(e).x = wrapWord(c.a(1) * kTile);
            c.trail(e).y = wrapWord(c.a(2) * kTile);
        }
        // Only the request is made here: the map number and positions are already the new ones,
        // but the loaded layers are still the old map's until takeScriptTeleport runs. The wait
        // keeps the script from working on that mixture.
        c.ss.pendingTeleport = 1;
        c.wait(0);
        return true;
    case cmd::endGame:
        g.quitRequested = 1;
        c.wait(0);
        return true;
    case cmd::pressTextBox:
        if (g.textBoxShowing > 0) advanceTextBox(g);
        return true;
    case cmd::leaveVehicle: leaveVehicle(g); return true;
    case cmd::startBattle: {
        // The whole battle is played inside this command. The map layers are freed before it and
        // loaded again after it.
        g.partyWiped = 0;
        freeMapLayers(g);
        g.battleResult = runBattle(g, c.a(0), place::scriptBattle);
        // loadMap may start the map's own script on top of this one; commandDoneUnder then hands
        // this value to the waiting parent node.
        c.result(g.battleResult);
        g.currentSong = 0;
        // Set ahead of loadMap, to tell a return from battle from an arrival by teleport, where
        // takeScriptTeleport sets 0.
        g.afterBattle = 1;
        loadMap(g);
        g.battleCountdown = randomRange(g, 100, 60);
        g.fadeInPending = 1;
        return true;
    }
    default: return false;
    }
}

bool suspendSwitches(Cmd& c, int id) {
    switch (id) {
    case cmd::freezeNpcs: case cmd::freezeNpcs27: case cmd::freezeNpcs84: c.suspendBit(suspend::npcs, 1); return true;
    case cmd::unfreezeNpcs: case cmd::unfreezeNpcs65: case cmd::unfreezeNpcs85: c.suspendBit(suspend::npcs, 0); return true;
    case cmd::freezePlayer: c.suspendBit(suspend::player, 1); return true;
    case cmd::unfreezePlayer: c.suspendBit(suspend::player, 0); return true;
    case cmd::disableCollisions: c.suspendBit(suspend::obstruction, 1); return true;
    case cmd::enableCollisions: c.suspendBit(suspend::obstruction, 0); return true;
    case cmd::disableHeroWalls: c.suspendBit(suspend::heroWalls, 1); return true;
    case cmd::enableHeroWalls: c.suspendBit(suspend::heroWalls, 0); return true;
    case cmd::disableNpcWalls: c.suspendBit(suspend::npcWalls, 1); return true;
    case cmd::enableNpcWalls: c.suspendBit(suspend::npcWalls, 0); return true;
    case cmd::disableFollowers: case cmd::disableFollowers118: c.suspendBit(suspend::caterpillar, 1); return true;
    case cmd::enableFollowers: case cmd::enableFollowers119:
        c.suspendBit(suspend::caterpillar, 0);
        // Puts the followers back on the lines between the walking heroes before they are used
        // again.
        respaceTrail(c.g);
        return true;
    case cmd::disableEncounters: c.suspendBit(suspend::randomBattles, 1); return true;
    case cmd::enableEncounters:
        c.suspendBit(suspend::randomBattles, 0);
        // A fresh countdown, so that one nearly run out before the encounters were disabled does
        // not bring a battle at once.
        c.g.battleCountdown = randomRange(c.g, 100, 60);
        return true;
    default: return false;
    }
}

bool heroesAndNpcs(Cmd& c, int id) {
    const int a0 = c.a(0), a1 = c.a(1), a2 = c.a(2);
    switch (id) {
    case cmd::stepHero: startHeroStep(c.g, a0, a1, a2); return true;
    case cmd::stepNpc:
        // A direction outside 0 to 3 is ignored, not clamped; otherwise every instance of the
        // definition turns and starts the step.
        if (a1 >= 0 && a1 <= 3)
            c.eachNpc(clampValue(a0, 0, 35), [&](int i) {
                c.npcWord(npc::dir, i) = static_cast<Word>(a1);
                stepFor(a1, a2, c.npcWord(npc::xStep, i), c.npcWord(npc::yStep, i));
            });
        return true;
    case cmd::turnHero:
        if (isHero(a0)) c.trail(5 * a0).dir = static_cast<Word>(a1 % 4);
        return true;
    case cmd::turnNpc:
        // Clamped where turnHero takes a remainder: direction 5 turns NPCs to 3 but a hero to 1.
        c.eachNpc(larger(a0, 0), [&](int i) { c.npcWord(npc::dir, i) = static_cast<Word>(clampValue(a1, 0, 3)); });
        return true;
    // The pose is 0 or 1 and the stored frame 0 or 2; a larger argument counts as pose 1.
    case cmd::heroPoseFrame: c.motion(clampValue(a0, 0, 3)).frame = static_cast<Word>(clampValue(a1, 0, 1) * 2); return true;
    case cmd::npcPoseFrame:
        c.eachNpc(larger(a0, 0), [&](int i) { c.npcWord(npc::frame, i) = static_cast<Word>(clampValue(a1, 0, 1) * 2); });
        return true;
    case cmd::heroWalkSpeed:
        if (isHero(a0)) c.motion(a0).speed = static_cast<Word>(clampValue(a1, 0, 20));
        return true;
    case cmd::placeHero:
        // The hero's followers are moved to the same tile with him. The trail ends at entry 15, so
        // for hero 3 all five rounds write that one entry.
        if (isHero(a0))
            for (int e = 5 * a0; e <= 5 * a0 + 4; ++e) {
                c.trail(smaller(e, 15)).x = wrapWord(a1 * kTile);
                c.trail(smaller(e, 15)).y = wrapWord(a2 * kTile);
            }
        return true;
    case cmd::placeNpc:
        c.eachNpc(clampValue(a0, 0, 36), [&](int i) {
            c.npcWord(npc::x, i) = wrapWord(a1 * kTile);
            c.npcWord(npc::y, i) = wrapWord(a2 * kTile);
        });
        return true;
    case cmd::heroHeight: c.trail(5 * clampValue(a0, 0, 3)).z = static_cast<Word>(a1); return true;
    case cmd::heroTileX:
        // Whole-number division drops the part tile: a hero at x 39 is reported on tile 1.
        if (isHero(a0)) c.result(c.trail(5 * a0).x / kTile);
        return true;
    case cmd::heroTileY:
        if (isHero(a0)) c.result(c.trail(5 * a0).y / kTile);
        return true;
    case cmd::heroFacing:
        if (isHero(a0)) c.result(c.trail(5 * a0).dir);
        return true;
    case cmd::npcTileX:
    case cmd::npcTileY: {
        // Many instances can share a definition; the first one answers. With none on the map no
        // result is set.
        const int i = c.firstNpc(clampValue(a0, 0, 35));
        // Rounds to the nearest tile, unlike the hero commands: x 39 gives 2. Halves go to the
        // even tile, so 30 and 50 both give 2.
        if (i >= 0) c.result(static_cast<int>(roundHalfEven(c.npcWord(id == cmd::npcTileX ? npc::x : npc::y, i) / 20.0)));
        return true;
    }
    case cmd::npcFacing: {
        const int i = c.firstNpc(clampValue(a0, 0, 35));
        if (i >= 0) c.result(c.npcWord(npc::dir, i));
        return true;
    }
    case cmd::heroIsMoving:
        if (isHero(a0)) c.result(heroIsMoving(c.g, a0) ? 1 : 0);
        return true;
    case cmd::npcIsStill: {
        const int i = c.firstNpc(larger(a0, 0));
        if (i >= 0) c.result(npcMoving(c.g, i) ? 0 : 1);
        return true;
    }
    case cmd::editNpcDef: {
        const int d = clampValue(a0, 0, 36);
        // The edit is dropped unless the definition has an instance on the map and the field
        // number lies within one definition record.
        if (c.firstNpc(d) < 0 || a1 < 0 || a1 >= npcdef::kWords) return true;
        c.g.map.npcDefs[static_cast<std::size_t>(d * npcdef::kWords + a1)] = static_cast<Word>(a2);
        // The loaded sprites were made from the old picture and palette, so a change to either
        // needs them loaded again.
        if (a1 == npcdef::picture || a1 == npcdef::palette) loadNpcSprites(c.g);
        return true;
    }
    default: return false;
    }
}

bool camera(Cmd& c, int id) {
    const int a0 = c.a(0), a1 = c.a(1), a2 = c.a(2);
    switch (id) {
    case cmd::cameraOnHero:
        c.gen(GeneralData::cameraMode) = 0;
        // The camera follows a trail entry, not a hero number: hero 2 becomes entry 10.
        c.gen(GeneralData::cameraArg1) = static_cast<Word>(clampValue(a0, 0, 3) * 5);
        return true;
    case cmd::cameraOnNpc: {
        const int i = c.firstNpc(clampValue(a0, 0, 35));
        if (i >= 0) {
            c.gen(GeneralData::cameraMode) = 1;
            // Holds the instance index, so the camera stays with this one NPC. Without an instance
            // the camera keeps its former mode.
            c.gen(GeneralData::cameraArg1) = static_cast<Word>(i);
        }
        return true;
    }
    case cmd::cameraPan:
        c.gen(GeneralData::cameraMode) = 2;
        c.gen(GeneralData::cameraArg1) = static_cast<Word>(clampValue(a0, 0, 3));
        // Pixels to move per step, from a distance in tiles and a number of steps: 3 tiles in 4
        // steps give 15, and 1 tile in 3 steps gives 7 after rounding. The divisor is at least 1,
        // so a count of 0 does not divide by zero.
        c.gen(GeneralData::cameraArg2) = wrapWord(roundHalfEven(larger(a1, 0) / static_cast<double>(larger(a2, 1)) * 20));
        c.gen(GeneralData::cameraArg3) = static_cast<Word>(larger(a2, 0));
        return true;
    case cmd::cameraFocus:
        c.gen(GeneralData::cameraMode) = 3;
        // Places the middle of the tile 160 pixels right of and 100 below the target point. Tile
        // 10, 10 starts at pixel 200, 200 and gives the target 50, 110.
        c.gen(GeneralData::cameraArg1) = wrapWord(a0 * kTile - 150);
        c.gen(GeneralData::cameraArg2) = wrapWord(a1 * kTile - 90);
        // Both axes get the same amount, and its sign is dropped: -8 works as 8.
        c.gen(GeneralData::cameraArg3) = c.gen(GeneralData::cameraArg4) = wrapWord(a2 < 0 ? -a2 : a2);
        return true;
    default: return false;
    }
}

// tileAt, setTileAt, passAt, setPassAt: `passLayer` binds the passability layer as the first one.
void mapCell(Cmd& c, bool passLayer, bool write) {
    Game& g = c.g;
    // Without loaded layers there is nothing to bind; a read then sets no result.
    if (g.map.tiles.empty() || g.map.pass.empty()) return;
    // Coordinates off the map are moved to its nearest edge: on a map 40 tiles wide, x 45 means
    // column 39.
    const int x = clampValue(c.a(0), 0, mapWidth(g) - 1), y = clampValue(c.a(1), 0, mapHeight(g) - 1);
    // The cell functions take no layer of their own but work on the bound map, so each call binds
    // the one it needs first.
    if (passLayer) bindTileMap(g.pf, g.map.pass.data(), g.map.pass.data(), 0, 0);
    else bindTileMap(g.pf, g.map.tiles.data(), g.map.pass.data(), 0, 0);
    if (write) writeMapCell(g.pf, x, y, clampValue(c.a(2), 0, 255));
    else c.result(readMapCell(g.pf, x, y));
}

// Records count from 0. Page 3 also takes the tileset in displayMap, so a backdrop and the tileset
// displace each other there.
void loadBackdropPage(Game& g, int record) {
    loadPageFromFile(g.pf, g.pageFile, g.paths.lumpBase + ".mxs", record, 3);
}

bool mapAndGame(Cmd& c, int id) {
    Game& g = c.g;
    const int a0 = c.a(0), a1 = c.a(1);
    switch (id) {
    case cmd::tileAt: mapCell(c, false, false); return true;
    case cmd::setTileAt: mapCell(c, false, true); return true;
    case cmd::passAt: mapCell(c, true, false); return true;
    case cmd::setPassAt: mapCell(c, true, true); return true;
    case cmd::displayBackdrop:
        // Kept plus one, with 0 for no backdrop: argument 0 shows record 0, and -1 stores 0 and
        // loads nothing.
        c.gen(GeneralData::shownBackdrop) = static_cast<Word>(clampValue(a0 + 1, 0, g.gen[GeneralData::maxBackdrop]));
        if (c.gen(GeneralData::shownBackdrop) > 0) loadBackdropPage(g, c.gen(GeneralData::shownBackdrop) - 1);
        return true;
    case cmd::displayMap:
        // Page 3 is filled again with the tileset or, if the text box look names a backdrop, with
        // that backdrop, whose number is also kept plus one.
        c.gen(GeneralData::shownBackdrop) = 0;
        if (g.box.appearance[boxlook::backdrop] == 0)
            loadPageFromFile(g.pf, g.pageFile, g.paths.lumpBase + ".til", g.map.info[MapInfo::tileset], 3);
        else
            loadBackdropPage(g, g.box.appearance[boxlook::backdrop] - 1);
        return true;
    case cmd::displayNumber: g.valueText = std::to_string(a0); return true;
    case cmd::clearNumber: g.valueText.clear(); return true;
    case cmd::testTag: c.result(tagCondition(g, a0, false) ? 1 : 0); return true;
    case cmd::assignTag:
        // Tags 0 and 1 and negative numbers cannot be assigned by a script.
        if (a0 <= 1) return true;
        setTag(g, a0, a1 != 0);
        // Which NPCs appear can depend on tags, so the instances are brought up to date after the
        // tag has its new value.
        reloadNpcInstances(g, true, g.currentMap);
        applyNpcVisibility(g);
        return true;
    // An index out of range reads as 0 here, while a global node with such an index stops all
    // scripts.
    case cmd::globalValue: c.result(a0 >= 0 && a0 < ScriptState::kGlobals ? c.ss.globals[static_cast<std::size_t>(a0)] : 0); return true;
    case cmd::setGlobalValue:
        if (a0 >= 0 && a0 < ScriptState::kGlobals) c.ss.globals[static_cast<std::size_t>(a0)] = static_cast<Word>(a1);
        return true;
    case cmd::seedRandomness:
        // Any seed but 0 gives a repeatable sequence, with negative ones sign-extended to 64 bits;
        // 0 takes the time of day in its place.
        seedRandom(g.rng, a0 != 0 ? static_cast<std::uint64_t>(static_cast<std::int64_t>(a0))
                                  : static_cast<std::uint64_t>(g.pf.backend ? g.pf.backend->secondsSinceMidnight() * 1000 : 0));
        return true;
    // The song number is the file's extension: song 5 is the lump base followed by .5.
    case cmd::startSong: playSongFile(g.pf, g.paths.lumpBase + "." + std::to_string(a0)); return true;
    case cmd::silenceSong: stopMusic(g.pf); return true;
    case cmd::keyStatus: c.result(keyState(g.pf, a0)); return true;
    case cmd::mapNumber: c.result(g.currentMap); return true;
    case cmd::setGameOverScript: c.gen(GeneralData::gameOverScript) = static_cast<Word>(larger(a0, 0)); return true;
    case cmd::playDaysValue: c.result(g.gen[GeneralData::playDays]); return true;
    case cmd::playHoursValue: c.result(g.gen[GeneralData::playHours]); return true;
    case cmd::playMinutesValue: c.result(g.gen[GeneralData::playMinutes]); return true;
    default: return false;
    }
}

}  // namespace

// The groups are tried in turn until one knows the number; false means none did. Cmd binds the
// topmost slot, so this may be called only while a script runs.
bool performWorldCommand(Game& g, int id) {
    Cmd c{g};
    return waitsAndRequests(c, id) || suspendSwitches(c, id) || heroesAndNpcs(c, id) || camera(c, id) ||
           mapAndGame(c, id);
}

// Carries out the request queueDoor left, taking the plus one off again.
void takeScriptDoor(Game& g, int doorPlusOne) {
    forceDoor(g, doorPlusOne - 1);
    if (g.fadeInPending == 0 && !g.map.tiles.empty()) {  // no door was taken
        encounterStep(g);
        // A passability command may have left that layer bound as the first one, so the tile layer
        // is bound again.
        bindTileMap(g.pf, g.map.tiles.data(), g.map.pass.data(), 0, 0);
    }
    updateCamera(g);
}

// The second half of warpToMap, which has already set the map number and the positions. The old
// layers go before loadMap brings in the new ones.
void takeScriptTeleport(Game& g) {
    freeMapLayers(g);
    g.afterBattle = 0;
    loadMap(g);
    g.battleCountdown = randomRange(g, 100, 60);
}

}  // namespace qx
