/*
 * Checks what one attack does to its target, its attacker and the state of the battle. The first
 * group skips the playing of the attack: hit() writes attack 0, makes it current and calls inflict
 * directly, so a case gives plain numbers for HP and for the text shown over a combatant. Deaths
 * are then staged by setting HP to 0 and calling afterAttack or fallCheck. The second group builds
 * battles from two chosen enemies and looks at outcome, followers, chained attacks and successors.
 * Both write enemies and formation before start(), then place the hero, and call setUp last.
 */
#include "battle/fixture.h"

#include "battle/inflict.h"
#include "battle/targeting.h"

namespace qx {
namespace {

using testing::BattleFixture;
using testing::enemyWords;
using testing::flagWords;
using testing::Words;
using testing::operator+;

// Hero 0 against enemies in formation slots 0..2 (combatants 4..6).
class Inflict : public BattleFixture {
protected:
    // A formation slot takes four words, of which the first three are set here: enemy number plus
    // one, x and y. Slot 1 therefore begins at word 4 and puts enemy 0 at x 60. The plus one
    // leaves 0 free to mean an empty slot, which FallCheckRepairsTheTargetLists looks for after a
    // death.
    void SetUp() override {
        enemy(0, enemyWords("Imp", 500));
        formation(0, {{0, 1}, {1, 10}, {2, 10}, {4, 1}, {5, 60}, {6, 10}, {8, 1}, {9, 110}, {10, 10}});
        start();
        putHero(0, 1, 100);
        setUp(0);
    }
    // Attack 0 from the words, hero 0 on enemy 4.
    void hit(const Words& words, int attacker = 0, int target = 4) {
        // The attack is written before useAttack, so that the words of this call are the ones in
        // force. The same attack number is written anew by each call, which lets a loop try many
        // attacks in one battle.
        attack(0, words);
        useAttack(0);
        // Set by hand, because no played attack counts the targets here.
        b->anim.targetCount = 1;
        inflict(*g, *b, attacker, target);
    }
    Combatant& t() { return b->f(4); }
};

// Never misses, exact: the base value 100 with defence ignored and no random variation.
Words exact(std::vector<int> bits = {}, Words more = {}) {
    // Without this bit the damage would vary at random and the tables below could not name exact
    // HP.
    bits.push_back(attackbit::noVariation);
    // The words in more are added last, so that they replace these defaults: a case passing damage
    // style 5 or aim style 0 gets that style, not the 3 written here.
    Words w = {{attackdef::aimStyle, 3}, {attackdef::baseValue, 5}, {attackdef::damageStyle, 3}};
    return w + flagWords(attackdef::bits, bits) + more;
}

// Some cases worked out from the base of 100: weak and strong together give 100 * 2 * 0.12 = 24,
// so 500 becomes 476. An extra of -200 % gives 100 - 200 = -100, which is raised to 1, or to 0
// with the mayBeZero bit. Style 5 works from the maximum: -50 % of 200 sets HP to 100, and the
// text shows the loss, 180 - 100 = 80.
TEST_F(Inflict, DamageRules) {
    struct Case {
        const char* name;
        Words attack;
        Words targetFlags;  // combat flag bits of the target
        int hp, maxHp;      // the target's HP before
        int wantHp;
        const char* wantText;
    } cases[] = {
        {"base 5 with style 3 is exactly 100", exact(), {}, 500, 500, 400, "100"},
        {"a cure on a target that healing hurts does 100", exact({attackbit::heals}), flagWords(0, {combat::healingHurts}), 500, 500, 400, "100"},
        {"a cure heals", exact({attackbit::heals}), {}, 300, 500, 400, "+100"},
        {"weak and strong against one element: doubled then times 0.12", exact({attackbit::element + 2}),
         flagWords(0, {combat::weakTo + 2, combat::strongTo + 2}), 500, 500, 476, "24"},
        {"an absorbed element heals", exact({attackbit::element + 1}), flagWords(0, {combat::absorbs + 1}), 300, 500, 400, "+100"},
        {"a type bonus of 1.8", exact({attackbit::typeBonus + 3}), flagWords(0, {combat::enemyType + 3}), 500, 500, 320, "180"},
        {"fails against its type", exact({attackbit::failType + 3}), flagWords(0, {combat::enemyType + 3}), 500, 500, 500, "fail"},
        {"fails against the strong", exact({attackbit::failStrong + 0}), flagWords(0, {combat::strongTo + 0}), 500, 500, 500, "fail"},
        {"damage under 0 is at least 1", exact({}, {{attackdef::extraPercent, -200}}), {}, 500, 500, 499, "1"},
        {"bit 62 lets damage be 0", exact({attackbit::mayBeZero}, {{attackdef::extraPercent, -200}}), {}, 500, 500, 500, "0"},
        {"style 5 at -50 % sets half the maximum", exact({}, {{attackdef::damageStyle, 5}, {attackdef::extraPercent, -50}}), {}, 180, 200,
         100, "80"},
        {"a stat above its maximum stays where it was when healed", exact({attackbit::heals}), {}, 150, 100, 150, "+100"},
        {"bit 58 may go past the maximum", exact({attackbit::heals, attackbit::exceedMax}), {}, 150, 100, 250, "+100"},
        {"style 4 changes nothing", exact({}, {{attackdef::damageStyle, 4}}), {}, 500, 500, 500, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One battle serves all the cases, so what a case leaves on the target has to be reset.
        // Flags left over would bring, say, a weakness into the next case.
        t().flags = {};
        for (auto [w, v] : c.targetFlags) t().flags[static_cast<std::size_t>(w)] = static_cast<Word>(v);
        t().cur(0) = static_cast<Word>(c.hp);
        t().max(0) = static_cast<Word>(c.maxHp);
        // The style 4 case expects no text, which could not be told from the text of the case
        // before it without this.
        t().harmText.clear();
        hit(c.attack);
        EXPECT_EQ(t().cur(0), c.wantHp);
        EXPECT_EQ(t().harmText, c.wantText);
    }
}

TEST_F(Inflict, AimStyleThreeNeverMissesAndANegativeAimStillLoses) {
    t().cur(5) = 30000;  // dodge
    b->f(0).cur(3) = 1;  // aim
    // The result of a roll could be luck, so both styles are tried 20 times against a dodge of
    // 30000 and an aim of 1.
    for (int i = 0; i < 20; ++i) {
        hit(exact({}, {{attackdef::aimStyle, 3}}));
        EXPECT_NE(t().harmText, "miss");
        // A hit takes 100, so without refilling the target would be down to 0 after five rounds.
        t().cur(0) = 500;
        hit(exact({}, {{attackdef::aimStyle, 0}}));
        EXPECT_EQ(t().harmText, "miss");
    }
    b->f(0).cur(3) = -5;
    hit(exact({}, {{attackdef::aimStyle, 3}}));
    EXPECT_EQ(t().harmText, "miss");
}

// A stat at the top of the signed 16-bit range, an extra 100 % and a weakness all push the damage
// upwards. It has to stop at 32767, which is still more than the 32000 HP, so the target ends at
// 0. Random variation is left on here, and the text must be 32767 all the same.
TEST_F(Inflict, ExtremeStatsSaturateInsteadOfWrapping) {
    b->f(0).cur(2) = 32767;
    t().cur(4) = 0;
    t().flags = {};
    t().flags[0] = 1;  // weak to element 0
    t().cur(0) = 32000;
    t().max(0) = 32000;
    hit({{attackdef::aimStyle, 3}, {attackdef::damageStyle, 2}, {attackdef::extraPercent, 100},
         {attackdef::bits, (1 << attackbit::element) | 0}});
    EXPECT_EQ(t().cur(0), 0);  // wrapped arithmetic would have turned this into healing
    EXPECT_EQ(t().harmText, "32767");
}

// The drained 100 would bring the attacker from 50 to 150, but HP stops at the maximum of 100. The
// text still shows the full +100, and the records of damage dealt and taken hold 100 as well.
TEST_F(Inflict, TheAttackerDrinksWhatTheTargetLoses) {
    b->f(0).cur(0) = 50;
    hit(exact({attackbit::drains}));
    EXPECT_EQ(t().cur(0), 400);
    EXPECT_EQ(b->f(0).cur(0), 100);  // capped at the attacker's maximum
    EXPECT_EQ(b->f(0).harmText, "+100");
    EXPECT_EQ(t().lastHurtBy, 0);
    EXPECT_EQ(t().lastDamageTaken, 100);
    EXPECT_EQ(b->f(0).lastDamageDealt, 100);
    EXPECT_TRUE(hasBit(t().hurtByBits, 0));
}

// The bounds apply in the direction of the change: a payment stops at 0 and a gift (a negative
// cost) at 1000000000. A purse of 1500000000 therefore loses just the 1 it pays and is not pulled
// down to the billion.
TEST_F(Inflict, MoneyCostStaysWithinItsBounds) {
    struct Case {
        const char* name;
        int cost;
        std::int32_t money, want;
    } cases[] = {
        {"paying never goes below 0", 1, 0, 0},
        {"paying", 1, 10, 9},
        {"a gift stops at a billion", -1, 1000000000, 1000000000},
        {"a gift", -1, 5, 6},
        {"a purse above a billion is not cut by paying", 1, 1500000000, 1499999999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g->inv.money = c.money;
        hit(exact({}, {{attackdef::moneyCost, c.cost}}));
        payCostsAndCheck(*g, *b, 0, 4);
        EXPECT_EQ(g->inv.money, c.want);
    }
    // Left by the last case, whose cost is 1.
    EXPECT_EQ(b->f(0).harmText, "1$");
}

TEST_F(Inflict, KillingTheLastBossWinsWhileOthersStand) {
    b->f(5).flags = {};
    // Combat flags are packed 16 to a word: the quotient picks the word and the remainder the bit.
    b->f(5).flags[combat::boss / 16] = 1 << (combat::boss % 16);
    b->f(5).cur(0) = 0;
    afterAttack(*g, *b);
    EXPECT_EQ(b->outcome, 1);
    EXPECT_GT(b->f(4).hp(), 0);
}

// Combatant 5 falls while three heroes aim at it. Hero 0 has other targets, so 4, 5, 6 closes up
// to 4, 6 with -1 behind. Hero 1 had no other target but has an attack queued, so a new foe is
// chosen. Hero 2 keeps the fallen one, because bit 5 of keepTargetBits is set.
TEST_F(Inflict, FallCheckRepairsTheTargetLists) {
    attack(1, {{attackdef::targetClass, targetclass::foes}});
    Combatant& h0 = b->f(0);
    h0.targetList = {4, 5, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    putHero(1, 1, 100);
    b->f(1).targetList = {5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // Queued attacks are stored as number plus one, so this is attack 1, defined above with foes
    // as its target class.
    b->f(1).queuedAttack = 2;
    b->s(1).shown = 1;
    b->f(2).targetList = {5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    b->f(2).keepTargetBits = 1 << 5;  // aiming an attack that may revive
    b->f(5).cur(0) = 0;
    EXPECT_TRUE(fallCheck(*g, *b, 5));
    EXPECT_EQ(h0.targetList[0], 4);
    EXPECT_EQ(h0.targetList[1], 6);
    EXPECT_EQ(h0.targetList[2], -1);
    EXPECT_TRUE(b->f(1).targetList[0] == 4 || b->f(1).targetList[0] == 6);  // a queued attack aims anew
    EXPECT_EQ(b->f(2).targetList[0], 5);
    EXPECT_EQ(b->s(5).shown, 0);
    EXPECT_EQ(b->formationEnemy(1), 0);
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

class Endings : public BattleFixture {
protected:
    // Puts imp in slot 0 as combatant 4 and other in slot 1 as combatant 5. Since setUp runs here,
    // its own effects on the enemies can be checked right after this call.
    void begin(const Words& imp, const Words& other) {
        enemy(0, imp);
        enemy(1, other);
        formation(0, {{0, 1}, {1, 10}, {2, 10}, {4, 2}, {5, 60}, {6, 10}});
        start();
        putHero(0, 1, 100);
        setUp(0);
    }
};

TEST_F(Endings, WithoutABossItsFollowersAreGoneFromTheStart) {
    begin(enemyWords("Imp", 10, flagWords(enemydef::flags, {combat::diesWithBoss})), enemyWords("Rat", 10));
    EXPECT_EQ(b->f(4).hp(), 0);
    EXPECT_EQ(b->f(4).dyingTimer, 4 * 34);  // the death effect runs out before the victory can start
    EXPECT_EQ(b->s(4).shown, 0);
    EXPECT_EQ(b->outcome, 0);  // the rat still stands
}

TEST_F(Endings, EnemiesHiddenFromHeroesWinAtSetUp) {
    begin(enemyWords("Ghost", 10, flagWords(enemydef::flags, {combat::hiddenFromHeroes})),
          enemyWords("Ghost", 10, flagWords(enemydef::flags, {combat::hiddenFromHeroes})));
    EXPECT_EQ(b->outcome, 1);
}

// With a boss in the formation the follower survives the set-up with its 10 HP, unlike in the
// first test above. It falls when afterAttack finds the boss dead.
TEST_F(Endings, TheBossTakesItsFollowersAlong) {
    begin(enemyWords("Imp", 10, flagWords(enemydef::flags, {combat::diesWithBoss, combat::runsAway})),
          enemyWords("King", 50, flagWords(enemydef::flags, {combat::boss})));
    ASSERT_EQ(b->f(4).hp(), 10);
    b->f(5).cur(0) = 0;
    afterAttack(*g, *b);
    EXPECT_EQ(b->f(4).hp(), 0);
    EXPECT_EQ(b->f(4).fleeingAway, 1);  // it runs off to the left
    EXPECT_EQ(b->outcome, 1);
}

// chainAttack holds the next attack's number plus one, and a chance of 100 makes the chain
// certain. The delay that counts is the one of the attack that follows: attack 1 has 0 and becomes
// current at once, while attack 3 has 5 and is queued on the hero as 4, with that delay.
TEST_F(Endings, ChainAttacksFollowAtOnceOrQueueWithTheirDelay) {
    begin(enemyWords("Rat", 10), enemyWords("Rat", 10));
    attack(0, {{attackdef::chainAttack, 2}, {attackdef::chainChance, 100}});
    attack(1, {{attackdef::delay, 0}});
    attack(2, {{attackdef::chainAttack, 4}, {attackdef::chainChance, 100}});
    attack(3, {{attackdef::delay, 5}});
    b->attacker = 0;
    useAttack(0);
    // Marks the attack as finished, as afterAttack expects to find it; the chain still comes from
    // the attack last passed to useAttack.
    b->currentAttack = -1;
    afterAttack(*g, *b);
    EXPECT_EQ(b->currentAttack, 1);
    EXPECT_EQ(b->animPrepared, 0);
    useAttack(2);
    b->currentAttack = -1;
    afterAttack(*g, *b);
    EXPECT_EQ(b->currentAttack, -1);
    EXPECT_EQ(b->f(0).queuedAttack, 4);
    EXPECT_EQ(b->f(0).attackDelay, 5);
}

// An imp whose death by an attack without element calls in a rat: the call-in is decided at the
// kill, from the killing attack, and never again on a later attack.
TEST_F(Endings, ASuccessorComesOnlyForAKillWithoutElement) {
    struct Case {
        const char* name;
        bool fireKills;
        int wantRats;
    } cases[] = {
        {"killed by fire: no successor, not even on a later plain attack", true, 0},
        {"killed by a plain attack: one successor", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Enemy 2, which the imp names as 3 in its spawn word. The three gold values differ, so a
        // reward for the bat or the rat would show up in goldWon.
        enemy(2, enemyWords("Rat", 100, {{enemydef::gold, 100}}));
        begin(enemyWords("Imp", 100, {{enemydef::gold, 7}, {enemydef::spawnOnNonElementalDeath, 3}, {enemydef::spawnCount, 1}}),
              enemyWords("Bat", 100, {{enemydef::gold, 20}}));
        const std::vector<int> fire = c.fireKills ? std::vector<int>{attackbit::element + 1} : std::vector<int>{};
        attack(0, Words{{attackdef::attackAnimation, 10}, {attackdef::hits, 1}} + exact(fire));
        // An extra of -90 % leaves 10 damage a hit, so two hits bring the bat from 100 to 80 and
        // it stays standing.
        attack(1, Words{{attackdef::attackAnimation, 10}, {attackdef::hits, 1}} + exact({}, {{attackdef::extraPercent, -90}}));
        b->f(0).cur(11) = 0;  // no luck: one hit
        playAttack(0, 0, {4});  // the kill
        ASSERT_EQ(b->f(4).hp(), 0);
        playAttack(1, 0, {5});  // plain hits on the bat, who stands
        playAttack(1, 0, {5});
        ASSERT_EQ(b->f(5).hp(), 80);
        int rats = 0;
        for (int k = 0; k < 8; ++k) {
            const bool rat = b->formationEnemy(k) == 3;
            rats += rat ? 1 : 0;
            if (rat) {
                EXPECT_TRUE(b->standing(4 + k)) << "slot " << k;  // a rat's slot names it while it stands
            }
        }
        EXPECT_EQ(rats, c.wantRats);
        EXPECT_EQ(b->goldWon, 7);  // the imp's gold, once
        // The dead imp's slot stays empty: a successor takes another one.
        EXPECT_EQ(b->formationEnemy(0), 0);
        EXPECT_FALSE(b->standing(4));
        EXPECT_EQ(b->outcome, 0);
    }
}

}  // namespace
}  // namespace qx
