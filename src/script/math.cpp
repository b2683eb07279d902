// The arithmetic and variable functions: 16-bit words that wrap, comparisons that give -1 or 0.
#include <cmath>

#include "core/game.h"
#include "script/interpreter.h"

namespace qx {

namespace {

// Computes the built-in functions on arguments that stnext has already evaluated and popped into
// commandArgs. The slot's id picks the operation, and the result goes to scriptReturn, which
// valueReady then pushes for the enclosing node. Truth is -1, all bits set, so the bitwise
// functions also serve as logical ones on comparison results.
Word truth(bool b) { return b ? Word{-1} : Word{0}; }

}  // namespace

void performMath(Game& g) {
    ScriptState& ss = g.script;
    const int a0 = ss.commandArgs[0], a1 = ss.commandArgs[1];
    const int id = ss.slots[static_cast<std::size_t>(ss.nowScript)].id;
    Word& r = ss.scriptReturn;
    switch (id) {
    case smath::random: {  // random a0 .. a1 (either may be the larger)
        const int lo = smaller(a0, a1), hi = larger(a0, a1);
        // The + 1 makes hi reachable: for 1 .. 6 a draw of 0.99 gives 5.94, cut to 5, and so 6.
        r = wrapWord(lo + static_cast<std::int64_t>(random01(g.rng) * (static_cast<double>(hi) - lo + 1)));
        return;
    }
    case smath::power: {  // a power too large for a word saturates
        const double p = std::pow(static_cast<double>(a0), static_cast<double>(a1));
        // The clamp to 1e9 keeps the rounded value within integer range before it saturates; 0 to
        // the power -1 is infinite and yields 0.
        r = std::isfinite(p) ? saturateWord(roundHalfEven(std::fmax(std::fmin(p, 1e9), -1e9))) : Word{0};
        return;
    }
    case smath::modulo:
    case smath::divide:
        if (a1 == 0) {
            // The script goes on after the key press. scriptReturn still holds the last argument
            // evaluated, the divisor, so the result is 0.
            scriptError(g, "division by zero");
            return;
        }
        r = wrapWord(id == smath::modulo ? a0 % a1 : a0 / a1);  // C++ truncates toward 0: the remainder has a0's sign
        return;
    case smath::multiply: r = wrapWord(static_cast<std::int64_t>(a0) * a1); return;
    case smath::subtract: r = wrapWord(a0 - a1); return;
    case smath::add: r = wrapWord(a0 + a1); return;
    case smath::xorBits: r = wrapWord(a0 ^ a1); return;
    case smath::orBits: r = wrapWord(a0 | a1); return;
    case smath::andBits: r = wrapWord(a0 & a1); return;
    case smath::equal: r = truth(a0 == a1); return;
    case smath::notEqual: r = truth(a0 != a1); return;
    case smath::less: r = truth(a0 < a1); return;
    case smath::greater: r = truth(a0 > a1); return;
    case smath::lessOrEqual: r = truth(a0 <= a1); return;
    case smath::greaterOrEqual: r = truth(a0 >= a1); return;
    case smath::set:
    case smath::increment:
    case smath::decrement: {
        // a0 is a variable's number, not its value: -1 means local 0. On null the scripts are
        // already stopped, with nowScript at -1.
        Word* v = scriptVariable(g, a0);
        if (v == nullptr) return;
        if (id == smath::set) *v = static_cast<Word>(a1);
        else *v = wrapWord(id == smath::increment ? *v + a1 : *v - a1);
        return;
    }
    default:
        scriptError(g, "unsupported math");
    }
}

}  // namespace qx
