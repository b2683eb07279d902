// Script files and script memory: the slot table used strictly as a stack, and the evaluation
// stack whose lower half goes to a file whenever its buffer fills.
#include "script/memory.h"
#include "platform/native_files.h"

#include <algorithm>
#include <fstream>

#include "core/calls.h"
#include "core/game.h"
#include "script/interpreter.h"

namespace qx {

namespace {

// The highest offsets a start may hand to the next slot. Both lie inside the arrays of
// ScriptState, so the last code word ever written here is 4094.
constexpr int kCodeLimit = 4095, kHeapLimit = 2047;

// Shown as a second error screen after the one with the cause. numberText brings its own blank, so
// an on-key script 12 reads "failed to load on-key script 12".
void failedToLoad(Game& g, int n, const char* trigger) {
    scriptError(g, std::string("failed to load ") + trigger + " script" + numberText(n));
}

// A signed word, low byte first: the bytes FE FF give -2. A word that is not wholly inside the
// bytes reads as 0, which covers headers cut short.
int wordAt(const std::string& bytes, std::size_t at) {
    if (at + 1 >= bytes.size()) return 0;
    return static_cast<Word>(static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

// When byte 2048 arrives, the lower 1024 bytes go to the file as block number st.blocks and the
// upper 1024 move down. Position is then 1024, not 0, so pops right after a spill still find their
// bytes in memory.
void pushByte(SpillStack& st, std::uint8_t b) {
    if (!st.file) return;
    st.buffer[static_cast<std::size_t>(st.position++)] = b;
    if (st.position < SpillStack::kBytes) return;
    std::FILE* f = st.file.get();
    const long at = static_cast<long>(st.blocks) * SpillStack::kBlock;
    // A failed write only sets the flag. The block is counted all the same, so later pops stay in
    // step with the pushes.
    if (std::fseek(f, at, SEEK_SET) != 0 ||
        std::fwrite(st.buffer.data(), 1, SpillStack::kBlock, f) != static_cast<std::size_t>(SpillStack::kBlock))
        st.failed = true;
    std::fflush(f);
    ++st.blocks;
    std::copy(st.buffer.begin() + SpillStack::kBlock, st.buffer.end(), st.buffer.begin());
    st.position = SpillStack::kBlock;
}

std::uint8_t popByte(SpillStack& st) {
    if (!st.file) return 0;
    if (st.position == 0) {
        if (st.blocks == 0) return 0;  // more popped than pushed
        // The count is one past the last block, so it drops first: with 3 blocks the one at byte
        // 2048 is read. The next spill writes over it.
        --st.blocks;
        std::FILE* f = st.file.get();
        if (std::fseek(f, static_cast<long>(st.blocks) * SpillStack::kBlock, SEEK_SET) != 0 ||
            std::fread(st.buffer.data(), 1, SpillStack::kBlock, f) != static_cast<std::size_t>(SpillStack::kBlock))
            st.failed = true;
        st.position = SpillStack::kBlock;
    }
    return st.buffer[static_cast<std::size_t>(--st.position)];
}

}  // namespace

std::string numberText(int n) { return n >= 0 ? " " + std::to_string(n) : std::to_string(n); }

int openSpillStack(SpillStack& st, const std::string& fileName) {
    // The old file is closed before the new one is opened, since both may have the same name.
    closeSpillStack(st);
    st.file.reset(openFile(fileName, "w+b"));
    return st.file ? -1 : 0;
}

void closeSpillStack(SpillStack& st) {
    st.file.reset();
    clearSpillStack(st);
}

void clearSpillStack(SpillStack& st) {
    st.position = 0;
    st.blocks = 0;
    st.failed = false;
}

// Taken when the two bytes would fill the buffer, as at position 2046, where the second byte sets
// off the spill. The byte order must match the inline push, because a word pushed one way may be
// popped the other.
void spillPushWordSlow(SpillStack& st, Word value) {
    const auto u = static_cast<UWord>(value);
    pushByte(st, static_cast<std::uint8_t>(u & 0xFF));
    pushByte(st, static_cast<std::uint8_t>(u >> 8));
}

Word spillPopWordSlow(SpillStack& st) {
    const unsigned high = popByte(st);
    const unsigned low = popByte(st);
    return static_cast<Word>(static_cast<UWord>(high << 8 | low));
}

// Returns 1 when the script was started, 2 when it is already the one just below, 0 when it was
// refused. Slot s must already hold its codeBase and localsBase, which the start of the script
// below it wrote.
int startScript(Game& g, int n, int s, bool onTop, const char* trigger) {
    ScriptState& ss = g.script;
    // 1.
    if (s >= ScriptState::kLastSlot || s < 0) {
        scriptError(g, "interpreter overloaded");
        failedToLoad(g, n, trigger);
        return 0;
    }
    auto slot = [&](int k) -> ScriptSlot& { return ss.slots[static_cast<std::size_t>(k)]; };
    // 2. A trigger does not start its own script a second time on top of itself.
    if (s > 0 && onTop && !g.gen.bit(GeneralData::optionBits, option::rerunScripts) && slot(s - 1).scriptId == n)
        return 2;
    // 3.
    ScriptSlot& sl = slot(s);
    // The two bases are left alone: they say where this script's code and locals go.
    sl.state = sl.pc = sl.reserved = sl.returnValue = 0;
    sl.depth = 0;
    sl.scriptId = static_cast<Word>(n);
    ScriptSlot& next = slot(s + 1);
    // 4.
    int locals = 0;
    const std::string file = resolveName(g.paths.workDir + "/" + std::to_string(n) + ".vkx");
    if (fileExists(file)) {
        // Only the header and code that can fit are read: a damaged file of any size costs nothing.
        std::ifstream in(nativePath(file), std::ios::binary | std::ios::ate);
        // A file that cannot be opened gives -1 here and counts as empty.
        const std::int64_t length = std::clamp<std::int64_t>(static_cast<std::int64_t>(in.tellg()), 0, 1 << 30);
        in.seekg(0);
        std::string head(4, '\0');
        in.read(head.data(), 4);
        head.resize(static_cast<std::size_t>(in.gcount()));
        // The first header word is the byte offset of the code. Held within the file, it keeps
        // length - c from going negative.
        const int c = clampValue(wordAt(head, 0), 0, static_cast<int>(length));
        // A damaged header with a negative count gets no locals rather than shrinking the heap.
        locals = larger(wordAt(head, 2), 0);
        // An odd byte count rounds on the sum, not on the length. With 7 bytes, base 10 gives 13.5
        // and ends at 14, base 11 gives 14.5 and also ends at 14.
        const std::int64_t end = roundHalfEven(sl.codeBase + static_cast<double>(length - c) / 2.0);
        if (end > kCodeLimit) {
            scriptError(g, "Script buffer overflow");
            failedToLoad(g, n, trigger);
            return 0;
        }
        // A file shorter than its 4-byte header leaves the stream failed, and the seek would then
        // do nothing.
        in.clear();
        in.seekg(c);
        std::string bytes(static_cast<std::size_t>(length - c), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        const int words = static_cast<int>(length - c) / 2;
        for (int k = 0; k < words; ++k)
            ss.code[static_cast<std::size_t>(sl.codeBase + k)] = static_cast<Word>(wordAt(bytes, static_cast<std::size_t>(2 * k)));
        // Clears the word that rounding up added: for 7 bytes at base 10, words 10 to 12 are
        // copied and 13 becomes 0.
        for (std::int64_t k = sl.codeBase + words; k < end; ++k) ss.code[static_cast<std::size_t>(k)] = 0;
        next.codeBase = static_cast<Word>(end);
    } else {
        scriptError(g, "failed to unlump " + std::to_string(n) + ".vkx");
        // Without a file the script takes no code room, but the start still goes on and returns 1.
        next.codeBase = sl.codeBase;
    }
    // 5.
    const int heapEnd = sl.localsBase + locals + 1;
    if (heapEnd > kHeapLimit) {
        scriptError(g, "Script heap overflow");
        failedToLoad(g, n, trigger);
        return 0;
    }
    next.localsBase = static_cast<Word>(heapEnd);
    // 6.
    for (int k = 0; k < locals; ++k) ss.heap[static_cast<std::size_t>(sl.localsBase + k)] = 0;
    // No check can refuse the start after this point, so only now is the script below suspended
    // and nowScript raised. Negating its state keeps the value to go back to.
    sl.state = sstate::readNode;
    // 7.
    if (s > 0 && onTop) slot(s - 1).state = static_cast<Word>(-slot(s - 1).state);
    // 8.
    ss.nowScript += 1;
    return 1;
}

}  // namespace qx
