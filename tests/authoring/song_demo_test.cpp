// The presets all sound, and the demo game's songs compile and keep playing in their loops.
#include <adplug/opl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "music/patches.h"
#include "music/song.h"
#include "platform/music_player.h"

namespace qx {
namespace {

// Checks that each preset gives audible output and that the demo songs still start notes after a
// long run. The first test renders samples through MusicPlayer; the second lets songTick() drive a
// KeyCountingOpl, which makes no sound and only counts the register writes that switch a note on.
class KeyCountingOpl : public Copl {
public:
    void write(int reg, int val) override {
        // Bit 0x20 of registers 0xB0 to 0xB8 is the key-on bit of the nine OPL channels. Writes
        // are counted, not changes, so rewriting the register of a sounding note counts too.
        if (reg >= 0xB0 && reg <= 0xB8 && (val & 0x20)) ++keyOns;
    }
    void init() override {}
    int keyOns = 0;
};

TEST(SongPresets, EveryPresetSounds) {
    for (const NamedPatch& p : songPatches()) {
        MusicPlayer player("emu");
        std::vector<std::uint8_t> song = {0, 0, 0, 0, 0x30};
        song.insert(song.end(), p.bytes.begin(), p.bytes.end());
        // Note 60 is held for 17 ticks, as 0x90 is 0x80 plus the ticks less one. The half second
        // rendered below is about 9 ticks, so the note lasts through all of it.
        for (int b : {0x10, 60, 0x90, 0x20, 0xFF}) song.push_back(static_cast<std::uint8_t>(b));
        startSong(player.song, player.opl, song.data(), song.size());
        std::vector<std::int16_t> buf(2 * 22050);
        player.render(buf.data(), 22050, 44100);
        int peak = 0;
        for (std::int16_t s : buf) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 1000) << p.name;
    }
}

TEST(DemoSongs, CompileAndLoopForEver) {
    const std::filesystem::path dir = std::filesystem::path(QX_SOURCE_DIR) / "games/demo/music";
    for (const char* name : {"title", "town", "battle", "victory"}) {
        std::filesystem::path file = dir / (std::string(name) + ".song");
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> errors;
        ASSERT_TRUE(compileSong(file.string(), bytes, errors)) << errors[0];
        ASSERT_GE(bytes.size(), 6u);
        EXPECT_EQ(bytes[bytes.size() - 2] & 0xF0, 0x60) << name << " ends with a jump";
        EXPECT_EQ(bytes.back(), 0xFE) << name;

        SongPlayer sp;
        KeyCountingOpl opl;
        startSong(sp, opl, bytes.data(), bytes.size());
        for (int t = 0; t < 20000; ++t) songTick(sp, opl);  // about 18 minutes
        int before = opl.keyOns;
        for (int t = 0; t < 400; ++t) songTick(sp, opl);
        EXPECT_FALSE(sp.ended) << name;
        EXPECT_GT(opl.keyOns, before + 20) << name << " still plays";
    }
}

}  // namespace
}  // namespace qx
