// Opening a text box (its "instead" chain, tag changes, backdrop and song) and drawing it.
#include "dialogue/textbox.h"

#include "archive/graphics.h"
#include "core/calls.h"
#include "core/game.h"
#include "dialogue/tags.h"
#include "menus/menu_common.h"
#include "menus/records.h"
#include "menus/widgets.h"
#include "platform/music.h"
#include "platform/text.h"

namespace qx {

namespace {

// Byte offsets in the 400-byte record. The eight lines of 38 bytes fill 0 to 303, the 21
// conditional words fill 305 to 346, and the seven appearance words fill 386 to 399, the end of
// the record.
constexpr int kLinesByte = 0, kConditionalsByte = 305, kFlagsByte = 348;
constexpr int kChoiceTextByte[2] = {349, 367}, kChoiceTagByte[2] = {364, 382};
constexpr int kChoiceTextBytes = 15;
constexpr int kAppearanceByte = 386;

// The conditionals start at an odd byte, so a value can straddle two record words and is put
// together from single bytes, low byte first: 0x2C then 0x01 gives 300.
Word wordAtByte(const Word* record, int byte) {
    return static_cast<Word>(wordByte(record, byte) | (wordByte(record, byte + 1) << 8));
}

// The bytes of a fixed-width text field up to its last non-zero byte.
std::string fieldText(const Word* record, int byte, int width) {
    // Zero bytes inside the text stay, since trimming works only from the end; a field of zeros
    // gives an empty string.
    std::string s;
    for (int i = 0; i < width; ++i) s += static_cast<char>(wordByte(record, byte + i));
    while (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
}

}  // namespace

void decodeTextBox(const Word* record, TextBoxState& box) {
    for (int i = 0; i < 8; ++i)
        box.lines[static_cast<std::size_t>(i)] = fieldText(record, kLinesByte + kTextBoxLineBytes * i, kTextBoxLineBytes);
    for (int k = 0; k < boxcond::kWords; ++k)
        box.conditionals[static_cast<std::size_t>(k)] = wordAtByte(record, kConditionalsByte + 2 * k);
    box.flags = wordByte(record, kFlagsByte);
    for (int c = 0; c < 2; ++c) {
        box.choiceText[static_cast<std::size_t>(c)] = fieldText(record, kChoiceTextByte[c], kChoiceTextBytes);
        box.choiceTag[static_cast<std::size_t>(c)] = wordAtByte(record, kChoiceTagByte[c]);
    }
    for (int k = 0; k < boxlook::kWords; ++k)
        box.appearance[static_cast<std::size_t>(k)] = wordAtByte(record, kAppearanceByte + 2 * k);
}

void openTextBox(Game& g, int n) {
    TextBoxState& box = g.box;
    std::array<Word, kTextBoxRecordWords> record{};
    // Each box in the chain is decoded here, and only its lines and conditionals are copied at
    // once. Flags, choices and appearance wait until the chain has settled, so when a jump ends in
    // a script, box still has the earlier appearance and closeTextBox can tell whether a backdrop
    // must be undone.
    TextBoxState read;
    for (int jumps = 0;; ++jumps) {
        // 1.-2.
        box.choice = 0;
        readLumpRecord(g, ".say", kTextBoxRecordBytes, n, record.data());
        decodeTextBox(record.data(), read);
        box.lines = read.lines;
        box.conditionals = read.conditionals;
        // 3. The jump "instead"; a chain that loops is cut off and shows the box it has reached.
        if (jumps >= kMaxInsteadJumps || !tagCondition(g, box.conditionals[boxcond::insteadIf], false)) break;
        const int target = box.conditionals[boxcond::insteadTarget];
        // A negative target is a script number: -12 starts script 12. This path leaves
        // textBoxShowing as it was, which is how advanceTextBox learns that no new box opened.
        if (target < 0) {
            triggerScript(g, -target, "instead");
            box.speaker = -1;
            return;
        }
        // A box that names itself is shown at once instead of being read again until the jump
        // limit.
        if (target == n) break;
        n = target;
    }
    // 4.
    if (tagCondition(g, box.conditionals[boxcond::tagsIf], false)) {
        applyTagChange(g, box.conditionals[boxcond::tagChange1]);
        applyTagChange(g, box.conditionals[boxcond::tagChange2]);
    }
    // 5.
    box.choiceText = read.choiceText;
    box.choiceTag = read.choiceTag;
    box.flags = read.flags;
    box.appearance = read.appearance;
    // 6. The backdrop takes the map's place while the box is up.
    if (box.appearance[boxlook::backdrop] > 0)
        loadPageFromFile(g.pf, g.pageFile, g.paths.lumpBase + ".mxs", box.appearance[boxlook::backdrop] - 1, 3);
    // 7.
    if (box.appearance[boxlook::song] > 0)
        playSongFile(g.pf, g.paths.lumpBase + "." + std::to_string(box.appearance[boxlook::song] - 1));
    // 8.
    g.textBoxShowing = 8;
    box.allLinesDrawn = false;
}

// textBoxShowing counts down from 8 to 1 as lines appear: at 8 only the first line is drawn, at 1
// all eight are.
void drawTextBox(Game& g) {
    Platform& pf = g.pf;
    TextBoxState& box = g.box;
    const int position = box.appearance[boxlook::position], shrink = box.appearance[boxlook::shrink];
    const int scheme = box.appearance[boxlook::boxColour] + 1;
    // 1.
    if (!wordBit(box.flags, boxflag::noBox)) {
        // Shrinking moves the centre up by half of the height lost, so the top edge stays put: at
        // position 0, shrink 0 gives 48 and 88, shrink 5 gives 38 and 68, and both start at 4.
        const int y = position * 4 - 2 * shrink + 48, h = 88 - 4 * shrink;
        if (wordBit(box.flags, boxflag::solid)) centreBox(pf, 160, y, 312, h, scheme, g.drawPage);
        else centreFuzz(pf, 160, y, 312, h, scheme, g.drawPage);
    }
    // 2. One more line each frame.
    const int colour = box.appearance[boxlook::textColour] == 0 ? 15 : box.appearance[boxlook::textColour];
    for (int i = 0; i <= 8 - g.textBoxShowing && i < 8; ++i)
        edgePrint(pf, box.lines[static_cast<std::size_t>(i)], 7, 10 * i + 4 * position + 8, colour, g.drawPage);
    // Must come before the countdown below. After it, the flag would be set in the frame that drew
    // only seven lines.
    if (g.textBoxShowing == 1) box.allLinesDrawn = true;
    // 3.
    if (g.textBoxShowing > 1) --g.textBoxShowing;
    // 4. The choice box sits below the text box, or at the top when that would be too low.
    if (wordBit(box.flags, boxflag::choices)) {
        // With no shrink, position 10 gives 140, while position 16 gives 164 and moves the choices
        // to 20.
        int m = 100 - 4 * shrink + 4 * position;
        if (m > 160) m = 20;
        const int longest = static_cast<int>(larger(static_cast<int>(box.choiceText[0].size()),
                                                    static_cast<int>(box.choiceText[1].size())));
        centreBox(pf, 160, m + 12, 8 * longest + 10, 24, scheme, g.drawPage);
        for (int i = 0; i < 2; ++i) {
            const std::string& text = box.choiceText[static_cast<std::size_t>(i)];
            edgePrint(pf, text, centreTextX(text, 160), 10 * i + m + 2, box.choice == i ? 14 : 7, g.drawPage);
        }
    }
}

// The counter reaches 1 at the end of the frame that drew seven lines, so the flag is needed as
// well.
bool textBoxFullyShown(const Game& g) { return g.textBoxShowing == 1 && g.box.allLinesDrawn; }

void chooseTextBoxAnswer(Game& g) {
    if (!textBoxFullyShown(g)) return;
    const auto& controls = g.pf.input.controls;
    // With both keys down, the second test wins and choice 1 is selected.
    if (controls[ctl::Up] > 1) g.box.choice = 0;
    if (controls[ctl::Down] > 1) g.box.choice = 1;
}

void restorePictureBehind(Game& g) {
    const int shown = g.gen[GeneralData::shownBackdrop];
    if (shown > 0) loadPageFromFile(g.pf, g.pageFile, g.paths.lumpBase + ".mxs", shown - 1, 3);
    else reloadMapTileset(g);
}

}  // namespace qx
