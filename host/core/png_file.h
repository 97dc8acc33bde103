#pragma once

#include <string>

#include "image.h"

namespace host {

// Writes the image as an RGBA PNG file; throws Error naming the file when it
// cannot.
void write_png(const std::string& path, const Image& image);

// How the encoder trades time for size; every setting writes the same pixels.
struct PngSettings {
    int level;   // deflate effort; the encoder treats anything below 5 as 5
    int filter;  // the PNG row filter, 0 to 4; -1 tries each on every row and keeps the best
};

// What pictures are written with. Panel pictures are large flat areas, where
// the plain filter 0 compresses at least as well as the per-row choice: on the
// example panel it encoded 1.5 to 2.5 times faster and the files were 10-14 %
// smaller; level 5 is the encoder's cheapest, with files within 1 % of level 8.
constexpr PngSettings PNG_FASTEST{5, 0};
// The encoder's own defaults, which the host used before: kept for the benchmark.
constexpr PngSettings PNG_STB_DEFAULTS{8, -1};

// The settings of every later write_png. Not while a picture is being written
// on another thread.
void use_png_settings(const PngSettings& settings);

}  // namespace host
