/*
 * Packs the battle structs into fixed-size binary records, one encoder for each record kind. Each
 * encoder makes a RecordWriter for the record's byte size, hands it every field with a word
 * position, a field name and in many cases an allowed range, and returns the writer's buffer. It
 * returns those bytes unconditionally, so a caller has to look at errors to learn of a refused
 * value. The word positions are the format: the decoders and the checks of a whole game repeat
 * them as bare numbers, so a field cannot be moved here alone.
 */
#include "lumps/battle_records.h"

#include "lumps/record_writer.h"

namespace qx::authoring {

Bytes encodeEnemy(const EnemyDef& e, Errors& errors, const std::string& where) {
    RecordWriter r(EnemyDef::kRecordBytes, errors, where);
    r.wordText(0, 1, "name", e.name, 52);  // the name must end before word 53
    r.word(53, "picture", e.picture, 0, kWordMax);
    r.word(54, "palette", e.palette, 0, kWordMax);
    r.word(55, "pictureSize", e.pictureSize, 0, 2);
    r.word(56, "gold", e.gold, 0, kWordMax);
    r.word(57, "experience", e.experience, 0, kWordMax);
    r.word(58, "item", e.item, 0, 254);
    r.word(59, "itemChance", e.itemChance, 0, 100);
    r.word(60, "rareItem", e.rareItem, 0, 254);
    r.word(61, "rareItemChance", e.rareItemChance, 0, 100);
    // The twelve stats fill words 62..73 and are passed without explicit limits.
    for (std::size_t s = 0; s < 12; ++s) r.word(62 + static_cast<int>(s), indexed("stats", s), e.stats[s]);
    // Five words give 80 bits, enough for bit numbers 0..79, and the next field follows at 74 + 5
    // = 79.
    r.bitSet(74, 5, "combatFlags", e.combatFlags);
    r.word(79, "spawnOnDeath", e.spawnOnDeath, 0, kWordMax);
    r.word(80, "spawnOnNonElementalDeath", e.spawnOnNonElementalDeath, 0, kWordMax);
    r.word(81, "spawnWhenAlone", e.spawnWhenAlone, 0, kWordMax);
    r.word(82, "spawnOnNonElementalUse", e.spawnOnNonElementalUse, 0, kWordMax);
    for (std::size_t k = 0; k < 8; ++k)
        r.word(83 + static_cast<int>(k), indexed("spawnOnElementalUse", k), e.spawnOnElementalUse[k], 0, kWordMax);
    r.word(91, "spawnCount", e.spawnCount, 0, 8);
    // Three lists of five words lie back to back: 92..96, 97..101 and 102..106. For k = 2 the loop
    // writes words 94, 99 and 104.
    for (std::size_t k = 0; k < 5; ++k) {
        r.word(92 + static_cast<int>(k), indexed("normalAttacks", k), e.normalAttacks[k], 0, kWordMax);
        r.word(97 + static_cast<int>(k), indexed("desperateAttacks", k), e.desperateAttacks[k], 0, kWordMax);
        r.word(102 + static_cast<int>(k), indexed("aloneAttacks", k), e.aloneAttacks[k], 0, kWordMax);
    }
    return r.bytes;
}

EnemyDef defaultEnemy() {
    EnemyDef e;
    e.name = "Slime";
    e.gold = 5;
    e.experience = 5;
    e.stats = {20, 0, 5, 5, 5, 5, 5, 5, 1, 5, 5, 0};
    e.normalAttacks[0] = 1;
    return e;
}

Bytes encodeAttack(const AttackDef& a, Errors& errors, const std::string& where) {
    RecordWriter r(AttackDef::kRecordBytes, errors, where);
    r.word(0, "picture", a.picture, 0, kWordMax);
    r.word(1, "palette", a.palette, 0, kWordMax);
    r.word(2, "frameCycle", a.frameCycle, 0, 3);
    r.word(3, "targetClass", a.targetClass, 0, 9);
    r.word(4, "targetSetting", a.targetSetting, 0, 4);
    r.word(5, "damageStyle", a.damageStyle, 0, 6);
    r.word(6, "aimStyle", a.aimStyle, 0, 4);
    r.word(7, "baseValue", a.baseValue, 0, 20);
    r.word(8, "mpCost", a.mpCost);
    r.word(9, "hpCost", a.hpCost);
    r.word(10, "moneyCost", a.moneyCost);
    r.word(11, "extraPercent", a.extraPercent);
    r.word(12, "chainAttack", a.chainAttack, 0, kWordMax);
    r.word(13, "chainChance", a.chainChance, 0, 100);
    r.word(14, "attackerAnimation", a.attackerAnimation, 0, 8);
    r.word(15, "attackAnimation", a.attackAnimation, 0, 10);
    r.word(16, "delay", a.delay, 0, kWordMax);
    r.word(17, "hits", a.hits, 0, kWordMax);
    r.word(18, "targetStat", a.targetStat, 0, 11);
    // Word 19 is not written. The 64 bits take words 20..23, right up to the name's first position
    // at 24.
    r.bitSet(20, 4, "attackBits", a.attackBits);
    r.wordText(24, 26, "name", a.name, 10);
    return r.bytes;
}

AttackDef defaultAttack() {
    AttackDef a;
    a.name = "Hit";
    a.hits = 1;
    return a;
}

Bytes encodeFormation(const Formation& f, Errors& errors, const std::string& where) {
    RecordWriter r(Formation::kRecordBytes, errors, where);
    for (std::size_t k = 0; k < 8; ++k) {
        // A slot spans four words, of which three are written. The last slot, k = 7, starts at
        // word 28, so the slots end at 31 and the backdrop can follow at 32.
        int b = 4 * static_cast<int>(k);
        std::string n = indexed("slots", k) + ".";
        r.word(b, n + "enemy", f.slots[k].enemy, 0, kWordMax);
        r.word(b + 1, n + "x", f.slots[k].x, -320, 640);
        r.word(b + 2, n + "y", f.slots[k].y, -200, 400);
    }
    r.word(32, "backdrop", f.backdrop, 0, kWordMax);
    r.word(33, "music", f.music, 0, kWordMax);
    return r.bytes;
}

Bytes encodeFormationSet(const FormationSet& s, Errors& errors, const std::string& where) {
    RecordWriter r(FormationSet::kRecordBytes, errors, where);
    // The weight comes first and shifts the list by one: formations[19] lands in word 20.
    r.word(0, "weight", s.weight, 0, kWordMax);
    for (std::size_t k = 0; k < 20; ++k)
        r.word(1 + static_cast<int>(k), indexed("formations", k), s.formations[k], 0, kWordMax);
    return r.bytes;
}

}  // namespace qx::authoring
