// A small game project written into a temporary directory, for the builder's tests.
#pragma once

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build/images.h"
#include "build/project.h"
#include "lumps/archive.h"

namespace qx::build::test {

// Master entry e of the fixture palette is (e mod 16, e div 16, 8) in 6-bit components.
inline std::array<std::uint8_t, 4> entryColour(int e) {
    // Four times each component gives the 8-bit value: entry 20 is (4, 1, 8), so its pixel is (16,
    // 4, 32), opaque.
    return {static_cast<std::uint8_t>((e % 16) * 4), static_cast<std::uint8_t>((e / 16) * 4), 32, 255};
}

inline Image solidImage(int w, int h, std::array<std::uint8_t, 4> c) {
    Image img;
    img.width = w, img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4)
        for (std::size_t k = 0; k < 4; ++k) img.rgba[i + k] = c[k];
    return img;
}
inline void setPixel(Image& img, int x, int y, std::array<std::uint8_t, 4> c) {
    // Pixels lie row by row, four bytes each, so (2, 1) in a 16-wide image starts at byte 72.
    // Neither coordinate is checked; the caller keeps them inside the image.
    for (std::size_t k = 0; k < 4; ++k) img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4 + k] = c[k];
}

inline authoring::Bytes findLump(const authoring::ArchiveContents& c, const std::string& name) {
    for (const auto& e : c.entries)
        if (e.name == name) return e.data;
    // The failure is recorded but does not stop the test, so a caller that indexes the empty
    // result needs a size check first.
    ADD_FAILURE() << "no lump " << name;
    return {};
}

// SetUp leaves a project that builds as it stands. A test changes the manifest text or the files,
// calls build(), and reads the lumps back through contents().
class BuildProject : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::filesystem::path out;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite, test and process id keep tests that run side by side out of each other's
        // directories.
        std::string name = "qx-build-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(::getpid());
        // Parameterised tests have "/" in their names, which would otherwise make nested
        // directories.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-') ch = '_';
        dir = std::filesystem::temp_directory_path() / name;
        // A killed run with the same process id may have left files here.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "pictures");
        // The lumps take their prefix from this name, hence GAME.SAY and the like in the tests.
        out = dir / "out" / "GAME.RPG";
        std::filesystem::create_directories(out.parent_path());
        writeDefaults();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir / name).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // build reads it.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    void writeImage(const std::string& name, const Image& img) {
        std::filesystem::create_directories((dir / name).parent_path());
        ASSERT_TRUE(writePng((dir / name).string(), img));
    }

    // A swatch of the fixture palette, a tileset of tile 0 in entry 20, a walkabout of two colours.
    void writeDefaults() {
        Image pal = solidImage(16, 16, {0, 0, 0, 255});
        for (int e = 0; e < 256; ++e) setPixel(pal, e % 16, e / 16, entryColour(e));
        writeImage("pictures/palette.png", pal);
        writeImage("pictures/tiles.png", solidImage(320, 200, entryColour(20)));
        // Eight frames of 20 x 20, transparent but for row 10, where even columns use entry 33 and
        // odd ones entry 40.
        Image walk = solidImage(160, 20, {0, 0, 0, 0});
        for (int x = 0; x < 160; ++x) setPixel(walk, x, 10, x % 2 ? entryColour(40) : entryColour(33));
        writeImage("pictures/hero.png", walk);
        write("maps/town.toml", "tiles = \"\"\"\n.#..\n.~..\n\"\"\"\n[legend.tiles]\n\".\" = 0\n\"#\" = { tile = 5, walls = \"all\" }\n"
                                "\"~\" = { tile = 160, walls = [\"north\", \"overhead\"] }\n");
        manifest = defaultManifest();
    }

    // Tests replace exact pieces of this text and expect errors at its line numbers, such as 11
    // for [[heroes]], so a change here must be carried over to them.
    static std::string defaultManifest() {
        return R"([general]
palette = "pictures/palette.png"
startMap = "Town"
startX = 1
startY = 1

[[tilesets]]
name = "outside"
file = "pictures/tiles.png"

[[heroes]]
name = "Ayla"
walkaboutPicture = "pictures/hero.png"

[[textBoxes]]
name = "nothing"

[[textBoxes]]
name = "hello"
lines = ["Hello there"]

[[maps]]
name = "Town"
file = "maps/town.toml"
tileset = "outside"
npcs = [{ name = "man", picture = "pictures/hero.png", textBox = "hello" }]
placements = [{ npc = "man", x = 2, y = 0 }]
)";
    }

    std::string manifest;
    std::vector<std::string> messages;

    // Messages start afresh on each call, but an output file from an earlier build is not removed
    // first.
    bool build() {
        write("game.toml", manifest);
        messages.clear();
        return buildProject(dir.string(), out.string(), messages);
    }
    std::string allMessages() const {
        std::string s;
        for (const auto& m : messages) s += m + "\n";
        return s;
    }
    // Reads whatever lies at the output path, so call it only after build() has returned true.
    authoring::ArchiveContents contents() const {
        authoring::Bytes bytes;
        authoring::Errors errors;
        EXPECT_TRUE(authoring::readWholeFile(out.string(), bytes, errors));
        return authoring::readArchive(bytes);
    }
    static authoring::Bytes lump(const authoring::ArchiveContents& c, const std::string& name) { return findLump(c, name); }
};

}  // namespace qx::build::test
