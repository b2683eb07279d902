// Script memory: the code and locals of every running script, the globals, the slot table, the
// command arguments and the evaluation stack that spills to a file.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "words.h"

namespace qx {

// One running script. The words keep the slot table's order.
struct ScriptSlot {
    Word codeBase = 0;     // word offset in the code buffer of this script's code
    Word localsBase = 0;   // heap index of local 0
    Word state = 0;        // interpreter state; negative: suspended under a script started on top
    Word pc = 0;           // word offset (from codeBase) of the node being evaluated
    Word reserved = 0;
    Word returnValue = 0;
    Word kind = 0;         // the current node's kind, id and argument count
    Word id = 0;           // while waiting: the number of the waiting command
    Word argCount = 0;
    Word argIndex = 0;     // the next argument to evaluate
    Word depth = 0;        // nodes above the current one
    Word scriptId = 0;
    Word waitArg = 0;      // frames left, hero, NPC, key, ...
};

// Interpreter states of a slot.
namespace sstate {
constexpr int invalid = 0, waiting = 1, readNode = 2, valueReady = 3, stnext = 4, descend = 5, finished = 6;
}

// Node kinds of the code tree.
namespace snode {
constexpr int invalid = 0, number = 1, flow = 2, global = 3, local = 4, math = 5, command = 6, call = 7;
}

// Flow constructs (kind 2) by id; any other id is a plain sequence.
namespace sflow {
constexpr int ret = 3, ifElse = 4, forLoop = 7, whileLoop = 10;
}

// Arithmetic and variable functions (kind 5) by id.
namespace smath {
constexpr int random = 0, power = 1, modulo = 2, divide = 3, multiply = 4, subtract = 5, add = 6, xorBits = 7, orBits = 8,
              andBits = 9, equal = 10, notEqual = 11, less = 12, greater = 13, lessOrEqual = 14, greaterOrEqual = 15,
              set = 16, increment = 17, decrement = 18;
}

// The evaluation stack: 2048 bytes in memory, the lower half written out to the spill file
// whenever the buffer fills.
struct SpillStack {
    static constexpr int kBytes = 2048, kBlock = 1024;
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::array<std::uint8_t, kBytes> buffer{};
    int position = 0;    // bytes in the buffer
    int blocks = 0;      // blocks in the file
    std::unique_ptr<std::FILE, FileCloser> file;  // null: the stack is disabled
    bool failed = false;  // a block could not be written or read back
};

struct ScriptState {
    static constexpr int kCodeWords = 4097, kHeapWords = 2049, kGlobals = 1025, kArgs = 33, kSlots = 129;
    static constexpr int kLastSlot = 128;  // only ever receives the next free offsets

    std::array<Word, kCodeWords> code{};
    std::array<Word, kHeapWords> heap{};
    std::array<Word, kGlobals> globals{};
    std::array<Word, kArgs> commandArgs{};
    std::array<ScriptSlot, kSlots> slots{};
    int nowScript = -1;   // topmost running slot, -1: none
    Word scriptReturn = 0;
    SpillStack stack;

    // Requests of this frame's scripts, taken after they have run.
    int pendingTextBox = 0;  // box n + 1
    int pendingDoor = 0;     // door d + 1
    int pendingTeleport = 0;

    std::string lastError;  // the message of the last script error screen

    // A script that runs this long without waiting is stopped (microseconds of real time).
    std::int64_t runawayMicros = 10'000'000;
};

}  // namespace qx
