/*
 * Converts a script tree to the bytes of a script file and back. Encoding lays the nodes out as a
 * list of ints, then packs header and list into 16-bit words. Decoding unpacks the words and makes
 * two passes whose order matters: count checks the offsets reached from the root and tallies uses,
 * and build relies on both to make the tree. Node offsets count words from the start of the code,
 * while the header's code offset counts bytes.
 */
#include "script/bytecode.h"

#include <cstdint>

namespace qx::authoring {

namespace {

// Writes nodes in preorder; a shared node goes where the walk first reaches it.
struct Emitter {
    const ScriptFile& f;
    std::vector<int> code;
    std::vector<int> sharedAt;  // -1 until written
    int emit(const ScriptNode& n) {
        if (n.kind == kind::sharedRef) {
            const auto k = static_cast<std::size_t>(n.id);
            if (k >= f.shared.size()) return 0;
            if (sharedAt[k] < 0) {
                sharedAt[k] = static_cast<int>(code.size());  // also stops a definition that refers to itself
                sharedAt[k] = emit(f.shared[k]);
            }
            return sharedAt[k];
        }
        const int at = static_cast<int>(code.size());
        code.push_back(n.kind);
        code.push_back(n.id);
        code.push_back(static_cast<int>(n.args.size()));
        // The slots are reserved before the children are written: a root with one argument fills
        // words 0 to 3, its child starts at 4, and that 4 goes into word 3.
        code.resize(code.size() + n.args.size());
        for (std::size_t k = 0; k < n.args.size(); ++k) {
            const int child = emit(n.args[k]);
            code[static_cast<std::size_t>(at + 3) + k] = child;
        }
        return at;
    }
};

void putWord(Bytes& b, int v) {
    // Keeps the low 16 bits, low byte first: -2 becomes FE FF, which wordAt sign-extends back to
    // -2.
    const auto u = static_cast<std::uint16_t>(v);
    b.push_back(static_cast<std::uint8_t>(u & 0xFF));
    b.push_back(static_cast<std::uint8_t>(u >> 8));
}

int wordAt(const Bytes& b, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] | b[at + 1] << 8));
}

// Bounds the recursion of count, and of build too, which meets the nodes in the same order and
// stops at the same repeats.
constexpr int kMaxDepth = 10000;

// Two walks over the code: the first counts how many arguments lead to each node (and finds
// loops), the second builds the tree, making each node reached more than once a shared one. Each
// node's arguments are walked once, so the time follows the size of the code, not of the tree.
struct Reader {
    std::vector<int> code;
    std::vector<int> uses;
    std::vector<char> seen;  // 0 not yet, 1 on the path being walked, 2 walked
    std::vector<int> sharedIndex;
    ScriptFile* out = nullptr;
    std::string error;

    int argCount(int at) const {
        const int k = code[static_cast<std::size_t>(at)];
        // For other kinds the third word is ignored, whatever it holds.
        const bool hasArgs = k == kind::flow || k == kind::math || k == kind::command || k == kind::call;
        return hasArgs ? code[static_cast<std::size_t>(at) + 2] : 0;
    }
    int arg(int at, int k) const { return code[static_cast<std::size_t>(at + 3 + k)]; }

    bool count(int at, int depth) {
        if (at < 0 || at + 3 > static_cast<int>(code.size())) {
            error = "node at " + std::to_string(at) + " lies outside the code";
            return false;
        }
        const auto u = static_cast<std::size_t>(at);
        // Counted before the early returns, so that repeat arrivals register. The root gets its 1
        // from decodeScriptFile; an argument leading to it would be a loop, so it never becomes
        // shared.
        ++uses[u];
        if (seen[u] == 2) return true;
        if (seen[u] == 1) {
            error = "node at " + std::to_string(at) + " leads back into itself";
            return false;
        }
        if (depth > kMaxDepth) {
            error = "node at " + std::to_string(at) + " nests more than " + std::to_string(kMaxDepth) + " deep";
            return false;
        }
        const int n = argCount(at);
        // Words are signed, so n can be negative. In 7 words of code, a node at 4 with one
        // argument needs 4 + 3 + 1 = 8 and is refused.
        if (n < 0 || at + 3 + n > static_cast<int>(code.size())) {
            error = "node at " + std::to_string(at) + " has arguments outside the code";
            return false;
        }
        seen[u] = 1;
        for (int k = 0; k < n; ++k)
            if (!count(arg(at, k), depth + 1)) return false;
        seen[u] = 2;
        return true;
    }

    void build(int at, ScriptNode& n) {
        const auto u = static_cast<std::size_t>(at);
        if (uses[u] > 1) {
            if (sharedIndex[u] < 0) {
                sharedIndex[u] = static_cast<int>(out->shared.size());
                out->shared.emplace_back();
                out->sharedAt.push_back(at);
                // Filled outside the list, because fill may append more shared nodes and move the
                // list's elements.
                ScriptNode whole;
                fill(at, whole);
                out->shared[static_cast<std::size_t>(sharedIndex[u])] = std::move(whole);
            }
            n = {kind::sharedRef, sharedIndex[u], {}};
            return;
        }
        fill(at, n);
    }
    void fill(int at, ScriptNode& n) {
        n.kind = code[static_cast<std::size_t>(at)];
        n.id = code[static_cast<std::size_t>(at) + 1];
        n.args.resize(static_cast<std::size_t>(argCount(at)));
        for (std::size_t k = 0; k < n.args.size(); ++k) build(arg(at, static_cast<int>(k)), n.args[k]);
    }
};

}  // namespace

Bytes encodeScriptFile(const ScriptFile& script) {
    Emitter e{script, {}, std::vector<int>(script.shared.size(), -1)};
    e.emit(script.root);
    const std::vector<int>& code = e.code;
    // Rounded up to even: a 5-byte name takes 6, so the code starts at byte 14, while the length
    // word still says 5.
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
    // Offsets from 0x8000 up read as negative and are refused here as well.
    if (c < 4 || c > static_cast<int>(file.size())) {
        error = "code offset " + std::to_string(c) + " does not fit the file";
        return false;
    }
    script.locals = wordAt(file, 2);
    script.params = 0;
    script.name.clear();
    if (c >= 8) {
        script.params = wordAt(file, 4);
        const int length = wordAt(file, 6);
        // A length that does not fit before the code leaves the name empty instead of failing.
        if (length > 0 && 8 + length <= c) script.name.assign(file.begin() + 8, file.begin() + 8 + length);
    }
    Reader r;
    for (std::size_t at = static_cast<std::size_t>(c); at + 1 < file.size(); at += 2) r.code.push_back(wordAt(file, at));
    r.uses.assign(r.code.size(), 0);
    r.seen.assign(r.code.size(), 0);
    r.sharedIndex.assign(r.code.size(), -1);
    if (!r.count(0, 0)) {
        error = r.error;
        return false;
    }
    // Emptied first because build takes each shared node's index from the list's current size.
    script.shared.clear();
    script.sharedAt.clear();
    r.out = &script;
    r.build(0, script.root);
    return true;
}

}  // namespace qx::authoring
