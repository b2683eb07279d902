// Fast-forward and pause in a window run: the frames and the game clock are those of the normal
// pace, only the waiting on the wall clock changes. A backend of the test's own counts the wall
// clock, so nothing here waits.
#include <deque>

#include <gtest/gtest.h>

#include "platform/harness.h"
#include "platform/options.h"
#include "platform/platform.h"

namespace qx {
namespace {

// A window that is not there: its clock moves only when the player sleeps, and each poll of its
// events hands over what the test queued for that poll.
class WallClockBackend final : public Backend {
public:
    std::uint64_t now = 0;
    int polls = 0;
    std::deque<std::pair<int, InputEvent>> queued;  // (poll number, event)
    int audioPauses = 0;
    std::string status;

    void present(const std::uint8_t*, const std::uint8_t*) override {}
    std::uint64_t nowMicros() override { return now; }
    void sleepUntilMicros(std::uint64_t t) override { now = std::max(now, t); }
    double secondsSinceMidnight() override { return 0; }
    bool simulated() const override { return false; }
    void pollEvents(std::vector<InputEvent>& out) override {
        ++polls;
        while (!queued.empty() && queued.front().first <= polls) {
            out.push_back(queued.front().second);
            queued.pop_front();
        }
    }
    bool readJoystick(int, JoystickReading&) override { return false; }
    bool closeRequested() override { return false; }
    void setAudioSource(AudioSource*) override {}
    bool setAudioOut(const std::string&, std::string&) override { return true; }
    int audioSampleRate() const override { return kAudioSampleRate; }
    void setStatusLine(const std::string& text) override { status = text; }
    void pauseAudio(bool paused) override { audioPauses += paused ? 1 : 0; }
};

InputEvent comfort(Comfort c, bool down) { return {InputEvent::Kind::Comfort, static_cast<int>(c), down ? 1 : 0, 0}; }

struct Paced : ::testing::Test {
    WallClockBackend backend;
    Platform pf;
    void SetUp() override {
        pf.backend = &backend;
        std::string error;
        ASSERT_TRUE(setUpHarness(pf, RunOptions{}, error)) << error;
    }
    void TearDown() override { finishHarness(pf); }
    // One frame of the usual shape; the wall-clock microseconds it took.
    std::uint64_t frame() {
        const std::uint64_t start = backend.now;
        Word flag[1] = {0};
        startFrameTimer(pf, flag, kFrameUnits);
        takeKeySnapshot(pf);
        awaitFrameTimer(pf);
        return backend.now - start;
    }
};

constexpr std::uint64_t kFrame = kFrameUnits * kTimerUnitMicros;

TEST_F(Paced, FastForwardShortensOnlyTheWait) {
    struct Case {
        bool fast, turbo;
        std::uint64_t wall;
        std::string status;
    };
    const Case cases[] = {
        {false, false, kFrame, ""},
        {true, false, kFrame / kFastSpeed, "x3"},
        {false, true, kFrame / kTurboSpeed, "x10"},
        {true, true, kFrame / kTurboSpeed, "x10"},
    };
    for (const Case& c : cases) {
        pf.pacing.fastHeld = c.fast;
        pf.pacing.turbo = c.turbo;
        const std::uint64_t clock = pf.timer.clock;
        const std::int64_t number = pf.timer.frame;
        EXPECT_EQ(frame(), c.wall);
        EXPECT_EQ(pf.timer.clock - clock, kFrame) << "the game clock moves by whole frames";
        EXPECT_EQ(pf.timer.frame, number + 1);
        EXPECT_EQ(backend.status, c.status);
    }
    // A display-refresh wait (the fades) goes as fast too.
    pf.pacing.turbo = true;
    const std::uint64_t start = backend.now;
    waitRefresh(pf);
    EXPECT_EQ(backend.now - start, kRefreshMicros / kTurboSpeed);
}

TEST_F(Paced, TheKeysSwitchThePace) {
    std::vector<InputEvent> events = {comfort(Comfort::Fast, true)};
    for (const InputEvent& e : events) feedInputEvent(pf, e, false);
    EXPECT_EQ(pacingSpeed(pf.pacing), kFastSpeed);
    feedInputEvent(pf, comfort(Comfort::Turbo, true), false);
    feedInputEvent(pf, comfort(Comfort::Turbo, false), false);
    EXPECT_EQ(pacingSpeed(pf.pacing), kTurboSpeed);
    feedInputEvent(pf, comfort(Comfort::Turbo, true), false);
    EXPECT_EQ(pacingSpeed(pf.pacing), kFastSpeed);
    feedInputEvent(pf, comfort(Comfort::Fast, false), false);
    EXPECT_EQ(pacingSpeed(pf.pacing), 1);
    // None of it is a key of the game.
    for (int code = 0; code < 128; ++code) EXPECT_EQ(pf.input.live[static_cast<std::size_t>(code)], 0) << code;
}

// Paused, the run stands at the end of a frame; "step" lets exactly one more frame run, and the keys
// pressed meanwhile reach the game when the next frame starts.
TEST_F(Paced, PauseHoldsTheRunAndStepsOneFrameAtATime) {
    feedInputEvent(pf, comfort(Comfort::Pause, true), false);
    backend.queued = {
        {backend.polls + 4, {InputEvent::Kind::KeyDown, 57, 0, 0}},
        {backend.polls + 5, comfort(Comfort::Step, true)},
        {backend.polls + 9, comfort(Comfort::Pause, true)},
    };
    const std::uint64_t clock = pf.timer.clock;
    frame();  // ends, then holds until the step
    EXPECT_EQ(pf.timer.frame, 1);
    EXPECT_EQ(backend.status, "PAUSED");
    EXPECT_EQ(pf.input.live[57] & 1, 1) << "the key pressed while paused is there for frame 1";
    frame();  // the stepped frame, then held until the pause is switched off
    EXPECT_EQ(pf.timer.frame, 2);
    EXPECT_FALSE(pf.pacing.paused);
    EXPECT_EQ(pf.timer.clock - clock, 2 * kFrame) << "a pause is no game time";
    EXPECT_GT(backend.now, 2 * kFrame) << "a pause is wall-clock time";
    EXPECT_EQ(backend.audioPauses, 2);
    EXPECT_EQ(backend.status, "");
    frame();
    EXPECT_EQ(pf.timer.frame, 3);
}

TEST_F(Paced, TheFrameRateDisplayCountsFramesOnTheWallClock) {
    feedInputEvent(pf, comfort(Comfort::FrameRate, true), false);
    for (int k = 0; k < 10; ++k) frame();
    EXPECT_EQ(backend.status, "12.8 fps");
    pf.pacing.fastHeld = true;
    for (int k = 0; k < 45; ++k) frame();
    EXPECT_EQ(backend.status, "38.4 fps x3");
}

}  // namespace
}  // namespace qx
