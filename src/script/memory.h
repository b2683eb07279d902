// Script files and script memory: loading a script into a slot, and the evaluation stack.
#pragma once

#include <string>

#include "script/script_state.h"
#include "words.h"

namespace qx {

struct Game;

// The number as the game prints it: a leading blank for 0 and above, the minus sign otherwise.
std::string numberText(int n);

// Creates (replacing) the spill file and empties the stack: -1 when it is open, 0 when it cannot be
// created (the stack is then disabled: pushes are ignored and pops give 0).
int openSpillStack(SpillStack& st, const std::string& fileName);
void closeSpillStack(SpillStack& st);
void spillPushWordSlow(SpillStack& st, Word value);
Word spillPopWordSlow(SpillStack& st);
// Words go low byte first and come back high byte first; the buffer's own room is the quick way.
inline void spillPushWord(SpillStack& st, Word value) {
    if (st.position + 2 < SpillStack::kBytes && st.file) {
        const auto u = static_cast<UWord>(value);
        st.buffer[static_cast<std::size_t>(st.position)] = static_cast<std::uint8_t>(u & 0xFF);
        st.buffer[static_cast<std::size_t>(st.position + 1)] = static_cast<std::uint8_t>(u >> 8);
        st.position += 2;
        return;
    }
    spillPushWordSlow(st, value);
}
inline Word spillPopWord(SpillStack& st) {
    if (st.position < 2) return spillPopWordSlow(st);
    st.position -= 2;
    const auto p = static_cast<std::size_t>(st.position);
    return static_cast<Word>(static_cast<UWord>(st.buffer[p + 1] << 8 | st.buffer[p]));
}
// Forgets everything on the stack (after all scripts were stopped mid-expression).
void clearSpillStack(SpillStack& st);
// False once a spill block could not be written or read back: what the stack held is gone.
inline bool spillStackHealthy(const SpillStack& st) { return !st.failed; }

// Words of the code buffer and heap that belong to the script in slot s.
inline int scriptCodeLength(const ScriptState& ss, int s) {
    return ss.slots[static_cast<std::size_t>(s + 1)].codeBase - ss.slots[static_cast<std::size_t>(s)].codeBase;
}
inline int scriptLocalsLength(const ScriptState& ss, int s) {
    return ss.slots[static_cast<std::size_t>(s + 1)].localsBase - ss.slots[static_cast<std::size_t>(s)].localsBase;
}

}  // namespace qx
