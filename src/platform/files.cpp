// Record files, file and directory queries, file lists and copies.
// Every name is looked up through resolveName, so a lump stored as "GAME.GEN" opens as "game.gen".
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <array>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/draw.h"
#include "platform/native_files.h"
#include "platform/platform.h"
#include "platform/png_shot.h"
#include "platform/verbose.h"

namespace qx {

namespace fs = std::filesystem;

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// "dir/" (with its slash, or empty) and the last component.
void splitPath(const std::string& path, std::string& dir, std::string& leaf) {
    const std::size_t at = lastComponentStart(path);
    dir = path.substr(0, at);
    leaf = path.substr(at);
}

bool pathExists(const std::string& path) { return pathKind(path) != FileKind::Missing; }

// Only plain files are opened (or created): a pipe or device in place of a file would make the
// open or the reads wait for ever.
bool plainOrAbsent(const std::string& path) {
    const FileKind kind = pathKind(path);
    return kind == FileKind::Missing || kind == FileKind::Plain;
}

struct File {
    std::FILE* f = nullptr;
    File(const std::string& path, const char* mode) : f(plainOrAbsent(path) ? openFile(path, mode) : nullptr) {}
    ~File() {
        if (f != nullptr) std::fclose(f);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    explicit operator bool() const { return f != nullptr; }
};

bool seekTo(std::FILE* f, std::uint64_t pos) { return seekFile(f, pos); }

// Record r starts at byte r x size, taken as an unsigned 32-bit product.
std::uint64_t recordPosition(std::int64_t record, int size) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(record) * static_cast<std::uint64_t>(size));
}

// The bytes of a page run from linear index row x 320 on; the part that falls off the page is left out.
void copyArrayToPage(const Word* array, int count, std::uint8_t* page, int row) {
    std::int64_t start = static_cast<std::int64_t>(row) * kPageWidth;
    for (int k = 0; k < count; ++k) {
        std::int64_t i = start + k;
        if (i >= 0 && i < kPagePixels) page[i] = wordByte(array, k);
    }
}

void copyPageToArray(const std::uint8_t* page, int row, Word* array, int count) {
    std::int64_t start = static_cast<std::int64_t>(row) * kPageWidth;
    for (int k = 0; k < count; ++k) {
        std::int64_t i = start + k;
        if (i >= 0 && i < kPagePixels) setWordByte(array, k, page[i]);
    }
}

}  // namespace

std::string resolveName(const std::string& name) {
    if (name.empty() || pathExists(name)) return name;
    std::string dir, leaf;
    splitPath(name, dir, leaf);
    if (leaf.empty()) return name;
    // Lumps are stored upper case: try that name first. Of several names that differ only in case
    // the smallest wins, and the upper-case one is the smallest of them all.
    std::string upper = leaf;
    for (char& c : upper) c = upperAscii(c);
    if (upper != leaf && pathExists(dir + upper)) return dir + upper;
    std::error_code ec;
    std::string best;
    for (fs::directory_iterator it(nativePath(dir.empty() ? std::string(".") : dir), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string entry = utf8Path(it->path().filename());
        if (equalNoCase(entry, leaf) && (best.empty() || entry < best)) best = entry;
    }
    return best.empty() ? name : dir + best;
}

// ---- Records ---------------------------------------------------------------------------------

void bindRecordBuffer(Platform& pf, Word* array, int recordSize, int page) {
    pf.record.array = array;
    pf.record.size = recordSize;
    pf.record.page = page;
}

void readRecord(Platform& pf, const std::string& file, std::int64_t record, int pageRow) {
    const RecordBinding& b = pf.record;
    if (b.array == nullptr || b.size <= 0) return;
    File in(resolveName(file), "rb");
    if (!in) return;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(b.size));
    std::size_t got = 0;
    if (seekTo(in.f, recordPosition(record, b.size))) got = std::fread(bytes.data(), 1, bytes.size(), in.f);
    for (std::size_t k = 0; k < got; ++k) setWordByte(b.array, static_cast<int>(k), bytes[k]);
    if (std::uint8_t* page = pagePixels(pf, b.page)) copyArrayToPage(b.array, b.size, page, pageRow);
}

void writeRecord(Platform& pf, const std::string& file, std::int64_t record, int pageRow) {
    const RecordBinding& b = pf.record;
    if (b.array == nullptr || b.size <= 0) return;
    std::string path = resolveName(file);
    File out(path, "r+b");
    if (!out && plainOrAbsent(path)) out.f = openFile(path, "w+b");
    if (!out) return;
    if (record != 0 && !seekTo(out.f, recordPosition(record, b.size))) return;
    if (const std::uint8_t* page = pagePixels(pf, b.page)) copyPageToArray(page, pageRow, b.array, b.size);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(b.size));
    for (int k = 0; k < b.size; ++k) bytes[static_cast<std::size_t>(k)] = wordByte(b.array, k);
    std::fwrite(bytes.data(), 1, bytes.size(), out.f);
}

void copyStringToBuffer(const std::string& s, Word* array, int byteOffset) {
    if (array == nullptr) return;
    for (std::size_t k = 0; k < s.size(); ++k) {
        std::int64_t i = static_cast<std::int64_t>(byteOffset) + static_cast<std::int64_t>(k);
        if (i >= 0) setWordByte(array, static_cast<int>(i), static_cast<std::uint8_t>(s[k]));
    }
}

void copyBufferToString(const Word* array, int byteOffset, std::string& s) {
    if (array == nullptr) return;
    for (std::size_t k = 0; k < s.size(); ++k) {
        std::int64_t i = static_cast<std::int64_t>(byteOffset) + static_cast<std::int64_t>(k);
        if (i >= 0) s[k] = static_cast<char>(wordByte(array, static_cast<int>(i)));
    }
}

// ---- Files and directories -------------------------------------------------------------------

bool fileExists(const std::string& name) {
    const std::string path = resolveName(name);
    File in(path, "rb");
    return in && pathKind(path) != FileKind::Directory;
}

bool dirExists(const std::string& name) { return pathKind(resolveName(name)) == FileKind::Directory; }

bool dirReadable(const std::string& name) { return dirExists(name) && directoryListable(resolveName(name)); }

bool loadMemoryImage(const std::string& file, Word* array, std::size_t maxBytes) {
    File in(resolveName(file), "rb");
    if (!in) return false;
    std::array<std::uint8_t, 7> header{};
    if (array == nullptr || std::fread(header.data(), 1, header.size(), in.f) != header.size()) return true;
    std::size_t length = static_cast<std::size_t>(header[5] | (header[6] << 8));
    std::vector<std::uint8_t> bytes(std::min(length, maxBytes));
    std::size_t got = std::fread(bytes.data(), 1, bytes.size(), in.f);
    for (std::size_t k = 0; k < got; ++k) setWordByte(array, static_cast<int>(k), bytes[k]);
    return true;
}

void duplicateFile(const std::string& src, const std::string& dst) {
    std::string from = resolveName(src), to = resolveName(dst);
    std::error_code ec;
    if (pathExists(to) && fs::equivalent(nativePath(from), nativePath(to), ec)) return;  // creating dst would empty src
    File in(from, "rb");
    if (!in) return;
    File out(to, "wb");
    if (!out) return;
    std::vector<std::uint8_t> buffer(32768);
    for (;;) {
        std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in.f);
        std::size_t put = std::fwrite(buffer.data(), 1, got, out.f);
        if (got < buffer.size() || put < buffer.size()) break;
    }
}

// ---- Bitmaps and screenshots ----------------------------------------------------------------

namespace {

constexpr int kBitmapHeaderBytes = 54;
constexpr int kBitmapBytes = kBitmapHeaderBytes + kPagePixels * 3;  // 192054

void putLE(std::vector<std::uint8_t>& out, int at, std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) out[static_cast<std::size_t>(at + k)] = static_cast<std::uint8_t>(v >> (8 * k));
}

// One pass over the page into `out` (resized to the whole file): the header, then the rows bottom
// first, each pixel the blue, green and red of its colour, each 0..63 component times 4 (kept to 8
// bits).
void encodeBitmap(std::vector<std::uint8_t>& out, const std::uint8_t* pixels, const std::uint8_t* palette, bool colourCounts) {
    out.resize(kBitmapBytes);
    out[0] = 'B';
    out[1] = 'M';
    putLE(out, 2, kBitmapBytes, 4);
    putLE(out, 6, 0, 2);
    putLE(out, 8, 0, 2);
    putLE(out, 10, kBitmapHeaderBytes, 4);
    putLE(out, 14, 40, 4);
    putLE(out, 18, kPageWidth, 4);
    putLE(out, 22, kPageHeight, 4);
    putLE(out, 26, 1, 2);
    putLE(out, 28, 24, 2);
    putLE(out, 30, 0, 4);
    putLE(out, 34, kPagePixels * 3, 4);
    putLE(out, 38, 1184, 4);
    putLE(out, 42, 958, 4);
    putLE(out, 46, colourCounts ? 256 : 0, 4);
    putLE(out, 50, colourCounts ? 256 : 0, 4);
    std::array<std::array<std::uint8_t, 3>, 256> bgr{};
    for (std::size_t c = 0; c < 256; ++c)
        bgr[c] = {static_cast<std::uint8_t>(palette[3 * c + 2] * 4), static_cast<std::uint8_t>(palette[3 * c + 1] * 4),
                  static_cast<std::uint8_t>(palette[3 * c] * 4)};
    std::uint8_t* o = out.data() + kBitmapHeaderBytes;
    for (int y = kPageHeight - 1; y >= 0; --y) {
        const std::uint8_t* row = pixels + y * kPageWidth;
        for (int x = 0; x < kPageWidth; ++x, o += 3) std::memcpy(o, bgr[row[x]].data(), 3);
    }
}

// Files the player makes by their own names (frame dumps, screenshots): the exact name is written,
// never a name found without regard to case. Only a plain file (or a new one) is written. False
// with the reason in `error` when the file could not be written whole (and closed).
bool writeExactFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    int err = 0;
    const int fd = openDescriptor(path, OpenFor::Writing, true, err);
    if (fd < 0) {
        error = systemReason(err);
        return false;
    }
    std::uint64_t size = 0;
    if (descriptorKind(fd, size) != FileKind::Plain) {
        closeDescriptor(fd);
        error = "not a plain file";
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long long put = writeDescriptor(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            error = put < 0 ? systemReason(errno) : "nothing more could be written";
            closeDescriptor(fd);
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    if (!closeDescriptor(fd)) {
        error = systemReason(errno);
        return false;
    }
    return true;
}

}  // namespace

bool savePageAsBitmap(Platform& pf, const std::string& file, int page, const Word* palette768, std::string* error) {
    const std::uint8_t* px = pagePixels(pf, page);
    if (px == nullptr || palette768 == nullptr) return true;
    std::array<std::uint8_t, 768> palette{};
    for (int i = 0; i < 768; ++i) palette[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(palette768[i] & 0xFF);
    std::vector<std::uint8_t> bytes;
    encodeBitmap(bytes, px, palette.data(), true);
    std::string why;
    if (writeExactFile(file, bytes, why)) return true;
    if (error != nullptr) *error = why;
    return false;
}

bool writeBitmapFile(const std::string& path, const std::uint8_t* pixels, const std::uint8_t* palette768bytes,
                     std::vector<std::uint8_t>& buffer, std::string* error) {
    if (pixels == nullptr || palette768bytes == nullptr) return true;
    encodeBitmap(buffer, pixels, palette768bytes, false);
    std::string why;
    if (writeExactFile(path, buffer, why)) return true;
    if (error != nullptr) *error = why;
    return false;
}

bool writeBitmapFile(const std::string& path, const std::uint8_t* pixels, const std::uint8_t* palette768bytes,
                     std::string* error) {
    std::vector<std::uint8_t> buffer;
    return writeBitmapFile(path, pixels, palette768bytes, buffer, error);
}

std::string screenshotStem(const std::string& gameFile, const std::string& screenshotDir) {
    std::string dir, name;
    splitPath(gameFile, dir, name);
    if (!screenshotDir.empty()) dir = isPathSeparator(screenshotDir.back()) ? screenshotDir : screenshotDir + pathSeparator();
    std::size_t stemLength = name.size() > 4 ? std::min<std::size_t>(6, name.size() - 4) : 0;
    return dir + name.substr(0, stemLength);
}

void takeScreenshot(Platform& pf, const std::string& gameFile, const std::string& screenshotDir,
                    const Word* masterPalette) {
    const std::string stem = screenshotStem(gameFile, screenshotDir);
    std::string shot;
    for (int n = 0; n < 100; ++n) {
        shot = stem + std::to_string(n) + ".bmp";
        // A name taken in another letter case counts as taken too (it is the same file where
        // names are compared without case); the new file itself is written by its exact name.
        if (!fileExists(shot)) break;
    }
    // A screenshot that cannot be written is no reason to stop playing: the terminal says so.
    std::string error;
    if (!savePageAsBitmap(pf, shot, pf.video.displayed, masterPalette, &error)) {
        sayOnTerminal("cannot write the screenshot " + shot + ": " + error);
        return;
    }
    sayOnTerminal("screenshot " + shot);
    // The setting adds the same picture as a PNG at the window's scale, by the same number.
    if (pf.optionsScreen.display.pngScreenshots) {
        std::array<std::uint8_t, 768> palette{};
        for (std::size_t k = 0; k < palette.size(); ++k) palette[k] = static_cast<std::uint8_t>(masterPalette[k] & 0xFF);
        writePngScreenshot(pf, shot.substr(0, shot.size() - 4) + ".png",
                           pf.video.pages[static_cast<std::size_t>(pf.video.displayed)].data(), palette.data());
    }
    // The stored colours-used and important-colours fields become 0.
    File f(shot, "r+b");
    if (!f) return;
    const std::uint8_t zero = 0;
    if (seekTo(f.f, 47)) std::fwrite(&zero, 1, 1, f.f);
    if (seekTo(f.f, 51)) std::fwrite(&zero, 1, 1, f.f);
}

// ---- File lists ------------------------------------------------------------------------------

namespace {

// "*" any run of characters, "?" any one character, letters without regard to case.
bool wildMatch(const char* p, const char* n) {
    for (; *p != '\0'; ++p, ++n) {
        if (*p == '*') {
            for (const char* rest = n;; ++rest) {
                if (wildMatch(p + 1, rest)) return true;
                if (*rest == '\0') return false;
            }
        }
        if (*n == '\0' || (*p != '?' && lowerAscii(*p) != lowerAscii(*n))) return false;
    }
    return *n == '\0';
}

// As with 8.3 names, "NAME.*" also matches a name that has no extension at all.
bool patternMatches(const std::string& pattern, const std::string& name) {
    if (wildMatch(pattern.c_str(), name.c_str())) return true;
    bool anyExtension = pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0;
    return anyExtension && name.find('.') == std::string::npos &&
           wildMatch(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
}

void addMatches(const std::string& pattern, int attribute, std::vector<std::string>& names) {
    std::string dir, leaf;
    splitPath(pattern, dir, leaf);
    std::error_code ec;
    fs::directory_iterator it(nativePath(dir.empty() ? std::string(".") : dir), ec);
    if (ec) return;
    std::vector<std::string> found;
    for (const fs::directory_entry& e : it) {
        std::string name = utf8Path(e.path().filename());
        bool isDir = e.is_directory(ec);
        bool wanted = attribute == kDirectoryAttribute ? isDir : (!isDir && e.is_regular_file(ec));
        if (wanted && patternMatches(leaf, name)) found.push_back(name);
    }
    std::sort(found.begin(), found.end());  // a fixed order, whatever the directory's
    names.insert(names.end(), found.begin(), found.end());
}

}  // namespace

void listMatchingFiles(const std::string& patterns, int attribute, const std::string& listFile) {
    std::string text;
    for (const std::string& n : matchingFileNames(patterns, attribute)) text += n + "\r\n";
    File out(resolveName(listFile), "wb");
    if (out) std::fwrite(text.data(), 1, text.size(), out.f);
}

std::vector<std::string> matchingFileNames(const std::string& patterns, int attribute) {
    std::vector<std::string> names;
    std::size_t from = 0;
    while (from <= patterns.size()) {
        std::size_t end = patterns.find('\0', from);
        if (end == std::string::npos) end = patterns.size();
        std::string pattern = patterns.substr(from, end - from);
        if (!pattern.empty()) addMatches(pattern, attribute, names);
        from = end + 1;
    }
    return names;
}

}  // namespace qx
