// Text boxes that hand over to scripts: an "instead" script in place of the box, a follow-up
// script when the box closes, and a script that opens a box.
#include "dialogue/tags.h"
#include "dialogue/textbox.h"
#include "script/played_game.h"

namespace qx {
namespace {

using test::PlayedGame;

TEST_F(PlayedGame, BoxesHandOverToScriptsAndScriptsOpenBoxes) {
    game.textBoxes.resize(4);
    game.textBoxes[1].insteadCondition = -1, game.textBoxes[1].insteadTarget = -5;
    game.textBoxes[2].lines[0] = "Opened by a script";
    game.textBoxes[3].lines[0] = "Then a script";
    game.textBoxes[3].followCondition = -1, game.textBoxes[3].followUp = -6;
    play(R"(
global jumped = 10
global followed = 11
script 5 instead() {
    jumped = 5
    queueTextBox(2)
}
script 6 after() {
    followed = 6
}
)");
    g->box.speaker = 0;
    openTextBox(*g, 1);
    EXPECT_EQ(g->textBoxShowing, 0) << "a script in the box's place shows no box";
    EXPECT_EQ(g->box.speaker, -1);
    ASSERT_TRUE(frames(3));
    EXPECT_EQ(global(10), 5);
    EXPECT_GT(g->textBoxShowing, 0) << "the script's box";
    EXPECT_EQ(g->box.lines[0], "Opened by a script");

    openTextBox(*g, 3);
    ASSERT_TRUE(frames(8));
    ASSERT_TRUE(textBoxFullyShown(*g));
    advanceTextBox(*g);
    EXPECT_EQ(g->textBoxShowing, 0);
    ASSERT_TRUE(frames(2));
    EXPECT_EQ(global(11), 6);
}

}  // namespace
}  // namespace qx
