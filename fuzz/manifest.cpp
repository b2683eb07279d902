// The builder's manifest readers on a fuzzed manifest: the first byte chooses TOML or JSON, the
// rest is game.toml or game.json of a small project (a palette, a tileset, a walkabout, a map and
// a song beside it). The project is read or refused with messages; nothing is written.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "build/images.h"
#include "build/project.h"
#include "fuzz_files.h"
#include "fuzz_scratch.h"

namespace {

void writeText(const std::string& path, const std::string& text) {
    qxfuzz::writeBytes(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

qx::build::Image solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    qx::build::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = 255;
    }
    return img;
}

struct Project {
    qxfuzz::ScratchDir dir{"manifest"};
    Project() {
        for (const char* sub : {"/pictures", "/maps", "/music"}) std::filesystem::create_directories(dir.root + sub);
        qx::build::Image pal = solid(16, 16, 0, 0, 0);
        for (int e = 0; e < 256; ++e) {
            std::uint8_t* p = &pal.rgba[static_cast<std::size_t>(e) * 4];
            p[0] = static_cast<std::uint8_t>((e % 16) * 16);
            p[1] = static_cast<std::uint8_t>((e / 16) * 16);
        }
        if (!qx::build::writePng(dir.root + "/pictures/palette.png", pal) ||
            !qx::build::writePng(dir.root + "/pictures/tiles.png", solid(320, 200, 16, 32, 0)) ||
            !qx::build::writePng(dir.root + "/pictures/hero.png", solid(160, 20, 32, 16, 0)))
            std::abort();
        writeText(dir.root + "/maps/town.toml", "tiles = \"\"\"\n.#..\n.~..\n\"\"\"\n[legend.tiles]\n\".\" = 0\n\"#\" = 5\n\"~\" = 160\n");
        writeText(dir.root + "/music/theme.song", "tempo 120\nvoice 0 clarinet\n0: c4/4 e4/4 g4/2\n");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Project project;
    if (size == 0) return 0;
    const bool json = (data[0] & 1) != 0;
    const std::string root = project.dir.root;
    std::error_code ec;
    std::filesystem::remove(root + "/game.toml", ec);
    std::filesystem::remove(root + "/game.json", ec);
    qxfuzz::writeBytes(root + (json ? "/game.json" : "/game.toml"), data + 1, size - 1);
    qx::authoring::GameFile game;
    std::vector<std::string> messages;
    const bool ok = qx::build::loadProject(root, game, messages, "FUZZ");
    if (!ok && messages.empty()) std::abort();
    return 0;
}
