/*
 * Keeps the battle's pictures packed in rows of a store page and paints them from unpacked copies.
 * The store functions fill a row and mark its copies stale; drawing a sprite then unpacks the
 * frame it needs, maps it through the sprite's palette and blends it onto the draw page, reusing
 * both results while they still fit. moveSprites advances poses, movements and death effects by
 * one frame, using the steps set by the animation program, and drawBattle paints the outcome with
 * figures, meters and menu on top. A row has to be stored before its sprite is drawn.
 */
#include "battle/battle_display.h"

#include <algorithm>
#include <cstring>

#include "archive/graphics.h"
#include "battle/battle_state.h"
#include "battle/hero_menu.h"
#include "battle/inflict.h"
#include "core/game.h"
#include "menus/widgets.h"
#include "platform/platform.h"

namespace qx {

using namespace battle;

namespace {

// The store row and frame count of sprite i.
struct StorePlace {
    int row, frames;
};
StorePlace storePlace(int i) {
    if (isHero(i)) return {kHeroStoreRows * i, 8};
    // Counted by combatant number, not from the first enemy; storeEnemyPicture uses the same sum,
    // so its c is a combatant number too.
    if (isEnemy(i)) return {kEnemyStoreRow + kEnemyStoreRows * i, 1};
    if (i == kWeaponSprite) return {kWeaponStoreRow, 2};
    return {kAttackStoreRow, 3};
}

// The unpacked copies of the store: heroes 0..31 (8 frames each), enemies 32..39, the attack
// picture 40..42, the weapon 43..44.
int unpackedIndex(int sprite, int frame) {
    if (isHero(sprite)) return 8 * sprite + frame;
    if (isEnemy(sprite)) return 32 + sprite - kFirstEnemy;
    if (sprite == kWeaponSprite) return 43 + frame;
    return 40 + frame;
}

// Goes by row because sprites can share one: the attack sprites all use kAttackStoreRow, so their
// three copies go stale together.
void forgetUnpacked(BattleState& b, int row) {
    for (int i = 0; i < kSprites; ++i) {
        const StorePlace place = storePlace(i);
        if (place.row != row) continue;
        for (int f = 0; f < place.frames; ++f) b.unpacked[static_cast<std::size_t>(unpackedIndex(i, f))].valid = false;
    }
}

// A record of a sprite set into the store; a record the lump lacks leaves a blank picture.
void storeRecord(Game& g, BattleState& b, int set, int picture, int row) {
    forgetUnpacked(b, row);
    const SpriteSetInfo& info = kSpriteSets[set];
    std::fill(b.stage.begin(), b.stage.end(), Word{0});
    // Put back at the end, so loading a picture in mid-battle leaves the caller's record binding
    // as it was.
    const RecordBinding saved = g.pf.record;
    if (picture >= 0) {
        loadSpriteRecord(g.pf, b.stage.data(), g.paths.lumpBase + spriteSetExtension(set), info.recordBytes, picture, kStorePage, row);
    }
    // A missing lump reads nothing: clear the place so no stale picture shows.
    if (picture < 0 || !fileExists(g.paths.lumpBase + spriteSetExtension(set))) {
        std::uint8_t* page = pagePixels(g.pf, kStorePage);
        const int start = row * kPageWidth;
        std::fill(page + start, page + std::min(start + info.recordBytes, kPagePixels), std::uint8_t{0});
    }
    g.pf.record = saved;
}

int sign(int v) { return (v > 0) - (v < 0); }

// Each picture is held for two calls: forwards, backwards, and there and back. The first two rows
// have six entries in use, and kCycleLength keeps the position from running into the rest.
const int kCycles[3][8] = {{0, 0, 1, 1, 2, 2}, {2, 2, 1, 1, 0, 0}, {0, 0, 1, 1, 2, 2, 1, 1}};
const int kCycleLength[3] = {6, 6, 8};

bool weak(const Combatant& f) { return f.stats[0][0] < f.stats[0][1] / 5.0; }

// Frame f of sprite i out of the store, through the staging buffer, unpacked once.
const BattleState::UnpackedFrame& unpackedFrame(Game& g, BattleState& b, int i, int frame) {
    const BattleSprite& s = b.s(i);
    BattleState::UnpackedFrame& u = b.unpacked[static_cast<std::size_t>(unpackedIndex(i, frame))];
    // The size is part of the test: a copy made for another sprite size is unpacked again even if
    // still marked valid.
    if (u.valid && u.w == s.w && u.h == s.h) return u;
    fetchStoredFrame(g.pf, b.frameBuffer.data(), s.w, s.h, frame, storePlace(i).row, kStorePage);
    u.w = s.w, u.h = s.h;
    u.pixels.assign(static_cast<std::size_t>(s.w * s.h), 0);
    const int bytes = spriteFrameBytes(s.w, s.h);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(bytes));
    // The pixel data starts after the first two bytes of the fetched frame.
    for (int k = 0; k < bytes; ++k) data[static_cast<std::size_t>(k)] = wordByte(b.frameBuffer.data(), 2 + k);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            u.pixels[static_cast<std::size_t>(y * s.w + x)] = static_cast<std::uint8_t>(spriteFramePixel(data, s.w, s.h, x, y));
    u.valid = true;
    u.mappedValid = false;
    return u;
}

// Prepares both directions at once, so drawing a mirrored sprite is only a choice of arrays. A
// transparent pixel gets mask 0 and colour 0; the colour must be 0 because blendRow ORs it in
// without masking it. With width 4, column 0 lands in column 3 of the mirrored copy.
void mapThroughPalette(BattleState::UnpackedFrame& u, const std::uint8_t* pal) {
    std::memcpy(u.mappedPalette.data(), pal, 16);
    const std::size_t n = u.pixels.size();
    u.mapped.resize(n), u.mask.resize(n), u.mappedMirrored.resize(n), u.maskMirrored.resize(n);
    for (int y = 0; y < u.h; ++y) {
        for (int x = 0; x < u.w; ++x) {
            const std::size_t k = static_cast<std::size_t>(y * u.w + x), m = static_cast<std::size_t>(y * u.w + u.w - 1 - x);
            const std::uint8_t v = u.pixels[k];
            u.mask[k] = u.maskMirrored[m] = v ? 0xFF : 0;
            u.mapped[k] = u.mappedMirrored[m] = v ? pal[v] : 0;
        }
    }
    u.mappedValid = true;
}

// dst = colour where the mask is set; eight pixels at a time.
void blendRow(std::uint8_t* dst, const std::uint8_t* colours, const std::uint8_t* masks, int n) {
    // memcpy is used because the rows need not start on an 8-byte boundary. An n of zero or less,
    // from a sprite wholly off the side, writes nothing.
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        std::uint64_t d, c, m;
        std::memcpy(&d, dst + x, 8);
        std::memcpy(&c, colours + x, 8);
        std::memcpy(&m, masks + x, 8);
        d = (d & ~m) | c;
        std::memcpy(dst + x, &d, 8);
    }
    for (; x < n; ++x) dst[x] = static_cast<std::uint8_t>((dst[x] & ~masks[x]) | colours[x]);
}

// Colour 0 is transparent; what falls off the page is clipped; mirrored draws column i at x + w - 1 - i.
void drawSprite(Game& g, BattleState& b, int i) {
    const BattleSprite& s = b.s(i);
    const StorePlace place = storePlace(i);
    // Clamped because the copies of all sprites lie in one array: frame 8 of hero 0 would be frame
    // 0 of hero 1.
    auto& u = const_cast<BattleState::UnpackedFrame&>(unpackedFrame(g, b, i, clampValue(s.frame, 0, place.frames - 1)));
    const std::uint8_t* pal = g.spritePalettes.data() + clampValue(s.palette, 0, kPaletteSlots - 1) * 16;
    // Compared by content, so changed palette colours are picked up without anyone marking the
    // copy stale.
    if (!u.mappedValid || std::memcmp(u.mappedPalette.data(), pal, 16) != 0) mapThroughPalette(u, pal);
    std::uint8_t* page = pagePixels(g.pf, g.drawPage);
    const int top = s.y - s.z;
    const int x0 = larger(s.x, 0), x1 = smaller(s.x + u.w, kPageWidth);
    const std::uint8_t* colours = s.mirrored ? u.mappedMirrored.data() : u.mapped.data();
    const std::uint8_t* masks = s.mirrored ? u.maskMirrored.data() : u.mask.data();
    for (int j = larger(0, -top); j < smaller(u.h, kPageHeight - top); ++j) {
        // Skips the columns cut off at the left: with s.x -10 and x0 0, each row starts at its
        // column 10.
        const int from = j * u.w + x0 - s.x;
        blendRow(page + (top + j) * kPageWidth + x0, colours + from, masks + from, x1 - x0);
    }
}

void drawStatus(Game& g, BattleState& b) {
    Platform& pf = g.pf;
    const Word opts = g.gen[GeneralData::optionBits];
    for (int s = 0; s < kHeroes; ++s) {
        if (g.party.slots[static_cast<std::size_t>(s)].heroId <= 0) continue;
        Combatant& f = b.f(s);
        const int y = 10 * s + 5;
        if (!wordBit(opts, option::hideReadyMeters)) {
            centreFuzz(pf, 66, 10 * s + 9, 131, 10, 1, g.drawPage);
            if (f.hp() >= 1) {
                // A meter of 1000 gives 129.87, rounded to 130, the same length as the full bar
                // below.
                int length = static_cast<int>(roundHalfEven(f.readyMeter / 7.7));
                int colour = f.isReady ? 21 : 18;
                if (f.attackDelay > 0 || f.queuedAttack > 0 || (b.currentAttack >= 0 && b.attacker == s)) length = 130, colour = 18;
                fillBox(pf, 2, y, length, 9, colour, g.drawPage);
            }
        }
        if (!wordBit(opts, option::hideHealthMeters)) {
            // 50 of 100 gives 43.5, floored to 43. larger() keeps a maximum of 0 from dividing by
            // zero.
            const int target = static_cast<int>(std::floor(static_cast<double>(f.cur(0)) / larger(f.max(0), 1) * 87));
            // The bar follows by one pixel a call, so drawing changes state here. Health above the
            // maximum pushes it to 88, which is set back to 87 and shown in a blinking colour.
            f.hpBarShown += sign(target - f.hpBarShown);
            int colour = 35;
            if (f.hpBarShown >= 88) {
                f.hpBarShown = 87;
                colour = 35 + 2 * b.blink;
            }
            centreFuzz(pf, 180, 10 * s + 9, 88, 10, 1, g.drawPage);
            fillBox(pf, 137, y, f.hpBarShown, 9, colour, g.drawPage);
        }
        const int colour = b.menuHero == s ? 14 + b.blink : 7;
        // Right-aligned at 8 pixels a character: a name of 5 letters starts at 88 and ends at 128.
        edgePrintCached(g, b.texts, f.name, 128 - 8 * static_cast<int>(f.name.size()), y, colour, g.drawPage);
        edgePrintCached(g, b.texts, std::to_string(f.cur(0)) + "/" + std::to_string(f.max(0)), 136, y, colour, g.drawPage);
    }
}

}  // namespace

void storeHeroPicture(Game& g, BattleState& b, int slot, int picture) { storeRecord(g, b, 0, picture, kHeroStoreRows * slot); }
void storeEnemyPicture(Game& g, BattleState& b, int c, int set, int picture) {
    storeRecord(g, b, clampValue(set, 1, 3), picture, kEnemyStoreRow + kEnemyStoreRows * c);
}
void storeAttackPicture(Game& g, BattleState& b, int picture) { storeRecord(g, b, 6, picture, kAttackStoreRow); }
void storeWeaponPicture(Game& g, BattleState& b, int picture) { storeRecord(g, b, 5, picture, kWeaponStoreRow); }

void moveSprites(Game& g, BattleState& b) {
    // 1. The heroes' poses.
    for (int h = 0; h < kHeroes; ++h) {
        BattleSprite& s = b.s(h);
        Combatant& f = b.f(h);
        if (f.walkCycle) s.frame ^= b.blink;
        const bool attacking = b.currentAttack >= 0 && b.attacker == h;
        // The attacker is left out so that the poses set by the animation program survive.
        if (!attacking && weak(f) && b.victoryStep == 0) s.frame = frameWeak;
        if (b.victoryStep != 0 && b.standing(h) && b.blink == 0) s.frame = s.frame == frameStand ? frameRaised : frameStand;
    }
    // 2. Movements in progress.
    for (int i = 0; i <= kLastAttackSprite; ++i) {
        BattleSprite& s = b.s(i);
        // Steps carry the direction and shrink toward 0: -5 steps at speed 4 end 20 pixels to the
        // left.
        if (s.stepsX) s.x += s.speedX * sign(s.stepsX), s.stepsX -= sign(s.stepsX);
        if (s.stepsY) s.y += s.speedY * sign(s.stepsY), s.stepsY -= sign(s.stepsY);
        if (s.stepsZ) s.z += s.speedZ * sign(s.stepsZ), s.stepsZ -= sign(s.stepsZ);
    }
    // 3. The attack pictures' frame cycle.
    const int cycle = b.anim.attackRecord[attackdef::frameCycle];
    for (int i = kFirstAttackSprite; i <= kLastAttackSprite; ++i) {
        BattleSprite& s = b.s(i);
        if (!s.shown) continue;
        // Values outside the table go random as well, which keeps cycle from indexing past
        // kCycles.
        if (cycle == 3 || cycle < 0 || cycle > 3) {
            s.frame = randomInt(g.rng, 3);
            continue;
        }
        s.cyclePos = (s.cyclePos + 1) % kCycleLength[cycle];
        s.frame = kCycles[cycle][s.cyclePos];
    }
    // 4. Death effects.
    std::uint8_t* store = pagePixels(g.pf, kStorePage);
    for (int c = 0; c < kCombatants; ++c) {
        Combatant& f = b.f(c);
        BattleSprite& s = b.s(c);
        if (f.dyingTimer <= 0) continue;
        if (isHero(c)) {
            // The continue skips the countdown, so a fallen hero's timer stays above 0 and
            // drawBattle goes on drawing him.
            s.frame = frameFallen;
            continue;
        }
        if (f.fleeingAway) {
            s.x -= 10;
            s.mirrored = 1;
        } else {
            // Two pixels to a byte: 32 by 32 is 512 bytes, with 17 draws a frame. The same byte
            // may be drawn twice.
            const int bytes = s.w * s.h / 2;
            const int times = static_cast<int>(roundHalfEven(s.w * 0.5)) + 1;
            const int row = storePlace(c).row;
            BattleState::UnpackedFrame& u = b.unpacked[static_cast<std::size_t>(unpackedIndex(c, 0))];
            for (int k = 0; k < times && bytes > 0; ++k) {
                const int offset = static_cast<int>(std::floor(random01(g.rng) * bytes));
                const int at = row * kPageWidth + offset;
                // Wiped in the store as well, so the gaps remain if the picture is unpacked again.
                if (at < kPagePixels) store[at] = 0;
                // The pair of pixels goes from the unpacked copy too (pixels run column by column).
                for (int p = 2 * offset; p <= 2 * offset + 1 && u.valid && u.h > 0; ++p) {
                    // With height 32, byte 16 covers pixels 32 and 33, the top two of column 1.
                    const int px = p / u.h, py = p % u.h;
                    if (px >= u.w) continue;
                    const std::size_t cell = static_cast<std::size_t>(py * u.w + px), mirror = static_cast<std::size_t>(py * u.w + u.w - 1 - px);
                    u.pixels[cell] = 0;
                    // Cleared in place, so the palette mapping need not be redone for each hole.
                    if (u.mappedValid) u.mapped[cell] = u.mask[cell] = u.mappedMirrored[mirror] = u.maskMirrored[mirror] = 0;
                }
            }
        }
        --f.dyingTimer;
    }
}

void drawBattle(Game& g, BattleState& b) {
    // 1. Depth order by bottom edge, smallest first; among equals the later sprite is taken first.
    std::array<bool, kSprites> taken{};
    for (int n = 0; n < kSprites; ++n) {
        int pick = -1, best = 0;
        for (int i = 0; i < kSprites; ++i) {
            const int bottom = b.s(i).y + b.s(i).h;
            if (!taken[static_cast<std::size_t>(i)] && (pick < 0 || bottom <= best)) pick = i, best = bottom;
        }
        taken[static_cast<std::size_t>(pick)] = true;
        // A dying combatant is painted even when no longer shown, or its death effect would not be
        // seen.
        const bool dying = pick < kCombatants && b.f(pick).dyingTimer > 0;
        if (b.s(pick).shown || dying) drawSprite(g, b, pick);
    }
    // 2. The damage figures rise 2 pixels a frame.
    for (int c = 0; c < kCombatants; ++c) {
        Combatant& f = b.f(c);
        if (f.harmTimer <= 0) continue;
        edgePrintCached(g, b.texts, f.harmText, f.harmX - 4 * static_cast<int>(f.harmText.size()), f.harmY, f.harmColour, g.drawPage);
        --f.harmTimer;
        f.harmY -= 2;
        if (f.harmTimer == 0) f.harmColour = 15;
    }
    // 3.
    if (b.victoryStep == 0) drawStatus(g, b);
    // 4.
    drawHeroMenu(g, b);
}

void drawDebugOverlay(Game& g, BattleState& b) {
    for (int i = 0; i < kCombatants; ++i) {
        const Combatant& f = b.f(i);
        const int y = 80 + 10 * i;
        fillBox(g.pf, 0, y, static_cast<int>(roundHalfEven(f.readyMeter / 10.0)), 4, isHero(i) ? 10 : 12, g.drawPage);
        if (isEnemy(i)) edgePrint(g.pf, basicNumber(b.enemyDef(i)[enemydef::spawnOnNonElementalUse]), 0, y, 12, g.drawPage);
        // Each label follows its number: 1:v, 30:dly and 0:tm mean shown 1, delay 30 and
        // selectable 0.
        const std::string text = basicNumber(b.s(i).shown) + ":v" + basicNumber(f.attackDelay) + ":dly" +
                                 basicNumber(b.menu.selectable[static_cast<std::size_t>(i)]) + ":tm";
        edgePrint(g.pf, text, 20, y, isHero(i) ? 10 : 12, g.drawPage);
    }
}

}  // namespace qx
