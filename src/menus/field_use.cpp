/*
 * Works out what one attack does to one hero and writes it straight into the party's stats.
 * fieldUseAttack takes its numbers from attackerStats, weighs them by styleMultipliers, then
 * adjusts the damage in a fixed order of steps, each working on the rounded result of the one
 * before. Negative damage means healing when it is applied.
 */
#include "menus/field_use.h"

#include <array>
#include <cstdint>
#include <cstdlib>

#include "battle/battle_records.h"
#include "core/game.h"

namespace qx {

namespace {

constexpr int kAttackerStats = 14;
using StatPairs = std::array<std::array<std::int64_t, 2>, kAttackerStats>;

bool validSlot(int s) { return s >= 0 && s < PartyState::kSlots; }

std::int64_t rnd(double x) { return roundHalfEven(x); }

// The caster's stats 0..13, or for -1 the rounded average of the active heroes'.
StatPairs attackerStats(const Game& g, int caster) {
    // Starts at zero because the average below is summed up in place.
    StatPairs st{};
    if (caster >= 0) {
        const HeroSlot& h = g.party.slots[static_cast<std::size_t>(caster)];
        for (int s = 0; s < kAttackerStats; ++s)
            for (int k = 0; k < 2; ++k) st[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)] = h.stats[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)];
        return st;
    }
    int n = 0;
    for (int slot = 0; slot < 4; ++slot) {
        const HeroSlot& h = g.party.slots[static_cast<std::size_t>(slot)];
        if (h.heroId <= 0) continue;
        ++n;
        for (int s = 0; s < kAttackerStats; ++s)
            for (int k = 0; k < 2; ++k) st[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)] += h.stats[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)];
    }
    // An empty party gives all zeros, and the division below never sees n = 0.
    if (n == 0) return st;
    // Half-way values go to the even neighbour: 10 and 15 average to 12.5, which becomes 12.
    for (auto& pair : st)
        for (auto& v : pair) v = rnd(static_cast<double>(v) / n);
    return st;
}

struct Multipliers {
    float attack, defence;
};
// With attack 100 and defence 50, style 1 gives 80 - 5 = 75, style 2 gives 130 - 50 = 80, style 3
// gives 100, and the default 100 - 25 = 75.
Multipliers styleMultipliers(int style) {
    switch (style) {
        case 1: return {0.8f, 0.1f};
        case 2: return {1.3f, 1.0f};
        case 3: return {1.0f, 0.0f};
        default: return {1.0f, 0.5f};
    }
}

}  // namespace

// Where the attack is divided, the divisor is splitCount + 1: damage 90 over 3 targets is 90 / 4 =
// 22.5, rounded to 22, and a single target divides by 1.
void fieldUseAttack(Game& g, int caster, int attack, int target, int splitCount) {
    if (!validSlot(target) || (caster >= 0 && !validSlot(caster))) return;
    // 1.
    const StatPairs att = attackerStats(g, caster);
    auto cur = [&](int s) { return s >= 0 && s < kAttackerStats ? att[static_cast<std::size_t>(s)][stat::cur] : 0; };
    // 2.
    AttackDef def;
    readAttackDef(g, attack, def);
    // Not constant: step 11 may turn HP into MP. The reset in step 5 comes earlier and still works
    // on the stat named here.
    int t = def[attackdef::targetStat];
    if (t < 0 || t >= stat::kCount) return;  // names no stat of a hero
    auto bit = [&](int b) { return attackBit(def, b) != 0; };
    // 3.
    const int base = def[attackdef::baseValue];
    std::int64_t a = 0, d = cur(4);
    switch (base) {
        case 0: a = cur(2); d = cur(4); break;
        case 1: a = cur(6); d = cur(7); break;
        case 2: a = cur(stat::hp); break;
        case 3: a = att[stat::hp][stat::max] - cur(stat::hp); break;
        case 4: a = randomInt(g.rng, 999); break;
        case 5: a = 100; break;
        // From 6 up the value names a stat directly, so 8 reads stat 2; 20 and above lie past the
        // last attacker stat and give 0.
        default: a = base >= 6 ? cur(base - 6) : 0; break;
    }
    // 4.
    const int style = def[attackdef::damageStyle];
    const Multipliers m = styleMultipliers(style);
    const int extra = def[attackdef::extraPercent];
    HeroSlot& tgt = g.party.slots[static_cast<std::size_t>(target)];
    // 5.
    if (bit(attackbit::resetToMax)) tgt.stats[static_cast<std::size_t>(t)][stat::cur] = tgt.stats[static_cast<std::size_t>(t)][stat::max];
    // 6.
    std::int64_t damage = rnd(static_cast<double>(static_cast<float>(a) * m.attack - static_cast<float>(d) * m.defence));
    // A percentage on top: damage 40 with extra 25 becomes 50.
    damage = rnd(static_cast<double>(damage) + static_cast<double>(damage) * extra / 100.0);
    // 7.
    if (!bit(attackbit::noVariation)) {
        // b is a fifth of the damage, and r - b shifts the damage down or up around its value: 50
        // has b = 10, and r = 15 makes it 55.
        const std::int64_t b = rnd(static_cast<double>(damage) * 20 / 100.0);
        const std::int64_t r = b > 0 ? randomInt(g.rng, static_cast<int>(smaller(static_cast<int>(2 * b), 1 << 30))) : 0;
        damage = rnd(static_cast<double>(damage + r - b));
    }
    // 8.
    if (bit(attackbit::divided)) damage = rnd(static_cast<double>(damage) / (splitCount + 1));
    // 9.
    damage = bit(attackbit::mayBeZero) ? std::max<std::int64_t>(damage, 0) : std::max<std::int64_t>(damage, 1);
    // 10.
    if (bit(attackbit::heals)) damage = -std::llabs(damage);
    // 11.
    if (bit(attackbit::aimsAtMp) && t == stat::hp) t = stat::mp;
    // 12.
    auto& ts = tgt.stats[static_cast<std::size_t>(t)];
    HeroSlot* cs = caster >= 0 ? &g.party.slots[static_cast<std::size_t>(caster)] : nullptr;
    // Styles 5 and 6 ignore the damage and set the stat from a percentage of its maximum or its
    // current value: maximum 200 with extra -50 gives 100.
    if (style == 5) {
        ts[stat::cur] = saturateWord(rnd(ts[stat::max] + ts[stat::max] * static_cast<double>(extra) / 100.0));
    } else if (style == 6) {
        ts[stat::cur] = saturateWord(rnd(ts[stat::cur] + ts[stat::cur] * static_cast<double>(extra) / 100.0));
    } else {
        ts[stat::cur] = saturateWord(ts[stat::cur] - damage);
        if (bit(attackbit::drains) && cs) {
            // The caster gains in the same stat the target lost. If both are the same hero, c and
            // ts are one stat and the two changes cancel out.
            auto& c = cs->stats[static_cast<std::size_t>(t)];
            c[stat::cur] = saturateWord(c[stat::cur] + damage);
        }
    }
    // 13., 14.
    auto limit = [&](std::array<Word, 2>& s) {
        s[stat::cur] = static_cast<Word>(larger(s[stat::cur], 0));
        if (!bit(attackbit::exceedMax)) s[stat::cur] = static_cast<Word>(smaller(s[stat::cur], s[stat::max]));
    };
    // Limits come after the drain, so both changes are in before anything is cut to the range. The
    // caster's stat is limited even when nothing was drained.
    limit(ts);
    if (cs) limit(cs->stats[static_cast<std::size_t>(t)]);
}

}  // namespace qx
