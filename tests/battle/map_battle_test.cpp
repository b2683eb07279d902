// Battles of the demo game met on the map: the party walks into the grass by the pond until the
// pond's creatures attack, fights with the use key, and the map goes on. Played in this process on
// the headless platform, with screenshots taken in the battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/game.h"
#include "platform/harness.h"
#include "platform/platform.h"
#include "shell/startup.h"
#include "shell/title.h"
#include "support/scenario.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int frames = 0;
    int afterBattle = 0, battleResult = -1, partyWiped = 0;
    int level = 0, exp = 0;
    std::int32_t money = 0;
    std::vector<std::string> shots;  // screenshot files, in order
    int exited = 0, quit = 0, x = 0, y = 0;
};

// Walk into the pond's grass and pace there; then the use key every third frame, F12 every 40.
std::string paceByThePond() {
    std::string s = "5 hold DOWN 10\n";
    for (int f = 20; f < 180; f += 40) s += std::to_string(f) + " hold LEFT 18\n" + std::to_string(f + 20) + " hold RIGHT 18\n";
    return s;
}
std::string pondScript(int until) {
    std::string s = paceByThePond();
    for (int f = 181; f < until; f += 3) s += std::to_string(f) + " tap " + (f % 40 == 1 ? "F12" : "ENTER") + "\n";
    return s;
}

class MapBattle : public ::testing::Test {
protected:
    Outcome play(const std::string& script, int frames, bool weakHero = false) {
        test::TempDir dir;
        test::HeadlessGame hg(script, dir, frames);
        Game& g = *hg.game;
        StartOptions opts;
        opts.commandLine = QX_BINARY_DIR "/demo.rpg";
        opts.seedGiven = true;
        opts.screenshotDir = dir.path + "/shots/";
        fs::create_directories(opts.screenshotDir);
        seedRandom(g.rng, 1);
        if (const char* d = std::getenv("QX_BATTLE_DUMP")) g.pf.harness->dumpDir = d;  // to look at the frames
        Outcome o;
        try {
            startUp(g, opts, true);
            g.paths.screenshotDir = opts.screenshotDir;
            prepareNewGame(g);
            enterFirstMap(g);
            if (weakHero) g.party.slots[0].stats[stat::hp] = {1, 40};
            while (mapFrame(g) && g.battleResult == 0) {  // until the first battle is won (or the party falls)
            }
        } catch (const ExitRequest&) {
            o.exited = 1;
        }
        o.quit = g.quitRequested;
        o.x = g.map.trail[0].x, o.y = g.map.trail[0].y;
        o.frames = static_cast<int>(g.pf.timer.frame);
        o.afterBattle = g.afterBattle, o.battleResult = g.battleResult, o.partyWiped = g.partyWiped;
        o.level = g.party.slots[0].stats[stat::level][stat::cur];
        o.exp = g.party.slots[0].exp[0];
        o.money = g.inv.money;
        for (const auto& e : fs::directory_iterator(opts.screenshotDir)) o.shots.push_back(test::readBytes(e.path().string()));
        std::sort(o.shots.begin(), o.shots.end());
        return o;
    }
};

// A screenshot of the battle: the status display's box edges (colour 28) at its corners.
bool showsBattle(const std::string& bytes) {
    test::Bitmap bmp;
    test::TempDir d;
    test::writeTextFile(d.file("s.bmp"), bytes);
    if (!test::readBitmap(d.file("s.bmp"), bmp)) return false;
    return bmp.pixel(1, 4) == bmp.pixel(131, 4) && bmp.pixel(1, 4) == bmp.pixel(1, 13) && bmp.pixel(1, 4) != bmp.pixel(60, 9);
}

TEST_F(MapBattle, ThePondsCreaturesAttackAndAreBeaten) {
    const Outcome o = play(pondScript(1800), 1800);
    ASSERT_EQ(o.battleResult, 1) << "no battle won in " << o.frames << " frames (exit " << o.exited << ", quit " << o.quit
                                 << ", at " << o.x << "," << o.y << ", wiped " << o.partyWiped << ")";
    EXPECT_EQ(o.battleResult, 1);
    EXPECT_EQ(o.partyWiped, 0);
    EXPECT_GT(o.money, 50);  // the demo starts with 50 coins
    EXPECT_TRUE(o.level >= 1 || o.exp > 0);  // the experience went to the hero
    ASSERT_FALSE(o.shots.empty());
    EXPECT_TRUE(std::any_of(o.shots.begin(), o.shots.end(), showsBattle));
}

TEST_F(MapBattle, TheSameSeedPlaysTheSameBattle) {
    const Outcome a = play(pondScript(900), 900), b = play(pondScript(900), 900);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.money, b.money);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.exp, b.exp);
    EXPECT_EQ(a.shots, b.shots);
    EXPECT_FALSE(a.shots.empty());
}

TEST_F(MapBattle, AFallenPartyEndsTheMapLoop) {
    const std::string script = paceByThePond();
    const Outcome o = play(script, 3000, true);
    EXPECT_EQ(o.partyWiped, 1);
    EXPECT_EQ(o.battleResult, 0);
}

}  // namespace
}  // namespace qx
