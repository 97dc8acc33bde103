/*
 * Turns a picture of full-colour pixels into a palette and one index per pixel. palettise puts
 * black and the exact colours first, counts how often every other colour occurs, and hands those
 * counts to median_cut, which groups them into boxes and returns one mean colour per box. The
 * boxes are index ranges into one shared vector of counted colours, so a split reorders only its
 * own range. A map from packed colour to index, filled in two rounds, then translates the pixels.
 */
#include "palette.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

namespace artwork {
namespace {

// Red goes to bits 16 to 23, green to 8 to 15 and blue to 0 to 7, so distinct colours get distinct
// keys: {1, 2, 3} becomes 0x010203.
uint32_t key_of(Rgb c) { return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b; }

int channel(Rgb c, int axis) { return axis == 0 ? c.r : axis == 1 ? c.g : c.b; }

struct Counted {
    Rgb colour;
    uint64_t count;
};

// A box of the median cut: a run of the distinct colours vector.
struct Box {
    size_t begin;
    size_t end;
    int widest_axis;
    int width;  // extent along widest_axis
    uint64_t pixels;
};

// The range must hold at least one colour: lo and hi start inverted, and weighted_mean divides by
// pixels. On equal extents the earlier axis wins, red before green before blue.
Box make_box(const std::vector<Counted>& colours, size_t begin, size_t end) {
    std::array<int, 3> lo{255, 255, 255};
    std::array<int, 3> hi{0, 0, 0};
    uint64_t pixels = 0;
    for (size_t i = begin; i < end; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = std::min(lo[axis], channel(colours[i].colour, axis));
            hi[axis] = std::max(hi[axis], channel(colours[i].colour, axis));
        }
        pixels += colours[i].count;
    }
    Box box{begin, end, 0, hi[0] - lo[0], pixels};
    for (int axis = 1; axis < 3; ++axis) {
        if (hi[axis] - lo[axis] > box.width) {
            box.widest_axis = axis;
            box.width = hi[axis] - lo[axis];
        }
    }
    return box;
}

Rgb weighted_mean(const std::vector<Counted>& colours, const Box& box) {
    std::array<uint64_t, 3> sum{};
    for (size_t i = box.begin; i < box.end; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            sum[axis] += uint64_t(channel(colours[i].colour, axis)) * colours[i].count;
        }
    }
    // Adding half the divisor rounds to nearest: three pixels of 10 and one of 13 sum to 43, and
    // (43 + 2) / 4 gives 11, not 10.
    auto mean = [&](int axis) { return uint8_t((sum[axis] + box.pixels / 2) / box.pixels); };
    return Rgb{mean(0), mean(1), mean(2)};
}

// Splits the box that matters most (extent times pixels) at its weighted median
// until `slots` boxes exist or no box holds two colours.
std::vector<Rgb> median_cut(std::vector<Counted> colours, size_t slots) {
    if (colours.size() <= slots) {
        std::vector<Rgb> all;
        for (const Counted& c : colours) all.push_back(c.colour);
        return all;
    }
    std::vector<Box> boxes{make_box(colours, 0, colours.size())};
    while (boxes.size() < slots) {
        auto worth = [](const Box& b) { return b.end - b.begin < 2 ? 0 : uint64_t(b.width + 1) * b.pixels; };
        auto widest = std::max_element(boxes.begin(), boxes.end(),
                                       [&](const Box& a, const Box& b) { return worth(a) < worth(b); });
        if (worth(*widest) == 0) break;
        // A copy, because *widest is overwritten by the left part while box.end is still needed
        // for the right.
        Box box = *widest;
        std::sort(colours.begin() + box.begin, colours.begin() + box.end,
                  [&](const Counted& a, const Counted& b) {
                      return channel(a.colour, box.widest_axis) < channel(b.colour, box.widest_axis);
                  });
        uint64_t half = 0;
        size_t cut = box.begin + 1;
        // The last colour is never added to the left part, so both parts keep at least one: counts
        // 1, 1, 8 are cut after the second colour, counts 5, 1, 1 after the first.
        for (size_t i = box.begin; i < box.end - 1; ++i) {
            half += colours[i].count;
            cut = i + 1;
            if (half * 2 >= box.pixels) break;
        }
        *widest = make_box(colours, box.begin, cut);
        boxes.push_back(make_box(colours, cut, box.end));
    }
    std::vector<Rgb> means;
    for (const Box& b : boxes) means.push_back(weighted_mean(colours, b));
    return means;
}

int distance2(Rgb a, Rgb b) {
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

uint8_t nearest(const std::vector<Rgb>& palette, Rgb c) {
    size_t best = 0;
    for (size_t i = 1; i < palette.size(); ++i) {
        if (distance2(palette[i], c) < distance2(palette[best], c)) best = i;
    }
    return uint8_t(best);
}

}  // namespace

std::vector<Rgb> fixed_palette(std::span<const Rgb> exact_colours) {
    std::vector<Rgb> palette{BLACK};
    for (Rgb c : exact_colours) {
        if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
    }
    return palette;
}

std::optional<Palettised> palettise(std::span<const Rgb> pixels, int width, int height,
                                    std::span<const Rgb> exact_colours) {
    std::vector<Rgb> palette = fixed_palette(exact_colours);
    // Also keeps the unsigned PALETTE_SIZE - fixed below from wrapping round.
    if (palette.size() > size_t(PALETTE_SIZE)) return std::nullopt;

    std::map<uint32_t, uint8_t> index_of;  // every colour of the picture, once decided
    for (size_t i = 0; i < palette.size(); ++i) index_of[key_of(palette[i])] = uint8_t(i);

    std::map<uint32_t, Counted> free_colours;
    for (Rgb c : pixels) {
        // Fixed colours stay out of the counts, so they neither take up a box nor pull a mean
        // towards them.
        if (index_of.contains(key_of(c))) continue;
        auto [at, added] = free_colours.try_emplace(key_of(c), Counted{c, 0});
        ++at->second.count;
    }
    std::vector<Counted> counted;
    for (const auto& [key, c] : free_colours) counted.push_back(c);
    const size_t fixed = palette.size();
    for (Rgb mean : median_cut(std::move(counted), PALETTE_SIZE - fixed)) palette.push_back(mean);
    // The mean of a colour's own box need not be its nearest entry; another box's mean or a fixed
    // colour may be closer.
    for (const auto& [key, c] : free_colours) index_of[key] = nearest(palette, c.colour);

    Palettised out{width, height, std::move(palette), {}};
    out.indices.reserve(pixels.size());
    for (Rgb c : pixels) out.indices.push_back(index_of.at(key_of(c)));
    return out;
}

}  // namespace artwork
