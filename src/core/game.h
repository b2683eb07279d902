// The whole game state: one struct of plain records, passed by reference to every subsystem.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/graphics.h"
#include "battle/battle_state.h"
#include "dialogue/tags.h"
#include "dialogue/textbox_state.h"
#include "menus/party_state.h"
#include "menus/shop_state.h"
#include "platform/platform.h"
#include "platform/safe_files.h"
#include "script/script_state.h"
#include "tools/debug_state.h"
#include "core/general.h"
#include "core/play_place.h"
#include "world/map_state.h"

namespace qx {

// Program-wide paths. Directories end in "/".
struct Paths {
    std::string tempDir;      // private scratch directory of this run
    FileLock scratchLock;     // held on tempDir + "player.lock" while this player lives
    std::string programDir;
    std::string currentDir;
    std::string programName;  // executable name without extension, upper case
    std::string workDir;      // tempDir + "playing.tmp" (no trailing "/")
    std::string commandLine;
    std::string gameFile;
    std::string lumpBase;     // workDir + "/" + archinym
    int gameGiven = 0;
    std::string screenshotDir;  // empty: next to the game file
    std::string saveDir;        // --save-dir (empty: next to the game file)
    std::string saveFile;       // where the saved games of this game are read and written
    std::string saveFileBeside; // the saves beside the game, read until the first save elsewhere
};

// The one uniform random source in [0, 1).
struct Random {
    std::uint64_t state = 0x853c49e6748fea9bULL;
};
void seedRandom(Random& r, std::uint64_t seed);
double random01(Random& r);
int randomInt(Random& r, int n);  // 0 .. n - 1

struct Game {
    Platform pf;
    Paths paths;
    Random rng;

    GeneralData gen;
    Tags tags;
    MapState map;
    PartyState party;
    Inventory inv;
    ShopState shops;
    TextBoxState box;
    ScriptState script;
    DebugToolsState debug;
    std::unique_ptr<BattleState> battle;  // while a battle runs
    PlayPlace place;

    static constexpr std::size_t kRecordBufferWords = 16385;
    std::vector<Word> recordBuffer = std::vector<Word>(kRecordBufferWords);  // RecordBuffer
    std::array<Word, 768> masterPalette{};
    std::array<Word, 1024> font{};
    std::array<std::uint8_t, 898> spritePalettes{};  // 56 slots of 16 bytes
    std::array<Word, 100> encounterWeights{};

    // Scalar game state.
    int currentMap = 0;
    int cameraX = 0, cameraY = 0;
    int battleCountdown = 0;
    int textBoxShowing = 0;
    int frameToggle = 0;
    int drawPage = 1, shownPage = 0;
    int fadeInPending = 0;
    int partyWiped = 0, quitRequested = 0;
    int afterBattle = 0, battleResult = 0;
    int currentSong = 0;
    std::string noticeText;
    int noticeFrames = 0;
    std::string valueText;
    int tagDisplay = 0, scriptDisplay = 0, walkThroughWalls = 0;
    int loadedGame = 0, forceStepEffects = 0;
    int playerVolume = 15;     // the music volume the player chose
    float playClockLast = 0;   // real time of the play clock's last step, seconds since midnight
    bool playClockStarted = false;

    // Shell state.
    int keyOnly = 0;                       // the command line asked for the keyboard only
    int titleCursor = 0;                   // the title menu's cursor
    Word frameFlag = 0;                    // set by the frame timer
    std::array<Word, 768> fadeScratch{};   // scratch palette of the fades
    PageFileBinding pageFile;              // whole-page pictures staged through the record buffer
};

}  // namespace qx
