// Dialogue files: boxes written as text give the same records as the manifest's tables, and their
// mistakes are named with the file and line.
#include "build_fixture.h"

namespace qx::build::test {
namespace {

// Builds a small project whose text boxes come partly from a dialogue file and checks the box lump
// and the messages. The fixture puts the dialogue key ahead of the manifest's tables, since a TOML
// key after a table header belongs to that table. One test builds the same boxes twice, from text
// and from tables, and compares the lumps; the others spoil or remove the dialogue file, build,
// and look at the messages.
class BuildDialogue : public BuildProject {
protected:
    void SetUp() override {
        BuildProject::SetUp();
        manifest = "dialogue = \"talk.txt\"\n" + manifest + "\n[tags]\nasked = 9\n";
    }
    authoring::Bytes say() {
        EXPECT_TRUE(build()) << allMessages();
        return lump(contents(), "GAME.SAY");
    }
};

TEST_F(BuildDialogue, BoxesFromTextMatchTheManifestsTables) {
    write("talk.txt", R"(# Boxes 2 and 3, after the manifest's two.
[ask]
   Shall we?

Say yes!
\# not a comment
\@ not a field

@choices = [{ text = "Yes", tag = "tag:asked" }, { text = "No" }]
@instead = { if = "tag:asked", box = "done" }
@next = { box = "hello" }   # a box of the manifest
@position = 3

[done]
All done.
)");
    const authoring::Bytes fromText = say();
    // This manifest has no dialogue key, so the boxes come from its own tables although talk.txt
    // is still on disk.
    manifest = BuildProject::defaultManifest() + "\n[tags]\nasked = 9\n" + R"(
[[textBoxes]]
name = "ask"
lines = ["   Shall we?", "", "Say yes!", "# not a comment", "@ not a field"]
choices = [{ text = "Yes", tag = "tag:asked" }, { text = "No" }]
instead = { if = "tag:asked", box = "done" }
next = { box = "hello" }
position = 3

[[textBoxes]]
name = "done"
lines = ["All done."]
)";
    const authoring::Bytes fromTables = say();
    // Four records of 400 bytes: the manifest's two boxes and the two added here. Without this
    // check two equally short lumps would pass as equal.
    ASSERT_EQ(fromText.size(), 4u * 400);
    EXPECT_EQ(fromText, fromTables);
    EXPECT_EQ(authoring::getWord(fromText, 2 * 400 + 305 + 2), 3) << "the instead jump names box 3";
}

TEST_F(BuildDialogue, MistakesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"Hello\n[a]\n", "talk.txt:1:1: text before the first box"},
        {"[a]\n@music\n", "talk.txt:2:1: a field is written \"@name = value\""},
        {"[a]\n@lines = [\"x\"]\n", "talk.txt:2:1: @lines: the box's lines are its text"},
        {"[a]\n@solid = true\n@solid = false\n", "talk.txt:3:1: @solid is given twice in this box"},
        {"[a]\n@solid = yes please\n", "talk.txt:2:10: @solid: "},
        {"[a]\n\n0123456789012345678901234567890123456789\n", "talk.txt:3:1: textBoxes[0].lines: line 1 is longer than 38"},
        {"[a]\n1\n2\n3\n4\n5\n6\n7\n8\n9\n", "talk.txt:2:1: textBoxes[0].lines: has 9 entries"},
        {"[a]\n@colour = 3\n", "talk.txt:2:1: textBoxes[0].colour: unknown field"},
        {"[hello]\n", "talk.txt:1:2: textBoxes[0].name: the name \"hello\" is already used by text box 1"},
        {"[a]\n@next = { box = \"nowhere\" }\n", "talk.txt:2:11: textBoxes[0].next.box:"},
    };
    // The index in textBoxes[0] counts the dialogue file's own boxes from 0, not the manifest's
    // two before them. A column points at the faulty part: in "@solid = yes please" the value
    // starts at column 10.
    for (const Case& c : cases) {
        write("talk.txt", c.text);
        EXPECT_FALSE(build()) << c.text;
        EXPECT_NE(allMessages().find(c.message), std::string::npos) << c.text << "\n" << allMessages();
    }
}

// What the manifest and the scripts name in a dialogue file is not reported again when the file has a
// mistake or cannot be read: the one message is the file's own.
TEST_F(BuildDialogue, AFileWithAMistakeBringsNoFollowOnMistakes) {
    // The NPC and the script both name a box that talk.txt alone defines, so a build that forgot
    // the faulty file's names would report those two as well. The 17 is the length of the text
    // replaced.
    manifest.replace(manifest.find("textBox = \"hello\""), 17, "textBox = \"greeter\"");
    manifest += "\n[scripts]\nfiles = [\"scenes.qs\"]\n";
    write("scenes.qs", "script 1 greet() { queueTextBox(box.greeter) }\n");
    write("talk.txt", "[greeter]\nWelcome!\n@solid = maybe\n");
    EXPECT_FALSE(build());
    ASSERT_EQ(messages.size(), 1u) << allMessages();
    EXPECT_EQ(messages[0].rfind("talk.txt:3:10: @solid: ", 0), 0u) << messages[0];
    std::filesystem::remove(dir / "talk.txt");
    EXPECT_FALSE(build());
    EXPECT_EQ(allMessages(), "talk.txt: cannot be opened\n");
}

}  // namespace
}  // namespace qx::build::test
