// Dialogue files: boxes written as text give the same records as the manifest's tables, and their
// mistakes are named with the file and line.
#include "build_fixture.h"

namespace qx::build::test {
namespace {

// Builds the fixture project with its dialogue in a text file and expects the same text box lump
// as from manifest tables. SetUp puts the dialogue key into the manifest, so a test writes
// talk.txt before it builds; say() then builds and hands back GAME.SAY. The mistake test sends
// short broken files through the same build and looks for their name and line in the messages.
class BuildDialogue : public BuildProject {
protected:
    void SetUp() override {
        BuildProject::SetUp();
        // The key goes in front because a TOML key after the [general] header would belong to that
        // table.
        manifest = "dialogue = \"talk.txt\"\n" + manifest + "\n[tags]\nasked = 9\n";
    }
    authoring::Bytes say() {
        EXPECT_TRUE(build()) << allMessages();
        return lump(contents(), "GAME.SAY");
    }
};

TEST_F(BuildDialogue, BoxesFromTextMatchTheManifestsTables) {
    // The blank line inside the text counts as a box line, while those at its end add nothing to
    // the record.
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
    // Starting from the default manifest drops the dialogue key, so both boxes now come from
    // tables.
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
    ASSERT_EQ(fromText.size(), 4u * 400);
    EXPECT_EQ(fromText, fromTables);
    // Skips boxes 0 and 1 to reach "ask", whose jump points forward to "done".
    EXPECT_EQ(authoring::getWord(fromText, 2 * 400 + 305 + 2), 3) << "the instead jump names box 3";
}

TEST_F(BuildDialogue, MistakesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"Hello\n[a]\n", "talk.txt:1: text before the first box"},
        {"[a]\n@music\n", "talk.txt:2: a field is written \"@name = value\""},
        {"[a]\n@lines = [\"x\"]\n", "talk.txt:2: @lines: the box's lines are its text"},
        {"[a]\n@solid = true\n@solid = false\n", "talk.txt:3: @solid is given twice in this box"},
        {"[a]\n@solid = yes please\n", "talk.txt:2: @solid: "},
        {"[a]\n\n0123456789012345678901234567890123456789\n", "talk.txt:2: textBoxes[0].lines: line 1 is longer than 38"},
        {"[a]\n1\n2\n3\n4\n5\n6\n7\n8\n9\n", "talk.txt:2: textBoxes[0].lines:"},
        {"[a]\n@colour = 3\n", "talk.txt:2: textBoxes[0].colour: unknown field"},
        {"[hello]\n", "talk.txt:1: textBoxes[0].name: the name \"hello\" is already used by text box 1"},
        {"[a]\n@next = { box = \"nowhere\" }\n", "talk.txt:2: textBoxes[0].next.box:"},
    };
    for (const Case& c : cases) {
        write("talk.txt", c.text);
        EXPECT_FALSE(build()) << c.text;
        EXPECT_NE(allMessages().find(c.message), std::string::npos) << c.text << "\n" << allMessages();
    }
    std::filesystem::remove(dir / "talk.txt");
    EXPECT_FALSE(build());
    EXPECT_NE(allMessages().find("talk.txt: cannot be opened"), std::string::npos) << allMessages();
}

}  // namespace
}  // namespace qx::build::test
