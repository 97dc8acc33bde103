// Benchmarks (not tests) of one panel cycle of the fixture gauges, natively:
// steady values, and values that move the needles every cycle; and a panel of
// 16 to 128 copies of one gauge, to show what one more gauge costs. The
// shipped modules are measured under Wine by "panelhost bench".

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "bitmap_bytes.h"
#include "fixture_gauges.h"
#include "module_exports.h"
#include "session.h"
#include "standard_routines.h"

namespace {

// Shared body of the steady and moving benchmarks. Loading and placing the two gauges happens
// before the state loop, so only the cycles are timed; when moving, setting the variables is timed
// too.
void cycle(benchmark::State& state, bool moving) {
    fixture::reset();
    fixture::Platform platform;
    host::HostOptions options;
    options.font_dirs = {"/usr/share/fonts/truetype/liberation"};
    host::Session session(platform, options);
    session.place_gauge(session.load_module("dial.gau"), "Dial");
    session.place_gauge(session.load_module("shared.gau"), "Shared", 40, 0);
    double t = 0;
    for (auto _ : state) {
        if (moving) {
            // The phase goes on from cycle to cycle, so the values sweep smoothly: variable 10
            // between 5 and 95, variables 20 and 21 between 1 and 9, a quarter turn apart.
            t += 0.013;
            session.set_variable(10, 50 + 45 * std::sin(t));
            session.set_variable(20, 5 + 4 * std::sin(t));
            session.set_variable(21, 5 + 4 * std::cos(t));
        }
        session.run_cycles(1);
    }
}

void BM_SteadyCycle(benchmark::State& state) { cycle(state, false); }
void BM_MovingCycle(benchmark::State& state) { cycle(state, true); }
BENCHMARK(BM_SteadyCycle);
BENCHMARK(BM_MovingCycle);

// ---- Many gauges: copies of one version-700 gauge (a 64 x 64 dial with one
// needle following its own variable), each with records of its own, since a
// gauge's records can be placed only once.

constexpr int MOST_COPIES = 128;
// Copy K reads variable 100 + K, so the copies use 100 to 227. The timed loop below writes the
// same numbers and must stay in step.
constexpr uint32_t FIRST_VARIABLE = 100;
constexpr int32_t DIAL_BITMAP = 1;
constexpr int32_t NEEDLE_BITMAP = 2;

double GAUGE_CALL follow_variable(ELEMENT_HEADER* e) { return first_var_value(e); }

// Each K gets static records of its own, linked by address: the header leads to elements, then the
// dial, its children, the needle and its scale, while both elements point back to the header.
template <int K>
struct Copy {
    static NONLINEARITY scale[2];
    static ELEMENT_NEEDLE needle;
    static ELEMENT_HEADER* const children[2];
    static ELEMENT_STATIC_IMAGE dial;
    static ELEMENT_HEADER* const elements[2];
    static GAUGEHDR header;
};
// Value 0 lies at (8, 56) and value 100 at (56, 56); the benchmark drives 5 to 95, which stays
// inside the scale.
template <int K>
NONLINEARITY Copy<K>::scale[2] = {{{8, 56}, 0, 0}, {{56, 56}, 100, 0}};
template <int K>
ELEMENT_NEEDLE Copy<K>::needle = {
    .header = {.element_type = ELEMENT_TYPE_NEEDLE,
               .resource_id = NEEDLE_BITMAP,
               .position = {32, 32},
               .ofs = {4, 4},
               .gauge_header = &Copy<K>::header,
               .image_flags = 0x7},
    .source_var = {.id = FIRST_VARIABLE + K},
    .scale = Copy<K>::scale,
    .scale_size = 2,
    .element_callback = follow_variable,
};
template <int K>
ELEMENT_HEADER* const Copy<K>::children[2] = {&Copy<K>::needle.header, nullptr};
template <int K>
ELEMENT_STATIC_IMAGE Copy<K>::dial = {
    .header = {.element_type = ELEMENT_TYPE_STATIC_IMAGE,
               .resource_id = DIAL_BITMAP,
               .position = {0, 0},
               .gauge_header = &Copy<K>::header,
               .next_element = Copy<K>::children,
               .image_flags = 0x7},
};
template <int K>
ELEMENT_HEADER* const Copy<K>::elements[2] = {&Copy<K>::dial.header, nullptr};
// The routines are instantiated on this copy's own header address, so no two copies share a set.
// The gauge name is not set here; CopiesPlatform fills it in.
template <int K>
GAUGEHDR Copy<K>::header = {
    .version = GAUGE_HEADER_VERSION_700,
    .elements_list = Copy<K>::elements,
    .query_routine = StandardRoutines<&Copy<K>::header, nullptr, KillOrder::elements_first>::query,
    .install_routine =
        StandardRoutines<&Copy<K>::header, nullptr, KillOrder::elements_first>::install,
    .initialize_routine =
        StandardRoutines<&Copy<K>::header, nullptr, KillOrder::elements_first>::initialize,
    .update_routine =
        StandardRoutines<&Copy<K>::header, nullptr, KillOrder::elements_first>::update,
    .generate_routine =
        StandardRoutines<&Copy<K>::header, nullptr, KillOrder::elements_first>::generate,
    .draw_routine = StandardRoutines<&Copy<K>::header, nullptr, KillOrder::elements_first>::draw,
    .kill_routine = StandardRoutines<&Copy<K>::header, nullptr, KillOrder::elements_first>::kill,
    .size_x_mm = 64,
};

// The pack expands to the addresses of headers 0 to 127, in order, with a null entry closing the
// table. Naming them here is also what instantiates the copies.
template <size_t... K>
GAUGESLINKAGE<MOST_COPIES> copies_linkage(std::index_sequence<K...>) {
    return {LINKAGE_MODULE_ID,
            module_init_empty,
            module_deinit_empty,
            0,
            0,
            0,
            {&Copy<K>::header..., nullptr}};
}
GAUGESLINKAGE<MOST_COPIES> copies = copies_linkage(std::make_index_sequence<MOST_COPIES>());

// One module, "copies.gau", holding the copies and their two bitmaps.
class CopiesPlatform : public host::ModulePlatform {
public:
    // The headers are global but their names live in this object, so a platform must be built
    // before its module is loaded and must outlive the session using it. Each new platform points
    // the headers at its own strings.
    CopiesPlatform() {
        names_.reserve(MOST_COPIES);  // the headers point into these strings
        for (int k = 0; k < MOST_COPIES; ++k) {
            names_.push_back("Copy " + std::to_string(k));
            // A short string may keep its characters inside the string object, so moving the
            // strings would invalidate pointers already stored here.
            copies.gauge_table[k]->gauge_name = names_.back().c_str();
        }
        dial_ = host_test::dib_8bit(64, 64, [](int x, int y) {
            return host::opaque(static_cast<uint8_t>(40 + x), static_cast<uint8_t>(40 + y), 70);
        });
        // A hub and a shaft; pure black is not drawn.
        needle_ = host_test::dib_8bit(40, 9, [](int x, int y) {
            // The hub is a disc of radius 4 around (4, 4), the same point as the needle record's
            // ofs. The shaft is rows 3 to 5 over the full width of 40.
            const bool hub = (x - 4) * (x - 4) + (y - 4) * (y - 4) <= 16;
            const bool shaft = y >= 3 && y <= 5;
            return hub || shaft ? host::opaque(255, static_cast<uint8_t>(255 - 3 * x), 200)
                                : host::opaque(0, 0, 0);
        });
    }
    host::OpenedModule open(const std::string&) override {
        // The name is ignored: every open hands out the same global records, with this object as
        // the handle.
        return {this, reinterpret_cast<LINKAGE_VIEW*>(&copies), &ImportTable};
    }
    void close(void*) override {}
    std::optional<std::span<const uint8_t>> bitmap(void*, int32_t id) override {
        // The spans point into vectors that are not changed after construction, so they hold as
        // long as the platform does.
        if (id == DIAL_BITMAP) return std::span<const uint8_t>(dial_);
        if (id == NEEDLE_BITMAP) return std::span<const uint8_t>(needle_);
        return std::nullopt;
    }

private:
    std::vector<std::string> names_;
    std::vector<uint8_t> dial_;
    std::vector<uint8_t> needle_;
};

// Every needle moving every cycle; "us_per_gauge" is what to compare across
// the counts: flat when a gauge costs the same however many there are.
void BM_MovingCyclePerGauge(benchmark::State& state) {
    // Comes from the Arg list below and must not exceed MOST_COPIES, as no gauge is named beyond
    // "Copy 127".
    const int count = static_cast<int>(state.range(0));
    CopiesPlatform platform;
    host::HostOptions options;
    options.font_dirs = {};
    host::Session session(platform, options);
    const host::ModuleId module = session.load_module("copies.gau");
    try {
        for (int k = 0; k < count; ++k) {
            // Fills rows of 16 dials, edge to edge: copy 17 goes to (64, 64), and 128 copies make
            // 8 rows.
            session.place_gauge(module, "Copy " + std::to_string(k), 64.0 * (k % 16),
                                64.0 * (k / 16));
        }
    } catch (const host::Error& e) {
        // Returning before the state loop reports the run as failed with the host's message
        // instead of giving it a time.
        state.SkipWithError(host::format_error(e).c_str());
        return;
    }
    // Read after placing, so that pixels drawn during setup do not count towards the cycles.
    const uint64_t drawn_before = session.pixels_drawn();
    int cycle = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ++cycle;
        for (int k = 0; k < count; ++k) {
            // Adding k shifts each copy's phase, so the needles stand at different values within
            // one cycle, each between 5 and 95.
            session.set_variable(FIRST_VARIABLE + static_cast<uint32_t>(k),
                                 50 + 45 * std::sin(cycle * 0.013 + k));
        }
        session.run_cycles(1);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cycles = static_cast<double>(state.iterations());
    // Total time shared over cycles and gauges: 0.8 s for 1000 cycles of 16 gauges gives 50. It
    // includes the time spent setting the variables.
    state.counters["us_per_gauge"] = seconds * 1e6 / (cycles * count);
    // Counts 4 bytes for each pixel drawn, averaged over the cycles.
    state.counters["bytes_per_cycle"] =
        4.0 * static_cast<double>(session.pixels_drawn() - drawn_before) / cycles;
    session.unload_module(module);
}
BENCHMARK(BM_MovingCyclePerGauge)->Arg(16)->Arg(32)->Arg(64)->Arg(96)->Arg(128);

}  // namespace

BENCHMARK_MAIN();
