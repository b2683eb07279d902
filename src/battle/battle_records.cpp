/*
 * Reads the battle's fixed-size records from their lumps by number and turns the names stored in
 * them, one character per word, into strings.
 */
#include "battle/battle_records.h"

#include "menus/records.h"

namespace qx {

std::string recordText(const Word* words, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s += static_cast<char>(clampValue(words[i], 0, 255));
    return s;
}

void readEnemyDef(Game& g, int n, EnemyDef& def) { readLumpRecord(g, ".dt1", enemydef::kBytes, n, def.data()); }
void readAttackDef(Game& g, int n, AttackDef& def) { readLumpRecord(g, ".dt6", attackdef::kBytes, n, def.data()); }
void readFormation(Game& g, int n, Formation& def) { readLumpRecord(g, ".for", formationdef::kBytes, n, def.data()); }
void readFormationSet(Game& g, int n, FormationSet& def) {
    readLumpRecord(g, ".efs", formationset::kBytes, n, def.data());
}

// The clamp keeps a bad length inside the record: at most words 26 to 35 of 40.
std::string attackName(const AttackDef& a) {
    return recordText(a.data() + attackdef::name, clampValue(a[attackdef::nameLength], 0, attackdef::kMaxName));
}

// At most 52 characters, stopping before the picture word.
std::string enemyName(const EnemyDef& e) {
    return recordText(e.data() + enemydef::name, clampValue(e[enemydef::nameLength], 0, enemydef::kNameEnd - enemydef::name));
}

}  // namespace qx
