// Unbuilding: a game file turned back into a project that the builder turns into the same game.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "build/images.h"
#include "build/project.h"
#include "script/compiler.h"
#include "support/scenario.h"
#include "unbuild/unbuild.h"

namespace qx::unbuild {
namespace {

namespace fs = std::filesystem;
using authoring::Archive;
using authoring::Bytes;
using authoring::GameFile;
using qx::test::TempDir;

// A failed read only marks the test as failed; whatever was read, perhaps nothing, is still
// returned and the caller goes on with it.
Bytes fileBytes(const std::string& path) {
    Bytes b;
    authoring::Errors errors;
    EXPECT_TRUE(authoring::readWholeFile(path, b, errors)) << errors.text();
    return b;
}

// Packs the game in memory, giving the bytes its file would hold, so a test can compare them with
// a rebuilt file or append raw entries to them.
Bytes gameBytes(const GameFile& g) {
    authoring::Errors errors;
    Archive a = g.build(errors);
    EXPECT_TRUE(errors.ok()) << errors.text();
    return a.serialize();
}

// What a round trip leaves to check. When the project does not build, rebuilt stays empty and
// messages tells why, so look at messages before comparing bytes.
struct RoundTrip {
    Report report;
    Bytes rebuilt;
    std::vector<std::string> messages;
};

// Unbuilds the game into dir/project and builds that project again.
RoundTrip roundTrip(const Bytes& game, const TempDir& dir) {
    RoundTrip r;
    // These names are relied on later: tests look into dir/project for the written files, and one
    // unbuilds dir/in.rpg a second time.
    const std::string in = dir.file("in.rpg"), project = dir.file("project"), out = dir.file("out.rpg");
    authoring::Errors errors;
    EXPECT_TRUE(authoring::writeWholeFile(in, game, errors));
    std::string error;
    EXPECT_TRUE(unbuildGame(in, project, r.report, error)) << error;
    // The build is tried even if unbuilding failed, so both failures show up in one run.
    if (build::buildProject(project, out, r.messages)) r.rebuilt = fileBytes(out);
    return r;
}

// Every lump the original holds is in the rebuilt game with the same bytes.
void expectSameLumps(const Bytes& original, const Bytes& rebuilt) {
    // The comparison goes one way only: a lump that is in the rebuilt game alone passes here.
    // Callers that care compare the whole files or the number of entries as well.
    auto a = authoring::readArchive(original), b = authoring::readArchive(rebuilt);
    for (const auto& e : a.entries) {
        // Finds the first entry of that name, so names are taken to be unique within a game.
        auto it = std::find_if(b.entries.begin(), b.entries.end(), [&](const auto& x) { return x.name == e.name; });
        if (it == b.entries.end()) ADD_FAILURE() << e.name << " is missing from the rebuilt game";
        else EXPECT_TRUE(it->data == e.data) << e.name << " differs";
    }
}

// The project builds and gives back the very same game file, as the report says.
void expectSameGame(const Bytes& game, const RoundTrip& r) {
    // A failed ASSERT leaves only this helper, not the test that called it. It comes first because
    // without a build the rebuilt bytes are empty and every lump would be called missing.
    ASSERT_TRUE(r.messages.empty()) << r.messages.front();
    // Lumps are compared before the whole file so that a difference is reported by the lump's
    // name. The file comparison below then catches what this misses, such as added lumps or
    // another order.
    expectSameLumps(game, r.rebuilt);
    EXPECT_TRUE(r.report.identical) << r.report.text();
    EXPECT_TRUE(r.rebuilt == game) << "the same lumps, but not the same file";
}

// True if the report lists the lump as kept, that is, packed back as it was because its readable
// form does not give the same bytes. The name is the full one, such as TEST.T00.
bool kept(const Report& r, const std::string& lump) {
    return std::any_of(r.kept.begin(), r.kept.end(), [&](const auto& k) { return k.first == lump; });
}

TEST(Unbuild, TheDemoRoundTripsWithItsMapsAndPicturesReadable) {
    TempDir dir;
    // The macro has to expand to a string literal, as it is joined to the file name by the
    // compiler.
    const Bytes demo = fileBytes(QX_BINARY_DIR "/demo.rpg");
    RoundTrip r = roundTrip(demo, dir);
    expectSameGame(demo, r);
    // It is not enough that the game comes back the same, since keeping every lump raw would do
    // that too. These lumps must have gone through their readable forms.
    for (const char* lump : {"DEMO.T00", "DEMO.P00", "DEMO.E00", "DEMO.L00", "DEMO.N00", "DEMO.D00", "DEMO.TIL", "DEMO.MXS",
                             "DEMO.MAS", "DEMO.DT0", "DEMO.ITM", "DEMO.SAY", "DEMO.SHO"})
        EXPECT_FALSE(kept(r.report, lump)) << lump << " should come back from its readable form\n" << r.report.text();
    int songs = 0;
    // The iterator throws if the directory does not exist, which fails the test as well.
    for (const auto& entry : fs::directory_iterator(dir.file("project") + "/music")) {
        EXPECT_EQ(entry.path().extension(), ".song") << entry.path() << "\n" << r.report.text();
        ++songs;
    }
    // Guards against an empty directory, with which the loop above would pass without checking
    // anything.
    EXPECT_EQ(songs, 5);
    EXPECT_NE(r.report.text().find("songs: 5 written as notation"), std::string::npos) << r.report.text();
}

TEST(Unbuild, TheDemosMapsAreTiledMapsWithTheirTilesets) {
    TempDir dir;
    RoundTrip r = roundTrip(fileBytes(QX_BINARY_DIR "/demo.rpg"), dir);
    const fs::path project = dir.file("project");
    int maps = 0;
    for (const auto& entry : fs::directory_iterator(project / "maps")) {
        // Other files may lie beside the maps; only the .json ones are counted and parsed.
        if (entry.path().extension() != ".json") continue;
        ++maps;
        SCOPED_TRACE(entry.path().string());
        auto map = nlohmann::json::parse(qx::test::readTextFile(entry.path().string()));
        EXPECT_EQ(map["type"], "map");
        EXPECT_EQ(map["orientation"], "orthogonal");
        EXPECT_EQ(map["tilewidth"], 20);
        EXPECT_FALSE(map["infinite"].get<bool>());
        // A layer of a map that is not infinite holds one number for each cell in a single flat
        // array, so its size must be width times height.
        const int cells = map["width"].get<int>() * map["height"].get<int>();
        std::vector<std::string> layers;
        for (const auto& l : map["layers"]) {
            layers.push_back(l["name"]);
            if (l["type"] == "tilelayer") EXPECT_EQ(static_cast<int>(l["data"].size()), cells);
            else EXPECT_EQ(l["type"], "objectgroup");
        }
        // The vectors are compared in order, so the layers must be exactly these five and stand in
        // this sequence.
        EXPECT_EQ(layers, (std::vector<std::string>{"tiles", "walls", "foes", "npcs", "doors"}));
        // Every tileset's picture is a PNG beside the map of the size the tileset says.
        int lastGid = 0;
        for (const auto& ts : map["tilesets"]) {
            // Starting from 0 makes the first id at least 1, as Tiled uses 0 for an empty cell.
            // After that the ids must rise strictly.
            EXPECT_GT(ts["firstgid"].get<int>(), lastGid);
            lastGid = ts["firstgid"].get<int>();
            build::Image img;
            std::string error;
            // The image path in the map is relative to the directory of the map file, not to the
            // project.
            ASSERT_TRUE(build::readPng((entry.path().parent_path() / ts["image"].get<std::string>()).string(), img, error)) << error;
            EXPECT_EQ(img.width, ts["imagewidth"].get<int>());
            EXPECT_EQ(img.height, ts["imageheight"].get<int>());
            // Tiles are 20 by 20 pixels: a picture of 320 by 200 would have 16 * 10 = 160 of them.
            EXPECT_EQ(ts["tilecount"].get<int>(), (img.width / 20) * (img.height / 20));
        }
    }
    int tileLumps = 0;
    // Map lumps are told apart by the character after "DEMO.T", at index 6: DEMO.T00 has a digit
    // there and counts, DEMO.TIL does not. The size test has to come before that index is read.
    for (const auto& e : authoring::readArchive(fileBytes(QX_BINARY_DIR "/demo.rpg")).entries)
        if (e.name.rfind("DEMO.T", 0) == 0 && e.name.size() > 6 && std::isdigit(static_cast<unsigned char>(e.name[6]))) ++tileLumps;
    EXPECT_EQ(maps, tileLumps);
    EXPECT_TRUE(fs::exists(project / "pictures/tileset-0.png"));
}

// Games as the scenario tests make them, each with something of its own.
// `kept`: the lumps their readable form cannot give back. The default tileset uses colours that the
// default palette holds twice, and a picture file can only name the first of them; the maps share the
// name "Map", which the manifest takes once.
struct GameCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It gets the
    // default game and may alter it or replace it altogether.
    void (*change)(GameFile&);
    std::vector<std::string> kept = {"TEST.TIL"};
    const char* reportSays = "";
};

const GameCase kGames[] = {
    {"default", [](GameFile&) {}},
    {"lumpDefaultsOnly", [](GameFile& g) { g = GameFile("TEST"); }},
    {"namesAndShops",
     [](GameFile& g) {
         // Replaces the whole item list of the default game, which makes Potion item 1.
         g.items = {authoring::defaultItem()};
         authoring::ItemDef potion;
         potion.name = "Potion";
         potion.value = 30;
         potion.useKind = 1;
         g.items.push_back(potion);
         g.tagNames = authoring::TagNames{{"", "", "doorOpen", "", "gotKey"}};
         g.browse = authoring::BrowseInfo{"Test", "A game of the tests"};
         authoring::ShopDef shop;
         shop.name = "Store";
         shop.services = 3;
         shop.stock.push_back({"Potion", 0, 1, 5, 4, 0, -2, 0, 30, 0, 1, 10, 0});
         g.shops.push_back(shop);
     }},
    {"boxesVehiclesAndDoors",
     [](GameFile& g) {
         authoring::TextBox a, b;
         b.lines[0] = "Hello there";
         // A line that starts like a comment, and further down a backslash and a name in brackets:
         // text that could be taken for syntax in a readable file has to come back as plain text.
         b.lines[2] = "# not a comment";
         b.insteadCondition = 5, b.insteadTarget = 0;
         b.tagCondition = -1, b.tagChange1 = -5;
         b.shopCondition = -1, b.shopAction = -20;
         b.itemCondition = -7, b.itemChange = -1;
         b.choicesOffered = true;
         b.choices = {authoring::TextChoice{"Yes", 6}, authoring::TextChoice{"No", 0}};
         authoring::TextBox c, d;
         c.lines[0] = "a space at the end ";  // stays in the manifest, and the boxes before it
         d.lines[1] = "\\back";
         d.lines[2] = "[not a name]";
         g.textBoxes = {a, b, c, d};
         authoring::VehicleDef v;
         v.flags = 9;
         v.battleSet = -1;
         v.useAction = 0;
         v.boardAction = -3;
         g.vehicles.push_back(v);
         authoring::GameMap m = authoring::defaultMap(12, 8);
         // The entry marked false stands between two marked true, so the round trip must hold its
         // place in the list and not close the gap.
         m.doors.doors = {{1, 1, true}, {0, 0, false}, {5, 6, true}};
         m.doorLinks.links.push_back({2, 0, 1, 7, 0});
         authoring::NpcDef n;
         n.textBox = 1;
         n.vehicle = 1;
         n.moveType = 2;
         m.npcDefs.defs = {n};
         m.npcs.npcs = {{3, 4, 1, 1, 0}};
         m.pass.at(2, 3) = 15;
         m.foes.at(4, 4) = 1;
         g.maps = {authoring::defaultMap(), m};
     },
     {"TEST.TIL", "TEST.MN"}},
    {"scripts",
     [](GameFile& g) {
         // ASSERT needs a function returning void and leaves only this lambda; the test itself
         // would go on with the game as it is by then. The script numbers 1 and 7 leave a gap that
         // has to survive.
         std::vector<std::string> errors;
         ASSERT_TRUE(authoring::compileScripts({{"s.qs", "script 1 hello(a) {\n  return a + 1\n}\nscript 7 bye() {\n  return 0\n}\n"}},
                                               {}, g.scripts, errors))
             << errors.front();
         g.general.newGameScript = 1;
     }},
    // Song 0 as notation; song 1, with a header the compiler writes as zeros, as its .bin file.
    {"songs",
     [](GameFile& g) {
         // Both songs get the same events and differ only in the first header byte, 0 against 7,
         // so the header alone decides which form each is written in.
         const Bytes events = {0x30, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0x10, 60, 0x83, 0x20, 0x60, 0xFE};
         g.songs[0] = Bytes{0, 0, 0, 0};
         g.songs[0].insert(g.songs[0].end(), events.begin(), events.end());
         g.songs[1] = Bytes{7, 0, 0, 0};
         g.songs[1].insert(g.songs[1].end(), events.begin(), events.end());
     },
     {"TEST.TIL"},
     "songs: 1 written as notation (.song), 1 as compiled song files (.bin)\n  song 1: its header is not zeros"},
};

class UnbuildGames : public ::testing::TestWithParam<GameCase> {};

TEST_P(UnbuildGames, RoundTripsLumpByLump) {
    GameFile g = qx::test::defaultGame();
    GetParam().change(g);
    const Bytes game = gameBytes(g);
    TempDir dir;
    RoundTrip r = roundTrip(game, dir);
    expectSameGame(game, r);
    std::vector<std::string> kept;
    // Collected in the order of the report and compared as a whole: a lump kept without need fails
    // the test just as a missing one does.
    for (const auto& k : r.report.kept) kept.push_back(k.first);
    EXPECT_EQ(kept, GetParam().kept) << r.report.text();
    EXPECT_NE(r.report.text().find(GetParam().reportSays), std::string::npos) << r.report.text();
}

// The case name ends the test's name, as in Games/UnbuildGames.RoundTripsLumpByLump/scripts, so
// names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Games, UnbuildGames, ::testing::ValuesIn(kGames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Unbuild, UnknownLumpsAndUnusedBytesAreKeptAndPackedBack) {
    GameFile g = qx::test::defaultGame();
    g.general.otherWords = {{60, 7}};  // a word the player does not name
    authoring::TextBox box;
    box.lines[0] = "Hi";
    // A value in a field the readable text box has no place for, which is why the whole of
    // TEST.SAY has to be kept.
    box.unused6 = 3;
    g.textBoxes = {authoring::TextBox{}, box};
    // A name that starts with a dot gets the game's own name in front when packed, so .XYZ is
    // found as TEST.XYZ below.
    g.extraLumps = {{"NOTES.TXT", {'h', 'i'}}, {".XYZ", {1, 2, 3}}};
    const Bytes game = gameBytes(g);
    TempDir dir;
    RoundTrip r = roundTrip(game, dir);
    expectSameGame(game, r);
    for (const char* lump : {"TEST.GEN", "TEST.SAY", "NOTES.TXT", "TEST.XYZ"}) EXPECT_TRUE(kept(r.report, lump)) << lump;
    EXPECT_FALSE(kept(r.report, "TEST.T00"));
    EXPECT_TRUE(fs::exists(dir.file("project/lumps/NOTES.TXT")));
    // Lumps of the archinym are named by extension in the manifest.
    EXPECT_NE(qx::test::readTextFile(dir.file("project/game.toml")).find("name = \".XYZ\""), std::string::npos);
}

TEST(Unbuild, AMapTheBuilderRefusesIsKeptAndTheOthersStayReadable) {
    GameFile g = qx::test::defaultGame();
    authoring::GameMap town = authoring::defaultMap(), cave = authoring::defaultMap(8, 8);
    town.name = "Town", cave.name = "Cave";
    cave.doors.doors = {{2, 2, true}};
    // The game has only maps 0 and 1, and this link leads to map 7.
    cave.doorLinks.links.push_back({0, 0, 7, 0, 0});  // to a map the game does not have
    g.maps = {town, cave};
    const Bytes game = gameBytes(g);
    TempDir dir;
    RoundTrip r = roundTrip(game, dir);
    expectSameGame(game, r);
    EXPECT_NE(r.report.text().find("map 1: the readable form does not build"), std::string::npos) << r.report.text();
    // Only the lumps of map 1 stay raw, together with TEST.MN, which is not numbered by map; map 0
    // must remain readable.
    for (const char* lump : {"TEST.T01", "TEST.D01", "TEST.MN"}) EXPECT_TRUE(kept(r.report, lump)) << lump;
    EXPECT_FALSE(kept(r.report, "TEST.T00"));
}

// A lump whose name has bytes the manifest (UTF-8 text) cannot hold is named in an escaped form
// and written to a file of a plain name; the builder turns the name back into the same bytes.
TEST(Unbuild, ALumpNameWithHighBytesBuildsAgain) {
    Bytes game = gameBytes(qx::test::defaultGame());
    for (const std::string& name : {std::string("CAF\xC9.TXT"), std::string("TEST.\xE9\xFF")}) {
        game.insert(game.end(), name.begin(), name.end());
        game.insert(game.end(), {0, 0, 0, 2, 0, 'h', 'i'});
    }
    TempDir dir;
    RoundTrip r = roundTrip(game, dir);
    expectSameGame(game, r);
    EXPECT_TRUE(kept(r.report, "CAF\xC9.TXT")) << r.report.text();
    EXPECT_TRUE(fs::exists(dir.file("project/lumps/CAF%C9.TXT")));
    EXPECT_NE(qx::test::readTextFile(dir.file("project/game.toml")).find(R"(name = ".\\xE9\\xFF")"), std::string::npos)
        << qx::test::readTextFile(dir.file("project/game.toml"));
}

// Lists longer than the manifest takes are kept whole as their lumps, with no readable file per
// record, and build again. The maps beyond the builder's own come back after its lumps: the same
// lumps, in another order.
TEST(Unbuild, ListsLongerThanTheManifestTakesAreKeptWhole) {
    struct Case {
        const char* what;
        void (*change)(GameFile&);
        const char* lump;
        const char* readableDir;
        bool sameFile;
    };
    const Case cases[] = {
        {"101 shops", [](GameFile& g) { g.shops.resize(101); }, "TEST.SHO", "project", true},
        {"1,001 maps", [](GameFile& g) { g.maps.assign(1001, authoring::defaultMap(2, 2)); }, "TEST.MAP", "project/maps", false},
    };
    for (const Case& k : cases) {
        GameFile g = qx::test::defaultGame();
        k.change(g);
        const Bytes game = gameBytes(g);
        TempDir dir;
        RoundTrip r = roundTrip(game, dir);
        ASSERT_TRUE(r.messages.empty()) << k.what << ": " << r.messages.front();
        expectSameLumps(game, r.rebuilt);
        EXPECT_TRUE(r.report.identical) << r.report.text();
        EXPECT_EQ(r.rebuilt == game, k.sameFile) << k.what;
        EXPECT_TRUE(kept(r.report, k.lump)) << k.what << "\n" << r.report.text();
        EXPECT_NE(r.report.text().find("more than the manifest takes"), std::string::npos) << r.report.text();
        std::size_t files = 0;
        for (const auto& e : fs::recursive_directory_iterator(dir.file(k.readableDir)))
            files += e.is_regular_file() && e.path().parent_path().filename() != "lumps";
        EXPECT_LT(files, 30u) << k.what;
    }
}

TEST(Unbuild, ATruncatedGameUnbuildsAsFarAsItIsReadable) {
    const Bytes demo = fileBytes(QX_BINARY_DIR "/demo.rpg");
    // Cutting at half the size is expected to end inside a lump, which the report must call
    // damaged.
    const Bytes cut(demo.begin(), demo.begin() + static_cast<std::ptrdiff_t>(demo.size() / 2));
    TempDir dir;
    RoundTrip r = roundTrip(cut, dir);
    EXPECT_FALSE(r.report.complete);
    EXPECT_NE(r.report.text().find("damaged at byte"), std::string::npos) << r.report.text();
    ASSERT_TRUE(r.messages.empty()) << r.messages.front();
    // Every lump before the cut comes back, and only those.
    expectSameLumps(cut, r.rebuilt);
    // Needed because expectSameLumps would not notice lumps that the builder added.
    EXPECT_EQ(authoring::readArchive(r.rebuilt).entries.size(), authoring::readArchive(cut).entries.size());
    // The two flags are independent: the input is not complete, yet what could be read of it is
    // given back identically.
    EXPECT_TRUE(r.report.identical) << r.report.text();
}

TEST(Unbuild, AMissingLumpStaysMissing) {
    GameFile g = qx::test::defaultGame();
    TempDir dir;
    // The last argument lists the lumps to leave out of the written file, so this game has no
    // TEST.DT0. If the builder put in its own, only the comparison of whole files would tell.
    qx::test::writeGame(g, dir.file("game.rpg"), {".DT0"});
    const Bytes game = fileBytes(dir.file("game.rpg"));
    RoundTrip r = roundTrip(game, dir);
    expectSameGame(game, r);  // the builder's default heroes are left out
    EXPECT_NE(r.report.text().find("does not have: TEST.DT0"), std::string::npos) << r.report.text();
}

TEST(Unbuild, NothingIsWrittenOutsideTheDirectory) {
    TempDir dir;
    // An entry whose name climbs out ends the readable part, as it does for the player.
    Bytes game = gameBytes(qx::test::defaultGame());
    const std::string evil = "../EVIL";
    game.insert(game.end(), evil.begin(), evil.end());
    // After the name come a zero byte, four size bytes with the 2 in the third, and then the two
    // data bytes.
    game.insert(game.end(), {0, 0, 0, 2, 0, 'x', 'y'});
    RoundTrip r = roundTrip(game, dir);
    EXPECT_FALSE(r.report.complete);
    // From dir/project the name ../EVIL would lead here, beside in.rpg.
    EXPECT_FALSE(fs::exists(dir.file("EVIL")));
    // A name the player reads but the builder cannot pack is reported, never made a file.
    Bytes odd = gameBytes(qx::test::defaultGame());
    const std::string back = "A\\B";
    odd.insert(odd.end(), back.begin(), back.end());
    odd.insert(odd.end(), {0, 0, 0, 1, 0, 'x'});
    TempDir other;
    RoundTrip o = roundTrip(odd, other);
    // The reader accepts this name, so nothing counts as damaged; but as the lump cannot be packed
    // again, the result cannot be identical.
    EXPECT_TRUE(o.report.complete);
    EXPECT_FALSE(o.report.identical);
    EXPECT_NE(o.report.text().find("cannot be kept"), std::string::npos) << o.report.text();
    EXPECT_FALSE(fs::exists(other.file("project/lumps/A\\B")));
    EXPECT_FALSE(fs::exists(dir.file("project/../EVIL")));
    // A directory that is not empty is refused and left as it was.
    Report report;
    std::string error;
    // The first round trip left in.rpg and a filled project in dir, so the same call again meets a
    // directory with files in it.
    EXPECT_FALSE(unbuildGame(dir.file("in.rpg"), dir.file("project"), report, error));
    EXPECT_NE(error.find("not an empty directory"), std::string::npos) << error;
}

// Unbuilding in a child process whose files may not grow beyond `limit` bytes, as on a disk that
// fills up: whether it says it wrote the project, and its error.
std::pair<bool, std::string> unbuildWithFileLimit(const std::string& game, const std::string& out, rlim_t limit) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {false, "no pipe"};
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails as on a full disk
        const rlimit r{limit, limit};
        Report report;
        std::string error;
        const bool ok = setrlimit(RLIMIT_FSIZE, &r) == 0 && unbuildGame(game, out, report, error);
        const std::string said = (ok ? "1" : "0") + error;
        _exit(::write(pipeFds[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string said;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || said.empty()) return {false, "the child ended badly"};
    return {said[0] == '1', said.substr(1)};
}

// A disk that fills up while the project is written leaves no project, nor any part of one: the
// files go to a directory beside it that is renamed into place only once it is whole.
TEST(Unbuild, AFullDiskLeavesNoPartialProject) {
    TempDir dir;
    const std::string game = QX_BINARY_DIR "/demo.rpg";
    // The demo's files are 92 bytes to 16 KB: a limit of 1 KB fails early, 15 KB only at the largest.
    for (rlim_t limit : {1000, 6000, 15000}) {
        SCOPED_TRACE("files of at most " + std::to_string(limit) + " bytes");
        for (const std::string& out : {dir.file("project"), dir.file("new/deeper/project")}) {
            const auto [ok, error] = unbuildWithFileLimit(game, out, limit);
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(out), std::string::npos) << error;
            EXPECT_EQ(error.find(".unbuild-"), std::string::npos) << error;
            EXPECT_TRUE(qx::test::listDir(dir.path).empty()) << out;
        }
        // An empty directory given stays, empty.
        fs::create_directory(dir.file("empty"));
        EXPECT_FALSE(unbuildWithFileLimit(game, dir.file("empty"), limit).first);
        EXPECT_EQ(qx::test::listDir(dir.path), std::vector<std::string>{"empty"});
        EXPECT_TRUE(fs::is_empty(dir.file("empty")));
        fs::remove(dir.file("empty"));
    }
    // With room enough the whole project is there, in an empty directory given as well.
    fs::create_directory(dir.file("empty"));
    for (const std::string& out : {dir.file("project"), dir.file("empty")}) {
        const auto [ok, error] = unbuildWithFileLimit(game, out, RLIM_INFINITY);
        EXPECT_TRUE(ok) << error;
        EXPECT_TRUE(fs::exists(out + "/game.toml"));
        EXPECT_TRUE(fs::exists(out + "/unbuild-report.txt"));
    }
    EXPECT_EQ(qx::test::listDir(dir.path), (std::vector<std::string>{"empty", "project"}));
}

// Runs the tool through the shell and returns its exit status, or -1 if it could not be started or
// did not exit normally. Standard error is joined to the output, which is appended to out, so
// clear out before checking a new text. The arguments are not quoted: a path with a space would be
// split.
int runTool(const std::string& args, std::string& out) {
    FILE* p = popen((std::string(QX_UNBUILD_TOOL) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // Called only after reading to the end, so the tool is never cut off while writing. It waits
    // for the tool and gives its status.
    int st = pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Status 0 is a finished unbuild, 1 a game that could not be read, 2 a wrong command line.
TEST(UnbuildTool, ReportsAndExitStatuses) {
    TempDir dir;
    std::string out;
    EXPECT_EQ(runTool(QX_BINARY_DIR "/demo.rpg -o " + dir.file("p"), out), 0) << out;
    EXPECT_NE(out.find("gives back the same game file"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(runTool(dir.file("missing.rpg") + " -o " + dir.file("q"), out), 1);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(out.rfind("quendrix-unbuild: ", 0), 0u) << out;
    out.clear();
    EXPECT_EQ(runTool("--bogus", out), 2);
    EXPECT_EQ(runTool("only-a-game.rpg", out), 2);
}

}  // namespace
}  // namespace qx::unbuild
