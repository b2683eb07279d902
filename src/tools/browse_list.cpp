// The file browser's list: the root, the path, the subdirectories and the game files with their
// titles, sorted the browser's way.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "tools/file_browser.h"
#include "archive/unlump.h"
#include "platform/native_files.h"
#include "platform/verbose.h"

namespace qx {

namespace {

constexpr char kProbeFile[] = "qxbrowse.tmp";
constexpr char kBrowseLump[] = "BROWSE.TXT";  // stored upper case; the pattern below matches it
constexpr char kBrowsePattern[] = "browse.txt";
constexpr int kBrowseRecordBytes = 40;         // a length word and 38 characters
constexpr int kProgressX = 6, kProgressY = 177, kSortMarkY = 186;
constexpr std::uint64_t kProgressShowMicros = 100000;

std::string upperCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The titles are unpacked into the scratch directory: why nothing can be written there, if so.
std::string scratchProblem(const std::string& scratchDir) {
    const std::string probe = scratchDir + kProbeFile;
    int err = 0;
    const int fd = openDescriptor(probe, OpenFor::Writing, false, err);
    if (fd < 0) return systemReason(err);
    err = writeDescriptor(fd, "\r\n", 2) == 2 ? 0 : errno != 0 ? errno : ENOSPC;
    if (!closeDescriptor(fd) && err == 0) err = errno;
    removeFile(probe);
    return err == 0 ? "" : systemReason(err);
}

// Hidden names (and "." and "..") are never offered.
bool hidden(const std::string& name) { return name.empty() || name[0] == '.'; }

// The entry a new name goes into: a new one while there is room, else the last one again.
BrowseEntry& entryForNewName(BrowseList& list) {
    if (static_cast<int>(list.entries.size()) < kBrowseMaxEntries) return list.entries.emplace_back();
    return list.entries.back() = BrowseEntry{};
}

// One length-prefixed text of the browse lump, its length used within 0..38.
std::string browseRecordText(const Word* record) {
    int length = clampValue(record[0], 0, kBrowseTextChars);
    std::string text(static_cast<std::size_t>(length), ' ');
    copyBufferToString(record, 2, text);
    return text;
}

// Sorting passes: a bubble sort of entries from..last by `before`, one progress mark per outer pass.
template <class Before>
void bubblePass(Game& g, BrowseList& list, int from, int& mark, Before before) {
    const int last = static_cast<int>(list.entries.size()) - 1;
    for (int end = last; end > from; --end) {
        fillBox(g.pf, kProgressX + mark++, kSortMarkY, 2, 2, 9, g.shownPage);
        for (int i = from; i < end; ++i) {
            auto& e = list.entries;
            if (before(e[static_cast<std::size_t>(i + 1)], e[static_cast<std::size_t>(i)]))
                std::swap(e[static_cast<std::size_t>(i)], e[static_cast<std::size_t>(i + 1)]);
        }
    }
}

int firstLetter(const BrowseEntry& e) { return e.text.empty() ? 0 : std::toupper(static_cast<unsigned char>(e.text[0])); }

}  // namespace

bool readBrowseText(Game& g, const std::string& gameFile, const std::string& scratchDir, std::string& title,
                    std::string& description) {
    const std::string lump = scratchDir + kBrowseLump;
    std::remove(lump.c_str());  // never the text of the file before
    extractMatchingLumps(gameFile, kBrowsePattern, scratchDir, std::span<Word>(g.recordBuffer));
    if (!fileExists(lump)) return false;
    Word* buffer = g.recordBuffer.data();
    bindRecordBuffer(g.pf, buffer, kBrowseRecordBytes, -1);
    std::fill(buffer, buffer + kBrowseRecordBytes / 2, Word{0});
    readRecord(g.pf, lump, 0, 0);
    title = browseRecordText(buffer);
    std::fill(buffer, buffer + kBrowseRecordBytes / 2, Word{0});
    readRecord(g.pf, lump, 1, 0);
    description = browseRecordText(buffer);
    std::remove(lump.c_str());
    return true;
}

void buildBrowseList(Game& g, BrowseList& list, const std::string& pattern, const std::string& scratchDir,
                     const BrowseClock& clock) {
    Platform& pf = g.pf;
    auto now = [&]() -> std::uint64_t { return clock ? clock() : pf.backend != nullptr ? pf.backend->nowMicros() : 0; };
    // The list works with "/" between the directories, on every system.
    for (char& c : list.path)
        if (isPathSeparator(c)) c = '/';
    if (list.path.empty() || list.path.back() != '/') list.path += '/';
    const int oldCursor = list.cursor;
    list.entries.clear();

    // 1. The progress bar, one mark for every name read.
    fillBox(pf, 5, 176, 310, 12, 1, g.shownPage);
    int step = 0;
    // In a window the marks are put on screen as they come, a few times a second, so that a slow
    // directory shows its progress (and the window stays alive).
    const bool window = pf.backend != nullptr && !pf.backend->simulated();
    std::uint64_t shownAt = window ? pf.backend->nowMicros() : 0;
    auto progress = [&] {
        fillBox(pf, kProgressX + step++, kProgressY, 2, 5, 9, g.shownPage);
        if (window && pf.backend->nowMicros() - shownAt >= kProgressShowMicros) {
            showPage(pf, g.shownPage);
            shownAt = pf.backend->nowMicros();
        }
    };
    const std::uint64_t started = now();
    // Without a writable scratch directory the list still shows every name, but no titles.
    const std::string problem = scratchProblem(scratchDir);
    list.notice = problem.empty() ? "" : "No titles: cannot write scratch files";
    if (!problem.empty() && !list.noticeSaid) {
        sayOnTerminal("cannot write in the scratch directory " + scratchDir + ": " + problem +
                      "; the browser shows file names without game titles");
        list.noticeSaid = true;
    }

    // 2. The root, 3. the directories of the path.
    for (const std::string& root : fileSystemRoots()) list.entries.push_back({root, BrowseKind::Root, root, "Drive"});
    for (std::size_t from = std::max<std::size_t>(1, pathRoot(list.path).size()); from < list.path.size();) {
        std::size_t slash = list.path.find('/', from);
        if (slash == std::string::npos) break;
        if (slash > from)
            list.entries.push_back({list.path.substr(from, slash - from) + "/", BrowseKind::PathDir,
                                    list.path.substr(0, slash + 1), "Directory"});
        from = slash + 1;
    }
    const int sortFrom = static_cast<int>(list.entries.size());

    // The names are taken straight from the directory rather than through a list file in the
    // scratch directory: a name may hold a line break, and the list must not come up empty when
    // the scratch directory cannot be written.
    // 4. Subdirectories, shown upper case, opened by their own names.
    for (const std::string& name : matchingFileNames(list.path + "*.*", kDirectoryAttribute)) {
        progress();
        std::string shown = upperCase(name);
        if (hidden(name) || endsWith(shown, ".TMP") || !dirReadable(list.path + name)) continue;
        entryForNewName(list) = {shown, BrowseKind::Subdir, name, "Subdirectory"};
    }

    // 5., 6. Game files, with their titles while the budget lasts. 7. Without a title the entry
    // shows the file's own name, which is its long name here. Only the last of the names beyond
    // the room for entries stays, so only its title is read.
    std::vector<std::string> files = matchingFileNames(list.path + pattern, 0);
    std::size_t lastShown = files.size();
    for (std::size_t k = 0; k < files.size(); ++k)
        if (!hidden(files[k])) lastShown = k;
    for (std::size_t k = 0; k < files.size(); ++k) {
        const std::string& name = files[k];
        progress();
        if (hidden(name)) continue;
        BrowseEntry& e = entryForNewName(list);
        e = {name, BrowseKind::File, name, ""};
        bool overwritten = static_cast<int>(list.entries.size()) == kBrowseMaxEntries && k != lastShown;
        std::string title, description;
        if (!overwritten && problem.empty() && now() - started < kBrowseTitleBudgetMicros &&
            readBrowseText(g, list.path + name, scratchDir, title, description) && !title.empty()) {
            e.text = title;
            e.info = description;
        }
    }

    // 8. By first letter without case, then subdirectories before files; root and path stay first.
    int mark = 0;
    bubblePass(g, list, sortFrom, mark, [](const BrowseEntry& a, const BrowseEntry& b) { return firstLetter(a) < firstLetter(b); });
    bubblePass(g, list, sortFrom, mark, [](const BrowseEntry& a, const BrowseEntry& b) { return a.kind < b.kind; });

    // 9. The cursor on the last path entry, then on the first file.
    const int last = static_cast<int>(list.entries.size()) - 1;
    if (oldCursor > last) list.cursor = list.top = 0;
    list.cursor = sortFrom - 1;
    for (int i = sortFrom; i <= last; ++i)
        if (list.entries[static_cast<std::size_t>(i)].kind == BrowseKind::File) {
            list.cursor = i;
            break;
        }
    // The cursor must be on screen: 17 rows show from the first visible one.
    list.top = clampValue(list.top, list.cursor - kBrowseVisibleRows, list.cursor);
}

}  // namespace qx
