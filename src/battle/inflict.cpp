// One hit of an attack, the costs it takes, the fall of a combatant and the end of an attack.
// Damage is worked out in 64-bit and kept within -32768..32767 after every step, so extreme stats
// saturate instead of wrapping round to the opposite sign.
#include "battle/inflict.h"

#include <cstdlib>

#include "battle/battle_loop.h"
#include "battle/battle_state.h"
#include "battle/targeting.h"
#include "battle/victory.h"
#include "core/game.h"
#include "menus/items.h"
#include "world/encounters.h"

namespace qx {

using namespace battle;

namespace {

constexpr long long kBattleMoneyCap = 1000000000;

long long sat(long long v) { return saturateWord(v); }
// The value is bounded before rounding so that it fits a 64-bit integer, then cut to the 16-bit
// range.
long long roundSat(double v) { return sat(roundHalfEven(v > 1e12 ? 1e12 : (v < -1e12 ? -1e12 : v))); }

void centreFigure(BattleState& b, int c) {
    Combatant& f = b.f(c);
    const BattleSprite& s = b.s(c);
    f.harmX = s.x + static_cast<int>(roundHalfEven(s.w * 0.5));
    f.harmY = s.y + static_cast<int>(roundHalfEven(s.h * 0.5));
}

// Drops the sign; callers put "+" in front where the value rises.
std::string digits(long long v) { return std::to_string(v < 0 ? -v : v); }

}  // namespace

// A number that is not negative gets a leading space in the sign's place: 5 becomes " 5" and -5
// stays "-5".
std::string basicNumber(long long n) { return n >= 0 ? " " + std::to_string(n) : std::to_string(n); }

void changeMoneyWithBattleCap(Game& g, long long amount) {
    const long long old = g.inv.money;
    long long v = old + amount;
    // Money already above the cap is kept but cannot grow, and a loss stops at 0: 30 less 50 gives
    // 0. The result fits 32 bits because its upper bound is either the cap or the old amount.
    v = std::max(0LL, std::min(v, std::max(kBattleMoneyCap, old)));
    g.inv.money = static_cast<std::int32_t>(v);
}

// Applies the running attack of A to T and fills the floating texts. It changes stats and records
// but makes nobody fall; payCostsAndCheck looks at HP for that. A miss or a fail returns early,
// after the marks and without the attack's name.
void inflict(Game& g, BattleState& b, int A, int T) {
    const AttackDef& R = b.anim.attackRecord;
    Combatant& a = b.f(A);
    Combatant& t = b.f(T);
    auto bit = [&](int n) { return attackBit(R, n) != 0; };
    // 1. The marks happen whether the attack hits or not.
    a.attackedBits |= 1 << T;
    if (bit(attackbit::marks)) a.markedBits |= 1 << T;
    if (bit(attackbit::clearsMarks)) a.markedBits = 0;
    // 2.
    const CombatFlags flags = t.flags;
    auto tf = [&](int n) { return combatBit(flags, n) != 0; };
    const int style = R[attackdef::damageStyle];
    // Style 4 does no damage and has no hit test; the marks above and the name at the end are all
    // that remain of it.
    if (style != 4) {
        // 3.
        t.harmText.clear();
        a.harmText.clear();
        t.harmTimer = 7;
        centreFigure(b, T);
        // The stat number indexes the stat arrays, so a value outside them is pulled to the
        // nearest end.
        int s = clampValue(R[attackdef::targetStat], 0, kBattleStats - 1);
        // 4. The hit test: the dodge roll is made before the aim roll.
        int acc = a.cur(3), dodge = t.cur(5);
        // The factor scales the dodge base: a dodge of 40 counts as 10 by default, 20 in style 1
        // and 40 in style 2. Style 3 makes it 0, and style 4 uses another pair of stats.
        double factor = 0.25;
        switch (R[attackdef::aimStyle]) {
            case 1: factor = 0.5; break;
            case 2: factor = 1.0; break;
            case 3: factor = 0.0; break;
            case 4: acc = a.cur(6), dodge = t.cur(7), factor = 1.25; break;
            default: break;
        }
        const int dodgeRoll = randomRange(g, static_cast<int>(roundHalfEven(dodge * factor)), 75);
        const int aimRoll = randomRange(g, acc, 75);
        // A tie hits, because the dodge roll has to be strictly greater.
        if (dodgeRoll > aimRoll) {
            t.harmText = "miss";
            return;
        }
        // 5. The base values.
        long long av = a.cur(2), dv = t.cur(4);
        // Case 1 swaps both stats. The other cases replace the attacking value alone, so the
        // defence of stat 4 still counts against it.
        switch (R[attackdef::baseValue]) {
            case 1: av = a.cur(6), dv = t.cur(7); break;
            case 2: av = a.cur(0); break;
            // HP lost so far: 30 left of 100 gives 70.
            case 3: av = static_cast<long long>(a.max(0)) - a.cur(0); break;
            case 4: av = static_cast<long long>(std::floor(random01(g.rng) * 999)); break;
            case 5: av = 100; break;
            case 18: av = a.lastDamageDealt; break;
            case 19: av = a.lastDamageTaken; break;
            case 20: av = t.lastDamageTaken; break;
            default:
                // 6 to 17 select the attacker's stats 0 to 11, so 9 reads stat 3.
                if (R[attackdef::baseValue] >= 6 && R[attackdef::baseValue] <= 17) av = a.cur(R[attackdef::baseValue] - 6);
                break;
        }
        // With attack 100 and defence 40 the default gives 100 - 20 = 80, style 1 gives 80 - 4 =
        // 76, style 2 gives 130 - 40 = 90 and style 3 gives 100. Styles 5 and 6 pass through here
        // as well, but do not apply this damage.
        double fa = 1.0, fd = 0.5;
        if (style == 1) fa = 0.8, fd = 0.1;
        if (style == 2) fa = 1.3, fd = 1.0;
        if (style == 3) fa = 1.0, fd = 0.0;
        // This comes before oldT is read, so the hurt records measure the loss from the maximum.
        // It acts on the stat as chosen before a possible switch from HP to MP.
        if (bit(attackbit::resetToMax)) t.cur(s) = t.max(s);
        long long dmg = roundSat(static_cast<double>(av) * fa - static_cast<double>(dv) * fd);
        // 6. Elements and enemy types.
        bool absorb = false;
        // Factors multiply from element to element: two weaknesses turn 100 into 400, and weak
        // plus strong to the same element gives 200 and then 24.
        for (int i = 0; i < 8; ++i) {
            if (bit(attackbit::element + i)) {
                if (tf(combat::weakTo + i)) dmg = sat(2 * dmg);
                if (tf(combat::strongTo + i)) dmg = roundSat(static_cast<double>(dmg) * 0.12);
                // Only noted here, because the steps below still change the amount and its sign.
                if (tf(combat::absorbs + i)) absorb = true;
            }
            if (bit(attackbit::typeBonus + i) && isEnemy(T) && tf(combat::enemyType + i))
                dmg = roundSat(static_cast<double>(dmg) * 1.8);
            if ((bit(attackbit::failStrong + i) && tf(combat::strongTo + i)) ||
                (bit(attackbit::failType + i) && isEnemy(T) && tf(combat::enemyType + i))) {
                t.harmText = "fail";
                return;
            }
        }
        // 7. Adjustments and the sign rules.
        dmg = roundSat(static_cast<double>(dmg) + static_cast<double>(dmg) * R[attackdef::extraPercent] / 100.0);
        if (!bit(attackbit::noVariation)) dmg = randomRange(g, static_cast<int>(dmg), 20);
        dmg = sat(dmg);
        // The damage is shared among the targets: 90 over three is 30 each. The lower bound of 1
        // prevents division by 0.
        if (bit(attackbit::divided)) dmg = roundSat(static_cast<double>(dmg) / larger(b.anim.targetCount, 1));
        // The floor comes before the sign rules, so a high defence cannot turn a blow into
        // healing: attack 10 against defence 40 gives -10, which becomes 1, or 0 where zero is
        // allowed.
        dmg = bit(attackbit::mayBeZero) ? std::max(dmg, 0LL) : std::max(dmg, 1LL);
        // Negative damage heals. The order decides conflicts: a heal of 50 becomes -50,
        // healingHurts turns it back to 50, and absorbing makes it -50 again, so absorbing has the
        // last word.
        if (bit(attackbit::heals)) dmg = -std::llabs(dmg);
        if (tf(combat::healingHurts)) dmg = std::llabs(dmg);
        if (absorb) dmg = -std::llabs(dmg);
        dmg = sat(dmg);
        // Only an attack on HP is redirected; one aimed at another stat keeps it.
        if (bit(attackbit::aimsAtMp) && s == 0) s = 1;
        // 8. The change.
        const int oldT = t.cur(s), oldA = a.cur(s);
        // Style 5 sets the stat to a share of its maximum: maximum 200 with -50 percent gives 100.
        if (style == 5) {
            t.cur(s) = static_cast<Word>(roundSat(t.max(s) + t.max(s) * R[attackdef::extraPercent] / 100.0));
        } else if (style == 6) {
            // Style 6 works from the current value instead: 80 with -25 percent gives 60.
            t.cur(s) = static_cast<Word>(roundSat(t.cur(s) + t.cur(s) * R[attackdef::extraPercent] / 100.0));
        } else {
            t.cur(s) = static_cast<Word>(sat(t.cur(s) - dmg));
            if (!bit(attackbit::noFigure)) t.harmText = (dmg < 0 ? "+" : "") + digits(dmg);
            if (bit(attackbit::drains)) {
                // The signs are the reverse of the target's: damage of 30 shows "+30" here. If the
                // target absorbed the hit, dmg is negative and the attacker loses the amount
                // instead.
                if (!bit(attackbit::noFigure)) a.harmText = (dmg > 0 ? "+" : "") + digits(dmg);
                a.harmTimer = 7;
                a.harmColour = 12;
                centreFigure(b, A);
                a.cur(s) = static_cast<Word>(sat(a.cur(s) + dmg));
            }
        }
        // 9. Floors and caps: a value stays above its maximum only if it was already above it.
        t.cur(s) = static_cast<Word>(larger(t.cur(s), 0));
        a.cur(s) = static_cast<Word>(larger(a.cur(s), 0));
        if (!bit(attackbit::exceedMax)) {
            // A stat at 120 of 100 that loses 10 stays at 110, but healing it by 30 stops at 120,
            // not 150. The attacker has the same limit because a drain can raise its stat.
            t.cur(s) = static_cast<Word>(smaller(t.cur(s), larger(t.max(s), oldT)));
            a.cur(s) = static_cast<Word>(smaller(a.cur(s), larger(a.max(s), oldA)));
        }
        const int now = t.cur(s);
        // 10.
        if ((style == 5 || style == 6) && !bit(attackbit::noFigure)) t.harmText = (now > oldT ? "+" : "") + digits(oldT - now);
        // 11. The hurt records.
        if (now < oldT) {
            // Records use the real loss after the floor: a blow of 50 on 20 HP records 20. Later
            // attacks can take these values as their base, and target selection reads the bits.
            t.hurtByBits |= 1 << A;
            t.lastHurtBy = A;
            t.lastDamageTaken = oldT - now;
            a.lastDamageDealt = oldT - now;
        }
    }
    // 12.
    if (bit(attackbit::showName)) {
        // For style 4 the text was not cleared, so the name follows whatever the target still
        // shows.
        if (!t.harmText.empty()) t.harmText += " ";
        t.harmText += attackName(R);
    }
}

// Starts the timer and leaves the bookkeeping to fallCheck. A sprite 32 wide gets 16; an enemy
// that runs away gets a time that depends on its distance from the left edge, so x 48 and width 32
// give 8.
void startFall(BattleState& b, int c) {
    Combatant& f = b.f(c);
    const BattleSprite& s = b.s(c);
    f.dyingTimer = static_cast<int>(roundHalfEven(s.w * 0.5));
    if (isEnemy(c) && f.flag(combat::runsAway)) {
        f.fleeingAway = 1;
        f.dyingTimer = static_cast<int>(roundHalfEven((s.x + s.w) / 10.0));
    }
}

// Settles one strike after the damage. MP, level-MP and the item are paid once even with several
// targets, because the flag or pending field behind each is reset after payment.
void payCostsAndCheck(Game& g, BattleState& b, int A, int T) {
    const AttackDef& R = b.anim.attackRecord;
    Combatant& a = b.f(A);
    Combatant& t = b.f(T);
    // 1. Fall or stand (standing again is what revives a fallen hero).
    if (t.hp() < 1) {
        startFall(b, T);
    } else {
        b.s(T).shown = 1;
        t.dyingTimer = 0;
    }
    // 2. Call-in on use: the first element of the attack (or "none") that the enemy answers.
    if (isEnemy(T)) {
        for (int k = 0; k < 9; ++k) {
            const int v = b.enemyDef(T)[static_cast<std::size_t>(enemydef::spawnOnNonElementalUse + k)];
            if (b.anim.attackElements[static_cast<std::size_t>(k)] == 1 && v > 0) {
                callInEnemies(g, b, v, b.enemyDef(T)[enemydef::spawnCount]);
                // Stops at the first match, so an attack with several elements brings one call-in
                // per strike.
                break;
            }
        }
    }
    // 3. MP, once per attack.
    if (R[attackdef::mpCost] >= 1 && b.anim.costsPending == 1) {
        a.cur(1) = static_cast<Word>(larger(a.cur(1) - R[attackdef::mpCost], 0));
        b.anim.costsPending = 0;
    }
    // 4. Level-MP.
    if (a.pendingLevelMp >= 1) {
        // pendingLevelMp counts from 1, so 3 takes a point from levelMp[2].
        if (isHero(A) && a.pendingLevelMp <= 8) {
            Word& mp = g.party.slots[static_cast<std::size_t>(A)].levelMp[static_cast<std::size_t>(a.pendingLevelMp - 1)];
            mp = static_cast<Word>(mp - 1);
        }
        a.pendingLevelMp = 0;
    }
    // 5. The item used up.
    if (a.pendingItemSlot >= 0) {
        const int slot = a.pendingItemSlot;
        // When useUpEntry returns true, the slot's usable bit is cleared, so the item menu stops
        // accepting it.
        if (slot <= Inventory::kLast && g.inv.stack(slot) != 0 && useUpEntry(g, slot))
            writeFlagBit(b.usableItems.data(), 0, slot, 0);
        a.pendingItemSlot = -1;
    }
    // 6. HP cost, at every inflict step.
    if (R[attackdef::hpCost] != 0) {
        // The minimum of 1 applies after the random spread, so a small cost does not vanish.
        const int cost = larger(randomRange(g, R[attackdef::hpCost], 50), 1);
        a.harmTimer = 7;
        centreFigure(b, A);
        a.harmText = std::to_string(cost);
        a.cur(0) = static_cast<Word>(larger(a.cur(0) - cost, 0));
        // The cost can bring down the attacker, even if the target survives.
        if (a.cur(0) < 1) startFall(b, A);
    }
    // 7. Money cost, at every inflict step.
    if (R[attackdef::moneyCost] != 0) {
        const int w = R[attackdef::moneyCost];
        // A negative money cost pays out: the amount is rolled from the absolute value and gets
        // its sign back, the text shows "+", and the negated amount below adds to the money.
        const int cost = larger(randomRange(g, std::abs(w), 50), 1) * (w < 0 ? -1 : 1);
        a.harmTimer = 7;
        centreFigure(b, A);
        a.harmText = (w < 0 ? "+" : "") + digits(cost) + "$";
        changeMoneyWithBattleCap(g, -static_cast<long long>(cost));
    }
    // 8. Everyone fallen: the animation stops at once.
    bool heroStands = false;
    for (int h = 0; h < kHeroes; ++h) heroStands = heroStands || b.f(h).hp() != 0;
    // This also rules out the retargeting below, which requires currentAttack to be 0 or more.
    if (!heroStands) b.currentAttack = -1;
    // 9. New targets for a following chain attack.
    if (t.hp() == 0 && enemiesAtZero(b) < 8 && b.currentAttack >= 0) chooseTargets(g, b, A, R);
}

bool fallCheck(Game& g, BattleState& b, int c) {
    Combatant& f = b.f(c);
    if (f.hp() != 0) return isEnemy(c) && f.flag(combat::hiddenFromHeroes);
    // 1.
    b.s(c).shown = 0;
    f.isReady = 0;
    f.queuedAttack = 0;
    if (b.menuHero == c) b.menuHero = -1;
    if (b.decidingEnemy == c) b.decidingEnemy = -1;
    // An enemy's fall is dealt with once, while its formation slot still names it: by the check at
    // the end of the attack that killed it (or at the set-up). So its call-ins are decided by the
    // killing attack, and a later attack on someone else neither calls them in nor pays again.
    const int k = c - kFirstEnemy;
    if (isEnemy(c) && b.formationEnemy(k) != 0) {
        // 2. Call-in on death (the slot still names this enemy, so none lands in it).
        EnemyDef& d = b.enemyDef(c);
        const int count = d[enemydef::spawnCount];
        if (d[enemydef::spawnOnNonElementalDeath] > 0 && b.anim.attackElements[0] == 1) {
            f.dyingTimer = 1;
            const int v = d[enemydef::spawnOnNonElementalDeath];
            d[enemydef::spawnOnNonElementalDeath] = 0;
            callInEnemies(g, b, v, count);
        }
        if (d[enemydef::spawnOnDeath] > 0) {
            f.dyingTimer = 1;
            const int v = d[enemydef::spawnOnDeath];
            d[enemydef::spawnOnDeath] = 0;
            callInEnemies(g, b, v, count);
        }
        // 3. Rewards; the emptied slot makes this happen once.
        addFallRewards(g, b, c);
        b.formationEnemy(k) = 0;
    }
    // 4. Out of every target list, unless a hero is aiming an attack that may revive.
    if (b.menu.keepFlag == 0) {
        for (int w = 0; w < kCombatants; ++w) {
            Combatant& o = b.f(w);
            if (isHero(w) && hasBit(o.keepTargetBits, c)) continue;
            bool had = false;
            int n = 0;
            for (int i = 0; i < kCombatants; ++i) {
                const int v = o.targetList[static_cast<std::size_t>(i)];
                if (v == c) {
                    had = true;
                    continue;
                }
                o.targetList[static_cast<std::size_t>(n++)] = v;
            }
            for (int i = n; i < kCombatants; ++i) o.targetList[static_cast<std::size_t>(i)] = -1;
            const bool attacking = b.currentAttack >= 0 && b.attacker == w;
            if (had && o.targetList[0] == -1 && o.queuedAttack > 0 && !attacking) {
                AttackDef q;
                readAttackDef(g, o.queuedAttack - 1, q);
                chooseTargets(g, b, w, q);
            }
        }
        HeroMenuState& m = b.menu;
        if (b.menuHero >= 0 && m.targetingStep >= 1) {
            m.selectable[static_cast<std::size_t>(c)] = 0;
            m.selected[static_cast<std::size_t>(c)] = 0;
            if (m.targetCursor == c) {
                int next = c + 1;
                while (next < kCombatants && m.selectable[static_cast<std::size_t>(next)] == 0) ++next;
                if (next < kCombatants) m.targetCursor = next;
                else m.targetingStep = 0;
            }
        }
    }
    return true;
}

// Returns how many on one side are down, which the caller compares with the full side. Hidden
// enemies count even while alive, so they do not hold up a victory.
int fallCheckSide(Game& g, BattleState& b, bool enemies) {
    const int first = enemies ? kFirstEnemy : 0, last = enemies ? kLastEnemy : kHeroes - 1;
    for (int c = first; c <= last; ++c) fallCheck(g, b, c);
    // Counted after every check, so that an enemy called in by a later fall keeps the battle going.
    int down = 0;
    for (int c = first; c <= last; ++c)
        down += b.f(c).hp() == 0 || (enemies && b.f(c).flag(combat::hiddenFromHeroes)) ? 1 : 0;
    return down;
}

// Order matters: followers are set to 0 HP before the enemy side is checked, so that this same
// pass handles their rewards and call-ins.
void afterAttack(Game& g, BattleState& b) {
    // 1. A fallen boss takes its followers with it (once: followers already gone stay gone).
    for (int e = kFirstEnemy; e <= kLastEnemy; ++e) {
        if (b.f(e).hp() != 0 || !b.f(e).flag(combat::boss)) continue;
        for (int m = kFirstEnemy; m <= kLastEnemy; ++m) {
            if (!b.f(m).flag(combat::diesWithBoss) || b.formationEnemy(m - kFirstEnemy) == 0) continue;
            b.f(m).cur(0) = 0;
            startFall(b, m);
        }
    }
    // 2., 3.
    if (fallCheckSide(g, b, true) == 8) b.outcome = 1;
    // Checked second, so if both sides are down this result replaces the victory, unless the boss
    // rule below sets it again.
    if (fallCheckSide(g, b, false) == 4) b.outcome = 2;
    // 4. The last boss wins the battle.
    bool anyBoss = false, bossStands = false;
    for (int e = kFirstEnemy; e <= kLastEnemy; ++e) {
        if (!b.f(e).flag(combat::boss)) continue;
        anyBoss = true;
        bossStands = bossStands || b.f(e).hp() != 0;
    }
    // Other enemies may still stand. Without any boss the rule must not apply, hence anyBoss.
    if (anyBoss && !bossStands) b.outcome = 1;
    // 5. A chain attack.
    const AttackDef finished = b.anim.attackRecord;
    const int A = b.attacker;
    const int chain = finished[attackdef::chainAttack];
    if (chain > 0 && randomInt(g.rng, 100) < finished[attackdef::chainChance] && b.f(A).hp() > 0) {
        AttackDef next;
        readAttackDef(g, chain - 1, next);
        if (next[attackdef::delay] > 0) {
            // A delayed chain waits like an ordinary order and keeps the number plus one, while an
            // immediate one goes into currentAttack as the number itself: chain 12 is queued as 12
            // but runs as 11.
            b.f(A).queuedAttack = chain;
            b.f(A).attackDelay = next[attackdef::delay];
        } else if (enemiesAtZero(b) < 8) {
            b.currentAttack = chain - 1;
            b.animPrepared = 0;
            // With equal class and setting the chain strikes the targets already in the list;
            // otherwise that list may not suit it and is chosen anew.
            if (next[attackdef::targetClass] != finished[attackdef::targetClass] ||
                next[attackdef::targetSetting] != finished[attackdef::targetSetting])
                chooseTargets(g, b, A, next);
        }
    }
}

}  // namespace qx
