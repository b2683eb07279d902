// The battle loop: one pass a frame in a fixed order, the ready meters, fleeing and the ending.
#include "battle/battle_loop.h"

#include <memory>

#include "battle/animation.h"
#include "battle/battle_display.h"
#include "battle/battle_state.h"
#include "battle/hero_menu.h"
#include "battle/targeting.h"
#include "battle/victory.h"
#include "core/calls.h"
#include "core/frame.h"
#include "core/game.h"
#include "menus/widgets.h"
#include "platform/platform.h"

namespace qx {

using namespace battle;

namespace {

constexpr int kSpeed = 8;  // battle stat 8 fills the ready meter

// A state of 1 counts as held but not as pressed, so a pressed key is also a held one.
bool pressed(Game& g, int code) { return keyState(g.pf, code) > 1; }
bool held(Game& g, int code) { return keyState(g.pf, code) > 0; }

void stopRunning(BattleState& b) {
    for (int h = 0; h < kHeroes; ++h) {
        b.s(h).mirrored = 0;
        b.f(h).walkCycle = 0;
    }
}

// Draws on the page being shown, not on the one being prepared, and stops everything until a key
// is pressed. The five letters are 40 pixels wide, hence the 20 to the left of the middle.
void pause(Game& g) {
    Platform& pf = g.pf;
    fillBoxStippled(pf, 0, 0, kPageWidth, kPageHeight, 19, g.shownPage);
    edgePrint(pf, "PAUSE", 160 - 20, 95, 15, g.shownPage);
    showPage(pf, g.shownPage);
    waitForKeyPress(pf);
}

// The timer counts drawn frames, so a timer of 10 shows the text for 10 frames. Letters are 8
// pixels wide: the 11 of "CANNOT RUN!" start at 160 - 44 = 116. The colour changes between 14 and
// 15 with blink.
void drawMessage(Game& g, BattleState& b) {
    if (b.messageTimer <= 0) return;
    --b.messageTimer;
    centreFuzz(g.pf, 160, 190, 100, 16, 3, g.drawPage);
    edgePrint(g.pf, b.messageText, 160 - 4 * static_cast<int>(b.messageText.size()), 185, 14 + b.blink, g.drawPage);
}

// Holds back the victory until the last beaten enemy has faded.
bool enemyDissolving(BattleState& b) {
    for (int e = kFirstEnemy; e <= kLastEnemy; ++e)
        if (b.f(e).dyingTimer > 0) return true;
    return false;
}

}  // namespace

// Called only while no attack is running, so an animation stops all the meters. The fallen are not
// left out here, which is why the code that acts on isReady also checks hp.
void advanceReadyMeters(Game& g, BattleState& b) {
    if (g.gen.bit(GeneralData::optionBits, option::readyStopsInLists) && b.menuHero >= 0 &&
        (b.menu.menuMode == 1 || b.menu.menuMode == 2))
        return;
    for (Combatant& f : b.fighters) {
        if (f.queuedAttack != 0 || f.dyingTimer != 0 || f.isReady) continue;
        f.readyMeter = smaller(1000, f.readyMeter + f.cur(kSpeed));
        // A speed of 30 fills the meter in 34 calls, the last one cut off at 1000. A meter that
        // fills while animWait is set stays full, and the fighter becomes ready in a later call.
        if (f.readyMeter == 1000 && b.anim.animWait == 0) f.isReady = 1;
    }
}

// Cancel presses add up in fleeCounter: 1 to 3 are forgotten unless Menu is held, 4 is where an
// enemy can forbid the flight, and from 5 on the party runs. The counter grows by at most 1 a
// frame, so it cannot jump over the check at 4.
void fleeStep(Game& g, BattleState& b) {
    const auto& controls = g.pf.input.controls;
    const bool menuHeld = controls[ctl::Menu] != 0;
    // 1.
    if (controls[ctl::Cancel] > 1) ++b.fleeCounter;
    // 2. A single cancel never gets the party running.
    if (b.fleeCounter >= 1 && b.fleeCounter <= 3 && !menuHeld) {
        b.fleeCounter = 0;
        stopRunning(b);
    }
    // 3.
    if (b.fleeCounter == 4) {
        for (int e = kFirstEnemy; e <= kLastEnemy; ++e) {
            if (b.f(e).hp() >= 1 && b.s(e).shown == 1 && b.f(e).flag(combat::noFlee)) {
                b.fleeCounter = 0;
                b.messageText = "CANNOT RUN!";
                b.messageTimer = 10;
                break;
            }
        }
    }
    // 4.
    if (b.fleeCounter < 5) return;
    for (int h = 0; h < kHeroes; ++h) {
        Combatant& f = b.f(h);
        if (f.hp() != 0) b.s(h).mirrored = 1;
        f.walkCycle = 1;
        f.queuedAttack = 0;
        // Each frame of running costs twice what a frame of waiting gains, and the queued attack
        // is lost.
        f.readyMeter = larger(0, f.readyMeter - 2 * f.cur(kSpeed));
    }
    // Letting go of Menu sets the counter to 0 before the roll below, which leaves no chance of
    // escape in this frame.
    if (!menuHeld) {
        b.fleeCounter = 0;
        stopRunning(b);
    }
    // Two enemies with speed 50 make a total of 500. A counter of 5 then gives a chance of 1 in
    // 100 each frame, a counter of 10 twice that.
    long long total = 400;
    for (int e = kFirstEnemy; e <= kLastEnemy; ++e) total += b.f(e).cur(kSpeed);
    if (random01(g.rng) * static_cast<double>(total) < b.fleeCounter) {
        b.endCountdown = 1;
        // Below the running threshold, so the next frame does not roll again; battleFrame moves
        // the party from here on.
        b.fleeCounter = 2;
        for (int h = 0; h < kHeroes; ++h) b.f(h).readyMeter = b.f(h).isReady = 0;
    }
}

// Returns false when the battle is over. An attack is picked in step 11, after the building and
// playing steps, so its animation is built in the next frame.
bool battleFrame(Game& g, BattleState& b) {
    Platform& pf = g.pf;
    // 1.
    beginFrame(g);
    b.blink ^= 1;
    tickPlayClock(g);
    readControls(pf);
    b.colourCycle = loopVar(b.colourCycle, 0, 14, 1);
    // 2.
    if (held(g, scan::Ctrl) && held(g, scan::NumLock)) pause(g);
    // 3.
    const bool debugKeys = !g.gen.bit(GeneralData::optionBits, option::noDebugKeys);
    // Already past the limit of 10, so the battle ends in this same frame without the run.
    if (debugKeys && held(g, scan::Ctrl) && pressed(g, scan::F4)) b.endCountdown = 11;
    if (debugKeys && held(g, scan::Ctrl) && pressed(g, scan::F5)) b.expWon = 1000000;
    // 4.
    fleeStep(g, b);
    // 5. The party runs off to the right.
    if (b.endCountdown > 0) {
        for (int h = 0; h < kHeroes; ++h) {
            if (b.f(h).hp() == 0) continue;
            BattleSprite& s = b.s(h);
            s.stepsX = 10 * s.shown;
            s.speedX = 6;
            b.f(h).walkCycle = 1;
            s.mirrored = s.shown;
        }
        // An escape sets the countdown to 1 and this raises it in the same frame, so the party
        // runs for nine frames and the tenth ends the battle.
        if (++b.endCountdown > 10) {
            b.battleReturn = 0;
            return false;
        }
    }
    // 6.
    if (debugKeys && pressed(g, scan::F11)) b.debugOverlay ^= 1;
    if (pressed(g, scan::F12)) takeScreenshot(pf, g.paths.gameFile, g.paths.screenshotDir, g.masterPalette.data());
    // 7., 8.
    if (b.currentAttack >= 0 && b.animPrepared == 0 && b.victoryStep == 0) buildAnimation(g, b);
    if (b.currentAttack >= 0 && b.animPrepared == 1 && b.victoryStep == 0 && b.endCountdown == 0) playAnimation(g, b);
    // 9.
    moveSprites(g, b);
    // 10.
    for (int c = 0; c < kCombatants; ++c)
        if (c != b.menuHero) b.f(c).attackDelay = larger(b.f(c).attackDelay - 1, 0);
    // 11. At most one attack starts a frame.
    b.actionScan = loopVar(b.actionScan, 0, kCombatants - 1, 1);
    if (b.currentAttack == -1 && b.victoryStep == 0) {
        advanceReadyMeters(g, b);
        Combatant& f = b.f(b.actionScan);
        if (f.queuedAttack > 0 && f.attackDelay == 0) {
            // Queued attacks are stored one higher than their number, so that 0 can mean none: a
            // stored 1 is attack 0.
            b.currentAttack = f.queuedAttack - 1;
            b.attacker = b.actionScan;
            b.animPrepared = 0;
            // While this is set the fighter's meter stands still, so it must be cleared for the
            // next turn to come.
            f.queuedAttack = 0;
        }
    }
    // 12.
    b.heroScan = loopVar(b.heroScan, 0, kHeroes - 1, 1);
    if (b.menuHero == -1 && b.outcome == 0 && b.f(b.heroScan).isReady && b.f(b.heroScan).hp() > 0) openHeroMenu(b, b.heroScan);
    // 13.
    b.enemyScan = loopVar(b.enemyScan, kFirstEnemy, kLastEnemy, 1);
    if (b.decidingEnemy == -1 && b.outcome == 0 && b.f(b.enemyScan).isReady && b.f(b.enemyScan).hp() > 0)
        b.decidingEnemy = b.enemyScan;
    // 14.
    if (b.victoryStep == 0) {
        if (b.decidingEnemy >= 0) enemyDecides(g, b, b.decidingEnemy);
        if (b.menuHero >= 0) heroMenuFrame(g, b);
    }
    // 15.
    drawBattle(g, b);
    // 16.
    if (b.victoryStep == -1) b.victoryStep = -2;
    if (b.victoryStep > 0) victoryFrame(g, b);
    // 17.
    if (b.debugOverlay == 1) drawDebugOverlay(g, b);
    // 18.
    if (b.outcome == 1 && b.victoryStep == 0 && !enemyDissolving(b)) startVictory(g, b);
    // 19., 20.
    if (b.victoryStep == -2) return false;
    if (b.outcome == 2) {
        g.partyWiped = 1;
        return false;
    }
    // 21.
    drawMessage(g, b);
    // 22.
    swapAndShow(g);
    // Puts the clean backdrop on the page that will be drawn next, wiping what an earlier frame
    // left there.
    duplicatePage(pf, kBackdropPage, g.drawPage);
    // The fade-in waits until the first picture has been drawn and shown.
    if (b.firstFrame) {
        b.firstFrame = 0;
        setMusicVolumeTarget(pf, g.playerVolume);
        fadePaletteToTarget(pf, g.masterPalette.data(), g.fadeScratch.data());
        takeKeySnapshot(pf);
    }
    // 23.
    g.place.atFrameEnd = true;
    awaitFrameTimer(pf);
    g.place.atFrameEnd = false;
    return true;
}

// Only hp and mp go back to the party, and only for slots that hold a hero. The pages are blanked
// after the fade to black, so the change is not seen.
int endBattle(Game& g, BattleState& b) {
    for (int h = 0; h < kHeroes; ++h) {
        HeroSlot& hero = g.party.slots[static_cast<std::size_t>(h)];
        if (hero.heroId >= 1) {
            hero.stats[stat::hp][stat::cur] = b.f(h).cur(stat::hp);
            hero.stats[stat::mp][stat::cur] = b.f(h).cur(stat::mp);
        }
        hero.stats[stat::level][stat::max] = 0;
    }
    if (g.partyWiped == 1) b.battleReturn = 0;
    setMusicVolumeTarget(g.pf, 0);
    fadePaletteToColour(g.pf, g.fadeScratch.data(), 0, 0, 0);
    for (int p = 0; p < 4; ++p) blankPage(g.pf, p);
    return b.battleReturn;
}

int runBattle(Game& g, int formation, int caller) {
    // The battle's state lives in the game's records while it runs, so that a save state holds it.
    g.battle = std::make_unique<BattleState>();
    battleSetUp(g, *g.battle, formation);
    return resumeBattle(g, caller);
}

// Needs g.battle to be set, by runBattle or by a loaded state. The result is taken before the
// reset, because b refers to the object the reset destroys.
int resumeBattle(Game& g, int caller) {
    PlaceGuard here(g.place, place::battle, caller);
    BattleState& b = *g.battle;
    while (battleFrame(g, b)) {
    }
    const int result = endBattle(g, b);
    g.battle.reset();
    return result;
}

}  // namespace qx
