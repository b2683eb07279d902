// The map view: camera, tile animation and the drawing of one map frame.
#pragma once

namespace qx {

struct Game;

// Places the camera by GeneralData::cameraMode (0 follow a hero, 1 follow an NPC, 2 pan, 3 focus).
void updateCamera(Game& g);

// Advances both tile-animation patterns by one frame.
void animateTiles(Game& g);

// Draws the map frame on `page`: tiles, NPCs, heroes, overhead tiles (or the backdrop on page 3).
void drawMapView(Game& g, int page);

// The NPCs and then the heroes, as the map view draws them (no tiles).
void drawMapSprites(Game& g, int page);

}  // namespace qx
