// The engine bitmaps as the artwork tool wrote them: sizes, marks where the
// needles point, covers that repaint their dials exactly and hide the pivots,
// and pure black only where nothing is drawn.

#include <cmath>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "bmp_reader.h"
#include "engine_cases.h"
#include "engine_geometry.h"

namespace {

using artwork::Rgb;
using artwork::test::BmpFile;
using namespace engine_cases;

constexpr Rgb BLACK{0, 0, 0};
constexpr Rgb FACE{10, 10, 10};
constexpr Rgb COVER{15, 15, 15};

const BmpFile& bitmap(int id) {
    static std::map<int, BmpFile> read;
    auto it = read.find(id);
    if (it == read.end()) {
        it = read.emplace(id, artwork::test::read_bmp(std::string(ENGINE_ART_DIR) + "/" +
                                                      std::to_string(id) + ".bmp"))
                 .first;
    }
    return it->second;
}

int brightness(Rgb c) { return std::max({c.r, c.g, c.b}); }

TEST(EngineArtwork, BitmapsHaveTheirSizesAt8BitsPerPixel) {
    const struct {
        int id, width, height;
    } sizes[] = {{4096, 85, 12},   {4352, 250, 250}, {4608, 250, 250}, {4864, 250, 250},
                 {4880, 43, 65},   {5120, 250, 250}, {5376, 302, 302}, {5392, 89, 247},
                 {5408, 61, 15},   {5632, 200, 225}, {5664, 79, 11}};
    for (const auto& s : sizes) {
        const BmpFile& b = bitmap(s.id);
        ASSERT_GT(b.bytes.size(), 54u) << "bitmap " << s.id;
        EXPECT_EQ(b.width(), s.width) << "bitmap " << s.id;
        EXPECT_EQ(b.height(), s.height) << "bitmap " << s.id;
        EXPECT_EQ(b.bit_count(), 8u) << "bitmap " << s.id;
    }
}

// The artwork and the records read one geometry; it is the gauges' own, as
// the figures written out for the record tests say.
TEST(EngineArtwork, GeometryIsTheOneTheRecordsCarry) {
    const struct {
        const char* what;
        int x, y;
        int expected_x, expected_y;
    } points[] = {
        {"arc dial pivot", ARC_DIAL_PIVOT.x, ARC_DIAL_PIVOT.y, ITT_SHAPE.needle.x, ITT_SHAPE.needle.y},
        {"arc needle pivot", ARC_NEEDLE_PIVOT.x, ARC_NEEDLE_PIVOT.y, ITT_SHAPE.needle.ofs_x,
         ITT_SHAPE.needle.ofs_y},
        {"oil temperature pivot", OIL_TEMPERATURE_PIVOT.x, OIL_TEMPERATURE_PIVOT.y,
         OIL_SHAPE.needle.x, OIL_SHAPE.needle.y},
        {"oil pressure pivot", OIL_PRESSURE_PIVOT.x, OIL_PRESSURE_PIVOT.y,
         OIL_SHAPE.second_needle.x, OIL_SHAPE.second_needle.y},
        {"oil needle pivot", OIL_NEEDLE_PIVOT.x, OIL_NEEDLE_PIVOT.y, OIL_SHAPE.needle.ofs_x,
         OIL_SHAPE.needle.ofs_y},
        {"fuel temperature pivot", FT_DIAL_PIVOT.x, FT_DIAL_PIVOT.y, FT_SHAPE.needle.x,
         FT_SHAPE.needle.y},
        {"fuel temperature needle pivot", FT_NEEDLE_PIVOT.x, FT_NEEDLE_PIVOT.y,
         FT_SHAPE.needle.ofs_x, FT_SHAPE.needle.ofs_y},
        {"fuel flow cover", FF_COVER_BOX.x, FF_COVER_BOX.y, FF_SHAPE.cover_x, FF_SHAPE.cover_y},
        {"oil cover", OIL_COVER_BOX.x, OIL_COVER_BOX.y, OIL_SHAPE.cover_x, OIL_SHAPE.cover_y},
        {"readout box", READOUT_BOX.x, READOUT_BOX.y, 84, 179},
        {"readout box size", READOUT_BOX.width, READOUT_BOX.height, 80, 27},
        {"fuel flow cover size", FF_COVER_BOX.width, FF_COVER_BOX.height, 43, 65},
        {"oil cover size", OIL_COVER_BOX.width, OIL_COVER_BOX.height, 89, 247},
    };
    for (const auto& p : points) {
        EXPECT_EQ(p.x, p.expected_x) << p.what;
        EXPECT_EQ(p.y, p.expected_y) << p.what;
    }
    const struct {
        const char* what;
        std::span<const ScalePoint> points;
        std::span<const ScaleEntry> expected;
    } scales[] = {
        {"ITT", ITT_SCALE_POINTS, ITT_SCALE},           {"RPM", RPM_SCALE_POINTS, ITT_SCALE},
        {"TRQ", TRQ_SCALE_POINTS, TRQ_SCALE},           {"FF", FF_SCALE_POINTS, FF_SCALE},
        {"OIL temperature", OIL_TEMP_SCALE_POINTS, OIL_TEMP_SCALE},
        {"OIL pressure", OIL_PRESS_SCALE_POINTS, OIL_PRESS_SCALE},
        {"FT", FT_SCALE_POINTS, FT_SCALE},
    };
    for (const auto& s : scales) {
        ASSERT_EQ(s.points.size(), s.expected.size()) << s.what;
        for (size_t i = 0; i < s.points.size(); ++i) {
            EXPECT_EQ(s.points[i].x, s.expected[i].x) << s.what << " entry " << i;
            EXPECT_EQ(s.points[i].y, s.expected[i].y) << s.what << " entry " << i;
            EXPECT_EQ(s.points[i].value, s.expected[i].value) << s.what << " entry " << i;
        }
    }
}

struct Dial {
    int id;
    DialPoint pivot;
    std::span<const ScalePoint> scale;
};

const Dial DIALS[] = {
    {4352, ARC_DIAL_PIVOT, ITT_SCALE_POINTS},
    {4608, ARC_DIAL_PIVOT, TRQ_SCALE_POINTS},
    {4864, ARC_DIAL_PIVOT, FF_SCALE_POINTS},
    {5120, ARC_DIAL_PIVOT, RPM_SCALE_POINTS},
    {5376, OIL_TEMPERATURE_PIVOT, OIL_TEMP_SCALE_POINTS},
    {5376, OIL_PRESSURE_PIVOT, OIL_PRESS_SCALE_POINTS},
    {5632, FT_DIAL_PIVOT, FT_SCALE_POINTS},
};

// A needle turned towards an entry's point covers that point, so the mark of
// that entry must be drawn there.
TEST(EngineArtwork, EveryScaleEntryHasItsMarkWhereTheNeedlePoints) {
    for (const Dial& d : DIALS) {
        const BmpFile& b = bitmap(d.id);
        ASSERT_EQ(b.bit_count(), 8u);
        for (const ScalePoint& e : d.scale) {
            EXPECT_GE(brightness(b.colour(e.x, e.y)), 150)
                << "bitmap " << d.id << ": no mark at (" << e.x << ", " << e.y << ") for "
                << e.value;
        }
    }
}

// The needle sweeps the face between its pivot and its marks: nothing there may
// be pure black, which the host would leave undrawn.
TEST(EngineArtwork, FacesUnderTheNeedlesAreNeverPureBlack) {
    for (const Dial& d : DIALS) {
        const BmpFile& b = bitmap(d.id);
        ASSERT_EQ(b.bit_count(), 8u);
        EXPECT_EQ(b.colour(0, 0), BLACK) << "bitmap " << d.id << ": the corner is drawn";
        for (const ScalePoint& e : d.scale) {
            for (double t = 0.0; t <= 1.0; t += 0.02) {
                const int x = int(std::lround(d.pivot.x + t * (e.x - d.pivot.x)));
                const int y = int(std::lround(d.pivot.y + t * (e.y - d.pivot.y)));
                ASSERT_NE(b.colour(x, y), BLACK) << "bitmap " << d.id << " at (" << x << ", "
                                                 << y << ")";
            }
        }
    }
    // Off the scale, the face is the dark grey, not black.
    EXPECT_EQ(bitmap(4352).colour(123, 35), FACE);
    EXPECT_EQ(bitmap(5376).colour(60, 60), FACE);
    EXPECT_EQ(bitmap(5632).colour(94, 110), FACE);
}

// The fuel flow dial marks every unit and nothing between two units, so a
// short mark always reads as a whole unit: half-way between two neighbouring
// entries, in the ring the marks are drawn in, lies the dark face.
TEST(EngineArtwork, FuelFlowDialHasNoMarksBetweenItsUnits) {
    constexpr double MARK_RING = 80.0;  // pixels from the pivot, inside every mark
    const Dial& d = DIALS[2];
    ASSERT_EQ(d.id, 4864);
    const BmpFile& b = bitmap(d.id);
    ASSERT_EQ(b.bit_count(), 8u);
    for (size_t i = 0; i + 1 < d.scale.size(); ++i) {
        double dx = 0.0;
        double dy = 0.0;
        for (const ScalePoint& e : {d.scale[i], d.scale[i + 1]}) {
            const double length = std::hypot(e.x - d.pivot.x, e.y - d.pivot.y);
            dx += (e.x - d.pivot.x) / length;
            dy += (e.y - d.pivot.y) / length;
        }
        const double length = std::hypot(dx, dy);
        const int x = int(std::lround(d.pivot.x + MARK_RING * dx / length));
        const int y = int(std::lround(d.pivot.y + MARK_RING * dy / length));
        EXPECT_LT(brightness(b.colour(x, y)), 60)
            << "a mark at (" << x << ", " << y << ") between " << d.scale[i].value << " and "
            << d.scale[i + 1].value;
    }
}

struct CoverCase {
    int cover;
    int dial;
    DialBox box;  // the icon's place on the dial
    std::vector<DialPoint> pivots;
};

const CoverCase COVERS[] = {
    {4880, 4864, FF_COVER_BOX, {ARC_DIAL_PIVOT}},
    {5392, 5376, OIL_COVER_BOX, {OIL_PRESSURE_PIVOT, OIL_TEMPERATURE_PIVOT}},
};

TEST(EngineArtwork, CoversRepaintTheirDialExactly) {
    for (const CoverCase& c : COVERS) {
        const BmpFile& icon = bitmap(c.cover);
        const BmpFile& dial = bitmap(c.dial);
        ASSERT_EQ(icon.bit_count(), 8u);
        ASSERT_EQ(dial.bit_count(), 8u);
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const Rgb pixel = icon.colour(x, y);
                if (pixel == BLACK) continue;
                ASSERT_EQ(pixel, dial.colour(c.box.x + x, c.box.y + y))
                    << "cover " << c.cover << " at (" << x << ", " << y << ")";
            }
        }
    }
}

// Around each pivot the needles are widest; the cover hides all of that.
TEST(EngineArtwork, CoversHideTheNeedlePivots) {
    for (const CoverCase& c : COVERS) {
        const BmpFile& icon = bitmap(c.cover);
        ASSERT_EQ(icon.bit_count(), 8u);
        for (auto [px, py] : c.pivots) {
            px -= c.box.x;
            py -= c.box.y;
            for (int dy = -8; dy <= 8; ++dy) {
                for (int dx = -8; dx <= 8; ++dx) {
                    ASSERT_NE(icon.colour(px + dx, py + dy), BLACK)
                        << "cover " << c.cover << " leaves (" << c.box.x + px + dx << ", "
                        << c.box.y + py + dy << ") open";
                }
            }
        }
        EXPECT_EQ(icon.colour(0, 0), BLACK) << "cover " << c.cover << ": the corner is drawn";
    }
    EXPECT_EQ(bitmap(4880).colour(21, 8), COVER);
    EXPECT_EQ(bitmap(5392).colour(44, 30), COVER);
}

// The host turns each needle bitmap about its pivot pixel: that pixel and the
// shaft out to the tip are drawn, the corners behind the pivot are not.
TEST(EngineArtwork, NeedlesAreDrawnFromTheirPivotsToTheTip) {
    const struct {
        int id, pivot_x, pivot_y;
    } needles[] = {{4096, ARC_NEEDLE_PIVOT.x, ARC_NEEDLE_PIVOT.y},
                   {5408, OIL_NEEDLE_PIVOT.x, OIL_NEEDLE_PIVOT.y},
                   {5664, FT_NEEDLE_PIVOT.x, FT_NEEDLE_PIVOT.y}};
    for (const auto& n : needles) {
        const BmpFile& b = bitmap(n.id);
        ASSERT_EQ(b.bit_count(), 8u);
        EXPECT_NE(b.colour(n.pivot_x, n.pivot_y), BLACK) << "needle " << n.id;
        for (int x = n.pivot_x; x < b.width() - 2; ++x) {
            EXPECT_GE(brightness(b.colour(x, n.pivot_y)), 40) << "needle " << n.id << " at " << x;
        }
        EXPECT_EQ(b.colour(b.width() - 1, 0), BLACK) << "needle " << n.id;
        EXPECT_EQ(b.colour(b.width() - 1, b.height() - 1), BLACK) << "needle " << n.id;
    }
}

}  // namespace
