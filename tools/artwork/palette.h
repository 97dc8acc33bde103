#pragma once

// Reduction of a drawn picture to the 8-bit palette that the bitmap resources
// carry.

#include "artwork.h"

#include <optional>
#include <span>
#include <vector>

namespace artwork {

constexpr int PALETTE_SIZE = 256;

// A picture as an 8-bit palettised bitmap: indices row by row from the top.
struct Palettised {
    int width;
    int height;
    std::vector<Rgb> palette;      // at most PALETTE_SIZE entries; entry 0 is pure black
    std::vector<uint8_t> indices;  // width * height
};

// Pure black first, then each exact colour once, in the order given.
std::vector<Rgb> fixed_palette(std::span<const Rgb> exact_colours);

// Pixels whose colour is pure black or listed in exact_colours keep it exactly;
// the others share the remaining entries (median cut, weighted by pixel count)
// and take the nearest entry of the whole palette. Empty when black and the
// exact colours alone need more than PALETTE_SIZE entries.
std::optional<Palettised> palettise(std::span<const Rgb> pixels, int width, int height,
                                    std::span<const Rgb> exact_colours);

}  // namespace artwork
