// Command dispatch: the world half, then the party half; numbers without a command do nothing.
#include "core/game.h"
#include "script/interpreter.h"
#include "script/script_world.h"

namespace qx {

void performCommand(Game& g) {
    const int id = g.script.slots[static_cast<std::size_t>(g.script.nowScript)].id;
    if (id == 0) {
        scriptError(g, "encountered clean noop");
        return;
    }
    if (performWorldCommand(g, id)) return;
    performPartyCommand(g, id);
}

}  // namespace qx
