// The arithmetic and variable functions: 16-bit words that wrap, comparisons that give -1 or 0.
#include <cmath>

#include "core/game.h"
#include "script/interpreter.h"

namespace qx {

namespace {

Word truth(bool b) { return b ? Word{-1} : Word{0}; }

}  // namespace

void performMath(Game& g) {
    ScriptState& ss = g.script;
    const int a0 = ss.commandArgs[0], a1 = ss.commandArgs[1];
    const int id = ss.slots[static_cast<std::size_t>(ss.nowScript)].id;
    Word& r = ss.scriptReturn;
    switch (id) {
    case 0: {  // random a0 .. a1 (either may be the larger)
        const int lo = smaller(a0, a1), hi = larger(a0, a1);
        r = wrapWord(lo + static_cast<std::int64_t>(random01(g.rng) * (static_cast<double>(hi) - lo + 1)));
        return;
    }
    case 1: {  // a power too large for a word saturates
        const double p = std::pow(static_cast<double>(a0), static_cast<double>(a1));
        r = std::isfinite(p) ? saturateWord(roundHalfEven(std::fmax(std::fmin(p, 1e9), -1e9))) : Word{0};
        return;
    }
    case 2:
    case 3:
        if (a1 == 0) {
            scriptError(g, "division by zero");
            return;
        }
        r = wrapWord(id == 2 ? a0 % a1 : a0 / a1);  // C++ truncates toward 0: the remainder has a0's sign
        return;
    case 4: r = wrapWord(static_cast<std::int64_t>(a0) * a1); return;
    case 5: r = wrapWord(a0 - a1); return;
    case 6: r = wrapWord(a0 + a1); return;
    case 7: r = wrapWord(a0 ^ a1); return;
    case 8: r = wrapWord(a0 | a1); return;
    case 9: r = wrapWord(a0 & a1); return;
    case 10: r = truth(a0 == a1); return;
    case 11: r = truth(a0 != a1); return;
    case 12: r = truth(a0 < a1); return;
    case 13: r = truth(a0 > a1); return;
    case 14: r = truth(a0 <= a1); return;
    case 15: r = truth(a0 >= a1); return;
    case 16:
    case 17:
    case 18: {
        Word* v = scriptVariable(g, a0);
        if (v == nullptr) return;
        if (id == 16) *v = static_cast<Word>(a1);
        else *v = wrapWord(id == 17 ? *v + a1 : *v - a1);
        return;
    }
    default:
        scriptError(g, "unsupported math");
    }
}

}  // namespace qx
