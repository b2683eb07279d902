/*
 * Works on game archives from both sides: listing and extracting the entries of one already read,
 * and building a new one from a directory. Extraction selects entries by name pattern, checks each
 * chosen name and only then writes the file. Packing gathers the file names first, sorts them,
 * then reads and adds the files one at a time. Problems with single lumps go to the error list and
 * the work goes on, so a result can be partial.
 */
#include "lumps/lump_tool.h"

#include "platform/native_files.h"


#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace qx::authoring {

namespace fs = std::filesystem;

std::vector<std::string> listArchive(const ArchiveContents& contents) {
    std::vector<std::string> lines;
    for (const auto& e : contents.entries)
        lines.push_back(e.name + " " + std::to_string(e.data.size()) + " " + std::to_string(e.offset));
    return lines;
}

// Walks the pattern once with n as the position in name, without backtracking: "*.T" on "AB.T"
// skips A and B, stops at the dot, then matches ".T". Only the pattern is upper-cased, so letters
// in name must already be upper case to match.
bool lumpNameMatches(const std::string& patternIn, const std::string& name) {
    std::string pattern = upperCase(patternIn);
    if (pattern.empty()) return true;
    std::size_t n = 0;
    for (std::size_t p = 0; p < pattern.size(); ++p) {
        char c = pattern[p];
        if (c == '?') {
            if (n >= name.size() || name[n] == '.') return false;
            ++n;
        } else if (c == '*') {
            bool last = p + 1 >= pattern.size();
            char next = last ? '\0' : pattern[p + 1];
            // Skip name characters up to the next pattern character; never across a ".".
            while (true) {
                // The name ran out while skipping: a match only if the star ends the pattern, as
                // otherwise its next character was never found.
                if (n >= name.size()) {
                    if (last) return true;
                    return false;
                }
                if (!last && name[n] == next) break;
                if (name[n] == '.') return false;
                ++n;
            }
        } else {
            if (n >= name.size() || name[n] != c) return false;
            ++n;
        }
    }
    // Leftover name characters mean no match: "A?" fails on "ABC" with n at 2.
    return n == name.size();
}

namespace {

// Writes one extracted lump. A symbolic link in the way is never followed (it could point out of
// the directory): the lump is refused instead.
bool writeLumpFile(const fs::path& path, const Bytes& data, Errors& errors) {
    int err = 0;
    const int fd = openDescriptor(utf8Path(path), OpenFor::Writing, false, err);
    if (fd < 0) {
        errors.add(utf8Path(path), "", err == ELOOP ? "is a symbolic link; not written" : std::string("cannot be created: ") + systemReason(err));
        return false;
    }
    // A write may take only part of the data, so done advances by what was accepted until
    // everything is out. An interrupted call is retried; a result of 0 counts as failure, which
    // keeps the loop from spinning.
    std::size_t done = 0;
    while (done < data.size()) {
        const long long n = writeDescriptor(fd, data.data() + done, data.size() - done);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            closeDescriptor(fd);
            errors.add(path.string(), "", "write error");
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Closing can still report a failed write, so success is known only after it.
    if (!closeDescriptor(fd)) {
        errors.add(utf8Path(path), "", "write error");
        return false;
    }
    return true;
}

}  // namespace

int extractLumps(const ArchiveContents& contents, const std::vector<std::string>& patterns, const std::string& dir,
                 Errors& errors) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        errors.add(dir, "", "is not a directory");
        return 0;
    }
    int written = 0;
    for (const auto& e : contents.entries) {
        if (!patterns.empty() &&
            std::none_of(patterns.begin(), patterns.end(), [&](const std::string& p) { return lumpNameMatches(p, e.name); }))
            continue;
        // Must come before the join below: joining an absolute name to dir would discard dir.
        std::string why = lumpNameProblem(e.name);
        if (!why.empty()) {
            errors.add("lump at offset " + std::to_string(e.offset), "", "not extracted: " + why);
            continue;
        }
        if (writeLumpFile(fs::path(dir) / e.name, e.data, errors)) ++written;
    }
    if (!contents.complete)
        errors.add("archive", "", "damaged at offset " + std::to_string(contents.stopOffset) + ": " + contents.stopReason);
    return written;
}

Archive packDirectory(const std::string& dir, Errors& errors) {
    Archive a;
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        names.push_back(it->path().filename().string());
    }
    // A listing that broke off gives an empty archive rather than one built from some of the
    // names.
    if (ec) {
        errors.add(dir, "", "cannot be listed: " + ec.message());
        return a;
    }
    std::vector<std::string> upper;
    for (const auto& n : names) upper.push_back(upperCase(n));
    // Sorting indices keeps each upper-cased key paired with the original name, which is still
    // needed to open the file.
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        bool ax = upper[x] == "ARCHINYM.LMP", ay = upper[y] == "ARCHINYM.LMP";
        if (ax != ay) return ax;
        return upper[x] < upper[y];
    });
    for (std::size_t i : order) {
        if (a.find(names[i])) {
            errors.add("file \"" + names[i] + "\"", "", "has the same lump name as another file");
            continue;
        }
        Bytes data;
        if (!readWholeFile((fs::path(dir) / names[i]).string(), data, errors)) continue;
        a.add(names[i], std::move(data), errors);
    }
    return a;
}

}  // namespace qx::authoring
