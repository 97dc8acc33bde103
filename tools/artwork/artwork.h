#pragma once

// The build-time artwork tool: each module lists its bitmaps with a drawing
// function; the tool draws them with Cairo (antialiased), reduces each to a
// 256-colour palette that keeps the listed exact colours exactly, and writes
// ID.bmp (8-bit palettised, uncompressed, for the resource script) and ID.png
// (a preview for people) into the output folder.

#include <cairo.h>

#include <cstdint>
#include <span>
#include <vector>

namespace artwork {

struct Rgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr Rgb BLACK{0, 0, 0};  // where a needle or icon is not drawn

struct BitmapSpec {
    int32_t id;      // resource id; the files are ID.bmp and ID.png
    int width;
    int height;
    const char* what;  // one line for people, printed as the tool draws it
    // Draws on a surface of width x height, cleared to pure black beforehand.
    void (*draw)(cairo_t* cr, int width, int height);
    // Colours that must come out of the palette exactly (pure black always does).
    std::vector<Rgb> exact_colours;
};

// The tool's main: artwork OUTPUT_DIR. Returns the process exit status.
int run(int argc, char** argv, std::span<const BitmapSpec> bitmaps);

}  // namespace artwork
