// Shared 16-bit arithmetic, rounding and small integer helpers.
// Everything in the player may include this header; it includes nothing of the game.
#pragma once

#include <cmath>
#include <cstdint>

namespace qx {

using Word = std::int16_t;   // the game's signed 16-bit word
using UWord = std::uint16_t;

// Wrap any integer to a signed 16-bit word, as the game's word arithmetic does.
constexpr Word wrapWord(std::int64_t v) { return static_cast<Word>(static_cast<UWord>(static_cast<std::uint64_t>(v) & 0xFFFFu)); }

// Saturate to the signed 16-bit range (used where a value must not wrap).
constexpr Word saturateWord(std::int64_t v) { return static_cast<Word>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v)); }

// Round to the nearest integer, halves to even, independent of the FPU rounding mode.
inline double roundHalfEvenD(double x) {
    double r = std::floor(x);
    double d = x - r;
    if (d > 0.5 || (d == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return r;
}
inline std::int64_t roundHalfEven(double x) { return static_cast<std::int64_t>(roundHalfEvenD(x)); }
// Single-precision form, for expressions the game computes with single-precision constants.
inline std::int64_t roundHalfEvenF(float x) { return roundHalfEven(static_cast<double>(x)); }

constexpr int larger(int a, int b) { return a > b ? a : b; }
constexpr int smaller(int a, int b) { return a < b ? a : b; }
// hi if n > hi, else larger(n, lo).
constexpr int clampValue(int n, int lo, int hi) { return n > hi ? hi : larger(n, lo); }
// Cursor step with wrap-around.
constexpr int loopVar(int v, int min, int max, int step) {
    int s = v + step;
    if (s > max) return min + (s - max - 1);
    if (s < min) return max - (min - s) + 1;
    return s;
}

// Bit access on word arrays: bit (bit mod 16) of element offset + bit div 16.
inline int readFlagBit(const Word* arr, int offset, int bit) {
    return (static_cast<UWord>(arr[offset + bit / 16]) >> (bit % 16)) & 1;
}
inline void writeFlagBit(Word* arr, int offset, int bit, int value) {
    UWord& w = reinterpret_cast<UWord&>(arr[offset + bit / 16]);
    UWord m = static_cast<UWord>(1u << (bit % 16));
    w = value != 0 ? static_cast<UWord>(w | m) : static_cast<UWord>(w & ~m);
}
// Bit n of a single word (bit n = (word >> n) & 1).
constexpr int wordBit(Word w, int n) { return (static_cast<UWord>(w) >> n) & 1; }

// Little-endian byte access in word arrays: byte k is the low (k even) or high (k odd) byte of element k div 2.
inline std::uint8_t wordByte(const Word* arr, int k) {
    UWord w = static_cast<UWord>(arr[k / 2]);
    return static_cast<std::uint8_t>(k % 2 == 0 ? (w & 0xFF) : (w >> 8));
}
inline void setWordByte(Word* arr, int k, std::uint8_t b) {
    UWord& w = reinterpret_cast<UWord&>(arr[k / 2]);
    w = k % 2 == 0 ? static_cast<UWord>((w & 0xFF00u) | b) : static_cast<UWord>((w & 0x00FFu) | (b << 8));
}

}  // namespace qx
