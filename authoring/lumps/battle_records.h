// Battle record lumps: enemies (.dt1), attacks (.dt6), formations (.for) and formation sets (.efs).
// Fields hold the values as the game stores them (references as number + 1 where the game does so).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "lumps/archive.h"

namespace qx::authoring {

// ".dt1" record, 160 words.
struct EnemyDef {
    static constexpr int kRecordBytes = 320;
    std::string name;  // up to 52
    int picture = 0, palette = 0;
    int pictureSize = 0;  // 0 small (.pt1), 1 medium (.pt2), 2 large (.pt3)
    int gold = 0, experience = 0;
    int item = 0, itemChance = 0, rareItem = 0, rareItemChance = 0;  // item definition numbers
    std::array<int, 12> stats{};
    std::vector<int> combatFlags;  // bit numbers 0..79
    int spawnOnDeath = 0, spawnOnNonElementalDeath = 0, spawnWhenAlone = 0, spawnOnNonElementalUse = 0;
    std::array<int, 8> spawnOnElementalUse{};
    int spawnCount = 0;
    std::array<int, 5> normalAttacks{}, desperateAttacks{}, aloneAttacks{};  // attack + 1
};
Bytes encodeEnemy(const EnemyDef& e, Errors& errors, const std::string& where);
EnemyDef defaultEnemy();

// ".dt6" record, 40 words.
struct AttackDef {
    static constexpr int kRecordBytes = 80;
    int picture = 0, palette = 0;
    int frameCycle = 0;     // 0..3
    int targetClass = 0;    // 0..9
    int targetSetting = 0;  // 0..4
    int damageStyle = 0;    // 0..6
    int aimStyle = 0;       // 0..4
    int baseValue = 0;      // 0..20
    int mpCost = 0, hpCost = 0, moneyCost = 0;
    int extraPercent = 0;
    int chainAttack = 0, chainChance = 0;
    int attackerAnimation = 0;  // 0..8
    int attackAnimation = 0;    // 0..10
    int delay = 0, hits = 0;
    int targetStat = 0;  // 0..11
    std::vector<int> attackBits;  // bit numbers 0..63
    std::string name;  // up to 10
};
Bytes encodeAttack(const AttackDef& a, Errors& errors, const std::string& where);
AttackDef defaultAttack();

// ".for" record, 40 words.
struct FormationSlot {
    int enemy = 0;  // enemy + 1, 0 = empty
    int x = 0, y = 0;
};
struct Formation {
    static constexpr int kRecordBytes = 80;
    std::array<FormationSlot, 8> slots{};
    int backdrop = 0;
    int music = 0;  // song + 1
};
Bytes encodeFormation(const Formation& f, Errors& errors, const std::string& where);

// ".efs" record, 25 words.
struct FormationSet {
    static constexpr int kRecordBytes = 50;
    int weight = 0;
    std::array<int, 20> formations{};  // formation + 1, 0 = empty
};
Bytes encodeFormationSet(const FormationSet& s, Errors& errors, const std::string& where);

// Readers: the reverse of the writers above, one record each.
EnemyDef decodeEnemy(const Bytes& record);
AttackDef decodeAttack(const Bytes& record);
Formation decodeFormation(const Bytes& record);
FormationSet decodeFormationSet(const Bytes& record);

}  // namespace qx::authoring
