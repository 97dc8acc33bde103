#pragma once

// What the push channel carries to the page: one binary WebSocket message a
// frame, the changed rectangles of the window's picture packed side by side
// into one picture, a PNG that the browser decodes itself (one decode a frame,
// however many rectangles). Little-endian:
//   byte 0       'F'
//   byte 1       flags: 1 = a new picture: the canvas becomes width x height and
//                every pixel of it is in this message
//   bytes 2-3    how many rectangles
//   bytes 4-7    the frame number, which the page answers with "drawn N"
//   bytes 8-11   the picture's width and height
//   then for each rectangle 12 bytes: x, y, width, height in the picture, and
//   x, y in the packed picture (2 bytes each);
//   then the PNG's length (4 bytes) and the PNG of the packed picture.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image.h"

namespace host::serve {

inline constexpr uint8_t FRAME_MESSAGE = 'F';
inline constexpr uint8_t NEW_PICTURE = 1;
inline constexpr size_t FRAME_HEADER_BYTES = 12;
inline constexpr size_t RECTANGLE_BYTES = 12;

struct PackedRect {
    Rect in_picture;
    int packed_x = 0;
    int packed_y = 0;
};

// Where each rectangle goes in the packed picture: in rows, left to right, a
// row as wide as the widest rectangle or the square root of their area,
// whichever is more. Returns the packed picture's size too.
std::vector<PackedRect> pack_rects(std::span<const Rect> rects, int& width, int& height);

// `rects` lie inside the picture, which is at most 65535 pixels a side.
std::string frame_message(const Image& picture, std::span<const Rect> rects, uint32_t frame,
                          bool new_picture);

}  // namespace host::serve
