// A started game in this process, standing on its first map, and input fed to it from the frame
// that runs next on: the party screens and shops are then run directly, the way the map frame
// runs them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game.h"
#include "menus/heroes.h"
#include "menus/items.h"
#include "platform/harness.h"
#include "shell/startup.h"
#include "shell/title.h"
#include "support/scenario.h"

namespace qx::test {

struct MenuGame : ::testing::Test {
    TempDir dir;
    HeadlessGame hg{"", dir, 1000000};
    Game& g = *hg.game;

    void start(const authoring::GameFile& game) {
        const std::string file = dir.file("quest.rpg");
        writeGame(game, file);
        startFile(file);
    }
    void startFile(const std::string& file) {
        StartOptions opts;
        opts.commandLine = file;
        opts.seedGiven = true;
        startUp(g, opts, true);
        prepareNewGame(g);
        enterFirstMap(g);
    }
    // Events of an input script, with frame 0 standing for the frame that runs next; events left
    // over from an earlier script are dropped. The run ends
    // (ExitRequest) 300 frames after the last event, so that a screen that fails to close fails the
    // test instead of hanging it.
    void input(const std::string& script) {
        std::vector<ReplayEvent> events;
        std::string error;
        ASSERT_TRUE(parseInputScript(script, "test", events, error)) << error;
        Harness& h = *g.pf.harness;
        h.events.clear();  // what an earlier script still had for later frames is dropped
        h.nextEvent = 0;
        std::int64_t last = g.pf.timer.frame;
        for (ReplayEvent e : events) {
            e.frame += g.pf.timer.frame + 1;
            last = e.frame;
            h.events.push_back(e);
        }
        h.frameLimit = last + 300;
    }
    std::int64_t frame() const { return g.pf.timer.frame; }
    int pixel(int page, int x, int y) const {
        return g.pf.video.pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(y * 320 + x)];
    }
    void TearDown() override { finishCleanExit(g); }
};

}  // namespace qx::test
