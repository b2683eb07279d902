// The map loop: one pass per frame, in a fixed order, so that one key press acts only once.
#include <optional>

#include "core/calls.h"
#include "menus/party_menu.h"
#include "menus/widgets.h"
#include "script/triggers.h"
#include "core/frame.h"
#include "core/game.h"
#include "dialogue/textbox.h"
#include "shell/save_file.h"
#include "shell/save_states.h"
#include "shell/startup.h"
#include "shell/title.h"
#include "tools/debug_tools.h"
#include "world/encounters.h"
#include "world/map_load.h"
#include "world/map_view.h"
#include "world/npcs.h"
#include "world/party.h"
#include "world/vehicles.h"

namespace qx {

namespace {

bool pressed(Game& g, int code) { return keyState(g.pf, code) > 1; }

void showNotice(Game& g, const std::string& text, int frames) {
    g.noticeText = text;
    g.noticeFrames = frames;
}

// F5: follow the leader, then each following hero of the trail in turn.
void cycleCameraHero(GeneralData& gen) {
    if (gen[GeneralData::cameraMode] != 0) {
        gen[GeneralData::cameraMode] = 0;
        gen[GeneralData::cameraArg1] = 0;
    } else if (gen[GeneralData::cameraArg1] < 15) {
        gen[GeneralData::cameraArg1] = static_cast<Word>(gen[GeneralData::cameraArg1] + 5);
    } else {
        gen[GeneralData::cameraArg1] = 0;
    }
}

// F6: glide to the middle of the map.
void focusMapCentre(Game& g) {
    const int width = g.map.tiles.empty() ? 0 : g.map.tiles[0];
    const int height = g.map.tiles.empty() ? 0 : g.map.tiles[1];
    GeneralData& gen = g.gen;
    gen[GeneralData::cameraMode] = 3;
    gen[GeneralData::cameraArg1] = wrapWord(width * 10 - 150);
    gen[GeneralData::cameraArg2] = wrapWord(height * 10 - 100);
    gen[GeneralData::cameraArg3] = 5;
    gen[GeneralData::cameraArg4] = 5;
}

// F7: the level-up behaviour switch.
void toggleLevelUpBug(Game& g) {
    Word& bits = g.gen[GeneralData::optionBits];
    const bool wasSet = wordBit(bits, option::levelUpBug) != 0;
    writeFlagBit(&bits, 0, option::levelUpBug, wasSet ? 0 : 1);
    showNotice(g, wasSet ? "levelup bug disabled" : "levelup bug enabled", 15);
}

// The party menu; afterwards the tags and the NPCs are brought up to date with what it changed.
void openPartyMenu(Game& g) {
    runPartyMenu(g);
    evaluateHeroTags(g);
    evaluateItemTags(g);
    reloadNpcInstances(g, true, g.currentMap);
    applyNpcVisibility(g);
}

// 8. The party menu, when the party stands still on foot and may act.
void partyMenuStep(Game& g) {
    const HeroMotion& leader = g.map.motion[0];
    if (g.pf.input.controls[ctl::Cancel] <= 1 || g.textBoxShowing != 0 ||
        g.gen.bit(GeneralData::suspendBits, suspend::player) || g.map.vehicle[veh::riding] != 0 ||
        leader.xStep != 0 || leader.yStep != 0)
        return;
    openPartyMenu(g);
}

// 11. The vehicle's frame and what it asks for.
void riding(Game& g) {
    if (!ridingVehicle(g)) return;
    const int result = rideVehicle(g);
    if (result < 0)
        triggerScript(g, -result, "vehicle");
    else if (result == 1)
        openPartyMenu(g);
    else if (result > 1)
        openTextBox(g, result - 1);
}

// 17. A wiped-out party: a game-over script takes over, or the screen turns red.
void partyWipedOut(Game& g) {
    if (g.partyWiped != 1) return;
    g.textBoxShowing = 0;
    const int script = g.gen[GeneralData::gameOverScript];
    if (script > 0) {
        if (startScript(g, script, g.script.nowScript + 1, true, "death") == 1) {
            g.partyWiped = 0;
            g.fadeInPending = 2;
        }
    } else {
        fadePaletteToColour(g.pf, g.fadeScratch.data(), 63, 0, 0);
    }
}

void drawMapFrame(Game& g) {
    Platform& pf = g.pf;
    // 18. The map with its tile animation, or the backdrop shown in its place.
    drawMapView(g, g.drawPage);
    // 19.
    if (g.textBoxShowing > 0) drawTextBox(g);

    // 20.
    if (g.noticeFrames > 0) {
        --g.noticeFrames;
        edgePrint(pf, g.noticeText, centreTextX(g.noticeText, 160), 180, 15, g.drawPage);
    }
    edgePrint(pf, g.valueText, 0, 190, 15, g.drawPage);
    // 21.
    if (g.tagDisplay) drawTagViewer(g);
    if (g.scriptDisplay != 0) drawScriptDisplay(g, g.drawPage);
}

// Steps 17 to 25: what a map frame does after its random battle check.
bool finishMapFrame(Game& g) {
    // 17.
    partyWipedOut(g);
    // 18.-21.
    drawMapFrame(g);
    // 22.
    if (g.partyWiped == 1 || g.quitRequested == 1) return false;
    // 23.-25.
    g.place.atFrameEnd = true;
    finishFrame(g, false);
    g.place.atFrameEnd = false;
    return true;
}

}  // namespace

void mapDebugKeys(Game& g) {
    if (pressed(g, scan::F1) && g.textBoxShowing == 0) runMiniMap(g);
    if (pressed(g, scan::F2) && g.textBoxShowing == 0) quickSave(g);
    if (pressed(g, scan::F3) && g.textBoxShowing == 0) quickLoad(g);
    if (pressed(g, scan::F4)) g.tagDisplay = g.tagDisplay ? 0 : 1;
    if (pressed(g, scan::F5)) cycleCameraHero(g.gen);
    if (pressed(g, scan::F6)) focusMapCentre(g);
    if (pressed(g, scan::F7)) toggleLevelUpBug(g);
    if (pressed(g, scan::F8)) runDebugEditor(g, g.gen.w.data(), "gen", GeneralData::kWords - 1);
    if (pressed(g, scan::F9)) runDebugEditor(g, g.map.info.w.data(), "gmap", static_cast<int>(g.map.info.w.size()) - 1);
    if (pressed(g, scan::F10)) g.scriptDisplay = loopVar(g.scriptDisplay, 0, 2, 1);
    if (pressed(g, scan::F11)) g.walkThroughWalls = g.walkThroughWalls ? 0 : 1;
}

bool mapFrame(Game& g) {
    Platform& pf = g.pf;
    // 1.
    beginFrame(g);
    // 2.
    g.frameToggle ^= 1;
    // 3.
    readControls(pf);
    // 4.
    if (g.map.info[MapInfo::keyScript] != 0) offerKeyToScript(g, g.map.info[MapInfo::keyScript]);
    // 5.
    runScripts(g);
    // 6.
    tickPlayClock(g);
    // 7. Emergency exit: Page Up + Page Down held, Esc pressed.
    if (keyState(pf, scan::PgUp) > 0 && keyState(pf, scan::PgDn) > 0 && keyState(pf, scan::Esc) > 1) cleanExit(g);
    // 8.
    partyMenuStep(g);
    // 9.
    if (g.fadeInPending == 0 && g.textBoxShowing == 0 && !g.gen.bit(GeneralData::suspendBits, suspend::player) &&
        g.map.vehicle[veh::transition] == 0)
        walkingInput(g);
    // 10.
    if (textBoxFullyShown(g) && !g.gen.bit(GeneralData::suspendBits, suspend::textBoxUse) &&
        pf.input.controls[ctl::Use] > 1)
        advanceTextBox(g);
    // 11.
    riding(g);
    // 12.
    chooseTextBoxAnswer(g);
    // 13. (The hero step ends with the camera update.)
    heroStep(g);
    moveNpcs(g);
    // 14.
    if (!g.gen.bit(GeneralData::optionBits, option::noDebugKeys)) mapDebugKeys(g);
    // 15. The screenshot key works whatever the game allows.
    if (pressed(g, scan::F12)) takeScreenshot(pf, g.paths.gameFile, g.paths.screenshotDir, g.masterPalette.data());
    // 16.
    randomBattleCheck(g);
    return finishMapFrame(g);
}

namespace {

// The game as the state holds it, going on where it was taken: false when the map loop ends there.
// A state taken in a random battle plays that battle to its end, then the rest of its map frame.
bool goOnFromState(Game& g, const StateLoad& load) {
    putStateBack(g, load);
    if (load.taken.depth < 2 || !g.battle) return true;
    afterRandomBattle(g, resumeBattle(g, load.taken.callers[1]));
    return finishMapFrame(g);
}

}  // namespace

void runMapLoop(Game& g, const StateLoad* from) {
    PlaceGuard here(g.place, place::map);
    std::optional<StateLoad> pending;
    if (from != nullptr) pending = *from;
    for (;;) {
        try {
            // A state loaded from inside a battle, a menu or a wait: the loops it was loaded in
            // are gone, and the map loop goes on from the state.
            if (pending) {
                const StateLoad load = std::move(*pending);
                pending.reset();
                if (!goOnFromState(g, load)) return;
            }
            while (mapFrame(g)) {
            }
            return;
        } catch (StateLoad& load) {
            pending = std::move(load);
        }
    }
}

}  // namespace qx
