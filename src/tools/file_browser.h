// The file browser: the screen from which the player picks a game file when none was given.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qx {

struct Game;

// What a list entry is; the kinds are drawn in their own colours.
enum class BrowseKind { Root = 0, PathDir = 1, Subdir = 2, File = 3 };

struct BrowseEntry {
    std::string text;      // what the list shows
    BrowseKind kind = BrowseKind::File;
    std::string target;    // root and path entries: the directory (with "/"); others: the name on disk
    std::string info;      // shown in the bar at the bottom while the cursor is on the entry
};

constexpr int kBrowseMaxEntries = 256;
constexpr int kBrowseVisibleRows = 16;    // rows below the first visible one (17 on screen)
constexpr int kBrowseTextChars = 38;
constexpr std::uint64_t kBrowseTitleBudgetMicros = 15'000'000;  // titles are read for 15 seconds at most

struct BrowseList {
    std::string path;  // the current path, always ending in "/"
    std::vector<BrowseEntry> entries;
    int cursor = 0, top = 0;
    std::string notice;       // shown in the bar in place of the entry's info: what keeps the list short of titles
    bool noticeSaid = false;  // the notice reached standard error
};

// Microseconds of some steady clock; the budget for reading titles is measured on it.
using BrowseClock = std::function<std::uint64_t()>;

// The title and description of a game file from its "BROWSE.TXT" lump, unpacked into scratchDir
// (ending in "/") and deleted again. False when the file has no such lump or it cannot be read.
bool readBrowseText(Game& g, const std::string& gameFile, const std::string& scratchDir, std::string& title,
                    std::string& description);

// Builds the list of list.path: the root, the directories of the path, the subdirectories and the
// files matching `pattern` (with their titles while the budget lasts and the scratch directory can
// be written; else the list's notice says why), sorted, with the cursor placed. Progress marks go
// onto the displayed page. A null clock is the backend's.
void buildBrowseList(Game& g, BrowseList& list, const std::string& pattern, const std::string& scratchDir,
                     const BrowseClock& clock = nullptr);

// Runs the browser from the program's current directory. Returns the chosen file's path, or an
// empty text when the player pressed Escape. fadeIn: the palette has not been set up yet.
std::string runFileBrowser(Game& g, const std::string& pattern, const std::string& scratchDir, bool fadeIn);

}  // namespace qx
