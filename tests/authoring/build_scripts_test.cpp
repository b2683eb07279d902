// [scripts]: sources compiled together into the script lump, with the manifest's names as constants.
#include "build_fixture.h"
#include "lumps/lump_tool.h"
#include "script/bytecode.h"

namespace qx::build::test {
namespace {

TEST_F(BuildProject, ScriptsAreCompiledIntoTheScriptLump) {
    manifest += R"(
[tags]
doorOpen = 9

[scripts]
files = ["scripts/town.qs", "scripts/more.qs"]
)";
    // One script is given by name and the other by number, so both ways of pointing to a script go
    // through the same build. The count 10 is the length of "startY = 1".
    manifest.replace(manifest.find("startY = 1"), 10, "startY = 1\nnewGameScript = \"opening\"\ngameOverScript = 12");
    // helper() stands in the other source, so this call resolves only if both sources share one
    // set of names; the checks on args[2] below look for its number, 12.
    write("scripts/town.qs", "script 3 opening() {\n  assignTag(tag.doorOpen, 1)\n  queueTextBox(box.hello)\n  helper()\n}\n");
    write("scripts/more.qs", "script 12 helper() = map.Town + npc.Town.man * 10\n");
    ASSERT_TRUE(build()) << allMessages();
    const auto c = contents();
    EXPECT_TRUE(authoring::checkGame(c).empty());
    const authoring::ArchiveContents vkp = authoring::readArchive(lump(c, "GAME.VKP"));
    // Entries are named by script number and stand in the order 3, 12, which sorting the names as
    // text would reverse.
    ASSERT_EQ(vkp.entries.size(), 2u);
    EXPECT_EQ(vkp.entries[0].name, "3.VKX");
    EXPECT_EQ(vkp.entries[1].name, "12.VKX");
    authoring::ScriptFile f;
    std::string error;
    ASSERT_TRUE(authoring::decodeScriptFile(vkp.entries[0].data, f, error)) << error;
    ASSERT_EQ(f.root.args.size(), 3u);
    EXPECT_EQ(f.root.args[0].id, 13);          // assignTag
    EXPECT_EQ(f.root.args[0].args[0].id, 9);   // tag.doorOpen
    EXPECT_EQ(f.root.args[1].args[0].id, 1);   // box.hello
    EXPECT_EQ(f.root.args[2].kind, authoring::kind::call);
    EXPECT_EQ(f.root.args[2].id, 12);
    const auto gen = lump(c, "GAME.GEN");
    // The words are two bytes each from offset 7, so these two are neighbours, at bytes 89 and 91.
    EXPECT_EQ(authoring::getWord(gen, 7 + 2 * 41), 3);   // the new-game script, by its name
    EXPECT_EQ(authoring::getWord(gen, 7 + 2 * 42), 12);  // the game-over script, by number
}

TEST_F(BuildProject, AScriptNamedInTheManifestMustExist) {
    manifest += "\n[scripts]\nfiles = [\"scripts/a.qs\"]\n";
    // The manifest spells the name with a double n and the source with one, so the lookup must
    // miss.
    manifest.replace(manifest.find("startY = 1"), 10, "startY = 1\nnewGameScript = \"openning\"");
    write("scripts/a.qs", "script 3 opening() {}\n");
    EXPECT_FALSE(build());
    EXPECT_NE(allMessages().find("general.newGameScript: no script is named \"openning\" in the [scripts] sources"), std::string::npos)
        << allMessages();
}

// A script the manifest names is not reported missing when its source cannot be read or its header has a
// mistake: the source's own message is the only one.
TEST_F(BuildProject, AScriptThatCannotBeReadBringsNoFollowOnMistakes) {
    manifest += "\n[scripts]\nfiles = [\"scripts/a.qs\"]\n";
    manifest.replace(manifest.find("startY = 1"), 10, "startY = 1\nnewGameScript = \"opening\"");
    write("scripts/a.qs", "script 3 opening(x, x) {}\n");
    EXPECT_FALSE(build());
    // Column 21 is the second x, counted from 1. Comparing the whole text instead of searching in
    // it proves that no complaint about newGameScript follows.
    EXPECT_EQ(allMessages(), "scripts/a.qs:1:21: argument 'x' is named twice\n");
    std::filesystem::remove(dir / "scripts/a.qs");
    EXPECT_FALSE(build());
    ASSERT_EQ(messages.size(), 1u) << allMessages();
    EXPECT_NE(messages[0].find("scripts.files: cannot read scripts/a.qs"), std::string::npos) << messages[0];
}

TEST_F(BuildProject, ScriptMistakesNameTheSourceLine) {
    // Both mistakes must come out of one build, so a bad source may not keep the next one from
    // being tried.
    manifest += "\n[scripts]\nfiles = [\"scripts/bad.qs\", \"scripts/missing.qs\"]\n";
    write("scripts/bad.qs", "script 3 a() {\n\n  queueTextBox(box.nobody)\n}\n");
    EXPECT_FALSE(build());
    EXPECT_NE(allMessages().find("scripts/bad.qs:3:16: 'box.nobody' is not defined"), std::string::npos) << allMessages();
    EXPECT_NE(allMessages().find("cannot read scripts/missing.qs"), std::string::npos) << allMessages();
}

}  // namespace
}  // namespace qx::build::test
