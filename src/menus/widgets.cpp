/*
 * Paints boxes and text straight onto the page the caller names, so later calls cover earlier
 * ones. The list cursor and the play clock keep no state here: they change the caller's row
 * numbers and the game data. The hero picker runs its own frames until a choice or a cancel, and
 * draws itself with the box and text functions.
 */
#include "menus/widgets.h"

#include <array>

#include "core/frame.h"
#include "core/game.h"
#include "world/walkabouts.h"

namespace qx {

namespace {
// The right and bottom edges lie just outside the w by h fill, and the right one is h + 1 tall to
// close the corner. With x0 90 and w 140 it stands at column 230.
void boxEdges(Platform& pf, int x0, int y0, int w, int h, int c, int page) {
    int edge = c * 16 + 12;
    fillBox(pf, x0, y0, w, 1, edge, page);
    fillBox(pf, x0, y0 + h, w, 1, edge, page);
    fillBox(pf, x0, y0, 1, h, edge, page);
    fillBox(pf, x0 + w, y0, 1, h + 1, edge, page);
}
// x - floor(w * 0.5)
int boxOrigin(int x, int w) { return x - (w >= 0 ? w / 2 : -((-w + 1) / 2)); }
}  // namespace

void centreBox(Platform& pf, int x, int y, int w, int h, int c, int page) {
    int x0 = boxOrigin(x, w), y0 = boxOrigin(y, h);
    fillBox(pf, x0, y0, w, h, c * 16 + 2, page);
    boxEdges(pf, x0, y0, w, h, c, page);
}

void centreFuzz(Platform& pf, int x, int y, int w, int h, int c, int page) {
    int x0 = boxOrigin(x, w), y0 = boxOrigin(y, h);
    fillBoxStippled(pf, x0, y0, w, h, c * 16 + 2, page);
    boxEdges(pf, x0, y0, w, h, c, page);
}

void edgePrint(Platform& pf, std::string_view text, int x, int y, int fg, int page) {
    setTextColours(pf, kOutlineColour, 0);
    drawText(pf, text, x, y + 1, page);
    drawText(pf, text, x + 1, y, page);
    drawText(pf, text, x + 2, y + 1, page);
    drawText(pf, text, x + 1, y + 2, page);
    setTextColours(pf, fg, 0);
    drawText(pf, text, x + 1, y + 1, page);
}

// Counts 8 pixels a character. The right limit is applied last and so wins: 40 characters give -1,
// while ten around column 160 start at 120.
int centreTextX(std::string_view text, int cx) {
    int n = static_cast<int>(text.size());
    return smaller(larger(cx - 4 * n, 0), 319 - 8 * n);
}

int listCursor(Platform& pf, int& pt, int& top, int first, int last, int size) {
    int oldPt = pt, oldTop = top;
    if (keyState(pf, scan::Up) > 1) pt = larger(pt - 1, first);
    if (keyState(pf, scan::Down) > 1) pt = smaller(pt + 1, last);
    if (keyState(pf, scan::PgUp) > 1) pt = larger(pt - size, first);
    if (keyState(pf, scan::PgDn) > 1) pt = smaller(pt + size, last);
    // Keeps pt at most size rows below top, so size + 1 rows are visible: with size 4 and top 0,
    // moving pt to 5 makes top 1.
    top = clampValue(top, pt - size, pt);
    return pt != oldPt || top != oldTop ? 1 : 0;
}

void tickPlayClock(Game& g) {
    if (g.pf.backend == nullptr) return;
    float now = static_cast<float>(g.pf.backend->secondsSinceMidnight());
    float last = g.playClockLast;
    // The second test catches midnight, when the seconds start again from 0: 86395 to 3 is a drop
    // of more than an hour. However long the gap, one call adds just 10 seconds.
    if (!(last + 10.0f <= now) && !(last - now > 3600.0f)) return;
    g.playClockLast = now;
    GeneralData& gen = g.gen;
    gen[GeneralData::playSeconds] = wrapWord(gen[GeneralData::playSeconds] + 10);
    while (gen[GeneralData::playSeconds] >= 60) {
        gen[GeneralData::playSeconds] = wrapWord(gen[GeneralData::playSeconds] - 60);
        gen[GeneralData::playMinutes] = wrapWord(gen[GeneralData::playMinutes] + 1);
    }
    while (gen[GeneralData::playMinutes] >= 60) {
        gen[GeneralData::playMinutes] = wrapWord(gen[GeneralData::playMinutes] - 60);
        gen[GeneralData::playHours] = wrapWord(gen[GeneralData::playHours] + 1);
    }
    while (gen[GeneralData::playHours] >= 24) {
        gen[GeneralData::playHours] = wrapWord(gen[GeneralData::playHours] - 24);
        if (gen[GeneralData::playDays] < 32767) gen[GeneralData::playDays] = wrapWord(gen[GeneralData::playDays] + 1);
    }
}

int pickHero(Game& g, const std::string& prompt) {
    Platform& pf = g.pf;
    auto occupied = [&](int s) { return g.party.slots[static_cast<std::size_t>(s)].heroId > 0; };
    int count = 0, cursor = -1;
    for (int s = 0; s < 4; ++s) {
        if (!occupied(s)) continue;
        if (cursor < 0) cursor = s;
        ++count;
    }
    if (count == 0) return -1;  // nothing to choose from
    if (count == 1) {
        takeKeySnapshot(pf);
        return cursor;
    }
    duplicatePage(pf, g.drawPage, 3);
    takeKeySnapshot(pf);
    int counter = 0, blink = 0, result = -2;
    // Keeps the press that closed the picker from being read again by the caller.
    auto clearControls = [&] {
        for (int i = 0; i < 8; ++i) pf.input.controls[static_cast<std::size_t>(i)] = 0;
    };
    auto act = [&] {
        blink ^= 1;
        counter = loopVar(counter, 0, 3, 1);
        const auto& c = pf.input.controls;
        if (c[ctl::Cancel] > 1) {
            clearControls();
            result = -1;
            return false;
        }
        // At least two slots are occupied here, so the search ends on another hero.
        if (c[ctl::Left] > 1) do cursor = loopVar(cursor, 0, 3, -1); while (!occupied(cursor));
        if (c[ctl::Right] > 1) do cursor = loopVar(cursor, 0, 3, 1); while (!occupied(cursor));
        if (c[ctl::Use] > 1) {
            takeKeySnapshot(pf);
            clearControls();
            result = cursor;
            return false;
        }
        return true;
    };
    auto draw = [&] {
        centreBox(pf, 160, 100, 140, 52, 1, g.drawPage);
        int k = 0;
        for (int s = 0; s < 4; ++s) {
            if (!occupied(s)) continue;
            int frame = s == cursor && counter / 2 == 1 ? 5 : 4;
            std::array<Word, 102> sprite{};
            // The page is read as one run of bytes, so x may exceed 319. A sprite takes 200 bytes
            // and five page rows hold eight: frame 5 of the second hero starts at 1600 + 1000. k,
            // the count of occupied slots so far, finds sprite and palette, while s sets the
            // screen position.
            copySpriteFromPage(pf, sprite.data(), 0, frame * 200, k * 5, 20, 20, kSpriteStorePage);
            blitSprite(pf, sprite.data(), 0, g.spritePalettes.data(), k * 16, s * 30 + 100, 100, g.drawPage);
            ++k;
        }
        edgePrint(pf, std::string(1, '\x19'), cursor * 30 + 106, 90, 14 + blink, g.drawPage);
        edgePrint(pf, prompt, centreTextX(prompt, 160), 80, 15, g.drawPage);
    };
    while (runFrame(g, FrameShape{}, act, draw)) {
    }
    return result;
}

}  // namespace qx
