// 16-colour sprites, the page-2 sprite store moves and the tile-map view.
#include "platform/draw.h"

#include <array>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <optional>

#include "platform/platform.h"

namespace qx {

std::uint8_t* pagePixels(Platform& pf, int page) {
    if (page < 0 || page > 3) return nullptr;
    return pf.video.pages[static_cast<std::size_t>(page)].data();
}

namespace {

constexpr int kTile = 20;
constexpr int kTilesetTiles = 160;

struct SpriteView {
    const Word* data;
    int pixelByte;  // first pixel byte (after width and height)
    int w, h;
};

SpriteView spriteAt(const Word* sprite, int element) {
    int b = 2 * element;
    return {sprite, b + 2, wordByte(sprite, b), wordByte(sprite, b + 1)};
}

// Pixel (column i, row j): nibble i * h + j, the first of each byte in its high nibble.
int spritePixel(const SpriteView& s, int i, int j) {
    int n = i * s.h + j;
    int b = wordByte(s.data, s.pixelByte + n / 2);
    return n % 2 == 0 ? b >> 4 : b & 15;
}

// Columns i of the sprite drawn at screen column x + i (or, flipped, x + w - 1 - i) that fall on the
// page: [first, last).
void visibleColumns(int x, int w, bool flipped, int& first, int& last) {
    if (!flipped) {
        first = larger(0, -x);
        last = smaller(w, kPageWidth - x);
    } else {
        // x + w - 1 - i in 0..319  <=>  i in x + w - 320 .. x + w - 1
        first = larger(0, x + w - kPageWidth);
        last = smaller(w, x + w);
    }
}

void blit(Platform& pf, const Word* sprite, int element, const std::uint8_t* palettes, int paletteOffset, int x,
          int y, int page, bool flipped) {
    std::uint8_t* px = pagePixels(pf, page);
    if (px == nullptr || sprite == nullptr || palettes == nullptr) return;
    SpriteView s = spriteAt(sprite, element);
    if (y >= kPageHeight) return;
    int i0 = 0, i1 = 0;
    visibleColumns(x, s.w, flipped, i0, i1);
    int j0 = larger(0, -y);
    int j1 = smaller(s.h, kPageHeight - y);
    for (int i = i0; i < i1; ++i) {
        int sx = flipped ? x + s.w - 1 - i : x + i;
        for (int j = j0; j < j1; ++j) {
            int v = spritePixel(s, i, j);
            if (v != 0) px[(y + j) * kPageWidth + sx] = palettes[paletteOffset + v];
        }
    }
}

}  // namespace

void blitSprite(Platform& pf, const Word* sprite, int element, const std::uint8_t* palettes, int paletteOffset, int x,
                int y, int page) {
    blit(pf, sprite, element, palettes, paletteOffset, x, y, page, false);
}

void blitSpriteFlipped(Platform& pf, const Word* sprite, int element, const std::uint8_t* palettes,
                       int paletteOffset, int x, int y, int page) {
    blit(pf, sprite, element, palettes, paletteOffset, x, y, page, true);
}

// The pixel bytes run on from linear index y * 320 + x; bytes that would land off the page are dropped.
void copySpriteToPage(Platform& pf, const Word* sprite, int element, int x, int y, int page) {
    std::uint8_t* px = pagePixels(pf, page);
    if (px == nullptr || sprite == nullptr) return;
    SpriteView s = spriteAt(sprite, element);
    std::int64_t start = static_cast<std::int64_t>(y) * kPageWidth + x;
    int count = (s.w * s.h + 1) / 2;
    for (int k = 0; k < count; ++k) {
        std::int64_t i = start + k;
        if (i >= 0 && i < kPagePixels) px[i] = wordByte(sprite, s.pixelByte + k);
    }
}

// Bytes that would come from off the page read as 0.
void copySpriteFromPage(Platform& pf, Word* sprite, int element, int x, int y, int w, int h, int page) {
    std::uint8_t* px = pagePixels(pf, page);
    if (px == nullptr || sprite == nullptr) return;
    int b = 2 * element;
    setWordByte(sprite, b, static_cast<std::uint8_t>(w));
    setWordByte(sprite, b + 1, static_cast<std::uint8_t>(h));
    SpriteView s = spriteAt(sprite, element);
    std::int64_t start = static_cast<std::int64_t>(y) * kPageWidth + x;
    int count = (s.w * s.h + 1) / 2;
    for (int k = 0; k < count; ++k) {
        std::int64_t i = start + k;
        setWordByte(sprite, s.pixelByte + k, i >= 0 && i < kPagePixels ? px[i] : 0);
    }
}

// ---- Tile map --------------------------------------------------------------------------------

void bindTileMap(Platform& pf, Word* tileLayer, Word* passLayer, int top, int bottom) {
    pf.tiles.tiles = tileLayer;
    pf.tiles.pass = passLayer;
    pf.tiles.top = top;
    pf.tiles.bottom = bottom;
}

void setMapEdgeTile(Platform& pf, int tile) { pf.tiles.edgeTile = tile & 255; }

void setTileAnimOffsets(Platform& pf, int a, int b) {
    pf.tiles.animA = a;
    pf.tiles.animB = b;
}

namespace {

// Byte index of cell (x, y) in a layer, or -1 when it lies outside the layer's cells.
int cellByte(const Word* layer, std::int64_t x, std::int64_t y) {
    if (layer == nullptr) return -1;
    std::int64_t k = 4 + y * layer[0] + x;
    if (k < 4 || k >= kTileLayerBytes) return -1;
    return static_cast<int>(k);
}

int layerCell(const Word* layer, std::int64_t x, std::int64_t y) {
    int k = cellByte(layer, x, y);
    return k < 0 ? 0 : wordByte(layer, k);
}

int floorDiv(int a, int b) {
    int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int positiveMod(int a, int m) {
    int r = a % m;
    return r < 0 ? r + m : r;
}

// The tileset tile shown for map tile (tx, ty), or nothing when the layer filter leaves it out.
// Outside 0..159 (after the animation offsets) it is not a tile of the tileset.
std::optional<int> viewTile(const TileMapBinding& b, int tx, int ty, int mode) {
    int w = b.tiles != nullptr ? b.tiles[0] : 0;
    int h = b.tiles != nullptr ? b.tiles[1] : 0;
    bool outside = tx < 0 || ty < 0 || tx >= w || ty >= h;
    int t;
    if (outside && (b.edgeTile != 255 || w <= 0 || h <= 0)) {
        if (b.edgeTile == 255) return std::nullopt;  // an empty map has nothing to repeat
        t = b.edgeTile;
    } else {
        int col = positiveMod(tx, w), row = positiveMod(ty, h);
        t = layerCell(b.tiles, col, row);
        if (mode != 0) {
            bool overhead = (layerCell(b.pass, col, row) & 0x80) != 0;
            if (overhead != (mode == 2)) return std::nullopt;
        }
    }
    if (t >= 208) return t - 208 + b.animB;
    if (t >= 160) return t - 160 + b.animA;
    return t;
}

}  // namespace

int readMapCell(Platform& pf, int x, int y) { return layerCell(pf.tiles.tiles, x, y); }

void writeMapCell(Platform& pf, int x, int y, int value) {
    int k = cellByte(pf.tiles.tiles, x, y);
    if (k >= 0) setWordByte(pf.tiles.tiles, k, static_cast<std::uint8_t>(value));
}

namespace {

// One piece of a view row: the pixels of one tile column that lie in the view. `src` is the
// tileset pixel for the band's first row (rows 320 bytes apart), or a pixel of the blank tile for
// a block of colour 0.
struct TilePiece {
    const std::uint8_t* src;
    int dstX, span;
};

// A 20 x 20 block of colour 0 laid out with the rows of a page.
constexpr std::array<std::uint8_t, 19 * 320 + 20> kBlankTile{};

// Tile number t of a layer (after the layer filter) as drawn: the animated ranges moved by their
// offsets.
int animatedTile(const TileMapBinding& b, int t) {
    if (t >= 208) return t - 208 + b.animB;
    if (t >= 160) return t - 160 + b.animA;
    return t;
}

constexpr int kBothLayers = 3;

// The pieces of one band of screen rows: whole-width ones and cut ones.
struct BandPieces {
    static constexpr int kMax = kPageWidth / kTile + 1;
    TilePiece full[kMax], cut[kMax];
    int fullCount = 0, cutCount = 0;
    void add(const TilePiece& p) {
        if (p.span == kTile)
            full[fullCount++] = p;
        else
            cut[cutCount++] = p;
    }
};

// The pieces of the band of screen rows that starts in tile row ty at row ry of the tile; tiles
// the layer filter leaves out make no piece. Mode 0 puts every tile in under, mode 1 those of
// layer 1 and mode 2 those of layer 2 in under and over, and kBothLayers both (the tiles beyond
// the map's edge, which both layers show, in both).
// The same tiles as viewTile, walked along the row: the row is resolved once, the column steps.
template <int mode>
void bandPieces(const TileMapBinding& b, const std::uint8_t* tileset, int cameraX, int ty, int ry, BandPieces& under,
                BandPieces& over) {
    under.fullCount = under.cutCount = over.fullCount = over.cutCount = 0;
    const int w = b.tiles != nullptr ? b.tiles[0] : 0;
    const int h = b.tiles != nullptr ? b.tiles[1] : 0;
    const bool noMap = w <= 0 || h <= 0;
    const bool rowOutside = ty < 0 || ty >= h;
    const int row = noMap ? 0 : positiveMod(ty, h);
    const std::int64_t tileRowByte = 4 + static_cast<std::int64_t>(row) * w;
    const std::int64_t passRowByte = b.pass != nullptr ? 4 + static_cast<std::int64_t>(row) * b.pass[0] : 0;
    int tx = floorDiv(cameraX, kTile);
    int rx = cameraX - tx * kTile;
    int col = noMap ? 0 : positiveMod(tx, w);
    for (int sx = 0; sx < kPageWidth;) {
        int span = smaller(kTile - rx, kPageWidth - sx);
        bool outside = rowOutside || tx < 0 || tx >= w;
        bool shown = true, edge = false, overhead = false;
        int t = 0;
        if (outside && (b.edgeTile != 255 || noMap)) {
            if (b.edgeTile == 255) shown = false;  // an empty map has nothing to repeat
            else t = animatedTile(b, b.edgeTile);
            edge = true;
        } else {
            std::int64_t k = tileRowByte + col;
            int cell = k < kTileLayerBytes ? wordByte(b.tiles, static_cast<int>(k)) : 0;
            if constexpr (mode != 0) {
                std::int64_t p = passRowByte + col;
                overhead = b.pass != nullptr && p >= 4 && p < kTileLayerBytes &&
                           (wordByte(b.pass, static_cast<int>(p)) & 0x80) != 0;
            }
            t = animatedTile(b, cell);
        }
        if (shown) {
            TilePiece piece{kBlankTile.data() + ry * kPageWidth, sx, span};
            if (t >= 0 && t < kTilesetTiles)
                piece = {tileset + ((t / 16) * kTile + ry) * kPageWidth + (t % 16) * kTile + rx, sx, span};
            if (!overhead && mode != 2) under.add(piece);
            if ((overhead || edge) && (mode == 2 || mode == kBothLayers)) over.add(piece);
        }
        sx += span;
        rx = 0;
        ++tx;
        if (!noMap && ++col == w) col = 0;
    }
}

// A whole tile's column of rows: the fixed 20-byte copy, or where the processor has byte masks one
// masked load and store a row instead of two of each.
void copyTileRows(std::uint8_t* out, const std::uint8_t* src, int rows) {
    for (int k = 0; k < rows; ++k, out += kPageWidth, src += kPageWidth) std::memcpy(out, src, kTile);
}
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QX_MASKED_TILE_ROWS 1
__attribute__((target("avx512bw,avx512vl"))) void copyTileRowsMasked(std::uint8_t* out, const std::uint8_t* src, int rows) {
    const __mmask32 m = (1u << kTile) - 1;
    if (rows == kTile) {  // a whole tile, the rows laid out one after the other without a test
#pragma GCC unroll 20
        for (int k = 0; k < kTile; ++k)
            _mm256_mask_storeu_epi8(out + k * kPageWidth, m, _mm256_maskz_loadu_epi8(m, src + k * kPageWidth));
        return;
    }
    for (int k = 0; k < rows; ++k, out += kPageWidth, src += kPageWidth)
        _mm256_mask_storeu_epi8(out, m, _mm256_maskz_loadu_epi8(m, src));
}
// A band's whole-width pieces, one after the other.
__attribute__((target("avx512bw,avx512vl"))) void copyFullPiecesMasked(std::uint8_t* bandRow, const TilePiece* full,
                                                                       int count, int rows) {
    for (int n = 0; n < count; ++n) copyTileRowsMasked(bandRow + full[n].dstX, full[n].src, rows);
}
#endif

[[gnu::always_inline]] inline void copyPieces(std::uint8_t* bandRow, const BandPieces& pieces, int rows) {
#if defined(QX_MASKED_TILE_ROWS)
    static const bool masked = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
#endif
#if defined(QX_MASKED_TILE_ROWS)
    if (masked)
        copyFullPiecesMasked(bandRow, pieces.full, pieces.fullCount, rows);
    else
#endif
        for (int n = 0; n < pieces.fullCount; ++n) copyTileRows(bandRow + pieces.full[n].dstX, pieces.full[n].src, rows);
    for (int n = 0; n < pieces.cutCount; ++n) {
        std::uint8_t* out = bandRow + pieces.cut[n].dstX;
        const std::uint8_t* src = pieces.cut[n].src;
        for (int k = 0; k < rows; ++k, out += kPageWidth, src += kPageWidth)
            std::memcpy(out, src, static_cast<std::size_t>(pieces.cut[n].span));
    }
}

// The bands of tile rows the view is cut into, each band's tiles looked up once.
struct ViewBands {
    static constexpr int kMax = kPageHeight / kTile + 1;
    int count = 0;
    int top[kMax], rows[kMax];
    BandPieces under[kMax], over[kMax];
};

void planTileView(const Platform& pf, int cameraX, int cameraY, ViewBands& v) {
    const TileMapBinding& b = pf.tiles;
    int viewTop = larger(b.top, 0);
    int viewBottom = smaller(kPageHeight - 1 - b.bottom, kPageHeight - 1);
    v.count = 0;
    for (int sy = viewTop; sy <= viewBottom; ++v.count) {
        int my = cameraY + sy;
        int ty = floorDiv(my, kTile);
        int ry = my - ty * kTile;
        v.top[v.count] = sy;
        v.rows[v.count] = smaller(kTile - ry, viewBottom - sy + 1);
        bandPieces<kBothLayers>(b, pf.video.pages[3].data(), cameraX, ty, ry, v.under[v.count], v.over[v.count]);
        sy += v.rows[v.count];
    }
}

// Screen (sx, sy) of the view shows map pixel (cx + sx, cy + sy). The view is cut into bands of
// tile rows; each band's tiles are looked up once, then its screen rows are copied piece by piece
// (a whole tile row is a fixed 20-byte copy).
template <int mode>
void drawTileView(Platform& pf, std::uint8_t* dst, int cameraX, int cameraY) {
    const TileMapBinding& b = pf.tiles;
    int viewTop = larger(b.top, 0);
    int viewBottom = smaller(kPageHeight - 1 - b.bottom, kPageHeight - 1);
    BandPieces under, over;
    for (int sy = viewTop; sy <= viewBottom;) {
        int my = cameraY + sy;
        int ty = floorDiv(my, kTile);
        int ry = my - ty * kTile;
        int rows = smaller(kTile - ry, viewBottom - sy + 1);
        bandPieces<mode>(b, pf.video.pages[3].data(), cameraX, ty, ry, under, over);
        copyPieces(dst + sy * kPageWidth, mode == 2 ? over : under, rows);
        sy += rows;
    }
}

// The same view drawn tile by tile, each tile's rows in turn: the order that matters when the
// tileset page is itself the page drawn on.
void drawTileViewOntoTileset(Platform& pf, int cameraX, int cameraY, int mode) {
    std::uint8_t* dst = pf.video.pages[3].data();
    const TileMapBinding& b = pf.tiles;
    int viewTop = larger(b.top, 0);
    int viewBottom = smaller(kPageHeight - 1 - b.bottom, kPageHeight - 1);
    for (int sy = viewTop; sy <= viewBottom;) {
        int my = cameraY + sy;
        int ty = floorDiv(my, kTile);
        int ry = my - ty * kTile;
        int rows = smaller(kTile - ry, viewBottom - sy + 1);
        for (int sx = 0; sx < kPageWidth;) {
            int mx = cameraX + sx;
            int tx = floorDiv(mx, kTile);
            int rx = mx - tx * kTile;
            int span = smaller(kTile - rx, kPageWidth - sx);
            std::optional<int> tile = viewTile(b, tx, ty, mode);
            if (tile) {
                int t = *tile;
                bool inTileset = t >= 0 && t < kTilesetTiles;
                int srcX = (t % 16) * kTile + rx;
                int srcY = (t / 16) * kTile + ry;
                for (int k = 0; k < rows; ++k) {
                    std::uint8_t* out = dst + (sy + k) * kPageWidth + sx;
                    if (inTileset)
                        std::memmove(out, dst + (srcY + k) * kPageWidth + srcX, static_cast<std::size_t>(span));
                    else
                        std::memset(out, 0, static_cast<std::size_t>(span));
                }
            }
            sx += span;
        }
        sy += rows;
    }
}

}  // namespace

void drawTileMapView(Platform& pf, int cameraX, int cameraY, int mode, int page) {
    std::uint8_t* dst = pagePixels(pf, page);
    if (dst == nullptr) return;
    if (page == 3)
        drawTileViewOntoTileset(pf, cameraX, cameraY, mode);
    else
        switch (mode) {
            case 0: drawTileView<0>(pf, dst, cameraX, cameraY); break;
            case 2: drawTileView<2>(pf, dst, cameraX, cameraY); break;
            default: drawTileView<1>(pf, dst, cameraX, cameraY); break;  // as any mode but 0 and 2
        }
}

void drawTileMapViewAround(Platform& pf, int cameraX, int cameraY, int page, const std::function<void()>& between) {
    std::uint8_t* dst = pagePixels(pf, page);
    if (dst == nullptr || page == 3) return;
    ViewBands v;
    planTileView(pf, cameraX, cameraY, v);
    for (int n = 0; n < v.count; ++n) copyPieces(dst + v.top[n] * kPageWidth, v.under[n], v.rows[n]);
    between();
    for (int n = 0; n < v.count; ++n) copyPieces(dst + v.top[n] * kPageWidth, v.over[n], v.rows[n]);
}

}  // namespace qx
