/*
 * Checks how an enemy picks its attack and targets, and how an attack is turned into an animation
 * program of command words. Attack, enemy and formation records are written into a scratch game,
 * setUp reads them into a new battle state b, and a test then changes combatants in b before
 * calling the battle code. The first group looks at the queued attack and the target list. The
 * second builds a program, and either walks its words or plays it out and looks at HP and MP.
 * Records must be written before the call that reads them, and changes to b must come after setUp,
 * which replaces it.
 */
#include "battle/fixture.h"

#include "battle/animation.h"
#include "battle/inflict.h"
#include "battle/targeting.h"

namespace qx {
namespace {

using testing::BattleFixture;
using testing::enemyWords;
using testing::flagWords;
using testing::Words;
using testing::operator+;

// Two imps (combatants 4 and 5) with an attack of their own for each mode: 1 normal, 2
// desperate, 3 alone.
class Decisions : public BattleFixture {
protected:
    // Enemy 0 is not written here because the tests want different ones, so b stays null until a
    // test calls imps or setUp.
    void SetUp() override {
        // Attack slots hold the attack number plus one, with 0 for empty: the 3 in the alone slot
        // means attack 2, whose 50 MP is beyond the 10 an imp starts with.
        for (int a = 0; a < 4; ++a) attack(a, {{attackdef::targetClass, targetclass::foes}, {attackdef::mpCost, a == 2 ? 50 : 0}});
        // Four words describe a formation slot, beginning with enemy number plus one, x and y.
        // Slot n becomes combatant 4 + n, after the four hero places.
        formation(0, {{0, 1}, {1, 10}, {2, 10}, {4, 1}, {5, 60}, {6, 10}});
        start();
        putHero(0, 1, 100);
        putHero(1, 1, 100);
    }
    void imps(const Words& more) {
        // The desperate and alone attacks sit in the third and fifth slots of their lists, so the
        // empty slots before them have to be skipped. Words in more come last and replace the
        // defaults given here.
        enemy(0, enemyWords("Imp", 100, Words{{enemydef::normalAttacks, 1}, {enemydef::desperateAttacks + 2, 2}, {enemydef::aloneAttacks + 4, 3}} + more));
        setUp(0);
    }
    // Makes combatant e ready with a filled meter, lets it decide once, and returns the queued
    // attack as number plus one, 0 meaning none.
    int decide(int e) {
        b->f(e).isReady = 1;
        b->f(e).readyMeter = 1000;
        enemyDecides(*g, *b, e);
        return b->f(e).queuedAttack;
    }
};

TEST_F(Decisions, TheModeChoosesTheSlots) {
    imps({});
    EXPECT_EQ(decide(4), 1);
    EXPECT_EQ(b->f(4).isReady, 0);
    EXPECT_EQ(b->f(4).readyMeter, 0);
    EXPECT_TRUE(battle::isHero(b->f(4).targetList[0]));
    b->f(4).cur(0) = 10;  // below a fifth of 100
    EXPECT_EQ(decide(4), 2);
    // An enemy is taken out by clearing both its HP and its shown flag. Combatant 4 still has 10
    // HP here, so the checks below also show that being alone goes before being desperate.
    b->f(5).cur(0) = 0;
    b->s(5).shown = 0;
    EXPECT_EQ(decide(4), 0);  // alone, but the alone attack costs 50 MP it has not got
    b->f(4).cur(1) = 60;
    EXPECT_EQ(decide(4), 3);
}

// With the alone list empty, a lone enemy is judged by its HP: at 100 it uses the normal attack,
// at 19, just under a fifth of 100, the desperate one.
TEST_F(Decisions, AloneWithoutAloneAttacksFallsBackToDesperate) {
    enemy(0, enemyWords("Imp", 100, {{enemydef::normalAttacks, 1}, {enemydef::desperateAttacks, 2}}));
    setUp(0);
    b->f(5).cur(0) = 0;
    b->s(5).shown = 0;
    EXPECT_EQ(decide(4), 1);
    b->f(4).cur(0) = 19;
    EXPECT_EQ(decide(4), 2);
}

TEST_F(Decisions, AnEnemyWithoutAttacksStaysReadyUnlessItGivesUp) {
    imps({{enemydef::normalAttacks, 0}, {enemydef::desperateAttacks + 2, 0}, {enemydef::aloneAttacks + 4, 0}});
    EXPECT_EQ(decide(4), 0);
    // Still being ready lets the enemy try again later, and decidingEnemy at -1 means it does not
    // hold the deciding place meanwhile.
    EXPECT_EQ(b->f(4).isReady, 1);
    EXPECT_EQ(b->decidingEnemy, -1);
    // Flags are packed sixteen to a word: the quotient picks the word and the remainder the bit.
    // The assignment also clears the other fifteen flags of that word.
    b->f(4).flags[combat::givesUpWhenPoor / 16] = 1 << (combat::givesUpWhenPoor % 16);
    EXPECT_EQ(decide(4), 0);
    EXPECT_EQ(b->f(4).isReady, 0);
    EXPECT_EQ(b->f(4).readyMeter, 0);
}

TEST_F(Decisions, NegativeSlotsNeverCountAsAttacks) {
    // The other two lists are emptied so that -3 is the only nonzero slot; a check for "not zero"
    // instead of "above zero" would take it for an attack.
    imps({{enemydef::normalAttacks, -3}, {enemydef::desperateAttacks + 2, 0}, {enemydef::aloneAttacks + 4, 0}});
    EXPECT_EQ(decide(4), 0);  // a damaged record must not draw forever
}

TEST_F(Decisions, AloneCallInFillsTheFreeSlots) {
    imps({{enemydef::spawnWhenAlone, 1}, {enemydef::spawnCount, 2}});
    b->f(5).cur(0) = 0;
    b->s(5).shown = 0;
    // Clearing HP and shown does not empty the formation slot, so it is freed by hand. The two
    // call-ins then take slots 1 and 2, and slot 2 is combatant 6.
    b->formationEnemy(1) = 0;
    decide(4);
    EXPECT_EQ(b->formationEnemy(1), 1);
    EXPECT_EQ(b->formationEnemy(2), 1);
    EXPECT_EQ(b->f(6).hp(), 100);
    EXPECT_EQ(b->s(6).shown, 1);
}

TEST_F(Decisions, PickersByClass) {
    imps({});
    AttackDef a{};
    auto one = [&](int cls, int who) {
        a[attackdef::targetClass] = static_cast<Word>(cls);
        pickOneTarget(*g, *b, who, a);
        return b->f(who).targetList[0];
    };
    auto all = [&](int cls, int who) {
        a[attackdef::targetClass] = static_cast<Word>(cls);
        pickAllTargets(*g, *b, who, a);
        // Unused entries of a target list are -1 and are left out, so the result can be compared
        // with a plain list of combatants.
        std::vector<int> v;
        for (int t : b->f(who).targetList)
            if (t >= 0) v.push_back(t);
        return v;
    };
    EXPECT_EQ(one(targetclass::self, 4), 4);
    EXPECT_EQ(one(targetclass::lastHurtBy, 4), -1);  // nobody hurt it yet
    b->f(4).lastHurtBy = 1;
    EXPECT_EQ(one(targetclass::lastHurtBy, 4), 1);
    EXPECT_EQ(one(targetclass::alliesNotSelf, 4), 5);
    EXPECT_EQ(all(targetclass::foes, 4), (std::vector<int>{0, 1}));
    EXPECT_EQ(all(targetclass::foes, 0), (std::vector<int>{4, 5}));
    EXPECT_EQ(all(targetclass::alliesNotSelf, 0), (std::vector<int>{1}));
    // Despite its name, the flag is tested here against the enemy's own side: combatant 4,
    // choosing among allies, no longer finds 5.
    b->f(5).flags[combat::hiddenFromEnemies / 16] = 1 << (combat::hiddenFromEnemies % 16);
    EXPECT_EQ(all(targetclass::allies, 4), (std::vector<int>{4}));
    b->f(5).cur(0) = 0;  // the only other ally is down: the single picker gives up
    EXPECT_EQ(one(targetclass::alliesNotSelf, 4), -1);
}

TEST_F(Decisions, TargetSettingTwoTakesAllAboutOneTimeInThree) {
    imps({});
    AttackDef a{};
    a[attackdef::targetSetting] = targetsetting::oneOrAll;
    int widened = 0;
    for (int i = 0; i < 300; ++i) {
        chooseTargets(*g, *b, 4, a);
        // A filled second entry means the attack was spread. One in three of 300 is 100, and the
        // bounds of 60 and 140 lie nearly five standard deviations away, so chance alone hardly
        // ever fails this.
        widened += b->f(4).targetList[1] >= 0 ? 1 : 0;
    }
    EXPECT_GT(widened, 60);
    EXPECT_LT(widened, 140);
}

// ---- Animation programs --------------------------------------------------------------------

class Programs : public Decisions {
protected:
    // The program's commands of one code, each as its words.
    std::vector<std::vector<int>> commands(int code) {
        std::vector<std::vector<int>> found;
        const auto& p = b->anim.program;
        // Words taken by a command, its code included, indexed by code. The walk jumps from
        // command to command, so an argument that happens to equal a code is not mistaken for one.
        // Codes 1, 4 and 12 have length 0 and would keep the walk in place, so programs must not
        // contain them.
        static constexpr int kLength[16] = {1, 0, 6, 5, 0, 2, 2, 3, 6, 1, 2, 3, 0, 2, 2, 4};
        for (int at = 0; at < b->anim.length && p[static_cast<std::size_t>(at)] != anim::end;
             at += kLength[p[static_cast<std::size_t>(at)]])
            if (p[static_cast<std::size_t>(at)] == code)
                found.emplace_back(p.begin() + at, p.begin() + at + kLength[code]);
        return found;
    }
    int countCode(int code) { return static_cast<int>(commands(code).size()); }
    // Hero 0 builds attack 0 against both imps.
    void build(const Words& words, std::vector<int> targets = {4, 5}) {
        // The record is replaced whole, so words from an earlier build in the same test fall back
        // to 0.
        attack(0, words);
        buildAttack(0, 0, targets);
    }
};

TEST_F(Programs, EveryAnimationInflictsOncePerTargetAndHit) {
    imps({});
    // Stat 11 can add hits, and putHero sets it to 10; at 0 the number of hits is exact, here 2
    // hits on 2 targets for 4 inflict commands.
    b->f(0).cur(11) = 0;
    for (int shape = 0; shape <= 10; ++shape) {
        for (int mover = 0; mover <= 8; ++mover) {
            SCOPED_TRACE("attack animation " + std::to_string(shape) + ", attacker animation " + std::to_string(mover));
            build({{attackdef::attackAnimation, shape}, {attackdef::attackerAnimation, mover}, {attackdef::hits, 2}});
            EXPECT_EQ(b->animPrepared, 1);
            EXPECT_EQ(countCode(anim::inflict), 4);
        }
    }
    build({{attackdef::attackAnimation, 4}, {attackdef::hits, 1}}, {4});
    EXPECT_EQ(countCode(anim::show), 8 + 1);  // one target: eight pictures converge (and the weapon shows)
}

// Both costs are tied to hits landing, not to the attack starting: a program without an inflict
// command runs to its end and leaves HP at 100 and MP at 10.
TEST_F(Programs, NoHitsPaysNoCost) {
    imps({});
    b->f(0).cur(11) = 0;
    b->f(0).cur(1) = 10;
    build({{attackdef::attackAnimation, 0}, {attackdef::hits, 0}, {attackdef::mpCost, 4}, {attackdef::hpCost, 1}});
    EXPECT_EQ(countCode(anim::inflict), 0);
    playOut();
    EXPECT_EQ(b->currentAttack, -1);
    EXPECT_EQ(b->f(0).cur(1), 10);
    EXPECT_EQ(b->f(0).cur(0), 100);
}

TEST_F(Programs, HpCostAtEveryHitAndMpCostOnce) {
    // With 1000 HP the enemies outlast the attack. One hit on three targets inflicts three times,
    // so HP falls by 3 x 1 to 97, while MP falls by 4 just once, from 10 to 6.
    enemy(0, enemyWords("Imp", 1000));
    formation(0, {{0, 1}, {1, 10}, {2, 10}, {4, 1}, {5, 60}, {6, 10}, {8, 1}, {9, 110}, {10, 10}});
    setUp(0);
    b->f(0).cur(11) = 0;
    b->f(0).cur(1) = 10;
    build({{attackdef::attackAnimation, 10}, {attackdef::hits, 1}, {attackdef::mpCost, 4}, {attackdef::hpCost, 1},
           {attackdef::aimStyle, 3}},
          {4, 5, 6});
    playOut();
    EXPECT_EQ(b->f(0).cur(0), 97);
    EXPECT_EQ(b->f(0).cur(1), 6);
}

TEST_F(Programs, ManyHitsNeverOverrunTheProgram) {
    imps({});
    b->f(0).cur(11) = 32767;
    // On two targets this asks for at least 60000 inflict commands, far more than the program can
    // hold, so the builder has to cut the hits short and still keep some.
    build({{attackdef::attackAnimation, 5}, {attackdef::hits, 30000}}, {4, 5});
    EXPECT_LE(b->anim.length, battle::kProgramWords);
    EXPECT_GT(countCode(anim::inflict), 0);
}

// However many hits are asked for, the program holds every hit that fits in its 3,001 words, for
// every shape, attacker animation and number of targets.
TEST_F(Programs, HitsStopOnlyWhenTheNextOneWouldNotFit) {
    Words eight;
    for (int k = 0; k < 8; ++k) eight = eight + Words{{4 * k, 1}, {4 * k + 1, 10 + 30 * k}, {4 * k + 2, 10 + 10 * (k % 3)}};
    formation(1, eight);
    enemy(0, enemyWords("Imp", 100));
    setUp(1);
    const std::vector<int> oneEnemy = {4}, allEnemies = {4, 5, 6, 7, 8, 9, 10, 11}, oneHero = {0}, bothHeroes = {0, 1};
    // A program is taken to be rest + hits * perHit words long, and fit is the largest number of
    // hits within the limit. If one hit gave 78 words and two gave 115, perHit would be 37, rest
    // 41 and fit (3001 - 41) / 37 = 80. The targets pointer refers to the vectors above, which
    // must outlive the trials.
    struct Trial {
        int attacker, shape, mover;
        const std::vector<int>* targets;
        int perHit = 0, rest = 0, fit = 0;
    };
    std::vector<Trial> trials;
    for (int shape = 0; shape <= 10; ++shape) {
        // Heroes are tried with nine attacker animations and enemies with six, on two target lists
        // each: 11 shapes x (18 + 12) makes 330 trials and 990 attack records.
        for (int mover = 0; mover < 9; ++mover)
            for (const auto* targets : {&oneEnemy, &allEnemies}) trials.push_back({0, shape, mover, targets});
        for (int mover = 0; mover < 6; ++mover)
            for (const auto* targets : {&oneHero, &bothHeroes}) trials.push_back({4, shape, mover, targets});
    }
    b->f(0).cur(11) = b->f(4).cur(11) = 0;  // no luck: exactly the hits asked for
    // Attack 3 t + j is trial t with its j-th number of hits; the lump is written once for all
    // (every write of a lump costs a flush to the disk).
    auto writeAttacks = [&](auto hitsOf) {
        std::vector<std::uint8_t> bytes(trials.size() * 3 * attackdef::kBytes, 0);
        for (std::size_t t = 0; t < trials.size(); ++t) {
            for (int j = 0; j < 3; ++j) {
                // Records lie end to end, so trial 2 with j = 1 is attack 7 and starts at 7 *
                // kBytes. Word positions are doubled below because a word is two bytes.
                const std::size_t at = (3 * t + static_cast<std::size_t>(j)) * attackdef::kBytes;
                testing::ScratchGame::putWord(bytes, at + 2 * attackdef::attackAnimation, trials[t].shape);
                testing::ScratchGame::putWord(bytes, at + 2 * attackdef::attackerAnimation, trials[t].mover);
                testing::ScratchGame::putWord(bytes, at + 2 * attackdef::hits, hitsOf(trials[t], j));
            }
        }
        s.writeBytes(".dt6", bytes);
    };
    auto length = [&](std::size_t t, int j) {
        buildAttack(static_cast<int>(3 * t) + j, trials[t].attacker, *trials[t].targets);
        return b->anim.length;
    };
    writeAttacks([](const Trial&, int j) { return j + 1; });
    for (std::size_t t = 0; t < trials.size(); ++t) {
        Trial& tr = trials[t];
        // Subtracting the one-hit length from the two-hit length cancels the fixed part, which the
        // next line then recovers. This pass must finish before the lump is rewritten, as the new
        // hit counts come from fit.
        tr.perHit = length(t, 1) - length(t, 0);
        tr.rest = length(t, 0) - tr.perHit;
        tr.fit = (battle::kProgramWords - tr.rest) / tr.perHit;
    }
    // Asking for exactly what fits, for one more, and for 30000 must all give the same program of
    // fit hits.
    writeAttacks([](const Trial& tr, int j) { return j == 0 ? tr.fit : j == 1 ? tr.fit + 1 : 30000; });
    for (std::size_t t = 0; t < trials.size(); ++t) {
        const Trial& tr = trials[t];
        SCOPED_TRACE("attacker " + std::to_string(tr.attacker) + ", shape " + std::to_string(tr.shape) + ", mover " +
                     std::to_string(tr.mover) + ", targets " + std::to_string(tr.targets->size()) + ", " + std::to_string(tr.fit) +
                     " hits fit");
        for (int j = 0; j < 3; ++j) {
            const int words = length(t, j);
            EXPECT_EQ(countCode(anim::inflict), tr.fit * static_cast<int>(tr.targets->size()));
            EXPECT_EQ(words, tr.rest + tr.fit * tr.perHit);
            // The end marker is counted in rest, so room for it is kept even when the hits fill
            // the program.
            EXPECT_EQ(b->anim.program[static_cast<std::size_t>(words - 1)], anim::end);
        }
    }
    // As a player sees it: forty strikes on one enemy, two hundred and twenty enemy hops.
    attack(0, {{attackdef::attackAnimation, 0}, {attackdef::hits, 40}});
    buildAttack(0, 0, {4});
    EXPECT_EQ(countCode(anim::inflict), 40);
    attack(0, {{attackdef::attackAnimation, 10}, {attackdef::hits, 220}});
    buildAttack(0, 4, {0});
    EXPECT_EQ(countCode(anim::inflict), 220);
}

// Every position a program names is where things stand when the program is built: a place
// command of the attacker puts it back home even after it has stepped forward.
TEST_F(Programs, PositionsAreTakenWhenTheProgramIsBuilt) {
    imps({});
    b->f(0).cur(11) = 0;
    // Collects the x positions a command gives one sprite, in program order: word 1 is the sprite,
    // word 2 the x and, for place, word 3 the y.
    auto xs = [&](int code, int sprite) {
        std::vector<int> v;
        for (const auto& c : commands(code))
            if (c[1] == sprite) v.push_back(c[2]);
        return v;
    };
    // The hero's home x is 240, so the raised weapon is at 244 and strikes at 200. The dash
    // expects 68 and 24, the same offsets of +4 and -40 around x 64. Since whole lists are
    // compared, a missing, extra or reordered command fails too.
    struct Case {
        const char* name;
        int mover, code, sprite;
        std::vector<int> wantX;
    } cases[] = {
        {"the spin places the hero at home", 3, anim::place, 0, {240, 240, 240, 240, 240, 240}},
        {"swing 0 raises the weapon beside home and strikes 40 pixels left of it", 0, anim::place, battle::kWeaponSprite, {244, 200}},
        {"the leap goes 40 pixels left of home", 4, anim::moveTo, 0, {200}},
        {"the dash strikes beside the first target", 2, anim::place, battle::kWeaponSprite, {10 + 34 + 24, 10 + 34 - 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build({{attackdef::attackAnimation, 10}, {attackdef::attackerAnimation, c.mover}, {attackdef::hits, 1}}, {4});
        EXPECT_EQ(xs(c.code, c.sprite), c.wantX);
        for (const auto& w : commands(anim::place)) {
            if (w[1] != battle::kWeaponSprite) continue;
            // For the dash this comes to 10 + 34 - 40 + 2 = 6, counted from the target's y of 10.
            EXPECT_EQ(w[3], c.mover == 2 ? 10 + 34 - 40 + 2 : 82);  // at the dashed hero's y, or at home
        }
    }
}

TEST_F(Programs, TheStreamWaitsBetweenItsTwelvePictures) {
    imps({});
    b->f(0).cur(11) = 0;
    build({{attackdef::attackAnimation, 5}, {attackdef::attackerAnimation, 6}, {attackdef::hits, 1}}, {4});
    int oneFrameWaits = 0;
    for (const auto& w : commands(anim::wait)) oneFrameWaits += w[1] == 1 ? 1 : 0;
    // Twelve pictures have eleven gaps. A one-frame wait after the last picture, or a missing one
    // between two, would change the count.
    EXPECT_EQ(oneFrameWaits, 11);
    EXPECT_EQ(countCode(anim::show), 12);
}

TEST_F(Programs, AnAttackOnTargetsNoLongerShownIsDropped) {
    imps({});
    // The imps keep their HP and are only hidden, so it is the shown flag that decides. The attack
    // ends inside the build, without playOut, and the pending level MP is cleared with it so that
    // none is left for a later attack.
    b->s(4).shown = 0;
    b->s(5).shown = 0;
    b->f(0).pendingLevelMp = 2;
    build({{attackdef::attackAnimation, 0}, {attackdef::hits, 1}});
    EXPECT_EQ(b->currentAttack, -1);
    EXPECT_EQ(b->f(0).pendingLevelMp, 0);
}

}  // namespace
}  // namespace qx
