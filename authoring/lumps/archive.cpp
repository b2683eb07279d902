/*
 * Builds and takes apart lumped archives, and the memory images that lumps may hold, as byte
 * vectors in memory. On the way out, names are checked and upper-cased as lumps are added, and the
 * entries are then flattened and handed to the file layer. On the way in, one pass walks from
 * entry to entry; at the first damaged one it records where and why, and a more lenient walk lists
 * what can still be made out. Failures come back as false with a reason, or as a message in the
 * caller's Errors.
 */
#include "lumps/archive.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "archive/lump_names.h"
#include "escaped_text.h"
#include "lumps/file_io.h"

namespace qx::authoring {

std::string upperCase(std::string s) {
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which bytes above 127 become where char is signed.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string escapedLumpName(const std::string& name) {
    // The backslash is escaped too, so a backslash in the result can only begin an escape and the
    // text can be turned back without doubt.
    return hexEscaped(name, [](unsigned char c) { return c < 32 || c > 126 || c == '\\'; });
}

// On failure name keeps the part decoded so far, so use it only after true.
bool unescapedLumpName(const std::string& text, std::string& name, std::string& why) {
    auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    name.clear();
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\\') {
            name += text[k];
            continue;
        }
        // k + 3 must still be an index into the text, so an escape cut off at the end fails here.
        // In A\x8E the backslash is at 1 and the last digit at 4, and the digits give 8 * 16 + 14
        // = 142.
        if (k + 3 >= text.size() || text[k + 1] != 'x' || hex(text[k + 2]) < 0 || hex(text[k + 3]) < 0) {
            why = "a \"\\\" that is not \\xNN (two hexadecimal digits)";
            return false;
        }
        name += static_cast<char>(hex(text[k + 2]) * 16 + hex(text[k + 3]));
        // Lands on the second digit; the loop's own increment then moves past it.
        k += 3;
    }
    return true;
}

std::string lumpFileName(const std::string& name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // Escaping % as well keeps two names from meeting: byte 0x8E becomes %8E, while a name
        // that really holds the characters %8E becomes %258E.
        if (c > 126 || c == '%') out += {'%', kHex[c >> 4], kHex[c & 15]};
        else out += ch;
    }
    return out;
}

std::string lumpNameProblem(const std::string& name) {
    if (name.empty()) return "empty name";
    if (name.size() > 12) return "name longer than 12 characters";
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127) return "control character in name";
        if (c == '\\' || c == '/' || c == ':') return std::string("\"") + ch + "\" in name";
        if (c == ' ' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
            return std::string("\"") + ch + "\" in name";
    }
    if (name.find("..") != std::string::npos) return "\"..\" in name";
    auto dot = name.find('.');
    if (dot == 0) return "name starts with \".\"";
    if (dot != std::string::npos && name.find('.', dot + 1) != std::string::npos) return "more than one \".\" in name";
    // Without a dot the whole name counts as the stem: ABCDEFGHI fails with 9 characters, while
    // ABCDEFGH.T10 passes with 8 before the dot and 12 in all.
    std::size_t stem = dot == std::string::npos ? name.size() : dot;
    if (stem > 8) return "more than 8 characters before the \".\"";
    return {};
}

bool Archive::add(const std::string& name, Bytes data, Errors& errors) {
    std::string why = lumpNameProblem(name);
    if (!why.empty()) {
        errors.add("lump \"" + name + "\"", "", why);
        return false;
    }
    // Names are compared in their stored form, so adding a.txt after A.TXT replaces the data and
    // keeps the entry's position in the archive.
    std::string stored = upperCase(name);
    for (auto& e : entries) {
        if (e.name == stored) {
            e.data = std::move(data);
            return true;
        }
    }
    entries.push_back({stored, std::move(data)});
    return true;
}

// The pointer leads into entries, so it is good only until that vector changes, for example by an
// add that appends. Null means no such lump.
const ArchiveEntry* Archive::find(const std::string& name) const {
    std::string u = upperCase(name);
    for (const auto& e : entries)
        if (e.name == u) return &e;
    return nullptr;
}

Bytes Archive::serialize() const {
    Bytes out;
    for (const auto& e : entries) {
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.push_back(0);
        // A size of 0x00012345 goes out as the bytes 01 00 45 23.
        auto size = static_cast<std::uint32_t>(e.data.size());
        // High word first, each word little-endian.
        out.push_back(static_cast<std::uint8_t>((size >> 16) & 0xFF));
        out.push_back(static_cast<std::uint8_t>((size >> 24) & 0xFF));
        out.push_back(static_cast<std::uint8_t>(size & 0xFF));
        out.push_back(static_cast<std::uint8_t>((size >> 8) & 0xFF));
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    return out;
}

bool Archive::writeFile(const std::string& path, Errors& errors) const {
    return writeWholeFile(path, serialize(), errors);
}

namespace {

// What can still be made out from `pos` on once the reading has stopped: names up to a NUL (of
// any length a name could sensibly have) with a size that stays inside the file.
std::vector<UnseenEntry> entriesFrom(const Bytes& bytes, std::size_t pos) {
    constexpr std::size_t kLongestName = 255;
    std::vector<UnseenEntry> found;
    while (pos < bytes.size()) {
        std::size_t nul = pos;
        while (nul < bytes.size() && nul - pos <= kLongestName && bytes[nul] != 0) ++nul;
        // The order of the tests matters: once a NUL is known to stand at nul, nul + 1 cannot
        // exceed the size, so the subtraction cannot wrap.
        if (nul >= bytes.size() || bytes[nul] != 0 || nul == pos || bytes.size() - (nul + 1) < 4) break;
        const std::uint8_t* s = bytes.data() + nul + 1;
        std::uint64_t size = (static_cast<std::uint64_t>(s[0]) << 16) | (static_cast<std::uint64_t>(s[1]) << 24) |
                             static_cast<std::uint64_t>(s[2]) | (static_cast<std::uint64_t>(s[3]) << 8);
        std::size_t data = nul + 5;
        if (size > bytes.size() - data) break;
        found.push_back({std::string(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.begin() + static_cast<std::ptrdiff_t>(nul)), pos});
        pos = data + static_cast<std::size_t>(size);
    }
    return found;
}

}  // namespace

ArchiveContents readArchive(const Bytes& bytes) {
    ArchiveContents c;
    std::size_t pos = 0;
    // pos is captured by reference and advances only past complete entries, so at the call it is
    // the start of the entry that failed. The second walk begins there too, and can list an entry
    // whose name alone was refused.
    auto stop = [&](std::string why) {
        c.complete = false;
        c.stopOffset = pos;
        c.stopReason = std::move(why);
        c.unseen = entriesFrom(bytes, pos);
    };
    while (pos < bytes.size()) {
        std::size_t nul = pos;
        while (nul < bytes.size() && nul - pos <= kMaxLumpNameChars && bytes[nul] != 0) ++nul;
        if (nul >= bytes.size() || bytes[nul] != 0) {
            // Past the length limit the name itself is at fault; otherwise the bytes ran out
            // before its NUL.
            stop(nul - pos > kMaxLumpNameChars ? "lump name longer than 12 characters or not ended" : "entry cut short in its name");
            return c;
        }
        std::string name(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.begin() + static_cast<std::ptrdiff_t>(nul));
        if (name.empty()) {
            stop("empty lump name");
            return c;
        }
        // Where the player stops unpacking, the reading stops too.
        if (lumpNameEndsUnpacking(name)) {
            stop("bad lump name \"" + escapedLumpName(name) + "\"");
            return c;
        }
        if (bytes.size() - (nul + 1) < 4) {
            stop("entry \"" + name + "\" cut short in its size");
            return c;
        }
        const std::uint8_t* s = bytes.data() + nul + 1;
        // The bytes 01 00 45 23 give 0x10000 + 0x45 + 0x2300 = 0x12345. Widening first keeps the
        // shift by 24 out of signed int.
        std::uint64_t size = (static_cast<std::uint64_t>(s[0]) << 16) | (static_cast<std::uint64_t>(s[1]) << 24) |
                             static_cast<std::uint64_t>(s[2]) | (static_cast<std::uint64_t>(s[3]) << 8);
        // Skips the NUL and four size bytes: with the NUL at 5, the size is at 6 to 9 and the data
        // starts at 10.
        std::size_t data = nul + 5;
        // Comparing with the bytes left, rather than adding size to data, avoids a sum that could
        // overflow.
        if (size > bytes.size() - data) {
            stop("lump \"" + name + "\" says " + std::to_string(size) + " bytes but only " +
                 std::to_string(bytes.size() - data) + " follow");
            return c;
        }
        ReadEntry e;
        e.name = name;
        e.offset = pos;
        e.dataOffset = data;
        e.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(data),
                      bytes.begin() + static_cast<std::ptrdiff_t>(data + size));
        c.entries.push_back(std::move(e));
        // Even a lump of zero bytes moves pos past its name and header, so the loop ends.
        pos = data + static_cast<std::size_t>(size);
    }
    return c;
}

bool readWholeFile(const std::string& path, Bytes& out, Errors& errors) {
    std::string why;
    bool missing = false;
    // After a failure out may hold part of the file.
    if (readRegularFile(path, kMaxGameFileBytes, out, why, &missing)) return true;
    errors.add(path, "", missing ? "cannot be opened for reading" : "cannot be read: " + why);
    return false;
}

bool writeWholeFile(const std::string& path, const Bytes& data, Errors& errors) {
    std::string why;
    if (writeFileReplacing(path, data, why)) return true;
    errors.add(path, "", "cannot be written: " + why);
    return false;
}

Bytes memoryImage(const Bytes& data, Errors* errors, const std::string& where) {
    if (data.size() > 65535) {
        if (errors) errors->add(where, "", std::to_string(data.size()) + " bytes do not fit a memory image (65535 at most)");
        // The cut copy is exactly 65535 bytes, so the recursion goes one level deep, and without
        // errors the problem is reported once.
        return memoryImage(Bytes(data.begin(), data.begin() + 65535));
    }
    // Three data bytes make a 10-byte image: FD 99 99 00 00 03 00, then the data.
    Bytes out(7 + data.size());
    out[0] = 0xFD;
    putWord(out, 1, kImageSegment);
    putWord(out, 3, 0);
    putWord(out, 5, static_cast<int>(data.size()));
    std::copy(data.begin(), data.end(), out.begin() + 7);
    return out;
}

// The segment and offset words are not checked. data is assigned last, so a failure leaves it
// untouched.
bool parseMemoryImage(const Bytes& image, Bytes& data, std::string& why, bool exact) {
    if (image.size() < 7) {
        why = "shorter than the 7-byte memory image header";
        return false;
    }
    if (image[0] != 0xFD) {
        why = "memory image does not start with 0xFD";
        return false;
    }
    std::size_t n = static_cast<std::size_t>(image[5]) | (static_cast<std::size_t>(image[6]) << 8);
    if (image.size() - 7 < n) {
        why = "memory image says " + std::to_string(n) + " bytes but holds " + std::to_string(image.size() - 7);
        return false;
    }
    // A shorter image was refused above, so this catches extra bytes after the data.
    if (exact && image.size() - 7 != n) {
        why = "memory image says " + std::to_string(n) + " bytes but holds " + std::to_string(image.size() - 7);
        return false;
    }
    data.assign(image.begin() + 7, image.begin() + 7 + static_cast<std::ptrdiff_t>(n));
    return true;
}

// The offset counts bytes, not words, and a buffer that is too short grows with zeros. The value
// is kept modulo 65536, so -2 is stored as FE FF.
void putWord(Bytes& b, std::size_t byteOffset, int value) {
    if (byteOffset + 2 > b.size()) b.resize(byteOffset + 2, 0);
    auto u = static_cast<std::uint16_t>(value & 0xFFFF);
    b[byteOffset] = static_cast<std::uint8_t>(u & 0xFF);
    b[byteOffset + 1] = static_cast<std::uint8_t>(u >> 8);
}

int getWord(const Bytes& b, std::size_t byteOffset) {
    // A word with just one byte inside the buffer also reads as 0.
    if (byteOffset + 2 > b.size()) return 0;
    auto u = static_cast<std::uint16_t>(b[byteOffset] | (b[byteOffset + 1] << 8));
    // The sign comes back here: FE FF is 65534 and returns -2, so a stored 40000 returns -25536.
    return static_cast<std::int16_t>(u);
}

Bytes wordsToBytes(const std::vector<int>& words) {
    Bytes out(words.size() * 2);
    for (std::size_t i = 0; i < words.size(); ++i) putWord(out, 2 * i, words[i]);
    return out;
}

}  // namespace qx::authoring
