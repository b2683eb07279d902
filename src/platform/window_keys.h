// The window's own key combinations (Alt + Enter for fullscreen, and the comfort keys) stay out of
// the game: Alt's press is withheld until it is known not to start one, and neither key of a
// combination reaches the game. The window and the page share this rule.
#pragma once

namespace qx {

struct AltCombinations {
    static constexpr int altCode = 56, enterCode = 28;
    enum class Alt { Up, Withheld, Delivered, Combination };
    Alt alt = Alt::Up;
    bool enterSwallowed = false;

    bool altHeld() const { return alt != Alt::Up; }
    // A key of a combination went down: the game keeps its Alt if it already saw it, else never sees it.
    void combination() {
        if (alt == Alt::Withheld) alt = Alt::Combination;
    }

    // Filters one key event: false when the event belongs to the window (Alt itself, or Alt + Enter,
    // for which `fullscreen` is called); true when the caller passes the key on, after any withheld
    // Alt press has been given to the game through `emit(down, code)`.
    template <class Emit, class Fullscreen>
    bool pass(bool down, int code, Emit emit, Fullscreen fullscreen) {
        if (code == altCode) {
            if (down) {
                if (alt == Alt::Up) alt = Alt::Withheld;
            } else {
                if (alt == Alt::Withheld) emit(true, altCode);
                if (alt != Alt::Combination) emit(false, altCode);
                alt = Alt::Up;
            }
            return false;
        }
        if (code == enterCode && down && altHeld()) {
            fullscreen();
            combination();
            enterSwallowed = true;
            return false;
        }
        if (code == enterCode && !down && enterSwallowed) {
            enterSwallowed = false;
            return false;
        }
        if (down && alt == Alt::Withheld) {
            emit(true, altCode);
            alt = Alt::Delivered;
        }
        return true;
    }
};

}  // namespace qx
