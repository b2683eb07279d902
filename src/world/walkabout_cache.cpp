#include "world/walkabout_cache.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/platform.h"
#include "world/walkabouts.h"

namespace qx {

namespace {
constexpr int kSize = 20;
constexpr int kFrameBytes = 200;
constexpr int kSets = kPageHeight / 5;
constexpr int kRow = WalkaboutFrameCache::Entry::kRowBytes;

void decode(WalkaboutFrameCache::Entry& e) {
    e.rowMask.fill(0);
    for (int i = 0; i < kSize; ++i)
        for (int j = 0; j < kSize; ++j) {
            int n = i * kSize + j;  // column by column, the first pixel of a byte in its high nibble
            int b = e.source[static_cast<std::size_t>(n / 2)];
            int v = n % 2 == 0 ? b >> 4 : b & 15;
            std::size_t k = static_cast<std::size_t>(j * kRow + i);
            e.colour[k] = e.palette[static_cast<std::size_t>(v)];
            e.opaque[k] = v != 0 ? 0xFF : 0;
            if (v != 0) e.rowMask[static_cast<std::size_t>(j)] |= 1u << i;
        }
    e.valid = true;
}
// out = opaque ? colour : out for the sizeof(T) bytes at out, c and m.
template <typename T>
inline void blendUnit(std::uint8_t* out, const std::uint8_t* c, const std::uint8_t* m) {
    T o, cv, mv;
    std::memcpy(&o, out, sizeof(T));
    std::memcpy(&cv, c, sizeof(T));
    std::memcpy(&mv, m, sizeof(T));
    o = static_cast<T>((o & ~mv) | (cv & mv));
    std::memcpy(out, &o, sizeof(T));
}

// The same for n bytes: eight at a time, then four, then one by one.
void blendRow(std::uint8_t* out, const std::uint8_t* c, const std::uint8_t* m, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) blendUnit<std::uint64_t>(out + i, c + i, m + i);
    if (i + 4 <= n) {
        blendUnit<std::uint32_t>(out + i, c + i, m + i);
        i += 4;
    }
    for (; i < n; ++i) blendUnit<std::uint8_t>(out + i, c + i, m + i);
}

// The same for a whole 20-pixel row: sixteen bytes at once, then four.
inline void blendFullRow(std::uint8_t* out, const std::uint8_t* c, const std::uint8_t* m) {
#if defined(__SSE2__)
    __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    __m128i cv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
    __m128i mv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_and_si128(cv, mv), _mm_andnot_si128(mv, o)));
#else
    blendUnit<std::uint64_t>(out, c, m);
    blendUnit<std::uint64_t>(out + 8, c + 8, m + 8);
#endif
    blendUnit<std::uint32_t>(out + 16, c + 16, m + 16);
}
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QX_WIDE_ROWS 1
// Whole padded rows, 32 bytes at once: the 12 bytes after the sprite's row are written back as
// they were (their mask is 0).
__attribute__((target("avx2"))) void blendWideRows(std::uint8_t* out, const std::uint8_t* c, const std::uint8_t* m,
                                                   int rows) {
    for (int j = 0; j < rows; ++j, out += kPageWidth, c += kRow, m += kRow) {
        __m256i o = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
        __m256i cv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c));
        __m256i mv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_blendv_epi8(o, cv, mv));
    }
}
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QX_MASKED_ROWS 1
// Each row's opaque pixels stored through its bit mask, shifted to the first column on the page
// and cut to the columns on it: the page is not read, and a row with nothing to show costs nothing.
__attribute__((target("avx512bw,avx512vl"))) void storeMaskedRows(std::uint8_t* out, const std::uint8_t* c,
                                                                  const std::uint32_t* masks, int shift,
                                                                  std::uint32_t columns, int rows) {
    for (int j = 0; j < rows; ++j, out += kPageWidth, c += kRow) {
        const __mmask32 m = (masks[j] >> shift) & columns;
        if (m != 0) _mm256_mask_storeu_epi8(out, m, _mm256_maskz_loadu_epi8(m, c));
    }
}
// The same for a whole frame on the page, its twenty rows laid out one after the other without a
// test: the common case of a crowded map, where the loop and its tests cost as much as the stores.
__attribute__((target("avx512bw,avx512vl"))) void storeMaskedFrame(std::uint8_t* out, const std::uint8_t* c,
                                                                   const std::uint32_t* masks) {
#pragma GCC unroll 20
    for (int j = 0; j < kSize; ++j) {
        const __mmask32 m = masks[j];
        _mm256_mask_storeu_epi8(out + j * kPageWidth, m, _mm256_maskz_loadu_epi8(m, c + j * kRow));
    }
}
#endif
}  // namespace

void beginWalkaboutPass(WalkaboutFrameCache& cache) { cache.pass = ++cache.passesBegun; }

void endWalkaboutPass(WalkaboutFrameCache& cache) { cache.pass = 0; }

void storeWholeWalkaboutFrame(std::uint8_t* out, const WalkaboutFrameCache::Entry& e) {
#if defined(QX_MASKED_ROWS)
    storeMaskedFrame(out, e.colour.data(), e.rowMask.data());
#else
    (void)out;
    (void)e;
#endif
}

void drawWalkaboutFrameChecked(Platform& pf, WalkaboutFrameCache& cache, const std::uint8_t* palettes, int storeRow,
                               int frame, int paletteSlot, int x, int y, int page) {
    if (page < 0 || page > 3 || storeRow < 0 || storeRow % 5 != 0 || storeRow / 5 >= kSets || frame < 0 || frame > 7)
        return;
    if (paletteSlot < 0 || paletteSlot >= 56) return;
    if (cache.entries.empty()) {
        cache.entries.resize(static_cast<std::size_t>(kSets * 8));
#if defined(QX_WIDE_ROWS)
        cache.wideRows = __builtin_cpu_supports("avx2");
#endif
#if defined(QX_MASKED_ROWS)
        cache.maskedRows = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
#endif
    }
    WalkaboutFrameCache::Entry& e = cache.entries[static_cast<std::size_t>(storeRow / 5 * 8 + frame)];

    const std::uint8_t* src = pf.video.pages[kSpriteStorePage].data() + storeRow * kPageWidth + kFrameBytes * frame;
    const std::uint8_t* pal = palettes + 16 * paletteSlot;
    bool checked = cache.pass != 0 && e.checkedInPass == cache.pass && e.checkedPalette == pal;
    if (!checked) {
        if (!e.valid || std::memcmp(e.source.data(), src, kFrameBytes) != 0 ||
            std::memcmp(e.palette.data(), pal, 16) != 0) {
            std::memcpy(e.source.data(), src, kFrameBytes);
            std::memcpy(e.palette.data(), pal, 16);
            decode(e);
        }
        e.checkedInPass = cache.pass;
        e.checkedPalette = pal;
    }

    if (y >= kPageHeight) return;
    int i0 = std::max(0, -x), i1 = std::min(kSize, kPageWidth - x);
    int j0 = std::max(0, -y), j1 = std::min(kSize, kPageHeight - y);
    if (i0 >= i1 || j0 >= j1) return;
    std::uint8_t* dst = pf.video.pages[static_cast<std::size_t>(page)].data();
#if defined(QX_MASKED_ROWS)
    if (cache.maskedRows) {
        if (i0 == 0 && i1 == kSize && j0 == 0 && j1 == kSize) {
            storeWholeWalkaboutFrame(dst + y * kPageWidth + x, e);
            return;
        }
        storeMaskedRows(dst + (y + j0) * kPageWidth + x + i0, e.colour.data() + j0 * kRow + i0, e.rowMask.data() + j0, i0,
                        (1u << (i1 - i0)) - 1, j1 - j0);
        return;
    }
#endif
    if (i0 == 0 && i1 == kSize) {  // every column on the page: whole rows
        std::uint8_t* out = dst + (y + j0) * kPageWidth + x;
        const std::uint8_t* c = e.colour.data() + j0 * kRow;
        const std::uint8_t* m = e.opaque.data() + j0 * kRow;
#if defined(QX_WIDE_ROWS)
        if (cache.wideRows && (y + j1 - 1) * kPageWidth + x + kRow <= kPagePixels) {
            blendWideRows(out, c, m, j1 - j0);
            return;
        }
#endif
        for (int j = j0; j < j1; ++j, out += kPageWidth, c += kRow, m += kRow) blendFullRow(out, c, m);
        return;
    }
    for (int j = j0; j < j1; ++j) {
        std::uint8_t* out = dst + (y + j) * kPageWidth + x + i0;
        const std::uint8_t* c = e.colour.data() + j * kRow + i0;
        const std::uint8_t* m = e.opaque.data() + j * kRow + i0;
        blendRow(out, c, m, i1 - i0);
    }
}

}  // namespace qx
