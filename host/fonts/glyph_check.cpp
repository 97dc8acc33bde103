/*
 * Reads each glyph's outline bytes in the order the font library does and throws an Error at the
 * first glyph it refuses. A simple glyph is parsed point by point, while a compound one recurses
 * into its components. Each result, a box with point and contour counts, is kept, so a component
 * shared by several glyphs is parsed once and its numbers are merged into its users. The offsets
 * passed in must ascend and lie inside glyf, since slices are cut from them without a further
 * test.
 */
#include "glyph_check.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "error.h"

namespace host {
namespace {

// The glyph flags the font library reads.
constexpr uint32_t ON_CURVE = 0x01, X_SHORT = 0x02, Y_SHORT = 0x04, REPEAT = 0x08,
                   X_SAME_OR_PLUS = 0x10, Y_SAME_OR_PLUS = 0x20;
// The component flags it reads.
constexpr uint32_t ARGS_ARE_WORDS = 0x01, ARGS_ARE_XY_VALUES = 0x02, HAS_SCALE = 0x08,
                   MORE_COMPONENTS = 0x20, HAS_X_AND_Y_SCALE = 0x40, HAS_TWO_BY_TWO = 0x80;

constexpr uint32_t MAX_POINTS = 65535;  // the format counts points and contours in 16 bits

// The transformed coordinates go to 16-bit integers; a unit of room on each side
// covers the library's float rounding.
constexpr double LOWEST_COORDINATE = -32767.0, HIGHEST_COORDINATE = 32766.0;

[[noreturn]] void broken(uint32_t glyph, const std::string& what) {
    throw Error{.message = "glyph " + std::to_string(glyph) + " " + what};
}

// What a glyph gives the library once its components are placed: a box around
// every coordinate of its vertices. The box always holds 0, since the library's
// line vertices carry a control point of (0, 0) that is transformed too, and a
// conversion to an integer moves a coordinate towards 0.
struct Outline {
    bool drawn = false;  // false: no vertices (an empty glyph, or components that all are)
    uint32_t points = 0;
    uint32_t contours = 0;
    int depth = 0;  // components inside components
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// One glyph's bytes, read as the library reads them; a read past the glyph's end
// refuses it with `overrun`.
struct GlyphBytes {
    std::span<const uint8_t> b;
    uint32_t glyph;
    uint32_t u8(uint64_t at, const char* overrun) const {
        if (at >= b.size()) broken(glyph, overrun);
        return b[at];
    }
    uint32_t u16(uint64_t at, const char* overrun) const {
        return u8(at, overrun) << 8 | u8(at + 1, overrun);
    }
    int32_t s16(uint64_t at, const char* overrun) const {
        return static_cast<int16_t>(u16(at, overrun));
    }
};

// The offsets have one entry more than there are glyphs and are held by reference, so they must
// outlive the object; a glyph's bytes run from its own entry to the next.
class OutlineCheck {
public:
    OutlineCheck(std::span<const uint8_t> glyf, const std::vector<uint64_t>& offsets,
                 uint32_t line_height)
        : glyf_(glyf),
          offsets_(offsets),
          largest_box_(int64_t{MAX_GLYPH_LINES} * line_height),
          state_(offsets.size() - 1, State::NOT_SEEN),
          outlines_(offsets.size() - 1) {}

    void check_all() {
        for (uint32_t g = 0; g < glyph_count(); ++g) {
            // Remembered for too_deep, which names the glyph the walk began at, not the one where
            // the limit was met.
            root_ = g;
            (void)outline(g, 0);
        }
    }

private:
    enum class State { NOT_SEEN, IN_PROGRESS, DONE };

    uint32_t glyph_count() const { return static_cast<uint32_t>(offsets_.size() - 1); }

    // Returns a reference into outlines_, which keeps its size from construction on, so recursion
    // cannot move it. The caller must pass g below the glyph count.
    const Outline& outline(uint32_t g, int nesting) {
        if (state_[g] == State::DONE) return outlines_[g];
        // A glyph met again before it is finished contains itself: if 5 uses 7 and 7 uses 5, the
        // second visit to 5 stops here instead of recursing without end.
        if (state_[g] == State::IN_PROGRESS) broken(g, "contains itself");
        if (nesting > MAX_COMPONENT_DEPTH) too_deep();
        state_[g] = State::IN_PROGRESS;
        const GlyphBytes bytes{glyf_.subspan(offsets_[g], offsets_[g + 1] - offsets_[g]), g};
        Outline result;
        if (!bytes.b.empty()) {
            if (bytes.b.size() < 10) broken(g, "is too short for its header");
            const int64_t width = int64_t{bytes.s16(6, "")} - bytes.s16(2, "");
            const int64_t height = int64_t{bytes.s16(8, "")} - bytes.s16(4, "");
            // The limit is in lines of the face because the library scales a line to the pixel
            // height, so a declared box stays in proportion to the text size.
            if (width > largest_box_ || height > largest_box_) {
                broken(g,
                       "is larger than " + std::to_string(MAX_GLYPH_LINES) + " lines of the face");
            }
            const int32_t contours = bytes.s16(0, "");
            if (contours > 0) result = simple(bytes, static_cast<uint32_t>(contours));
            if (contours < 0) result = compound(bytes, nesting);
        }
        state_[g] = State::DONE;
        return outlines_[g] = result;
    }

    [[noreturn]] void too_deep() const {
        broken(root_,
               "nests its components more than " + std::to_string(MAX_COMPONENT_DEPTH) + " deep");
    }

    // After the 10-byte header come the contour end points, the instruction length, the
    // instructions, the flags, the x deltas and then the y deltas. `at` moves through the last
    // three parts, so they must be read in this order.
    static Outline simple(const GlyphBytes& bytes, uint32_t contours) {
        const char* const contours_overrun = "has more contours than its bytes hold";
        int64_t previous_end = -1;
        for (uint32_t j = 0; j < contours; ++j) {
            const int64_t end = bytes.u16(10 + 2ull * j, contours_overrun);
            // End points are point indexes and must rise strictly, so each contour has at least
            // one point: ends 3 and 7 make two contours of 4 points, 8 in all.
            if (end <= previous_end) broken(bytes.glyph, "has its contour end points out of order");
            previous_end = end;
        }
        const uint64_t points = static_cast<uint64_t>(previous_end) + 1;
        if (points > MAX_POINTS) broken(bytes.glyph, "has more than 65535 points");
        const uint64_t instructions = bytes.u16(10 + 2ull * contours, contours_overrun);
        // With 2 contours and 5 instruction bytes the flags start at 12 + 4 + 5 = 21.
        uint64_t at = 12 + 2ull * contours + instructions;

        const char* const points_overrun = "has more points than its bytes hold";
        std::vector<uint8_t> flags(points);
        uint32_t repeats = 0;
        uint32_t flag = 0;
        for (uint64_t i = 0; i < points; ++i) {
            if (repeats == 0) {
                flag = bytes.u8(at++, points_overrun);
                // The count is of further points: a flag with REPEAT and a count of 3 serves 4
                // points.
                if (flag & REPEAT) repeats = bytes.u8(at++, points_overrun);
            } else {
                --repeats;
            }
            flags[i] = static_cast<uint8_t>(flag);
        }
        Outline o{.drawn = true, .points = static_cast<uint32_t>(points), .contours = contours};
        // The coordinates are deltas, kept as 16-bit integers the way the library keeps them.
        auto coordinates = [&](uint32_t is_short, uint32_t same_or_plus, double& low,
                               double& high) {
            int64_t value = 0;
            for (uint64_t i = 0; i < points; ++i) {
                // A short delta is one byte with its sign in the other flag. For a long one that
                // flag means no change and no bytes; without it a signed 16-bit delta follows.
                if (flags[i] & is_short) {
                    const int64_t delta = bytes.u8(at++, points_overrun);
                    value += (flags[i] & same_or_plus) ? delta : -delta;
                } else if (!(flags[i] & same_or_plus)) {
                    value += bytes.s16(at, points_overrun);
                    at += 2;
                }
                // Wraps as a 16-bit integer does: 32760 + 20 gives -32756, and the box must hold
                // that value.
                const double kept = static_cast<int16_t>(value);
                low = std::min(low, kept);
                high = std::max(high, kept);
            }
        };
        coordinates(X_SHORT, X_SAME_OR_PLUS, o.x0, o.x1);
        coordinates(Y_SHORT, Y_SAME_OR_PLUS, o.y0, o.y1);
        // A last contour of one point that starts off the curve makes the library
        // look at the point after it, one past the points it holds.
        const uint64_t last_start =
            contours > 1 ? bytes.u16(10 + 2ull * (contours - 2), "") + 1ull : 0;
        // With contour ends 3 and 4 the last contour starts at 4, which is also points - 1, so it
        // has one point.
        if (last_start == points - 1 && !(flags[points - 1] & ON_CURVE)) {
            broken(bytes.glyph, "ends in a contour of one point off the curve");
        }
        return o;
    }

    Outline compound(const GlyphBytes& bytes, int nesting) {
        const char* const overrun = "has more components than its bytes hold";
        Outline o;
        uint64_t at = 10;
        uint32_t flags = 0;
        do {
            flags = bytes.u16(at, overrun);
            const uint32_t component = bytes.u16(at + 2, overrun);
            at += 4;
            if (!(flags & ARGS_ARE_XY_VALUES))
                broken(bytes.glyph, "places a component by matching points");
            // The transform as the library builds it, in single precision.
            float m[6] = {1, 0, 0, 1, 0, 0};
            if (flags & ARGS_ARE_WORDS) {
                m[4] = static_cast<float>(bytes.s16(at, overrun));
                m[5] = static_cast<float>(bytes.s16(at + 2, overrun));
                at += 4;
            } else {
                m[4] = static_cast<float>(static_cast<int8_t>(bytes.u8(at, overrun)));
                m[5] = static_cast<float>(static_cast<int8_t>(bytes.u8(at + 1, overrun)));
                at += 2;
            }
            auto scale = [&]() {
                // A signed number with 14 fraction bits: 0x6000 is 24576 / 16384 = 1.5. Each call
                // moves `at`, so the calls below must keep the order of the file.
                const float s = static_cast<float>(bytes.s16(at, overrun)) / 16384.0f;
                at += 2;
                return s;
            };
            if (flags & HAS_SCALE) {
                m[0] = m[3] = scale();
            } else if (flags & HAS_X_AND_Y_SCALE) {
                m[0] = scale();
                m[3] = scale();
            } else if (flags & HAS_TWO_BY_TWO) {
                m[0] = scale();
                m[1] = scale();
                m[2] = scale();
                m[3] = scale();
            }
            // outline indexes its arrays by this number without a test, so it is checked first.
            if (component >= glyph_count()) {
                broken(bytes.glyph, "names glyph " + std::to_string(component) + " of a font of " +
                                        std::to_string(glyph_count()) + " glyphs");
            }
            const Outline& part = outline(component, nesting + 1);
            o.depth = std::max(o.depth, part.depth + 1);
            // A component finished earlier returns before the nesting test in outline, so its
            // stored depth is what reveals a chain that is too long.
            if (o.depth > MAX_COMPONENT_DEPTH) too_deep();
            // Here continue goes to the loop condition, so an empty component does not end the
            // list.
            if (!part.drawn) continue;
            const double sx = static_cast<float>(std::sqrt(m[0] * m[0] + m[1] * m[1]));
            const double sy = static_cast<float>(std::sqrt(m[2] * m[2] + m[3] * m[3]));
            for (const double x : {part.x0, part.x1}) {
                for (const double y : {part.y0, part.y1}) {
                    // The moved point is multiplied by the axis scale again: with m[0] = 2, m[4] =
                    // 10, x = 100 and the other terms 0, tx is 2 * (200 + 10) = 420. The transform
                    // is affine, so the four corners bound every point of the box.
                    const double tx = sx * (double{m[0]} * x + double{m[2]} * y + m[4]);
                    const double ty = sy * (double{m[1]} * x + double{m[3]} * y + m[5]);
                    if (tx < LOWEST_COORDINATE || tx > HIGHEST_COORDINATE ||
                        ty < LOWEST_COORDINATE || ty > HIGHEST_COORDINATE) {
                        broken(bytes.glyph, "moves a component past the 16-bit coordinate range");
                    }
                    o.x0 = std::min(o.x0, tx);
                    o.x1 = std::max(o.x1, tx);
                    o.y0 = std::min(o.y0, ty);
                    o.y1 = std::max(o.y1, ty);
                }
            }
            o.drawn = true;
            o.points += part.points;
            o.contours += part.contours;
            // A component used twice counts twice. Testing after each addition keeps the 32-bit
            // sums far from wrapping.
            if (o.points > MAX_POINTS || o.contours > MAX_POINTS) {
                broken(bytes.glyph, "holds more than 65535 points or contours with its components");
            }
        } while (flags & MORE_COMPONENTS);
        return o;
    }

    std::span<const uint8_t> glyf_;
    const std::vector<uint64_t>& offsets_;
    int64_t largest_box_;  // font units
    std::vector<State> state_;
    std::vector<Outline> outlines_;
    uint32_t root_ = 0;
};

}  // namespace

void check_glyph_outlines(std::span<const uint8_t> glyf, const std::vector<uint64_t>& offsets,
                          uint32_t line_height) {
    // Fewer than two offsets means there is no glyph; for an empty list size() - 1 would wrap.
    if (offsets.size() < 2) return;
    OutlineCheck(glyf, offsets, line_height).check_all();
}

}  // namespace host
