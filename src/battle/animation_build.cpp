// Building the animation program of the current attack.
#include "battle/animation.h"

#include <initializer_list>
#include <vector>

#include "archive/graphics.h"
#include "battle/battle_display.h"
#include "battle/battle_loop.h"
#include "battle/battle_state.h"
#include "core/game.h"

namespace qx {

using namespace battle;

namespace {

// Writes the commands of one attack into st.program. The calls come in a fixed order: opening()
// once, hit() for each hit, ending() once. Nothing moves while it works: the methods only append
// words, which playAnimation carries out later. buildAnimation fills the members by position, so
// their order here must match its initializer.
struct Builder {
    Game& g;
    BattleState& b;
    AnimationState& st;
    int A;
    const AttackDef& R;
    // Never empty: buildAnimation returns before making a Builder when no target is left, and t0()
    // calls front() without a check.
    std::vector<int> targets;
    bool heroAttacker;
    int m;          // attack pictures mirrored (enemy attackers)
    int mMoving;    // mirror for the moving shapes unless bit 3
    bool full = false;  // a command did not fit and was left out

    // A command goes in whole or not at all. After a long one has been refused a shorter one may
    // still fit, which leaves a gap in the sequence, so the caller has to look at `full` and take
    // st.length back.
    void emit(std::initializer_list<int> words) {
        if (st.length + static_cast<int>(words.size()) > kProgramWords) {
            full = true;
            return;
        }
        for (int w : words) st.program[static_cast<std::size_t>(st.length++)] = wrapWord(w);
    }
    void wait(int n) { emit({anim::wait, n}); }
    void waitAll() { emit({anim::waitAll}); }
    void frame(int sprite, int f) { emit({anim::setFrame, sprite, f}); }
    void show(int sprite) { emit({anim::show, sprite}); }
    void hide(int sprite) { emit({anim::hide, sprite}); }
    void place(int sprite, int x, int y, int mirrored) { emit({anim::place, sprite, x, y, mirrored}); }
    void moveTo(int sprite, int x, int y, int sx, int sy) { emit({anim::moveTo, sprite, x, y, sx, sy}); }
    void height(int sprite, int z) { emit({anim::height, sprite, z}); }
    void rise(int sprite, int steps, int speed) { emit({anim::rise, sprite, steps, speed}); }

    // Every position is taken from where the sprites stand now, as the program is built: the
    // attacker's own place commands put it back where it started, whatever it did since.
    BattleSprite& sp(int i) { return b.s(i); }
    int t0() const { return targets.front(); }
    // Beside the first target, bottom edges level (the dash 2 pixels lower).
    int besideTargetX() { return sp(t0()).x + sp(t0()).w; }
    // With a target at y 60 and 40 high and an attacker 32 high, this gives 60 + 40 - 32 = 68, or
    // 70 for the dash.
    int besideTargetY(int lower) { return sp(t0()).y + sp(t0()).h - sp(A).h + lower; }
    // A hero who is his own target has been led 20 pixels to the left by stepForward (-5 in 4
    // steps). sp() still gives his place from before the program runs, so the picture is shifted
    // to follow him. Attacker animation 7 has no opening move and gets no shift.
    int baseX(int t) { return sp(t).x + (heroAttacker && t == A && R[attackdef::attackerAnimation] != 7 ? -20 : 0); }
    // Puts a picture 48 pixels high on the target's ground line: y 100 and height 32 give 84, and
    // 84 + 48 = 132 is the target's bottom edge.
    int baseY(int t) { return sp(t).y + sp(t).h - 48; }
    // Beside the attacker, where shots start and pulls end.
    int besideX() { return heroAttacker ? sp(A).x - 50 : sp(A).x + 50; }
    int offSideX() { return heroAttacker ? 320 : -50; }   // off-screen on the attacker's side
    int farSideX() { return heroAttacker ? -50 : 320; }   // off-screen on the other side
    int picture(std::size_t i) { return kFirstAttackSprite + static_cast<int>(i); }

    // The target is knocked back 3 pixels in each of 2 steps, heroes to the right and enemies to
    // the left. recovery() undoes exactly these 6 pixels; if the two differ, a target drifts
    // further with each hit.
    void hitReaction(int t) {
        emit({anim::inflict, t});
        emit({anim::move, t, isHero(t) ? 3 : -3, 0, 2, 0});
        frame(t, attackBit(R, attackbit::heals) ? frameRaised : frameHurt);
    }
    void recovery(int t) {
        emit({anim::move, t, isHero(t) ? -3 : 3, 0, 2, 0});
        frame(t, frameStand);
    }
    void allReactions() {
        for (int t : targets) hitReaction(t);
    }
    // The number of pictures is passed in because it need not equal the number of targets:
    // converge() uses 8 pictures and stream() 12.
    void hidePicturesAndRecover(int pictures) {
        for (int i = 0; i < pictures; ++i) hide(picture(static_cast<std::size_t>(i)));
        for (int t : targets) recovery(t);
    }
    void weaponDownAttackerStill() {
        frame(A, frameStand);
        hide(kWeaponSprite);
    }

    // ---- The attacker's moves --------------------------------------------------------------

    void stepForward() {
        emit({anim::walkFlip, A});
        emit({anim::move, A, -5, 0, 4, 0});
        waitAll();
    }
    // Takes back the 20 pixels of stepForward, so the two must keep the same speed and number of
    // steps.
    void stepBack() {
        emit({anim::walkFlip, A});
        emit({anim::move, A, 5, 0, 4, 0});
        waitAll();
        frame(A, frameStand);
    }
    // sp(A) is read while building, before any command has run, so the goal is the starting place
    // wherever the program has taken the attacker by then.
    void moveHome() {
        moveTo(A, sp(A).x, sp(A).y, 6, 6);
        waitAll();
    }
    // The weapon is still showing when this ends. The shape that follows hides it, so a new shape
    // has to do that too.
    void heroSwing(int raisedX, int strikeX, int y) {
        frame(A, frameStand);
        wait(3);
        frame(A, frameRaised);
        place(kWeaponSprite, raisedX, y, 0);
        frame(kWeaponSprite, 0);
        show(kWeaponSprite);
        wait(3);
        frame(A, frameStrike);
        place(kWeaponSprite, strikeX, y, 0);
        frame(kWeaponSprite, 1);
    }
    // Both place commands carry the attacker's starting position, so the first one also undoes the
    // opening step. That is why closing() has no step back for animation 3.
    void spin() {
        for (int i = 0; i < 3; ++i) {
            place(A, sp(A).x, sp(A).y, 1);
            wait(1);
            place(A, sp(A).x, sp(A).y, 0);
            wait(1);
        }
    }
    // The fall of 10 times 20 uses up the height of 200 exactly. The show is needed because
    // attacker animation 4 ends with the attacker hidden.
    void dropOnFirstTarget(bool hero) {
        height(A, 200);
        if (hero) frame(A, frameRaised);
        show(A);
        place(A, sp(t0()).x, sp(t0()).y, 0);
        rise(A, -10, 20);
        waitAll();
        if (hero) frame(A, frameHurt);
    }
    void dashClosing() {
        frame(A, frameStand);
        emit({anim::walkFlip, A});
        height(A, 0);
        moveHome();
        frame(A, frameStand);
    }

    // Kept apart from swing() so that a hero walks or dashes up once, however many hits follow.
    // Enemies have no opening; their approach is part of each swing.
    void opening() {
        if (!heroAttacker) return;
        switch (R[attackdef::attackerAnimation]) {
            case 0: case 1: case 3: case 4: stepForward(); break;
            case 2:
                moveTo(A, besideTargetX(), besideTargetY(2), 6, 6);
                waitAll();
                break;
            case 8: place(A, besideTargetX(), besideTargetY(0), 0); break;
            default: break;
        }
    }
    void swing() {
        const int kind = R[attackdef::attackerAnimation];
        if (heroAttacker) {
            switch (kind) {
                case 0: case 8: heroSwing(sp(A).x + 4, sp(A).x - 40, sp(A).y); break;
                // The same grip as in animation 0. There the hero stands 20 pixels left of his
                // start, so +4 and -40 from the start are +24 and -20 from where he stands, the
                // offsets used here.
                case 2: heroSwing(besideTargetX() + 24, besideTargetX() - 20, besideTargetY(2)); break;
                case 1: case 7:
                    frame(A, frameStand);
                    wait(3);
                    frame(A, frameCast);
                    wait(3);
                    break;
                case 3: spin(); break;
                case 4:
                    frame(A, frameCast);
                    moveTo(A, sp(A).x - 40, sp(A).y, 7, 7);
                    rise(A, 10, 20);
                    waitAll();
                    hide(A);
                    frame(A, frameStand);
                    break;
                case 5: dropOnFirstTarget(true); break;
                default: break;
            }
            return;
        }
        switch (kind) {
            case 0: case 1:
                height(A, 2);
                wait(1);
                height(A, 0);
                break;
            case 2:
                // Enemies come from the left, so their right edge meets the target's left edge: a
                // target at x 240 and an enemy 50 wide give 190.
                moveTo(A, sp(t0()).x - sp(A).w, besideTargetY(2), 6, 6);
                waitAll();
                break;
            case 3: spin(); break;
            case 4:
                moveTo(A, sp(A).x + 50, sp(A).y, 7, 7);
                rise(A, 10, 20);
                waitAll();
                hide(A);
                break;
            case 5: dropOnFirstTarget(false); break;
            default: break;
        }
    }
    // The closing moves, every target standing again, and the end.
    void ending() {
        closing();
        for (int t : targets) frame(t, frameStand);
        emit({anim::end});
    }
    void closing() {
        const int kind = R[attackdef::attackerAnimation];
        if (heroAttacker) {
            if (kind == 0 || kind == 1) stepBack();
            if (kind == 2 || kind == 5) dashClosing();
            return;
        }
        if (kind == 2 || kind == 5) {
            height(A, 0);
            moveHome();
        }
    }

    // ---- The attack's shapes ----------------------------------------------------------------

    void strike(int shape) {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const int p = picture(i), t = targets[i];
            place(p, baseX(t), baseY(t), m);
            // Shape 3 falls from above: the height is set before the picture is shown, so that it
            // does not appear on the ground first.
            if (shape == 3) height(p, 180);
            show(p);
            if (shape == 3) rise(p, -10, 20);
        }
        wait(2);
        if (shape == 3) wait(3);
        weaponDownAttackerStill();
        allReactions();
        if (shape == 6) {
            for (std::size_t i = 0; i < targets.size(); ++i) {
                // The places are drawn while building, so each hit scatters its pictures
                // differently. These draws are the reason buildAnimation restores g.rng when it
                // takes a hit back.
                const int x = randomInt(g.rng, 270), y = randomInt(g.rng, 150);
                moveTo(picture(i), x, y, 6, 6);
            }
        }
        wait(3);
        hidePicturesAndRecover(static_cast<int>(targets.size()));
        wait(2);
    }
    void circle() {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const int t = targets[i];
            place(picture(i), baseX(t), baseY(t) - sp(t).w, m);
            show(picture(i));
        }
        wait(2);
        // The target's width is the radius in both directions. With a width of 32 the picture
        // starts at (0, -32) from its base place and goes to (-32, 0), (0, 32), (32, 0) and back
        // to (0, -32).
        const int legs[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};  // left, below, right, back above
        for (const auto& leg : legs) {
            for (std::size_t i = 0; i < targets.size(); ++i) {
                const int t = targets[i], r = sp(t).w;
                moveTo(picture(i), baseX(t) + leg[0] * r, baseY(t) + leg[1] * r, 3, 3);
            }
            waitAll();
        }
        weaponDownAttackerStill();
        allReactions();
        hidePicturesAndRecover(static_cast<int>(targets.size()));
        wait(2);
    }
    void converge() {
        // Start places around the first target, from straight above and on clockwise. The eight
        // pictures all head for the same spot.
        const int offsets[8][2] = {{0, -50}, {30, -30}, {50, 0}, {30, 30}, {0, 50}, {-30, 30}, {-50, 0}, {-30, -30}};
        const int t = t0();
        for (std::size_t i = 0; i < 8; ++i) {
            place(picture(i), baseX(t) + offsets[i][0], baseY(t) + offsets[i][1], mMoving);
            show(picture(i));
            moveTo(picture(i), baseX(t), baseY(t), 4, 4);
        }
        wait(8);
        weaponDownAttackerStill();
        allReactions();
        wait(3);
        hidePicturesAndRecover(8);
        wait(3);
    }
    void projectile() {
        const int p = kFirstAttackSprite;
        place(p, besideX(), sp(A).y, mMoving);
        show(p);
        bool first = true;
        // One picture visits the targets in list order, and each is hit and recovers before the
        // picture moves on. The other shapes strike all targets together.
        for (int t : targets) {
            moveTo(p, baseX(t), baseY(t), 5, 5);
            waitAll();
            hitReaction(t);
            // Longer than the 2 steps of the knock-back, so that recovery() does not replace a
            // movement still under way.
            wait(3);
            recovery(t);
            if (first) hide(kWeaponSprite);
            first = false;
        }
        moveTo(p, farSideX(), 100, 5, 5);
        waitAll();
        hide(p);
    }
    // Shot (1), pull (2) and meteor (8): one picture per target.
    void shots(int shape) {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const int p = picture(i), t = targets[i];
            if (shape == 1) place(p, besideX(), sp(A).y, mMoving);
            if (shape == 2) place(p, baseX(t), baseY(t), mMoving);
            if (shape == 8) {
                place(p, offSideX(), 100, mMoving);
                height(p, 180);
            }
            show(p);
            // A pull runs the other way from the shots: it starts on the target and ends beside
            // the attacker.
            if (shape == 2) moveTo(p, besideX(), sp(A).y, 6, 6);
            else moveTo(p, baseX(t), baseY(t), 6, 6);
            // 6 times 30 is the 180 set above, so the meteor ends at height 0.
            if (shape == 8) rise(p, -6, 30);
        }
        wait(8);
        hide(kWeaponSprite);
        frame(A, frameStand);
        allReactions();
        wait(3);
        hidePicturesAndRecover(static_cast<int>(targets.size()));
        wait(3);
    }
    void sweep() {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const int p = picture(i), t = targets[i];
            place(p, offSideX(), baseY(t), mMoving);
            show(p);
            moveTo(p, baseX(t), baseY(t), 8, 8);
        }
        wait(4);
        hide(kWeaponSprite);
        frame(A, frameStand);
        // Every picture must have reached its target before the reactions, since they are given to
        // all targets at once.
        waitAll();
        allReactions();
        for (std::size_t i = 0; i < targets.size(); ++i) moveTo(picture(i), farSideX(), baseY(targets[i]), 5, 7);
        waitAll();
        hidePicturesAndRecover(static_cast<int>(targets.size()));
        wait(3);
    }
    void stream() {
        // One row at the target's height only for a single target of an attack not set to hit all.
        // Otherwise the pictures are spread over the screen, at y 0, 15, 30 and so on to 165.
        const bool oneRow = targets.size() == 1 && R[attackdef::targetSetting] != targetsetting::all;
        for (int k = 0; k < 12; ++k) {
            const int p = kFirstAttackSprite + k;
            place(p, offSideX(), oneRow ? baseY(t0()) : 15 * k, m);
            show(p);
            // 24 pixels in 16 steps make 384, enough to cross the screen: from 320 to -64 for a
            // hero, from -50 to 334 for an enemy.
            emit({anim::move, p, heroAttacker ? -24 : 24, 0, 16, 0});
            if (k < 11) wait(1);  // between the pictures
        }
        wait(15);
        hide(kWeaponSprite);
        frame(A, frameStand);
        allReactions();
        waitAll();
        hidePicturesAndRecover(12);
        wait(2);
    }

    // One full hit: the attacker's swing, then the shape, which holds the inflict commands. A
    // shape number without a case adds none, so such a hit does nothing to the targets.
    void hit() {
        swing();
        const int shape = R[attackdef::attackAnimation];
        switch (shape) {
            case 0: case 3: case 6: strike(shape); break;
            case 4:
                // Converging needs all eight pictures for one target, so with two or more targets
                // each gets a single circling picture instead.
                if (targets.size() >= 2) circle();
                else converge();
                break;
            case 7: projectile(); break;
            case 1: case 2: case 8: shots(shape); break;
            case 9: sweep(); break;
            case 5: stream(); break;
            case 10:
                for (int t : targets) emit({anim::inflict, t});
                hide(kWeaponSprite);
                break;
            default: break;
        }
    }
};

void dropAttack(BattleState& b, int A) {
    // A dropped attack costs nothing later either: what it was to use up is forgotten.
    b.f(A).pendingItemSlot = -1;
    b.f(A).pendingLevelMp = 0;
    // With -1 the battle loop counts as idle again: the ready meters run and the next queued
    // attack can start.
    b.currentAttack = -1;
}

}  // namespace

void buildAnimation(Game& g, BattleState& b) {
    const int A = b.attacker;
    Combatant& a = b.f(A);
    AnimationState& st = b.anim;
    // 1. Someone used the last one of the item.
    if (a.pendingItemSlot >= 0 && (a.pendingItemSlot > Inventory::kLast || (g.inv.stack(a.pendingItemSlot) >> 8 & 0xFF) == 0)) {
        // The count sits in bits 8 to 15 of the stack word: 0x0312 >> 8 & 0xFF is 3, while 0x0012
        // gives 0 and drops the attack.
        dropAttack(b, A);
        return;
    }
    // 2.
    AttackDef& R = st.attackRecord;
    readAttackDef(g, b.currentAttack, R);
    storeAttackPicture(g, b, R[attackdef::picture]);
    loadBattlePalette(g, b, kAttackPaletteSlot, R[attackdef::palette]);
    // The pictures keep what the last attack left in them. Only shapes 3 and 8 set a height, so
    // without this reset another shape could hang in the air.
    for (int i = kFirstAttackSprite; i <= kLastAttackSprite; ++i) {
        BattleSprite& s = b.s(i);
        s.palette = kAttackPaletteSlot;
        s.frame = 0;
        s.z = 0;
        s.cyclePos = 0;
    }
    // 3. Targets no longer shown drop out, unless the attack may revive them.
    a.keepTargetBits = 0;
    std::vector<int> targets;
    for (int i = 0; i < kCombatants; ++i) {
        const int t = a.targetList[static_cast<std::size_t>(i)];
        // Unused places hold -1, and they may stand between used ones, so the whole list is looked
        // through.
        if (t < 0 || t >= kCombatants) continue;
        if (b.s(t).shown == 1 || R[attackdef::targetClass] == targetclass::alliesAndFallen) targets.push_back(t);
    }
    // The list is closed up in its old order: 4, 2, 7 with 2 no longer shown becomes 4, 7, -1. It
    // can be wiped only now that the kept targets are in the vector.
    a.targetList.fill(-1);
    for (std::size_t i = 0; i < targets.size(); ++i) a.targetList[i] = targets[i];
    st.targetCount = static_cast<int>(targets.size());
    if (targets.empty()) {
        dropAttack(b, A);
        return;
    }
    // 4.
    st.attackElements.fill(0);
    bool anyElement = false;
    for (int e = 0; e < 8; ++e) {
        // Place 0 stands for an attack without an element and places 1 to 8 for the elements. With
        // only the element at e = 2 set, place 3 is 1 and place 0 is 0; with none set, place 0 is
        // 1.
        st.attackElements[static_cast<std::size_t>(1 + e)] = attackBit(R, attackbit::element + e);
        anyElement = anyElement || attackBit(R, attackbit::element + e);
    }
    st.attackElements[0] = anyElement ? 0 : 1;
    st.costsPending = 1;
    a.attackedBits = 0;
    const int m = isEnemy(A) ? 1 : 0;
    st.length = 0;
    st.progPos = 0;
    st.animWait = 0;
    // 5. The hero's weapon.
    if (isHero(A)) {
        // The two halves of this stat are separate numbers: cur is the weapon's picture and max
        // its palette.
        const auto& weapon = g.party.slots[static_cast<std::size_t>(A)].stats[stat::weaponPicture];
        storeWeaponPicture(g, b, weapon[stat::cur]);
        loadBattlePalette(g, b, kWeaponPaletteSlot, weapon[stat::max]);
        b.s(kWeaponSprite).palette = kWeaponPaletteSlot;
    }
    // 6. The hits.
    const int luck = a.cur(11);
    // The test keeps randomInt from getting a limit of zero or less: a luck of -1 adds nothing and
    // makes no random draw.
    const int h = R[attackdef::hits] + (luck + 1 > 0 ? randomInt(g.rng, luck + 1) : 0);
    Builder bd{g, b, st, A, R, targets, isHero(A), m, attackBit(R, attackbit::noMirror) ? 0 : m};
    bd.opening();
    // The ending is measured once on a trial that is taken back: every hit that fits before it
    // goes in. A hit that does not fit is taken back whole, with its random draws, and ends the hits.
    const int opened = st.length;
    // The size depends only on the attacker animation and the number of targets, and nothing
    // random is drawn, so the real ending takes the same room. A hero with animation 0 and two
    // targets needs 12 words to step back, 6 for the standing frames and 1 for the end: 19.
    bd.ending();
    const int endingWords = st.length - opened;
    st.length = opened;
    for (int i = 0; i < h; ++i) {
        const int before = st.length;
        const Random drawn = g.rng;
        bd.hit();
        // Both tests are needed: after a refused command the length can still look small enough,
        // and a hit that went in whole can still leave too little room for the ending.
        if (bd.full || st.length + endingWords > kProgramWords) {
            st.length = before;
            g.rng = drawn;
            bd.full = false;
            break;
        }
    }
    bd.ending();
    // Tells battleFrame to stop building and start playing, which it does in the same frame.
    b.animPrepared = 1;
}

}  // namespace qx
