// The title loop: a new game's state, the title, the start of play, and the reset after a game.
#include "shell/title.h"

#include <optional>

#include "shell/save_states.h"

#include "dialogue/tags.h"
#include "menus/heroes.h"
#include "core/calls.h"
#include "core/game.h"
#include "script/memory.h"
#include "shell/author_start.h"
#include "shell/save_file.h"
#include "shell/startup.h"
#include "tools/error_screen.h"
#include "world/encounters.h"
#include "world/map_load.h"
#include "world/party.h"

namespace qx {

// Runs at the top of each round of runTitleLoop, before the player has chosen between a new game
// and a save. It reads g.gen, so the general data must be loaded, and it leaves tags, globals and
// shop stock to resetGame, which clears them between games.
void prepareNewGame(Game& g) {
    // 1. The three special inventory entries, and blank labels for the rest.
    static const char* const kSpecial[] = {"DONE       ", "AUTOSORT   ", "TRASH      "};
    // The special entries have negative indices: e + 3 turns -3 into DONE, -2 into AUTOSORT and -1
    // into TRASH, so kFirst must not go below -3.
    for (int e = Inventory::kFirst; e < 0; ++e) {
        g.inv.stack(e) = 1;
        g.inv.label(e) = kSpecial[e + 3];
    }
    for (int e = 0; e <= Inventory::kLast; ++e) g.inv.label(e) = std::string(11, ' ');

    // 2.
    g.inv.money = g.gen[GeneralData::startMoney];
    g.titleCursor = 0;
    // resetGame does not touch this flag or the next, so without these lines the way the last game
    // ended would carry over into the new one.
    g.partyWiped = 0;
    g.quitRequested = 0;

    // 3. Hero definition 0 leads the party.
    addHero(g, 1, 0);

    // 4. The party stands on the start tile, facing down.
    for (HeroMotion& m : g.map.motion) m.speed = 4;
    // The whole trail gets the same spot, not just its first entry. Tiles are 20 units wide, so
    // start tile 7 gives 140.
    for (TrailEntry& t : g.map.trail) {
        t.x = wrapWord(g.gen[GeneralData::startX] * 20);
        t.y = wrapWord(g.gen[GeneralData::startY] * 20);
        t.dir = 2;
    }
    g.currentMap = g.gen[GeneralData::startMap];

    // 5.
    g.battleCountdown = randomRange(g, 100, 60);
    g.script.nowScript = -1;

    // 6. A fresh script stack file.
    openSpillStack(g.script.stack, g.paths.tempDir + "stack.tmp");
}

void enterFirstMap(Game& g) {
    Platform& pf = g.pf;
    fadePaletteToColour(pf, g.fadeScratch.data(), 0, 0, 0);
    stopMusic(pf);
    // Both layers get their full size, zeroed, before loadMap runs.
    g.map.tiles.assign(kMapLayerWords, 0);
    g.map.pass.assign(kMapLayerWords, 0);
    loadMap(g);
    loadTagTables(g);
    evaluateHeroTags(g);
    g.fadeInPending = 1;
    g.forceStepEffects = 1;
    heroStep(g);  // the start tile's step effects
    takeKeySnapshot(pf);
}

void resetGame(Game& g) {
    g.currentMap = 0;
    g.map.trail[0].x = g.map.trail[0].y = g.map.trail[0].dir = 0;
    g.battleCountdown = 0;
    g.cameraX = g.cameraY = 0;
    g.inv.money = 0;
    g.textBoxShowing = 0;
    g.valueText.clear();

    // The next prepareNewGame takes money, start tile and map from g.gen, so it must hold the game
    // file's values again by then.
    reloadGeneralData(g);

    g.map.npcs.fill(0);
    for (int i = 0; i < 127; ++i) g.tags.words[static_cast<std::size_t>(i)] = 0;
    for (HeroSlot& s : g.party.slots) s = HeroSlot{};
    g.party.lockBits.fill(0);
    g.inv.stackWords.fill(0);
    for (std::string& label : g.inv.labels) label.clear();
    g.shops.stockCounts.fill(0);
    g.script.globals.fill(0);
    g.script.slots.fill(ScriptSlot{});
    g.script.nowScript = -1;
    g.map.vehicle.fill(0);
    g.box.appearance.fill(0);
    const std::string& base = g.paths.lumpBase;
    loadOrError(g, base + ".mas", g.masterPalette.data(), g.masterPalette.size(), "master palette missing from " + base);
}

// Reads through the shared recordBuffer, overwriting what was there, and copies only when the load
// succeeds; otherwise g.gen keeps its former values.
void reloadGeneralData(Game& g) {
    const std::string& base = g.paths.lumpBase;
    if (loadOrError(g, base + ".gen", g.recordBuffer.data(), g.recordBuffer.size(), "General data is missing from " + base))
        for (int i = 0; i < GeneralData::kWords; ++i) g.gen[i] = g.recordBuffer[static_cast<std::size_t>(i)];
}

void runTitleLoop(Game& g, const AuthorStart& first) {
    for (bool firstGame = true;; firstGame = false) {
        prepareNewGame(g);

        // 7. An author's start takes the place of the title screen and menu in the first game.
        int choice = -1;
        if (firstGame && first.given()) {
            choice = authorStartChoice(g, first);
        } else {
            // A save state loaded here plays on from where it was taken.
            std::optional<StateLoad> fromState;
            try {
                PlaceGuard here(g.place, place::title);
                titleScreen(g);
                choice = titleMenu(g, g.titleCursor);
            } catch (StateLoad& load) {
                // Moved out of the handler so that the game runs after the catch block has ended
                // and the title's PlaceGuard is gone.
                fromState = std::move(load);
            }
            if (fromState) {
                runMapLoop(g, &*fromState);
                resetGame(g);
                // Skips enterFirstMap and the start scripts; firstGame still turns false, so the
                // next round shows the title.
                continue;
            }
        }
        setMusicVolumeTarget(g.pf, 0);

        // 8.
        if (choice == -2) restartProgram(g);
        // 9.
        if (choice >= 0) {
            // Replaces the state from prepareNewGame, so it must come before enterFirstMap. The
            // script below gets the slot number, 2 for slot 2, but -1 for the quick slot.
            loadGame(g, choice);
            if (g.gen[GeneralData::loadGameScript] > 0)
                triggerScript(g, g.gen[GeneralData::loadGameScript], "loadgame", {choice == kQuickSlot ? -1 : choice});
            g.loadedGame = 1;
        } else if (g.gen[GeneralData::newGameScript] > 0) {
            triggerScript(g, g.gen[GeneralData::newGameScript], "newgame");
        }

        // 10., 11.
        enterFirstMap(g);
        runMapLoop(g);
        resetGame(g);
    }
}

}  // namespace qx
