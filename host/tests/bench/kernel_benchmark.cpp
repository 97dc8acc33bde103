// Benchmarks (not tests) of the drawing kernels one panel cycle is made of,
// natively. Each kernel reports the bytes it writes, and "x_memcpy": its time
// per call against a memcpy of as many bytes measured in the same process, the
// figure to compare between machines. Build with the "bench" preset and run
// build/bench/host/host_kernel_benchmark.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fonts.h"
#include "image.h"
#include "needle_bitmap.h"
#include "needle_draw.h"
#include "resample.h"
#include "text_layout.h"

namespace {

using namespace host;
using Clock = std::chrono::steady_clock;

// Seconds per memcpy of `bytes`, from one buffer to another, both warm.
double memcpy_seconds(size_t bytes) {
    std::vector<unsigned char> from(bytes, 1), to(bytes);
    const int calls =
        static_cast<int>(std::max<size_t>(64, (64u << 20) / std::max<size_t>(bytes, 1)));
    std::memcpy(to.data(), from.data(), bytes);
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / calls;
}

// Runs `kernel` for the benchmark's iterations and reports its bytes and its
// ratio to a memcpy of them.
template <typename Kernel>
void measure(benchmark::State& state, size_t bytes, Kernel&& kernel) {
    const auto start = Clock::now();
    for (auto _ : state) {
        kernel();
        benchmark::ClobberMemory();
    }
    const double per_call = std::chrono::duration<double>(Clock::now() - start).count() /
                            static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["x_memcpy"] = per_call / memcpy_seconds(bytes);
}

Image dial(int side) {
    Image img(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            img.at(x, y) = opaque(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 60);
        }
    }
    return img;
}

// One needle turned to a new direction each call; the bytes are the pixels
// of its reach, what a cycle that moves it redraws.
void measure_needle(benchmark::State& state, const Image& needle) {
    const NeedleShape shape = needle_shape(needle);
    Image gauge = dial(2 * needle.width + 20);
    const PIXPOINT pivot{gauge.width / 2, gauge.height / 2};
    const PIXPOINT ofs{needle.height / 2, needle.height / 2};
    // The mean reach over the directions the loop turns through.
    int64_t reach = 0;
    for (int d = 0; d < 360; ++d) {
        const Rect r = intersect(needle_bounds(needle, pivot, ofs, d), gauge.bounds());
        reach += static_cast<int64_t>(r.width) * r.height;
    }
    const size_t bytes = static_cast<size_t>(reach / 360) * sizeof(Pixel);
    int step = 0;
    measure(state, bytes, [&] {
        const double degrees = (step++ % 3600) * 0.1;
        draw_needle(gauge, needle, shape, pivot, ofs, degrees, gauge.bounds());
    });
}

void BM_NeedleDraw(benchmark::State& state) {
    measure_needle(state, host_test::hub_and_shaft(static_cast<int>(state.range(0)), 13));
}
BENCHMARK(BM_NeedleDraw)->Arg(60)->Arg(120);

// A needle narrowing in steps from its base to its point.
void BM_TaperedNeedleDraw(benchmark::State& state) {
    measure_needle(state, host_test::tapered(static_cast<int>(state.range(0)), 15));
}
BENCHMARK(BM_TaperedNeedleDraw)->Arg(60)->Arg(120);

// A background's rows drawn "over": its runs of opaque pixels are copied.
void BM_OpaqueSpanCopy(benchmark::State& state) {
    const Image background = dial(static_cast<int>(state.range(0)));
    Image gauge(background.width, background.height);
    measure(state, background.pixels.size() * sizeof(Pixel),
            [&] { draw_image(gauge, background, 0, 0, gauge.bounds()); });
}
BENCHMARK(BM_OpaqueSpanCopy)->Arg(64)->Arg(250);

// Clearing a changed area.
void BM_Fill(benchmark::State& state) {
    Image gauge(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
    measure(state, gauge.pixels.size() * sizeof(Pixel),
            [&] { fill(gauge, gauge.bounds(), Pixel{}); });
}
BENCHMARK(BM_Fill)->Arg(64)->Arg(250);

// A gauge's picture drawn at twice its size, bilinear, as --scale 2 does.
void BM_ScaledDraw(benchmark::State& state) {
    const Image picture = dial(static_cast<int>(state.range(0)));
    const int k = 2;
    Image panel(picture.width * k, picture.height * k);
    const AxisMap columns = bilinear_axis(panel.width, k, picture.width);
    const AxisMap rows = bilinear_axis(panel.height, k, picture.height);
    measure(state, panel.pixels.size() * sizeof(Pixel),
            [&] { draw_resampled(panel, picture, 0, 0, columns, rows, panel.bounds()); });
}
BENCHMARK(BM_ScaledDraw)->Arg(64)->Arg(250);

// A string element's text: laid out in its box and its glyphs blended in.
void BM_Text(benchmark::State& state) {
    FontLibrary fonts({"/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/dejavu"});
    const FontFace* face = fonts.face_for("Arial");
    if (face == nullptr) {
        state.SkipWithError("no font file found");
        return;
    }
    const Rect box{4, 4, 96, static_cast<int>(state.range(0))};
    const SizedFont& font = face->at_height(pixel_height_for_box(box.height));
    Image gauge(box.width + 8, box.height + 8, opaque(20, 20, 20));
    int n = 0;
    measure(state, static_cast<size_t>(box.width) * box.height * sizeof(Pixel), [&] {
        const std::string text = std::to_string(1000 + (n++ % 9000));
        const auto lines = layout_text(text, box.width, box.height,
                                       DT_CENTER_FLAG | DT_VCENTER_FLAG | DT_SINGLELINE_FLAG, font);
        draw_text(gauge, box, lines, font, opaque(255, 255, 255), opaque(0, 0, 0), gauge.bounds());
    });
}
BENCHMARK(BM_Text)->Arg(16)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
