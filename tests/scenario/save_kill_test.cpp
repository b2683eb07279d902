// The player killed (SIGKILL) at random moments while it saves, again and again: the save file is
// always the old one or a new one, whole, with the other slots as they were, and loadable; what the
// killed saves left beside it goes with the next save.
// QX_KILL_ROUNDS sets how many kills (a handful by default).
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/calls.h"
#include "core/game.h"
#include "shell/save_file.h"
#include "shell/startup.h"
#include "support/scenario.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSaveFileBytes = static_cast<std::size_t>(kSaveSlots) * 2 * kSaveRecordBytes;

int wordAt(const std::string& bytes, std::size_t record, int word) {
    const std::size_t at = record * kSaveRecordBytes + 2 * static_cast<std::size_t>(word);
    return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

struct SaveKill : ::testing::Test {
    test::TempDir dir;
    std::string game = dir.file("quest.rpg");
    std::string saves = dir.file("saves");
    std::string saveFile = saves + "/quest.sav";
    void SetUp() override {
        fs::create_directory(dir.file("temp"));
        test::writeGame(test::defaultGame(), game);
    }
    // The input goes to its own file: HeadlessGame writes "input.txt".
    std::vector<std::string> args(const std::string& input, int frames) {
        test::writeTextFile(dir.file("keys.txt"), input);
        return {"--headless", "--seed", "1", "--input", dir.file("keys.txt"), "--frames", std::to_string(frames),
                "--save-dir", saves, game};
    }
    // The quick slot loaded into a freshly started game, as F3 loads it.
    void expectLoadable() {
        test::HeadlessGame hg("", dir, 100000);
        Game& g = *hg.game;
        StartOptions opts;
        opts.commandLine = game;
        opts.seedGiven = true;
        opts.saveDir = saves;
        startUp(g, opts, true);
        ASSERT_TRUE(saveSlotLoadable(g, kQuickSlot));
        loadGame(g, kQuickSlot);
        EXPECT_EQ(g.currentMap, 0);
        EXPECT_EQ(g.party.slots[0].heroId, 1);
        finishCleanExit(g);
    }
};

TEST_F(SaveKill, AKillWhileSavingLeavesTheOldOrTheNewSaveWhole) {
    // A first save, then runs that save the quick slot on every other frame while the party walks.
    ASSERT_EQ(test::runPlayer(args("20 tap ENTER\n60 tap F2\n", 80), dir.file("temp")).status, 0);
    std::string saving = "20 tap ENTER\n";
    for (int f = 40; f < 40000; f += 2) {
        saving += std::to_string(f) + " tap F2\n";
        if (f % 40 == 0) saving += std::to_string(f) + " hold " + (f % 80 ? "RIGHT" : "LEFT") + " 10\n";
    }
    const std::vector<std::string> run = args(saving, 40000);

    int rounds = 6;
    if (const char* n = std::getenv("QX_KILL_ROUNDS")) rounds = std::atoi(n);
    std::mt19937 rnd(17);
    std::string before = test::readBytes(saveFile);
    ASSERT_EQ(before.size(), kSaveFileBytes);
    int changed = 0;
    for (int round = 0; round < rounds; ++round) {
        const int afterMs = 40 + static_cast<int>(rnd() % 400);
        SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(afterMs) + " ms");
        test::RunResult r = test::runPlayerAndSignal(run, dir.file("temp"), {SIGKILL}, afterMs);
        ASSERT_EQ(r.signal, SIGKILL) << "status " << r.status << ": " << r.err;
        const std::string now = test::readBytes(saveFile);
        ASSERT_EQ(now.size(), kSaveFileBytes);
        // Slots 0..3 were never saved into and stay as they were; the quick slot is a whole save.
        EXPECT_EQ(now.compare(0, 8 * kSaveRecordBytes, before, 0, 8 * kSaveRecordBytes), 0);
        EXPECT_EQ(wordAt(now, 8, savea::version), kSaveVersion);
        EXPECT_EQ(wordAt(now, 9, saveb::extensionMark), saveb::kExtension);
        expectLoadable();
        changed += now != before;
        before = now;
    }
    // Left-over new files of saves cut short are the only other files in the folder.
    int leftOver = 0;
    for (const auto& e : fs::directory_iterator(saves))
        if (e.path().filename() != "quest.sav") {
            EXPECT_EQ(e.path().filename().string().rfind(".quest.sav.", 0), 0u) << e.path();
            ++leftOver;
        }
    RecordProperty("newSaves", changed);
    RecordProperty("cutShort", leftOver);
    std::cout << "kills: " << rounds << ", a new save in place after " << changed << ", a save cut short in " << leftOver << '\n';
    // The next save that runs to its end takes away what the killed ones left.
    ASSERT_EQ(test::runPlayer(args("20 tap ENTER\n60 tap F2\n", 80), dir.file("temp")).status, 0);
    EXPECT_EQ(test::listDir(saves), std::vector<std::string>{"quest.sav"});
}

}  // namespace
}  // namespace qx
