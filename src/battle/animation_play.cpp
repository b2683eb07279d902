// Playing the animation program of the current attack, a few commands a frame.
#include "battle/animation.h"

#include "battle/battle_state.h"
#include "battle/inflict.h"
#include "core/game.h"

namespace qx {

using namespace battle;

namespace {

// Hidden sprites count too, since moveSprites steps them all the same; waitAll therefore lasts
// until the slowest movement of any of them has ended.
bool anySpriteMoving(BattleState& b) {
    for (int i = 0; i <= kLastAttackSprite; ++i) {
        const BattleSprite& s = b.s(i);
        if (s.stepsX != 0 || s.stepsY != 0 || s.stepsZ != 0) return true;
    }
    return false;
}

// Rounded to whole pixels per step, so the end point can be missed slightly: 50 pixels in 4 steps
// give 12.5, rounded to the even 12, and the sprite stops at 48.
int speedToward(int to, int from, int steps) { return steps == 0 ? 0 : static_cast<int>(roundHalfEven(static_cast<double>(to - from) / steps)); }

// Everyone back in place, then the checks of a finished attack.
void endProgram(Game& g, BattleState& b) {
    for (int h = 0; h < kHeroes; ++h) {
        const Combatant& f = b.f(h);
        // Strictly below a fifth of the maximum: 19 of 100 is weak, 20 is not.
        if (f.stats[0][0] < f.stats[0][1] / 5.0 && b.victoryStep == 0) b.s(h).frame = frameWeak;
        b.s(h).x = heroHomeX(h);
        b.s(h).y = heroHomeY(h);
    }
    for (int e = kFirstEnemy; e <= kLastEnemy; ++e) {
        // moveSprites is sliding a fleeing enemy off the screen; a reset would bring it back.
        if (b.f(e).fleeingAway) continue;
        const int k = e - kFirstEnemy;
        b.s(e).x = b.formation[static_cast<std::size_t>(formationdef::slotWords * k + formationdef::x)];
        b.s(e).y = b.formation[static_cast<std::size_t>(formationdef::slotWords * k + formationdef::y)];
    }
    b.currentAttack = -1;
    afterAttack(g, b);
}

// Command lengths by code; 0 marks a code the builders never produce.
constexpr int kLength[16] = {1, 0, 6, 5, 0, 2, 2, 3, 6, 1, 2, 3, 0, 2, 2, 4};

}  // namespace

// animWait decides what a call does: above 0 it counts down, -1 waits for the movements to end, 0
// runs commands until one of them sets a wait or the attack ends. Commands between two waits thus
// take effect together.
void playAnimation(Game& g, BattleState& b) {
    AnimationState& st = b.anim;
    // 1.
    if (st.animWait >= 1) {
        --st.animWait;
        return;
    }
    if (st.animWait == -1) {
        if (anySpriteMoving(b)) return;
        st.animWait = 0;
    }
    // 2.
    const int A = b.attacker;
    while (st.animWait == 0 && b.currentAttack >= 0) {
        const int at = st.progPos;
        const int code = at < st.length ? st.program[static_cast<std::size_t>(at)] : anim::end;
        const int length = code >= 0 && code < 16 ? kLength[code] : 0;
        // Running out of words, an unknown code and a command cut short all count as the end, so
        // no command runs with operands missing.
        if (code == anim::end || length == 0 || at + length > st.length) {
            endProgram(g, b);
            return;
        }
        auto op = [&](int i) { return static_cast<int>(st.program[static_cast<std::size_t>(at + i)]); };
        st.progPos += length;
        // Not a sprite for every code: for wait it is the count, for waitAll the word of the next
        // command, and neither uses s.
        const int sprite = op(1);
        const bool validSprite = sprite >= 0 && sprite < kSprites;
        // Takes the writes when the sprite number is out of range.
        BattleSprite dummy;
        BattleSprite& s = validSprite ? b.s(sprite) : dummy;
        switch (code) {
            case anim::move: s.stepsX = op(2), s.stepsY = op(3), s.speedX = op(4), s.speedY = op(5); break;
            case anim::place: s.x = op(2), s.y = op(3), s.mirrored = op(4); break;
            case anim::show: s.shown = 1; break;
            case anim::hide: s.shown = 0; break;
            case anim::setFrame:
                if (isHero(sprite) || sprite >= kWeaponSprite) s.frame = op(2);
                if (isHero(sprite)) b.f(sprite).walkCycle = 0;
                break;
            case anim::moveTo:
                // The speed is measured from where the sprite is now, not from where the builder
                // expected it.
                s.speedX = speedToward(op(2), s.x, op(4)), s.stepsX = op(4);
                s.speedY = speedToward(op(3), s.y, op(5)), s.stepsY = op(5);
                break;
            case anim::waitAll: st.animWait = -1; break;
            case anim::inflict:
                if (sprite >= 0 && sprite < kCombatants) {
                    inflict(g, b, A, sprite);
                    payCostsAndCheck(g, b, A, sprite);
                }
                break;
            case anim::height: s.z = op(2); break;
            case anim::wait: st.animWait = op(1); break;
            case anim::walkFlip:
                s.frame = 0;
                if (isHero(sprite)) b.f(sprite).walkCycle ^= 1;
                break;
            case anim::rise: s.stepsZ = op(2), s.speedZ = op(3); break;
            default: break;
        }
    }
    // Every hero fell during an inflict step: the program stops here, and the finished attack's
    // checks still run so that the defeat is seen.
    if (b.currentAttack < 0) endProgram(g, b);
}

}  // namespace qx
