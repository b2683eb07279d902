// Battles of records filled with random words: whatever the numbers say (enemies, attacks,
// formation slots, items, pictures, stats), a battle plays on without reading outside a record or
// an array (the sanitizer build watches), without hanging, and ends in one of its ways.
#include "battle/fixture.h"

#include <random>

namespace qx {
namespace {

using testing::BattleFixture;
using testing::Words;

class DamagedRecords : public BattleFixture {};

TEST_F(DamagedRecords, RandomWordsNeverBreakABattle) {
    // The seeds are fixed so that a failure can be repeated, and the trace names the seed it came
    // from.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rnd(seed);
        // Mixes four ranges: 0 to 11, -1 to 1, any signed 16-bit number, and 0 to 199. Full-range
        // words alone would hardly ever hit a valid index or kind.
        auto word = [&] {
            switch (rnd() % 4) {
                case 0: return static_cast<int>(rnd() % 12);  // small numbers meet every branch
                case 1: return static_cast<int>(rnd() % 3) - 1;
                case 2: return static_cast<int>(static_cast<std::int16_t>(rnd()));
                default: return static_cast<int>(rnd() % 200);
            }
        };
        auto randomRecord = [&](int words) {
            Words w;
            for (int i = 0; i < words; ++i) w.push_back({i, word()});
            return w;
        };
        for (int n = 0; n < 4; ++n) enemy(n, randomRecord(enemydef::kWords));
        for (int n = 0; n < 12; ++n) attack(n, randomRecord(attackdef::kWords));
        for (int n = 0; n < 4; ++n) item(n, randomRecord(itemdef::kWords));
        heroDef(0, randomRecord(herodef::kWords));
        Words f = randomRecord(formationdef::kWords);
        // The first word of each of the eight slots is listed again with -1 to 5. A slot holds the
        // enemy's number plus one, so 0 is empty and 5 means enemy 4, which gets no record here.
        for (int k = 0; k < 8; ++k) f.push_back({4 * k, static_cast<int>(rnd() % 7) - 1});  // mostly enemies 0..4
        formation(0, f);
        std::string script;
        static const char* const kKeys[] = {"ENTER", "ESC", "UP", "DOWN", "LEFT", "RIGHT", "PGUP", "PGDN", "F11"};
        for (int fr = 2; fr < 400; fr += 1 + static_cast<int>(rnd() % 4)) script += std::to_string(fr) + " tap " + kKeys[rnd() % 9] + "\n";
        start(script, 100000);
        seedRandom(g->rng, seed);
        for (int s = 0; s < 4; ++s) {
            putHero(s, 1, 1 + static_cast<int>(rnd() % 300));
            HeroSlot& h = g->party.slots[static_cast<std::size_t>(s)];
            for (Word& e : h.battleMenu) e = static_cast<Word>(word());
            h.battleMenu[static_cast<std::size_t>(rnd() % 6)] = -10;
            for (auto& list : h.spells)
                for (Word& sp : list) sp = static_cast<Word>(word());
            for (auto& st : h.stats) st = {static_cast<Word>(word()), static_cast<Word>(word())};
            // Comes after the random stats so that every hero starts alive, with 1 to 100 hit
            // points.
            h.stats[stat::hp] = {static_cast<Word>(1 + rnd() % 100), 100};
            h.exp = {0, 30};
        }
        // Two numbers share a word: 1 to 5 in the low byte, 1 to 99 in the high one. For example 3
        // and 20 give 3 + 20 * 256 = 5123.
        for (int e = 0; e < 30; ++e) g->inv.stack(e) = static_cast<Word>((1 + rnd() % 5) | ((1 + rnd() % 99) << 8));
        g->inv.money = static_cast<std::int32_t>(rnd() % 1000);
        setUp(0);
        // Random records may make a battle that never finishes, so 500 frames are the limit, and
        // endBattle has to cope with one still going on.
        int frames = 0;
        while (frames < 500 && battleFrame(*g, *b)) ++frames;
        const int result = endBattle(*g, *b);
        EXPECT_TRUE(result == 0 || result == 1);
        EXPECT_GE(g->inv.money, 0);
    }
}

}  // namespace
}  // namespace qx
