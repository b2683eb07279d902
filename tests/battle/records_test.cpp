/*
 * Writes short enemy and attack lumps into a scratch game and checks that the readers fill a whole
 * record, zeroing whatever the lump does not supply.
 */
#include <gtest/gtest.h>

#include "battle/battle_records.h"
#include "world/fixture.h"

namespace qx {
namespace {

using testing::ScratchGame;

TEST(BattleRecords, ReadersTakeWholeRecordsAndZeroWhatTheLumpLacks) {
    ScratchGame s;
    s.writeRecordWords(".dt1", enemydef::kBytes, 1, {{enemydef::nameLength, 3}, {1, 'R'}, {2, 'a'}, {3, 't'},
                                                     {enemydef::stats + 8, 12}, {enemydef::aloneAttacks + 4, 9}});
    // -32768 sets only the top bit of the fourth bits word, so the one attack bit that is on is 3
    // * 16 + 15 = 63.
    s.writeRecordWords(".dt6", attackdef::kBytes, 0, {{attackdef::nameLength, 2}, {attackdef::name, 'H'},
                                                      {attackdef::name + 1, 'i'}, {attackdef::bits + 3, -32768}});
    EnemyDef e;
    // The record starts full of fives, so a word the reader failed to overwrite would show up as 5
    // instead of 0.
    e.fill(5);
    readEnemyDef(s.g(), 1, e);
    EXPECT_EQ(enemyName(e), "Rat");
    EXPECT_EQ(e[enemydef::stats + 8], 12);
    EXPECT_EQ(e[enemydef::aloneAttacks + 4], 9);
    EXPECT_EQ(e[enemydef::picture], 0);
    for (int n : {2, 500, -1}) {  // past the end, far past, negative
        e.fill(5);
        readEnemyDef(s.g(), n, e);
        EXPECT_EQ(e, EnemyDef{}) << n;
    }
    AttackDef a;
    readAttackDef(s.g(), 0, a);
    EXPECT_EQ(attackName(a), "Hi");
    EXPECT_EQ(attackBit(a, attackbit::mayBeZero + 1), 1);  // bit 63: the top bit of word 23
    EXPECT_EQ(attackBit(a, attackbit::mayBeZero), 0);
    EXPECT_EQ(attackBit(a, 64), 0);
    // The name's letters are still in the record; the length word alone decides how many are read.
    a[attackdef::nameLength] = 0;
    EXPECT_EQ(attackName(a), "");
    a[attackdef::nameLength] = 400;  // a damaged length stops at the name field's end
    EXPECT_EQ(attackName(a).size(), 10u);
}

}  // namespace
}  // namespace qx
