// The file browser's list and screen, on a headless game in this process.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "core/game.h"
#include "lumps/archive.h"
#include "support/scenario.h"
#include "tools/file_browser.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using test::HeadlessGame;
using test::TempDir;

// The "BROWSE.TXT" bytes: two records of a length word and 38 characters.
authoring::Bytes browseBytes(int titleLength, const std::string& title, int descLength = 0, const std::string& desc = "") {
    // The title's record starts at byte 0 and the description's at byte 40; bytes not written stay
    // 0.
    authoring::Bytes b(80, 0);
    // The length is stored as given, whatever the text's real size, so that a test can claim 50
    // characters or -5. The text itself is cut at 38 and cannot run into the next record.
    auto put = [&](int at, int length, const std::string& text) {
        b[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(length & 0xFF);
        b[static_cast<std::size_t>(at + 1)] = static_cast<std::uint8_t>((length >> 8) & 0xFF);
        for (std::size_t i = 0; i < text.size() && i < 38; ++i) b[static_cast<std::size_t>(at) + 2 + i] = static_cast<std::uint8_t>(text[i]);
    };
    put(0, titleLength, title);
    put(40, descLength, desc);
    return b;
}

void writeArchive(const std::string& path, const std::vector<authoring::ArchiveEntry>& entries) {
    authoring::Archive a;
    a.entries = entries;
    authoring::Errors errors;
    // ASSERT_TRUE leaves only this function, which therefore has to return void; the calling test
    // goes on after a failure.
    ASSERT_TRUE(a.writeFile(path, errors)) << errors.text();
}

// A games directory, a scratch directory and a headless game for each test. Both paths end in "/"
// because the tests append names directly. hg is declared after dir, so the game is destroyed
// before the directory object it was started with.
struct BrowserFixture : ::testing::Test {
    TempDir dir;
    std::string games = dir.file("games") + "/";
    std::string scratch = dir.file("scratch") + "/";
    std::unique_ptr<HeadlessGame> hg;
    Game* g = nullptr;

    void SetUp() override {
        fs::create_directory(games);
        fs::create_directory(scratch);
        start("");
    }
    // Starts over with a new key script: the frame counter begins again and the browser's
    // directory is games once more. Pointers taken from the earlier game are no longer valid.
    void start(const std::string& script) {
        // Without this the old game would still exist while the new one is constructed on the same
        // directory.
        hg.reset();
        hg = std::make_unique<HeadlessGame>(script, dir);
        g = hg->game.get();
        buildFontFromRom(g->font.data());
        bindFont(g->pf, g->font.data());
        g->paths.currentDir = games;
    }
    BrowseList build(const BrowseClock& clock = nullptr) {
        BrowseList list;
        list.path = games;
        buildBrowseList(*g, list, "*.rpg", scratch, clock);
        return list;
    }
    // Searches by target, the name an entry is opened by, because the shown text may be a title or
    // upper case. The result points into the list and is valid only while its entries stay
    // unchanged.
    static const BrowseEntry* find(const BrowseList& list, const std::string& target) {
        for (const BrowseEntry& e : list.entries)
            if (e.target == target) return &e;
        return nullptr;
    }
};

TEST_F(BrowserFixture, ListsRootPathSubdirectoriesThenGamesByFirstLetter) {
    // Only alpha and ZED may be listed: names that start with a dot or end in .tmp, in either
    // case, are left out.
    for (const char* d : {"ZED", "alpha", ".hidden", "old.tmp", "Older.TMP"}) fs::create_directory(games + d);
    for (const char* f : {"b.rpg", "a.rpg", "C.RPG", ".secret.rpg", "notes.txt"}) test::writeTextFile(games + f, "");
    const bool root = ::geteuid() == 0;  // root may read any directory
    if (!root) {
        // A directory that the user cannot open must not be listed either.
        fs::create_directory(games + "locked");
        ::chmod((games + "locked").c_str(), 0);
    }
    BrowseList list = build();
    // Access comes back before any assertion can leave the test.
    if (!root) ::chmod((games + "locked").c_str(), 0700);

    std::vector<std::string> texts;
    std::vector<BrowseKind> kinds;
    for (const BrowseEntry& e : list.entries) texts.push_back(e.text), kinds.push_back(e.kind);
    std::vector<std::string> want = {"/"};
    std::vector<BrowseKind> wantKinds = {BrowseKind::Root};
    // parent_path() only drops the final slash here, and relative_path() the root: "/tmp/x/games/"
    // gives the entries "tmp/", "x/" and "games/".
    for (const auto& part : fs::path(games).parent_path().relative_path()) {
        want.push_back(part.string() + "/");
        wantKinds.push_back(BrowseKind::PathDir);
    }
    // Taken before the subdirectories are appended, so it is the index of the entry for games
    // itself.
    const int lastPath = static_cast<int>(want.size()) - 1;
    for (const char* t : {"ALPHA", "ZED"}) want.push_back(t), wantKinds.push_back(BrowseKind::Subdir);
    for (const char* t : {"a.rpg", "b.rpg", "C.RPG"}) want.push_back(t), wantKinds.push_back(BrowseKind::File);
    EXPECT_EQ(texts, want);
    EXPECT_EQ(kinds, wantKinds);
    EXPECT_EQ(list.entries[static_cast<std::size_t>(lastPath)].target, games);
    EXPECT_EQ(list.entries[static_cast<std::size_t>(lastPath)].info, "Directory");
    EXPECT_EQ(list.entries[0].info, "Drive");
    // A subdirectory shows upper case but is opened by its own name.
    ASSERT_NE(find(list, "alpha"), nullptr);
    EXPECT_EQ(find(list, "alpha")->info, "Subdirectory");
    EXPECT_EQ(find(list, "a.rpg")->info, "");
    // The cursor starts on the first game.
    EXPECT_EQ(list.entries[static_cast<std::size_t>(list.cursor)].text, "a.rpg");
    EXPECT_TRUE(test::listDir(scratch).empty()) << "scratch files are deleted after use";
}

TEST_F(BrowserFixture, TitlesComeFromTheBrowseLumpAndDamagedOnesListByName) {
    struct Case {
        std::string file;
        std::vector<authoring::ArchiveEntry> lumps;  // empty: a file that is no archive at all
        std::string text, info;
    };
    // At 49 characters it is longer than a record holds, and the claimed lengths of 50 and 60 are
    // too large as well. The expected 38 characters end in a space, which is kept.
    const std::string longTitle = "An Exceedingly Long Title For A Small Game Indeed";
    // The two valid records come first, so the filler up to 200000 bytes must not change the title
    // or description.
    authoring::Bytes huge = browseBytes(5, "Large", 4, "Grew");
    huge.resize(200000, 'x');
    // A title length of 0 or less lists the game by file name and drops the description too, so
    // "Lost" never shows. A lump that ends early gives the characters it has, as with "Tiny". The
    // lump's name must be in upper case: "browse.txt" is not used.
    const Case cases[] = {
        {"quest.rpg", {{"QUEST.GEN", {1, 2}}, {"BROWSE.TXT", browseBytes(5, "Quest", 11, "A short one")}}, "Quest", "A short one"},
        {"long.rpg", {{"BROWSE.TXT", browseBytes(50, longTitle, 60, longTitle)}}, longTitle.substr(0, 38), longTitle.substr(0, 38)},
        {"untitled.rpg", {{"BROWSE.TXT", browseBytes(0, "", 4, "Lost")}}, "untitled.rpg", ""},
        {"negative.rpg", {{"BROWSE.TXT", browseBytes(-5, "Minus")}}, "negative.rpg", ""},
        {"short.rpg", {{"BROWSE.TXT", {4, 0, 'T', 'i', 'n', 'y'}}}, "Tiny", ""},
        {"huge.rpg", {{"BROWSE.TXT", huge}}, "Large", "Grew"},
        {"lower.rpg", {{"browse.txt", browseBytes(5, "Lower")}}, "lower.rpg", ""},
        {"none.rpg", {{"NONE.GEN", {1, 2, 3}}}, "none.rpg", ""},
        {"garbage.rpg", {}, "garbage.rpg", ""},
    };
    for (const Case& c : cases) {
        // The 13 bytes are the literal's twelve and its closing zero.
        if (c.lumps.empty()) test::writeTextFile(games + c.file, std::string("\xff\xfe garbage \x01", 13));
        else writeArchive(games + c.file, c.lumps);
    }
    BrowseList list = build();
    for (const Case& c : cases) {
        const BrowseEntry* e = find(list, c.file);
        ASSERT_NE(e, nullptr) << c.file;
        EXPECT_EQ(e->text, c.text) << c.file;
        EXPECT_EQ(e->info, c.info) << c.file;
    }
    EXPECT_TRUE(test::listDir(scratch).empty());
}

TEST_F(BrowserFixture, TitlesStopBeingReadWhenTheBudgetRunsOut) {
    for (const char* f : {"a.rpg", "b.rpg", "c.rpg"}) writeArchive(games + f, {{"BROWSE.TXT", browseBytes(5, std::string("Game") + f[0])}});
    std::uint64_t t = 0;
    // The clock returns 6,000,000, then 12,000,000 and so on, which uses up the budget without any
    // real waiting.
    BrowseList list = build([&] { return t += 6'000'000; });  // each look at the clock: 6 s later
    EXPECT_EQ(find(list, "a.rpg")->text, "Gamea");
    EXPECT_EQ(find(list, "b.rpg")->text, "Gameb");
    // The game is still listed when time is up; it only lacks its title.
    EXPECT_EQ(find(list, "c.rpg")->text, "c.rpg");
}

TEST_F(BrowserFixture, KeepsTo256EntriesWithLaterNamesInTheLast) {
    for (int i = 0; i < 300; ++i) {
        char name[16];
        // Three digits make the order of names the order of numbers, so f299.rpg comes last.
        std::snprintf(name, sizeof name, "f%03d.rpg", i);
        test::writeTextFile(games + name, "");
    }
    // Replaces the empty file from the loop with an archive that has a title.
    writeArchive(games + "f299.rpg", {{"BROWSE.TXT", browseBytes(4, "Last")}});
    BrowseList list = build();
    // The root and path entries count towards the 256, so fewer than 256 games fit. Once the list
    // is full each later name replaces the last entry, which is why f299.rpg is there and f298.rpg
    // is gone.
    ASSERT_EQ(list.entries.size(), 256u);
    EXPECT_EQ(list.entries.back().text, "Last") << "the name that stays has its title";
    EXPECT_EQ(list.entries.back().target, "f299.rpg");
    EXPECT_EQ(find(list, "f298.rpg"), nullptr);
    EXPECT_NE(find(list, "f000.rpg"), nullptr);
}

TEST_F(BrowserFixture, EnterOpensDirectoriesAndChoosesAGame) {
    fs::create_directory(games + "zed");
    test::writeTextFile(games + "zed/z.rpg", "");
    test::writeTextFile(games + "a.rpg", "");
    // Into zed (Up from a.rpg), back up through the path entry of games, then a.rpg.
    start("2 tap UP\n3 tap ENTER\n5 tap UP\n6 tap UP\n7 tap ENTER\n9 tap ENTER\n");
    EXPECT_EQ(runFileBrowser(*g, "*.rpg", scratch, true), games + "a.rpg");
    // The browser ends in the frame of the last Enter.
    EXPECT_EQ(g->pf.timer.frame, 9);

    // Up moves from a.rpg to zed, Enter opens it with the cursor on z.rpg, and Space chooses that
    // game just as Enter would.
    start("2 tap UP\n3 tap ENTER\n5 tap SPACE\n");
    EXPECT_EQ(runFileBrowser(*g, "*.rpg", scratch, false), games + "zed/z.rpg");
}

// Names come straight from the directory: the list is whole when the scratch directory cannot be
// written (only the titles are missing, and the bar says why), and a name may hold a line break.
TEST_F(BrowserFixture, EveryNameListsWithoutTheScratchDirectory) {
    writeArchive(games + "quest.rpg", {{"BROWSE.TXT", browseBytes(5, "Quest")}});
    // If names passed through a text file line by line, this one would break in two and
    // "lines.rpg" would appear.
    test::writeTextFile(games + "two\nlines.rpg", "");
    fs::create_directory(games + "sub");
    // Remembers the usable directory, since the member is pointed elsewhere below.
    const std::string readable = scratch;
    BrowseList list = build();
    EXPECT_EQ(find(list, "quest.rpg")->text, "Quest");
    ASSERT_NE(find(list, "two\nlines.rpg"), nullptr);
    EXPECT_EQ(find(list, "lines.rpg"), nullptr);
    EXPECT_TRUE(list.notice.empty());

    // This directory is never created, so writing there fails even for root.
    scratch = dir.file("no-such-dir") + "/";
    ::testing::internal::CaptureStderr();
    list = build();
    buildBrowseList(*g, list, "*.rpg", scratch);  // again, as on a change of directory
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(find(list, "quest.rpg")->text, "quest.rpg");
    EXPECT_NE(find(list, "two\nlines.rpg"), nullptr);
    EXPECT_NE(find(list, "sub"), nullptr);
    EXPECT_EQ(list.notice, "No titles: cannot write scratch files");
    const std::string said = "quendrix: cannot write in the scratch directory " + scratch + ": No such file or directory";
    EXPECT_EQ(err.find(said), 0u) << err;
    // The search from position 1 skips the message at the start; a second copy, from the other
    // build, would be found.
    EXPECT_EQ(err.find(said, 1), std::string::npos) << "said once: " << err;
    EXPECT_TRUE(test::listDir(readable).empty());
}

TEST_F(BrowserFixture, EscapeReturnsNothing) {
    test::writeTextFile(games + "a.rpg", "");
    start("3 tap ESC\n");
    EXPECT_EQ(runFileBrowser(*g, "*.rpg", scratch, false), "");
    EXPECT_EQ(g->pf.timer.frame, 3);
    // What was on screen: the path bar (colour 1 inside colour 9), the info bar and the list.
    EXPECT_GT(test::countColour(*g, g->shownPage, 9, 3, 16), 300);
    EXPECT_GT(test::countColour(*g, g->shownPage, 7, 20, 170), 20);  // a.rpg in colour 7
    // Ten rows of 320 pixels make 3200, so the bar's colour must fill well over half of them.
    EXPECT_GT(test::countColour(*g, g->shownPage, 8, 190, 199), 2000);
}

}  // namespace
}  // namespace qx
