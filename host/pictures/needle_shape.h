#pragma once

// Where a needle bitmap has ink. A needle is mostly a round hub and a thin
// shaft in a bitmap as long as the shaft and as tall as the hub, so most of the
// bitmap is transparent; drawing samples only where a few rectangles around the
// ink can be reached, not the whole turned bitmap.

#include <vector>

#include "image.h"

namespace host {

// At most this many rectangles cover a needle's ink.
constexpr int NEEDLE_SHAPE_PARTS = 3;

// The transparent pixels around the bordered bitmap on each side.
constexpr int NEEDLE_BORDER = 4;

struct NeedleShape {
    // Rectangles of the bitmap's pixels, together holding every pixel whose
    // alpha is not 0 (they may hold transparent ones too). None: no ink.
    std::vector<Rect> parts;
    // The bitmap inside a frame of NEEDLE_BORDER transparent pixels: every
    // tap of a sample the drawing takes near the ink is inside it, so it reads
    // taps without checking each against the edges.
    Image bordered;
};

// The cover of least area among bands of whole columns or of whole rows, up to
// NEEDLE_SHAPE_PARTS of them, each as tall (or wide) as its ink. Bitmaps wider
// and taller than a few hundred pixels get one rectangle, their ink's bounds.
// And the bordered bitmap.
NeedleShape needle_shape(const Image& needle);

}  // namespace host
