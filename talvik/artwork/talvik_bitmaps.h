#pragma once

// The annunciator's one bitmap, the strip behind the texts, as the artwork
// tool's table. Kept apart from the tool's main so a test can draw it.

#include <vector>

#include "artwork.h"

namespace talvik_art {

constexpr int STRIP_ID = 1000;
constexpr int STRIP_WIDTH = 350;
constexpr int STRIP_HEIGHT = 83;

// The exact colours of the strip.
constexpr artwork::Rgb PLATE_UPPER{39, 39, 39};
constexpr artwork::Rgb PLATE_LOWER{55, 55, 55};  // the band from row 62 down
constexpr artwork::Rgb FRAME_UPPER{115, 115, 115};
constexpr artwork::Rgb FRAME_LOWER{131, 131, 131};  // from row 61 down
constexpr artwork::Rgb SCREEN_FIELD{7, 7, 7};

const std::vector<artwork::BitmapSpec>& talvik_bitmaps();

}  // namespace talvik_art
