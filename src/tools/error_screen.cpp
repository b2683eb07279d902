// The error screen: names the missing data and lets the player end the program or go on.
#include "tools/error_screen.h"


#include "archive/graphics.h"
#include "menus/widgets.h"
#include "core/game.h"
#include "platform/verbose.h"

namespace qx {

namespace {
constexpr std::size_t kLineChars = 37;  // what fits inside the box
constexpr char kShortened[] = "...";

// Where a line may end after message[0 .. at): before a space, or just after a "/" of a path.
bool breaksAt(const std::string& s, std::size_t at) {
    if (at == 0 || at >= s.size()) return false;
    return s[at] == ' ' || s[at - 1] == '/';
}

// The end of a text that runs past one line, shortened in front: it names the missing lump. It
// starts at a word or path component when one lies within reach.
std::string tailOf(const std::string& text) {
    const std::size_t room = kLineChars - (sizeof kShortened - 1);
    std::size_t from = text.size() - room;
    for (std::size_t at = from; at < text.size(); ++at)
        if (breaksAt(text, at)) {
            from = text[at] == ' ' ? at + 1 : at;
            break;
        }
    return kShortened + text.substr(from);
}

}  // namespace

MessageLines wrapErrorMessage(const std::string& message) {
    if (message.size() <= kLineChars) return {message, ""};
    // The last place within the first line where the rest still fits on the second, a space before
    // a "/"; else the last place at all, and the rest shortened in front. A single word longer
    // than a line is kept whole as far as it fits.
    std::size_t cut = 0;
    for (bool spacesOnly : {true, false}) {
        for (std::size_t at = kLineChars; at > 0 && cut == 0; --at) {
            if (!breaksAt(message, at) || (spacesOnly && message[at] != ' ')) continue;
            const std::size_t restFrom = message[at] == ' ' ? at + 1 : at;
            if (message.size() - restFrom <= kLineChars) cut = at;
        }
        if (cut != 0) break;
    }
    if (cut == 0)
        for (std::size_t at = kLineChars; at > 0 && cut == 0; --at)
            if (breaksAt(message, at)) cut = at;
    if (cut == 0) cut = kLineChars;
    std::string first = message.substr(0, cut);
    std::string rest = message.substr(message[cut] == ' ' ? cut + 1 : cut);
    if (rest.size() > kLineChars) rest = tailOf(rest);
    return {first, rest};
}

std::string screenFormOf(const Paths& paths, const std::string& message) {
    // The scratch directory's name ends in a random part, which differs from run to run: left out,
    // two runs with the same input show the same screen.
    std::string dir = paths.tempDir;
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    const std::size_t slash = dir.rfind('/');
    const std::size_t dash = dir.rfind('-');
    if (dir.empty() || dash == std::string::npos || (slash != std::string::npos && dash < slash)) return message;
    const std::string stable = dir.substr(0, dash + 1) + "*";
    std::string out = message;
    for (std::size_t at = out.find(dir); at != std::string::npos; at = out.find(dir, at + stable.size()))
        out.replace(at, dir.size(), stable);
    return out;
}

int showError(Game& g, const std::string& message) {
    Platform& pf = g.pf;
    // An automated run sees no screen: the message goes to standard error as it appears.
    sayOnTerminal(message);
    // The screen may have been faded to black (start-up fades out before it loads the core
    // lumps): show the error through the master palette so that it can be read.
    setPalette(pf, g.masterPalette.data());
    showPage(pf, 0);
    centreBox(pf, 160, 100, 300, 180, 3, 0);
    setTextColours(pf, 15, 0);
    const MessageLines lines = wrapErrorMessage(screenFormOf(g.paths, message));
    drawText(pf, lines.first, centreTextX(lines.first, 160), 20, 0);
    if (!lines.second.empty()) drawText(pf, lines.second, centreTextX(lines.second, 160), 28, 0);
    setTextColours(pf, 7, 0);
    drawText(pf, "Press ESC to cleanly close QUENDRIX", 15, 40, 0);
    drawText(pf, "or any other key to ignore the", 15, 50, 0);
    drawText(pf, "error and try to continue playing.", 15, 60, 0);
    // Started from the desktop, the player's messages are in a log file: say which.
    if (!pf.terminalLog.empty()) {
        drawText(pf, "The message is kept in", 15, 76, 0);
        const MessageLines log = wrapErrorMessage(pf.terminalLog);
        drawText(pf, log.first, 15, 86, 0);
        if (!log.second.empty()) drawText(pf, log.second, 15, 94, 0);
    }
    // Drawn straight onto the displayed page: put it on screen.
    showPage(pf, 0);

    int key = waitForKeyPress(pf);
    if (key != scan::Esc) return key;

    // Escape ends the program here, without the clean exit.
    removeMusicTimer(pf);
    resetSynth(pf);
    restoreVideoMode(pf);
    throw ErrorExit{message};
}

bool loadOrError(Game& g, const std::string& path, Word* array, std::size_t maxWords, const std::string& message) {
    if (loadMemoryImage(resolveName(path), array, maxWords * sizeof(Word))) {
        sayLoaded(g.pf, "loaded " + path);
        return true;
    }
    sayLoaded(g.pf, "missing " + path);
    showError(g, message);
    return false;
}

void loadSpritePaletteOrError(Game& g, std::span<std::uint8_t> table, int slot, int palette, bool& reported) {
    if (loadSpritePalette(table, slot, palette, g.paths.lumpBase) || reported) return;
    reported = true;
    showError(g, spritePalettesMissingMessage(g.paths.lumpBase));
}

}  // namespace qx
