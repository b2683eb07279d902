// The project `quendrix-build --new` writes: small, complete, and drawn with the palette it comes with, so
// that an author starts from a game that builds and plays and changes it one piece at a time.
#include "build/new_project.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "build/images.h"
#include "build/tiled.h"

namespace qx::build {

namespace {

namespace fs = std::filesystem;

// The box positions and tilewidth="20" below are written for 20 as well, so changing this constant
// alone pulls pictures and map files apart.
constexpr int kTile = 20;

// The map: 0 grass, 1 stone, 2 water, 3 path, 4 tree, 5 flowers. Stone, water and trees are walled.
constexpr const char* kMapRows[] = {
    "11111111111111111111",
    "14000050003300000041",
    "10500000003300050001",
    "10000000003300000001",
    "10000222000330000001",
    "10002222200033000501",
    "10000222000003300001",
    "10000000000000330001",
    "10400050000000033001",
    "10000000000400003301",
    "10050000000000000331",
    "14000000050000000041",
    "11111111111111111111",
};
// Must match kMapRows: csv indexes it with these numbers, and a shorter row would be read past its
// end.
constexpr int kMapWidth = 20, kMapHeight = 13;

std::array<std::uint8_t, 4> entry(const MasterPalette& pal, int e) {
    // 8-bit components whose 6-bit form is the entry's own: the builder maps them back exactly.
    const auto& c = pal.colours[static_cast<std::size_t>(e)];
    // Expects 0..63 and repeats the top two bits at the bottom: 63 gives 252 + 3 = 255, 16 gives
    // 64 + 1 = 65. Dividing by 4 gives the 6-bit value back.
    auto eight = [](int six) { return static_cast<std::uint8_t>(six * 4 + six / 16); };
    return {eight(c[0]), eight(c[1]), eight(c[2]), 255};
}

// An RGBA canvas, four bytes a pixel, rows from the top. It starts fully transparent, and the
// walker sheets rely on that for what surrounds the figure.
struct Painter {
    Image img;
    Painter(int w, int h) {
        img.width = w, img.height = h;
        img.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    }
    // Replaces the pixel without blending and ignores positions off the canvas, so box and disc,
    // which draw through it, need no clipping.
    void dot(int x, int y, std::array<std::uint8_t, 4> c) {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
        std::copy(c.begin(), c.end(), &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4]);
    }
    void box(int x, int y, int w, int h, std::array<std::uint8_t, 4> c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) dot(i, j, c);
    }
    // The extra r rounds the outline: with r = 2 the limit is 6, so (2, 1) with 5 is inside and
    // (2, 2) with 8 is not. A limit of 4 would leave single pixels sticking out at the four ends.
    void disc(int cx, int cy, int r, std::array<std::uint8_t, 4> c) {
        for (int j = -r; j <= r; ++j)
            for (int i = -r; i <= r; ++i)
                if (i * i + j * j <= r * r + r) dot(cx + i, cy + j, c);
    }
};

// Ramps of the default palette: entry 16 row + shade, shade 0 dark .. 15 light.
constexpr int kBlue = 1, kGreen = 2, kCyan = 3, kBrown = 6, kGrey = 7, kYellow = 14, kPink = 12;
// s must stay in 0..15, as 16 would already be the next ramp. Green shade 8 is entry 40.
int shade(int ramp, int s) { return 16 * ramp + s; }

// Paints grass on the 160 places first, then draws tiles 1 to 5 over theirs. Place t, at column t
// % 16 and row t / 16, is what digit t of kMapRows shows, so the order here must follow the map's
// legend.
Image tilesPicture(const MasterPalette& pal) {
    Painter p(320, 200);
    auto c = [&](int ramp, int s) { return entry(pal, shade(ramp, s)); };
    auto grass = [&](int t) {
        int ox = (t % 16) * kTile, oy = (t / 16) * kTile;
        p.box(ox, oy, kTile, kTile, c(kGreen, 8));
        for (int k = 0; k < 9; ++k) p.dot(ox + (k * 7 + 3) % kTile, oy + (k * 11 + 5) % kTile, c(kGreen, 6));
    };
    for (int t = 0; t < 160; ++t) grass(t);
    // 1 stone: bricks with dark mortar.
    p.box(20, 0, kTile, kTile, c(kGrey, 5));
    for (int row = 0; row < 4; ++row)
        for (int b = -1; b < 2; ++b) {
            // Odd rows shift by 5, so the joints alternate. Clamping to 20..40 keeps bricks inside
            // the tile: row 1's first brick, 16 to 24, would otherwise spoil the grass tile and
            // becomes 20 to 24. In row 0, b = -1 gives 20 to 19, which the next test drops.
            int x0 = std::max(20, 20 + b * 10 + (row % 2) * 5 + 1), x1 = std::min(40, 20 + b * 10 + (row % 2) * 5 + 9);
            if (x1 > x0) p.box(x0, row * 5 + 1, x1 - x0, 3, c(kGrey, 10));
        }
    // 2 water: blue with light ripples.
    p.box(40, 0, kTile, kTile, c(kBlue, 9));
    for (int k = 0; k < 3; ++k) p.box(40 + 3 + k * 5, 4 + k * 6, 6, 1, c(kBlue, 13));
    // 3 path: trodden earth.
    p.box(60, 0, kTile, kTile, c(kYellow, 10));
    for (int k = 0; k < 7; ++k) p.dot(60 + (k * 5 + 2) % kTile, (k * 13 + 3) % kTile, c(kYellow, 7));
    // 4 tree: a trunk under a round crown, on grass.
    p.box(80 + 8, 12, 4, 8, c(kBrown, 5));
    // Drawn after the trunk, the crown hides it down to y = 15 and leaves rows 16 to 19 showing.
    p.disc(80 + 10, 8, 7, c(kGreen, 5));
    p.disc(80 + 8, 6, 2, c(kGreen, 9));
    // 5 flowers on grass.
    for (int k = 0; k < 5; ++k) {
        int x = 100 + 3 + (k * 7) % 15, y = 3 + (k * 5) % 15;
        p.box(x, y, 2, 2, k % 2 ? c(kYellow, 14) : c(kPink, 13));
    }
    return p.img;
}

// Painted from back to front: sky, sun, far hills, near hills. Hill columns are filled down to the
// bottom edge, so the near ones must come last.
Image titlePicture(const MasterPalette& pal) {
    Painter p(320, 200);
    // The sky brightens downwards: shade 4 at y = 0, 12 at y = 140, 15 at y = 199. With more than
    // 210 rows it would run past the blue ramp.
    for (int y = 0; y < 200; ++y) p.box(0, y, 320, 1, entry(pal, shade(kBlue, 4 + y * 8 / 140)));
    p.disc(250, 45, 18, entry(pal, shade(kYellow, 15)));
    for (int x = 0; x < 320; ++x) {
        // Folds x * 7 % 50 into 0..25 and back, which puts the ridge between y = 130 and 142: x =
        // 5 gives 35, folded to 15, and 12 * 15 / 25 = 7.2 makes the top 137.
        int far = 130 + static_cast<int>(12 * ((x * 7 % 50) < 25 ? (x * 7 % 50) : 50 - (x * 7 % 50)) / 25.0);
        p.box(x, far, 1, 200 - far, entry(pal, shade(kGreen, 6)));
        int near = 160 + (x / 4 % 20 < 10 ? x / 4 % 20 : 20 - x / 4 % 20);
        p.box(x, near, 1, 200 - near, entry(pal, shade(kGreen, 9)));
    }
    return p.img;
}

// A walking figure: 8 frames of 20 x 20, two each facing up, right, down, left.
Image walkerPicture(const MasterPalette& pal, int shirt, int hair) {
    Painter p(160, 20);
    auto skin = entry(pal, shade(kPink, 12)), dark = entry(pal, 0), legs = entry(pal, shade(kGrey, 4));
    for (int f = 0; f < 8; ++f) {
        // Frame 5 is direction 2 (down), step 1. The step swaps the lengths of the two legs, 4 and
        // 3 pixels.
        const int ox = f * kTile, dir = f / 2, step = f % 2;
        p.box(ox + 6, 9, 8, 6, entry(pal, shirt));
        p.box(ox + 7, 15, 2, 4 - step, legs);
        p.box(ox + 11, 15, 2, 3 + step, legs);
        p.disc(ox + 10, 5, 4, skin);
        // Hair must follow the head, and the eyes both. Facing up, the deeper hair box covers the
        // face and no eyes are drawn.
        p.box(ox + 6, 1, 9, 2, entry(pal, hair));
        if (dir == 0) p.box(ox + 6, 1, 9, 6, entry(pal, hair));  // seen from behind
        if (dir == 2) p.dot(ox + 8, 5, dark), p.dot(ox + 12, 5, dark);
        if (dir == 1) p.dot(ox + 12, 5, dark);
        if (dir == 3) p.dot(ox + 8, 5, dark);
    }
    return p.img;
}

// A square's place is its entry number, 16 to a row: entry 40 fills x 128 to 143, y 32 to 47.
Image paletteSwatch(const MasterPalette& pal) {
    Painter p(256, 256);
    for (int e = 0; e < 256; ++e) p.box((e % 16) * 16, (e / 16) * 16, 16, 16, entry(pal, e));
    return p.img;
}

// Puts a comma after each number but the map's last, line ends included: 260 cells, 259 commas.
std::string csv(const std::function<int(char)>& cell) {
    std::string s;
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kMapWidth; ++x) s += std::to_string(cell(kMapRows[y][x])) + (x + 1 < kMapWidth || y + 1 < kMapHeight ? "," : "");
        s += "\n";
    }
    return s;
}

std::string mapFile() {
    const std::string size = "width=\"" + std::to_string(kMapWidth) + "\" height=\"" + std::to_string(kMapHeight) + "\"";
    // In Tiled, gid 0 means no tile, so digits count from firstgid 1: '0' gives 1, '5' gives 6.
    auto tileGid = [](char ch) { return ch - '0' + 1; };
    // Gid 176 is tile 15 of walls.tsx; 15 is 1 + 2 + 4 + 8, the north, east, south and west bits
    // of maps.h. That tileset starts at 161 because land.tsx takes 1 to 160.
    auto wallGid = [](char ch) { return ch == '1' || ch == '2' || ch == '4' ? 161 + 15 : 0; };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.10\" tiledversion=\"1.10.2\" orientation=\"orthogonal\" renderorder=\"right-down\" " + size +
           " tilewidth=\"20\" tileheight=\"20\" infinite=\"0\" nextlayerid=\"4\" nextobjectid=\"2\">\n"
           " <tileset firstgid=\"1\" source=\"land.tsx\"/>\n"
           " <tileset firstgid=\"161\" source=\"walls.tsx\"/>\n"
           " <layer id=\"1\" name=\"tiles\" " + size + ">\n  <data encoding=\"csv\">\n" + csv(tileGid) + "</data>\n </layer>\n"
           " <layer id=\"2\" name=\"walls\" " + size + " opacity=\"0.6\">\n  <data encoding=\"csv\">\n" + csv(wallGid) + "</data>\n </layer>\n"
           " <objectgroup id=\"3\" name=\"npcs\">\n"
           "  <object id=\"1\" name=\"friend\" type=\"npc\" x=\"180\" y=\"140\" width=\"20\" height=\"20\"/>\n"
           " </objectgroup>\n"
           "</map>\n";
}

// Count and height must agree at 16 columns: 160 tiles make 10 rows of 20 pixels, so 200. The
// image path is relative to the .tsx file. Name and image go in unescaped, so they must hold no
// XML special characters.
std::string tilesetFile(const std::string& name, int count, const std::string& image, int height) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<tileset version=\"1.10\" tiledversion=\"1.10.2\" name=\"" + name + "\" tilewidth=\"20\" tileheight=\"20\" tilecount=\"" +
           std::to_string(count) + "\" columns=\"16\">\n <image source=\"" + image + "\" width=\"320\" height=\"" + std::to_string(height) +
           "\"/>\n</tileset>\n";
}

// The classes of the objects the builder reads, so that Tiled offers their properties.
constexpr const char* kTiledProject = R"({
    "automappingRulesFile": "",
    "commands": [],
    "compatibilityVersion": 1100,
    "extensionsPath": "extensions",
    "folders": ["."],
    "properties": [],
    "propertyTypes": [
        {"color": "#ff30c0ff", "drawFill": true, "id": 1, "name": "npc", "type": "class", "useAs": ["object"],
         "members": [{"name": "direction", "type": "string", "value": "down"},
                     {"name": "npc", "type": "string", "value": ""}]},
        {"color": "#ffffa000", "drawFill": true, "id": 2, "name": "door", "type": "class", "useAs": ["object"],
         "members": [{"name": "id", "type": "int", "value": 0},
                     {"name": "if", "type": "string", "value": "always"},
                     {"name": "if2", "type": "string", "value": "always"},
                     {"name": "toDoor", "type": "int", "value": 0},
                     {"name": "toMap", "type": "string", "value": ""}]}
    ]
}
)";

// Names tie the parts together: startMap, titleMusic or tileset repeat a name from the lists
// below, and textBox repeats [greeting] of kDialogue. The start, column 3 and row 6 of kMapRows,
// is grass.
constexpr const char* kManifest = R"(# A new game: build it with   quendrix-build . -o GAME.RPG   and play it with   quendrix GAME.RPG
# Every field is described in docs/authoring.md; maps/home.tmx opens in Tiled (with game.tiled-project).
dialogue = "dialogue.txt"

[general]
palette = "pictures/palette.png"
startMap = "Home"
startX = 3
startY = 6
titleBackdrop = "title"
titleMusic = "theme"

[browse]
title = "A New Game"
description = "Made with quendrix-build --new"

[[tilesets]]
name = "land"
file = "pictures/tiles.png"

[[backdrops]]
name = "title"
file = "pictures/title.png"

[[songs]]
name = "theme"
file = "music/theme.song"

[[heroes]]
name = "Hero"
walkaboutPicture = "sprites/hero.png"
statGrowth = [[30, 900], [5, 200], [5, 99], [5, 99], [5, 99], [5, 99], [5, 99], [5, 99], [5, 99], [5, 99], [5, 99], [1, 5]]

[[textBoxes]]
name = "none"      # box 0: an NPC's box 0 means none, so the first box is one no NPC opens

[[maps]]
name = "Home"
file = "maps/home.tmx"
tileset = "land"
music = "theme"
npcs = [{ name = "friend", picture = "sprites/friend.png", textBox = "greeting", moveType = "wander", speed = 1 }]
)";

constexpr const char* kDialogue = R"(# The text boxes: a box starts with its name in brackets, its lines are shown as written.
[greeting]
Friend: Welcome to your new game!
Paint maps/home.tmx in Tiled, then
build the game again to walk in it.
)";

constexpr const char* kSong = R"(# The theme: a calm tune over a pad and a bass, looping.
tempo 96
voice 0 harp level -3
voice 1 pad level -12
voice 2 bass level -6

label tune
0: c5/4 e5 g5 e5 | f5/4 a5 g5/2 | e5/4 d5 c5 e5 | d5/1
1: c4/1 | f3/1 | a3/1 | g3/1
2: c2/2 g2 | f2/2 c2 | a2/2 e2 | g2/2 d2
jump tune
)";

}  // namespace

// Makes the texts and pictures in memory before it touches the disk. A failure while writing
// leaves the files made so far, and the directory then counts as not empty for the next run.
bool writeNewProject(const std::string& dir, std::string& error) {
    std::error_code ec;
    if (fs::exists(dir, ec) && (!fs::is_directory(dir, ec) || !fs::is_empty(dir, ec))) {
        error = dir + (fs::is_directory(dir, ec) ? " is not empty (a new project goes into a new or empty directory)" : " is not a directory");
        return false;
    }
    const MasterPalette pal = authoring::defaultMasterPalette();
    // Keys are paths below dir; their directories must be among those made below. The .tsx files
    // lie beside home.tmx because it names them without a path.
    const std::map<std::string, std::string> texts = {
        {"game.toml", kManifest},
        {"game.tiled-project", kTiledProject},
        {"dialogue.txt", kDialogue},
        {"music/theme.song", kSong},
        {"maps/home.tmx", mapFile()},
        {"maps/land.tsx", tilesetFile("land", 160, "../pictures/tiles.png", 200)},
        {"maps/walls.tsx", tilesetFile("walls", 256, "walls.png", 320)},
    };
    const std::map<std::string, Image> pictures = {
        {"pictures/palette.png", paletteSwatch(pal)},
        {"pictures/tiles.png", tilesPicture(pal)},
        {"pictures/title.png", titlePicture(pal)},
        {"maps/walls.png", tiledMarkerTiles(true)},
        {"sprites/hero.png", walkerPicture(pal, shade(kBlue, 11), shade(kBrown, 5))},
        {"sprites/friend.png", walkerPicture(pal, shade(kCyan, 11), shade(kYellow, 12))},
    };
    for (const char* sub : {"maps", "music", "pictures", "sprites"}) {
        // Also makes dir itself when missing. Success is read from ec, since the return value is
        // false for a directory that already exists.
        fs::create_directories(fs::path(dir) / sub, ec);
        if (ec) {
            error = (fs::path(dir) / sub).string() + " cannot be made: " + ec.message();
            return false;
        }
    }
    for (const auto& [name, text] : texts) {
        const std::string path = (fs::path(dir) / name).string();
        std::ofstream out(path, std::ios::binary);
        out << text;
        // Closed before the test, because a full disk may show only when the buffer is flushed.
        out.close();
        if (!out) {
            error = path + " cannot be written";
            return false;
        }
    }
    for (const auto& [name, img] : pictures) {
        const std::string path = (fs::path(dir) / name).string();
        if (!writePng(path, img)) {
            error = path + " cannot be written";
            return false;
        }
    }
    return true;
}

}  // namespace qx::build
