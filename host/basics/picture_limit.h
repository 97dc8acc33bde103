#pragma once

// How large one picture may be. The host is a 32-bit process: a picture, its
// straight RGBA copy and its PNG bytes must fit side by side in its 2 GB, and
// a size computed from a large scale must never wrap. 8192 x 8192 pixels take
// 256 MB; anything larger is refused before it is allocated.

#include <cstdint>
#include <string>

namespace host {

constexpr int64_t MAX_PICTURE_SIDE = 32768;
constexpr int64_t MAX_PICTURE_PIXELS = 8192 * 8192;

// Whether a picture of width x height pixels (as computed, before any rounding
// to int) is within the limits.
bool picture_fits(double width, double height);

// Throws Error, with `what` as the message's start and `file` as its file, when
// it is not: "climb.gau: ZEL CLIMB at --scale 60 would be 8640 x 8640 pixels,
// more than one picture may have (8192 x 8192, 67108864 pixels)".
void check_picture_size(double width, double height, const std::string& what,
                        const std::string& file = "");

}  // namespace host
