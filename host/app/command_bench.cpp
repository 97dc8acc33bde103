// panelhost bench: how fast the host draws (bench.h).

#include <condition_variable>
#include <mutex>
#include <thread>

#include "bench.h"
#include "command_support.h"
#include "progress_line.h"

namespace host {

namespace {

// The bench prints each figure on standard output as it is measured: on a
// terminal those lines show how far it has got, and a progress line between
// them would be torn apart. With the figures going to a file, a line on the
// terminal counts the seconds instead, from a thread of its own, until the
// bench ends.
class SecondsLine {
public:
    explicit SecondsLine(bool shown) {
        if (shown) ticker_ = std::thread([this] { tick(); });
    }
    ~SecondsLine() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        woken_.notify_one();
        if (ticker_.joinable()) ticker_.join();
    }
    SecondsLine(const SecondsLine&) = delete;
    SecondsLine& operator=(const SecondsLine&) = delete;

private:
    void tick() {
        ProgressLine line(stderr, true);
        const auto start = ProgressLine::Clock::now();
        std::unique_lock lock(mutex_);
        while (!woken_.wait_for(lock, std::chrono::milliseconds(250), [this] { return done_; })) {
            const auto seconds =
                std::chrono::duration_cast<std::chrono::seconds>(ProgressLine::Clock::now() - start)
                    .count();
            line.show("panelhost bench: " + std::to_string(seconds) +
                      " s, the figures go to standard output");
        }
    }

    std::mutex mutex_;
    std::condition_variable woken_;
    bool done_ = false;
    std::thread ticker_;
};

}  // namespace

int bench_command(const CommandLine& c, const CommandHost& host) {
    const CommandSession opened = open_session(c, host);
    Session& session = *opened.session;
    BenchOptions options{
        .gauges_dir = gauges_dir(c, host),
        .window = c.window,
        .scale = c.scale,
        .seconds = c.seconds.value_or(0.5),
        .extras_dir = std::filesystem::path(gauges_dir(c, host)).parent_path() / "extras",
        .open_datagram_socket = host.open_datagram_socket};
    if (!c.positional.empty()) options.panel = c.positional[0];
    int code = EXIT_DONE;
    {
        const SecondsLine progress(progress_wanted(host) && !host.is_terminal(stdout));
        code = run_bench(session, options);
    }
    print_warnings(session);
    return code;
}

}  // namespace host
