// The needle kernel against a plain reference: every pixel of the needle's
// reach sampled on its own, taps read through a bounds check, channels mixed
// one at a time in integers and blended with blend_over. The kernel narrows
// each row to the samples that can touch the bitmap, reads taps unchecked,
// mixes with SSE2 and takes short cuts for uniform taps; none of that may
// change a pixel.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "image.h"
#include "needle_bitmap.h"
#include "needle_draw.h"

namespace {

using namespace host;

int64_t round_half_away(double v) { return std::llround(v); }

// Works backwards from the destination: each pixel in the needle's reach is turned back about
// pivot into bitmap coordinates, where ofs is the point that lies on the pivot. Four neighbouring
// taps are mixed there and blended onto dst.
void reference_needle(Image& dst, const Image& needle, PIXPOINT pivot, PIXPOINT ofs, double degrees,
                      const Rect& clip) {
    // The left edge of this area is also where the fixed-point steps begin in every row, so
    // another starting column could round the same pixel's sample position differently.
    const Rect area =
        intersect(intersect(needle_bounds(needle, pivot, ofs, degrees), clip), dst.bounds());
    if (area.empty()) return;
    // A direction that is NaN or infinite is drawn as 0 degrees.
    const double r = std::isfinite(degrees) ? degrees * std::numbers::pi / 180.0 : 0.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    // Steps per destination column in 16.16 fixed point. At 30 degrees they are 56756 and -32768:
    // 0.866 of a bitmap column forward and half a row up.
    const int64_t step_x = std::llround(c * 65536.0);
    const int64_t step_y = std::llround(-s * 65536.0);
    // Both points are pixel centres, so the halves cancel and the pivot pixel samples exactly ofs,
    // with both weights 0.
    const double dx = area.x + 0.5 - (pivot.x + 0.5);
    // Coordinates stay 64 bits wide until the bounds check has passed, since an offset such as
    // -2000000000 gives positions far outside the bitmap. Taps outside count as transparent, which
    // softens the needle's edges.
    auto tap = [&](int64_t x, int64_t y) -> Pixel {
        return x >= 0 && y >= 0 && x < needle.width && y < needle.height
                   ? needle.at(static_cast<int>(x), static_cast<int>(y))
                   : Pixel{};
    };
    for (int y = area.y; y < area.y + area.height; ++y) {
        const double dy = y + 0.5 - (pivot.y + 0.5);
        // Each row starts afresh from doubles, so the rounding of the steps adds up along one row
        // only and never from row to row.
        const int64_t fx0 = round_half_away((ofs.x + dx * c + dy * s) * 65536.0);
        const int64_t fy0 = round_half_away((ofs.y - dx * s + dy * c) * 65536.0);
        for (int i = 0; i < area.width; ++i) {
            const int64_t fx = fx0 + step_x * i;
            const int64_t fy = fy0 + step_y * i;
            // The shift rounds down for negative positions too. At -0.25, fx is -16384, which
            // gives column -1 and a weight of 192, three quarters of the way to column 0.
            const int64_t ix = fx >> 16;
            const int64_t iy = fy >> 16;
            const Pixel p[4] = {tap(ix, iy), tap(ix + 1, iy), tap(ix, iy + 1), tap(ix + 1, iy + 1)};
            const unsigned wx = static_cast<unsigned>(fx >> 8) & 0xFFu;
            const unsigned wy = static_cast<unsigned>(fy >> 8) & 0xFFu;
            // The two weights of each pair add up to 256, so the sum is scaled by 65536, and
            // adding 32768 rounds to nearest. Taps 0 and 255 with wx 128 and wy 0 give 128; four
            // taps of 255 stay 255.
            auto mix = [&](uint8_t Pixel::*channel) {
                const unsigned top = p[0].*channel * (256 - wx) + p[1].*channel * wx;
                const unsigned bottom = p[2].*channel * (256 - wx) + p[3].*channel * wx;
                return static_cast<uint8_t>((top * (256 - wy) + bottom * wy + 32768u) >> 16);
            };
            blend_over(dst.at(area.x + i, y),
                       {mix(&Pixel::r), mix(&Pixel::g), mix(&Pixel::b), mix(&Pixel::a)});
        }
    }
}

// The usual needle, or one with deliberately odd pixels.
Image hub_and_shaft(int width, int height, bool odd_pixels) {
    Image img = host_test::hub_and_shaft(width, height);
    if (odd_pixels) {
        const int mid = height / 2;
        img.at(mid, mid) = {250, 10, 200, 100};  // colour above its alpha: bytes wrap
        // This corner lies outside the hub and has the faintest ink there is. Together with the
        // opposite corner below it stretches the ink's bounds over the whole bitmap.
        img.at(0, 0) = {0, 0, 0, 1};
        img.at(width - 1, height - 1) = opaque(9, 8, 7);
    }
    return img;
}

// Colours vary from pixel to pixel, so a shifted sample shows up, and every fifth diagonal is
// translucent, so the blending of the destination's alpha is compared as well.
Image backdrop(int width, int height) {
    Image img(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto v = static_cast<uint8_t>((x * 7 + y * 13) & 0xFF);
            img.at(x, y) = (x + y) % 5 == 0 ? Pixel{v, static_cast<uint8_t>(v / 2), 3, 200}
                                            : opaque(v, 40, 255 - v);
        }
    }
    return img;
}

// The usual needle in a bitmap wider than the bordered taps' fixed point
// holds, with one far pixel of ink at its end.
Image far_reaching() {
    const Image usual = hub_and_shaft(60, 13, true);
    Image img(32001, 13);
    for (int y = 0; y < usual.height; ++y) {
        for (int x = 0; x < usual.width; ++x) img.at(x, y) = usual.at(x, y);
    }
    // Last column and last row, so the ink spans the full width. Some 32000 pixels from the pivot,
    // it never lands in the 80 by 80 destination.
    img.at(32000, 12) = opaque(1, 2, 3);
    return img;
}

struct Case {
    std::string name;
    Image needle;
    PIXPOINT pivot;
    PIXPOINT ofs;
    Rect clip;  // empty: the whole destination
};

TEST(NeedleDraw, EveryPixelAsThePlainReferenceDrawsIt) {
    const std::vector<Case> cases = {
        {"hub and shaft", hub_and_shaft(60, 13, false), {40, 40}, {6, 6}, {}},
        {"odd pixels", hub_and_shaft(61, 15, true), {40, 40}, {7, 7}, {}},
        {"tapered", host_test::tapered(61, 15), {40, 40}, {7, 7}, {}},
        {"one pixel wide", Image(1, 30, opaque(200, 100, 50)), {40, 40}, {0, 0}, {}},
        {"one row", Image(25, 1, Pixel{90, 90, 90, 90}), {40, 40}, {0, 0}, {}},
        {"translucent block", Image(12, 6, Pixel{90, 90, 90, 90}), {40, 40}, {2, 3}, {}},
        {"pivot off the bitmap", hub_and_shaft(30, 9, true), {40, 40}, {-12, 20}, {}},
        {"partly off the gauge", hub_and_shaft(60, 13, false), {3, 75}, {6, 6}, {}},
        {"clipped", hub_and_shaft(60, 13, true), {40, 40}, {6, 6}, {31, 22, 17, 40}},
        {"far offset", hub_and_shaft(20, 5, false), {40, 40}, {-2000000000, 2000000000}, {}},
        {"wider than the fixed point", far_reaching(), {40, 40}, {6, 6}, {}},
    };
    // Right angles give steps of whole pixels or none, 1e-7 has a sine too small for a step of
    // even one unit, 1e6 is many full turns, and NaN must draw as 0.
    std::vector<double> directions = {0.0,    90.0,  180.0,  -90.0, 30.0, 45.0,
                                      137.31, -12.5, 359.99, 1e-7,  1e6,  std::nan("")};
    // Adds 50 directions from 0.5 to 358.2, which makes 62 for each needle and shape.
    for (double d = 0.5; d < 360.0; d += 7.3) directions.push_back(d);
    for (const Case& c : cases) {
        // With the bordered bitmap, and without it (taps checked one by one).
        const NeedleShape shape = needle_shape(c.needle);
        const NeedleShape unbordered{shape.parts, {}};
        for (const NeedleShape* s : {&shape, &unbordered}) {
            for (double degrees : directions) {
                const Image base = backdrop(80, 80);
                const Rect clip = c.clip.empty() ? base.bounds() : c.clip;
                Image drawn = base;
                Image expected = base;
                draw_needle(drawn, c.needle, *s, c.pivot, c.ofs, degrees, clip);
                reference_needle(expected, c.needle, c.pivot, c.ofs, degrees, clip);
                // The whole image is compared, not just the clip, so a pixel written outside the
                // clip counts too. One count per drawing keeps a failure to a single message.
                int differing = 0;
                for (size_t i = 0; i < drawn.pixels.size(); ++i)
                    differing += !(drawn.pixels[i] == expected.pixels[i]);
                EXPECT_EQ(differing, 0) << c.name << " at " << degrees << " degrees"
                                        << (s == &shape ? "" : ", taps checked");
            }
        }
    }
}

TEST(NeedleShape, TheBorderedBitmapIsTheBitmapInATransparentFrame) {
    // The odd pixels put ink in two opposite corners, so a frame that is off by one row or column
    // cannot pass.
    const Image needle = hub_and_shaft(61, 15, true);
    const NeedleShape shape = needle_shape(needle);
    ASSERT_EQ(shape.bordered.width, needle.width + 2 * NEEDLE_BORDER);
    ASSERT_EQ(shape.bordered.height, needle.height + 2 * NEEDLE_BORDER);
    for (int y = 0; y < shape.bordered.height; ++y) {
        for (int x = 0; x < shape.bordered.width; ++x) {
            const int nx = x - NEEDLE_BORDER;
            const int ny = y - NEEDLE_BORDER;
            const bool inside = nx >= 0 && ny >= 0 && nx < needle.width && ny < needle.height;
            EXPECT_EQ(shape.bordered.at(x, y), inside ? needle.at(nx, ny) : Pixel{})
                << x << ", " << y;
        }
    }
}

TEST(NeedleDraw, ReferenceItselfDrawsTheNeedle) {
    // So that agreeing with it means something: the needle changes pixels
    // along its direction and nowhere behind the pivot.
    const Image needle = hub_and_shaft(30, 7, false);
    Image dst(80, 80, opaque(0, 0, 0));
    reference_needle(dst, needle, {40, 40}, {3, 3}, 90.0, dst.bounds());
    // At 90 degrees the needle points down. This pixel is 20 rows below the pivot and samples
    // bitmap column 23, row 3, on the shaft, whose blue is 255. The one 20 rows above would need
    // column -17.
    EXPECT_GT(dst.at(40, 60).b, 200);
    EXPECT_EQ(dst.at(40, 20), opaque(0, 0, 0));
}

TEST(NeedleShape, ItsPartsHoldEveryInkedPixelInLessThanTheInksBounds) {
    struct ShapeCase {
        std::string name;
        Image needle;
        size_t most_parts;
        int64_t most_area;  // pixels the parts cover, at most
    };
    Image empty(20, 8);
    Image speck(20, 8);
    // Alpha 1 is still ink and must be held by a part.
    speck.at(13, 2) = {0, 0, 0, 1};
    // The two inked pixels are far apart, and the limits of two parts and two pixels below leave
    // room only for one single-pixel part around each.
    Image wide(700, 5);  // too wide for column bands, banded by rows
    wide.at(3, 1) = opaque(1, 1, 1);
    wide.at(650, 3) = opaque(1, 1, 1);
    // The ink runs over columns 3 to 550 and rows 1 to 3, hence the limit of 548 * 3 below.
    Image large(600, 600);  // too large either way: the ink's bounds
    large.at(3, 1) = opaque(1, 1, 1);
    large.at(550, 3) = opaque(1, 1, 1);
    Image upright = hub_and_shaft(61, 15, true);
    Image turned(upright.height, upright.width);  // the same needle standing up
    for (int y = 0; y < upright.height; ++y) {
        for (int x = 0; x < upright.width; ++x) turned.at(y, x) = upright.at(x, y);
    }
    const std::vector<ShapeCase> cases = {
        {"no ink", empty, 0, 0},
        {"one pixel", speck, 1, 1},
        {"hub and shaft", hub_and_shaft(60, 13, false), 3, 60 * 13 / 2},
        {"standing up", turned, 3, 61 * 15 / 2},
        {"wide", wide, 2, 2},
        {"large", large, 1, 548 * 3},
    };
    for (const ShapeCase& c : cases) {
        const NeedleShape shape = needle_shape(c.needle);
        EXPECT_LE(shape.parts.size(), c.most_parts) << c.name;
        int64_t area = 0;
        for (const Rect& r : shape.parts) {
            EXPECT_FALSE(r.empty()) << c.name;
            // Overlapping parts count twice here, so overlap uses up the allowed area as well.
            area += static_cast<int64_t>(r.width) * r.height;
        }
        EXPECT_LE(area, c.most_area) << c.name;
        for (int y = 0; y < c.needle.height; ++y) {
            for (int x = 0; x < c.needle.width; ++x) {
                // Alpha alone decides what is ink; parts may cover transparent pixels, within the
                // area limit.
                if (c.needle.at(x, y).a == 0) continue;
                bool held = false;
                for (const Rect& r : shape.parts) {
                    held =
                        held || (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
                }
                EXPECT_TRUE(held) << c.name << ": pixel " << x << ", " << y;
            }
        }
    }
}

}  // namespace
