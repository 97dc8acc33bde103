/*
 * Finds what changed between two pictures on a coarse grid and turns the marked tiles into pixel
 * rectangles. Marks can be gathered over several comparisons before they are read out, as long as
 * the grids belong to pictures of one size.
 */
#include "picture_tiles.h"

#include <algorithm>
#include <cstring>

namespace host::serve {

bool TileSet::any() const {
    return std::find(marked.begin(), marked.end(), uint8_t{1}) != marked.end();
}

TileSet tiles_over(int width, int height, bool marked) {
    TileSet t;
    // Rounded up, so a partial column gets a tile: a width of 100 gives 115 / 16 = 7 columns.
    t.columns = (std::max(width, 0) + TILE - 1) / TILE;
    t.rows = (std::max(height, 0) + TILE - 1) / TILE;
    t.marked.assign(static_cast<size_t>(t.columns) * t.rows, marked ? 1 : 0);
    return t;
}

void mark_changes(const Image& before, const Image& after, TileSet& tiles) {
    for (int y = 0; y < after.height; ++y) {
        uint8_t* row = &tiles.marked[static_cast<size_t>(y / TILE) * tiles.columns];
        const Pixel* a = &before.at(0, y);
        const Pixel* b = &after.at(0, y);
        for (int column = 0; column < tiles.columns; ++column) {
            // One differing pixel row is enough, so the tile's remaining rows are not compared.
            if (row[column]) continue;
            const int x = column * TILE;
            // The last column may be narrower: at width 100, column 6 starts at 96 and compares 4
            // pixels.
            const int n = std::min(TILE, after.width - x);
            if (std::memcmp(a + x, b + x, sizeof(Pixel) * static_cast<size_t>(n)) != 0)
                row[column] = 1;
        }
    }
}

void add_tiles(TileSet& to, const TileSet& from) {
    for (size_t i = 0; i < to.marked.size() && i < from.marked.size(); ++i)
        to.marked[i] |= from.marked[i];
}

std::vector<Rect> tile_rectangles(const TileSet& tiles, int width, int height) {
    // In tiles first; `open` are the rectangles that reached the row above.
    std::vector<Rect> done;
    std::vector<Rect> open;
    for (int row = 0; row < tiles.rows; ++row) {
        std::vector<Rect> next;
        const uint8_t* marks = &tiles.marked[static_cast<size_t>(row) * tiles.columns];
        for (int column = 0; column < tiles.columns;) {
            if (!marks[column]) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < tiles.columns && marks[column]) ++column;
            auto above = std::find_if(open.begin(), open.end(), [&](const Rect& r) {
                return r.x == start && r.width == column - start;
            });
            if (above != open.end()) {
                Rect grown = *above;
                ++grown.height;
                // Taken out of `open`, so what remains there after this row could not grow and is
                // finished.
                open.erase(above);
                next.push_back(grown);
            } else {
                next.push_back({start, row, column - start, 1});
            }
        }
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
    }
    // Rectangles that reach the bottom row are still open here.
    done.insert(done.end(), open.begin(), open.end());
    // Rectangles were finished in order of their last row, so a tall one comes after shorter ones
    // that began below its top.
    std::sort(done.begin(), done.end(),
              [](const Rect& a, const Rect& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });

    const Rect picture{0, 0, width, height};
    std::vector<Rect> pixels;
    for (const Rect& r : done) {
        // Edge tiles reach past the picture: at width 100, a tile at 96 is cut from 16 to 4
        // pixels.
        const Rect p =
            intersect({r.x * TILE, r.y * TILE, r.width * TILE, r.height * TILE}, picture);
        if (!p.empty()) pixels.push_back(p);
    }
    return pixels;
}

}  // namespace host::serve
