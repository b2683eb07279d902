/*
 * Keeps the game's on/off flags as packed bits and works out which of them follow from the party
 * and the inventory. Records test a flag through a signed number in tagCondition and change one
 * through applyTagChange; both end in readTag or setTag, which share one range check. The two
 * evaluate functions clear the flags named by a hero's or item's row and then set those that hold
 * now, so they have to run after the party or inventory changes.
 */
#include "dialogue/tags.h"

#include "core/game.h"
#include "menus/records.h"

namespace qx {

namespace {
constexpr int kTagCount = 2048;
// Matches the 128 words of 16 bits in Tags, so a number that passes stays inside the array.
constexpr bool inTagRange(int n) { return n >= 0 && n < kTagCount; }

// A tag-table row's number is touched only when it names a real tag (0 and 1 mean "no tag").
void turnOnIfTag(Game& g, int t) {
    if (t > 1) setTag(g, t, true);
}
void turnOffIfTag(Game& g, int t) {
    if (t > 1) setTag(g, t, false);
}
}  // namespace

bool readTag(const Game& g, int n) {
    if (!inTagRange(n)) return false;
    return readFlagBit(g.tags.words.data(), 0, n) != 0;
}

void setTag(Game& g, int n, bool on) {
    if (!inTagRange(n)) return;
    writeFlagBit(g.tags.words.data(), 0, n, on ? 1 : 0);
}

// The sign picks the state wanted: 5 holds while tag 5 is on, -5 while it is off. The values 0, 1
// and -1 name no tag and give the default, false and true.
bool tagCondition(const Game& g, int t, bool defaultValue) {
    if (t == 0) return defaultValue;
    if (t == 1) return false;
    if (t == -1) return true;
    if (t > 1) return readTag(g, t);
    return !readTag(g, -t);
}

void applyTagChange(Game& g, int t) {
    if (t > 1) setTag(g, t, true);
    else if (t < -1) setTag(g, -t, false);
}

// A hero's row names four tags in order: in the party, has HP left, is the leader, stands in slots
// 0 to 3.
void evaluateHeroTags(Game& g) {
    PartyState& party = g.party;
    int leader = -1;  // hero definition of the lowest occupied active slot
    for (int s = 0; s < 4; ++s) {
        if (party.slots[s].heroId > 0) {
            leader = party.slots[s].heroId - 1;
            break;
        }
    }
    // Definitions 0 to 59 are covered even when the game declares fewer, within the size of the
    // table.
    int lastDef = larger(g.gen[GeneralData::maxHero], 59);
    int rows = static_cast<int>(party.heroTags.size());
    for (int d = 0; d <= lastDef && d < rows; ++d) {
        const auto& row = party.heroTags[static_cast<std::size_t>(d)];
        for (Word t : row) turnOffIfTag(g, t);
        for (int s = 0; s < PartyState::kSlots; ++s) {
            const HeroSlot& h = party.slots[static_cast<std::size_t>(s)];
            // Slots store the definition number plus one, with 0 for empty.
            if (h.heroId != d + 1) continue;
            turnOnIfTag(g, row[0]);
            if (h.stats[stat::hp][stat::cur] != 0) turnOnIfTag(g, row[1]);
            if (d == leader) turnOnIfTag(g, row[2]);
            if (s < 4) turnOnIfTag(g, row[3]);
        }
    }
    // A party whose every active hero has no maximum HP would count as wiped out at once.
    int first = -1;
    bool anyMaxHp = false;
    for (int s = 0; s < 4; ++s) {
        const HeroSlot& h = party.slots[static_cast<std::size_t>(s)];
        if (h.heroId <= 0) continue;
        if (first < 0) first = s;
        if (h.stats[stat::hp][stat::max] > 0) anyMaxHp = true;
    }
    if (first >= 0 && !anyMaxHp) party.slots[static_cast<std::size_t>(first)].stats[stat::hp][stat::max] = 1;
}

// An item's row names four tags in order: owned or worn, in the inventory, worn by a hero, worn by
// a hero in slots 0 to 3.
void evaluateItemTags(Game& g) {
    for (int i = 0; i < 256; ++i) {
        const auto& row = g.inv.itemTags[static_cast<std::size_t>(i)];
        if (row[4] <= 0) continue;  // no such item
        for (int k = 0; k < 4; ++k) turnOffIfTag(g, row[static_cast<std::size_t>(k)]);
        for (int e = 0; e <= 199; ++e) {
            if ((static_cast<UWord>(g.inv.stack(e)) & 0xFF) == i + 1) {
                turnOnIfTag(g, row[0]);
                turnOnIfTag(g, row[1]);
                break;
            }
        }
        for (int s = 0; s < PartyState::kSlots; ++s) {
            for (Word id : g.party.slots[static_cast<std::size_t>(s)].equipment) {
                if (id != i + 1) continue;
                turnOnIfTag(g, row[0]);
                turnOnIfTag(g, row[2]);
                if (s < 4) turnOnIfTag(g, row[3]);
            }
        }
    }
}

std::string tagName(Game& g, int t) {
    constexpr int kRecordBytes = 42, kLongest = 20;
    // The 21 words are the length and 20 characters, so the clamped length cannot index past the
    // end. Zero filling makes an unread record an empty name.
    std::array<Word, kRecordBytes / 2> record{};
    if (t >= 0) readLumpRecord(g, ".tmn", kRecordBytes, t, record.data());
    std::string name;
    const int length = clampValue(record[0], 0, kLongest);
    for (int i = 1; i <= length; ++i) name += static_cast<char>(clampValue(record[static_cast<std::size_t>(i)], 0, 255));
    return name;
}

}  // namespace qx
