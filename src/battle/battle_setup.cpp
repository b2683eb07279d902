// Setting a battle up: the flash, the formation and its song, the heroes and enemies with their
// pictures, the starting meters and the backdrop.
#include "archive/graphics.h"
#include "battle/battle_display.h"
#include "battle/battle_loop.h"
#include "battle/battle_state.h"
#include "battle/inflict.h"
#include "core/game.h"
#include "menus/heroes.h"
#include "menus/items.h"
#include "platform/platform.h"
#include "tools/error_screen.h"

namespace qx {

using namespace battle;

namespace {

// An empty party slot returns early, which leaves its sprite hidden and its stats at zero.
void loadHero(Game& g, BattleState& b, int s) {
    const HeroSlot& hero = g.party.slots[static_cast<std::size_t>(s)];
    if (hero.heroId < 1) return;
    HeroDef& def = b.heroDefs[static_cast<std::size_t>(s)];
    readHeroDef(g, hero.heroId - 1, def);
    BattleSprite& sp = b.s(s);
    sp.x = heroHomeX(s);
    sp.y = heroHomeY(s);
    sp.w = kHeroW;
    sp.h = kHeroH;
    sp.palette = kHeroPaletteSlot + s;
    sp.shown = 1;
    storeHeroPicture(g, b, s, hero.stats[stat::picture][stat::cur]);
    loadBattlePalette(g, b, kHeroPaletteSlot + s, hero.stats[stat::palette][stat::cur]);
    Combatant& f = b.f(s);
    // Copies both the current and the maximum value of each stat, so a hero enters the battle with
    // the HP and MP the party had.
    for (int k = 0; k < kBattleStats; ++k) f.stats[static_cast<std::size_t>(k)] = hero.stats[static_cast<std::size_t>(k)];
    for (int w = 0; w < combat::kWords; ++w) f.flags[static_cast<std::size_t>(w)] = def[static_cast<std::size_t>(herodef::elementBits + w)];
    f.name = recordText(def.data() + herodef::name, clampValue(def[herodef::nameLength], 0, 16));
    // An entry of 1 or more is an attack number plus one, -1 to -4 name a spell list and -10 is
    // the item command. Anything else becomes a blank caption.
    for (int k = 0; k < 6; ++k) {
        const int e = hero.battleMenu[static_cast<std::size_t>(k)];
        std::string caption;
        if (e >= 1) {
            AttackDef a;
            readAttackDef(g, e - 1, a);
            caption = attackName(a);
        } else if (e >= -4 && e <= -1) {
            // Each list name takes 11 words, the length and then up to ten characters, so entry -3
            // starts 22 words after listNames.
            const int at = herodef::listNames + 11 * (-e - 1);
            caption = recordText(def.data() + at + 1, clampValue(def[static_cast<std::size_t>(at)], 0, 10));
        } else if (e == -10) {
            caption = "Item";
            f.itemCommandIndex = k;
        }
        // Captions are padded to at least ten characters, so unused entries are ten spaces and not
        // empty strings.
        if (caption.size() < 10) caption.append(10 - caption.size(), ' ');
        f.menuCaptions[static_cast<std::size_t>(k)] = caption;
    }
}

}  // namespace

void loadBattlePalette(Game& g, BattleState& b, int slot, int palette) {
    loadSpritePaletteOrError(g, g.spritePalettes, slot, palette, b.paletteMissingShown);
}

// The formation word is the enemy number plus one. Slots below 1 are left untouched, so the
// formation must be read before this is called.
void loadEnemy(Game& g, BattleState& b, int k) {
    const int c = kFirstEnemy + k;
    const int v = b.formationEnemy(k);
    if (v < 1) return;
    EnemyDef& d = b.enemyDef(c);
    readEnemyDef(g, v - 1, d);
    BattleSprite& sp = b.s(c);
    sp.x = b.formation[static_cast<std::size_t>(formationdef::slotWords * k + formationdef::x)];
    sp.y = b.formation[static_cast<std::size_t>(formationdef::slotWords * k + formationdef::y)];
    sp.palette = kEnemyPaletteSlot + k;
    loadBattlePalette(g, b, kEnemyPaletteSlot + k, d[enemydef::palette]);
    Combatant& f = b.f(c);
    // Enemies have one value per stat in their record, which serves as both current and maximum.
    for (int s = 0; s < kBattleStats; ++s) f.cur(s) = f.max(s) = d[static_cast<std::size_t>(enemydef::stats + s)];
    for (int w = 0; w < combat::kWords; ++w) f.flags[static_cast<std::size_t>(w)] = d[static_cast<std::size_t>(enemydef::flags + w)];
    sp.shown = 1;
    // The clamp keeps the index into kSpriteSets between 1 and 3 even for a bad record. Enemy
    // pictures are square, so the width serves for both sides.
    const int size = clampValue(d[enemydef::pictureSize], 0, 2);
    sp.w = sp.h = kSpriteSets[1 + size].width;
    f.name = enemyName(d);
    storeEnemyPicture(g, b, c, 1 + size, d[enemydef::picture]);
}

// A slot is free when its formation word is 0. With slots 0, 1 and 3 taken, two newcomers go to 2
// and 4, since each one fills its word before the next search.
void callInEnemies(Game& g, BattleState& b, int v, int count) {
    for (int n = 0; n < count; ++n) {
        int k = 0;
        while (k < formationdef::kSlots && b.formationEnemy(k) != 0) ++k;
        if (k == formationdef::kSlots) return;  // call-ins beyond eight enemies are dropped
        b.formationEnemy(k) = static_cast<Word>(v);
        // A newcomer starts fresh: whatever was left of the old enemy's death effect is over.
        Combatant& f = b.f(kFirstEnemy + k);
        // loadEnemy does not touch these fields, so they are cleared here first; a leftover
        // dyingTimer would keep the newcomer's ready meter from filling.
        f.dyingTimer = 0;
        f.fleeingAway = 0;
        f.isReady = 0;
        f.queuedAttack = 0;
        b.s(kFirstEnemy + k).mirrored = 0;
        loadEnemy(g, b, k);
    }
}

// The order matters: the formation is read before the song, the enemies and the backdrop that
// depend on it, and the fighters are loaded before the steps that look at their HP and flags.
void battleSetUp(Game& g, BattleState& b, int formation) {
    Platform& pf = g.pf;
    // 1. The flash toward white.
    loadStatNames(g);
    setMusicVolumeTarget(pf, 0);
    fadePaletteToColour(pf, g.fadeScratch.data(), 60, 60, 60);
    stopMusic(pf);
    g.drawPage = 1;
    g.shownPage = 0;
    // 2.
    b.menuHero = b.decidingEnemy = b.currentAttack = -1;
    // These fields need -1 for "none" because 0 is a valid combatant and a valid inventory slot.
    for (Combatant& f : b.fighters) {
        f.lastHurtBy = -1;
        f.pendingItemSlot = -1;
        f.targetList.fill(-1);
        f.harmColour = 15;
    }
    b.battleReturn = 1;
    // 3. Which inventory slots hold items usable in battle.
    for (int slot = 0; slot < 200; ++slot) {
        // The low byte of a stack is the item number plus one, and 0 means an empty slot, whose
        // bit stays clear.
        const int id = g.inv.stack(slot) & 0xFF;
        if (id == 0) continue;
        ItemDef item;
        readItemDef(g, id - 1, item);
        writeFlagBit(b.usableItems.data(), 0, slot, item[itemdef::battleUse] >= 1 ? 1 : 0);
    }
    // 4.
    for (int p = 0; p < 4; ++p) blankPage(pf, p);
    readFormation(g, formation, b.formation);
    if (b.formation[formationdef::music] >= 1)
        playSongFile(pf, g.paths.lumpBase + "." + std::to_string(b.formation[formationdef::music] - 1));
    // 5., 6.
    for (int s = 0; s < kHeroes; ++s) loadHero(g, b, s);
    for (int k = 0; k < formationdef::kSlots; ++k) loadEnemy(g, b, k);
    // 7.
    for (Combatant& f : b.fighters) f.readyMeter = randomInt(g.rng, 500);
    for (int i = kFirstAttackSprite; i <= kLastAttackSprite; ++i) b.s(i).w = b.s(i).h = kAttackSize;
    b.s(kWeaponSprite).w = b.s(kWeaponSprite).h = kWeaponSize;
    // 8.
    loadPageFromFile(pf, g.pageFile, g.paths.lumpBase + ".mxs", b.formation[formationdef::backdrop], kBackdropPage);
    // 9.
    for (int s = 0; s < kHeroes; ++s) {
        Combatant& f = b.f(s);
        // Weak means below a fifth of maximum HP: with a maximum of 50, 9 is weak and 10 is not.
        // An empty slot compares 0 with 0 and is left alone.
        if (f.cur(0) < f.max(0) / 5.0) b.s(s).frame = frameWeak;
        // A hero who enters with no HP is marked as dying from the start, which also keeps the
        // ready meter still. The heroId test leaves empty slots out.
        if (g.party.slots[static_cast<std::size_t>(s)].heroId >= 1 && f.cur(0) == 0) f.dyingTimer = 1;
        // The bar is 88 long at full HP, so 30 of 120 gives 22. Raising the divisor to at least 1
        // avoids dividing by zero for an empty slot.
        f.hpBarShown = static_cast<int>(roundHalfEven(static_cast<double>(f.cur(0)) / larger(f.max(0), 1) * 88));
    }
    // 10. Without a boss, the boss's followers are gone from the start.
    bool boss = false;
    for (int e = kFirstEnemy; e <= kLastEnemy; ++e) boss = boss || b.f(e).flag(combat::boss);
    if (!boss) {
        for (int e = kFirstEnemy; e <= kLastEnemy; ++e) {
            Combatant& f = b.f(e);
            if (!f.flag(combat::diesWithBoss)) continue;
            // With no HP left the follower counts as fallen, and the timer set next runs its usual
            // death effect on screen.
            f.cur(0) = 0;
            f.dyingTimer = 4 * b.s(e).w;
            if (f.flag(combat::runsAway)) {
                f.fleeingAway = 1;
                // One that runs away gets its time from its right edge instead: x 70 and width 50
                // give 12.
                f.dyingTimer = static_cast<int>(roundHalfEven((b.s(e).x + b.s(e).w) / 10.0));
            }
        }
    }
    // 11.
    if (fallCheckSide(g, b, true) == 8) b.outcome = 1;
    // 12.
    duplicatePage(pf, kBackdropPage, g.drawPage);
    takeKeySnapshot(pf);
}

}  // namespace qx
