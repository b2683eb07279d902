// quendrix-script: compile script sources to script files, and print script files back as source.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lumps/archive.h"
#include "platform/native_files.h"
#include "script/compiler.h"

using namespace qx::authoring;

namespace {

// Turns script sources into numbered script files, and script files back into source text. compile
// reads every source into memory, compiles them as one set and then writes one file per script.
// disassemble takes a numbered script file straight to printScript and treats any other file as an
// archive, which printArchive walks, calling itself for a script lump found inside. Text goes to
// standard output and messages to standard error, and one failure is enough to make the exit
// status 1.
constexpr const char* kUsage =
    "usage: quendrix-script compile SOURCE... -o DIR\n"
    "       quendrix-script disassemble FILE...\n"
    "       quendrix-script --help | --version\n"
    "\n"
    "compile      compile the sources together; script n is written to DIR/n.vkx\n"
    "disassemble  print script files (n.vkx), or every script of a script lump (.vkp) or game\n"
    "             file (.rpg), as source\n"
    "Exit status: 0 done, 1 mistakes found, 2 bad command line.\n";

int usageError(const std::string& why) {
    std::fprintf(stderr, "quendrix-script: %s\n%s", why.c_str(), kUsage);
    return 2;
}

int runCompile(const std::vector<std::string>& args) {
    std::vector<ScriptSource> sources;
    std::string outDir;
    for (std::size_t k = 0; k < args.size(); ++k) {
        if (args[k] == "-o") {
            if (k + 1 >= args.size()) return usageError("-o needs a directory");
            outDir = args[++k];
            continue;
        }
        std::ifstream in(qx::nativePath(args[k]), std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "quendrix-script: %s: cannot be read\n", args[k].c_str());
            return 1;
        }
        std::ostringstream text;
        // For an empty file this inserts nothing and sets failbit on text; the stream state is not
        // tested, so the source simply becomes an empty string.
        text << in.rdbuf();
        sources.push_back({args[k], text.str()});
    }
    if (sources.empty()) return usageError("no sources given");
    if (outDir.empty()) return usageError("no output directory given (-o DIR)");
    std::map<int, Bytes> scripts;
    std::vector<std::string> errors;
    // Nothing has been written up to here, so a mistake in one source leaves the output directory
    // untouched, even for scripts from the other sources.
    if (!compileScripts(sources, {}, scripts, errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    Errors werrors;
    // The loop does not stop at a file that fails: werrors gathers the messages, the remaining
    // scripts are still tried, and files already written stay. Script 12 goes to DIR/12.vkx.
    for (const auto& [n, bytes] : scripts) writeWholeFile(outDir + "/" + std::to_string(n) + ".vkx", bytes, werrors);
    for (const std::string& m : werrors.messages) std::fprintf(stderr, "quendrix-script: %s\n", m.c_str());
    return werrors.ok() ? 0 : 1;
}

// Script n from an entry named n.VKX; -1 for any other name.
int scriptNumber(const std::string& name) {
    // Uses the first dot, so "1.2.vkx" has the ending ".2.VKX" and gives -1. "12.vkx" has its dot
    // at 2, passes, and the loop builds 1, then 12. The limit of five digits keeps n at 99999 or
    // less, well inside an int, and the test for a dot at 0 rejects a name without digits.
    const std::size_t dot = name.find('.');
    if (dot == 0 || dot == std::string::npos || upperCase(name.substr(dot)) != ".VKX" || dot > 5) return -1;
    int n = 0;
    for (std::size_t k = 0; k < dot; ++k) {
        if (name[k] < '0' || name[k] > '9') return -1;
        n = n * 10 + (name[k] - '0');
    }
    return n;
}

bool printScript(const std::string& where, int n, const Bytes& bytes) {
    std::string text, error;
    if (!disassembleScript(n, bytes, text, error)) {
        std::fprintf(stderr, "quendrix-script: %s: %s\n", where.c_str(), error.c_str());
        return false;
    }
    std::printf("%s\n", text.c_str());
    return true;
}

// Every script of an archive, and of the script lump inside a game file.
bool printArchive(const std::string& where, const Bytes& bytes) {
    const ArchiveContents contents = readArchive(bytes);
    bool ok = contents.complete;
    if (!ok) std::fprintf(stderr, "quendrix-script: %s: damaged: %s\n", where.c_str(), contents.stopReason.c_str());
    for (const ReadEntry& e : contents.entries) {
        const std::string name = upperCase(e.name);
        // The call stands to the left of && ok so that it runs even after an earlier failure; the
        // other way round, the first bad script would silence all later ones. The place grows with
        // each level, as in "game.rpg:GAME.VKP:12.VKX".
        if (name.size() > 4 && name.substr(name.size() - 4) == ".VKP") ok = printArchive(where + ":" + e.name, e.data) && ok;
        else if (const int n = scriptNumber(e.name); n >= 0) ok = printScript(where + ":" + e.name, n, e.data) && ok;
    }
    return ok;
}

int runDisassemble(const std::vector<std::string>& args) {
    if (args.empty()) return usageError("no files given");
    bool ok = true;
    for (const std::string& path : args) {
        Bytes bytes;
        Errors errors;
        if (!readWholeFile(path, bytes, errors)) {
            for (const std::string& m : errors.messages) std::fprintf(stderr, "quendrix-script: %s\n", m.c_str());
            ok = false;
            continue;
        }
        // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
        // the base name.
        const std::string base = path.substr(path.find_last_of('/') + 1);
        const int n = scriptNumber(base);
        // The name alone decides how the bytes are read, not their content.
        ok = (n >= 0 ? printScript(path, n, bytes) : printArchive(path, bytes)) && ok;
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args = qx::programArguments(argc, argv);
    qx::useBinaryStandardStreams();
    if (args.empty()) return usageError("no command given");
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "compile") return runCompile(args);
    if (command == "disassemble") return runDisassemble(args);
    if (command == "--help" || command == "-h") {
        std::printf("%s", kUsage);
        return 0;
    }
    if (command == "--version") {
        std::printf("quendrix-script %s\n", QX_VERSION);
        return 0;
    }
    return usageError("unknown command " + command);
}
