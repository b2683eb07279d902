// Enemies choose an attack by their mode (normal, desperate, alone) and aim by its target class;
// the same pickers serve every automatic choice of targets.
#include "battle/targeting.h"

#include "battle/battle_loop.h"
#include "battle/battle_state.h"
#include "core/game.h"

namespace qx {

using namespace battle;

namespace {

constexpr int kDraws = 100;

// Heroes are combatants 0 to 3 and enemies 4 to 11, so a hero's foe is a draw of 0 to 7 plus 4.
// The draw ignores whether that combatant stands; drawTarget tests that.
int randomFoe(Game& g, int a) { return isHero(a) ? randomInt(g.rng, 8) + kFirstEnemy : randomInt(g.rng, 4); }
int randomAlly(Game& g, int a) { return isHero(a) ? randomInt(g.rng, 4) : randomInt(g.rng, 8) + kFirstEnemy; }

bool anyHeroStanding(BattleState& b) {
    for (int h = 0; h < kHeroes; ++h)
        if (b.f(h).hp() > 0) return true;
    return false;
}

// Up to 100 draws; the first that is standing, aimable and accepted becomes the target.
template <class Draw, class Accept>
int drawTarget(BattleState& b, int a, Draw&& draw, Accept&& accept) {
    // The range test comes first because a draw may return -1, which must not reach standing().
    // When one of eight enemies qualifies, a draw misses with 7/8, so 100 misses, and with them a
    // result of -1, come about 1.6 times in a million.
    for (int i = 0; i < kDraws; ++i) {
        const int t = draw();
        if (t >= 0 && t < kCombatants && b.standing(t) && aimable(b, a, t) && accept(t)) return t;
    }
    return -1;
}

bool modeHasAttack(const EnemyDef& d, int mode) {
    for (int k = 0; k < enemydef::kAttackSlots; ++k)
        if (d[static_cast<std::size_t>(enemydef::normalAttacks + 5 * mode + k)] > 0) return true;
    return false;
}

}  // namespace

bool aimable(BattleState& b, int a, int t) {
    if (isHero(t)) return true;
    return b.f(t).flag(isEnemy(a) ? combat::hiddenFromEnemies : combat::hiddenFromHeroes) == 0;
}

int enemiesAtZero(BattleState& b) {
    int n = 0;
    for (int e = kFirstEnemy; e <= kLastEnemy; ++e) n += b.f(e).hp() == 0 ? 1 : 0;
    return n;
}

// Works in a chain: the mode decides the slots, a slot gives the attack, and the attack gives the
// delay, the targets and the MP needed. queuedAttack ends at 0 when nothing can be used.
void enemyDecides(Game& g, BattleState& b, int e) {
    Combatant& f = b.f(e);
    // Dividing by 5.0 keeps the fraction: with a maximum of 14 the limit is 2.8, so 2 HP is
    // desperate, where whole-number division would give 2 and say no.
    const bool desperate = f.cur(0) < f.max(0) / 5.0;
    // 1.
    int mode = desperate ? 1 : 0;
    int standing = 0;
    for (int c = kFirstEnemy; c <= kLastEnemy; ++c) standing += b.standing(c) ? 1 : 0;
    if (standing == 1) mode = 2;
    // 2.
    if (mode == 2 && b.enemyDef(e)[enemydef::spawnWhenAlone] > 0)
        callInEnemies(g, b, b.enemyDef(e)[enemydef::spawnWhenAlone], b.enemyDef(e)[enemydef::spawnCount]);
    const EnemyDef& d = b.enemyDef(e);
    // 3. A mode without attacks falls back to desperate or normal. Only slots above 0 count, so
    // that the draw below always ends.
    if (!modeHasAttack(d, mode)) {
        // An enemy that is alone but has no attacks for it tries the desperate slots if its HP is
        // low, then the normal ones. If those are empty too, no attack is drawn.
        mode = 0;
        if (desperate) mode = 1;
        if (mode == 1 && !modeHasAttack(d, 1)) mode = 0;
    }
    // 4.
    f.queuedAttack = 0;
    AttackDef attack{};
    if (modeHasAttack(d, mode)) {
        // Empty slots are drawn again, so the filled ones share the chance: slots 7, 7, 3, 0, 0
        // give attack 7 two times in three.
        while (f.queuedAttack <= 0)
            f.queuedAttack = d[static_cast<std::size_t>(enemydef::normalAttacks + 5 * mode + randomInt(g.rng, 5))];
        // Slots hold the record number plus 1, leaving 0 for none; 7 reads record 6.
        readAttackDef(g, f.queuedAttack - 1, attack);
        f.attackDelay = attack[attackdef::delay];
        chooseTargets(g, b, e, attack);
    }
    // 5. The MP is paid when the attack hits; here it only has to be there.
    if (f.cur(1) - attack[attackdef::mpCost] < 0) f.queuedAttack = 0;
    // 6.
    if (f.queuedAttack != 0 || f.flag(combat::givesUpWhenPoor)) {
        // With no attack queued, an enemy without givesUpWhenPoor skips this and keeps isReady and
        // its meter as they are.
        f.isReady = 0;
        f.readyMeter = 0;
    }
    // 7.
    b.decidingEnemy = -1;
}

// Leaves the target in slot 0 and -1 in the others; slot 0 is -1 too when no one qualifies. With
// no hero above 0 HP, no one is aimed at, whatever the class or the side of a.
void pickOneTarget(Game& g, BattleState& b, int a, const AttackDef& attack) {
    Combatant& f = b.f(a);
    f.targetList.fill(-1);
    if (!anyHeroStanding(b)) return;
    const int k = attack[attackdef::targetClass];
    auto any = [](int) { return true; };
    auto inSet = [](int set) { return [set](int t) { return hasBit(set, t); }; };
    int t = -1;
    switch (k) {
        case targetclass::foes: t = drawTarget(b, a, [&] { return randomFoe(g, a); }, any); break;
        case targetclass::allies:
        case targetclass::alliesAndFallen:
        case targetclass::alliesNotSelf:
            t = drawTarget(
                b, a,
                [&] {
                    int d = randomAlly(g, a);
                    // Another ally is there to draw for anyone but a lone combatant of a side of one.
                    for (int tries = 0; k == targetclass::alliesNotSelf && d == a && tries < 1000; ++tries) d = randomAlly(g, a);
                    // The -1 fails drawTarget's range test, so drawing only oneself uses up one of
                    // its 100 tries.
                    return k == targetclass::alliesNotSelf && d == a ? -1 : d;
                },
                any);
            break;
        case targetclass::self: t = aimable(b, a, a) ? a : -1; break;
        case targetclass::anyone: t = drawTarget(b, a, [&] { return randomInt(g.rng, 12); }, any); break;
        case targetclass::lastHurtBy:
            if (f.lastHurtBy >= 0 && f.lastHurtBy < kCombatants && b.standing(f.lastHurtBy) && aimable(b, a, f.lastHurtBy))
                t = f.lastHurtBy;
            break;
        // The draw covers both sides and the bit set filters it; an empty set uses up all 100
        // draws and gives -1.
        case targetclass::anyHurtBy: t = drawTarget(b, a, [&] { return randomInt(g.rng, 12); }, inSet(f.hurtByBits)); break;
        case targetclass::lastAimedAt: t = drawTarget(b, a, [&] { return randomInt(g.rng, 12); }, inSet(f.attackedBits)); break;
        case targetclass::marked: t = drawTarget(b, a, [&] { return randomFoe(g, a); }, inSet(f.markedBits)); break;
        default: break;
    }
    f.targetList[0] = t;
}

void pickAllTargets(Game&, BattleState& b, int a, const AttackDef& attack) {
    Combatant& f = b.f(a);
    f.targetList.fill(-1);
    if (!anyHeroStanding(b)) return;
    int n = 0;
    // Targets are packed from slot 0 in combatant order, and the slots after the last one stay -1.
    auto add = [&](int t) { f.targetList[static_cast<std::size_t>(n++)] = t; };
    auto aimableStanding = [&](int t) { return b.standing(t) && aimable(b, a, t); };
    const int k = attack[attackdef::targetClass];
    switch (k) {
        case targetclass::foes:
            if (isEnemy(a)) {
                for (int t = 0; t < kHeroes; ++t)
                    if (b.standing(t)) add(t);
            } else {
                for (int t = kFirstEnemy; t <= kLastEnemy; ++t)
                    if (aimableStanding(t)) add(t);
            }
            break;
        case targetclass::allies:
        case targetclass::alliesAndFallen:
        case targetclass::alliesNotSelf:
            if (isEnemy(a)) {
                for (int t = kFirstEnemy; t <= kLastEnemy; ++t)
                    if (aimableStanding(t) && !(k == targetclass::alliesNotSelf && t == a)) add(t);
            } else {
                for (int t = 0; t < kHeroes; ++t) {
                    // Among heroes, alliesAndFallen asks only whether the hero is shown, which
                    // lets in one who is not standing; the enemy branch above still wants a
                    // standing target.
                    const bool ok = k == targetclass::alliesAndFallen ? b.s(t).shown == 1 : b.standing(t);
                    if (ok && !(k == targetclass::alliesNotSelf && t == a)) add(t);
                }
            }
            break;
        case targetclass::self:
            if (aimable(b, a, a)) add(a);
            break;
        case targetclass::anyone:
            for (int t = 0; t < kCombatants; ++t)
                if (aimableStanding(t)) add(t);
            break;
        case targetclass::lastHurtBy:
            if (f.lastHurtBy >= 0 && f.lastHurtBy < kCombatants && aimableStanding(f.lastHurtBy)) add(f.lastHurtBy);
            break;
        case targetclass::anyHurtBy:
        case targetclass::lastAimedAt:
            for (int t = 0; t < kCombatants; ++t)
                if (hasBit(k == targetclass::anyHurtBy ? f.hurtByBits : f.attackedBits, t) && aimableStanding(t)) add(t);
            break;
        case targetclass::marked:
            for (int t = 0; t < kCombatants; ++t)
                if (hasBit(f.markedBits, t) && b.standing(t)) add(t);
            break;
        default: break;
    }
}

// The single pick runs first, and pickAllTargets then clears and refills the list if the attack
// spreads. oneOrAll spends one extra draw and spreads when it is 0 to 32, so 33 times in 100.
void chooseTargets(Game& g, BattleState& b, int a, const AttackDef& attack) {
    pickOneTarget(g, b, a, attack);
    const int setting = attack[attackdef::targetSetting];
    if (setting == targetsetting::all || (setting == targetsetting::oneOrAll && randomInt(g.rng, 100) < 33))
        pickAllTargets(g, b, a, attack);
}

}  // namespace qx
