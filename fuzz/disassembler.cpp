// Fuzzes the disassembler: the input is one script file. Whatever its code holds (nodes shared by
// many arguments, chains thousands deep, loops), the disassembler must refuse it or write text in
// time and size that follow the code; that text must compile (unless the code is more than a script
// can hold), and what it compiles to must come back as the same bytes through one more round; a
// file laid out as the compiler lays out code comes back as itself.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "script/bytecode.h"
#include "script/compiler.h"

namespace {

using qx::authoring::Bytes;

bool compileOne(const std::string& source, Bytes& out, std::vector<std::string>& errors) {
    std::map<int, Bytes> scripts;
    if (!qx::authoring::compileScripts({{"fuzz.qs", source}}, {}, scripts, errors)) return false;
    if (scripts.size() != 1) std::abort();
    out = scripts.begin()->second;
    return true;
}

// The mistakes that code read from a file may rightly meet: more code or locals than a script holds.
bool tooBig(const std::vector<std::string>& errors) {
    for (const std::string& e : errors)
        if (e.find("words of code, at most") == std::string::npos && e.find("locals, at most") == std::string::npos) return false;
    return !errors.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes file(data, data + size);
    std::string text, error;
    if (!qx::authoring::disassembleScript(7, file, text, error)) return 0;
    // Grows with the code, never with the tree (the names of up to 2046 locals come on top).
    if (text.size() > 64 * size + 32768) std::abort();
    Bytes compiled;
    std::vector<std::string> errors;
    if (!compileOne(text, compiled, errors)) {
        if (!tooBig(errors)) std::abort();
        return 0;
    }
    std::string again;
    if (!qx::authoring::disassembleScript(7, compiled, again, error)) std::abort();
    Bytes twice;
    errors.clear();
    if (!compileOne(again, twice, errors) || twice != compiled) std::abort();
    // Code in the compiler's own layout, with a name the language takes, is given back unchanged.
    qx::authoring::ScriptFile f;
    if (!qx::authoring::decodeScriptFile(file, f, error)) std::abort();
    const bool ownLayout = qx::authoring::encodeScriptFile(f) == file && f.params >= 0 && f.params <= f.locals &&
                           text.compare(0, 9 + f.name.size() + 1, "script 7 " + f.name + "(") == 0;
    if (ownLayout && compiled != file) std::abort();
    return 0;
}
