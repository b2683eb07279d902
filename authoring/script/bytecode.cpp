/*
 * Converts a script between a tree of nodes and a file of 16-bit little-endian words. The file has
 * a header with the code's byte offset, two counts and the name, then the nodes, which refer to
 * their arguments by word index from the start of the code. Encoding flattens the tree with the
 * root first, and decoding follows the indices from word 0 and checks each before use.
 */
#include "script/bytecode.h"

#include <cstdint>

namespace qx::authoring {

namespace {

// Appends the node and its subtree and returns the node's index. Its argument slots are reserved
// before the children are written, so they stay next to its head: a root with two leaf arguments
// fills words 0..4, and its slots hold 5 and 8.
int emit(const ScriptNode& n, std::vector<int>& code) {
    const int at = static_cast<int>(code.size());
    code.push_back(n.kind);
    code.push_back(n.id);
    code.push_back(static_cast<int>(n.args.size()));
    code.resize(code.size() + n.args.size());
    for (std::size_t k = 0; k < n.args.size(); ++k) {
        // Kept in a local because the call grows code; the slot is looked up afterwards.
        const int child = emit(n.args[k], code);
        code[static_cast<std::size_t>(at + 3) + k] = child;
    }
    return at;
}

void putWord(Bytes& b, int v) {
    const auto u = static_cast<std::uint16_t>(v);
    b.push_back(static_cast<std::uint8_t>(u & 0xFF));
    b.push_back(static_cast<std::uint8_t>(u >> 8));
}

int wordAt(const Bytes& b, std::size_t at) {
    // Sign-extends, so bytes FF FF read as -1. The caller checks that at + 1 is inside the file.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] | b[at + 1] << 8));
}

struct Reader {
    std::vector<int> code;
    // Marks the nodes between the root and the one being read. A node reached by two parents is
    // simply read twice; one that reaches itself is an error.
    std::vector<bool> onPath;
    std::string error;
    bool read(int at, ScriptNode& n, int depth) {
        if (at < 0 || at + 3 > static_cast<int>(code.size())) {
            error = "node at " + std::to_string(at) + " lies outside the code";
            return false;
        }
        if (onPath[static_cast<std::size_t>(at)] || depth > 10000) {
            error = "node at " + std::to_string(at) + " leads back into itself";
            return false;
        }
        n.kind = code[static_cast<std::size_t>(at)];
        n.id = code[static_cast<std::size_t>(at) + 1];
        // For other kinds the third word is not taken as a count, and the node gets no arguments.
        const bool hasArgs = n.kind == kind::flow || n.kind == kind::math || n.kind == kind::command || n.kind == kind::call;
        const int count = hasArgs ? code[static_cast<std::size_t>(at) + 2] : 0;
        if (count < 0 || at + 3 + count > static_cast<int>(code.size())) {
            error = "node at " + std::to_string(at) + " has arguments outside the code";
            return false;
        }
        onPath[static_cast<std::size_t>(at)] = true;
        n.args.resize(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k)
            if (!read(code[static_cast<std::size_t>(at + 3 + k)], n.args[static_cast<std::size_t>(k)], depth + 1)) return false;
        // Unmarked on the way out, so that another branch may use the same node.
        onPath[static_cast<std::size_t>(at)] = false;
        return true;
    }
};

}  // namespace

Bytes encodeScriptFile(const ScriptFile& script) {
    std::vector<int> code;
    emit(script.root, code);
    // Rounded up to even so the code starts on a word: a 5-letter name takes 6 bytes and the code
    // begins at 14.
    const std::size_t nameBytes = (script.name.size() + 1) / 2 * 2;
    Bytes b;
    putWord(b, static_cast<int>(8 + nameBytes));
    putWord(b, script.locals);
    putWord(b, script.params);
    putWord(b, static_cast<int>(script.name.size()));
    b.insert(b.end(), script.name.begin(), script.name.end());
    if (script.name.size() % 2 != 0) b.push_back(0);
    for (int w : code) putWord(b, w);
    return b;
}

bool decodeScriptFile(const Bytes& file, ScriptFile& script, std::string& error) {
    if (file.size() < 4) {
        error = "shorter than a script header";
        return false;
    }
    const int c = wordAt(file, 0);
    if (c < 4 || c > static_cast<int>(file.size())) {
        error = "code offset " + std::to_string(c) + " does not fit the file";
        return false;
    }
    script.locals = wordAt(file, 2);
    script.params = 0;
    script.name.clear();
    // A code offset below 8 leaves no room for the params and name length words, so the defaults
    // above stand.
    if (c >= 8) {
        script.params = wordAt(file, 4);
        const int length = wordAt(file, 6);
        // A length that runs past the code offset leaves the name empty and is no error.
        if (length > 0 && 8 + length <= c) script.name.assign(file.begin() + 8, file.begin() + 8 + length);
    }
    Reader r;
    // An odd last byte is dropped.
    for (std::size_t at = static_cast<std::size_t>(c); at + 1 < file.size(); at += 2) r.code.push_back(wordAt(file, at));
    r.onPath.assign(r.code.size(), false);
    if (!r.read(0, script.root, 0)) {
        error = r.error;
        return false;
    }
    return true;
}

}  // namespace qx::authoring
