// Start-up: paths, the working directory, the game file, the three core lumps and the version check.
#include "shell/startup.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "archive/unlump.h"
#include "archive/graphics.h"
#include "menus/widgets.h"
#include "core/game.h"
#include "platform/native_files.h"
#include "platform/verbose.h"
#include "world/map_load.h"
#include "tools/error_screen.h"

namespace qx {

namespace fs = std::filesystem;

namespace {

// The scratch directories of players: this start and six random characters of mkdtemp.
constexpr std::string_view kScratchStart = "quendrix-";
constexpr const char* kScratchLock = "player.lock";

std::string withSlash(std::string dir) {
    if (dir.empty() || !isPathSeparator(dir.back())) dir += pathSeparator();
    return dir;
}

std::string upperCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string lowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(nativePath(path), ec);
}

void writeTextLine(const std::string& path, const std::string& line) {
    std::ofstream out(nativePath(path), std::ios::binary | std::ios::trunc);
    out << line << "\r\n";
}

// Deletes every plain file in a directory (the "*.*" of the working directory); subdirectories stay.
void deleteFilesIn(const std::string& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(nativePath(dir), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (it->is_regular_file(ec2) || it->is_symlink(ec2)) fs::remove(it->path(), ec2);
    }
}

}  // namespace

Environment readEnvironment() {
    Environment env;
    env.temp = environmentValue("TEMP");
    env.tmpdir = environmentValue("TMPDIR");
    env.executable = runningProgramPath();
    env.currentDir = currentDirectory();
    return env;
}

bool preparePaths(Paths& p, const Environment& env, std::string& error) {
    p.currentDir = withSlash(env.currentDir.empty() ? std::string(1, pathSeparator()) : env.currentDir);
    const std::size_t leafAt = lastComponentStart(env.executable);
    p.programDir = leafAt > 0 ? withSlash(env.executable.substr(0, leafAt)) : p.currentDir;
    std::string name = env.executable.substr(leafAt);
    if (auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    p.programName = upperCase(name);

    // The scratch directory of a restart is the one made at the first start.
    if (!p.tempDir.empty() && pathKind(p.tempDir) == FileKind::Directory) {
        p.workDir = p.tempDir + "playing.tmp";
        return true;
    }
    std::string base = !env.temp.empty() ? env.temp : !env.tmpdir.empty() ? env.tmpdir : std::string("/tmp");
    removeScratchDirsOfGonePlayers(base);
    std::string made;
    if (!makePrivateDirectory(base, std::string(kScratchStart), made, error)) return false;
    const std::string dir = withSlash(made);
    // The lock is taken under another name and then given its own, so that no player ever finds a
    // "player.lock" that its live player does not hold yet.
    std::error_code ec;
    if (!takeFileLock(dir + "player.new", p.scratchLock, error) ||
        (fs::rename(nativePath(dir + "player.new"), nativePath(dir + kScratchLock), ec), ec)) {
        if (error.empty()) error = ec.message();
        error = "cannot lock the scratch directory " + dir + ": " + error;
        releaseFileLock(p.scratchLock, false);
        fs::remove_all(nativePath(dir), ec);
        return false;
    }
    p.scratchLock.path = dir + kScratchLock;
    p.tempDir = dir;
    p.workDir = p.tempDir + "playing.tmp";
    return true;
}

int removeScratchDirsOfGonePlayers(const std::string& base) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(nativePath(base), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = utf8Path(it->path().filename());
        if (name.size() != kScratchStart.size() + 6 || name.compare(0, kScratchStart.size(), kScratchStart) != 0) continue;
        std::error_code ec2;
        if (!it->is_directory(ec2) || it->is_symlink(ec2)) continue;
        const std::string dir = withSlash(utf8Path(it->path()));
        // tryFileLock takes only a plain file of this user, so another user's directory stays.
        FileLock gone;
        if (!tryFileLock(dir + kScratchLock, gone)) continue;
        fs::remove_all(nativePath(dir), ec2);
        releaseFileLock(gone, false);
        // Where an open file cannot leave its folder (Windows), the folder goes once it is closed.
        if (ec2) fs::remove_all(nativePath(dir), ec2);
        if (!ec2) ++removed;
    }
    return removed;
}

void writeCommandLine(const Paths& p, const std::string& commandLine) { writeTextLine(p.tempDir + "cline.___", commandLine); }

std::string readCommandLine(const Paths& p) {
    // A file name may itself hold line breaks, and any name the file system allows must play: the
    // command line is everything before the line end that ends the file, not just its first line.
    std::ifstream in(nativePath(p.tempDir + "cline.___"), std::ios::binary);
    std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) line.resize(line.size() - 2);
    else if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

bool prepareWorkDir(Paths& p) {
    std::error_code ec;
    if (fs::is_directory(nativePath(p.workDir), ec)) {
        // The marker makes sure there is at least one file to delete.
        writeTextLine(p.workDir + pathSeparator() + "delete.me", p.workDir);
        deleteFilesIn(p.workDir);
        return true;
    }
    return fs::create_directory(nativePath(p.workDir), ec);
}

bool isKeyOnly(const std::string& commandLine) {
    std::string c = lowerCase(commandLine);
    return c == "/keyonly" || c == "-keyonly";
}

void startUpPalette(Word* palette768) {
    for (int i = 1; i <= 15; ++i) {
        int h = (i & 8) ? 16 : 0;
        palette768[3 * i + 0] = static_cast<Word>(h + 32 * ((i >> 2) & 1));
        palette768[3 * i + 1] = static_cast<Word>(h + 32 * ((i >> 1) & 1));
        palette768[3 * i + 2] = static_cast<Word>(h + 32 * (i & 1));
    }
}

bool hasGameExtension(const std::string& name) {
    return name.size() >= 4 && lowerCase(name.substr(name.size() - 4)) == ".rpg";
}

std::string findGameFile(Paths& p, std::string& why) {
    p.gameGiven = 0;
    why.clear();
    const std::string& line = p.commandLine;
    if (!line.empty() && !isKeyOnly(line)) {
        std::string c = isAbsolutePath(line) ? line : p.currentDir + line;
        if (hasGameExtension(c) && isRegularFile(c)) {
            p.gameGiven = 1;
            return c;
        }
        why = hasGameExtension(c) ? "cannot open game file " + c : "not a game file (the name must end in .rpg): " + c;
    }
    // A copy of the player named after a game starts the game of the same name beside it.
    if (p.programName != "QUENDRIX") {
        std::string own = resolveName(p.programDir + p.programName + ".RPG");
        if (isRegularFile(own)) {
            p.gameGiven = 1;
            why.clear();
            return own;
        }
    }
    // Nothing names a game: the caller offers the file browser.
    return "";
}

std::string gameFileProblem(const std::string& gameFile) {
    // The reason goes last: the error screen keeps the end of a message that does not fit.
    const UnpackProblem problem = unpackProblem(gameFile);
    switch (problem.kind) {
        case UnpackProblem::None: return "";
        case UnpackProblem::Unreadable: return "cannot read the game file " + gameFile + ": " + problem.reason;
        case UnpackProblem::NotPlain: return "cannot unpack the game file " + gameFile + ": not a plain file";
        case UnpackProblem::Empty: return "the game file is empty: " + gameFile;
        case UnpackProblem::Damaged: return "cannot unpack the game file " + gameFile + ": damaged or not a game";
    }
    return "";
}

bool unpackGame(Game& g, std::string& problem) {
    // The map layers are freed while the unpack buffer is in use.
    freeMapLayers(g);
    bool whole = true;
    {
        std::vector<Word> buffer(32768);
        const std::string dest = g.paths.workDir + "/";
        whole = extractAllLumps(g.paths.gameFile, dest, buffer, &problem);
        g.paths.lumpBase = resolveArchinym(g.paths.gameFile, g.paths.workDir);
        // The script lump is itself a lumped file of compiled scripts.
        std::string scripts = resolveName(g.paths.lumpBase + ".vkp");
        if (whole && isRegularFile(scripts)) whole = extractAllLumps(scripts, dest, buffer, &problem);
    }
    if (g.pf.verbose) {
        std::error_code ec;
        int lumps = 0;
        for (auto it = std::filesystem::directory_iterator(nativePath(g.paths.workDir), ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) ++lumps;
        sayLoaded(g.pf, "unpacked " + g.paths.gameFile + ": " + std::to_string(lumps) + " lumps in " + g.paths.workDir);
    }
    g.map.tiles.assign(kMapLayerWords, 0);
    g.map.pass.assign(kMapLayerWords, 0);
    // A game cut short is never played.
    if (!whole) problem = "cannot unpack the game file " + g.paths.gameFile + ": " + problem;
    return whole;
}

void loadCoreLumps(Game& g) {
    const std::string& base = g.paths.lumpBase;
    loadOrError(g, base + ".mas", g.masterPalette.data(), g.masterPalette.size(), "master palette missing from " + base);
    loadOrError(g, base + ".fnt", g.font.data(), g.font.size(), "font missing from " + base);
    loadOrError(g, base + ".gen", g.recordBuffer.data(), g.recordBuffer.size(), "general data missing from " + base);
    // When the lump was missing and the player went on, whatever the buffer held is taken.
    for (int i = 0; i < GeneralData::kWords; ++i) g.gen[i] = g.recordBuffer[static_cast<std::size_t>(i)];
}

int checkFileVersion(Game& g, int version) {
    constexpr int kCurrentVersion = 5;
    if (version == kCurrentVersion) return version;
    Platform& pf = g.pf;
    blankPage(pf, 0);
    blankPage(pf, 1);
    showPage(pf, 0);
    centreBox(pf, 160, 100, 240, 100, 3, 0);
    const bool obsolete = version < kCurrentVersion;
    static const char* const kObsolete[] = {"this game was created with", "an obsolete version of the",
                                            "QUENDRIX. It may not run", "as intended."};
    static const char* const kUnsupported[] = {"this game has features", "that are not supported in", "this version of the",
                                               "QUENDRIX. Download the", "latest version at"};
    edgePrint(pf, obsolete ? "Obsolete RPG File" : "Unsupported RPG File", 52, 70, obsolete ? 14 : 15, 0);
    setTextColours(pf, 7, 0);
    int y = 82;
    if (obsolete) {
        for (const char* line : kObsolete) drawText(pf, line, 52, y, 0), y += 8;
    } else {
        for (const char* line : kUnsupported) drawText(pf, line, 52, y, 0), y += 8;
        drawText(pf, QX_HOMEPAGE, 52, 122, 0);
    }
    showPage(pf, 0);
    fadePaletteToTarget(pf, g.masterPalette.data(), g.fadeScratch.data());
    waitForKeyPress(pf);
    fadePaletteToColour(pf, g.fadeScratch.data(), 0, 0, 0);
    return version;
}

}  // namespace qx
