// A fixed-size record being filled field by field, each value checked against its range.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lumps/archive.h"
#include "lumps/errors.h"

namespace qx::authoring {

constexpr long long kWordMin = -32768, kWordMax = 32767;

struct RecordWriter {
    Bytes bytes;
    FieldCheck check;

    RecordWriter(std::size_t size, Errors& errors, const std::string& where) : bytes(size, 0), check{errors, where} {}

    // A signed word at word index i (byte 2i); out-of-range values are reported and written as 0.
    void word(int i, std::string_view field, long long v, long long lo = kWordMin, long long hi = kWordMax) {
        wordAtByte(static_cast<std::size_t>(2 * i), field, v, lo, hi);
    }
    void wordAtByte(std::size_t byte, std::string_view field, long long v, long long lo = kWordMin,
                    long long hi = kWordMax) {
        putWord(bytes, byte, check.range(field, v, lo, hi) ? static_cast<int>(v) : 0);
    }
    void byte(std::size_t at, std::string_view field, long long v, long long lo = 0, long long hi = 255) {
        bytes[at] = static_cast<std::uint8_t>(check.range(field, v, lo, hi) ? v : 0);
    }
    // Text one character a word from word first; the length goes to word lengthWord (if >= 0).
    void wordText(int lengthWord, int first, std::string_view field, const std::string& s, std::size_t max) {
        if (!check.text(field, s, max)) return;
        if (lengthWord >= 0) putWord(bytes, static_cast<std::size_t>(2 * lengthWord), static_cast<int>(s.size()));
        for (std::size_t k = 0; k < s.size(); ++k)
            putWord(bytes, static_cast<std::size_t>(2 * first) + 2 * k, static_cast<unsigned char>(s[k]));
    }
    // Text one character a byte from byte first, with no length.
    void byteText(std::size_t first, std::string_view field, const std::string& s, std::size_t max) {
        if (!check.text(field, s, max)) return;
        for (std::size_t k = 0; k < s.size(); ++k) bytes[first + k] = static_cast<std::uint8_t>(s[k]);
    }
    // A set of bit numbers into nWords words from word first (bit b = bit b mod 16 of word first + b / 16).
    void bitSet(int first, int nWords, std::string_view field, const std::vector<int>& bits) {
        for (int b : bits) {
            if (!check.range(field, b, 0, 16LL * nWords - 1)) continue;
            std::size_t at = static_cast<std::size_t>(2 * (first + b / 16));
            int w = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
            putWord(bytes, at, w | (1 << (b % 16)));
        }
    }
};

// "name[3]" style field names for arrays.
inline std::string indexed(std::string_view field, std::size_t i) {
    return std::string(field) + "[" + std::to_string(i) + "]";
}

}  // namespace qx::authoring
