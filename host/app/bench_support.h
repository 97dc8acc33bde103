#pragma once

// What the bench's figures share: the clock (seconds per call), the memcpy
// every figure is set against, measured in the same process, and a folder of
// the run's own.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace host {

using BenchClock = std::chrono::steady_clock;

// Seconds per call of `f`, over at least `seconds` after a short warm-up.
template <typename F>
double seconds_per_call(double seconds, F&& f) {
    for (int i = 0; i < 3; ++i) f();
    const auto start = BenchClock::now();
    uint64_t n = 0;
    double elapsed = 0;
    uint64_t batch = 1;
    do {
        for (uint64_t i = 0; i < batch; ++i) f();
        n += batch;
        batch = batch * 2 < 64 ? batch * 2 : 64;
        elapsed = std::chrono::duration<double>(BenchClock::now() - start).count();
    } while (elapsed < seconds);
    return elapsed / static_cast<double>(n);
}

// A memcpy of `bytes` between two buffers of this process, the yardstick of
// every drawing figure.
double memcpy_seconds(size_t bytes, double seconds);

// A folder of this run's own under the temporary folder, removed with
// everything in it at the end: two benches at once (a test suite runs them
// side by side in one Wine prefix) must not write or delete each other's files.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace host
