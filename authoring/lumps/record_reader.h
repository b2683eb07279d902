// The reverse of RecordWriter: fields taken from a fixed-size record, words little-endian and
// signed; reading past the end of a short record gives zeros.
#pragma once

#include <string>
#include <vector>

#include "lumps/archive.h"

namespace qx::authoring {

struct RecordReader {
    const Bytes& bytes;
    std::size_t base = 0;  // byte offset of the record within bytes

    int word(int i) const { return wordAtByte(static_cast<std::size_t>(2 * i)); }
    int wordAtByte(std::size_t at) const { return getWord(bytes, base + at); }
    int byte(std::size_t at) const { return base + at < bytes.size() ? bytes[base + at] : 0; }
    // Text one character a word (the low byte) from word first, its length in word lengthWord.
    std::string wordText(int lengthWord, int first, std::size_t max) const {
        int n = word(lengthWord);
        std::size_t len = n < 0 ? 0 : static_cast<std::size_t>(n) > max ? max : static_cast<std::size_t>(n);
        std::string s;
        for (std::size_t k = 0; k < len; ++k) s += static_cast<char>(word(first + static_cast<int>(k)) & 0xFF);
        return s;
    }
    // Text one character a byte from byte first, ending at the first NUL or after max bytes.
    std::string byteText(std::size_t first, std::size_t max) const {
        std::string s;
        for (std::size_t k = 0; k < max; ++k) {
            int c = byte(first + k);
            if (c == 0) break;
            s += static_cast<char>(c);
        }
        return s;
    }
    // The set bit numbers of nWords words from word first.
    std::vector<int> bitSet(int first, int nWords) const {
        std::vector<int> bits;
        for (int b = 0; b < 16 * nWords; ++b)
            if ((word(first + b / 16) >> (b % 16)) & 1) bits.push_back(b);
        return bits;
    }
};

// Splits a lump of fixed-size records; a short last record is padded with zeros and counted in
// `shortTail` so that the caller can report it.
inline std::vector<Bytes> splitRecords(const Bytes& lump, std::size_t size, bool* shortTail = nullptr) {
    std::vector<Bytes> out;
    if (shortTail) *shortTail = false;
    for (std::size_t at = 0; size > 0 && at < lump.size(); at += size) {
        std::size_t n = lump.size() - at < size ? lump.size() - at : size;
        Bytes r(lump.begin() + static_cast<std::ptrdiff_t>(at), lump.begin() + static_cast<std::ptrdiff_t>(at + n));
        if (n < size) {
            r.resize(size, 0);
            if (shortTail) *shortTail = true;
        }
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace qx::authoring
