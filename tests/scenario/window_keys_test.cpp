// The whole player in a window (SDL's display-less driver), keys pressed on the desktop: the
// window's own combination never reaches the game.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "core/game.h"
#include "platform/harness.h"
#include "platform/options.h"
#include "shell/startup.h"
#include "support/scenario.h"
#include "support/sdl_keys_pushed.h"

namespace qx {
namespace {

using test::pushKey;

void pressAltEnter() {
    pushKey(SDL_SCANCODE_LALT, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    pushKey(SDL_SCANCODE_RETURN, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    pushKey(SDL_SCANCODE_RETURN, false);
    pushKey(SDL_SCANCODE_LALT, false);
}

// Alt + Enter on the title (where Alt, a cancel key, would end the program) and on the map (where
// it would open the party menu): the recording of what the game saw holds only the Enter that
// leaves the title, and the run lasts to its frame limit.
TEST(WindowKeys, AltEnterOnTheTitleAndTheMapReachesNothing) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::TempDir dir;
    const std::string game = dir.file("test.rpg");
    test::writeGame(test::defaultGame(), game);
    setenv("TEMP", dir.path.c_str(), 1);

    RunOptions options;
    options.recordFile = dir.file("rec.txt");
    options.frames = 40;
    std::string error;
    std::unique_ptr<Backend> backend = makeSdlBackend(options.display, error);
    ASSERT_NE(backend, nullptr) << error;
    auto g = std::make_unique<Game>();
    g->pf.backend = backend.get();
    ASSERT_TRUE(setUpHarness(g->pf, options, error)) << error;

    using std::chrono::milliseconds;
    std::thread desktop([] {
        std::this_thread::sleep_for(milliseconds(800));
        pressAltEnter();
        std::this_thread::sleep_for(milliseconds(500));
        pushKey(SDL_SCANCODE_RETURN, true);
        std::this_thread::sleep_for(milliseconds(100));
        pushKey(SDL_SCANCODE_RETURN, false);
        std::this_thread::sleep_for(milliseconds(800));
        pressAltEnter();
    });
    StartOptions start;
    start.commandLine = game;
    const int status = runPlayer(*g, start);
    desktop.join();
    finishHarness(g->pf);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(g->pf.timer.frame, 40);
    const std::string rec = test::readTextFile(options.recordFile);
    EXPECT_EQ(rec.find("ALT"), std::string::npos) << rec;
    const std::size_t enter = rec.find("down ENTER");
    ASSERT_NE(enter, std::string::npos) << rec;
    EXPECT_EQ(rec.find("down ENTER", enter + 1), std::string::npos) << rec;
    g.reset();
    backend.reset();
    unsetenv("TEMP");
}

}  // namespace
}  // namespace qx
