/*
 * Adds up money, experience and drops as enemies fall, then pays them out and shows the results.
 * addFallRewards must have run for the fallen enemies before startVictory, which reads the totals,
 * replaces expWon with one hero's share, raises levels and sets victoryStep to 1. From then on
 * victoryFrame draws one frame per call and moves through money, level-ups, new spells and found
 * items until the step is -1. The steps share BattleState::victory: growHero marks learned spells
 * there as bits, and addFound fills the item list that the last step hands to the inventory.
 */
#include "battle/victory.h"

#include "battle/battle_state.h"
#include "battle/inflict.h"
#include "core/game.h"
#include "menus/heroes.h"
#include "menus/items.h"
#include "menus/widgets.h"
#include "platform/platform.h"

namespace qx {

using namespace battle;

namespace {

constexpr std::int32_t kGoldCap = 1000000000, kExpCap = 1000000;

// Entries fill from the front and a count of 0 marks the first unused one, so the search can stop
// there. Drops 5, 7, 5 leave item 5 with count 2 and item 7 with count 1.
void addFound(BattleState& b, int item) {
    for (auto& found : b.victory.foundItems) {
        if (found.count == 0) {
            found = {item, 1};
            return;
        }
        if (found.item == item) {
            ++found.count;
            return;
        }
    }
    // With all entries holding other items the drop is lost.
}

bool keyPressed(Game& g) {
    const auto& c = g.pf.input.controls;
    return c[ctl::Use] > 1 || c[ctl::Cancel] > 1;
}

// Centred on column 160, the same centre as the box victoryFrame draws.
void line(Game& g, const std::string& text, int y) { edgePrint(g.pf, text, centreTextX(text, 160), y, 15, g.drawPage); }

std::string itemName(Game& g, int item) {
    ItemDef def;
    readItemDef(g, item, def);
    // The stored length is clamped, so a bad value in the record cannot ask for more than 8
    // characters.
    return recordText(def.data() + itemdef::name, clampValue(def[itemdef::nameLength], 0, 8));
}

// The max cell of the level row counts levels gained; it is not an upper limit. startVictory adds
// to it without resetting it, so it has to be 0 beforehand.
int levelsGained(Game& g, int h) { return g.party.slots[static_cast<std::size_t>(h)].stats[stat::level][stat::max]; }

// Level-up effects for hero h (steps 5.1 to 5.5).
void growHero(Game& g, BattleState& b, int h) {
    HeroSlot& hero = g.party.slots[static_cast<std::size_t>(h)];
    const HeroDef& def = b.heroDefs[static_cast<std::size_t>(h)];
    const int L = hero.stats[stat::level][stat::cur], G = hero.stats[stat::level][stat::max];
    const Word opts = g.gen[GeneralData::optionBits];
    for (int s = 0; s < kBattleStats; ++s) {
        const int base = def[static_cast<std::size_t>(herodef::statGrowth + 2 * s)];
        const int top = def[static_cast<std::size_t>(herodef::statGrowth + 2 * s + 1)];
        // L is already the new level, so L - G is the old one. A hero going from 3 to 5 grows by
        // the curve's value at 5 minus its value at 3.
        int grow = statAtLevel(L, base, top) - statAtLevel(L - G, base, top);
        if (wordBit(opts, option::levelUpBug)) {
            for (Word id : hero.equipment) {
                // Equipment holds item number + 1, with 0 or less for an empty place. The bonus is
                // added once per call, however many levels were gained.
                if (id <= 0) continue;
                ItemDef item;
                readItemDef(g, id - 1, item);
                grow += item[static_cast<std::size_t>(itemdef::statBonus + s)];
            }
        }
        hero.stats[static_cast<std::size_t>(s)][stat::max] = saturateWord(hero.stats[static_cast<std::size_t>(s)][stat::max] + grow);
    }
    // Refills come after the loop above because they copy the maximum it has just raised.
    if (!wordBit(opts, option::levelUpKeepsHp)) hero.stats[stat::hp][stat::cur] = hero.stats[stat::hp][stat::max];
    if (!wordBit(opts, option::levelUpKeepsMp)) {
        hero.stats[stat::mp][stat::cur] = hero.stats[stat::mp][stat::max];
        recomputeLevelMp(g, h, L);
    }
    // Starts at 2 because HP and MP were handled above, where options may keep their current
    // values.
    for (int s = 2; s < kBattleStats; ++s) hero.stats[static_cast<std::size_t>(s)][stat::cur] = hero.stats[static_cast<std::size_t>(s)][stat::max];
    for (int l = 0; l < 4; ++l) {
        for (int i = 0; i < 24; ++i) {
            Word& known = hero.spells[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)];
            const int spell = def[static_cast<std::size_t>(herodef::spellLists + 48 * l + 2 * i)];
            const int learn = def[static_cast<std::size_t>(herodef::spellLists + 48 * l + 2 * i + 1)];
            // Fills empty places only, so a known spell is neither replaced nor announced again.
            // The learn word is the level plus 1: 6 is learned at level 5 or above, 0 is not
            // learned by level. Comparing with <= also catches levels skipped by a multiple gain.
            if (known < 1 && spell > 0 && learn > 0 && learn - 1 <= L) {
                known = static_cast<Word>(spell);
                // Each hero has 4 x 24 = 96 bits: hero 1, list 2, entry 3 is bit 96 + 48 + 3 =
                // 147. victoryFrame uses the same formula to find it.
                writeFlagBit(b.victory.learnedBits.data(), 0, 96 * h + 24 * l + i, 1);
            }
        }
    }
    // The battle state holds HP and MP of its own, so they must be brought into line with the
    // hero's slot.
    b.f(h).cur(stat::hp) = hero.stats[stat::hp][stat::cur];
    b.f(h).cur(stat::mp) = hero.stats[stat::mp][stat::cur];
}

}  // namespace

void addFallRewards(Game& g, BattleState& b, int e) {
    const EnemyDef& d = b.enemyDef(e);
    // The sum is made in long long, so it cannot overflow before the cap cuts it to a value that
    // fits 32 bits.
    b.goldWon = static_cast<std::int32_t>(std::min<long long>(static_cast<long long>(b.goldWon) + d[enemydef::gold], kGoldCap));
    b.expWon = static_cast<std::int32_t>(std::min<long long>(static_cast<long long>(b.expWon) + d[enemydef::experience], kExpCap));
    int item = -1;
    if (randomInt(g.rng, 100) < d[enemydef::itemChance]) item = d[enemydef::item];
    else if (randomInt(g.rng, 100) < d[enemydef::rareItemChance]) item = d[enemydef::rareItem];
    // Only definitions that can be held (0..254) are found.
    if (item >= 0 && item < itemdef::kItems - 1) addFound(b, item);
}

void startVictory(Game& g, BattleState& b) {
    // 1.
    if (g.gen[GeneralData::victoryMusic] >= 1)
        playSongFile(g.pf, g.paths.lumpBase + "." + std::to_string(g.gen[GeneralData::victoryMusic] - 1));
    // 2.
    changeMoneyWithBattleCap(g, b.goldWon);
    // 3. The share of each standing hero.
    int n = 0;
    // A standing hero at level 99 still counts here, although step 4 gives that hero nothing.
    for (int h = 0; h < kHeroes; ++h) n += g.party.slots[static_cast<std::size_t>(h)].heroId > 0 && b.f(h).hp() > 0 ? 1 : 0;
    // Halves go to the even number: 101 for two heroes gives 50, 103 gives 52. With nobody
    // standing the total stays undivided.
    if (n >= 1) b.expWon = static_cast<std::int32_t>(roundHalfEven(static_cast<double>(b.expWon) / n));
    // 4.
    for (int h = 0; h < kHeroes; ++h) {
        HeroSlot& hero = g.party.slots[static_cast<std::size_t>(h)];
        Word& level = hero.stats[stat::level][stat::cur];
        if (hero.heroId <= 0 || b.f(h).hp() <= 0 || level >= 99) continue;
        hero.exp[0] += b.expWon;
        // Several levels can come from one battle, and the remainder carries over: 250 points
        // against needs of 100 and then 120 give two levels and leave 30. The need must be renewed
        // after each level, before the next comparison.
        while (hero.exp[0] >= hero.exp[1] && level < 99) {
            hero.exp[0] -= hero.exp[1];
            ++level;
            ++hero.stats[stat::level][stat::max];
            hero.exp[1] = expForNextLevel(level);
        }
    }
    // 5.
    for (int h = 0; h < kHeroes; ++h)
        if (levelsGained(g, h) > 0) growHero(g, b, h);
    // 6.
    b.victoryStep = 1;
}

void victoryFrame(Game& g, BattleState& b) {
    Platform& pf = g.pf;
    VictoryState& v = b.victory;
    // Drawn before the step is looked at, so a frame that only changes step still shows the box.
    centreFuzz(pf, 160, 30, 280, 50, 1, g.drawPage);
    const bool key = keyPressed(g);
    switch (b.victoryStep) {
        case 1:
            if ((b.goldWon == 0 && b.expWon == 0) || key) {
                b.victoryStep = 2;
                return;
            }
            // basicNumber brings its own leading blank, so no space follows "Found".
            if (b.goldWon >= 1) line(g, "Found" + basicNumber(b.goldWon) + " " + g.party.statNames[32] + "!", 16);
            if (b.expWon >= 1) line(g, "Gained" + basicNumber(b.expWon) + " Experience!", 28);
            return;
        case 2: {
            if (key) {
                v.victoryText.clear();
                b.victoryStep = 3;
                return;
            }
            bool any = false;
            for (int h = 0; h < kHeroes; ++h) {
                const int n = levelsGained(g, h);
                if (n < 1) continue;
                any = true;
                const std::string& name = b.f(h).name;
                if (n == 1) {
                    line(g, "Level up for " + name + "!", 12 + 10 * h);
                } else {
                    const std::string text = basicNumber(n) + " levels for " + name + "!";
                    // At least 2 levels here, so the first character is the leading blank; it is
                    // left out when the column is worked out.
                    edgePrint(pf, text, centreTextX(text.substr(1), 160), 12 + 10 * h, 15, g.drawPage);
                }
            }
            // With no level-ups the step passes without waiting for a key.
            if (!any) b.victoryStep = 3;
            return;
        }
        case 3:
            if (v.learnWaiting == 1) {
                if (key) {
                    v.learnWaiting = 0;
                    // Clearing the bit lets the search below go past this spell on the next frame;
                    // otherwise it would find the same one again.
                    writeFlagBit(v.learnedBits.data(), 0, 96 * v.learnHero + 24 * v.learnList + v.learnEntry, 0);
                }
                line(g, v.victoryText, 22);
                return;
            }
            // The three counters live in the battle state and the loops do not initialise them, so
            // the search resumes where it returned. The inner counters go back to 0 only when the
            // next outer one advances.
            for (; v.learnHero < kHeroes; ++v.learnHero, v.learnList = 0) {
                for (; v.learnList < 4; ++v.learnList, v.learnEntry = 0) {
                    for (; v.learnEntry < 24; ++v.learnEntry) {
                        if (!readFlagBit(v.learnedBits.data(), 0, 96 * v.learnHero + 24 * v.learnList + v.learnEntry)) continue;
                        // Spell places hold the attack number + 1, hence spell - 1 when reading
                        // the record.
                        const Word spell = g.party.slots[static_cast<std::size_t>(v.learnHero)]
                                               .spells[static_cast<std::size_t>(v.learnList)][static_cast<std::size_t>(v.learnEntry)];
                        AttackDef a;
                        readAttackDef(g, spell - 1, a);
                        v.victoryText = b.f(v.learnHero).name + " learned " + attackName(a).substr(0, 20);
                        v.learnWaiting = 1;
                        line(g, v.victoryText, 22);
                        return;
                    }
                }
            }
            v.victoryText.clear();
            b.victoryStep = 4;
            return;
        case 4: {
            // The list ends at its last entry or at the first count of 0, matching how addFound
            // fills it.
            auto done = [&] { return v.foundIndex >= kFoundItems || v.foundItems[static_cast<std::size_t>(v.foundIndex)].count == 0; };
            if (key) {
                if (done()) {
                    b.victoryStep = -1;
                    return;
                }
                ++v.foundIndex;
                v.victoryText.clear();
                v.foundTaken = 0;
            }
            // foundTaken keeps the hand-over to one time per entry; without it the items would be
            // given again on every frame the text stays up.
            if (v.foundTaken == 0) {
                if (done()) {
                    b.victoryStep = -1;
                    return;
                }
                const auto& found = v.foundItems[static_cast<std::size_t>(v.foundIndex)];
                v.victoryText = itemName(g, found.item);
                v.lostCurrent = 0;
                // One call per copy, so part of a stack can fit: 3 found with room for 2 gives a
                // lostCurrent of 1.
                for (int i = 0; i < found.count; ++i) v.lostCurrent += getItem(g, found.item + 1) == 0 ? 1 : 0;
                v.lostTotal += v.lostCurrent;
                v.foundTaken = 1;
            }
            const auto& found = v.foundItems[static_cast<std::size_t>(v.foundIndex)];
            line(g, found.count == 1 ? "Found a " + v.victoryText : "Found" + basicNumber(found.count) + " " + v.victoryText, 22);
            // An item the inventory cannot take is lost; the player is told so instead of nothing.
            if (v.lostCurrent > 0) line(g, "No room for " + v.victoryText, 34);
            return;
        }
        default: return;
    }
}

}  // namespace qx
