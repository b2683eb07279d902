// The tag viewer over the map: five tags with their names and states.
#include "core/game.h"
#include "dialogue/tags.h"
#include "menus/menu_common.h"
#include "menus/widgets.h"
#include "tools/debug_tools.h"

namespace qx {

// Keys are handled before anything is drawn, so a cursor move shows in the same call. The list
// scrolls only as far as the cursor pushes it: with tagFirst 3 and the cursor at 10, tagFirst
// becomes 6 and tags 6 to 10 are listed.
void drawTagViewer(Game& g) {
    Platform& pf = g.pf;
    DebugToolsState& d = g.debug;
    constexpr int kMinus = 12, kEquals = 13, kKpMinus = 74, kKpPlus = 78;
    auto pressed = [&](int code) { return keyState(pf, code) > 1; };
    const bool ctrl = keyState(pf, scan::Ctrl) > 0;
    // 1.
    d.tagCursor = larger(d.tagCursor, 0);
    if (pressed(kKpMinus) || pressed(kMinus)) {
        // With Ctrl held the cursor stays where it is and its tag is written instead.
        if (ctrl) setTag(g, d.tagCursor, false);
        else d.tagCursor = larger(d.tagCursor - 1, 0);
    }
    if (pressed(kKpPlus) || pressed(kEquals)) {
        if (ctrl) setTag(g, d.tagCursor, true);
        else d.tagCursor = smaller(d.tagCursor + 1, kTagViewerLastTag);
    }
    // 2.
    d.tagFirst = clampValue(d.tagFirst, d.tagCursor - 4, d.tagCursor);
    // 3.
    fillBoxStippled(pf, 0, 0, 208, 50, kOutlineColour, g.drawPage);
    // 4.
    for (int t = d.tagFirst; t <= d.tagFirst + 4; ++t) {
        // Tags 0 and 1 take a fixed label, so tagName is not called for them.
        const std::string text = numberText(t) + " " + (t < 2 ? std::string(" Reserved Tag") : tagName(g, t));
        edgePrint(pf, text, 8, 10 * (t - d.tagFirst), tagCondition(g, t, false) ? 15 : 8, g.drawPage);
    }
    edgePrint(pf, "->", 0, 10 * (d.tagCursor - d.tagFirst), 15, g.drawPage);
}

}  // namespace qx
