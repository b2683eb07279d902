// Scenario helpers: small games made with the authoring library, the player run headless as a
// child process, and the bitmaps it writes read back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lumps/game_file.h"

namespace qx {
class Backend;
struct Game;
}  // namespace qx

namespace qx::test {

// A private directory (mkdtemp under TMPDIR or /tmp), removed with everything in it at the end.
struct TempDir {
    std::string path;  // no trailing "/"
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }
};

void writeTextFile(const std::string& path, const std::string& text);
std::string readTextFile(const std::string& path);
std::vector<std::string> listDir(const std::string& dir);  // names, sorted

// A default game whose title backdrop is a recognisable pattern (colour 1 + (x / 20) mod 15),
// ready to be changed by a test before it is written.
authoring::GameFile defaultGame();
// Writes the game file; lumps named in `drop` (extension with its dot, e.g. ".gen") are left out.
// Fails the calling test when the builder reports errors.
void writeGame(const authoring::GameFile& game, const std::string& path, const std::vector<std::string>& drop = {});

struct RunResult {
    int status = -1;   // exit status, or -1 when the player was killed by a signal or timed out
    int signal = 0;    // the signal that killed it, if one did
    std::string out, err;
};
// Runs the built player with these arguments (no shell between), TEMP set to `tempEnv` when given,
// in the working directory `cwd` when given. The player is killed after `timeoutSeconds`.
RunResult runPlayer(const std::vector<std::string>& args, const std::string& tempEnv = "", int timeoutSeconds = 120,
                    const std::string& cwd = "");
// The same, sending the signals together (all pending at once) after `afterMs` milliseconds.
RunResult runPlayerAndSignal(const std::vector<std::string>& args, const std::string& tempEnv,
                             const std::vector<int>& signals, int afterMs);
// The same, the `afterMs` counted from the moment the player's scratch directory appears in
// `tempEnv` (its signal handlers are in place by then), so that a slow start on a busy machine
// does not meet the signals before the player can answer them.
RunResult runPlayerAndSignalOnceStarted(const std::vector<std::string>& args, const std::string& tempEnv,
                                        const std::vector<int>& signals, int afterMs);

// Runs a shell command line; its exit status (-1 when it did not exit) and its output, standard
// error included.
struct CommandResult {
    int status = -1;
    std::string out;
};
CommandResult runCommand(const std::string& line);

// A 24-bit bitmap as the player writes it: header fields and the pixels top row first.
struct Bitmap {
    std::vector<std::uint8_t> header;  // the 54 header bytes
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;     // width * height * 3, top row first
    std::uint32_t pixel(int x, int y) const;  // 0xRRGGBB
    bool blank() const;                       // every pixel the same colour
};
bool readBitmap(const std::string& path, Bitmap& out);
// Frame n of a --dump-frames directory; fails the calling test when it cannot be read.
Bitmap dumpedFrame(const std::string& dir, int n);
std::string readBytes(const std::string& path);

// A whole Game in this process on a headless backend, with replayed input from `script`
// (the input file format). Frames end as in a headless run.
struct HeadlessGame {
    std::unique_ptr<Backend> backend;
    std::unique_ptr<Game> game;
    HeadlessGame(const std::string& script, const TempDir& dir, std::int64_t frames = -1);
    ~HeadlessGame();
};

// How many pixels of rows y0..y1 of a page have the colour.
int countColour(const Game& g, int page, int colour, int y0, int y1);

}  // namespace qx::test
