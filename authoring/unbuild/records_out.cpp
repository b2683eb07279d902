// The manifest's heroes, items, attacks, enemies, formations, formation sets, shops and vehicles.
#include "unbuild/writer.h"

namespace qx::unbuild {

namespace {

using namespace qx::authoring;

// A reference stored as number + 1 (0 none).
void putRef(OJ& t, const char* key, const Names& n, Part p, int plusOne) {
    // 0 and negative values write nothing, while 3 refers to record 2. Callers with a special
    // negative value handle it themselves.
    if (plusOne > 0) t[key] = n.ref(p, plusOne - 1);
}

void putText(OJ& t, const char* key, const std::string& s) {
    if (!s.empty()) t[key] = s;
}

// A list of references stored as number + 1, up to the last one given; one left empty before it
// cannot be written, and the list stops there.
template <std::size_t N>
OJ refList(const std::array<int, N>& a, const Names& n, Part p) {
    // {5, 3, 0, 0} gives references to records 4 and 2; {5, 0, 7} gives just record 4.
    OJ out = OJ::array();
    std::size_t last = 0;
    for (std::size_t i = 0; i < N; ++i)
        if (a[i] != 0) last = i + 1;
    for (std::size_t i = 0; i < last && a[i] > 0; ++i) out.push_back(n.ref(p, a[i] - 1));
    return out;
}

template <typename A>
OJ trimmedInts(const A& a) {
    // Zeros before the last nonzero value are kept because the position says which stat is meant:
    // {0, 5, 0, 0} becomes [0, 5], and all zeros give an empty list.
    OJ out = OJ::array();
    std::size_t last = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != 0) last = i + 1;
    for (std::size_t i = 0; i < last; ++i) out.push_back(a[i]);
    return out;
}

// Looks at the low 16 bits. A set bit beyond the names is written as its number, so with the eight
// shop services the value 257 gives ["buy", 8].
OJ bitNames(int bits, const std::vector<std::string>& names) {
    OJ out = OJ::array();
    for (int b = 0; b < 16; ++b)
        if ((bits >> b) & 1) {
            if (static_cast<std::size_t>(b) < names.size()) out.push_back(names[static_cast<std::size_t>(b)]);
            else out.push_back(b);
        }
    return out;
}

// A value outside the names is kept as a number, so an unexpected setting is not lost.
OJ choiceName(int v, const std::vector<std::string>& names) {
    if (v >= 0 && static_cast<std::size_t>(v) < names.size()) return names[static_cast<std::size_t>(v)];
    return v;
}

OJ tagTable(const std::array<int, 4>& tags, const std::array<const char*, 4>& keys, const Names& n) {
    OJ t = OJ::object();
    // Tags outside 2..2047 are left out, which covers 0 as well as the values condition() would
    // turn into "always" and "never".
    for (std::size_t i = 0; i < 4; ++i)
        if (tags[i] >= 2 && tags[i] <= 2047) t[keys[i]] = n.condition(tags[i]);
    return t;
}

OJ hero(const Model& m, const WriteOptions& o, const Names& n, ProjectFiles& p, const HeroDef& h) {
    OJ t = OJ::object();
    putText(t, "name", h.name);
    spriteField(m, o, p, t, 0, h.battlePicture, h.battlePalette, "battlePicture", "battlePalette");
    spriteField(m, o, p, t, 4, h.walkPicture, h.walkPalette, "walkaboutPicture", "walkaboutPalette");
    put(t, "startingLevel", h.startLevel, -1, 99);
    // Unlike the putRef fields, this holds the item number itself, so 0 leaves the key out.
    if (h.defaultWeapon != 0) t["defaultWeapon"] = n.ref(Part::items, h.defaultWeapon);
    OJ growth = OJ::array();
    std::size_t last = 0;
    // Pairs are written up to the last one with a nonzero half; zero pairs before it stay, so that
    // each pair keeps its stat's position.
    for (std::size_t s = 0; s < 12; ++s)
        if (h.statGrowth[s][0] != 0 || h.statGrowth[s][1] != 0) last = s + 1;
    for (std::size_t s = 0; s < last; ++s) growth.push_back(OJ::array({h.statGrowth[s][0], h.statGrowth[s][1]}));
    if (!growth.empty()) t["statGrowth"] = growth;
    OJ lists = OJ::array();
    // Lists are written in order up to the first one without a name, and those after it are not
    // looked at.
    for (std::size_t l = 0; l < 4 && !h.spellListNames[l].empty(); ++l) {
        OJ list = OJ::object();
        list["name"] = h.spellListNames[l];
        if (h.spellListKind[l] != 0) list["kind"] = choiceName(h.spellListKind[l], {"mp", "levelMp", "closed"});
        OJ spells = OJ::array();
        std::size_t lastSpell = 0;
        for (std::size_t k = 0; k < 24; ++k)
            if (h.spells[l][k].attack != 0 || h.spells[l][k].learnLevel != 0) lastSpell = k + 1;
        // lastSpell trims the empty tail, and a slot without an attack ends the list earlier.
        for (std::size_t k = 0; k < lastSpell && h.spells[l][k].attack > 0; ++k) {
            OJ s = OJ::object();
            s["attack"] = n.ref(Part::attacks, h.spells[l][k].attack - 1);
            // The level is also stored plus one: 1 means level 0, and 0 leaves the key out.
            if (h.spells[l][k].learnLevel > 0) s["level"] = h.spells[l][k].learnLevel - 1;
            spells.push_back(s);
        }
        if (!spells.empty()) list["spells"] = spells;
        lists.push_back(list);
    }
    if (!lists.empty()) t["spellLists"] = lists;
    OJ weak = OJ::array(), strong = OJ::array(), absorbs = OJ::array(), bits = OJ::array();
    for (int b = 0; b < 80; ++b) {
        // The 80 bits lie in 16-bit words. The first three groups of eight are numbered from 0
        // within their group, and later bits keep their overall number: bit 10 becomes 2 in
        // strongTo, while bit 30 stays 30 in bits.
        if (!((h.combatBits[static_cast<std::size_t>(b / 16)] >> (b % 16)) & 1)) continue;
        (b < 8 ? weak : b < 16 ? strong : b < 24 ? absorbs : bits).push_back(b < 24 ? b % 8 : b);
    }
    if (!weak.empty()) t["weakTo"] = weak;
    if (!strong.empty()) t["strongTo"] = strong;
    if (!absorbs.empty()) t["absorbs"] = absorbs;
    if (!bits.empty()) t["bits"] = bits;
    OJ tags = tagTable(h.heroTags, {"have", "alive", "leader", "active"}, n);
    if (!tags.empty()) t["tags"] = tags;
    return t;
}

OJ item(const Model& m, const WriteOptions& o, const Names& n, ProjectFiles& p, const ItemDef& i) {
    OJ t = OJ::object();
    putText(t, "name", i.name);
    putText(t, "description", i.description);
    put(t, "value", i.value, 0, 32767);
    putRef(t, "battleUse", n, Part::attacks, i.battleUse);
    putRef(t, "weaponAttack", n, Part::attacks, i.weaponAttack);
    if (i.equipSlot != 0) t["equipSlot"] = choiceName(i.equipSlot, {"none", "weapon", "armour1", "armour2", "armour3", "armour4"});
    putRef(t, "teachesSpell", n, Part::attacks, i.teachesSpell);
    // The sign picks the kind of use. A positive value is an attack plus one, a negative one is a
    // text box number without the offset: 4 means attack 3, and -4 means text box 4.
    if (i.fieldUse > 0) t["fieldUse"] = OJ{{"attack", n.ref(Part::attacks, i.fieldUse - 1)}};
    if (i.fieldUse < 0) t["fieldUse"] = OJ{{"textBox", n.ref(Part::textBoxes, -i.fieldUse)}};
    spriteField(m, o, p, t, 5, i.weaponPicture, i.weaponPalette, "weaponPicture", "weaponPalette");
    OJ bonus = trimmedInts(i.statBonus);
    if (!bonus.empty()) t["statBonuses"] = bonus;
    OJ by = OJ::array();
    // These are plain hero numbers, so hero 0 is a valid entry and is written.
    for (int h : i.equippableBy) by.push_back(n.ref(Part::heroes, h));
    if (!by.empty()) t["equippableBy"] = by;
    if (i.useKind != 0) t["useKind"] = choiceName(i.useKind, {"kept", "usedUp", "keyItem"});
    OJ tags = tagTable(i.itemTags, {"have", "inInventory", "equipped", "equippedByActive"}, n);
    if (!tags.empty()) t["tags"] = tags;
    return t;
}

OJ attack(const Model& m, const WriteOptions& o, const Names& n, ProjectFiles& p, const AttackDef& a) {
    OJ t = OJ::object();
    putText(t, "name", a.name);
    spriteField(m, o, p, t, 6, a.picture, a.palette, "picture", "palette");
    // Choices equal to 0 are left out here and in the other records, so the first name in such a
    // list does not appear in the manifest.
    if (a.frameCycle != 0) t["frameCycle"] = choiceName(a.frameCycle, {"forward", "backward", "pingPong", "random"});
    put(t, "targetClass", a.targetClass, 0, 9);
    put(t, "targetSetting", a.targetSetting, 0, 4);
    put(t, "damageStyle", a.damageStyle, 0, 6);
    put(t, "aimStyle", a.aimStyle, 0, 4);
    put(t, "baseValue", a.baseValue, 0, 20);
    put(t, "mpCost", a.mpCost, -32768, 32767);
    put(t, "hpCost", a.hpCost, -32768, 32767);
    put(t, "moneyCost", a.moneyCost, -32768, 32767);
    put(t, "extraPercent", a.extraPercent, -32768, 32767);
    putRef(t, "chainAttack", n, Part::attacks, a.chainAttack);
    put(t, "chainChance", a.chainChance, 0, 100);
    put(t, "attackerAnimation", a.attackerAnimation, 0, 8);
    put(t, "attackAnimation", a.attackAnimation, 0, 10);
    put(t, "delay", a.delay, 0, 32767);
    put(t, "hits", a.hits, 0, 32767, 1);
    put(t, "targetStat", a.targetStat, 0, 11);
    if (!a.attackBits.empty()) t["bits"] = a.attackBits;
    return t;
}

OJ enemy(const Model& m, const WriteOptions& o, const Names& n, ProjectFiles& p, const EnemyDef& e) {
    OJ t = OJ::object();
    putText(t, "name", e.name);
    // The size is checked first because 1 + pictureSize selects the sprite set. A file name also
    // implies the size, since it starts with small, medium or large; whenever files cannot be
    // used, the numbers and the size are written instead.
    if (e.pictureSize >= 0 && e.pictureSize <= 2 && o.spriteFiles && !setIsDefault(m, 1 + e.pictureSize)) {
        spriteField(m, o, p, t, 1 + e.pictureSize, e.picture, e.palette, "picture", "palette");
    } else {
        put(t, "picture", e.picture, 0, 32767);
        put(t, "palette", e.palette, 0, 32767);
        if (e.pictureSize != 0) t["pictureSize"] = choiceName(e.pictureSize, {"small", "medium", "large"});
    }
    put(t, "gold", e.gold, 0, 32767);
    put(t, "experience", e.experience, 0, 32767);
    // The item and rare item are plain item numbers with 0 left out, whereas the spawn fields
    // below are enemy numbers plus one.
    if (e.item != 0) t["item"] = n.ref(Part::items, e.item);
    put(t, "itemChance", e.itemChance, 0, 100);
    if (e.rareItem != 0) t["rareItem"] = n.ref(Part::items, e.rareItem);
    put(t, "rareItemChance", e.rareItemChance, 0, 100);
    OJ stats = trimmedInts(e.stats);
    if (!stats.empty()) t["stats"] = stats;
    if (!e.combatFlags.empty()) t["flags"] = e.combatFlags;
    putRef(t, "spawnOnDeath", n, Part::enemies, e.spawnOnDeath);
    putRef(t, "spawnOnNonElementalDeath", n, Part::enemies, e.spawnOnNonElementalDeath);
    putRef(t, "spawnWhenAlone", n, Part::enemies, e.spawnWhenAlone);
    putRef(t, "spawnOnNonElementalUse", n, Part::enemies, e.spawnOnNonElementalUse);
    if (OJ l = refList(e.spawnOnElementalUse, n, Part::enemies); !l.empty()) t["spawnOnElementalUse"] = l;
    put(t, "spawnCount", e.spawnCount, 0, 8);
    if (OJ l = refList(e.normalAttacks, n, Part::attacks); !l.empty()) t["normalAttacks"] = l;
    if (OJ l = refList(e.desperateAttacks, n, Part::attacks); !l.empty()) t["desperateAttacks"] = l;
    if (OJ l = refList(e.aloneAttacks, n, Part::attacks); !l.empty()) t["aloneAttacks"] = l;
    return t;
}

OJ formation(const Names& n, const Formation& f) {
    OJ t = OJ::object();
    OJ slots = OJ::array();
    std::size_t last = 0;
    // A slot with just a position counts towards the length, but the loop below stops at the first
    // slot without an enemy. With enemies in slots 0, 1 and 3, slots 0 and 1 are written.
    for (std::size_t k = 0; k < 8; ++k)
        if (f.slots[k].enemy != 0 || f.slots[k].x != 0 || f.slots[k].y != 0) last = k + 1;
    for (std::size_t k = 0; k < last && f.slots[k].enemy > 0; ++k) {
        OJ s = OJ::object();
        s["enemy"] = n.ref(Part::enemies, f.slots[k].enemy - 1);
        put(s, "x", f.slots[k].x, 0, 319);
        put(s, "y", f.slots[k].y, 0, 199);
        slots.push_back(s);
    }
    if (!slots.empty()) t["enemies"] = slots;
    // The stored number is written unchanged, while the music beside it is stored plus one.
    if (f.backdrop != 0) t["backdrop"] = f.backdrop;
    putRef(t, "music", n, Part::songs, f.music);
    return t;
}

OJ shop(const Model& m, const Names& n, const ShopDef& s) {
    OJ t = OJ::object();
    putText(t, "name", s.name);
    if (s.services != 0) t["services"] = bitNames(s.services, {"buy", "sell", "hire", "inn", "equip", "save", "map", "team"});
    put(t, "innPrice", s.innPrice, 0, 32767);
    put(t, "innScript", s.innScript, 0, 32767);
    OJ stock = OJ::array();
    for (const StockEntry& e : s.stock) {
        OJ st = OJ::object();
        std::string shown;
        // Kind 1 is a hero for hire and other kinds are treated as items. e.what is a plain index
        // here, so 0 is a real record.
        if (e.kind == 1) {
            st["hero"] = n.ref(Part::heroes, e.what);
            if (e.what >= 0 && static_cast<std::size_t>(e.what) < m.game.heroes.size()) shown = m.game.heroes[static_cast<std::size_t>(e.what)].name;
        } else {
            st["item"] = n.ref(Part::items, e.what);
            if (e.what >= 0 && static_cast<std::size_t>(e.what) < m.game.items.size()) shown = m.game.items[static_cast<std::size_t>(e.what)].name;
        }
        // The entry's own name is written just when it differs from the first 16 characters of the
        // record's name. For a number outside the list, shown stays empty and a nonempty name is
        // written.
        if (e.name != shown.substr(0, 16)) st["name"] = e.name;
        put(st, "stock", e.initialStock, -1, 32767, -1);
        // These four go through condition(), so a negative value keeps its sense: a buyTag of -7
        // is written as !tag: with tag 7's name or number.
        if (e.hideCondition != 0) st["hideIf"] = n.condition(e.hideCondition);
        if (e.sellCondition != 0) st["sellIf"] = n.condition(e.sellCondition);
        if (e.buyTag != 0) st["buyTag"] = n.condition(e.buyTag);
        if (e.sellTag != 0) st["sellTag"] = n.condition(e.sellTag);
        put(st, "price", e.price, 0, 32767);
        putRef(st, "tradeIn", n, Part::items, e.tradeIn);
        if (e.sellKind != 0) st["sellKind"] = choiceName(e.sellKind, {"normal", "unlimited", "restock", "refuse"});
        put(st, "sellPrice", e.sellPrice, 0, 32767);
        putRef(st, "sellTrade", n, Part::items, e.sellTrade);
        stock.push_back(st);
    }
    if (!stock.empty()) t["stock"] = stock;
    return t;
}

OJ vehicle(const Names& n, const VehicleDef& v) {
    OJ t = OJ::object();
    put(t, "speed", v.speed, 0, 20, 2);
    if (v.flags != 0)
        t["flags"] = bitNames(v.flags, {"passWalls", "bit1", "stepOnNpcs", "doors", "drawLeader", "drawParty", "dismountAhead", "checkAhead"});
    // putRef on the next line ignores negative values, so -1 keeps the word "none". 0 writes no
    // key at all.
    if (v.battleSet == -1) t["battleSet"] = "none";
    putRef(t, "battleSet", n, Part::formationSets, v.battleSet);
    // 0 has a meaning of its own here and is written as "dismount", not left out. Positive values
    // are script numbers, and values below -1 write nothing.
    auto action = [&](const char* key, int a) {
        if (a == -1) t[key] = "menu";
        if (a == 0) t[key] = "dismount";
        if (a > 0) t[key] = OJ{{"script", a}};
    };
    action("useAction", v.useAction);
    action("cancelAction", v.cancelAction);
    if (v.ridingTag >= 2 && v.ridingTag <= 2047) t["ridingTag"] = n.condition(v.ridingTag);
    // The signs run the other way from action: negative is a script and positive a text box, so
    // -12 is script 12 and 12 is text box 12. 0 leaves the key out.
    auto event = [&](const char* key, int a) {
        if (a < 0) t[key] = OJ{{"script", -a}};
        if (a > 0) t[key] = OJ{{"textBox", n.ref(Part::textBoxes, a)}};
    };
    event("boardAction", v.boardAction);
    event("leaveAction", v.leaveAction);
    // The position in the list is the stored value. 0, "any", is filtered out by the tests below,
    // and values from 9 up are written as numbers.
    const std::vector<std::string> terrain = {"any", "vehicleA", "vehicleB", "both", "either", "notA", "notB", "neither", "always"};
    if (v.wallsIgnoredTerrain != 0) t["wallsIgnoredTerrain"] = choiceName(v.wallsIgnoredTerrain, terrain);
    if (v.blockedByTerrain != 0) t["blockedByTerrain"] = choiceName(v.blockedByTerrain, terrain);
    if (v.boardFromTerrain != 0) t["boardFromTerrain"] = choiceName(v.boardFromTerrain, terrain);
    if (v.dismountToTerrain != 0) t["dismountToTerrain"] = choiceName(v.dismountToTerrain, terrain);
    put(t, "height", v.height, 0, 200);
    return t;
}

// Entries that only keep a list's numbering; the lump is packed as it was.
OJ placeholders(std::size_t count, const std::string& itemName) {
    // The count must equal the game's own list, since references elsewhere are by position. With
    // the prefix "item " the entries are named item 0, item 1 and so on; with an empty prefix they
    // are empty tables.
    OJ list = OJ::array();
    for (std::size_t k = 0; k < count; ++k)
        list.push_back(itemName.empty() ? OJ::object() : OJ{{"name", itemName + std::to_string(k)}});
    return list;
}

template <typename T, typename F>
void section(ProjectFiles& p, const WriteOptions& o, Part part, const char* key, const std::vector<T>& list, F each,
             const std::string& placeholderName = "") {
    // An empty list leaves its key out of the manifest, even for a part in placeholders.
    if (list.empty()) return;
    // This returns before the converter is called, so a placeholder part also adds no sprite
    // images to the project.
    if (o.placeholders.count(part)) {
        p.manifest[key] = placeholders(list.size(), placeholderName);
        return;
    }
    OJ out = OJ::array();
    for (const T& e : list) out.push_back(each(e));
    p.manifest[key] = out;
}

}  // namespace

// Besides filling the manifest, the item, hero, attack and enemy converters draw sprite files into
// p through spriteField, so findPrimaryPalettes has to have filled p.primaryPalette by now.
void writeRecords(const Model& m, const WriteOptions& o, const Names& n, ProjectFiles& p) {
    const auto& g = m.game;
    section(p, o, Part::items, "items", g.items, [&](const ItemDef& i) { return item(m, o, n, p, i); }, "item ");
    section(p, o, Part::heroes, "heroes", g.heroes, [&](const HeroDef& h) { return hero(m, o, n, p, h); });
    section(p, o, Part::attacks, "attacks", g.attacks, [&](const AttackDef& a) { return attack(m, o, n, p, a); });
    section(p, o, Part::enemies, "enemies", g.enemies, [&](const EnemyDef& e) { return enemy(m, o, n, p, e); });
    section(p, o, Part::formations, "formations", g.formations, [&](const Formation& f) { return formation(n, f); });
    // A set's formations are stored plus one, so refList ends at the first empty place.
    section(p, o, Part::formationSets, "formationSets", g.formationSets, [&](const FormationSet& s) {
        OJ t = OJ::object();
        put(t, "weight", s.weight, 0, 32767);
        if (OJ l = refList(s.formations, n, Part::formations); !l.empty()) t["formations"] = l;
        return t;
    });
    section(p, o, Part::shops, "shops", g.shops, [&](const ShopDef& s) { return shop(m, n, s); });
    section(p, o, Part::vehicles, "vehicles", g.vehicles, [&](const VehicleDef& v) { return vehicle(n, v); });
}

}  // namespace qx::unbuild
