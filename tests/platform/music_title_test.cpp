// The whole player: the title song of a built game is heard in --audio-out, fading in from the
// silence of start-up.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "music/song.h"
#include "support/scenario.h"

namespace qx {
namespace {

// Compiles a short song from text, makes it the title music of a game file, runs the player on it
// without a window and examines the WAV it writes. The helper gives the RMS level between two
// times over both channels, or 0 for an empty stretch. Both measured stretches are placed relative
// to the first non-zero sample, since the song begins some way into the recording.
double rmsBetween(const std::vector<std::int16_t>& s, int rate, double from, double to) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = static_cast<std::size_t>(from * rate) * 2; i < s.size() && i < static_cast<std::size_t>(to * rate) * 2; ++i, ++n)
        sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

TEST(MusicInThePlayer, TitleSongFadesIn) {
    test::TempDir dir;
    authoring::GameFile game = test::defaultGame();
    std::vector<std::uint8_t> song;
    std::vector<std::string> errors;
    ASSERT_TRUE(compileSongText("voice 0 organ\nlabel 1\n0: a4/2 c5 e5 c5\njump 1\n", "title.song", song, errors));
    game.songs[2] = song;
    // The title music is numbered from 1, so 3 names the song stored at index 2.
    game.general.titleMusic = 3;
    std::string gameFile = dir.file("MUSIC.RPG");
    test::writeGame(game, gameFile);

    std::string wav = dir.file("out.wav");
    test::RunResult r = test::runPlayer({"--headless", "--frames", "80", "--audio-out", wav, gameFile}, dir.path);
    ASSERT_EQ(r.status, 0) << r.err;

    std::string bytes = test::readBytes(wav);
    std::size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    std::vector<std::int16_t> samples;
    for (std::size_t i = data + 8; i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) | (static_cast<std::uint8_t>(bytes[i + 1]) << 8)));
    const int rate = 44100;
    ASSERT_GT(samples.size(), 2u * 5 * rate);
    std::size_t first = 0;
    while (first < samples.size() && samples[first] == 0) ++first;
    // Halving the index turns samples into stereo frames.
    double t0 = double(first / 2) / rate;  // the song starts on the title screen, at volume 0
    ASSERT_LT(t0, 2.0);
    // A fade moves one level every three ticks, so even all 15 levels take about 2.5 s: the late
    // stretch lies after the fade, the early one near its start.
    double early = rmsBetween(samples, rate, t0 + 0.2, t0 + 0.6), late = rmsBetween(samples, rate, t0 + 3.0, t0 + 3.4);
    EXPECT_GT(late, 500.0);
    EXPECT_LT(early * 4, late) << "the volume fades in toward the player's level";
}

}  // namespace
}  // namespace qx
