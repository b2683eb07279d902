// The lump tool: extraction stays inside its directory, packing order, and the game checks.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "archive/scratch_dir.h"
#include "archive/unlump.h"
#include "lumps/game_file.h"
#include "lumps/lump_tool.h"
#include "support/scenario.h"

using namespace qx::authoring;
namespace fs = std::filesystem;

namespace {

// Archive bytes written entry by entry, so that names the writer refuses can be made.
Bytes rawArchive(const std::vector<std::pair<std::string, Bytes>>& entries) {
    // Each entry is written as its name, a zero byte, a four-byte size and then the data. Nothing
    // here checks the name, so a test can place an entry that ends reading part way through the
    // archive.
    Bytes out;
    for (const auto& [name, data] : entries) {
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
        auto n = static_cast<std::uint32_t>(data.size());
        // The size goes out high word first, with the low byte first inside each word. A size of 1
        // becomes 0, 0, 1, 0, and a size of 0x00012345 becomes 01, 00, 45, 23.
        Bytes size = {static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n),
                      static_cast<std::uint8_t>(n >> 8)};
        out.insert(out.end(), size.begin(), size.end());
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

std::vector<std::string> filesUnder(const std::string& dir) {
    std::vector<std::string> names;
    // Directories are listed as well as files, and the names are relative to dir, so a lump in out
    // appears as "out/GOOD" beside "out" itself.
    for (const auto& e : fs::recursive_directory_iterator(dir)) names.push_back(fs::relative(e.path(), dir).string());
    // Directory iteration has no promised order, so the names are sorted before tests compare them
    // with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

Archive defaultArchive() {
    Errors errors;
    Archive a = GameFile("CHK").build(errors);
    // This is an EXPECT because gtest's ASSERT macros return without a value and cannot be used in
    // a function that returns an Archive. A failed build is reported, and the caller still gets
    // whatever was built.
    EXPECT_TRUE(errors.ok()) << errors.text();
    return a;
}

// The match is on part of a message, so a test names the words it depends on and leaves the rest
// of the wording free. Other problems in the list do not matter.
bool hasProblem(const std::vector<std::string>& problems, const std::string& part) {
    for (const auto& p : problems)
        if (p.find(part) != std::string::npos) return true;
    return false;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

using ToolRun = qx::test::CommandResult;

// The arguments become part of one command line without quoting, so a path with a space in it
// would be split into two arguments.
ToolRun runTool(const std::string& args, const std::string& tool = QX_LUMP_TOOL) { return qx::test::runCommand(tool + " " + args); }

}  // namespace

TEST(LumpTool, ExtractNeverWritesOutsideTheDirectory) {
    qx::test::ScratchDir dir;
    fs::create_directory(dir / "out");
    const Bytes bytes = rawArchive({{"GOOD", {1}},
                                    {"A\\B", {4}},  // read as the player reads it, but not extracted
                                    {"GOOD2", {6}},
                                    {"/ABS", {3}},  // ends the archive: nothing after it is read
                                    {"LATE", {8}}});
    Errors errors;
    int written = extractLumps(readArchive(bytes), {}, dir / "out", errors);
    // Only GOOD and GOOD2 count. The name with the backslash is skipped and extraction goes on to
    // GOOD2, while /ABS stops the reading itself, so LATE is never an entry.
    EXPECT_EQ(written, 2);
    // The listing starts one level above out, so a file that escaped into the parent directory
    // would show up here as an extra name.
    EXPECT_EQ(filesUnder(dir.path()), (std::vector<std::string>{"out", "out/GOOD", "out/GOOD2"}));
    EXPECT_FALSE(fs::exists("/ABS"));
    // One message for the refused name and one for the damage.
    EXPECT_EQ(errors.count(), 2u) << errors.text();
    EXPECT_NE(errors.text().find("damaged at offset"), std::string::npos) << errors.text();

    // A symbolic link already in the directory is not written through.
    std::ofstream(dir / "outside") << "keep";
    // The file from the first extraction has to go first, because create_symlink fails when the
    // path already exists.
    fs::remove(dir / "out/GOOD");
    fs::create_symlink(dir / "outside", dir / "out/GOOD");
    Errors linked;
    extractLumps(readArchive(rawArchive({{"GOOD", {1}}})), {}, dir / "out", linked);
    EXPECT_NE(linked.text().find("symbolic link"), std::string::npos) << linked.text();
    std::ifstream kept(dir / "outside");
    std::string text;
    kept >> text;
    // Had the link been followed, the single byte of GOOD would have replaced this text.
    EXPECT_EQ(text, "keep");
}

// The tool reads exactly the lumps the player unpacks, and check names those it never will.
TEST(LumpTool, ReadsAsFarAsThePlayerUnpacks) {
    struct Case {
        const char* what;
        std::string name;
        // True when the name stops the reading, so that neither this entry nor a later one is
        // unpacked.
        bool ends;
    };
    // The first two rows fix the length limit from both sides: 12 characters pass and 13 do not. A
    // backslash stops the reading as the first character but not further in.
    const Case cases[] = {
        {"12 characters", "ABCDEFGH.IJK", false}, {"13 characters", "ABCDEFGHI.JKL", true},
        {"slash", "A/B", true},                   {"control", std::string("X\x01Y"), true},
        {"dots", "A..B", true},                   {"colon", "C:X", true},
        {"backslash first", "\\X", true},        {"backslash inside", "A\\B", false},
    };
    for (const Case& c : cases) {
        qx::test::ScratchDir dir;
        // The name under test stands between two good ones, so the presence of LAST tells whether
        // reading went on past it.
        const Bytes bytes = rawArchive({{"FIRST", {1}}, {c.name, {2}}, {"LAST", {3}}});
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before extractAllLumps opens the file.
        std::ofstream(dir / "game.rpg", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                 static_cast<std::streamsize>(bytes.size()));
        fs::create_directory(dir / "out");
        std::vector<std::uint8_t> buffer(65536);
        // The / operator binds tighter than +, so the slash is appended to the finished path of
        // out and not to the literal before it.
        qx::extractAllLumps(dir / "game.rpg", dir / "out" + "/", buffer);
        std::vector<std::string> unpacked = filesUnder(dir / "out");
        ArchiveContents contents = readArchive(bytes);
        std::vector<std::string> listed;
        for (const auto& e : contents.entries) listed.push_back(e.name);
        // Entries come in archive order, while filesUnder returns sorted names. Without this sort
        // a row such as "ABCDEFGH.IJK" would differ by order alone, since FIRST stands before it
        // in the archive.
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, unpacked) << c.what;
        EXPECT_EQ(contents.complete, !c.ends) << c.what;
        const std::vector<std::string> problems = checkGame(contents);
        if (c.ends) {
            EXPECT_EQ(listed, (std::vector<std::string>{"FIRST"})) << c.what;
            // The name that ended the reading is itself unseen, followed by LAST. The count is
            // asserted because the next check indexes element 1.
            ASSERT_EQ(contents.unseen.size(), 2u) << c.what;
            EXPECT_EQ(contents.unseen[1].name, "LAST") << c.what;
            // The report shows names in escaped form, which matters for the row with the control
            // byte, so the expected text is built with the same function.
            EXPECT_TRUE(hasProblem(problems, "never sees 2 lumps: \"" + escapedLumpName(c.name) + "\", \"LAST\""))
                << c.what << "\n" << joined(problems);
        } else {
            EXPECT_FALSE(hasProblem(problems, "never sees")) << c.what;
        }
    }
}

TEST(LumpTool, ExtractByPatternAndPackInPlayerOrder) {
    qx::test::ScratchDir dir;
    Archive a = defaultArchive();
    Errors errors;
    fs::create_directory(dir / "some");
    // Lower-case patterns find upper-case lump names. The count of 8 is CHK.GEN plus the seven
    // lumps that "*.pt?" matches; no name can match both patterns.
    EXPECT_EQ(extractLumps(readArchive(a.serialize()), {"*.pt?", "chk.gen"}, dir / "some", errors), 8);
    EXPECT_TRUE(fs::exists(dir / "some/CHK.PT6"));
    EXPECT_TRUE(fs::exists(dir / "some/CHK.GEN"));
    EXPECT_FALSE(fs::exists(dir / "some/CHK.MAS"));

    fs::create_directory(dir / "all");
    // An empty pattern list selects every lump, so the count must equal the number of entries in
    // the archive.
    EXPECT_EQ(extractLumps(readArchive(a.serialize()), {}, dir / "all", errors), static_cast<int>(a.entries.size()));
    Archive packed = packDirectory(dir / "all", errors);
    // The same Errors object went through both extractions and the packing, so this one check
    // covers all three.
    ASSERT_TRUE(errors.ok()) << errors.text();
    ASSERT_EQ(packed.entries.size(), a.entries.size());
    EXPECT_EQ(packed.entries[0].name, "ARCHINYM.LMP");
    // The loop starts at 2 and so first compares entries 1 and 2, which leaves ARCHINYM.LMP at the
    // front out of the alphabetical rule. The strict comparison also rules out duplicate names.
    for (std::size_t i = 2; i < packed.entries.size(); ++i) EXPECT_LT(packed.entries[i - 1].name, packed.entries[i].name);
    // Packing may change the order of the lumps, so each one is looked up by name and its data
    // compared, not its position.
    for (const auto& e : a.entries) {
        const ArchiveEntry* p = packed.find(e.name);
        ASSERT_NE(p, nullptr) << e.name;
        EXPECT_EQ(p->data, e.data) << e.name;
    }
    // The name has 14 characters, over the limit of 12, and spaces too. One bad file must give
    // exactly one error.
    std::ofstream(dir / "all/NOT A LUMP.TXT") << "x";
    Errors bad;
    packDirectory(dir / "all", bad);
    EXPECT_EQ(bad.count(), 1u) << bad.text();
}

// A pattern is raised to upper case but the name is not, so "browse.txt" misses a lower-case name.
// Neither * nor ? matches a dot, which is why "A*" takes ABC and not ABC.GEN. A pattern must cover
// the whole name, except that an empty one matches anything.
TEST(LumpTool, PatternsFollowThePlayersRules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"browse.txt", "BROWSE.TXT", true}, {"browse.txt", "browse.txt", false}, {"*.GEN", "ABC.GEN", true},
        {"A*", "ABC", true},                {"A*", "ABC.GEN", false},            {"?BC", "ABC", true},
        {"?", ".", false},                  {"", "ANY", true},                   {"ABC", "ABCD", false},
    };
    for (const auto& c : cases) EXPECT_EQ(lumpNameMatches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(LumpTool, CheckFindsEachKindOfProblem) {
    struct Case {
        const char* expect;
        std::function<void(GameFile&)> changeGame;       // before building
        std::function<void(Archive&)> changeArchive;     // after building
    };
    auto replace = [](const char* name, Bytes data) {
        // The name and data are captured by value because the returned function runs in the loop
        // below, long after replace has returned.
        return [=](Archive& a) {
            Errors e;
            a.add(name, data, e);
        };
    };
    auto remove = [](const char* name) {
        return [=](Archive& a) { std::erase_if(a.entries, [&](const ArchiveEntry& e) { return e.name == name; }); };
    };
    // The loop calls changeGame without testing it, and calling an empty std::function throws.
    // Rows that change only the archive therefore pass this function that does nothing, while
    // changeArchive may be null.
    const std::function<void(GameFile&)> none = [](GameFile&) {};
    // Some fields store a number one higher than what they name: music 3 is song 2, a formation
    // slot's enemy 2 is enemy 1, and a foes value of 5 is formation set 4. Others, such as
    // defaultWeapon and an enemy's item, hold the number itself. The expected texts use the real
    // number, so an error by one in the check fails its row.
    const Case cases[] = {
        {"CHK.GEN: missing", none, remove("CHK.GEN")},
        {"CHK.T00: missing (map 0)", none, remove("CHK.T00")},
        {"CHK.MAS: holds 4 data bytes", none, replace("CHK.MAS", memoryImage({1, 2, 3, 4}))},
        {"CHK.FNT: memory image says", none, replace("CHK.FNT", Bytes{0xFD, 0, 0, 0, 0, 0xFF, 0x07, 1})},
        {"CHK.DT0: 637 bytes is not a whole number of 636-byte records", none, replace("CHK.DT0", Bytes(637, 0))},
        {"CHK.PAL: header names palettes 0..4", none, replace("CHK.PAL", [] { Bytes p(32, 0); putWord(p, 0, 4444); putWord(p, 2, 4); return p; }())},
        {"general data: startMap 3 is not 0..maxMap 0", none,
         [](Archive& a) {
             Errors e;
             Bytes gen = encodeGeneral(GeneralSettings{}, e);
             // The offset is in bytes: seven leading bytes, then word 104 at two bytes a word,
             // which gives 7 + 208 = 215.
             putWord(gen, 7 + 2 * 104, 3);  // startMap past maxMap 0
             a.add("CHK.GEN", gen, e);
         }},
        {"general data: start position 20,0 is outside the start map", [](GameFile& g) { g.general.startX = 20; }, nullptr},
        {"map 0: tileset 1 names tileset 1, which does not exist", [](GameFile& g) { g.maps = {defaultMap()}; g.maps[0].header.tileset = 1; }, nullptr},
        {"map 0 NPC definition 0: palette 3 names palette 3", [](GameFile& g) {
             g.maps = {defaultMap()}; g.maps[0].npcDefs.defs.resize(1); g.maps[0].npcDefs.defs[0].palette = 3; }, nullptr},
        {"map 0 NPC definition 0: picture 2 names .pt4 picture 2", [](GameFile& g) {
             g.maps = {defaultMap()}; g.maps[0].npcDefs.defs.resize(1); g.maps[0].npcDefs.defs[0].picture = 2; }, nullptr},
        {"map 0 NPC 0: stands outside the map", [](GameFile& g) {
             // A map 4 tiles wide has columns 0 to 3, so x = 4 is the first column outside it.
             g.maps = {defaultMap(4, 4)}; g.maps[0].npcs.npcs.push_back({4, 0, 1, 0, 0}); }, nullptr},
        {"map 0 door link 0: destination map 5 is not 0..0", [](GameFile& g) {
             g.maps = {defaultMap()}; g.maps[0].doors.doors.push_back({1, 1, true});
             // The third value is the destination map, here 5 in a game whose only map is 0. The
             // second value is the destination door.
             g.maps[0].doorLinks.links.push_back({0, 0, 5, 0, 0}); }, nullptr},
        {"map 0 door link 0: destination door 3 does not exist on map 0", [](GameFile& g) {
             g.maps = {defaultMap()}; g.maps[0].doors.doors.push_back({1, 1, true});
             // The destination map 0 is valid this time, so only door 3 is wrong; the map has just
             // door 0.
             g.maps[0].doorLinks.links.push_back({0, 3, 0, 0, 0}); }, nullptr},
        {"CHK.E00: names formation set 4", [](GameFile& g) { g.maps = {defaultMap()}; g.maps[0].foes.at(0, 0) = 5; }, nullptr},
        {"map 0 NPC 0: moves by itself but is walled in on tile 2,1", [](GameFile& g) {
             g.maps = {defaultMap(4, 4)};
             g.maps[0].pass.at(2, 1) = pass::north | pass::west;                           // its own walls
             g.maps[0].pass.at(3, 1) = pass::west;                                         // the far side of an edge
             // The tile below closes the last way out: its north wall lies on the south edge of
             // tile 2,1. The NPC's own walls close north and west, and the west wall of tile 3,1
             // closes east, so a check that looked only at the NPC's own tile would miss this.
             g.maps[0].pass.at(2, 2) = pass::north | pass::east | pass::south | pass::west;
             // A speed of 2 divides 20, so the speed rules tested in the next rows have nothing to
             // report about this NPC.
             g.maps[0].npcDefs.defs.resize(1); g.maps[0].npcDefs.defs[0].moveType = 1; g.maps[0].npcDefs.defs[0].speed = 2;
             g.maps[0].npcs.npcs.push_back({2, 1, 1, 0, 0}); }, nullptr},
        {"map 0 NPC 0: speed 7 does not divide 20", [](GameFile& g) {
             // Twenty divided by 7 leaves 6. The vehicle row below applies the same rule with
             // speed 6, which leaves 2.
             g.maps = {defaultMap()}; g.maps[0].npcDefs.defs.resize(1); g.maps[0].npcDefs.defs[0].speed = 7;
             g.maps[0].npcs.npcs.push_back({2, 2, 1, 0, 0}); }, nullptr},
        {"vehicle 0: speed 6 does not divide 20", [](GameFile& g) { g.vehicles.resize(1); g.vehicles[0].speed = 6; }, nullptr},
        {"map 0 NPC 0: can be pushed but has speed 0", [](GameFile& g) {
             // The speed is left at its default, which the expected message shows to be 0.
             g.maps = {defaultMap()}; g.maps[0].npcDefs.defs.resize(1); g.maps[0].npcDefs.defs[0].pushType = 1;
             g.maps[0].npcs.npcs.push_back({2, 2, 1, 0, 0}); }, nullptr},
        {"hero 0: defaultWeapon 3 names item 3", [](GameFile& g) { g.heroes = {defaultHero()}; g.heroes[0].defaultWeapon = 3; }, nullptr},
        {"text box 0: followUp 2 names text box 2", [](GameFile& g) {
             g.textBoxes.resize(1); g.textBoxes[0].followCondition = -1; g.textBoxes[0].followUp = 2; }, nullptr},
        {"text box 0: insteadTarget names script 7", [](GameFile& g) {
             // A negative target means a script, so -7 is script 7. A positive one is the number
             // of a text box, as in the next row.
             g.textBoxes.resize(1); g.textBoxes[0].insteadCondition = 5; g.textBoxes[0].insteadTarget = -7; }, nullptr},
        {"text box 1: instead jumps go round in a circle: 1 -> 3 -> 2 -> 1", [](GameFile& g) {
             g.textBoxes.resize(5);
             // Boxes 1, 3 and 2 form the circle, and box 4 jumps to itself. Writing out the first
             // std::pair gives the list its element type; the other braces convert to it.
             for (auto [from, to] : {std::pair{1, 3}, {3, 2}, {2, 1}, {4, 4}}) {
                 g.textBoxes[static_cast<std::size_t>(from)].insteadCondition = 9;
                 g.textBoxes[static_cast<std::size_t>(from)].insteadTarget = to;
             } }, nullptr},
        {"formation 0: enemy 1 names enemy 1", [](GameFile& g) { g.formations.resize(1); g.formations[0].slots[0].enemy = 2; }, nullptr},
        {"attack 0: picture 4 names .pt6 picture 4", [](GameFile& g) { g.attacks = {defaultAttack()}; g.attacks[0].picture = 4; }, nullptr},
        {"attack 0: chainAttack 1 names attack 1", [](GameFile& g) { g.attacks = {defaultAttack()}; g.attacks[0].chainAttack = 2; }, nullptr},
        {"enemy 0: item 3 names item 3", [](GameFile& g) {
             g.enemies = {defaultEnemy()}; g.enemies[0].item = 3; g.enemies[0].itemChance = 10; }, nullptr},
        {"enemy 0: rareItem 2 names item 2", [](GameFile& g) {
             g.enemies = {defaultEnemy()}; g.enemies[0].rareItem = 2; g.enemies[0].rareItemChance = 1; }, nullptr},
        {"map 0: music names song 2, which does not exist", [](GameFile& g) { g.maps = {defaultMap()}; g.maps[0].header.music = 3; }, nullptr},
        {"general data: titleMusic names song 0", [](GameFile& g) { g.general.titleMusic = 1; }, nullptr},
        {"shop 0 stock 1: what 4 names item 4", [](GameFile& g) {
             // The faulty item is second in the stock, so the expected "stock 1" also shows that
             // positions are counted from 0.
             g.shops.resize(1); g.shops[0].stock.resize(2); g.shops[0].stock[1].what = 4; }, nullptr},
        {"shop 0 stock 0: tradeIn 5 names item 5", [](GameFile& g) {
             g.shops.resize(1); g.shops[0].stock.resize(1); g.shops[0].stock[0].tradeIn = 6; }, nullptr},
        {"shop 0 stock 0: sellTrade 2 names item 2", [](GameFile& g) {
             g.shops.resize(1); g.shops[0].stock.resize(1); g.shops[0].stock[0].sellTrade = 3; }, nullptr},
        {"general data: script 9 does not exist", [](GameFile& g) { g.general.newGameScript = 9; }, nullptr},
        {"CHK.VKP: script lump \"X.VKX\" is not named number.VKX", none,
         replace("CHK.VKP", rawArchive({{"X.VKX", {4, 0, 0, 0}}}))},
        // 5 + 5 at word 0 whose both arguments are the one node at word 5
        {"CHK.VKP: 1.VKX shares nodes: 1 node is reached from more than one place, the first at word 5", none,
         replace("CHK.VKP", rawArchive({{"1.VKX", {4, 0, 0, 0, 5, 0, 6, 0, 2, 0, 5, 0, 5, 0, 1, 0, 5, 0, 0, 0}}}))},
    };
    for (const auto& c : cases) {
        GameFile g("CHK");
        c.changeGame(g);
        Errors errors;
        Archive a = g.build(errors);
        // The builder must accept the faulty game, since the row is there to show that checkGame
        // finds the fault. A refusal here would mean that the row tests nothing.
        ASSERT_TRUE(errors.ok()) << c.expect << ": " << errors.text();
        if (c.changeArchive) c.changeArchive(a);
        // The archive goes through serialize and readArchive, so the check works on what was read
        // back from bytes, as it would for a file.
        std::vector<std::string> problems = checkGame(readArchive(a.serialize()));
        EXPECT_TRUE(hasProblem(problems, c.expect)) << c.expect << "\n got:\n" << joined(problems);
    }
    // A damaged archive is reported with the place it stops.
    Bytes cut = defaultArchive().serialize();
    // Taking off one byte leaves the last entry shorter than it claims to be.
    cut.resize(cut.size() - 1);
    EXPECT_TRUE(hasProblem(checkGame(readArchive(cut)), "archive: damaged at offset"));
}

// One report for a circle of instead jumps, none for a box that jumps to itself, a chain that ends,
// or jumps whose condition can never hold.
TEST(LumpTool, InsteadCirclesAreReportedOnce) {
    GameFile g("LOOP");
    g.textBoxes.resize(9);
    auto jump = [&](int from, int to, int condition) {
        g.textBoxes[static_cast<std::size_t>(from)].insteadCondition = condition;
        g.textBoxes[static_cast<std::size_t>(from)].insteadTarget = to;
    };
    // The two jumps use different conditions, -1 and 7, and both count as able to hold.
    jump(2, 5, -1), jump(5, 2, 7);  // a circle
    // Box 1 has a lower number than the circle's boxes but is not part of it, so the report must
    // still begin at 2.
    jump(1, 2, -1);                 // runs into it
    jump(3, 3, -1);                 // itself
    // The chain runs 4 -> 6 -> 8 -> 7 and stops there, because the condition on box 7 is 1.
    jump(4, 6, -1), jump(6, 8, 9);  // a chain that ends
    jump(7, 8, 1), jump(8, 7, -1);  // 1 never holds
    Errors errors;
    Archive a = g.build(errors);
    ASSERT_TRUE(errors.ok()) << errors.text();
    std::vector<std::string> circles;
    for (const std::string& p : checkGame(readArchive(a.serialize())))
        if (p.find("circle") != std::string::npos) circles.push_back(p);
    EXPECT_EQ(circles, (std::vector<std::string>{"text box 2: instead jumps go round in a circle: 2 -> 5 -> 2 (the player stops after 100 jumps)"}));
}

// The default font draws the cursor arrows; a font without them plays, with a warning.
TEST(LumpTool, AFontWithoutCursorArrowsIsWarnedAbout) {
    // A glyph takes 8 bytes, so glyph 24 is bytes 192 to 199 of the font and glyph 25 is bytes 200
    // to 207.
    for (int glyph : {24, 25}) {
        const Font f = defaultFont();
        // This shows that the glyph was not already blank, so that the clearing below is what
        // causes the warning.
        EXPECT_TRUE(std::any_of(f.bytes.begin() + 8 * glyph, f.bytes.begin() + 8 * glyph + 8, [](std::uint8_t b) { return b != 0; }))
            << glyph;
        GameFile g("ARW");
        std::fill(g.font.bytes.begin() + 8 * glyph, g.font.bytes.begin() + 8 * glyph + 8, 0);
        Errors errors;
        Archive a = g.build(errors);
        ASSERT_TRUE(errors.ok()) << errors.text();
        std::vector<std::string> warnings;
        // An empty glyph goes into the separate warnings list, and the list of problems stays
        // empty.
        EXPECT_TRUE(checkGame(readArchive(a.serialize()), &warnings).empty());
        ASSERT_EQ(warnings.size(), 1u);
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix and leaves the rest of the message free.
        EXPECT_EQ(warnings[0].rfind("ARW.FNT: glyph " + std::to_string(glyph) + " is empty", 0), 0u) << warnings[0];
    }
    // The old entry shows that checkGame empties the caller's list and does not append to it.
    std::vector<std::string> warnings{"left over"};
    EXPECT_TRUE(checkGame(readArchive(defaultArchive().serialize()), &warnings).empty());
    EXPECT_TRUE(warnings.empty());
}

TEST(LumpTool, CommandLine) {
    qx::test::ScratchDir dir;
    Errors errors;
    ASSERT_TRUE(GameFile("CLI").write(dir / "good.rpg", errors)) << errors.text();

    ToolRun help = runTool("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage:"), std::string::npos);
    // Wrong usage exits with 2, whether the command is absent, unknown or lacks an option. A
    // failure while working on a file exits with 1, as the checks further down show.
    EXPECT_EQ(runTool("").status, 2);
    EXPECT_EQ(runTool("frobnicate x").status, 2);
    EXPECT_EQ(runTool("extract " + (dir / "good.rpg")).status, 2);  // no -d

    ToolRun list = runTool("list " + (dir / "good.rpg"));
    EXPECT_EQ(list.status, 0) << list.out;
    EXPECT_NE(list.out.find("ARCHINYM.LMP"), std::string::npos);
    std::size_t til = list.out.find("CLI.TIL");
    ASSERT_NE(til, std::string::npos) << list.out;
    // The text is cut from the lump name to the end of its line, so the size found next belongs to
    // CLI.TIL and not to another lump.
    std::string line = list.out.substr(til, list.out.find('\n', til) - til);
    EXPECT_NE(line.find(" 64000 "), std::string::npos) << line;

    ToolRun check = runTool("check " + (dir / "good.rpg"));
    EXPECT_EQ(check.status, 0) << check.out;
    // The whole output is compared, so a stray warning about the default game would fail here too.
    EXPECT_EQ(check.out, "clean\n");

    // Nothing has created x before this, so the extract command has to make the directory itself.
    ToolRun ex = runTool("extract " + (dir / "good.rpg") + " -d " + (dir / "x"));
    EXPECT_EQ(ex.status, 0) << ex.out;
    fs::remove(dir / "x/CLI.GEN");
    ToolRun pack = runTool("pack " + (dir / "x") + " -o " + (dir / "bad.rpg"));
    // Packing succeeds without CLI.GEN; it is the check command that reports the lump as missing.
    EXPECT_EQ(pack.status, 0) << pack.out;
    ToolRun bad = runTool("check " + (dir / "bad.rpg"));
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("CLI.GEN: missing"), std::string::npos) << bad.out;
    EXPECT_EQ(runTool("check " + (dir / "nothing.rpg")).status, 1);
    for (const char* cmd : {"list ", "check "}) {  // a directory opens but cannot be read
        ToolRun r = runTool(cmd + dir.path());
        EXPECT_EQ(r.status, 1) << cmd << r.out;
        EXPECT_NE(r.out.find(dir.path() + ": cannot be read"), std::string::npos) << r.out;
    }
}

// Every tool answers --version as the player does, and --help on standard output.
TEST(LumpTool, ToolsTellTheirVersion) {
    const std::pair<std::string, std::string> tools[] = {{QX_PLAYER, "quendrix"},
                                                         {QX_LUMP_TOOL, "quendrix-lump"},
                                                         {QX_BUILD_TOOL, "quendrix-build"},
                                                         {QX_SCRIPT_TOOL, "quendrix-script"},
                                                         {QX_UNBUILD_TOOL, "quendrix-unbuild"}};
    for (const auto& [tool, name] : tools) {
        ToolRun version = runTool("--version", tool);
        EXPECT_EQ(version.status, 0) << name;
        EXPECT_EQ(version.out, name + " " + QX_VERSION + "\n");
        ToolRun help = runTool("--help", tool);
        EXPECT_EQ(help.status, 0) << name;
        std::string lower = help.out;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which a plain char can hold.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The space after the name stops "quendrix" from matching the usage line of
        // "quendrix-lump".
        EXPECT_NE(lower.find("usage: " + name + " "), std::string::npos) << help.out;
    }
}

TEST(LumpTool, CheckSurvivesEveryLumpDamaged) {
    const Archive good = defaultArchive();
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto noise = [&](std::size_t n) {
        Bytes b(n);
        for (auto& x : b) {
            seed = seed * 1103515245u + 12345u;
            // The middle bits are taken because the low bits of this kind of generator repeat
            // after a short period. The multiplication above wraps at 32 bits, which is well
            // defined for unsigned values.
            x = static_cast<std::uint8_t>(seed >> 16);
        }
        return b;
    };
    for (std::size_t i = 0; i < good.entries.size(); ++i) {
        const std::string& name = good.entries[i].name;
        const std::size_t size = good.entries[i].data.size();
        // For a lump of 637 bytes these are 1 byte, the first 318, 637 of noise, 221 of noise (212
        // + 9) and a fixed 7 bytes. The added 9 keeps the fourth from being empty for tiny lumps.
        const Bytes variants[] = {Bytes(1, 0xFD), Bytes(good.entries[i].data.begin(), good.entries[i].data.begin() + size / 2),
                                  noise(size), noise(size / 3 + 9), Bytes{0xFD, 0, 0, 0, 0, 0xFF, 0xFF}};
        for (std::size_t v = 0; v < std::size(variants); ++v) {
            // A fresh copy each time means that exactly one lump is damaged, with the others
            // intact.
            Archive a = good;
            a.entries[i].data = variants[v];
            std::vector<std::string> problems = checkGame(readArchive(a.serialize()));
            // Only the one-byte variant must be reported. Noise may happen to form a valid lump,
            // so for the other variants the test is that checkGame returns at all.
            if (v == 0) {
                EXPECT_FALSE(problems.empty()) << name << " cut to one byte";
            }
        }
    }
}
