// Save states and rewind on the demo game, the whole player in this process: the state keys reach
// it through the backend's events as a window's do, and the frames it shows after a load (or after
// letting go of rewind) are the very frames it showed after the moment the state holds.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "core/game.h"
#include "core/snapshot.h"
#include "platform/harness.h"
#include "platform/options.h"
#include "shell/save_states.h"
#include "shell/startup.h"
#include "support/scenario.h"

namespace qx {
namespace {

InputEvent comfort(Comfort c, bool down) { return {InputEvent::Kind::Comfort, static_cast<int>(c), down ? 1 : 0, 0}; }

// A window that is the headless backend underneath (its simulated clock, its silence), whose
// events are the state keys the test plans: each is given in the first poll of a frame, where the
// frame before it has just ended.
class KeyedBackend final : public Backend {
public:
    struct Planned {
        std::function<bool(const Game&)> when;  // given in the first frame at which this holds
        InputEvent event;
        int pollsAfterPrevious = -1;  // instead: given at this poll after the one before it was (a wait
                                      // inside the end of a frame polls without frames going on)
        std::int64_t givenAt = -1;              // the frame it was given at
        int textBox = 0;                        // what the game was doing then
        bool inBattle = false;
        bool midStep = false;
    };
    std::unique_ptr<Backend> inner = makeHeadlessBackend();
    const Game* game = nullptr;
    std::vector<Planned> plan;
    std::int64_t lastFrame = -1;

    void present(const std::uint8_t* p, const std::uint8_t* pal) override { inner->present(p, pal); }
    std::uint64_t nowMicros() override { return inner->nowMicros(); }
    void sleepUntilMicros(std::uint64_t t) override { inner->sleepUntilMicros(t); }
    double secondsSinceMidnight() override { return inner->secondsSinceMidnight(); }
    bool simulated() const override { return false; }
    int pollsSince = 0;
    void pollEvents(std::vector<InputEvent>& out) override {
        if (game == nullptr) return;
        ++pollsSince;
        for (Planned& p : plan) {
            if (p.givenAt >= 0 || p.pollsAfterPrevious < 0) continue;
            if (&p == &plan.front() || (&p)[-1].givenAt < 0 || pollsSince < p.pollsAfterPrevious) break;
            give(p, out);
            return;
        }
        if (game->pf.timer.frame == lastFrame) return;
        lastFrame = game->pf.timer.frame;
        for (Planned& p : plan) {
            if (p.givenAt >= 0 || p.pollsAfterPrevious >= 0 || !p.when(*game)) continue;
            give(p, out);
            break;
        }
    }
    void give(Planned& p, std::vector<InputEvent>& out) {
        p.givenAt = game->pf.timer.frame;
        p.textBox = game->textBoxShowing;
        p.inBattle = game->battle != nullptr;
        p.midStep = game->map.motion[0].xStep != 0 || game->map.motion[0].yStep != 0;
        out.push_back(p.event);
        pollsSince = 0;
    }
    bool readJoystick(int j, JoystickReading& r) override { return inner->readJoystick(j, r); }
    bool closeRequested() override { return false; }
    void setAudioSource(AudioSource* s) override { inner->setAudioSource(s); }
    bool setAudioOut(const std::string& path, std::string& error) override { return inner->setAudioOut(path, error); }
    int audioSampleRate() const override { return inner->audioSampleRate(); }
};

struct StatesRun : ::testing::Test {
    test::TempDir dir;
    std::unique_ptr<KeyedBackend> keyed = std::make_unique<KeyedBackend>();
    std::unique_ptr<Game> g = std::make_unique<Game>();
    std::string dumps = dir.file("frames");

    // Plays the demo with `input` until frame `frames`, the planned keys given as planned.
    void play(const std::string& input, std::int64_t frames, bool keepForRewind = false) {
        RunOptions options;
        options.inputFile = dir.file("input.txt");
        test::writeTextFile(options.inputFile, input);
        options.frames = frames;
        options.dumpFramesDir = dumps;
        std::filesystem::create_directories(dumps);
        g->pf.backend = keyed.get();
        g->pf.states.keepForRewind = keepForRewind;
        keyed->game = g.get();
        std::string error;
        ASSERT_TRUE(setUpHarness(g->pf, options, error)) << error;
        seedRandom(g->rng, 7);
        StartOptions start;
        start.commandLine = QX_BINARY_DIR "/demo.rpg";
        start.seedGiven = true;
        start.saveDir = dir.path + "/";
        EXPECT_EQ(runPlayer(*g, start), 0);
        finishHarness(g->pf);
    }
    // Another run of the player in the same folder (its saves and states), its frames in `frames`.
    void playAgain(const std::string& frames) {
        g = std::make_unique<Game>();
        keyed = std::make_unique<KeyedBackend>();
        dumps = dir.file(frames);
    }
    void plan(std::function<bool(const Game&)> when, Comfort c, bool down = true) {
        keyed->plan.push_back({std::move(when), comfort(c, down)});
    }
    void planAfterPolls(int polls, Comfort c, bool down) {
        keyed->plan.push_back({nullptr, comfort(c, down), polls});
    }
    static std::function<bool(const Game&)> atFrame(std::int64_t f) {
        return [f](const Game& game) { return game.pf.timer.frame >= f; };
    }
    std::string frame(std::int64_t n, const std::string& in = "") {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06lld.bmp", static_cast<long long>(n));
        return test::readBytes((in.empty() ? dumps : in) + name);
    }
    // Frames from..from+count-1 against those `later` frames on.
    void expectSameFrames(std::int64_t from, std::int64_t later, int count) {
        int differing = 0;
        for (int k = 0; k < count; ++k) {
            const std::string a = frame(from + k), b = frame(from + later + k);
            ASSERT_FALSE(a.empty()) << from + k;
            if (a != b) ++differing;
        }
        EXPECT_EQ(differing, 0) << "of " << count << " frames from " << from;
    }
};

constexpr int kRun = 40;  // frames played after the save, then again after the load

// The demo from its title: a new game, the opening's text box, then pacing in the pond's grass
// until its creatures attack (from frame 210; the battle waits for the heroes' commands after that).
std::string toThePond() {
    std::string s = "50 tap SPACE\n100 tap SPACE\n185 hold DOWN 10\n";
    for (int f = 200; f < 360; f += 40) s += std::to_string(f) + " hold LEFT 18\n" + std::to_string(f + 20) + " hold RIGHT 18\n";
    return s;
}

struct StateCase {
    const char* name;
    std::string input;
    int saveAt;
    // Input this many frames after the save, and again as long after the load.
    std::vector<std::pair<int, std::string>> afterSave;
    bool textBox, battle, midStep;
    bool loadInBattle = false;  // the load key is pressed in a battle that began after the save
};

class StatesCases : public StatesRun, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StatesCases, ALoadedStateGivesTheFramesThatFollowedItsMoment) {
    const StateCase& c = GetParam();
    std::string input = c.input;
    for (int from : {c.saveAt, c.saveAt + kRun})
        for (const auto& [offset, event] : c.afterSave) input += std::to_string(from + offset) + " " + event + "\n";
    plan(atFrame(c.saveAt), Comfort::SaveState);
    plan(atFrame(c.saveAt + kRun), Comfort::LoadState);
    play(input, c.saveAt + 2 * kRun + 2);
    const KeyedBackend::Planned& save = keyed->plan[0];
    ASSERT_EQ(save.givenAt, c.saveAt);
    EXPECT_EQ(save.textBox > 0, c.textBox);
    EXPECT_EQ(save.inBattle, c.battle);
    EXPECT_EQ(save.midStep, c.midStep);
    ASSERT_EQ(keyed->plan[1].givenAt, c.saveAt + kRun);
    EXPECT_EQ(keyed->plan[1].inBattle, c.loadInBattle);
    expectSameFrames(c.saveAt, kRun, kRun);
    // The game moved on in those frames: they are not one still picture.
    int changes = 0;
    for (int k = 1; k < kRun; ++k) changes += frame(c.saveAt + k) != frame(c.saveAt + k - 1) ? 1 : 0;
    EXPECT_GT(changes, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Demo, StatesCases,
    ::testing::Values(StateCase{"TextBoxOpenAndItsScriptWaiting", "50 tap SPACE\n", 92, {{8, "tap SPACE"}}, true, false, false},
                      // The walk meets a battle before the load: the load leaves it for the map.
                      StateCase{"OnTheMapMidStep", "50 tap SPACE\n100 tap SPACE\n128 hold DOWN 12\n", 140,
                                {{5, "hold LEFT 9"}, {20, "hold UP 12"}}, false, false, true, true},
                      StateCase{"BattleInProgress", toThePond(), 400, {}, false, true, false, true}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

// Rewind held for twenty of its steps, during the opening's walk: the game plays on from twenty
// frames back, and the frames it gives then are those it gave from there the first time.
TEST_F(StatesRun, LettingGoOfRewindPlaysOnFromTheFrameItReached) {
    constexpr int kAt = 135, kBack = 20;
    plan(atFrame(kAt), Comfort::Rewind, true);
    planAfterPolls(kBack, Comfort::Rewind, false);
    play("50 tap SPACE\n100 tap SPACE\n", kAt + 30, true);
    ASSERT_EQ(keyed->plan[0].givenAt, kAt);
    ASSERT_GE(keyed->plan[1].givenAt, 0);
    expectSameFrames(kAt - kBack, kBack, kBack);
    EXPECT_TRUE(frame(kAt - kBack) != frame(kAt - 1));
    const RewindMemory m = rewindMemory(g->pf);
    EXPECT_GT(m.frames, 20u);
    EXPECT_LE(m.used, m.budget);
}

// A state taken in a random battle, loaded on the title screen of the next run: the battle goes on
// with the frames of the first run.
TEST_F(StatesRun, ABattleStateLoadsOnTheNextRunsTitleScreen) {
    plan(atFrame(400), Comfort::SaveState);
    play(toThePond(), 400 + kRun + 2);
    ASSERT_TRUE(keyed->plan[0].inBattle);
    const std::string first = dumps;
    playAgain("again");
    plan(atFrame(20), Comfort::LoadState);
    play("", 20 + kRun + 2);
    ASSERT_EQ(keyed->plan[0].givenAt, 20);
    EXPECT_FALSE(keyed->plan[0].inBattle);
    int differing = 0;
    for (int k = 0; k < kRun; ++k) differing += frame(400 + k, first) != frame(20 + k) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

// Paused at the end of frame 100, a state is saved there and the pause holds until it is let go;
// loaded later, the frames after it are those after frame 100.
TEST_F(StatesRun, AStateIsSavedWhilePausedAtTheFrameThePauseHolds) {
    plan(atFrame(100), Comfort::Pause);
    planAfterPolls(3, Comfort::SaveState, true);
    planAfterPolls(3, Comfort::Pause, true);
    plan(atFrame(141), Comfort::LoadState);
    play("50 tap SPACE\n100 tap SPACE\n", 162);
    EXPECT_EQ(keyed->plan[1].givenAt, 100);  // in the pause at the end of frame 100
    EXPECT_GE(keyed->plan[2].givenAt, 0);
    EXPECT_EQ(keyed->plan[3].givenAt, 141);
    expectSameFrames(101, 40, 20);
}

// A slot saved once, then read back as it is and spoiled in the ways a slot can be.
TEST_F(StatesRun, AStateOfAnotherGameOrVersionOrDamagedIsRefused) {
    plan(atFrame(92), Comfort::SaveState);
    play("50 tap SPACE\n", 95);
    const std::string path = stateFilePath(g->paths, 1);
    const std::string good = test::readBytes(path);
    ASSERT_GT(good.size(), 4000u);
    EXPECT_EQ(path, dir.path + "/demo.state1");
    struct Spoil {
        const char* what;
        std::function<void(std::string&)> change;
        const char* error;  // a part of the message
    };
    const Spoil spoils[] = {
        {"as it is", [](std::string&) {}, ""},
        {"another version", [](std::string& b) { b[8] ^= 1; }, "another version of the player"},
        {"another game", [](std::string& b) { b[16] ^= 1; }, "another game"},
        {"cut short", [](std::string& b) { b.resize(b.size() - 100); }, "is damaged"},
        {"a changed byte", [](std::string& b) { b[b.size() - 50] ^= 0x40; }, "is damaged"},
        {"no state at all", [](std::string& b) { b = "hello"; }, "is no save state"},
    };
    for (const Spoil& s : spoils) {
        std::string bytes = good;
        s.change(bytes);
        test::writeTextFile(path, bytes);
        StateSummary summary;
        std::vector<std::uint8_t> snapshot;
        std::string error;
        const bool read = readStateFile(*g, 1, summary, snapshot, error);
        EXPECT_EQ(read, *s.error == 0) << s.what << ": " << error;
        EXPECT_NE(error.find(s.error), std::string::npos) << s.what << ": " << error;
        if (read) {
            EXPECT_GT(summary.savedAt, 0);
            std::string problem;
            EXPECT_TRUE(restoreSnapshot(*g, snapshot, problem)) << problem;
        }
    }
    std::string error;
    StateSummary summary;
    std::vector<std::uint8_t> snapshot;
    EXPECT_FALSE(readStateFile(*g, 2, summary, snapshot, error));
    EXPECT_EQ(error, "the slot is empty");
    // A whole state whose arrays have lengths the game never gives them is refused, and the game
    // stays as it was.
    std::vector<std::uint8_t> odd;
    g->recordBuffer.resize(10);
    takeSnapshot(*g, odd);
    g->recordBuffer.assign(Game::kRecordBufferWords, 7);
    EXPECT_FALSE(restoreSnapshot(*g, odd, error));
    EXPECT_EQ(g->recordBuffer.size(), Game::kRecordBufferWords);
    EXPECT_EQ(g->recordBuffer[100], 7);
}

}  // namespace
}  // namespace qx
