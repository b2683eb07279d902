// Fuzzes the whole player on a damaged game file: the input is a 16-bit length and that many bytes
// of key presses, then the game file. The player starts on it as from the command line (with its
// saves and screenshots kept in a scratch directory), unpacks it, and plays up to 300 frames of the
// key presses: the title menu, a new game or a saved one, the map, text boxes, battles, menus and
// scripts, as far as the keys and the damage lead. Whatever the file holds, the run must end by the
// clean exit, at an error screen, or with a message that the game cannot be played.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/game.h"
#include "shell/startup.h"

#include "fuzz_play.h"

namespace {

struct Scratch : qxfuzz::ScratchDir {
    Scratch() : ScratchDir("game") {
        // The player's own scratch directories go in here too.
        setenv("TEMP", root.c_str(), 1);
    }
};

constexpr int kFrames = 300;
constexpr std::size_t kMaxKeyBytes = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    namespace fs = std::filesystem;
    qxfuzz::ByteReader in{data, size};
    const std::size_t keyBytes = std::min({static_cast<std::size_t>(in.word() & 0xFFFF), kMaxKeyBytes, size - std::min<std::size_t>(size, 2)});
    qxfuzz::ByteReader keys{data + in.pos, keyBytes};
    in.pos += keyBytes;
    const std::string file = scratch.root + "/game.rpg";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + in.pos), static_cast<std::streamsize>(size - in.pos));

    {
        qxfuzz::Session session("", kFrames);
        session.keys(keys);
        qx::StartOptions opts;
        opts.commandLine = file;
        opts.seedGiven = true;
        opts.saveDir = scratch.root + "/saves";
        opts.screenshotDir = scratch.root + "/shots";
        fs::create_directories(opts.saveDir);
        fs::create_directories(opts.screenshotDir);
        qx::seedRandom(session.game->rng, 1);
        (void)qx::runPlayer(*session.game, opts);
    }
    // An error screen's Escape leaves the unpacked game on disk; the next run starts afresh, saves too.
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(scratch.root, ec)) fs::remove_all(e.path(), ec);
    return 0;
}
