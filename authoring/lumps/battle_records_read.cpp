// Readers of the battle record lumps, the reverse of the writers in battle_records.cpp.
#include "lumps/battle_records.h"
#include "lumps/record_reader.h"

namespace qx::authoring {

// Reads each field from the word where encodeEnemy puts it and checks no ranges: a stored
// pictureSize of 7 comes back as 7. checkRecords tests such values on the raw lumps instead.
EnemyDef decodeEnemy(const Bytes& record) {
    RecordReader r{record};
    EnemyDef e;
    e.name = r.wordText(0, 1, 52);
    e.picture = r.word(53);
    e.palette = r.word(54);
    e.pictureSize = r.word(55);
    e.gold = r.word(56);
    e.experience = r.word(57);
    e.item = r.word(58);
    e.itemChance = r.word(59);
    e.rareItem = r.word(60);
    e.rareItemChance = r.word(61);
    for (int s = 0; s < 12; ++s) e.stats[static_cast<std::size_t>(s)] = r.word(62 + s);
    e.combatFlags = r.bitSet(74, 5);
    e.spawnOnDeath = r.word(79);
    e.spawnOnNonElementalDeath = r.word(80);
    e.spawnWhenAlone = r.word(81);
    e.spawnOnNonElementalUse = r.word(82);
    for (int k = 0; k < 8; ++k) e.spawnOnElementalUse[static_cast<std::size_t>(k)] = r.word(83 + k);
    e.spawnCount = r.word(91);
    for (int k = 0; k < 5; ++k) {
        auto i = static_cast<std::size_t>(k);
        e.normalAttacks[i] = r.word(92 + k);
        e.desperateAttacks[i] = r.word(97 + k);
        e.aloneAttacks[i] = r.word(102 + k);
    }
    return e;
}

AttackDef decodeAttack(const Bytes& record) {
    RecordReader r{record};
    AttackDef a;
    // The first 19 words are plain numbers without gaps, so a table of pointers into a, ordered by
    // word position, stands in for 19 assignments. The order is the format: swapping two entries
    // would swap two values without any compile error, since all are int.
    int* words[19] = {&a.picture,     &a.palette,  &a.frameCycle, &a.targetClass,     &a.targetSetting,
                      &a.damageStyle, &a.aimStyle, &a.baseValue,  &a.mpCost,          &a.hpCost,
                      &a.moneyCost,   &a.extraPercent, &a.chainAttack, &a.chainChance, &a.attackerAnimation,
                      &a.attackAnimation, &a.delay, &a.hits,      &a.targetStat};
    for (int i = 0; i < 19; ++i) *words[i] = r.word(i);
    a.attackBits = r.bitSet(20, 4);
    a.name = r.wordText(24, 26, 10);
    return a;
}

Formation decodeFormation(const Bytes& record) {
    RecordReader r{record};
    Formation f;
    // Slots are four words apart and the fourth word is skipped: slot 2 comes from words 8, 9 and
    // 10.
    for (int k = 0; k < 8; ++k) f.slots[static_cast<std::size_t>(k)] = {r.word(4 * k), r.word(4 * k + 1), r.word(4 * k + 2)};
    f.backdrop = r.word(32);
    f.music = r.word(33);
    return f;
}

FormationSet decodeFormationSet(const Bytes& record) {
    RecordReader r{record};
    FormationSet s;
    s.weight = r.word(0);
    // Values stay as stored, formation + 1 with 0 for empty, so encoding them again needs no
    // adjustment.
    for (int k = 0; k < 20; ++k) s.formations[static_cast<std::size_t>(k)] = r.word(1 + k);
    return s;
}

}  // namespace qx::authoring
