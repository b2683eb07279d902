// Compiled scripts: the code tree and the script file that carries it.
#pragma once

#include <string>
#include <vector>

#include "lumps/archive.h"

namespace qx::authoring {

// Node kinds of the code tree.
namespace kind {
constexpr int invalid = 0, number = 1, flow = 2, global = 3, local = 4, math = 5, command = 6, call = 7;
// Not a kind of the file: a reference to ScriptFile::shared[id], a node that the code reaches from
// more than one place. Outside the 16-bit range, so no file's kind word can be mistaken for it.
constexpr int sharedRef = 0x10000;
}
// Flow construct ids; any other id is a plain sequence.
namespace flow {
constexpr int sequence = 0, ret = 3, ifElse = 4, forLoop = 7, whileLoop = 10;
}

struct ScriptNode {
    int kind = kind::number;
    int id = 0;
    std::vector<ScriptNode> args;
};

struct ScriptFile {
    int locals = 0;  // the arguments are the first locals
    ScriptNode root;
    int params = 0;    // how many of the locals are arguments (for the disassembler; the player ignores it)
    std::string name;  // the script's name in its source (likewise)
    // Nodes reached from more than one place, each written once in the code where the walk in
    // preorder first reaches it; the tree refers to them by kind::sharedRef nodes.
    std::vector<ScriptNode> shared;
    std::vector<int> sharedAt;  // filled by decodeScriptFile: the code offset of each shared node
};

// The file: the code offset, the number of locals, the number of arguments, the name (a length word,
// then its bytes padded to a whole word), then the nodes in preorder (the root at the code offset).
Bytes encodeScriptFile(const ScriptFile& script);
// Reads a file back into a tree, in time proportional to the code: a node that several arguments
// lead to becomes one entry of `shared`. False with `error` set when the file is damaged (a node
// outside the code, a tree that leads back into itself or nests too deeply, a header that does not fit).
bool decodeScriptFile(const Bytes& file, ScriptFile& script, std::string& error);

}  // namespace qx::authoring
