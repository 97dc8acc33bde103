/*
 * Gives the bench its memcpy yardstick and a uniquely named temporary folder that lasts as long as
 * the object holding it.
 */
#include "bench_support.h"

#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "error.h"

namespace host {

double memcpy_seconds(size_t bytes, double seconds) {
    // The indexing below needs at least one byte.
    if (bytes == 0) return 0;
    std::vector<unsigned char> from(bytes, 1), to(bytes);
    volatile unsigned char sink = 0;
    const double t = seconds_per_call(seconds / 4, [&] {
        std::memcpy(to.data(), from.data(), bytes);
        // Each copy feeds a byte back into the next one's source, so the compiler cannot treat the
        // repeats as identical and drop them.
        from[bytes / 2] = static_cast<unsigned char>(from[bytes / 2] + to[bytes / 3]);
    });
    sink = to[0];
    (void)sink;
    return t;
}

ScratchFolder::ScratchFolder() {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec)
        throw Error{.file = "the temporary folder",
                    .message = "cannot be found (" + ec.message() + ")"};
    std::random_device seed;
    std::mt19937 pick(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path dir =
            temp / ("panelhost-bench-" + std::to_string(pick() % 1000000000u));
        // Creating the folder is itself the test for a free name, leaving no gap between check and
        // use.
        if (std::filesystem::create_directory(dir, ec)) {  // false: the name is taken
            path_ = dir;
            return;
        }
    }
    throw Error{.file = temp.string(), .message = "cannot make a folder of the bench's own there"};
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // The error code form does not throw, as a destructor must not.
    std::filesystem::remove_all(path_, ec);
}

}  // namespace host
