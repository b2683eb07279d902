// The debug editor: one entry of a word array at a time, as a number or bit by bit.
#include "tools/debug_tools.h"

#include "core/frame.h"
#include "core/game.h"
#include "menus/menu_common.h"
#include "menus/widgets.h"

namespace qx {

namespace {

namespace key {
constexpr int minus = 12, equals = 13, backspace = 14, kpMinus = 74, kpPlus = 78, insert = 82, del = 83;
constexpr int rshift = 54, c = 46, v = 47;
constexpr int digits[10] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};  // 1..9, then 0
// Bits 0..15: the keys 0..9, then A..F.
constexpr int bits[16] = {11, 2, 3, 4, 5, 6, 7, 8, 9, 10, 30, 48, 46, 32, 18, 33};
}  // namespace key

// A state above 1 counts as pressed and above 0 as down, so a pressed key also passes the down
// test.
bool pressed(Game& g, int code) { return keyState(g.pf, code) > 1; }
bool down(Game& g, int code) { return keyState(g.pf, code) > 0; }

// The number of a text of decimal digits, at most 32767.
int digitsValue(const std::string& text) {
    int v = 0;
    // Capping at every digit keeps the product small, so text of any length cannot overflow:
    // "99999" goes 9, 99, 999, 9999, 32767. Empty text gives 0.
    for (char ch : text) v = smaller(v * 10 + (ch - '0'), 32767);
    return v;
}

std::string bitText(Word value) {
    std::string s;
    // Bit 0 comes first, so 5 reads 1010000000000000 and each digit stands under its key in the
    // heading.
    for (int b = 0; b < 16; ++b) s += wordBit(value, b) ? '1' : '0';
    return s;
}

void drawEditor(Game& g, const Word* array, const std::string& name, int index, int row, int blink) {
    Platform& pf = g.pf;
    const int page = g.drawPage;
    edgePrint(pf, "DEBUG MODE", 120, 50, 15, page);
    centreBox(pf, 160, 100, 140, 60, 1, page);
    const Word value = array[index];
    const std::string rows[3] = {name + "(" + std::to_string(index) + ")", "value =" + numberText(value),
                                 bitText(value)};
    for (int r = 0; r < 3; ++r)
        edgePrint(pf, rows[r], centreTextX(rows[r], 160), 80 + 10 * r, r == row ? 14 + blink : 7, page);
    edgePrint(pf, "0123456789ABCDEF", 96, 110, 6, page);
}

}  // namespace

int editNumberField(Game& g, int value, int min, int max, int decreaseKey, int increaseKey) {
    // 1.
    if (pressed(g, increaseKey)) return loopVar(value, min, max, 1);
    // A step returns at once, so digits and clipboard keys of the same frame are ignored.
    if (pressed(g, decreaseKey)) return loopVar(value, min, max, -1);
    // 2.-3. The number is taken from its digits again only when one of the editing keys acted, so
    // that an entry of -32768 (which has no five-digit form within 32767) is not changed by being
    // looked at.
    std::string text = value == 0 ? "" : std::to_string(value < 0 ? -static_cast<long>(value) : value);
    // The text holds only the magnitude. From 0 the sign is 0, so a sign key has no effect and
    // typed digits give a positive number.
    int sign = value > 0 ? 1 : (value < 0 ? -1 : 0);
    bool edited = false;
    if (pressed(g, key::backspace) && !text.empty()) {
        text.pop_back();
        edited = true;
    }
    for (int k = 0; k < 10; ++k)
        if (pressed(g, key::digits[k])) {
            // Index 0 gives '1' and index 9 wraps to '0', matching the order of the key table.
            text += static_cast<char>('0' + (k + 1) % 10);
            edited = true;
        }
    if (min < 0 && (pressed(g, key::minus) || pressed(g, key::equals) || pressed(g, key::kpMinus) ||
                    pressed(g, key::kpPlus))) {
        sign = -sign;
        edited = true;
    }
    if (edited) {
        // A sign key on -32768 reads "32768" back as 32767, and the flipped sign makes it 32767.
        value = digitsValue(text);
        if (sign != 0) value *= sign;
    }
    // 4.
    const bool ctrl = down(g, scan::Ctrl), shift = down(g, scan::LShift) || down(g, key::rshift);
    if ((ctrl && pressed(g, key::insert)) || (down(g, key::del) && shift) || (ctrl && pressed(g, key::c)))
        g.debug.copyValue = static_cast<Word>(value);
    // Copying comes first and takes the number as just edited, before the clamp. A pasted number
    // is still clamped: 500 becomes 100 in a field that ends at 100.
    if ((pressed(g, key::insert) && shift) || (ctrl && pressed(g, key::v))) value = g.debug.copyValue;
    // 5.
    return smaller(larger(min, value), max);
}

// The array needs highestIndex + 1 entries. Changes go straight into it, so Escape leaves without
// undoing them.
void runDebugEditor(Game& g, Word* array, const std::string& name, int highestIndex) {
    Platform& pf = g.pf;
    blankPage(pf, 0);
    blankPage(pf, 1);
    takeKeySnapshot(pf);
    int index = 0, row = 0, blink = 0;
    for (;;) {
        beginFrame(g);
        blink ^= 1;
        // 1.
        if (pressed(g, scan::Esc)) break;
        // 2.
        if (pressed(g, scan::Up)) row = larger(row - 1, 0);
        if (pressed(g, scan::Down)) row = smaller(row + 1, 2);
        // 3.
        if (row == 0) index = editNumberField(g, index, 0, highestIndex, scan::Left, scan::Right);
        // The entry is written back every frame, even with no key pressed, so an unedited value
        // must come through unchanged.
        if (row == 1) array[index] = static_cast<Word>(editNumberField(g, array[index], -32768, 32767, scan::Left, scan::Right));
        // Here the digit keys flip bits instead of typing: 0 toggles bit 0 and A toggles bit 10.
        if (row == 2)
            for (int b = 0; b < 16; ++b)
                if (pressed(g, key::bits[b])) writeFlagBit(array, index, b, wordBit(array[index], b) ? 0 : 1);
        // 4.
        drawEditor(g, array, name, index, row, blink);
        // 5.
        swapAndShow(g);
        blankPage(pf, g.drawPage);
        awaitFrameTimer(pf);
    }
}

}  // namespace qx
