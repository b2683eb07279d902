// Frame counting, the end of a run, frame dumps, the recording and the audio file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "runtime_fixture.h"

namespace qx {
namespace {

using test::HeadlessPlatform;

// The stream iterators skip no whitespace, so binary bytes arrive unchanged. A file that cannot be
// opened gives an empty vector, which is why the callers check the size before they index into the
// result.
std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Joins four bytes, low byte first, as WAV headers store them: hex 44 AC 00 00 gives 44100. The
// top byte is widened to unsigned before its shift, because as an int a value of 128 or more would
// be shifted into the sign bit. Nothing checks the range, so at + 3 must lie inside b.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The limit is the number of the last frame to run and frames count from 0, so a limit of n ends n
// + 1 frames: 0 gives 1, 37 gives 38. The event at frame 5000 is still pending each time, which
// shows that unread input does not delay the end.
TEST(RuntimeFrames, FramesOptionEndsTheRunWhenThatFrameEnds) {
    for (std::int64_t n : {0, 1, 37}) {
        HeadlessPlatform h;
        RunOptions o;
        o.frames = n;
        ASSERT_TRUE(h.start(o, "5000 down ENTER\n"));
        EXPECT_EQ(h.runUntilExit(), n + 1) << n;
        EXPECT_TRUE(h.pf.exiting);
        // The clean exit's own waits go on without a second ExitRequest.
        EXPECT_NO_THROW(awaitFrameTimer(h.pf));
    }
}

TEST(RuntimeFrames, HeadlessRunEnds1000FramesAfterTheLastEvent) {
    struct Case {
        const char* script;
        std::int64_t frames;
    };
    // An empty script counts from frame 0, so frames 0 to 1000 end, 1001 in all. A hold counts
    // from its release: 2 + 40 = 42, the run leaves at frame 1042, and that is the 1043rd frame.
    for (const Case& c : {Case{"", 1001}, Case{"3 down A\n10 up A\n", 1011}, Case{"2 hold A 40\n", 1043}}) {
        HeadlessPlatform h;
        ASSERT_TRUE(h.start(RunOptions{}, c.script));
        EXPECT_EQ(h.runUntilExit(), c.frames) << c.script;
    }
}

TEST(RuntimeFrames, EventsEnterWhenTheirFrameStarts) {
    HeadlessPlatform h;
    ASSERT_TRUE(h.start(RunOptions{}, "0 tap A\n2 down B\n2 tap C\n3 up B\n"));
    Word flag[1];
    std::vector<std::array<int, 3>> seen;
    for (int f = 0; f < 5; ++f) {
        startFrameTimer(h.pf, flag, kFrameUnits);
        takeKeySnapshot(h.pf);
        seen.push_back({keyState(h.pf, 30), keyState(h.pf, 48), keyState(h.pf, 46)});
        awaitFrameTimer(h.pf);
    }
    // The columns are A, B and C. A tap goes down and up before the snapshot, so only the press
    // bit is left (2), while B is still down in frame 2 (3). B's release enters at the start of
    // frame 3, so its state goes straight from 3 to 0 and never shows the 1 of a key that is
    // merely held.
    const std::vector<std::array<int, 3>> want = {{2, 0, 0}, {0, 0, 0}, {0, 3, 2}, {0, 0, 0}, {0, 0, 0}};
    EXPECT_EQ(seen, want);
}

TEST(RuntimeFrames, FrameTimerPacesFramesAt80Units) {
    HeadlessPlatform h;
    ASSERT_TRUE(h.start(RunOptions{}));
    Word flag[1];
    const std::uint64_t t0 = h.pf.backend->nowMicros();
    for (int i = 0; i < 2; ++i) {
        startFrameTimer(h.pf, flag, kFrameUnits);
        awaitFrameTimer(h.pf);
    }
    // One unit is 976 microseconds, so a frame lasts 78080 and two last 156160. The simulated
    // clock moves only by waiting, which allows an exact comparison here.
    EXPECT_EQ(h.pf.backend->nowMicros() - t0, 2 * 80 * 976u);
    EXPECT_EQ(h.pf.timer.frame, 2);
    // Work that overruns the interval: the wait returns at once.
    startFrameTimer(h.pf, flag, kFrameUnits);
    // 200000 microseconds is well past the 78080 of one frame, so the timer has run out before the
    // wait begins and the clock must not move any further.
    h.pf.backend->sleepUntilMicros(h.pf.backend->nowMicros() + 200000);
    const std::uint64_t t1 = h.pf.backend->nowMicros();
    awaitFrameTimer(h.pf);
    EXPECT_EQ(h.pf.backend->nowMicros(), t1);
}

TEST(RuntimeFrames, DumpsEveryFrameUnderItsNumber) {
    HeadlessPlatform h;
    RunOptions o;
    o.frames = 2;
    // Neither dump nor sub exists yet, so the set-up has to create both levels.
    o.dumpFramesDir = h.tempDir() + "/dump/sub";
    ASSERT_TRUE(h.start(o));
    enterPlanarVideo(h.pf);
    // The pixel goes to page 1 and that page is made the displayed one, so the dump must follow
    // the displayed page to show it.
    h.pf.video.pages[1][0] = 15;             // top-left pixel, white in the mode's palette
    h.pf.video.displayed = 1;
    EXPECT_EQ(h.runUntilExit(), 3);
    for (const char* name : {"frame-000000.bmp", "frame-000001.bmp", "frame-000002.bmp"}) {
        const auto bmp = readBytes(o.dumpFramesDir + "/" + name);
        // The header takes 54 bytes. A row is 320 x 3 = 960 bytes, already a multiple of 4, so the
        // BMP format adds no padding and the offsets below can be computed directly.
        ASSERT_EQ(bmp.size(), 54u + 320 * 200 * 3) << name;
        EXPECT_EQ(bmp[0], 'B');
        // Bottom row first: the top-left pixel is the first of the last row, components x 4.
        const std::size_t topLeft = 54 + 199 * 320 * 3;
        EXPECT_EQ(bmp[topLeft], 252) << name;
        EXPECT_EQ(bmp[54], 0) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(o.dumpFramesDir + "/frame-000003.bmp"));
}

TEST(RuntimeFrames, WaitingForAKeyEndsAFrameEvery80Units) {
    HeadlessPlatform h;
    RunOptions o;
    o.frames = 4;
    o.dumpFramesDir = h.tempDir();
    ASSERT_TRUE(h.start(o));
    const std::uint64_t t0 = h.pf.backend->nowMicros();
    EXPECT_THROW(waitForKeyPress(h.pf), ExitRequest);
    // Frames 0..4 ended, the last no earlier than 5 x 80 units into the wait.
    EXPECT_GE(h.pf.backend->nowMicros() - t0, 5 * 80 * 976u);
    // The limit of 4 lets five frames end, 390400 microseconds. The end may be noticed late, but
    // by less than one refresh.
    EXPECT_LT(h.pf.backend->nowMicros() - t0, 5 * 80 * 976u + kRefreshMicros);
    EXPECT_TRUE(std::filesystem::exists(o.dumpFramesDir + "/frame-000004.bmp"));
}

// Plays a script while recording it, then feeds the recording to a second platform and compares
// what the program saw in each frame. Only input events travel through the file, so the stick's
// presence, the key table and the joystick settings must be set alike by hand on both platforms,
// or the traces would differ for reasons that have nothing to do with the recording.
TEST(RuntimeFrames, RecordingReplaysTheSameRun) {
    HeadlessPlatform first;
    const std::string dir = first.tempDir();
    RunOptions o;
    o.recordFile = dir + "/rec.txt";
    o.frames = 30;
    ASSERT_TRUE(first.start(o, "0 joy 0 axis 400 400\n1 down SPACE\n4 tap 51\n6 hold ENTER 12\n8 joy 0 axis 100 700\n9 joy 0 button 2 1\n20 joy 0 off\n25 up SPACE\n"));
    first.pf.input.joyPresent[0] = -1;
    // Each pass adds 24 numbers to the trace, 21 control entries and three key states. The loop
    // has no end of its own: the ExitRequest of the frame limit breaks it, and the trace gathered
    // so far is returned.
    auto play = [](HeadlessPlatform& h) {
        std::vector<int> trace;
        Word flag[1];
        try {
            for (;;) {
                startFrameTimer(h.pf, flag, kFrameUnits);
                takeKeySnapshot(h.pf);
                readControls(h.pf);
                for (int i = 0; i < 21; ++i) trace.push_back(h.pf.input.controls[static_cast<std::size_t>(i)]);
                for (int code : {57, 51, 28}) trace.push_back(keyState(h.pf, code));
                awaitFrameTimer(h.pf);
            }
        } catch (const ExitRequest&) {
        }
        return trace;
    };
    for (HeadlessPlatform* h : {&first}) {
        h->pf.input.keyTable = {72, 80, 75, 77, 57, 28, 29, 1, 56, 1, 15, 36, 51};
        h->pf.input.joystick[9] = 150, h->pf.input.joystick[10] = 650, h->pf.input.joystick[13] = 2, h->pf.input.joystick[14] = 3;
    }
    const std::vector<int> trace1 = play(first);
    // The recording has to be finished before it is read back, since the first platform stays
    // alive until the end of the test.
    finishHarness(first.pf);
    std::ifstream recorded(o.recordFile);
    const std::string text{std::istreambuf_iterator<char>(recorded), std::istreambuf_iterator<char>()};
    // The recording holds single events, not the script's shorthand: the tap of code 51 becomes a
    // down and an up of COMMA, and the hold of ENTER from frame 6 for 12 frames ends as an up at
    // 18. The newline in front makes each text match only at the start of a line.
    for (const char* line : {"\n0 joy 0 axis 400 400\n", "\n1 down SPACE\n", "\n4 down COMMA\n4 up COMMA\n", "\n18 up ENTER\n",
                             "\n8 joy 0 axis 100 700\n", "\n9 joy 0 button 2 1\n", "\n20 joy 0 off\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

    HeadlessPlatform second;
    RunOptions o2;
    o2.inputFile = o.recordFile;
    o2.frames = 30;
    ASSERT_TRUE(second.start(o2));
    second.pf.input.joyPresent[0] = -1;
    second.pf.input.keyTable = first.pf.input.keyTable;
    second.pf.input.joystick[9] = 150, second.pf.input.joystick[10] = 650, second.pf.input.joystick[13] = 2, second.pf.input.joystick[14] = 3;
    const std::vector<int> trace2 = play(second);
    EXPECT_EQ(trace1, trace2);
    // The run saw the key repeats of the held Space and the stick's down direction.
    EXPECT_NE(std::count(trace1.begin(), trace1.end(), 3), 0);
}

TEST(RuntimeFrames, AudioFileLengthIsTheSimulatedTime) {
    // Declared before the platform, so it is destroyed after it: the backend works through a plain
    // pointer to this source.
    struct Tone : AudioSource {
        std::int64_t frames = 0;
        void render(std::int16_t* out, int n, int) override {
            for (int i = 0; i < n; ++i) out[2 * i] = out[2 * i + 1] = 1000;
            frames += n;
        }
    } tone;
    HeadlessPlatform h;
    RunOptions o;
    o.audioOut = h.tempDir() + "/music.wav";
    o.frames = 9;
    ASSERT_TRUE(h.start(o));
    h.pf.backend->setAudioSource(&tone);
    EXPECT_EQ(h.runUntilExit(), 10);
    // One more refresh after the last frame shows that the sound follows the clock and not the
    // frame count.
    waitRefresh(h.pf);
    const std::uint64_t micros = h.pf.backend->nowMicros();
    finishHarness(h.pf);
    const auto wav = readBytes(o.audioOut);
    ASSERT_GE(wav.size(), 44u);
    // The division rounds down, so a sample frame that has only partly elapsed is not written.
    // Each one takes 4 bytes, two channels of 16 bits, after a header of 44; the RIFF size at
    // offset 4 leaves out its own first 8 bytes, hence 36.
    const std::uint64_t frames = micros * 44100 / 1000000;
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(le32(wav, 4), 36 + frames * 4);
    EXPECT_EQ(le32(wav, 24), 44100u);
    EXPECT_EQ(le32(wav, 40), frames * 4);
    EXPECT_EQ(wav.size(), 44 + frames * 4);
    EXPECT_EQ(static_cast<std::uint64_t>(tone.frames), frames);
    EXPECT_EQ(wav[44], 1000 & 0xFF);
}

TEST(RuntimeFrames, AudioKeepsTimeWithoutAFile) {
    struct Counter : AudioSource {
        std::int64_t rendered = 0, advanced = 0;
        void render(std::int16_t*, int n, int) override { rendered += n; }
        void advance(int n, int) override { advanced += n; }
    } counter;
    HeadlessPlatform h;
    h.pf.backend->setAudioSource(&counter);
    h.pf.backend->sleepUntilMicros(1000000);
    h.pf.backend->sleepUntilMicros(1500001);
    EXPECT_EQ(counter.rendered, 0);
    // 1.5 seconds at 44100 give 66150, and the odd microsecond is too short for another sample
    // frame. The total must hold over both sleeps together. Without a file the source is only
    // moved forward, never rendered.
    EXPECT_EQ(counter.advanced, 66150);
}

TEST(RuntimeFrames, BadHarnessFilesAreErrors) {
    HeadlessPlatform h;
    const std::string dir = h.tempDir();
    std::ofstream(dir + "/file") << "x";
    struct Case {
        RunOptions o;
    };
    RunOptions missingInput, badRecord, badDump, badAudio;
    missingInput.inputFile = dir + "/none.txt";
    badRecord.recordFile = dir + "/no/such/dir/rec.txt";
    // A directory cannot be made below a regular file, so this fails although missing directories
    // are otherwise created.
    badDump.dumpFramesDir = dir + "/file/sub";
    badAudio.audioOut = dir + "/no/such/dir/a.wav";
    for (const RunOptions& o : {missingInput, badRecord, badDump, badAudio}) {
        std::string error;
        EXPECT_FALSE(setUpHarness(h.pf, o, error));
        EXPECT_FALSE(error.empty());
    }
    std::ofstream(dir + "/bad.txt") << "1 down ENTER\n2 jump\n";
    RunOptions badLine;
    badLine.inputFile = dir + "/bad.txt";
    std::string error;
    EXPECT_FALSE(setUpHarness(h.pf, badLine, error));
    EXPECT_NE(error.find("bad.txt:2"), std::string::npos) << error;
}

TEST(RuntimeFrames, HeadlessClockIsTheTimeOfDayFromMidnight) {
    HeadlessPlatform h;
    EXPECT_EQ(h.pf.backend->secondsSinceMidnight(), 0.0);
    // 3723.5 seconds, which is 01:02:03.5 on a clock that starts at midnight.
    h.pf.backend->sleepUntilMicros(3723500000ull);
    EXPECT_DOUBLE_EQ(h.pf.backend->secondsSinceMidnight(), 3723.5);
}

}  // namespace
}  // namespace qx
