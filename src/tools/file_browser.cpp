// The file browser's screen: the list, its cursor, and opening directories or choosing a file.
#include "tools/file_browser.h"

#include <array>

#include "core/frame.h"
#include "core/game.h"
#include "menus/widgets.h"

namespace qx {

namespace {

struct KindColours {
    int fg, bg;
};
// Root and path entries sit on a bar of their own colour; the others on the page.
constexpr std::array<KindColours, 4> kKindColours = {{{9, 8}, {9, 8}, {9, 0}, {7, 0}}};

constexpr int kListX = 10, kListY = 20, kRowHeight = 9;

void drawBrowser(Game& g, const BrowseList& list) {
    Platform& pf = g.pf;
    const int page = g.drawPage;
    fillBox(pf, 4, 3, 312, 14, 9, page);
    fillBox(pf, 5, 4, 310, 12, 1, page);
    edgePrint(pf, list.path, 8, 6, 15, page);
    fillBox(pf, 0, 190, 320, 10, 8, page);
    fillBox(pf, 4, 175, 312, 14, 9, page);
    fillBox(pf, 5, 176, 310, 12, 1, page);
    setTextColours(pf, 15, 0);
    drawText(pf, list.notice.empty() ? list.entries[static_cast<std::size_t>(list.cursor)].info : list.notice, 8, 178, page);
    setTextColours(pf, 7, 0);
    drawText(pf, "QUENDRIX version 20010522", 8, 190, page);
    setTextColours(pf, 15, 0);
    drawText(pf, ">", 0, kListY + kRowHeight * (list.cursor - list.top), page);
    const int last = smaller(list.top + kBrowseVisibleRows, static_cast<int>(list.entries.size()) - 1);
    for (int i = list.top; i <= last; ++i) {
        const BrowseEntry& e = list.entries[static_cast<std::size_t>(i)];
        const KindColours c = kKindColours[static_cast<std::size_t>(e.kind)];
        std::string text = e.text;
        // Entries on a bar are padded so that the bar runs the width of the list.
        if (c.bg != 0 && text.size() < static_cast<std::size_t>(kBrowseTextChars)) text.resize(kBrowseTextChars, ' ');
        setTextColours(pf, c.fg, c.bg);
        drawText(pf, text, kListX, kListY + kRowHeight * (i - list.top), page);
    }
    setTextColours(pf, 15, 0);
}

// Space or Enter on the cursor's entry: a directory becomes the current path (true: rebuild the
// list); a file is chosen into `chosen`.
bool actOnEntry(const BrowseList& list, std::string& path, std::string& chosen) {
    const BrowseEntry& e = list.entries[static_cast<std::size_t>(list.cursor)];
    switch (e.kind) {
        case BrowseKind::Root:  // the one root is always ready
        case BrowseKind::PathDir:
            path = e.target;
            return true;
        case BrowseKind::Subdir:
            path = list.path + e.target + "/";
            return true;
        case BrowseKind::File:
            chosen = list.path + e.target;
            return false;
    }
    return false;
}

}  // namespace

std::string runFileBrowser(Game& g, const std::string& pattern, const std::string& scratchDir, bool fadeIn) {
    Platform& pf = g.pf;
    // Start.
    bool fadePending = false;
    if (fadeIn) {
        std::array<Word, 768> dark{};
        dark[3 * 8] = dark[3 * 8 + 1] = dark[3 * 8 + 2] = 5;
        setPalette(pf, dark.data());
        fadePending = true;
    }
    BrowseList list;
    list.path = g.paths.currentDir;
    buildBrowseList(g, list, pattern, scratchDir);
    blankPage(pf, g.drawPage);
    beginFrame(g);

    for (;;) {
        // 1., 2.
        drawBrowser(g, list);
        swapAndShow(g);
        blankPage(pf, g.drawPage);
        if (fadePending) {
            fadePending = false;
            fadePaletteToTarget(pf, g.masterPalette.data(), g.fadeScratch.data());
            takeKeySnapshot(pf);
        }
        awaitFrameTimer(pf);
        // 3.
        beginFrame(g);
        g.frameToggle ^= 1;
        // 4.
        if (keyState(pf, scan::Esc) > 1) return "";
        // 5.
        listCursor(pf, list.cursor, list.top, 0, static_cast<int>(list.entries.size()) - 1, kBrowseVisibleRows);
        // 6.
        if (keyState(pf, scan::Space) > 1 || keyState(pf, scan::Enter) > 1) {
            std::string path = list.path, chosen;
            if (actOnEntry(list, path, chosen)) {
                list.path = path;
                buildBrowseList(g, list, pattern, scratchDir);
            } else if (!chosen.empty()) {
                return chosen;
            }
        }
    }
}

}  // namespace qx
