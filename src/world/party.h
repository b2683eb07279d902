// The party walking on the map: the arrow keys become steps, walls and NPCs stop them, the trail
// of the caterpillar follows the leader, and the end of each step has its effects.
#pragma once

namespace qx {

struct Game;

// The arrow keys start a step of the leader, the use key activates the NPC in front. Called only
// when walking is allowed (no fade pending, no text box, player not suspended, no vehicle transition).
void walkingInput(Game& g);

// One frame of party movement: the step-start tests, the trail and walk frames, the moves with the
// harm tiles and the map edges, the end-of-step effects, and the camera.
void heroStep(Game& g);

// True when walking hero k (0..3) has an x or y step left.
bool heroIsMoving(const Game& g, int k);

// Starts a step of walking hero k of `tiles` tiles in direction dir (0 up, 1 right, 2 down, 3 left)
// and turns its trail entry that way; a direction outside 0..3 or a hero outside 0..3 does nothing.
void startHeroStep(Game& g, int k, int dir, int tiles);

// Puts every trail entry (all 16) on the leader: same x, y and direction; with zeroHeight also z 0.
void gatherTrail(Game& g, bool zeroHeight);

}  // namespace qx
