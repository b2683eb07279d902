// The manifest's text boxes: lines, choices, appearance and the effects, each effect a table with its condition.
#include "build/sections.h"

namespace qx::build {

namespace {

// An effect table { if = condition, ... }: calls body with its reader and gives the condition (-1 when left out).
template <typename Body>
int effect(BuildContext& c, FieldReader& r, const std::string& key, Body&& body) {
    const Json* v = r.get(key);
    // An effect that is absent gives 0, unlike one that is present without an "if", which gives
    // -1. Callers store the result directly, so the two cases stay distinct in the game's data.
    if (!v) return 0;
    if (!v->is_object()) {
        r.error(key, "an effect is a table such as { if = \"tag:5\", ... }, not " + kindName(*v));
        return 0;
    }
    FieldReader e(r.doc(), c.diag, *v, r.path(key));
    int cond = c.condition(e, "if", -1);
    // The body stores the effect's values through its captures, whatever the condition is. It must
    // ask for all of the effect's keys, since finish() follows.
    body(e);
    e.finish();
    return cond;
}

// Exactly one of the keys is present; its index, or -1 (reported).
int oneOf(FieldReader& e, const std::vector<std::string>& keys) {
    int found = -1;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (e.has(keys[i])) {
            // A second key makes the result -1 rather than picking one, so the callers' tests for
            // 0, 1 or 2 all fail and the effect's fields keep their starting values.
            if (found >= 0) {
                e.error(keys[i], "give only one of " + keys[static_cast<std::size_t>(found)] + " and " + keys[i]);
                return -1;
            }
            found = static_cast<int>(i);
        }
    if (found < 0) {
        std::string all;
        for (const auto& k : keys) all += (all.empty() ? "" : ", ") + k;
        e.error("", "needs one of " + all);
    }
    // With the keys shop, inn and heal, a table holding only "inn" gives 1. Callers test these
    // positions, so the order of their key list matters.
    return found;
}

// A hero reference stored as number + 1, negative for the reverse action.
int heroChange(BuildContext& c, FieldReader& e, const std::string& plusKey, const std::string& minusKey) {
    if (e.has(plusKey) && e.has(minusKey)) {
        e.error(minusKey, "give only one of " + plusKey + " and " + minusKey);
        return 0;
    }
    // The + 1 gives hero 0 a sign: adding hero 0 is 1 and removing it is -1. The fallback -1 ends
    // up as 0, no change, in both directions.
    if (e.has(plusKey)) return c.ref(e, plusKey, RefKind::hero, -1) + 1;
    if (e.has(minusKey)) return -(c.ref(e, minusKey, RefKind::hero, -1) + 1);
    return 0;
}

}  // namespace

void readTextBoxes(BuildContext& c, FieldReader& top) {
    forEachEntry(c, top, "textBoxes", 32767, [&](FieldReader& r, int) {
        // The braces clear the fields that have no starting value of their own, so effects that
        // are left out stay at zero.
        authoring::TextBox t{};
        r.get("name");
        if (const Json* lines = c.list(r, "lines", 8))
            for (std::size_t i = 0; i < lines->size(); ++i) {
                const Json& l = (*lines)[i];
                const std::string at = "lines[" + std::to_string(i) + "]";
                // A line that is not a text leaves its place empty, and the lines after it keep
                // their positions.
                if (!l.is_string()) {
                    r.errorAt("lines", at, "line " + std::to_string(i) + " must be a text");
                    continue;
                }
                std::string s = l.get<std::string>();
                if (s.size() > 38) r.errorAt("lines", at, "line " + std::to_string(i) + " is longer than 38 characters: \"" + s + "\"");
                // A line that is too long has been reported above; it is cut here to fit the box's
                // 38 characters.
                t.lines[i] = s.substr(0, 38);
            }
        if (const Json* choices = r.get("choices")) {
            // Anything but two entries is refused before the loop below, which reads places 0 and
            // 1 without checking.
            if (!choices->is_array() || choices->size() != 2) {
                r.error("choices", "a text box offers exactly two choices");
            } else {
                t.choicesOffered = true;
                for (std::size_t i = 0; i < 2; ++i) {
                    FieldReader ch(r.doc(), c.diag, (*choices)[i], r.path("choices") + "[" + std::to_string(i) + "]");
                    if (!(*choices)[i].is_object()) {
                        ch.error("", "a choice is a table { text, tag }");
                        continue;
                    }
                    t.choices[i].text = ch.text("text", 15);
                    t.choices[i].tag = c.condition(ch, "tag", 0);
                    ch.finish();
                }
            }
        }
        t.noBox = r.boolean("noBox", false);
        t.solidBox = r.boolean("solid", false);
        t.restoreMusic = r.boolean("restoreMusic", false);
        t.verticalPosition = r.integer("position", 0, 27, 0);
        t.shrink = r.integer("shrink", 0, 21, 0);
        t.textColour = r.integer("textColour", 0, 255, 0);
        t.boxColour = r.integer("boxColour", 0, 14, 0);
        // Stored as number + 1, as is the song below, so that 0 can mean none while backdrop 0 is
        // kept as 1.
        t.backdrop = c.ref(r, "backdrop", RefKind::backdrop, -1) + 1;
        t.song = c.ref(r, "music", RefKind::song, -1) + 1;

        t.insteadCondition = effect(c, r, "instead", [&](FieldReader& e) {
            int k = oneOf(e, {"box", "script"});
            // One signed number holds either target: box 12 is stored as 12, script 12 as -12. The
            // "next" effect below uses the same form.
            if (k == 0) t.insteadTarget = c.ref(e, "box", RefKind::textBox, 0);
            if (k == 1) t.insteadTarget = -c.script(e, "script", 1, 0);
        });
        t.tagCondition = effect(c, r, "tags", [&](FieldReader& e) {
            const Json* set = c.list(e, "set", 2);
            if (!set) {
                // Only a key that is really absent is called missing here; a "set" that is there
                // but gave no usable list does not get this message.
                if (!e.has("set")) e.error("set", "missing (one or two tag changes, \"tag:N\" on or \"!tag:N\" off)");
                return;
            }
            // Two places, matching the limit of 2 given to c.list. With a single change the second
            // stays 0.
            int changes[2] = {0, 0};
            for (std::size_t i = 0; i < set->size(); ++i) changes[i] = c.conditionValue(e, "set", (*set)[i], 0);
            t.tagChange1 = changes[0];
            t.tagChange2 = changes[1];
        });
        t.battleCondition = effect(c, r, "battle", [&](FieldReader& e) {
            if (!e.has("formation")) e.error("formation", "missing");
            t.battleFormation = c.ref(e, "formation", RefKind::formation, 0);
        });
        t.shopCondition = effect(c, r, "shop", [&](FieldReader& e) {
            int k = oneOf(e, {"shop", "inn", "heal"});
            // The sign tells the three uses apart: shop 0 is stored as 1, an inn at price 50 as
            // -50, and healing as 0. That is why the inn's price starts at 1.
            if (k == 0) t.shopAction = c.ref(e, "shop", RefKind::shop, -1) + 1;
            if (k == 1) t.shopAction = -e.integer("inn", 1, 32767, 1);
            if (k == 2) {
                // The presence of the key decides; its value is read but not used.
                e.boolean("heal", true);
                t.shopAction = 0;
            }
        });
        t.heroCondition = effect(c, r, "heroes", [&](FieldReader& e) {
            // The three pairs are independent, so one effect may add a hero, move one and unlock
            // one together. Within a pair, giving both keys is a mistake and changes nothing.
            t.heroChange = heroChange(c, e, "add", "remove");
            t.heroMove = heroChange(c, e, "moveIn", "moveOut");
            t.heroLock = heroChange(c, e, "unlock", "lock");
        });
        t.followCondition = effect(c, r, "next", [&](FieldReader& e) {
            int k = oneOf(e, {"box", "script"});
            if (k == 0) t.followUp = c.ref(e, "box", RefKind::textBox, 0);
            if (k == 1) t.followUp = -c.script(e, "script", 1, 1);
        });
        t.moneyCondition = effect(c, r, "money", [&](FieldReader& e) {
            // The missing key is reported here because the read below would simply settle for its
            // default of 0. The "door" effect does the same.
            if (!e.has("amount")) e.error("amount", "missing");
            t.money = e.integer("amount", -32768, 32767, 0);
        });
        t.doorCondition = effect(c, r, "door", [&](FieldReader& e) {
            if (!e.has("door")) e.error("door", "missing");
            t.door = e.integer("door", 0, 99, 0);
        });
        t.itemCondition = effect(c, r, "item", [&](FieldReader& e) {
            int k = oneOf(e, {"give", "take"});
            // Giving item 3 is stored as 4 and taking it as -4. Without the + 1, giving and taking
            // item 0 would look the same.
            if (k == 0) t.itemChange = c.ref(e, "give", RefKind::item, -1) + 1;
            if (k == 1) t.itemChange = -(c.ref(e, "take", RefKind::item, -1) + 1);
        });
        // The box is added even when some of its fields were reported, so one run can show the
        // mistakes of many boxes.
        c.game.textBoxes.push_back(t);
    });
}

}  // namespace qx::build
