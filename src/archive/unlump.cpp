// Unpacking lumped files with POSIX reads and writes: the archive is read into the staging buffer
// a buffer-full at a time and written out from there, so a large game file unpacks at the speed
// of a file copy and small lumps cost no reads of their own.
#include "archive/unlump.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/files.h"
#include "platform/native_files.h"

namespace qx {
namespace {

constexpr int kMaxNameChars = static_cast<int>(kMaxLumpNameChars);
constexpr std::size_t kEntryHeadBytes = 18;  // the longest name, its NUL and the size

// Read up to n bytes at `offset`, continuing after interrupted or partial reads; returns the count
// read (less than n only at the end of the file or on an error).
std::size_t readUpTo(int fd, std::uint64_t offset, std::uint8_t* dst, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const long long got = readDescriptorAt(fd, dst + done, n - done, offset + done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// The archive seen through the staging buffer: a window of consecutive archive bytes, read again
// only when a request leaves it. Entry heads and small lumps then come out of one read of many.
struct ArchiveWindow {
    int fd = -1;
    std::uint8_t* buffer = nullptr;
    std::size_t capacity = 0;  // at least one whole block
    std::uint64_t start = 0;
    std::size_t length = 0;
    bool atEnd = false;  // the window reaches the end of what can be read
};

// Up to n bytes (n at most the capacity) at `offset`; `count` is the number available, less than n
// only at the end of the archive.
const std::uint8_t* windowBytes(ArchiveWindow& w, std::uint64_t offset, std::size_t n, std::size_t& count) {
    bool inside = offset >= w.start && offset - w.start <= w.length;
    if (!inside || (offset - w.start + n > w.length && !w.atEnd)) {
        w.start = offset;
        w.length = readUpTo(w.fd, offset, w.buffer, w.capacity);
        w.atEnd = w.length < w.capacity;
    }
    std::size_t at = static_cast<std::size_t>(offset - w.start);
    count = std::min(n, w.length - at);
    return w.buffer + at;
}

// Returns the count written (short when the disk is full or similar).
std::size_t writeAll(int fd, const std::uint8_t* src, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const long long put = writeDescriptor(fd, src + done, n - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
    }
    return done;
}

// Copy one lump's data from `offset` on: whole blocks first, then the remainder, each taken from
// the staging buffer and written with the count actually read. Every block so starts on a block
// boundary of the new file and the file system writes whole pages (a remainder written first
// would put every following block part-way into a page); the file comes out the same either way.
// A read that comes back short has reached the end of the archive; nothing more can follow.
// Returns the count of bytes read.
std::uint64_t copyLumpData(ArchiveWindow& in, std::uint64_t offset, int out, std::uint32_t size,
                           std::uint64_t& written) {
    const std::uint32_t blocks = size / kUnpackBlockBytes;
    const std::size_t remainder = size % kUnpackBlockBytes;
    std::uint64_t read = 0;
    std::size_t got = 0;
    for (std::uint32_t b = 0; b < blocks; ++b) {
        const std::uint8_t* bytes = windowBytes(in, offset + read, kUnpackBlockBytes, got);
        read += got;
        written += writeAll(out, bytes, got);
        if (got < kUnpackBlockBytes) return read;
    }
    const std::uint8_t* bytes = windowBytes(in, offset + read, remainder, got);
    read += got;
    written += writeAll(out, bytes, got);
    return read;
}

// Large lumps are sized before they are written (the file system then lays them out in one go,
// which keeps the unpacking at file-copy speed); never beyond what the archive holds, and cut
// back to what was written afterwards.
constexpr std::uint32_t kPresizeBytes = 65536;

struct LumpEntry {
    std::string name;
    std::uint32_t size = 0;
    std::uint64_t dataStart = 0;
};

// Steps 1 to 3 of the loop: read the entry at `position`; false when nothing can be read or the
// name ends the unpacking.
bool readLumpEntry(ArchiveWindow& in, std::uint64_t position, LumpEntry& entry) {
    std::uint8_t head[kEntryHeadBytes] = {};
    std::size_t got = 0;
    const std::uint8_t* bytes = windowBytes(in, position, kEntryHeadBytes, got);
    if (got == 0) return false;
    std::memcpy(head, bytes, got);
    std::size_t nul = 0;
    while (nul < got && nul <= static_cast<std::size_t>(kMaxNameChars) && head[nul] != 0) ++nul;
    if (nul >= got || nul > static_cast<std::size_t>(kMaxNameChars)) return false;  // no NUL in the first 13 bytes
    entry.name.assign(reinterpret_cast<const char*>(head), nul);
    if (lumpNameEndsUnpacking(entry.name)) return false;
    // High word first, each word little-endian. Size bytes past the end of the archive read as 0
    // (the entry then has no data anyway).
    std::uint32_t high = head[nul + 1] | (head[nul + 2] << 8);
    std::uint32_t low = head[nul + 3] | (head[nul + 4] << 8);
    entry.size = (high << 16) | low;
    entry.dataStart = position + nul + 5;
    return true;
}

// The shared unpacking loop; `pattern` null unpacks every lump. Returns what went wrong writing a
// lump (empty when nothing did): the unpacking stops there, as a lump cut short would be played as
// if it were whole.
std::string unpackLumps(const std::string& archivePath, const std::string* pattern, const std::string& destPrefix,
                        std::span<std::uint8_t> buffer) {
    std::vector<std::uint8_t> own;
    std::uint8_t* staging = buffer.data();
    std::size_t capacity = buffer.size();
    if (capacity < kUnpackBlockBytes) {
        own.resize(kUnpackBlockBytes);
        staging = own.data();
        capacity = own.size();
    }
    // Non-blocking opens: a pipe or device in place of a file must not hang the unpacking.
    int err = 0;
    int in = openDescriptor(archivePath, OpenFor::Reading, true, err);
    if (in < 0) return {};
    std::uint64_t archiveBytes = 0;
    if (descriptorKind(in, archiveBytes) != FileKind::Plain) {
        closeDescriptor(in);
        return {};
    }
    std::string problem;
    ArchiveWindow window{in, staging, capacity};
    std::uint64_t position = 0;
    LumpEntry entry;
    while (readLumpEntry(window, position, entry)) {
        // Lumps that are not wanted, or whose file cannot be created, are skipped.
        if (pattern != nullptr && !lumpNameMatches(*pattern, entry.name)) {
            position = entry.dataStart + entry.size;
            continue;
        }
        const int out = openDescriptor(destPrefix + entry.name, OpenFor::Writing, true, err);
        if (out < 0) {
            // A full disk is no name that cannot be made: nothing more can be unpacked.
            if (isDiskFull(err)) {
                problem = "cannot create " + destPrefix + entry.name + ": " + systemReason(err);
                break;
            }
            position = entry.dataStart + entry.size;
            continue;
        }
        std::uint64_t held = entry.dataStart < archiveBytes ? archiveBytes - entry.dataStart : 0;
        std::uint64_t presized = entry.size >= kPresizeBytes ? std::min<std::uint64_t>(entry.size, held) : 0;
        if (presized > 0 && !truncateDescriptor(out, presized)) presized = 0;
        std::uint64_t written = 0;
        // After a short read the next entry is looked for where the reading stopped.
        errno = 0;
        const std::uint64_t read = copyLumpData(window, entry.dataStart, out, entry.size, written);
        const int writeError = errno;
        position = entry.dataStart + read;
        if (presized > 0 && written != presized && !truncateDescriptor(out, written)) {
            // nothing more can be done about a file that cannot be cut back
        }
        const bool closed = closeDescriptor(out);
        if (written != read || !closed) {
            problem = "cannot write " + destPrefix + entry.name + ": " +
                      systemReason(!closed ? errno : writeError != 0 ? writeError : EIO);
            break;
        }
    }
    closeDescriptor(in);
    return problem;
}

bool reportProblem(const std::string& problem, std::string* out) {
    if (problem.empty()) return true;
    if (out != nullptr) *out = problem;
    return false;
}

std::span<std::uint8_t> asBytes(std::span<Word> words) {
    return {reinterpret_cast<std::uint8_t*>(words.data()), words.size() * sizeof(Word)};
}

}  // namespace

bool extractAllLumps(const std::string& archivePath, const std::string& destPrefix, std::span<std::uint8_t> buffer,
                     std::string* problem) {
    return reportProblem(unpackLumps(archivePath, nullptr, destPrefix, buffer), problem);
}

bool extractAllLumps(const std::string& archivePath, const std::string& destPrefix, std::span<Word> buffer,
                     std::string* problem) {
    return reportProblem(unpackLumps(archivePath, nullptr, destPrefix, asBytes(buffer)), problem);
}

UnpackProblem unpackProblem(const std::string& archivePath) {
    int err = 0;
    const int in = openDescriptor(archivePath, OpenFor::Reading, true, err);
    if (in < 0) return {UnpackProblem::Unreadable, systemReason(err)};
    std::uint64_t size = 0;
    UnpackProblem problem;
    std::uint8_t head[kEntryHeadBytes] = {};
    const FileKind kind = descriptorKind(in, size);
    if (kind == FileKind::Missing) problem = {UnpackProblem::Unreadable, systemReason(errno)};
    else if (kind != FileKind::Plain) problem.kind = UnpackProblem::NotPlain;
    else if (size == 0) problem.kind = UnpackProblem::Empty;
    else if (readDescriptorAt(in, head, 1, 0) < 0) problem = {UnpackProblem::Unreadable, systemReason(errno)};
    else {
        ArchiveWindow window{in, head, sizeof head};
        LumpEntry entry;
        if (!readLumpEntry(window, 0, entry)) problem.kind = UnpackProblem::Damaged;
    }
    closeDescriptor(in);
    return problem;
}

void extractMatchingLumps(const std::string& archivePath, const std::string& pattern, const std::string& destPrefix,
                          std::span<std::uint8_t> buffer) {
    unpackLumps(archivePath, &pattern, destPrefix, buffer);
}

void extractMatchingLumps(const std::string& archivePath, const std::string& pattern, const std::string& destPrefix,
                          std::span<Word> buffer) {
    unpackLumps(archivePath, &pattern, destPrefix, asBytes(buffer));
}

bool lumpNameMatches(const std::string& pattern, const std::string& name) {
    if (pattern.empty()) return true;
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    std::size_t i = 0, j = 0;
    while (i < pattern.size()) {
        char p = upper(pattern[i]);
        if (p == '?') {
            if (j >= name.size() || name[j] == '.') return false;
            ++i;
            ++j;
        } else if (p == '*') {
            bool last = i + 1 >= pattern.size();
            char c = last ? '\0' : upper(pattern[i + 1]);
            // Skip to the character c (the end of the name when "*" is last), never past a ".".
            for (;;) {
                if (j >= name.size()) {
                    if (last) break;
                    return false;
                }
                if (!last && name[j] == c) break;
                if (name[j] == '.') return false;
                ++j;
            }
            if (last) {
                ++i;
            } else {
                i += 2;
                ++j;
            }
        } else {
            if (j >= name.size() || name[j] != p) return false;
            ++i;
            ++j;
        }
    }
    return j == name.size();
}

std::string resolveArchinym(const std::string& gameFile, const std::string& workDir) {
    std::size_t slash = gameFile.find_last_of('/');
    std::string base = slash == std::string::npos ? gameFile : gameFile.substr(slash + 1);
    base.resize(base.size() >= 4 ? base.size() - 4 : 0);
    std::string lumpBase = workDir + "/" + base;

    std::ifstream in(resolveName(workDir + "/archinym.lmp"), std::ios::binary);
    if (!in) return lumpBase;
    std::string line;
    char c = 0;
    while (line.size() <= 8 && in.get(c) && c != '\r' && c != '\n') line.push_back(c);
    if (line.empty() || line.size() > 8) return lumpBase;
    for (char ch : line) {
        auto u = static_cast<unsigned char>(ch);
        if (u == '/' || u < 32 || u == 127) return lumpBase;
    }
    return workDir + "/" + line;
}

}  // namespace qx
