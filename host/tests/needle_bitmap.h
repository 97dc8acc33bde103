#pragma once

// Needle bitmaps for the needle tests and benchmarks. The usual make: a
// round hub as tall as the bitmap and a shaft three pixels thick, shaded along
// its length, soft at its tip, transparent around them.

#include <cstdlib>

#include "image.h"

namespace host_test {

inline host::Image hub_and_shaft(int width, int height) {
    host::Image img(width, height);
    const int mid = height / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int hx = x - mid;
            const int hy = y - mid;
            const bool hub = hx * hx + hy * hy <= mid * mid;
            const bool shaft = std::abs(hy) <= 1 && x < width - 1;
            if (!hub && !shaft) continue;
            const auto shade = static_cast<uint8_t>(255 - (x * 120) / width);
            img.at(x, y) = host::opaque(shade, shade, 255);
        }
    }
    img.at(width - 2, mid) = {60, 60, 60, 128};  // premultiplied
    return img;
}

// A needle that narrows in steps from a wide opaque base at its pivot end
// to a point, as tall as the bitmap: its ink fills little of its bounds once
// turned, which the drawing must pass over cheaply.
inline host::Image tapered(int width, int height) {
    host::Image img(width, height);
    const int mid = height / 2;
    const int steps = mid + 1;
    for (int x = 0; x < width; ++x) {
        const int half = mid - (x * steps) / width;  // mid at the base, 0 at the tip
        for (int y = mid - half; y <= mid + half; ++y) {
            const auto shade = static_cast<uint8_t>(255 - (x * 120) / width);
            img.at(x, y) = host::opaque(shade, shade, shade);
        }
    }
    return img;
}

}  // namespace host_test
