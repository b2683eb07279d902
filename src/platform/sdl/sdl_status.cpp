// A 3 x 5 font for the status line: the digits, the point and the letters it uses.
#include "platform/sdl/sdl_status.h"

#include <SDL.h>

#include <cctype>

namespace qx {

namespace {

// One character and its five rows from the top, three columns each; '#' is a lit dot.
struct Glyph {
    char c;
    const char* rows[5];
};

// Searched in order, with letters stored as capitals; a character without an entry here is drawn
// as a blank.
constexpr Glyph kGlyphs[] = {
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"###", "..#", "###", "#..", "###"}}, {'3', {"###", "..#", ".##", "..#", "###"}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "###", "..#", "###"}},
    {'6', {"###", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "###"}},
    {'.', {"...", "...", "...", "...", ".#."}},  {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
    {'D', {"##.", "#.#", "#.#", "#.#", "##."}}, {'E', {"###", "#..", "##.", "#..", "###"}},
    {'F', {"###", "#..", "##.", "#..", "#.."}}, {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'S', {".##", "#..", ".#.", "..#", "##."}}, {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
    {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
};

// Lower case finds the capital's glyph. The cast to unsigned char is needed because toupper is
// undefined for negative values other than EOF.
const Glyph* glyphOf(char c) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

}  // namespace

// Draws straight onto the current target, so it has to come after the picture is copied and before
// the renderer presents. It leaves the draw colour changed.
void drawStatusLine(SDL_Renderer* renderer, const std::string& text, int outputWidth, int outputHeight) {
    if (text.empty()) return;
    // Pixels of the font as large as a quarter of a 200-line picture's hundredth, at least 2.
    const int px = std::max(2, outputHeight / 200);
    // Three columns and one of space. At an output height of 600 px is 3, so each character takes
    // 12 pixels.
    const int advance = 4 * px;
    const int width = static_cast<int>(text.size()) * advance + px;
    const int x0 = outputWidth - width - 2 * px, y0 = 2 * px;
    // One dot of margin around the text. For "60.0" on 960 x 600, width is 51 and x0 is 903, so
    // the box runs from 900 to 957 across and from 3 to 24 down.
    SDL_Rect back{x0 - px, y0 - px, width + 2 * px, 7 * px};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer, &back);
    SDL_SetRenderDrawColor(renderer, 255, 255, 85, 255);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = glyphOf(text[i]);
        // The position comes from the index i, so a skipped character still takes up its cell.
        if (g == nullptr) continue;
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col) {
                if (g->rows[row][col] != '#') continue;
                SDL_Rect dot{x0 + static_cast<int>(i) * advance + col * px, y0 + row * px, px, px};
                SDL_RenderFillRect(renderer, &dot);
            }
    }
}

}  // namespace qx
