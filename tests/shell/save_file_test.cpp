// The save file: round trips of every saved field, the restore rules, damaged files and failed writes.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/calls.h"
#include "platform/safe_files.h"
#include "shell/save_file.h"
#include "shell/save_slots.h"
#include "shell/save_fixture.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using test::SaveFixture;

// The general data words expected to come out of a save: 42, 44 to 54 and 56 to 92. Words 43 and
// 55 lie between the ranges but keep the game file's value.
bool restoredGeneral(int i) { return i == 42 || (i >= 44 && i <= 54) || (i >= 56 && i <= 92); }

// Saved text takes one word per character. Reading stops at the first zero word or after n words,
// so a text that fills its field needs no terminator.
std::string wordsText(const SaveRecord& r, int from, int n) {
    std::string s;
    for (int k = from; k < from + n && r[static_cast<std::size_t>(k)] != 0; ++k) s += static_cast<char>(r[static_cast<std::size_t>(k)]);
    return s;
}

// The save file's bytes, patched: word `word` of record `record` set to `value`.
void patchWord(const std::string& file, int record, int word, Word value) {
    // Opening for both reading and writing keeps the rest of the file; output mode alone would
    // truncate it.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // A slot is two records, so slot s starts at record 2 * s and its second part is record 2 * s
    // + 1. Words are two bytes each.
    f.seekp(static_cast<std::streamoff>(record) * kSaveRecordBytes + 2 * word);
    // Low byte first: -3 is written as FD FF.
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
    f.write(bytes, 2);
}

TEST_F(SaveFixture, EverySavedFieldComesBack) {
    start();
    test::fillSavedState(g);
    const std::vector<long long> saved = test::savedState(g);
    const GeneralData filledGen = g.gen;
    // Slot 1 is records 2 and 3, so the file gets four records although slot 0 was never saved.
    ASSERT_TRUE(saveGame(g, 1));
    EXPECT_EQ(fs::file_size(saveFile), 4u * kSaveRecordBytes);

    resetGame(g);
    // Without a visible difference after the reset, the comparison after loading would pass even
    // if loading did nothing.
    ASSERT_NE(test::savedState(g), saved);
    // Taken between reset and load, so it holds the game file's own words, to be told apart from
    // the filled ones in the loop below.
    const GeneralData lumpGen = g.gen;
    loadGame(g, 1);
    EXPECT_EQ(test::savedState(g), saved);
    // Only the listed general data words come from the save; the game file keeps the rest.
    for (int i = 0; i < GeneralData::kWords; ++i)
        EXPECT_EQ(g.gen[i], restoredGeneral(i) ? filledGen[i] : lumpGen[i]) << "general data word " << i;
}

TEST_F(SaveFixture, MoneyExperienceAndNamesAreStoredAsText) {
    start();
    g.inv.money = 123;
    g.party.slots[0].exp = {0, -41};
    g.party.slots[0].name = "Ardith";
    // The space after \x01 ends the hex escape; a digit directly behind it would be read as part
    // of the code. The label has 11 characters, which leaves the last of its 12 words zero.
    g.inv.label(0) = "POTION  \x01 3";
    ASSERT_TRUE(saveGame(g, 0));
    SaveRecord a{}, b{};
    ASSERT_TRUE(readSaveSlot(g, 0, a, &b));
    EXPECT_EQ(a[savea::version], 3);
    // A number that is not negative is stored with a blank where the minus sign would be, so 123
    // takes four words and the fifth is zero.
    EXPECT_EQ(wordsText(a, savea::money, savea::kMoneyWords), " 123");
    EXPECT_EQ(a[savea::money + 4], 0);
    EXPECT_EQ(wordsText(a, savea::exp, 26), " 0");
    EXPECT_EQ(wordsText(a, savea::exp + 26, 26), "-41");
    EXPECT_EQ(wordsText(a, savea::names, 17), "Ardith");
    // Item labels are 12 words apart and label 0 is the fourth entry; the first entry holds the
    // DONE text checked next.
    EXPECT_EQ(wordsText(a, savea::itemNames + 3 * 12, 12), "POTION  \x01 3");
    EXPECT_EQ(wordsText(a, savea::itemNames, 12), "DONE       ");
    EXPECT_EQ(a[savea::general + GeneralData::startMoney], 77);
    EXPECT_EQ(a[6], 0);
    EXPECT_EQ(b[saveb::extensionMark], 4444);
}

TEST(SaveText, NumbersReadBackAsFarAsTheyAreNumbers) {
    struct Case {
        std::vector<int> codes;
        std::int32_t expected;
    };
    // Reading skips codes that are no byte, stops at the first other character that does not
    // continue the number, and gives 0 when no digit came before that. Values too large for 32
    // bits end at the nearest limit instead of wrapping round.
    const Case cases[] = {
        {{' ', '1', '2', '3'}, 123},
        {{'-', '4', '1'}, -41},
        {{' ', '7', 'x', '9'}, 7},
        {{' ', 300, '5', -2, '6'}, 56},  // codes outside 0..255 are skipped
        {{'9', '9', '9', '9', '9', '9', '9', '9', '9', '9', '9', '9'}, 2147483647},
        {{'-', '9', '9', '9', '9', '9', '9', '9', '9', '9', '9', '9'}, -2147483647 - 1},
        {{'a', '1'}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        // The zero fill ends each text, and it makes the case without codes a field of 26 zero
        // words.
        std::vector<Word> words(26, 0);
        for (std::size_t k = 0; k < c.codes.size(); ++k) words[k] = static_cast<Word>(c.codes[k]);
        EXPECT_EQ(numberFromWords(words.data(), 26), c.expected) << c.codes.size();
    }
}

TEST_F(SaveFixture, AnOldVersionTwoSaveWithoutTheExtension) {
    start();
    // The nines go into the save on purpose: if loading took these stats from the record instead
    // of the definitions, they would show up below.
    g.party.slots[0].stats[stat::picture] = {9, 9};
    g.party.slots[0].stats[stat::defaultWeapon] = {9, 9};
    g.party.slots[2].heroId = 2;  // definition 1, "Bel"
    ASSERT_TRUE(saveGame(g, kQuickSlot));
    // The version stands in the slot's first record and the extension mark in its second, hence
    // the two record numbers.
    patchWord(saveFile, 2 * kQuickSlot, savea::version, 2);
    patchWord(saveFile, 2 * kQuickSlot + 1, saveb::extensionMark, 0);
    // The four flags cover slots 0 to 3 only, so a file holding just the quick save reports none
    // in use.
    EXPECT_EQ(usedSaveSlots(g), (std::array<bool, 4>{}));

    resetGame(g);
    loadGame(g, kQuickSlot);
    EXPECT_EQ(g.gen[GeneralData::fileVersion], 3);
    // Pictures, palettes and the default weapon come from the definitions.
    const HeroSlot& h = g.party.slots[0];
    EXPECT_EQ(h.stats[stat::picture][stat::cur], 0);
    EXPECT_EQ(h.stats[stat::palette][stat::cur], 2);
    EXPECT_EQ(h.stats[stat::palette][stat::max], 3);
    EXPECT_EQ(h.stats[stat::defaultWeapon][stat::cur], 2);
    EXPECT_EQ(g.party.slots[2].stats[stat::palette][stat::cur], 4);
    EXPECT_EQ(g.party.slots[1].stats[stat::palette][stat::cur], 0);  // empty slot
}

TEST_F(SaveFixture, ASlotOfAnotherVersionIsEmptyAndChangesNothing) {
    start();
    g.inv.money = 500;
    ASSERT_TRUE(saveGame(g, 0));
    // Differs from the 500 in the file, so a load that wrongly accepted the slot would show.
    g.inv.money = 9;
    g.gen[GeneralData::playDays] = 4;  // reloaded from the lump by every load
    // Neighbours of the accepted versions 2 and 3 on both sides, and a negative one.
    for (Word version : {Word{0}, Word{1}, Word{4}, Word{-3}}) {
        patchWord(saveFile, 0, savea::version, version);
        loadGame(g, 0);
        EXPECT_EQ(g.inv.money, 9) << version;
        EXPECT_EQ(g.gen[GeneralData::playDays], 0) << version;
        EXPECT_FALSE(usedSaveSlots(g)[0]);
    }
    // Slot 3 would start at record 6, but the file ends after record 1.
    loadGame(g, 3);  // a slot past the end of the file
    EXPECT_EQ(g.inv.money, 9);
}

TEST_F(SaveFixture, ShortAndDamagedFilesLoadAsFarAsTheyGo) {
    start();
    g.inv.money = 4242;
    g.party.slots[0].name = "Ardith";
    g.script.globals[7] = 99;
    ASSERT_TRUE(saveGame(g, 0));
    const std::string whole = test::readBytes(saveFile);

    // Cut inside part A: what is there comes back, the rest reads as zeros.
    for (std::size_t cut : {std::size_t{2}, std::size_t{40}, std::size_t{8000}, std::size_t{kSaveRecordBytes + 100}}) {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the load opens it.
        std::ofstream(saveFile, std::ios::binary | std::ios::trunc) << whole.substr(0, cut);
        resetGame(g);
        loadGame(g, 0);
        // Only the 2-byte cut is below 28; at 40 bytes the whole money text must already be there.
        // The name lies beyond byte 8000, so just the last cut brings it back, and the global lies
        // further on than any cut reaches.
        EXPECT_EQ(g.inv.money, cut >= 28 ? 4242 : 0) << cut;
        EXPECT_EQ(g.party.slots[0].name, cut > 30000 ? "Ardith" : "") << cut;
        EXPECT_EQ(g.script.globals[7], 0) << cut;
    }
    // Nonsense everywhere but the version word: no fault, no text longer than its field.
    std::string noise(2 * kSaveRecordBytes, '\0');
    // Computed from the position rather than drawn at random, so a failure repeats with the same
    // bytes.
    for (std::size_t k = 0; k < noise.size(); ++k) noise[k] = static_cast<char>((k * 2654435761u) >> 13);
    // Version 3, low byte first. With another version the slot would count as empty and the noise
    // would never be read.
    noise[0] = 3;
    noise[1] = 0;
    std::ofstream(saveFile, std::ios::binary | std::ios::trunc) << noise;
    loadGame(g, 0);
    for (const HeroSlot& h : g.party.slots) {
        EXPECT_LE(h.name.size(), 16u);
        EXPECT_GE(h.heroId, 0);
    }
    for (const std::string& label : g.inv.labels) EXPECT_LE(label.size(), 11u);
}

TEST_F(SaveFixture, SavingKeepsTheOtherSlots) {
    start();
    g.inv.money = 1;
    ASSERT_TRUE(saveGame(g, 2));
    g.inv.money = 2;
    ASSERT_TRUE(saveGame(g, 0));
    g.inv.money = 3;
    ASSERT_TRUE(saveGame(g, kQuickSlot));
    // The quick save is the fifth slot, so the file ends after record 9. Slot 1 has room in it but
    // still counts as unused.
    EXPECT_EQ(fs::file_size(saveFile), 10u * kSaveRecordBytes);
    EXPECT_EQ(usedSaveSlots(g), (std::array<bool, 4>{true, false, true, false}));
    for (auto [slot, money] : {std::pair{2, 1}, std::pair{0, 2}, std::pair{kQuickSlot, 3}}) {
        loadGame(g, slot);
        EXPECT_EQ(g.inv.money, money) << slot;
    }
}

TEST_F(SaveFixture, AFailedStepOfASaveLeavesTheOldFileIntact) {
    start();
    g.inv.money = 1000;
    ASSERT_TRUE(saveGame(g, 1));
    const std::string before = test::readBytes(saveFile);
    g.inv.money = 2000;
    // The number of steps depends on the size written, here the four records of a file that ends
    // with slot 1.
    const int steps = replaceFileSteps(4 * kSaveRecordBytes);
    for (int n = 0; n < steps; ++n) {
        std::string error;
        // The last argument picks the step that fails. Each round must report an error, leave the
        // old bytes and clean up its temporary file, so the next round starts from the same state.
        EXPECT_FALSE(writeSaveSlot(g, 1, error, n)) << n;
        EXPECT_FALSE(error.empty()) << n;
        EXPECT_EQ(test::readBytes(saveFile), before) << n;
        EXPECT_TRUE(test::strayFiles(dir.path).empty()) << n;
    }
    loadGame(g, 1);
    EXPECT_EQ(g.inv.money, 1000);
    std::string error;
    EXPECT_TRUE(writeSaveSlot(g, 1, error, steps));  // past the last step: nothing fails
}

TEST_F(SaveFixture, ASaveThatCannotBeWrittenSaysSoAndKeepsTheOldFile) {
    start();
    ASSERT_TRUE(saveGame(g, 0));
    const std::string before = test::readBytes(saveFile);
    // A directory cannot be replaced by a save; a save file that cannot be read is not overwritten.
    g.paths.saveFile = dir.file("blocked.sav");
    fs::create_directory(g.paths.saveFile);
    EXPECT_FALSE(saveGame(g, 0));
    EXPECT_GT(g.noticeFrames, 0);
    EXPECT_NE(g.noticeText.find("SAVE FAILED"), std::string::npos);
    // The parent of this path is made a plain file, so the save file can be neither read nor
    // created there.
    g.paths.saveFile = dir.file("no-such-dir-file/quest.sav");
    test::writeTextFile(dir.file("no-such-dir-file"), "x");
    EXPECT_FALSE(saveGame(g, 0));
    EXPECT_EQ(test::readBytes(saveFile), before);
}

// Two players saving other slots of one save file at the same moment, again and again: every slot
// each of them reports written is in the file afterwards.
TEST_F(SaveFixture, PlayersSavingAtOnceKeepEachOthersSlots) {
    start();
    constexpr int kRounds = 40;
    int lost = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Each round starts without a file, so both savers also compete to create it.
        fs::remove(saveFile);
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::array<pid_t, 2> savers{};
        for (int slot = 0; slot < 2; ++slot) {
            savers[static_cast<std::size_t>(slot)] = fork();
            ASSERT_GE(savers[static_cast<std::size_t>(slot)], 0);
            if (savers[static_cast<std::size_t>(slot)] == 0) {
                // Both wait for the pipe to close, then save at once.
                ::close(go[1]);
                char c = 0;
                while (::read(go[0], &c, 1) > 0) {
                }
                g.inv.money = 100 + slot;
                std::string error;
                // Leaves the child at once, without running the destructors and exit handlers it
                // copied from the test process.
                _exit(writeSaveSlot(g, slot, error) ? 0 : 1);
            }
        }
        ::close(go[0]);
        ::close(go[1]);
        for (pid_t p : savers) {
            int status = 0;
            ASSERT_EQ(waitpid(p, &status, 0), p);
            // The exit status is only meaningful after a normal exit, so that is tested first.
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        const std::array<bool, 4> used = usedSaveSlots(g);
        // Adds 0, 1 or 2: one for each slot whose save was reported written but is not in the
        // file.
        lost += !used[0] + !used[1];
        EXPECT_EQ(used, (std::array<bool, 4>{true, true, false, false})) << "round " << round;
    }
    EXPECT_EQ(lost, 0) << "slots lost in " << kRounds << " rounds";
    // Reads the last round's file. The children changed only their own copies of the game, so 100
    // and 101 can come from nowhere else.
    for (int slot = 0; slot < 2; ++slot) {
        loadGame(g, slot);
        EXPECT_EQ(g.inv.money, 100 + slot);
    }
    EXPECT_TRUE(test::strayFiles(dir.path).empty());
}

TEST_F(SaveFixture, ALinkedSaveFileIsReplacedAtItsTarget) {
    start();
    fs::create_directory(dir.file("real"));
    // A relative target is resolved from the folder of the link. The first save has to create the
    // file through the dangling link, the second to replace an existing one.
    fs::create_symlink("real/keep.sav", saveFile);  // its target not there yet
    ASSERT_TRUE(saveGame(g, 0));
    EXPECT_TRUE(saveGame(g, 0));
    // Renaming a new file over the link itself would leave a plain file here and the target out of
    // date.
    EXPECT_TRUE(fs::is_symlink(saveFile));
    EXPECT_EQ(fs::file_size(dir.file("real/keep.sav")), 2u * kSaveRecordBytes);
}

TEST(SavePlace, BesideTheGameOrInTheDataDirectory) {
    test::TempDir dir;
    const std::string game = dir.file("QUEST.RPG");
    SavePlace p = chooseSavePlace(game, "", "/data", "/home/u");
    EXPECT_EQ(p.file, dir.file("QUEST.sav"));
    EXPECT_TRUE(p.beside.empty());
    // A given save directory wins over the game's folder, and its trailing slash is not doubled.
    p = chooseSavePlace(game, "/elsewhere/", "/data", "/home/u");
    EXPECT_EQ(p.file, "/elsewhere/QUEST.sav");

    // A folder that cannot be written (here one that is not there at all).
    const std::string locked = "/no-such-folder/games/QUEST.RPG";
    p = chooseSavePlace(locked, "", "/data", "/home/u");
    EXPECT_EQ(p.file, "/data/quendrix/saves/QUEST.sav");
    EXPECT_EQ(p.beside, "/no-such-folder/games/QUEST.sav");
    EXPECT_NE(p.note.find(p.file), std::string::npos);
    EXPECT_EQ(chooseSavePlace(locked, "", "", "/home/u").file, "/home/u/.local/share/quendrix/saves/QUEST.sav");
    // A relative data directory is ignored like an empty one, and the home directory is used. With
    // neither, the place beside the game is kept even though it cannot be written.
    EXPECT_EQ(chooseSavePlace(locked, "", "rel/data", "/home/u").file, "/home/u/.local/share/quendrix/saves/QUEST.sav");
    EXPECT_EQ(chooseSavePlace(locked, "", "", "").file, "/no-such-folder/games/QUEST.sav");
}

TEST_F(SaveFixture, SavesGoToTheSaveDirectoryWhenGiven) {
    start(game(), dir.file("saves"));
    ASSERT_TRUE(saveGame(g, 3));
    // This is the place beside the game, which must stay unused once a directory is given.
    EXPECT_FALSE(fs::exists(saveFile));
    EXPECT_TRUE(fs::exists(dir.file("saves/quest.sav")));
    loadGame(g, 3);
    EXPECT_EQ(usedSaveSlots(g)[3], true);
}

}  // namespace
}  // namespace qx
