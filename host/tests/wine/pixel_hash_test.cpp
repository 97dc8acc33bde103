// Every pixel the shipped gauges draw over a long run of moving values, folded
// into one hash. Drawing may be made faster in any way, but it must not change
// one pixel of what the gauges show; this test holds the hash of the pictures as
// they were drawn by the plain, unoptimised drawing code.
//
// When a change is MEANT to change the pictures: look at the new pictures first
// (the other tests save them in the scratch folder), then run this test, take
// the hash it prints ("drawn: 0x..."), put it in EXPECTED_HASH below, and say in
// the commit message which pictures changed and why.

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "shipped_module.h"

namespace {

using host_test::ShippedModule;

constexpr uint64_t EXPECTED_HASH = 0x77b3f0cb49b87ca2;
constexpr int CYCLES = 1000;

// FNV-1a, a 32-bit word (one pixel: r, g, b, a from the low byte up) at a time.
struct Hash {
    uint64_t value = 0xcbf29ce484222325ull;
    void add_word(uint32_t w) {
        value ^= w;
        value *= 0x100000001b3ull;
    }
    void add(const host::Image& image) {
        add_word(static_cast<uint32_t>(image.width));
        add_word(static_cast<uint32_t>(image.height));
        for (const host::Pixel& p : image.pixels) {
            add_word(p.r | p.g << 8 | p.b << 16 | static_cast<uint32_t>(p.a) << 24);
        }
    }
};

// A value for variable k at a cycle: a triangle wave, different for each
// variable, whose size steps through four magnitudes every 250 cycles so that
// small scales (fractions, percent) and large ones (feet a minute, revolutions)
// all sweep their whole range. Every value is a multiple of a power of two, so
// it is the same double however the arithmetic is compiled.
double moving_value(int cycle, size_t k) {
    const int phase = (cycle * 29 + static_cast<int>(k) * 613) % 2048;
    const int triangle = phase < 1024 ? phase : 2048 - phase;  // 0 .. 1024
    static constexpr double MAGNITUDES[] = {1.0 / 128, 1.0 / 8, 2.0, 16.0};
    return (triangle - 512) * MAGNITUDES[(cycle / 250) % 4];
}

TEST(PixelHash, SixteenShippedGaugesOverAThousandMovingCycles) {
    const std::vector<std::string> modules = {"climb", "engine", "modepanel", "talvik",
                                              "throttlearm"};
    ShippedModule panel(modules[0]);
    host::Session& s = *panel.session;
    std::vector<host::ModuleId> ids = {panel.module};
    for (size_t i = 1; i < modules.size(); ++i) ids.push_back(panel.also(modules[i]));
    std::vector<host::GaugeId> gauges;
    double x = 0;
    for (host::ModuleId m : ids) {
        for (const std::string& gauge : s.gauge_names(m)) {
            gauges.push_back(s.place_gauge(m, gauge, x, 0));
            x += s.gauge_size(gauges.back()).x;
        }
    }
    ASSERT_EQ(gauges.size(), 16u);
    std::vector<uint32_t> variables;
    for (host::GaugeId g : gauges) {
        for (uint32_t id : s.variable_ids(g)) {
            if (std::find(variables.begin(), variables.end(), id) == variables.end())
                variables.push_back(id);
        }
    }
    ASSERT_GT(variables.size(), 16u);

    Hash hash;
    size_t changed_cycles = 0;
    std::vector<host::Image> last(gauges.size());
    for (int cycle = 0; cycle < CYCLES; ++cycle) {
        for (size_t k = 0; k < variables.size(); ++k)
            s.set_variable(variables[k], moving_value(cycle, k));
        s.run_cycles(1);
        bool any_changed = false;
        for (size_t i = 0; i < gauges.size(); ++i) {
            const host::Image& image = s.gauge_image(gauges[i]);
            hash.add(image);
            any_changed = any_changed || image.pixels != last[i].pixels;
            last[i] = image;
        }
        changed_cycles += any_changed;
    }
    // The hash only means something if the pictures really moved.
    EXPECT_GT(changed_cycles, static_cast<size_t>(CYCLES * 9 / 10));
    char drawn[32];
    std::snprintf(drawn, sizeof drawn, "0x%016" PRIx64, hash.value);
    EXPECT_EQ(hash.value, EXPECTED_HASH) << "drawn: " << drawn;
}

}  // namespace
