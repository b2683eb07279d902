// The battle's own state while a battle runs: the 25 battle sprites, the 12 combatants, the
// battle-wide counters, and the working tables of the menus, the animation program and the
// victory sequence. It lives only for one call of runBattle.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "battle/battle_records.h"
#include "battle/outlined_text.h"
#include "menus/heroes.h"
#include "words.h"

namespace qx {

namespace battle {
constexpr int kHeroes = 4, kCombatants = 12, kSprites = 25, kFirstEnemy = 4, kLastEnemy = 11;
constexpr int kFirstAttackSprite = 12, kLastAttackSprite = 23, kWeaponSprite = 24;
constexpr int kBattleStats = 12;
constexpr int kHeroPaletteSlot = 40, kEnemyPaletteSlot = 44, kWeaponPaletteSlot = 52, kAttackPaletteSlot = 53;
// Rows of page 3 that hold the pictures (the sprite store).
constexpr int kStorePage = 3, kBackdropPage = 2;
constexpr int kHeroStoreRows = 16, kEnemyStoreRow = 24, kEnemyStoreRows = 10, kAttackStoreRow = 144, kWeaponStoreRow = 156;
constexpr int kHeroW = 32, kHeroH = 40, kAttackSize = 50, kWeaponSize = 24;
constexpr int kProgramWords = 3001;
constexpr int kFoundItems = 17;
// Hero frames.
constexpr int frameStand = 0, frameStep = 1, frameRaised = 2, frameStrike = 3, frameCast = 4, frameHurt = 5,
              frameWeak = 6, frameFallen = 7;
constexpr int heroHomeX(int s) { return 240 + 8 * s; }
constexpr int heroHomeY(int s) { return 82 + 20 * s; }
inline bool isHero(int c) { return c >= 0 && c < kHeroes; }
inline bool isEnemy(int c) { return c >= kFirstEnemy && c <= kLastEnemy; }
}  // namespace battle

struct BattleSprite {
    int x = 0, y = 0, z = 0, w = 0, h = 0;
    int shown = 0, frame = 0, palette = 0, mirrored = 0;
    int stepsX = 0, stepsY = 0, stepsZ = 0;
    int speedX = 0, speedY = 0, speedZ = 0;
    int cyclePos = 0;  // attack pictures: position in the frame-cycle sequence
};

using CombatFlags = std::array<Word, combat::kWords>;

struct Combatant {
    std::array<std::array<Word, 2>, battle::kBattleStats> stats{};  // [stat][cur/max]
    std::string name;
    CombatFlags flags{};
    int readyMeter = 0, isReady = 0, queuedAttack = 0, attackDelay = 0;
    std::array<int, 13> targetList{};
    int dyingTimer = 0, fleeingAway = 0;
    std::string harmText;
    int harmTimer = 0, harmX = 0, harmY = 0, harmColour = 15;
    int lastHurtBy = -1, hurtByBits = 0, attackedBits = 0, markedBits = 0;
    int lastDamageTaken = 0, lastDamageDealt = 0, keepTargetBits = 0;
    // Heroes only.
    std::array<std::string, 6> menuCaptions{};
    int itemCommandIndex = 0, pendingLevelMp = 0, pendingItemSlot = -1, walkCycle = 0, hpBarShown = 0;

    Word& cur(int s) { return stats[static_cast<std::size_t>(s)][0]; }
    Word& max(int s) { return stats[static_cast<std::size_t>(s)][1]; }
    int hp() const { return stats[0][0]; }
    int flag(int bit) const { return combatBit(flags, bit); }
};

// The hero command menus and target selection.
struct HeroMenuState {
    int menuMode = 0;  // 0 command list, 1 spell list, 2 item list
    int commandCursor = 0, spellCursor = 0, spellListShown = 0;
    struct SpellEntry {
        int attack = -1;
        std::string name, cost;
    };
    std::array<SpellEntry, 24> spellEntries{};
    int itemCursor = 0, itemTop = 0;
    int targetingStep = 0;  // 0 not choosing, 1 set up, 2 choosing, 3 automatic
    std::array<int, battle::kCombatants> selectable{}, selected{};
    int targetCursor = 0, spreadState = 0, cursorAllowed = 0, autoCursor = 0, keepFlag = 0;
};

// The animation program of the attack being played, and the attack's working record.
struct AnimationState {
    std::array<Word, battle::kProgramWords> program{};
    int length = 0;  // words written
    int progPos = 0, animWait = 0;
    AttackDef attackRecord{};
    std::array<int, 9> attackElements{};
    int costsPending = 0, targetCount = 0;
};

struct VictoryState {
    struct Found {
        int item = 0, count = 0;
    };
    std::array<Found, battle::kFoundItems> foundItems{};
    std::array<Word, 24> learnedBits{};  // 384 bits: 96 h + 24 l + i
    std::string victoryText;
    int learnHero = 0, learnList = 0, learnEntry = 0, learnWaiting = 0;
    int foundIndex = 0;
    int foundTaken = 0;   // the entry at foundIndex has gone into the inventory (its name may be empty)
    int lostCurrent = 0;  // the inventory had no room for some of the item being shown
    int lostTotal = 0;
};

struct BattleState {
    std::array<BattleSprite, battle::kSprites> sprites{};
    std::array<Combatant, battle::kCombatants> fighters{};

    int currentAttack = -1, attacker = 0, animPrepared = 0;
    int menuHero = -1, decidingEnemy = -1;
    int heroScan = 0, enemyScan = battle::kFirstEnemy, actionScan = 0;
    int fleeCounter = 0, endCountdown = 0, outcome = 0, victoryStep = 0;
    std::string messageText;
    int messageTimer = 0;
    std::int32_t goldWon = 0, expWon = 0;
    std::array<Word, 13> usableItems{};  // bit per inventory slot 0..199
    int blink = 0, colourCycle = 0, debugOverlay = 0, battleReturn = 1;
    int firstFrame = 1;
    bool paletteMissingShown = false;  // the error screen for a missing palette lump came up this battle

    Formation formation{};
    std::array<HeroDef, battle::kHeroes> heroDefs{};
    std::array<EnemyDef, 8> enemyDefs{};

    HeroMenuState menu;
    AnimationState anim;
    VictoryState victory;

    // Every frame of the store unpacked once into colour indices, row by row (w * h bytes), so that
    // drawing a sprite is one pass over its pixels; a store change empties or patches the copy.
    struct UnpackedFrame {
        bool valid = false;
        int w = 0, h = 0;
        std::vector<std::uint8_t> pixels;
        // The same through the palette last drawn with (so a frame is mapped once, not per draw):
        // colours (0 where transparent) and a mask of 0xFF where a pixel is drawn, each also mirrored.
        std::vector<std::uint8_t> mapped, mask, mappedMirrored, maskMirrored;
        std::array<std::uint8_t, 16> mappedPalette{};
        bool mappedValid = false;
    };
    std::array<UnpackedFrame, 45> unpacked{};

    OutlinedTextCache texts;

    // Staging for picture records and for one unpacked frame.
    static constexpr std::size_t kStageWords = 2600, kFrameBufferWords = 1 + 3200 / 2 + 2;
    std::vector<Word> stage = std::vector<Word>(kStageWords);
    std::vector<Word> frameBuffer = std::vector<Word>(kFrameBufferWords);

    Combatant& f(int c) { return fighters[static_cast<std::size_t>(c)]; }
    BattleSprite& s(int i) { return sprites[static_cast<std::size_t>(i)]; }
    EnemyDef& enemyDef(int c) { return enemyDefs[static_cast<std::size_t>(c - battle::kFirstEnemy)]; }
    Word& formationEnemy(int k) { return formation[static_cast<std::size_t>(formationdef::slotWords * k + formationdef::enemy)]; }
    bool standing(int c) { return s(c).shown == 1 && f(c).hp() > 0; }
};

// Bit access for the 12-bit combatant sets.
constexpr bool hasBit(int set, int c) { return ((set >> c) & 1) != 0; }

}  // namespace qx
