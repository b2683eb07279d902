// Fuzzes the script compiler: the input is the text of a script source. Whatever it holds, the
// compiler must end with scripts or with mistakes (nested too deeply, too long, ...) in time that
// follows the size of the text; and every script it makes must disassemble into text that compiles
// back to the very same bytes (but for a name the text cannot take, which becomes the number).
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "script/bytecode.h"
#include "script/compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 200'000) return -1;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A few of the names the builder gives a project's scripts.
    const std::map<std::string, int> predefined = {{"tag.gateOpen", 5}, {"box.welcome", 2}, {"npc.Town.pip", 0}, {"item.Gem", 3}};
    std::map<int, qx::authoring::Bytes> scripts;
    std::vector<std::string> errors;
    if (!qx::authoring::compileScripts({{"fuzz.qs", text}}, predefined, scripts, errors)) return 0;
    for (const auto& [n, bytes] : scripts) {
        std::string source, error;
        if (!qx::authoring::disassembleScript(n, bytes, source, error)) std::abort();
        std::map<int, qx::authoring::Bytes> again;
        std::vector<std::string> againErrors;
        if (!qx::authoring::compileScripts({{"again.qs", source}}, {}, again, againErrors)) std::abort();
        if (again.size() != 1) std::abort();
        if (again.begin()->second == bytes) continue;
        // A name the text cannot take is replaced by the number; all else is the same.
        qx::authoring::ScriptFile mine, back;
        if (!qx::authoring::decodeScriptFile(bytes, mine, error) || !qx::authoring::decodeScriptFile(again.begin()->second, back, error))
            std::abort();
        if (source.rfind("script " + std::to_string(n) + " " + mine.name + "(", 0) == 0) std::abort();
        mine.name = back.name;
        if (qx::authoring::encodeScriptFile(mine) != again.begin()->second) std::abort();
    }
    return 0;
}
