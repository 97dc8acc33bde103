#pragma once

// What the push channel carries to the page: one binary WebSocket message a
// frame, the changed rectangles of the window's picture, each a PNG file that
// the browser decodes itself. Little-endian:
//   byte 0       'F'
//   byte 1       flags: 1 = a new picture: the canvas becomes width x height and
//                every pixel of it is in this message
//   bytes 2-3    how many rectangles
//   bytes 4-7    the frame number, which the page answers with "drawn N"
//   bytes 8-11   the picture's width and height
//   then for each rectangle: x, y, width, height (2 bytes each), the PNG's
//   length (4 bytes) and the PNG.

#include <cstdint>
#include <span>
#include <string>

#include "image.h"

namespace host::serve {

inline constexpr uint8_t FRAME_MESSAGE = 'F';
inline constexpr uint8_t NEW_PICTURE = 1;
inline constexpr size_t FRAME_HEADER_BYTES = 12;
inline constexpr size_t RECTANGLE_HEADER_BYTES = 12;

// `rects` lie inside the picture, which is at most 65535 pixels a side.
std::string frame_message(const Image& picture, std::span<const Rect> rects, uint32_t frame,
                          bool new_picture);

}  // namespace host::serve
