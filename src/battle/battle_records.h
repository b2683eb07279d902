// The battle's record lumps: enemy definitions (.dt1), attacks (.dt6), formations (.for) and
// formation sets (.efs), with named word indices and their readers. Self-contained: the field use
// of attacks outside battle reads the attack record through this header too.
#pragma once

#include <array>
#include <string>

#include "words.h"

namespace qx {

struct Game;

// EnemyDef (.dt1): 160 words.
namespace enemydef {
constexpr int kWords = 160, kBytes = 320;
constexpr int nameLength = 0, name = 1, picture = 53, palette = 54, pictureSize = 55;
constexpr int gold = 56, experience = 57, item = 58, itemChance = 59, rareItem = 60, rareItemChance = 61;
constexpr int stats = 62;        // 62 + s, s = 0..11
constexpr int flags = 74;        // 74..78, the 80-bit combat flags
constexpr int spawnOnDeath = 79, spawnOnNonElementalDeath = 80, spawnWhenAlone = 81;
constexpr int spawnOnNonElementalUse = 82, spawnOnElementalUse = 83;  // 83 + e, e = 0..7
constexpr int spawnCount = 91;
constexpr int normalAttacks = 92, desperateAttacks = 97, aloneAttacks = 102;  // five slots each
constexpr int kAttackSlots = 5;
constexpr int kNameEnd = 53;     // a name must end before the picture word
}  // namespace enemydef

// Bits of the 80-bit combatFlags set (enemies: EnemyDef words 74..78; heroes: HeroDef 240..244).
namespace combat {
constexpr int kWords = 5;
constexpr int weakTo = 0, strongTo = 8, absorbs = 16, enemyType = 24;  // + element / type 0..7
constexpr int healingHurts = 54, givesUpWhenPoor = 55, boss = 56, noFlee = 57, diesWithBoss = 58,
              runsAway = 59, hiddenFromEnemies = 60, hiddenFromHeroes = 61;
}  // namespace combat

// AttackDef (.dt6): 40 words.
namespace attackdef {
constexpr int kWords = 40, kBytes = 80;
constexpr int picture = 0, palette = 1, frameCycle = 2, targetClass = 3, targetSetting = 4, damageStyle = 5,
              aimStyle = 6, baseValue = 7, mpCost = 8, hpCost = 9, moneyCost = 10, extraPercent = 11,
              chainAttack = 12, chainChance = 13, attackerAnimation = 14, attackAnimation = 15, delay = 16,
              hits = 17, targetStat = 18, bits = 20, nameLength = 24, name = 26;
constexpr int kMaxName = 10;
}  // namespace attackdef

// Bits of the 64-bit attackBits set (AttackDef words 20..23).
namespace attackbit {
constexpr int heals = 0, divided = 1, drains = 2, noMirror = 3;
constexpr int element = 5;        // + e
constexpr int typeBonus = 13;     // + t: 1.8 times damage against enemies of type t
constexpr int failStrong = 21;    // + e: fails against targets strong against e
constexpr int failType = 29;      // + t: fails against enemies of type t
constexpr int marks = 52, clearsMarks = 53, autoTarget = 54, showName = 55, noFigure = 56, resetToMax = 57,
              exceedMax = 58, fieldCast = 59, aimsAtMp = 60, noVariation = 61, mayBeZero = 62;
}  // namespace attackbit

// Target classes (word 3) and settings (word 4).
namespace targetclass {
constexpr int foes = 0, allies = 1, self = 2, anyone = 3, alliesAndFallen = 4, alliesNotSelf = 5, lastHurtBy = 6,
              anyHurtBy = 7, lastAimedAt = 8, marked = 9;
}
namespace targetsetting {
constexpr int one = 0, all = 1, oneOrAll = 2, wandering = 3, first = 4;
}

// Formation (.for): 40 words.
namespace formationdef {
constexpr int kWords = 40, kBytes = 80, kSlots = 8;
constexpr int slotWords = 4;  // slot k: enemy + 1 at 4k, x at 4k + 1, y at 4k + 2
constexpr int enemy = 0, x = 1, y = 2;
constexpr int backdrop = 32, music = 33;
}  // namespace formationdef

// FormationSet (.efs): 25 words.
namespace formationset {
constexpr int kWords = 25, kBytes = 50, kEntries = 20;
constexpr int weight = 0, formations = 1;  // 1..20: formation + 1
}  // namespace formationset

using EnemyDef = std::array<Word, enemydef::kWords>;
using AttackDef = std::array<Word, attackdef::kWords>;
using Formation = std::array<Word, formationdef::kWords>;
using FormationSet = std::array<Word, formationset::kWords>;

// Each reader fills the whole record; a negative number or a record the lump does not hold reads
// as all zeros, so an out-of-range reference never reads outside a record.
void readEnemyDef(Game& g, int n, EnemyDef& def);
void readAttackDef(Game& g, int n, AttackDef& def);
void readFormation(Game& g, int n, Formation& def);
void readFormationSet(Game& g, int n, FormationSet& def);

// Bit b of the attack's attackBits.
inline int attackBit(const AttackDef& a, int b) { return b >= 0 && b < 64 ? readFlagBit(a.data(), attackdef::bits, b) : 0; }
// Bit b of an 80-bit combatFlags set.
inline int combatBit(const std::array<Word, combat::kWords>& f, int b) { return b >= 0 && b < 80 ? readFlagBit(f.data(), 0, b) : 0; }

// Text stored one character per word (each clamped to 0..255).
std::string recordText(const Word* words, int length);
// Names: one character per word from the name word.
std::string attackName(const AttackDef& a);
std::string enemyName(const EnemyDef& e);

}  // namespace qx
