// Triggers start scripts on top of the one running; waits hold a script until the game has moved on.
#include "script/triggers.h"

#include "core/calls.h"
#include "core/game.h"
#include "menus/widgets.h"
#include "script/command_numbers.h"
#include "script/interpreter.h"
#include "script/memory.h"
#include "world/npcs.h"
#include "world/party.h"

namespace qx {

namespace {

// Only valid while a script runs: nowScript is -1 otherwise.
ScriptSlot& top(Game& g) { return g.script.slots[static_cast<std::size_t>(g.script.nowScript)]; }

bool cameraMoving(const Game& g) {
    const int mode = g.gen[GeneralData::cameraMode];
    return mode == 2 || mode == 3;
}

bool everythingStill(const Game& g) {
    for (int h = 0; h < 4; ++h)
        if (heroIsMoving(g, h)) return false;
    // NPCs count only while their suspend bit is set; otherwise a walking NPC does not hold up the
    // wait.
    if (g.gen.bit(GeneralData::suspendBits, suspend::npcs))
        for (int i = 0; i < npc::kInstances; ++i)
            if (npcMoving(g, i)) return false;
    return !cameraMoving(g);
}

bool npcStopped(const Game& g, int d) {
    // Only the first NPC found for the number is tested, and a number with none on the map counts
    // as stopped.
    const int i = firstNpcOf(g, clampValue(d, 0, 35));
    return i < 0 || !npcMoving(g, i);
}

bool newPress(Game& g, int code) { return keyState(g.pf, code) > 1; }
bool controlFired(const Game& g, int c) { return g.pf.input.controls[static_cast<std::size_t>(c)] > 1; }

// Wait for a key: a control 0..5, or (any other argument) any control or key. The value is the
// scan code of the key that ended the wait (Escape or Alt for the cancel control, whichever was
// pressed); of several presses the last one tested wins.
bool keyWaitOver(Game& g, int which) {
    if (which >= 0 && which <= 5) {
        if (!controlFired(g, which)) return false;
        g.script.scriptReturn = static_cast<Word>(controlKey(g.pf, which));
        return true;
    }
    bool over = false;
    for (int c = 0; c <= 5; ++c)
        if (controlFired(g, c)) {
            g.script.scriptReturn = static_cast<Word>(controlKey(g.pf, c));
            over = true;
        }
    // Keys come after the controls, so a key's own code replaces the one a control left.
    for (int k = 1; k <= 127; ++k)
        if (newPress(g, k)) {
            g.script.scriptReturn = static_cast<Word>(k);
            over = true;
        }
    return over;
}

}  // namespace

void triggerScript(Game& g, int id, const char* trigger, std::initializer_list<int> args) {
    if (id <= 0) return;
    ScriptState& ss = g.script;
    // Anything but 1 means no new slot was made, and writing the arguments would then change the
    // locals of the script already running. After a 1, nowScript is already the new script.
    if (startScript(g, id, ss.nowScript + 1, true, trigger) != 1) return;
    // The length includes the spare word after the locals, so a script with 1 local takes two
    // arguments, the second into the spare word. Arguments past the third are dropped.
    const int block = scriptLocalsLength(g.script, ss.nowScript);
    int k = 0;
    for (int a : args) {
        if (k >= 3) break;
        if (k < block) ss.heap[static_cast<std::size_t>(top(g).localsBase + k)] = wrapWord(a);
        ++k;
    }
}

// Several presses in one frame still start the script only once.
void offerKeyToScript(Game& g, int script) {
    bool any = false;
    for (int c = 0; c <= 5 && !any; ++c) any = controlFired(g, c);
    for (int k = 1; k <= 127 && !any; ++k) any = newPress(g, k);
    if (any) triggerScript(g, script, "on-key");
}

// Called once per frame by runScripts, which lets the script go on in the same frame when the wait
// is over.
void testWait(Game& g) {
    ScriptSlot& t = top(g);
    bool over = false;
    switch (t.id) {
    case cmd::pauseFrames:
        // Counted down before the test, so a wait of 1 ends at the first test and a wait of 3 at
        // the third.
        t.waitArg = wrapWord(t.waitArg - 1);
        over = t.waitArg < 1;
        break;
    case cmd::awaitStillness: over = everythingStill(g); break;
    // A hero number outside 0 to 3 ends the wait at once, before heroIsMoving is asked.
    case cmd::awaitHeroStop: over = t.waitArg < 0 || t.waitArg > 3 || !heroIsMoving(g, t.waitArg); break;
    case cmd::awaitNpcStop: over = npcStopped(g, t.waitArg); break;
    case cmd::awaitKeyPress: over = keyWaitOver(g, t.waitArg); break;
    // runScripts takes the door or teleport at the end of the frame that asked for it, so by this
    // test it has been dealt with.
    case cmd::queueDoor:
    case cmd::warpToMap: over = true; break;
    case cmd::awaitCameraRest: over = !cameraMoving(g); break;
    case cmd::awaitTextBoxClosed: over = g.textBoxShowing == 0 || g.gen.bit(GeneralData::suspendBits, suspend::textBoxUse); break;
    // This wait has no end here: the script stays waiting.
    case cmd::endGame: break;
    default: scriptError(g, "illegal wait substate" + numberText(t.id)); break;
    }
    if (over) t.state = sstate::valueReady;
}

void drawScriptDisplay(Game& g, int page) {
    Platform& pf = g.pf;
    const ScriptState& ss = g.script;
    // The slot above the topmost script holds the next free offsets, which are the totals in use.
    // With no script running this is slot 0.
    const ScriptSlot& free = ss.slots[static_cast<std::size_t>(ss.nowScript + 1)];
    // 1., 2.
    fillBox(pf, 0, 0, 320, 4, 0, page);
    // Bar lengths are shares of 320 pixels: 1024 code words give 80, and so do 512 heap words.
    fillBox(pf, 0, 0, static_cast<int>(roundHalfEven(free.codeBase * 320.0 / 4096)), 2, 9, page);
    fillBox(pf, 0, 2, static_cast<int>(roundHalfEven(free.localsBase * 320.0 / 2048)), 2, 12, page);
    // 3.
    edgePrint(pf, " #     ID    Rtval CmdKn CmdID State", 0, 192, 15, page);
    // 4.
    int y = 184;
    // At most the 24 topmost slots fit, the lowest of them at the bottom: with nowScript 30, slot
    // 7 is at y 184 and slot 30 at y 0.
    for (int c = larger(ss.nowScript - 23, 0); c <= ss.nowScript; ++c, y -= 8) {
        const ScriptSlot& s = ss.slots[static_cast<std::size_t>(c)];
        const int columns[] = {c, s.scriptId, s.returnValue, s.kind, s.id, s.state};
        for (int k = 0; k < 6; ++k) edgePrint(pf, numberText(columns[k]), 48 * k, y, 15, page);
    }
}

}  // namespace qx
