// Pictures drawn at other sizes, against plain per-pixel references kept here:
// every drawn pixel worked out on its own from the rule, with no maps, no
// shared sums and no copied runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "image.h"
#include "resample.h"

namespace {

using host::Image;
using host::Pixel;

// Premultiplied pixels of every sort: runs of opaque ones (the copied runs),
// transparent ones, and partly covered ones with colour up to their alpha.
Image random_picture(int w, int h, uint32_t seed) {
    Image img(w, h);
    uint32_t s = seed;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    };
    for (Pixel& p : img.pixels) {
        const uint32_t kind = next() % 4;
        const auto a = static_cast<uint8_t>(kind == 0 ? 0 : kind == 1 ? next() % 256 : 255);
        auto channel = [&] { return static_cast<uint8_t>(a == 0 ? 0 : next() % (a + 1u)); };
        p = {channel(), channel(), channel(), a};
    }
    return img;
}

Pixel over(Pixel dst, Pixel src) {
    host::blend_over(dst, src);
    return dst;
}

// The rule as it reads: the weight of each source pixel along one axis.
struct Weights {
    int first = 0;
    std::vector<uint32_t> w;  // of 4096, for sources first, first + 1, ...
};

// Shrinking: the share of drawn pixel d that source pixel s covers, rounded
// through the running total.
Weights area_weights(int d, int drawn, int own) {
    Weights r;
    const double lo = static_cast<double>(d) * own / drawn;
    const double hi = static_cast<double>(d + 1) * own / drawn;
    r.first = static_cast<int>(std::floor(lo));
    double covered = 0;
    uint32_t given = 0;
    for (int s = r.first; s < hi && s < own; ++s) {
        covered += std::min(hi, s + 1.0) - std::max(lo, static_cast<double>(s));
        const auto total =
            static_cast<uint32_t>(std::floor(covered / (hi - lo) * 4096 + 0.5 + 1e-9));
        r.w.push_back(total - given);
        given = total;
    }
    return r;
}

Weights nearest_weights(int d, int drawn, int own) {
    if (drawn < own) return area_weights(d, drawn, own);
    return {static_cast<int>(std::floor((d + 0.5) * own / drawn)), {4096}};
}

Weights bilinear_weights(int d, int drawn, double factor, int own) {
    if (drawn < own) return area_weights(d, drawn, own);
    const double c = std::clamp((d + 0.5) / factor, 0.5, own - 0.5) - 0.5;
    const int first = static_cast<int>(std::floor(c));
    const auto second = static_cast<uint32_t>(std::floor((c - first) * 4096 + 0.5));
    return {first, {4096 - second, second}};
}

template <typename RuleX, typename RuleY>
Image reference(const Image& src, int w, int h, RuleX rule_x, RuleY rule_y, Image dst) {
    for (int y = 0; y < h; ++y) {
        const Weights wy = rule_y(y, h, src.height);
        for (int x = 0; x < w; ++x) {
            const Weights wx = rule_x(x, w, src.width);
            uint64_t acc[4] = {};
            for (size_t j = 0; j < wy.w.size(); ++j) {
                for (size_t i = 0; i < wx.w.size(); ++i) {
                    const int sx = wx.first + static_cast<int>(i);
                    const int sy = wy.first + static_cast<int>(j);
                    if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height) continue;
                    const uint64_t k = uint64_t{wx.w[i]} * wy.w[j];
                    const Pixel p = src.at(sx, sy);
                    acc[0] += k * p.r;
                    acc[1] += k * p.g;
                    acc[2] += k * p.b;
                    acc[3] += k * p.a;
                }
            }
            auto byte = [](uint64_t v) { return static_cast<uint8_t>((v + (1u << 23)) >> 24); };
            dst.at(x, y) =
                over(dst.at(x, y), {byte(acc[0]), byte(acc[1]), byte(acc[2]), byte(acc[3])});
        }
    }
    return dst;
}

// The bilinear sample in doubles, as the host drew scaled gauges before its
// fixed-point maps.
Pixel double_bilinear(const Image& src, double fx, double fy) {
    const double x = fx - 0.5, y = fy - 0.5;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double tx = x - x0, ty = y - y0;
    double acc[4] = {};
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const int sx = x0 + i, sy = y0 + j;
            if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height) continue;
            const double w = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
            const Pixel p = src.at(sx, sy);
            acc[0] += w * p.r;
            acc[1] += w * p.g;
            acc[2] += w * p.b;
            acc[3] += w * p.a;
        }
    }
    auto byte = [](double v) { return static_cast<uint8_t>(std::clamp(v + 0.5, 0.0, 255.0)); };
    return {byte(acc[0]), byte(acc[1]), byte(acc[2]), byte(acc[3])};
}

int worst_difference(const Image& a, const Image& b) {
    int worst = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const Pixel p = a.pixels[i], q = b.pixels[i];
        worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b),
                          std::abs(p.a - q.a)});
    }
    return worst;
}

// Drawn sizes from 1 to 4 times (and a few between and below), each axis on its own.
const struct Size {
    double fx, fy;
} SIZES[] = {{1, 1}, {2, 2},     {3, 3},     {4, 4},    {2, 3},
             {1, 4}, {1.5, 2.5}, {0.5, 0.5}, {0.37, 1}, {3, 0.71}};

TEST(Resample, NearestMatchesThePerPixelRuleOverAPicture) {
    const Image src = random_picture(23, 17, 7);
    for (const Size& s : SIZES) {
        SCOPED_TRACE(testing::Message() << s.fx << " x " << s.fy);
        const int w = static_cast<int>(std::lround(23 * s.fx)),
                  h = static_cast<int>(std::lround(17 * s.fy));
        const Image under = random_picture(w + 6, h + 4, 99);
        Image drawn = under;
        host::draw_resampled(drawn, src, 3, 2, host::nearest_axis(w, 23), host::nearest_axis(h, 17),
                             drawn.bounds());
        // The reference draws at (0, 0) of the part under the picture.
        Image part(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) part.at(x, y) = under.at(x + 3, y + 2);
        }
        const Image want = reference(src, w, h, nearest_weights, nearest_weights, part);
        for (int y = 0; y < under.height; ++y) {
            for (int x = 0; x < under.width; ++x) {
                const bool inside = x >= 3 && y >= 2 && x < 3 + w && y < 2 + h;
                ASSERT_EQ(drawn.at(x, y), inside ? want.at(x - 3, y - 2) : under.at(x, y))
                    << x << "," << y;
            }
        }
    }
}

TEST(Resample, BilinearMatchesThePerPixelRuleAndTheDoubleSample) {
    const Image src = random_picture(19, 13, 3);
    for (const Size& s : SIZES) {
        SCOPED_TRACE(testing::Message() << s.fx << " x " << s.fy);
        const Image got = host::scaled(src, s.fx, s.fy);
        ASSERT_EQ(got.width, std::lround(19 * s.fx));
        ASSERT_EQ(got.height, std::lround(13 * s.fy));
        auto rule_x = [&](int d, int drawn, int own) {
            return bilinear_weights(d, drawn, s.fx, own);
        };
        auto rule_y = [&](int d, int drawn, int own) {
            return bilinear_weights(d, drawn, s.fy, own);
        };
        const Image want = s.fx == 1 && s.fy == 1 ? src
                                                  : reference(src, got.width, got.height, rule_x,
                                                              rule_y, Image(got.width, got.height));
        ASSERT_EQ(got.pixels, want.pixels);
        if (s.fx < 1 || s.fy < 1) continue;  // shrinking averages; the double sample does not
        // Against the sample in doubles: the same at whole scales whose weights
        // are exact in binary, within one step of 255 elsewhere.
        Image doubles(got.width, got.height);
        for (int y = 0; y < got.height; ++y) {
            for (int x = 0; x < got.width; ++x) {
                doubles.at(x, y) = double_bilinear(src, std::clamp((x + 0.5) / s.fx, 0.5, 18.5),
                                                   std::clamp((y + 0.5) / s.fy, 0.5, 12.5));
            }
        }
        const bool exact = s.fx == s.fy && (s.fx == 1 || s.fx == 2 || s.fx == 4);
        EXPECT_LE(worst_difference(got, doubles), exact ? 0 : 1);
    }
}

// A gauge drawn smaller keeps what a nearest pixel would drop: a one-pixel
// line halved in width shows at half strength in every drawn column, and
// averaging stays within a step of the exact average.
TEST(Resample, ShrinkingAveragesTheCoveredPixels) {
    Image lines(8, 8, host::opaque(0, 0, 0));
    for (int y = 0; y < 8; ++y) lines.at(3, y) = host::opaque(255, 255, 255);
    Image half(4, 4);
    host::draw_resampled(half, lines, 0, 0, host::nearest_axis(4, 8), host::nearest_axis(4, 8),
                         half.bounds());
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(half.at(1, y), host::opaque(128, 128, 128)) << y;
        EXPECT_EQ(half.at(0, y), host::opaque(0, 0, 0));
        EXPECT_EQ(half.at(2, y), host::opaque(0, 0, 0));
    }
    const Image src = random_picture(31, 29, 11);
    const struct { int w, h; } sizes[] = {{15, 14}, {10, 29}, {7, 5}, {1, 1}, {30, 28}};
    for (const auto& s : sizes) {
        Image got(s.w, s.h);
        host::draw_resampled(got, src, 0, 0, host::nearest_axis(s.w, 31),
                             host::nearest_axis(s.h, 29), got.bounds());
        for (int y = 0; y < s.h; ++y) {
            for (int x = 0; x < s.w; ++x) {
                double exact[4] = {};
                const double x0 = x * 31.0 / s.w, x1 = (x + 1) * 31.0 / s.w;
                const double y0 = y * 29.0 / s.h, y1 = (y + 1) * 29.0 / s.h;
                for (int sy = 0; sy < 29; ++sy) {
                    for (int sx = 0; sx < 31; ++sx) {
                        const double cover =
                            std::max(0.0, std::min(x1, sx + 1.0) - std::max(x0, 1.0 * sx)) *
                            std::max(0.0, std::min(y1, sy + 1.0) - std::max(y0, 1.0 * sy));
                        const Pixel p = src.at(sx, sy);
                        exact[0] += cover * p.r;
                        exact[1] += cover * p.g;
                        exact[2] += cover * p.b;
                        exact[3] += cover * p.a;
                    }
                }
                const double area = (x1 - x0) * (y1 - y0);
                const Pixel p = got.at(x, y);
                const uint8_t channels[4] = {p.r, p.g, p.b, p.a};
                for (int c = 0; c < 4; ++c) {
                    ASSERT_NEAR(channels[c], exact[c] / area, 1.0)
                        << s.w << "x" << s.h << " at " << x << "," << y;
                }
            }
        }
    }
}

// Weighted maps (averaged, bilinear, and one of each) drawn inside clips that
// cut a drawn row at any column, with maps that name more source pixels than
// there are: every drawn pixel inside the clip is the rule's, every other the
// picture's under it.
TEST(Resample, WeightedMapsMatchTheRuleInsideAnyClip) {
    const Image src = random_picture(13, 11, 21);
    struct Axis {
        int drawn, own;
        bool bilinear;
        host::AxisMap map() const {
            return bilinear ? host::bilinear_axis(drawn, static_cast<double>(drawn) / own, own)
                            : host::nearest_axis(drawn, own);
        }
        Weights weights(int d) const {
            return bilinear ? bilinear_weights(d, drawn, static_cast<double>(drawn) / own, own)
                            : nearest_weights(d, drawn, own);
        }
    };
    const struct Case {
        Axis x, y;
        host::Rect clip;  // in the drawn picture
    } cases[] = {
        {{6, 13, false}, {5, 11, false}, {1, 1, 4, 3}},     // halves and a little less
        {{5, 13, false}, {4, 11, false}, {0, 0, 5, 4}},     // 2.6 and 2.75 pixels a drawn pixel
        {{6, 16, false}, {5, 14, false}, {0, 0, 6, 5}},     // three columns and rows off the source
        {{26, 13, true}, {22, 11, true}, {3, 2, 17, 19}},   // twice, eight channels a step
        {{39, 13, true}, {33, 11, true}, {0, 0, 39, 33}},   // three times, exact 32-bit sums
        {{40, 16, true}, {12, 14, false}, {5, 0, 31, 12}},  // off the source, enlarged and shrunk
        {{9, 13, false}, {22, 11, true}, {2, 5, 5, 9}},
        {{17, 13, false}, {7, 11, false}, {1, 0, 15, 7}},  // 1.3 times larger: one or two taps
        {{6, 12, false}, {5, 10, false}, {0, 0, 6, 5}},    // exact halves: one pair of columns each
        {{26, 13, true}, {11, 11, false}, {1, 0, 25, 11}},  // twice as wide, rows as they are
        {{9, 12, false},
         {6, 8, false},
         {1, 0, 7, 6}},  // three quarters: quarter weights, two rows each
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.x.drawn << "/" << c.x.own << " x " << c.y.drawn << "/" << c.y.own);
        const Image under = random_picture(c.x.drawn + 4, c.y.drawn + 4, 5);
        Image drawn = under;
        const host::Rect clip{c.clip.x + 2, c.clip.y + 2, c.clip.width, c.clip.height};
        host::draw_resampled(drawn, src, 2, 2, c.x.map(), c.y.map(), clip);
        Image part(c.x.drawn, c.y.drawn);
        for (int y = 0; y < part.height; ++y) {
            for (int x = 0; x < part.width; ++x) part.at(x, y) = under.at(x + 2, y + 2);
        }
        const Image want = reference(
            src, c.x.drawn, c.y.drawn, [&](int d, int, int) { return c.x.weights(d); },
            [&](int d, int, int) { return c.y.weights(d); }, part);
        for (int y = 0; y < under.height; ++y) {
            for (int x = 0; x < under.width; ++x) {
                const bool inside = x >= clip.x && y >= clip.y && x < clip.x + clip.width &&
                                    y < clip.y + clip.height;
                ASSERT_EQ(drawn.at(x, y), inside ? want.at(x - 2, y - 2) : under.at(x, y))
                    << x << "," << y;
            }
        }
    }
}

TEST(Resample, TapsOffTheSourceAreTransparentAndClipHolds) {
    const Image src = random_picture(5, 5, 5);
    Image dst(20, 20, host::opaque(1, 2, 3));
    // The maps name 8 x 8 source pixels of which only 5 x 5 exist.
    host::draw_resampled(dst, src, 2, 2, host::nearest_axis(16, 8), host::nearest_axis(16, 8),
                         {0, 0, 12, 20});
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const int sx = (x - 2) / 2, sy = (y - 2) / 2;
            const bool on_source = x >= 2 && y >= 2 && x < 12 && sx < 5 && sy < 5 && y < 18;
            const Pixel want =
                on_source ? over(host::opaque(1, 2, 3), src.at(sx, sy)) : host::opaque(1, 2, 3);
            ASSERT_EQ(dst.at(x, y), want) << x << "," << y;
        }
    }
    Image untouched(4, 4, host::opaque(9, 9, 9));
    host::draw_resampled(untouched, src, 0, 0, host::nearest_axis(0, 5), host::nearest_axis(4, 5),
                         untouched.bounds());
    EXPECT_EQ(untouched.pixels, Image(4, 4, host::opaque(9, 9, 9)).pixels);
}

}  // namespace
