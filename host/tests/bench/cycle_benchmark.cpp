// Benchmarks (not tests) of one panel cycle of the fixture gauges, natively:
// steady values, and values that move the needles every cycle. The shipped
// modules are measured under Wine by "panelhost bench".

#include <benchmark/benchmark.h>

#include <cmath>

#include "fixture_gauges.h"
#include "session.h"

namespace {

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

}  // namespace

BENCHMARK_MAIN();
