// The scripts' slice of a map frame, and the requests they leave for after it.
#include "core/calls.h"
#include "core/game.h"
#include "script/interpreter.h"
#include "script/memory.h"
#include "script/script_world.h"
#include "script/triggers.h"

namespace qx {

void runScripts(Game& g) {
    ScriptState& ss = g.script;
    // 1.
    if (g.scriptDisplay != 0) drawScriptDisplay(g, g.shownPage);
    // 2.
    ss.pendingTextBox = ss.pendingDoor = ss.pendingTeleport = 0;
    // 3.
    if (ss.nowScript >= 0) {
        ScriptSlot& t = ss.slots[static_cast<std::size_t>(ss.nowScript)];
        if (t.state < 0) {
            scriptError(g, "illegally suspended script");
            t.state = static_cast<Word>(-t.state);
        } else if (t.state == sstate::invalid) {
            // Nothing could ever run it again: it and the scripts below it stop.
            scriptError(g, "script" + numberText(ss.nowScript) + " became stateless");
            stopAllScripts(g);
        } else {
            if (t.state == sstate::waiting) testWait(g);
            if (t.state != sstate::waiting) interpretScripts(g);
        }
    }
    // 4.-6.
    if (ss.pendingTextBox > 0) openTextBox(g, ss.pendingTextBox - 1);
    if (ss.pendingDoor > 0) takeScriptDoor(g, ss.pendingDoor);
    if (ss.pendingTeleport > 0) takeScriptTeleport(g);
}

}  // namespace qx
