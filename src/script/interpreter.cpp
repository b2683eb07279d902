// The interpretation loop: a state machine over the topmost slot, so that a script can stop in the
// middle of an expression to wait for the game and go on in a later frame where it stopped.
#include "script/interpreter.h"

#include <chrono>

#include "core/calls.h"
#include "core/game.h"
#include "menus/widgets.h"
#include "platform/harness.h"
#include "script/memory.h"
#include "script/triggers.h"
#include "platform/verbose.h"

namespace qx {

namespace {

// Deeper than any real script nests; a damaged tree whose arguments lead back up would otherwise
// descend for ever.
constexpr int kMaxDepth = 4096;
// Steps between looks at the clock and the window while a script runs without waiting.
constexpr int kStepsPerLook = 4096;

ScriptSlot& top(Game& g) { return g.script.slots[static_cast<std::size_t>(g.script.nowScript)]; }
void push(Game& g, int v) { spillPushWord(g.script.stack, wrapWord(v)); }
Word pop(Game& g) { return spillPopWord(g.script.stack); }
Word code(Game& g, int offset) {
    return g.script.code[static_cast<std::size_t>(top(g).codeBase + offset)];
}

// The node or variable the script names lies outside its code or memory.
void illegalKind(Game& g) {
    const ScriptSlot& t = top(g);
    scriptError(g, "illegal kind" + numberText(t.kind) + numberText(t.id) + " in stnext");
    stopAllScripts(g);
}

void pushFrame(Game& g) {
    const ScriptSlot& t = top(g);
    push(g, t.pc);
    push(g, t.kind);
    push(g, t.id);
    push(g, t.argCount);
    push(g, t.argIndex);
}

void popFrame(Game& g, ScriptSlot& t) {
    t.argIndex = pop(g);
    t.argCount = pop(g);
    t.id = pop(g);
    t.kind = pop(g);
    t.pc = pop(g);
}

void popValues(Game& g, int n) {
    for (int k = 0; k < n; ++k) pop(g);
}

Word peek(Game& g) {
    const Word v = pop(g);
    push(g, v);
    return v;
}

void yield(Game& g, int value) {
    g.script.scriptReturn = wrapWord(value);
    top(g).state = sstate::valueReady;
}

void readNode(Game& g) {
    ScriptSlot& t = top(g);
    const int length = scriptCodeLength(g.script, g.script.nowScript);
    if (length == 0 && t.pc == 0) {  // a script without code of its own ends at once
        g.script.scriptReturn = 0;
        t.state = sstate::finished;
        return;
    }
    // A damaged offset may lead past the script's own code: it reads what the code buffer holds there
    // (unused words are 0, an invalid node), but never past the buffer's ends.
    const int room = ScriptState::kCodeWords - (t.codeBase + t.pc);
    if (t.codeBase + t.pc < 0 || room < 3) {
        illegalKind(g);
        return;
    }
    t.kind = code(g, t.pc);
    t.id = code(g, t.pc + 1);
    t.argCount = code(g, t.pc + 2);
    t.argIndex = 0;
    g.script.scriptReturn = 0;
    switch (t.kind) {
    case snode::number:
        yield(g, t.id);
        return;
    case snode::global:
        if (t.id < 0 || t.id >= ScriptState::kGlobals) return illegalKind(g);
        yield(g, g.script.globals[static_cast<std::size_t>(t.id)]);
        return;
    case snode::local:
        if (t.id < 0 || t.id >= scriptLocalsLength(g.script, g.script.nowScript)) return illegalKind(g);
        yield(g, g.script.heap[static_cast<std::size_t>(t.localsBase + t.id)]);
        return;
    case snode::flow:
    case snode::math:
    case snode::command:
    case snode::call:
        // The argument offsets must lie in the code buffer, and a function's arguments in commandArgs.
        if (t.argCount < 0 || 3 + t.argCount > room ||
            (t.kind != snode::flow && t.kind != snode::call && t.argCount > ScriptState::kArgs))
            return illegalKind(g);
        t.state = sstate::stnext;
        return;
    case snode::invalid:
        scriptError(g, "interpretloop encountered noop");
        stopAllScripts(g);
        return;
    default:
        // A damaged file: the same step would fail again at once, so the scripts stop.
        scriptError(g, "Illegal statement type" + numberText(t.kind));
        stopAllScripts(g);
        return;
    }
}

void descend(Game& g) {
    ScriptSlot& t = top(g);
    if (t.argIndex < 0 || t.argIndex >= t.argCount || t.depth >= kMaxDepth) return illegalKind(g);
    t.depth += 1;
    pushFrame(g);
    t.pc = code(g, t.pc + 3 + t.argIndex);
    t.state = sstate::readNode;
}

// The node of slot t has produced scriptReturn: back up to its parent, with the value on the stack.
void valueReady(Game& g, ScriptSlot& t) {
    t.depth -= 1;
    if (t.depth < 0) {
        t.state = sstate::finished;
        return;
    }
    popFrame(g, t);
    push(g, g.script.scriptReturn);
    t.argIndex += 1;
    t.state = sstate::stnext;
}

// A command of slot s started a script on top of it (a battle's map reload starts the map's
// script): the command is done, so its value goes up to its parent now, while the stack still ends
// with this slot's frames, and the slot resumes after the command when the scripts on top end.
// Resumed in stnext, it would perform the command again with arguments it no longer has.
void commandDoneUnder(Game& g, int s) {
    ScriptSlot& below = g.script.slots[static_cast<std::size_t>(s)];
    if (below.state != -sstate::stnext) return;  // a command that made it wait goes on waiting
    valueReady(g, below);
    below.state = static_cast<Word>(-below.state);
}

void finished(Game& g) {
    ScriptState& ss = g.script;
    const Word result = top(g).returnValue;
    ss.nowScript -= 1;
    if (ss.nowScript < 0) return;
    ScriptSlot& below = top(g);
    if (below.state < 0) {
        below.state = static_cast<Word>(-below.state);  // a waiting script goes on waiting
    } else {
        yield(g, result);  // the caller of the finished script
    }
}

// A structural fault of a flow construct: the scripts stop, as the same step would fail again.
void flowFault(Game& g, const std::string& message) {
    scriptError(g, message);
    stopAllScripts(g);
}

void flowReturn(Game& g) {
    ScriptSlot& t = top(g);
    if (t.argIndex < t.argCount) {
        t.state = sstate::descend;
        return;
    }
    if (t.argCount > 0) {
        t.returnValue = pop(g);
        popValues(g, t.argCount - 1);
    }
    yield(g, 0);
}

void flowIf(Game& g) {
    ScriptSlot& t = top(g);
    switch (t.argIndex) {
    case 0:
        t.state = sstate::descend;
        return;
    case 1:
        if (peek(g) == 0) t.argIndex = 2;
        push(g, 0);  // the value of the branch not taken
        t.state = sstate::descend;
        return;
    case 2:
        t.argIndex = 3;
        [[fallthrough]];
    case 3:
        popValues(g, 3);
        yield(g, 0);
        return;
    default:
        flowFault(g, "if statement overstepped bounds");
    }
}

void flowWhile(Game& g) {
    ScriptSlot& t = top(g);
    switch (t.argIndex) {
    case 0:
        t.state = sstate::descend;
        return;
    case 1:
        if (pop(g) == 0) {
            t.argIndex = 3;
            yield(g, 0);
        } else {
            t.state = sstate::descend;
        }
        return;
    case 2:
        pop(g);
        t.argIndex = 0;
        t.state = sstate::descend;
        return;
    case 3:
        yield(g, 0);
        return;
    default:
        if (t.argIndex > 1 && t.argIndex < t.argCount) flowFault(g, "while statement has jumped the curb");
        else flowFault(g, "while fell out of bounds, landed on" + numberText(t.argIndex));
    }
}

// The counted loop keeps a placeholder, the variable number, start, end and step on the stack.
struct LoopFrame {
    Word var, end, step;
};
LoopFrame peekLoop(Game& g) {
    const Word step = pop(g), end = pop(g), start = pop(g);
    const Word var = peek(g);
    push(g, start);
    push(g, end);
    push(g, step);
    return {var, end, step};
}

void flowFor(Game& g) {
    ScriptSlot& t = top(g);
    switch (t.argIndex) {
    case 0:
        push(g, 0);
        t.state = sstate::descend;
        return;
    case 1:
    case 3:
        t.state = sstate::descend;
        return;
    case 2: {
        const Word start = pop(g);
        const Word var = peek(g);
        push(g, start);
        Word* v = scriptVariable(g, var);
        if (v == nullptr) return;
        *v = start;
        t.state = sstate::descend;
        return;
    }
    case 4: {
        const LoopFrame f = peekLoop(g);
        Word* v = scriptVariable(g, f.var);
        if (v == nullptr) return;
        if ((f.step > 0 && *v > f.end) || (f.step < 0 && *v < f.end)) {
            t.argIndex = 6;
            popValues(g, 5);
            yield(g, 0);
        } else {
            t.state = sstate::descend;
        }
        return;
    }
    case 5: {
        pop(g);  // the body's value
        const LoopFrame f = peekLoop(g);
        Word* v = scriptVariable(g, f.var);
        if (v == nullptr) return;
        *v = wrapWord(*v + f.step);
        t.argIndex = 4;
        return;  // stays in stnext: the test comes next
    }
    case 6:
        popValues(g, 5);
        yield(g, 0);
        return;
    default:
        if (t.argIndex < t.argCount) flowFault(g, "for statement is being difficult");
        else flowFault(g, "for fell out of bounds, landed on" + numberText(t.argIndex));
    }
}

void flowSequence(Game& g) {
    ScriptSlot& t = top(g);
    if (t.argIndex < t.argCount) {
        t.state = sstate::descend;
        return;
    }
    popValues(g, t.argCount);
    yield(g, 0);
}

void flowStep(Game& g) {
    switch (top(g).id) {
    case sflow::ret: return flowReturn(g);
    case sflow::ifElse: return flowIf(g);
    case sflow::forLoop: return flowFor(g);
    case sflow::whileLoop: return flowWhile(g);
    default: return flowSequence(g);
    }
}

void popArguments(Game& g, int n) {
    for (int k = n - 1; k >= 0; --k) g.script.commandArgs[static_cast<std::size_t>(k)] = pop(g);
}

void callScript(Game& g) {
    ScriptState& ss = g.script;
    const ScriptSlot& caller = top(g);
    const int argCount = caller.argCount;
    if (startScript(g, caller.id, ss.nowScript + 1, false, "indirect") != 1) {
        popValues(g, argCount);
        top(g).state = sstate::valueReady;  // the value its last argument left
        return;
    }
    const int block = scriptLocalsLength(g.script, ss.nowScript);
    const int base = top(g).localsBase;
    for (int k = argCount - 1; k >= 0; --k) {
        const Word v = pop(g);
        if (k < block) ss.heap[static_cast<std::size_t>(base + k)] = v;
    }
}

void stnext(Game& g) {
    ScriptSlot& t = top(g);
    if (t.kind == snode::flow) return flowStep(g);
    if (t.argIndex < t.argCount) {
        t.state = sstate::descend;
        return;
    }
    switch (t.kind) {
    case snode::math:
    case snode::command: {
        popArguments(g, t.argCount);
        const int slot = g.script.nowScript;
        if (t.kind == snode::math) performMath(g);
        else performCommand(g);
        // A command may have stopped the scripts, started a new one or made this one wait.
        if (g.script.nowScript == slot && top(g).state == sstate::stnext) top(g).state = sstate::valueReady;
        else if (g.script.nowScript > slot) commandDoneUnder(g, slot);
        return;
    }
    case snode::call:
        return callScript(g);
    case snode::invalid:
        scriptError(g, "stnext encountered noop" + numberText(t.id) + " at" + numberText(t.pc) + " in" +
                           numberText(g.script.nowScript));
        stopAllScripts(g);
        return;
    default:
        illegalKind(g);
    }
}

// Mode 2 of the script display: show the slot table before every step; Esc ends the stepping.
void singleStep(Game& g) {
    drawScriptDisplay(g, g.shownPage);
    showPage(g.pf, g.shownPage);
    if (waitForKeyPress(g.pf) == scan::Esc) g.scriptDisplay = 0;
}

}  // namespace

Word* scriptVariable(Game& g, int n) {
    ScriptState& ss = g.script;
    if (n >= 0 && n < ScriptState::kGlobals) return &ss.globals[static_cast<std::size_t>(n)];
    const int local = -n - 1;
    if (n < 0 && local < scriptLocalsLength(g.script, ss.nowScript))
        return &ss.heap[static_cast<std::size_t>(top(g).localsBase + local)];
    illegalKind(g);
    return nullptr;
}

void stopAllScripts(Game& g) {
    g.script.nowScript = -1;
    clearSpillStack(g.script.stack);
}

void scriptError(Game& g, const std::string& message) {
    Platform& pf = g.pf;
    g.script.lastError = message;
    sayOnTerminal("script error: " + message);  // an automated run sees no screen
    setTextColours(pf, 15, 0);
    for (int page = 0; page < 2; ++page) {
        blankPage(pf, page);
        setPalette(pf, g.masterPalette.data());
        centreBox(pf, 160, 20, 310, 30, 3, page);
        drawText(pf, "Script Error!", 108, 10, page);
        drawText(pf, message, 160 - 4 * static_cast<int>(message.size()), 20, page);
    }
    waitForKeyPress(pf);
}

void interpretScripts(Game& g) {
    ScriptState& ss = g.script;
    using Clock = std::chrono::steady_clock;
    auto since = Clock::now();
    int steps = 0;
    while (ss.nowScript >= 0) {
        if (++steps >= kStepsPerLook) {
            steps = 0;
            // Let the window breathe, so that closing it (or an ending signal) still ends the
            // program at once.
            actOnExitSignal(g.pf);
            if (g.pf.backend != nullptr && !g.pf.backend->simulated()) pumpBackendEvents(g.pf);
            if (Clock::now() - since > std::chrono::microseconds(ss.runawayMicros)) {
                scriptError(g, "script" + numberText(top(g).scriptId) + " ran 10 seconds without a wait");
                stopAllScripts(g);
                return;
            }
        }
        if (!spillStackHealthy(ss.stack)) {
            scriptError(g, "script stack file failed");
            stopAllScripts(g);
            return;
        }
        if (g.scriptDisplay == 2) {
            singleStep(g);
            since = Clock::now();  // the time spent stepping is the debugger's
        }
        ScriptSlot& t = top(g);
        switch (t.state) {
        case sstate::waiting: return;
        case sstate::readNode: readNode(g); break;
        case sstate::valueReady: valueReady(g, t); break;
        case sstate::stnext: {
            // A command that played frames of its own (a battle, a fade, a menu) did not hold the
            // game; after an error screen the clock is looked at at once.
            const std::int64_t frame = g.pf.timer.frame;
            const bool command = t.kind == snode::command && t.argIndex >= t.argCount;
            stnext(g);
            if (g.pf.timer.frame != frame) {
                if (command) since = Clock::now();
                else steps = kStepsPerLook;
            }
            break;
        }
        case sstate::descend: descend(g); break;
        case sstate::finished: finished(g); break;
        default:
            scriptError(g, "script" + numberText(ss.nowScript) + " became stateless");
            stopAllScripts(g);
            return;
        }
    }
}

}  // namespace qx
