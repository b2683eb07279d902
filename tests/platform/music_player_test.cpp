// The music player as the game and the sound thread use it: song files, rendering, the tick clock,
// the output level and the chip choice.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/music_player.h"
#include "platform/platform.h"

namespace qx {
namespace {

// Plays songs through a Platform's music player and judges the sound by its peak or RMS and the
// song by its state. Song files are written to a temporary directory and loaded with playSongFile;
// the sound is then pulled by calling render directly or by a headless backend that records a WAV
// file. Tests that look into the song's state hold the player's mutex while they do. Levels and
// tick counts are measured on a fresh Platform each time, so nothing carries over from one
// measurement to the next.
constexpr int kRate = 44100;

// A bright organ-like instrument on channel 0, a note held for 20 ticks, released for 20, looped.
const std::vector<std::uint8_t> kLoopSong = {
    0, 0, 0, 0,
    0x30, 0x01, 0x01, 0x10, 0x00, 0xF4, 0xF4, 0x4A, 0x4A, 0x00, 0x00, 0x00,
    0x50, 0x10, 69, 0x80 + 19, 0x20, 0x80 + 19, 0x60, 0xFE};

// The shared Platform has no backend, so its music moves on only when a test calls render().
class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A private directory: the same test may run at the same time from another build.
        std::string pattern = (std::filesystem::temp_directory_path() / "qx-music-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the writable buffer, and the directory
        // name is taken only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        installMusicTimer(pf);
        resetSynth(pf);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string writeSong(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::string path = (dir / name).string();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Renders `seconds` of sound; returns the peak sample.
    int render(double seconds, std::vector<std::int16_t>* keep = nullptr) {
        int frames = static_cast<int>(seconds * kRate);
        // Stereo samples are interleaved, two to a frame: one second is 44100 frames and 88200
        // samples.
        std::vector<std::int16_t> buf(2 * static_cast<std::size_t>(frames));
        pf.music->render(buf.data(), frames, kRate);
        int peak = 0;
        for (std::int16_t s : buf) peak = std::max(peak, std::abs(static_cast<int>(s)));
        if (keep) *keep = std::move(buf);
        return peak;
    }

    Platform pf;
    std::filesystem::path dir;
};

TEST_F(MusicPlayerTest, PlaysWhereASongPlaysAndIsSilentAtLevelZero) {
    setMusicVolume(pf, 15);
    playSongFile(pf, writeSong("GAME.0", kLoopSong));
    EXPECT_GT(render(1.0), 1000);
    setMusicVolume(pf, 0);
    render(0.01);  // the level glides down over a few milliseconds
    EXPECT_EQ(render(0.5), 0);
}

TEST_F(MusicPlayerTest, MissingFileLeavesSilenceAndThePreviousSongDoesNotResume) {
    setMusicVolume(pf, 15);
    std::filesystem::create_directory(dir / "GAME.8");
    for (const char* missing : {"GAME.7", "GAME.8"}) {  // no file; a directory
        // Each pass first makes the song heard, so the silence that follows can only come from the
        // failed load.
        playSongFile(pf, writeSong("GAME.0", kLoopSong));
        ASSERT_GT(render(0.5), 1000);
        playSongFile(pf, (dir / missing).string());
        render(1.0);  // the released note dies away
        // The song loops every 40 ticks, about 2.2 s, so a song that had resumed would strike its
        // note again within these 3 s.
        EXPECT_EQ(render(3.0), 0) << missing;
        std::lock_guard<std::mutex> lock(pf.music->mutex);
        EXPECT_FALSE(pf.music->song.playing) << missing;
    }
}

TEST_F(MusicPlayerTest, SongFileNameIsFoundWithoutRegardToCase) {
    setMusicVolume(pf, 15);
    writeSong("WAR.3", kLoopSong);
    playSongFile(pf, (dir / "war.3").string());
    EXPECT_GT(render(0.5), 1000);
}

TEST_F(MusicPlayerTest, OverlongFileLoadsOnlyTheBuffer) {
    // The file is larger than the song buffer. Nothing is rendered before the checks, so they see
    // the state just as loading left it.
    std::vector<std::uint8_t> big(50000, 0x80);
    playSongFile(pf, writeSong("GAME.1", big));
    std::lock_guard<std::mutex> lock(pf.music->mutex);
    EXPECT_EQ(pf.music->song.length, kSongBufferBytes);
    EXPECT_TRUE(pf.music->song.playing);
}

TEST_F(MusicPlayerTest, TicksFollowTheSampleClockWhateverTheBufferSize) {
    // 0 stands for advance(), which runs the ticks without making sound
    for (int chunk : {1, 37, 512, 4096, 0}) {
        Platform other;
        setMusicVolume(other, 15);
        playSongFile(other, writeSong("GAME.0", kLoopSong));
        if (chunk == 0) {
            other.music->advance(10 * kRate, kRate);
        } else {
            std::vector<std::int16_t> buf(2 * static_cast<std::size_t>(chunk));
            // The last chunk may overshoot 10 s. The worst case is 4096: 108 chunks make 442368
            // frames or 10.03 s, still short of tick 183 at about 10.05 s.
            for (int done = 0; done < 10 * kRate; done += chunk) other.music->render(buf.data(), chunk, kRate);
        }
        std::lock_guard<std::mutex> lock(other.music->mutex);
        EXPECT_EQ(other.music->ticks, 182u) << "chunks of " << chunk;  // 10 s at 1193182 / 65536 Hz
        // 182 ticks: the note went on at ticks 1, 41, 81, ..., 161 and off at 21, 61, ..., 181
        EXPECT_EQ(other.music->song.delay, 20 - (182 - 181)) << "chunks of " << chunk;
        // Bit 0x20 of register 0xB0 is the key bit of channel 0, clear since the note-off at tick
        // 181.
        EXPECT_EQ(other.music->opl.regs[0xB0] & 0x20, 0) << "chunks of " << chunk;
    }
}

TEST_F(MusicPlayerTest, LevelsAreTwoDecibelsApart) {
    auto rms = [&](int level) {
        Platform other;
        setMusicVolume(other, level);
        playSongFile(other, writeSong("GAME.0", kLoopSong));
        // Half a second of stereo. The note is held for 20 ticks, about 1.1 s, so its release
        // falls outside the measurement.
        std::vector<std::int16_t> buf(2 * kRate / 2);
        other.music->render(buf.data(), kRate / 2, kRate);
        double sum = 0;
        for (std::int16_t s : buf) sum += double(s) * s;
        return std::sqrt(sum / double(buf.size()));
    };
    double full = rms(15);
    ASSERT_GT(full, 100.0);
    EXPECT_NEAR(20 * std::log10(rms(14) / full), -2.0, 0.1);
    // Level 5 is ten steps of 2 dB below 15, hence -20 dB, a tenth of the amplitude. Level 0 does
    // not follow this scale: it is exact silence.
    EXPECT_NEAR(20 * std::log10(rms(5) / full), -20.0, 0.2);
    EXPECT_EQ(rms(0), 0.0);
    // Only the low four bits count: 31 is taken as 15, full gain.
    EXPECT_DOUBLE_EQ(levelGain(16 + 15), 1.0);
}

TEST_F(MusicPlayerTest, EveryChipSoundsAndAnUnknownOneIsRefused) {
    EXPECT_FALSE(selectOplChip(pf, "no-such-chip"));
    setMusicVolume(pf, 15);
    playSongFile(pf, writeSong("GAME.0", kLoopSong));
    for (const std::string& name : oplChipNames()) {
        ASSERT_TRUE(selectOplChip(pf, name));
        EXPECT_GT(render(0.3), 500) << name;  // the chip made afresh takes over the playing note
    }
}

// The samples of a 16-bit stereo WAV file written by the headless backend.
std::vector<std::int16_t> wavSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string all(bytes.begin(), bytes.end());
    std::size_t data = all.find("data");
    std::vector<std::int16_t> samples;
    if (data == std::string::npos) return samples;
    // The samples start 8 bytes after the tag is found, past its four letters and the four-byte
    // chunk size. The low byte is made unsigned so that its sign bit cannot spread over the high
    // byte: FF 00 reads as 255.
    for (std::size_t i = data + 8; i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) | (bytes[i + 1] << 8)));
    return samples;
}

int peakBetween(const std::vector<std::int16_t>& samples, double from, double to) {
    int peak = 0;
    // The time is cut to a whole frame before doubling, so the scan starts on a left sample: 0.1 s
    // gives frame 4410, index 8820. The end is exclusive, so the sample at 2.0 s belongs to the
    // later stretch alone.
    for (std::size_t i = static_cast<std::size_t>(from * kRate) * 2; i < samples.size() && i < static_cast<std::size_t>(to * kRate) * 2; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
}

TEST_F(MusicPlayerTest, HooksToTheBackendAndUnhooks) {
    for (bool byRemoval : {true, false}) {
        std::string wav = (dir / "out.wav").string();
        {
            std::unique_ptr<Backend> backend = makeHeadlessBackend(kRate);
            std::string error;
            ASSERT_TRUE(backend->setAudioOut(wav, error)) << error;
            // Declared after the backend and so destroyed before it, as it keeps a plain pointer
            // to it. The enclosing block ends both before the WAV file is read.
            Platform game;
            game.backend = backend.get();
            installMusicTimer(game);
            setMusicVolume(game, 15);
            playSongFile(game, writeSong("GAME.0", kLoopSong));
            backend->sleepUntilMicros(2000000);
            if (byRemoval) removeMusicTimer(game);
            else game.music.reset();  // the player goes while still hooked
            backend->sleepUntilMicros(4000000);
        }
        auto samples = wavSamples(wav);
        ASSERT_GE(samples.size(), 2u * 4 * kRate);
        EXPECT_GT(peakBetween(samples, 0.1, 2.0), 1000) << byRemoval;
        // Exact silence from 2.0 s on: once unhooked, the player does not even let the held note
        // die away.
        EXPECT_EQ(peakBetween(samples, 2.0, 4.0), 0) << byRemoval;
    }
}

TEST_F(MusicPlayerTest, OperationsWorkWithoutABackendAndAfterRemoval) {
    Platform bare;
    EXPECT_EQ(getMusicVolume(bare), 15);
    // A target moves the level only as ticks run. None run here, so the level stays at 15.
    setMusicVolumeTarget(bare, 3);
    EXPECT_EQ(getMusicVolume(bare), 15);
    setMusicVolume(bare, 0x17);
    EXPECT_EQ(getMusicVolume(bare), 7);
    // The timer was never installed on this Platform; removing it must still leave the later calls
    // working.
    removeMusicTimer(bare);
    resetSynth(bare);
    setMusicVolume(bare, 4);
    EXPECT_EQ(getMusicVolume(bare), 4);
    stopMusic(bare);
}

}  // namespace
}  // namespace qx
