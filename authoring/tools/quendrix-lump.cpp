// quendrix-lump: list, extract, pack and check lumped game files.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lumps/archive.h"
#include "platform/native_files.h"
#include "lumps/lump_tool.h"

using namespace qx::authoring;

namespace {

// Runs one of four commands on lumped game files, with main choosing the handler from the first
// argument and giving it the rest. list, extract and check go through load, which turns a file
// into ArchiveContents, while pack goes the other way, from a directory to an Archive to a file.
// Each handler returns the exit status itself: 2 through usageError for a bad command line, 1 for
// trouble with the files, 0 otherwise.
constexpr const char* kUsage =
    "usage: quendrix-lump list GAME.RPG\n"
    "       quendrix-lump extract GAME.RPG [PATTERN...] -d DIR\n"
    "       quendrix-lump pack DIR -o GAME.RPG\n"
    "       quendrix-lump check GAME.RPG\n"
    "       quendrix-lump --help | --version\n"
    "\n"
    "list     names, sizes and offsets of the lumps\n"
    "extract  write all lumps, or those matching the patterns (? and *), into DIR\n"
    "pack     make a game file of every file in DIR (ARCHINYM.LMP first, then by name)\n"
    "check    report every problem of the game file, or \"clean\" (warnings do not count)\n"
    "Exit status: 0 done (check: clean), 1 problems found, 2 bad command line.\n";

int usageError(const std::string& why) {
    std::fprintf(stderr, "quendrix-lump: %s\n%s", why.c_str(), kUsage);
    return 2;
}

void printErrors(const Errors& errors) {
    for (const auto& m : errors.messages) std::fprintf(stderr, "quendrix-lump: %s\n", m.c_str());
}

// True means only that the bytes could be read. A damaged archive also gives true, with complete
// false and the reason in contents, so a caller that cares about damage has to look there. On
// false the errors are already printed and contents is left as it was.
bool load(const std::string& path, ArchiveContents& contents) {
    Errors errors;
    Bytes bytes;
    if (!readWholeFile(path, bytes, errors)) {
        printErrors(errors);
        return false;
    }
    contents = readArchive(bytes);
    return true;
}

int runList(const std::string& path) {
    ArchiveContents c;
    if (!load(path, c)) return 1;
    std::printf("%-12s %10s %10s\n", "NAME", "SIZE", "OFFSET");
    // The name column is 12 wide, which fits an eight-letter name with a three-letter extension
    // such as ARCHINYM.LMP; a longer name is printed whole and pushes the numbers to the right.
    for (const auto& e : c.entries) std::printf("%-12s %10zu %10llu\n", escapedLumpName(e.name).c_str(), e.data.size(),
                                                static_cast<unsigned long long>(e.offset));
    // Tested after the table, so the entries that could be read are still listed before the damage
    // is reported and the status becomes 1.
    if (!c.complete) {
        std::fprintf(stderr, "quendrix-lump: damaged at offset %llu: %s\n",
                     static_cast<unsigned long long>(c.stopOffset), c.stopReason.c_str());
        return 1;
    }
    return 0;
}

int runExtract(const std::vector<std::string>& args) {
    std::string game, dir;
    std::vector<std::string> patterns;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-d") {
            if (i + 1 >= args.size()) return usageError("-d needs a directory");
            dir = args[++i];
        } else if (game.empty()) {
            game = args[i];
        } else {
            // The first plain word is the game file and the later ones are patterns, with -d
            // allowed anywhere: "a.rpg -d out *.GEN" gives game a.rpg, directory out and one
            // pattern.
            patterns.push_back(args[i]);
        }
    }
    if (game.empty() || dir.empty()) return usageError("extract needs a game file and -d DIR");
    ArchiveContents c;
    if (!load(game, c)) return 1;
    std::error_code ec;
    // This overload reports through ec instead of throwing, so the run goes on to extractLumps,
    // and the errors collected there decide the exit status.
    std::filesystem::create_directories(dir, ec);
    Errors errors;
    int n = extractLumps(c, patterns, dir, errors);
    std::printf("%d lumps extracted into %s\n", n, dir.c_str());
    printErrors(errors);
    return errors.ok() ? 0 : 1;
}

int runPack(const std::vector<std::string>& args) {
    std::string dir, out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o") {
            if (i + 1 >= args.size()) return usageError("-o needs a file name");
            out = args[++i];
        } else if (dir.empty()) {
            dir = args[i];
        } else {
            return usageError("unexpected argument \"" + args[i] + "\"");
        }
    }
    if (dir.empty() || out.empty()) return usageError("pack needs a directory and -o GAME.RPG");
    Errors errors;
    Archive a = packDirectory(dir, errors);
    // Checked before writeFile, so an archive put together from a directory with problems is not
    // written to out.
    if (!errors.ok()) {
        printErrors(errors);
        return 1;
    }
    if (!a.writeFile(out, errors)) {
        printErrors(errors);
        return 1;
    }
    std::printf("%zu lumps packed into %s\n", a.entries.size(), out.c_str());
    return 0;
}

int runCheck(const std::string& path) {
    ArchiveContents c;
    if (!load(path, c)) return 1;
    std::vector<std::string> warnings;
    std::vector<std::string> problems = checkGame(c, &warnings);
    for (const auto& w : warnings) std::printf("warning: %s\n", w.c_str());
    // Only problems decide the result. A game with two warnings and no problem prints both
    // warnings, then "clean", and returns 0.
    if (problems.empty()) {
        std::printf("clean\n");
        return 0;
    }
    for (const auto& p : problems) std::printf("%s\n", p.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args = qx::programArguments(argc, argv);
    qx::useBinaryStandardStreams();
    if (args.empty()) return usageError("no command");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::printf("%s", kUsage);
        return 0;
    }
    if (args[0] == "--version") {
        std::printf("quendrix-lump %s\n", QX_VERSION);
        return 0;
    }
    std::string cmd = args[0];
    // With the command removed, args[0] is the first operand, which the handlers' loops and the
    // size test below count on.
    args.erase(args.begin());
    if (cmd == "list" || cmd == "check") {
        if (args.size() != 1) return usageError(cmd + " needs exactly one game file");
        return cmd == "list" ? runList(args[0]) : runCheck(args[0]);
    }
    if (cmd == "extract") return runExtract(args);
    if (cmd == "pack") return runPack(args);
    return usageError("unknown command \"" + cmd + "\"");
}
