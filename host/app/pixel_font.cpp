/*
 * Draws short labels into an image from a table of tiny bitmaps. Each character is looked up by a
 * linear search, its set cells are painted in the given colour, and its clear cells leave the
 * picture underneath as it was. The pen then moves right by one advance, and no state is kept
 * between calls.
 */
#include "pixel_font.h"

namespace host {

namespace {

struct Glyph {
    char character;
    const char* rows[GLYPH_HEIGHT];  // '#' set, '.' clear
};

constexpr Glyph GLYPHS[] = {
    {.character = '0', .rows = {"###", "#.#", "#.#", "#.#", "###"}},
    {.character = '1', .rows = {".#.", "##.", ".#.", ".#.", "###"}},
    {.character = '2', .rows = {"###", "..#", "###", "#..", "###"}},
    {.character = '3', .rows = {"###", "..#", ".##", "..#", "###"}},
    {.character = '4', .rows = {"#.#", "#.#", "###", "..#", "..#"}},
    {.character = '5', .rows = {"###", "#..", "###", "..#", "###"}},
    {.character = '6', .rows = {"###", "#..", "###", "#.#", "###"}},
    {.character = '7', .rows = {"###", "..#", ".#.", ".#.", ".#."}},
    {.character = '8', .rows = {"###", "#.#", "###", "#.#", "###"}},
    {.character = '9', .rows = {"###", "#.#", "###", "..#", "###"}},
    {.character = 'a', .rows = {"...", "##.", "..#", "###", "###"}},
    {.character = 'b', .rows = {"#..", "#..", "###", "#.#", "###"}},
    {.character = 'c', .rows = {"...", "...", "###", "#..", "###"}},
    {.character = 'd', .rows = {"..#", "..#", "###", "#.#", "###"}},
    {.character = 'e', .rows = {"...", "###", "###", "#..", "###"}},
    {.character = 'f', .rows = {".##", "#..", "###", "#..", "#.."}},
    {.character = 'n', .rows = {"...", "...", "##.", "#.#", "#.#"}},
    {.character = 'x', .rows = {"...", "...", "#.#", ".#.", "#.#"}},
    {.character = '?', .rows = {"###", "..#", ".##", "...", ".#."}},
};

// Case matters: 'a' is found, 'A' gives null.
const Glyph* glyph_for(char c) {
    for (const Glyph& g : GLYPHS) {
        if (g.character == c) return &g;
    }
    return nullptr;
}

}  // namespace

int text_width(std::string_view text) {
    // The last glyph needs no gap after it, hence the minus one: three characters take 3 * 4 - 1 =
    // 11 pixels. Empty text is handled apart, as the formula would give -1.
    return text.empty() ? 0 : static_cast<int>(text.size()) * GLYPH_ADVANCE - 1;
}

void draw_pixel_text(Image& image, int x, int y, std::string_view text, Pixel colour,
                     const Rect& clip_in) {
    const Rect clip = intersect(clip_in, image.bounds());
    for (char c : text) {
        if (const Glyph* g = glyph_for(c)) {
            for (int row = 0; row < GLYPH_HEIGHT; ++row) {
                for (int col = 0; col < GLYPH_WIDTH; ++col) {
                    const int px = x + col;
                    const int py = y + row;
                    // Tested for each pixel, so a glyph that straddles an edge is drawn in part.
                    const bool inside = px >= clip.x && py >= clip.y && px < clip.x + clip.width &&
                                        py < clip.y + clip.height;
                    if (g->rows[row][col] == '#' && inside) {
                        image.at(px, py) = colour;
                    }
                }
            }
        }
        // Outside the lookup's branch, so a character without a glyph still moves the pen, in step
        // with text_width.
        x += GLYPH_ADVANCE;
    }
}

}  // namespace host
