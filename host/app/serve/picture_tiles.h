#pragma once

// Which parts of a picture changed, in tiles of 16 x 16 pixels: a moving needle
// marks the tiles it passes through, not the square around it. A browser is
// sent the marked tiles as a few rectangles.

#include <cstdint>
#include <vector>

#include "image.h"

namespace host::serve {

inline constexpr int TILE = 16;

struct TileSet {
    int columns = 0;
    int rows = 0;
    std::vector<uint8_t> marked;  // row by row, 1 where the tile is marked

    bool any() const;
    bool operator==(const TileSet&) const = default;
};

// The tiles over a picture of this size, all marked or none.
TileSet tiles_over(int width, int height, bool marked);

// Marks each tile where the two pictures, of the same size, differ.
void mark_changes(const Image& before, const Image& after, TileSet& tiles);

// Marks in `to` every tile marked in `from` (the same grid).
void add_tiles(TileSet& to, const TileSet& from);

// The marked tiles as rectangles of the picture, top to bottom: each row's runs
// of marked tiles, a run joined to the one above it when both span the same
// columns; clipped to the picture at its right and bottom edge.
std::vector<Rect> tile_rectangles(const TileSet& tiles, int width, int height);

}  // namespace host::serve
