#include "needle_draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace host {
namespace {

struct Turn {
    double c;
    double s;
};

Turn turn_of(double degrees) {
    const double r = std::isfinite(degrees) ? degrees * std::numbers::pi / 180.0 : 0.0;
    return {std::cos(r), std::sin(r)};
}

}  // namespace

Rect needle_bounds(const Image& needle, PIXPOINT pivot, PIXPOINT ofs, double degrees) {
    if (needle.width == 0 || needle.height == 0) return {};
    const Turn t = turn_of(degrees);
    // Corners of the bitmap relative to the pivot's centre.
    const double xs[2] = {-ofs.x - 0.5, needle.width - ofs.x - 0.5};
    const double ys[2] = {-ofs.y - 0.5, needle.height - ofs.y - 0.5};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (double bx : xs) {
        for (double by : ys) {
            const double dx = bx * t.c - by * t.s;
            const double dy = bx * t.s + by * t.c;
            x0 = std::min(x0, dx);
            x1 = std::max(x1, dx);
            y0 = std::min(y0, dy);
            y1 = std::max(y1, dy);
        }
    }
    const double cx = pivot.x + 0.5;
    const double cy = pivot.y + 0.5;
    const int left = static_cast<int>(std::floor(cx + x0)) - 1;
    const int top = static_cast<int>(std::floor(cy + y0)) - 1;
    const int right = static_cast<int>(std::ceil(cx + x1)) + 1;
    const int bottom = static_cast<int>(std::ceil(cy + y1)) + 1;
    return {left, top, right - left, bottom - top};
}

void draw_needle(Image& dst, const Image& needle, PIXPOINT pivot, PIXPOINT ofs, double degrees,
                 const Rect& clip) {
    const Rect area =
        intersect(intersect(needle_bounds(needle, pivot, ofs, degrees), clip), dst.bounds());
    if (area.empty()) return;
    const Turn t = turn_of(degrees);
    const double cx = pivot.x + 0.5;
    const double cy = pivot.y + 0.5;
    const double bx0 = ofs.x + 0.5;
    const double by0 = ofs.y + 0.5;
    for (int y = area.y; y < area.y + area.height; ++y) {
        const double dy = y + 0.5 - cy;
        for (int x = area.x; x < area.x + area.width; ++x) {
            const double dx = x + 0.5 - cx;
            // Back from the gauge into the needle's own bitmap.
            const double bx = bx0 + dx * t.c + dy * t.s;
            const double by = by0 - dx * t.s + dy * t.c;
            if (bx < -1.0 || by < -1.0 || bx > needle.width + 1.0 || by > needle.height + 1.0) continue;
            blend_over(dst.at(x, y), sample_bilinear(needle, bx, by));
        }
    }
}

}  // namespace host
