// The manifest's heroes, items, attacks, enemies, formations and formation sets.
#include "build/sections.h"
#include "words.h"

namespace qx::build {

namespace {

// A list of at most n integers in lo..hi into out.
template <std::size_t N>
void intArray(BuildContext& c, FieldReader& r, const std::string& key, std::array<int, N>& out, int lo, int hi) {
    // A list longer than N is refused as a whole by list(), so i stays inside out. A shorter list
    // leaves the later elements as the caller set them.
    const Json* list = c.list(r, key, N);
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& v = (*list)[i];
        if (!intIn(v, lo, hi)) {
            r.error(key, "entry " + std::to_string(i) + " must be an integer " + std::to_string(lo) + ".." + std::to_string(hi) +
                             ", not " + v.dump());
            // A bad entry keeps its place: its element stays unchanged and the next entry still
            // goes to its own index instead of moving up.
            continue;
        }
        out[i] = v.get<int>();
    }
}

// A list of at most N references, each stored as number + 1.
template <std::size_t N>
void refArray(BuildContext& c, FieldReader& r, const std::string& key, std::array<int, N>& out, RefKind kind) {
    const Json* list = c.list(r, key, N);
    if (!list) return;
    // A mistake gives -1 from refValue, so it is stored as 0, the value an unfilled element of a
    // zeroed record also has. Reference 4 is stored as 5, and reference 0 as 1.
    for (std::size_t i = 0; i < list->size(); ++i) out[i] = c.refValue(r, key, (*list)[i], kind, -1) + 1;
}

// With no names to match, elements and enemy types can be given only by number, 0..7.
const std::vector<std::string> kElementBits = {};

// Names of single bits, by bit number (empty: no name).
std::vector<std::string> bitNames(int count, std::initializer_list<std::pair<int, const char*>> named) {
    // A name's index is its bit number, because bitsFromList takes the position it finds as the
    // bit, so unnamed bits still need a place in the vector. The bits in named must be below
    // count, since they are used as indexes unchecked.
    std::vector<std::string> names(static_cast<std::size_t>(count));
    for (auto [bit, name] : named) names[static_cast<std::size_t>(bit)] = name;
    return names;
}

// Bits 0..31 have no names because readEnemies fills them from its own lists: weakTo, strongTo,
// absorbs and types, eight bits apiece.
const std::vector<std::string> kEnemyFlagNames =
    bitNames(80, {{54, "healingHurts"}, {55, "givesUpWhenPoor"}, {56, "boss"}, {57, "noFlee"}, {58, "diesWithBoss"},
                  {59, "runsAway"}, {60, "hiddenFromEnemies"}, {61, "hiddenFromHeroes"}});
// The unnamed bits include 5..36, where readAttacks puts four lists of eight: elements 5..12,
// typeBonus 13..20, failsOnStrong 21..28 and failsOnType 29..36. A new name or list has to keep
// clear of these ranges.
const std::vector<std::string> kAttackBitNames =
    bitNames(64, {{0, "heals"}, {1, "divided"}, {2, "drains"}, {3, "noMirror"}, {52, "marks"}, {53, "clearsMarks"},
                  {54, "autoTarget"}, {55, "showName"}, {56, "noFigure"}, {57, "resetToMax"}, {58, "exceedMax"},
                  {59, "fieldCast"}, {60, "aimsAtMp"}, {61, "noVariation"}, {62, "mayBeZero"}});

// Lists of elements or enemy types (0..7), each put into a set at its bit offset.
void eightBitLists(BuildContext& c, FieldReader& r, std::initializer_list<std::pair<const char*, int>> lists, std::vector<int>& bits) {
    for (auto [key, offset] : lists) {
        // The values are gathered apart from bits because bitsFromList appends plain numbers 0..7,
        // and the offset belongs to these alone. Element 3 of a list at offset 8 becomes bit 11.
        std::vector<int> values;
        c.bitsFromList(r, key, kElementBits, 7, &values);
        for (int v : values) bits.push_back(v + offset);
    }
}

}  // namespace

void readHeroes(BuildContext& c, FieldReader& top) {
    forEachEntry(c, top, "heroes", 60, [&](FieldReader& r, int) {
        authoring::HeroDef h{};
        h.name = r.text("name", 16);
        // The last argument is the sprite set a PNG is added to: 0 for battle pictures, 4 for
        // walkabouts.
        std::tie(h.battlePicture, h.battlePalette) = c.sprite(r, "battlePicture", "battlePalette", 0);
        std::tie(h.walkPicture, h.walkPalette) = c.sprite(r, "walkaboutPicture", "walkaboutPalette", 4);
        h.startLevel = r.integer("startingLevel", -1, 99, 0);
        h.defaultWeapon = c.ref(r, "defaultWeapon", RefKind::item, 0);
        if (const Json* g = c.list(r, "statGrowth", 12)) {
            for (std::size_t s = 0; s < g->size(); ++s) {
                const Json& pair = (*g)[s];
                // The array test and the size test come first, because pair[0] and pair[1] can be
                // read only from a list of two. A refused pair leaves its stat at zero, and the
                // pairs after it keep their index.
                if (!pair.is_array() || pair.size() != 2 || !intIn(pair[0], 0, 32767) || !intIn(pair[1], 0, 32767)) {
                    r.error("statGrowth", "entry " + std::to_string(s) + " must be [level 0, level 99] of integers 0..32767");
                    continue;
                }
                h.statGrowth[s] = {pair[0].get<int>(), pair[1].get<int>()};
            }
        }
        forEachIn(c, r, "spellLists", 4, [&](FieldReader& l, int li) {
            auto idx = static_cast<std::size_t>(li);
            h.spellListNames[idx] = l.text("name", 10);
            if (h.spellListNames[idx].empty()) l.error("name", "a spell list needs a name");
            h.spellListKind[idx] = c.choice(l, "kind", {"mp", "levelMp", "closed"}, 0, 32767, 0);
            forEachIn(c, l, "spells", 24, [&](FieldReader& s, int si) {
                auto& spell = h.spells[idx][static_cast<std::size_t>(si)];
                // Stored one higher, so attack 7 becomes 8 and 0 is left for an absent or mistaken
                // reference. The learn level is shifted the same way: level 0 becomes 1, an absent
                // level 0.
                spell.attack = c.ref(s, "attack", RefKind::attack, -1) + 1;
                if (!s.has("attack")) s.error("attack", "missing");
                spell.learnLevel = s.integer("level", 0, 99, -1) + 1;
            });
        });
        std::vector<int> bits;
        // These lists cover bits 0..23, and the numbers in "bits" may be any of 0..79. All of them
        // end in one vector, and a bit given twice is simply set again by the OR below.
        for (const auto& [key, offset] : std::vector<std::pair<std::string, int>>{{"weakTo", 0}, {"strongTo", 8}, {"absorbs", 16}}) {
            std::vector<int> elems;
            c.bitsFromList(r, key, kElementBits, 7, &elems);
            for (int e : elems) bits.push_back(e + offset);
        }
        c.bitsFromList(r, "bits", {}, 79, &bits);
        // Bit numbers are packed into words of 16: element 4 in absorbs is bit 20, which is bit 4
        // of word 1 and adds 16 there. The highest number, 79, falls in word 4, so combatBits
        // needs five words.
        for (int b : bits) h.combatBits[static_cast<std::size_t>(b / 16)] |= 1 << (b % 16);
        for (int& w : h.combatBits) w = static_cast<std::int16_t>(w);  // bit 15 makes the word negative
        if (const Json* tags = r.get("tags")) {
            FieldReader t(c.manifest, c.diag, *tags, r.path("tags"));
            h.heroTags = {c.tag(t, "have", 0), c.tag(t, "alive", 0), c.tag(t, "leader", 0), c.tag(t, "active", 0)};
            t.finish();
        }
        // The hero is added even after mistakes were reported, with fallback values in the faulty
        // fields, so an error here does not shift the numbers of the heroes after it.
        c.game.heroes.push_back(h);
    });
}

void readItems(BuildContext& c, FieldReader& top) {
    forEachEntry(c, top, "items", 255, [&](FieldReader& r, int) {
        authoring::ItemDef it{};
        it.name = r.text("name", 8);
        if (it.name.empty()) r.error("name", "an item needs a name (an empty name marks an unused item)");
        it.description = r.text("description", 36);
        it.value = r.integer("value", 0, 32767, 0);
        it.battleUse = c.ref(r, "battleUse", RefKind::attack, -1) + 1;
        it.weaponAttack = c.ref(r, "weaponAttack", RefKind::attack, -1) + 1;
        it.equipSlot = c.choice(r, "equipSlot", {"none", "weapon", "armour1", "armour2", "armour3", "armour4"}, 0, 5, 0);
        it.teachesSpell = c.ref(r, "teachesSpell", RefKind::attack, -1) + 1;
        if (const Json* f = r.get("fieldUse")) {
            FieldReader u(c.manifest, c.diag, *f, r.path("fieldUse"));
            // The object test comes first, so has() is asked only of a table. Equal answers mean
            // that both keys or neither are present, and both cases are refused. One number then
            // holds either use by its sign: attack 4 is stored as 5, text box 12 as -12.
            if (!f->is_object() || u.has("attack") == u.has("textBox"))
                r.error("fieldUse", "must be { attack = A } or { textBox = B }");
            else if (u.has("attack"))
                it.fieldUse = c.ref(u, "attack", RefKind::attack, -1) + 1;
            else
                it.fieldUse = -c.ref(u, "textBox", RefKind::textBox, 0);
            u.finish();
        }
        // With a weapon picture the palette comes from sprite(), which refuses an explicit palette
        // beside a PNG. Without a picture the palette number may still be given alone.
        if (r.has("weaponPicture")) std::tie(it.weaponPicture, it.weaponPalette) = c.sprite(r, "weaponPicture", "weaponPalette", 5);
        else it.weaponPalette = r.integer("weaponPalette", 0, 32767, 0);
        intArray(c, r, "statBonuses", it.statBonus, -32768, 32767);
        if (const Json* by = c.list(r, "equippableBy", 64))
            for (const auto& h : *by) {
                // Hero numbers are stored as they are, without the + 1 of the attack fields, so
                // the -1 of a failed lookup has to be dropped here rather than become an entry.
                int n = c.refValue(r, "equippableBy", h, RefKind::hero, -1);
                if (n >= 0) it.equippableBy.push_back(n);
            }
        it.useKind = c.choice(r, "useKind", {"kept", "usedUp", "keyItem"}, 0, 2, 0);
        if (const Json* tags = r.get("tags")) {
            FieldReader t(c.manifest, c.diag, *tags, r.path("tags"));
            it.itemTags = {c.tag(t, "have", 0), c.tag(t, "inInventory", 0), c.tag(t, "equipped", 0), c.tag(t, "equippedByActive", 0)};
            t.finish();
        }
        c.game.items.push_back(it);
    });
}

void readAttacks(BuildContext& c, FieldReader& top) {
    forEachEntry(c, top, "attacks", 1000, [&](FieldReader& r, int) {
        authoring::AttackDef a{};
        a.name = r.text("name", 10);
        std::tie(a.picture, a.palette) = c.sprite(r, "picture", "palette", 6);
        a.frameCycle = c.choice(r, "frameCycle", {"forward", "backward", "pingPong", "random"}, 0, 3, 0);
        a.targetClass = r.integer("targetClass", 0, 9, 0);
        a.targetSetting = r.integer("targetSetting", 0, 4, 0);
        a.damageStyle = r.integer("damageStyle", 0, 6, 0);
        a.aimStyle = r.integer("aimStyle", 0, 4, 0);
        a.baseValue = r.integer("baseValue", 0, 20, 0);
        a.mpCost = r.integer("mpCost", -32768, 32767, 0);
        a.hpCost = r.integer("hpCost", -32768, 32767, 0);
        a.moneyCost = r.integer("moneyCost", -32768, 32767, 0);
        a.extraPercent = r.integer("extraPercent", -32768, 32767, 0);
        a.chainAttack = c.ref(r, "chainAttack", RefKind::attack, -1) + 1;
        a.chainChance = r.integer("chainChance", 0, 100, 0);
        a.attackerAnimation = r.integer("attackerAnimation", 0, 8, 0);
        a.attackAnimation = r.integer("attackAnimation", 0, 10, 0);
        a.delay = r.integer("delay", 0, 32767, 0);
        a.hits = r.integer("hits", 0, 32767, 1);  // 0 hits nothing unless the attacker has a Hits stat
        a.targetStat = r.integer("targetStat", 0, 11, 0);
        // This call and the next append to the same vector, so a bit can be reached both ways: 2
        // in elements and 7 in bits both add bit 7.
        c.bitsFromList(r, "bits", kAttackBitNames, 63, &a.attackBits);
        eightBitLists(c, r, {{"elements", 5}, {"typeBonus", 13}, {"failsOnStrong", 21}, {"failsOnType", 29}}, a.attackBits);
        c.game.attacks.push_back(a);
    });
}

void readEnemies(BuildContext& c, FieldReader& top) {
    forEachEntry(c, top, "enemies", 1000, [&](FieldReader& r, int) {
        authoring::EnemyDef e{};
        e.name = r.text("name", 52);
        const Json* pic = r.get("picture");
        // A picture file does not go through sprite() as in the other sections, because sprite()
        // must be told the set, and an enemy's set is known only once the picture's size is.
        if (pic && pic->is_string()) {
            // The set follows from the picture's size: 34, 50 or 80 pixels square.
            Image img;
            std::string file = pic->get<std::string>();
            // Decoded here just for the dimensions; addSpriteFile reads the file again unless it
            // is already cached for that set. If this read fails, the error is reported and
            // picture, palette and size stay 0.
            if (c.image(r, "picture", file, img)) {
                // Both sides must match, so a picture of 34 x 50 fits no size and gives -1.
                int size = img.width == 34 && img.height == 34 ? 0 : img.width == 50 && img.height == 50 ? 1
                           : img.width == 80 && img.height == 80                                            ? 2
                                                                                                           : -1;
                if (size < 0) {
                    r.error("picture", file + ": wrong image size " + std::to_string(img.width) + " x " +
                                           std::to_string(img.height) + " (an enemy is 34 x 34, 50 x 50 or 80 x 80)");
                } else {
                    // The set is one above the size: small (0) goes to set 1, medium (1) to set 2
                    // and large (2) to set 3.
                    auto p = c.addSpriteFile(r, "picture", file, 1 + size);
                    // A failed conversion gives (-1, -1); the record takes 0 instead, as sprite()
                    // does for the other pictures.
                    e.picture = larger(p.first, 0);
                    e.palette = larger(p.second, 0);
                    e.pictureSize = size;
                }
            }
            // Checked whether or not the picture could be read, so both mistakes show up in the
            // same build.
            if (r.has("palette") || r.has("pictureSize")) {
                r.get("palette"), r.get("pictureSize");
                r.error("picture", "the palette and size of a picture file are made from the file; leave them out");
            }
        } else {
            e.picture = r.integer("picture", 0, 32767, 0);
            e.palette = r.integer("palette", 0, 32767, 0);
            e.pictureSize = c.choice(r, "pictureSize", {"small", "medium", "large"}, 0, 2, 0);
        }
        e.gold = r.integer("gold", 0, 32767, 0);
        e.experience = r.integer("experience", 0, 32767, 0);
        // Item references are not shifted by one, so an absent item reads as item 0; its chance
        // then defaults to 0 as well.
        e.item = c.ref(r, "item", RefKind::item, 0);
        e.itemChance = r.integer("itemChance", 0, 100, 0);
        e.rareItem = c.ref(r, "rareItem", RefKind::item, 0);
        e.rareItemChance = r.integer("rareItemChance", 0, 100, 0);
        intArray(c, r, "stats", e.stats, -32768, 32767);
        // Bits 0..31 can be given here by number or through the four lists below, which fill the
        // same vector: 2 in types becomes bit 26.
        c.bitsFromList(r, "flags", kEnemyFlagNames, 79, &e.combatFlags);
        eightBitLists(c, r, {{"weakTo", 0}, {"strongTo", 8}, {"absorbs", 16}, {"types", 24}}, e.combatFlags);
        e.spawnOnDeath = c.ref(r, "spawnOnDeath", RefKind::enemy, -1) + 1;
        e.spawnOnNonElementalDeath = c.ref(r, "spawnOnNonElementalDeath", RefKind::enemy, -1) + 1;
        e.spawnWhenAlone = c.ref(r, "spawnWhenAlone", RefKind::enemy, -1) + 1;
        e.spawnOnNonElementalUse = c.ref(r, "spawnOnNonElementalUse", RefKind::enemy, -1) + 1;
        refArray(c, r, "spawnOnElementalUse", e.spawnOnElementalUse, RefKind::enemy);
        e.spawnCount = r.integer("spawnCount", 0, 8, 0);
        refArray(c, r, "normalAttacks", e.normalAttacks, RefKind::attack);
        refArray(c, r, "desperateAttacks", e.desperateAttacks, RefKind::attack);
        refArray(c, r, "aloneAttacks", e.aloneAttacks, RefKind::attack);
        c.game.enemies.push_back(e);
    });
}

void readFormations(BuildContext& c, FieldReader& top) {
    forEachEntry(c, top, "formations", 1000, [&](FieldReader& r, int) {
        authoring::Formation f{};
        // Slots are filled in list order. Those past the end of the list keep enemy 0, which no
        // valid reference can produce because of the + 1 below.
        forEachIn(c, r, "enemies", 8, [&](FieldReader& s, int k) {
            auto& slot = f.slots[static_cast<std::size_t>(k)];
            if (!s.has("enemy")) s.error("enemy", "missing");
            slot.enemy = c.ref(s, "enemy", RefKind::enemy, -1) + 1;
            slot.x = s.integer("x", 0, 319, 0);
            slot.y = s.integer("y", 0, 199, 0);
        });
        // The backdrop keeps its own number, so leaving it out picks backdrop 0. Music is shifted
        // by one, so leaving it out gives 0 while song 0 is stored as 1.
        f.backdrop = c.ref(r, "backdrop", RefKind::backdrop, 0);
        f.music = c.ref(r, "music", RefKind::song, -1) + 1;
        c.game.formations.push_back(f);
    });
    forEachEntry(c, top, "formationSets", 255, [&](FieldReader& r, int) {
        authoring::FormationSet s{};
        // The name is read but not kept: the record gets just the weight and the formations.
        r.get("name");
        s.weight = r.integer("weight", 0, 32767, 0);
        refArray(c, r, "formations", s.formations, RefKind::formation);
        c.game.formationSets.push_back(s);
    });
}

}  // namespace qx::build
