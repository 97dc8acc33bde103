#pragma once

// A needle bitmap of the usual make, for the needle tests and benchmarks: a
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

}  // namespace host_test
