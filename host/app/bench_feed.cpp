/*
 * Times the parsing and applying of one datagram that carries the placed gauges' variables, counts
 * the ticks until a datagram shows in the picture, and measures what a sending gauge adds to a
 * moving cycle. The first two need no network: a queue stands in for the socket, and the datagram
 * text is built here. Parse and apply times are divided by a memcpy of the same text. Each figure
 * is printed as soon as it is known and also returned as a ratio or count.
 */
#include "bench_feed.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "bench_support.h"
#include "datagram.h"
#include "error.h"
#include "feed.h"
#include "files.h"

namespace host {

namespace {

constexpr int LATENCY_TRIALS = 20;
constexpr int MOST_CYCLES = 50;
constexpr uint16_t FIRST_PORT = 49300;
constexpr int PORTS_TRIED = 40;
constexpr int PANELFEED_ROUNDS = 7;

// Datagrams handed to the feed as if they had just arrived.
class HandedSocket : public feed::DatagramSocket {
public:
    std::deque<std::string> waiting;
    std::optional<feed::ReceivedDatagram> receive(std::span<char> buffer) override {
        // An empty queue answers at once with nothing, so a poll between datagrams never blocks.
        if (waiting.empty()) return std::nullopt;
        const std::string d = std::move(waiting.front());
        waiting.pop_front();
        // A datagram longer than the buffer is cut to fit and flagged as truncated; its tail is
        // gone, since the whole entry has left the queue.
        const size_t n = std::min(d.size(), buffer.size());
        std::copy_n(d.data(), n, buffer.data());
        return feed::ReceivedDatagram{.size = n,
                                      .truncated = d.size() > buffer.size(),
                                      .sender = {.ip = feed::LOOPBACK, .port = 1}};
    }
    bool wait(double) override { return !waiting.empty(); }
};

// Every variable the placed gauges read: their elements' and their routines'.
std::vector<uint32_t> read_variables(Session& s) {
    // The set drops variables that both sources name, so a datagram carries each id once, in
    // rising order.
    std::set<uint32_t> ids(s.looked_up_variables().begin(), s.looked_up_variables().end());
    for (uint32_t id : element_variables(s)) ids.insert(id);
    return {ids.begin(), ids.end()};
}

// A datagram as panelfeed.gau writes one: each value with 17 digits.
std::string datagram(uint64_t seq, const std::vector<uint32_t>& ids, double base) {
    std::string text = "seq=" + std::to_string(seq);
    for (size_t i = 0; i < ids.size(); ++i) {
        char pair[48];
        // With base 0.1 the first values are 0.1 + 0 - 7 = -6.9 and 0.1 + 1000.1 - 3.5 = 996.7.
        // The longest pair takes 36 characters, so 48 hold it.
        std::snprintf(pair, sizeof pair, ",%u=%.17g", ids[i], base + 1000.1 * i - 7.0 / (i + 1));
        text += pair;
    }
    return text + "\n";
}

double moving_cycle(Session& s, double seconds) {
    // The variables are collected anew on each call, so the list fits the gauges placed at that
    // moment.
    Mover mover{element_variables(s)};
    return seconds_per_call(seconds, [&] {
        // The mover's own step is timed too, but it is in both the runs with and without the extra
        // gauge and so largely cancels in their difference.
        mover.step(s);
        s.run_cycles(1);
    });
}

// What panelfeed.gau adds to a moving cycle, sending to a socket of the
// bench's own; none when it or a socket cannot be had.
std::optional<double> panelfeed_seconds(Session& s, const BenchOptions& o, double& without) {
    const std::filesystem::path original = o.extras_dir / "panelfeed.gau";
    if (o.open_datagram_socket == nullptr || !std::filesystem::exists(original)) {
        std::printf("%-30s left out: no %s\n", "panelfeed per cycle",
                    original.generic_string().c_str());
        return std::nullopt;
    }
    // Held until the function returns, so the port stays bound through all the rounds.
    std::unique_ptr<feed::DatagramSocket> listening;
    uint16_t port = 0;
    for (int i = 0; i < PORTS_TRIED && !listening; ++i) {
        port = static_cast<uint16_t>(FIRST_PORT + i);
        try {
            // A port that cannot be opened throws and the next is tried; on success the loop ends
            // with `port` still holding the bound one.
            listening = o.open_datagram_socket({.ip = feed::LOOPBACK, .port = port});
        } catch (const Error&) {}
    }
    if (!listening) {
        std::printf("%-30s left out: no free port from %d\n", "panelfeed per cycle", FIRST_PORT);
        return std::nullopt;
    }
    // Declared before the module is loaded and removed on return, after the unload below: Windows
    // does not delete a module file that is still loaded.
    const ScratchFolder scratch;
    const std::filesystem::path copy = scratch.path() / "panelfeed.gau";
    std::filesystem::copy_file(original, copy);
    const std::string ini =
        "[panelfeed]\r\naddress=127.0.0.1\r\nport=" + std::to_string(port) + "\r\n";
    // Written beside the copy before the module is loaded, so that the settings are there whenever
    // it looks for them.
    write_file((scratch.path() / "panelfeed.ini").string(),
               std::span(reinterpret_cast<const uint8_t*>(ini.data()), ini.size()));
    const ModuleId module = s.load_module(copy.string());
    // Each measured seven times, taking turns, the middle one kept: the
    // difference is a few percent of a cycle, near the noise.
    std::vector<double> with, alone;
    // Fourteen runs of half the time each: at the default 0.5 seconds this takes about 3.5
    // seconds.
    for (int round = 0; round < PANELFEED_ROUNDS; ++round) {
        alone.push_back(moving_cycle(s, o.seconds / 2));
        const GaugeId lamp = s.place_gauge(module, "panelfeed", 0, 0);
        with.push_back(moving_cycle(s, o.seconds / 2));
        // Taken off again so that the next round's first run is without it.
        s.remove_gauge(lamp);
    }
    s.unload_module(module);
    std::sort(with.begin(), with.end());
    std::sort(alone.begin(), alone.end());
    // Index 3 of the seven sorted times. `without` is set only on this path, so the caller may
    // read it only when a value is returned.
    without = alone[PANELFEED_ROUNDS / 2];
    return with[PANELFEED_ROUNDS / 2] - without;
}

}  // namespace

FeedFigures report_feed(Session& s, const std::function<Image()>& draw, const BenchOptions& o) {
    FeedFigures figures;
    std::printf("\n%-30s %13s %12s %8s  %s\n", "live feed", "time", "memcpy", "ratio", "goal");
    const std::vector<uint32_t> ids = read_variables(s);
    const std::string full = datagram(123456, ids, 0.1);
    // One object reused by every call, so that its construction stays out of the timing.
    static feed::ParsedDatagram parsed;
    const double parse =
        seconds_per_call(o.seconds, [&] { (void)feed::parse_datagram(full, parsed); });
    const double copy = memcpy_seconds(full.size(), o.seconds);
    // A model of its own takes the timed updates, apart from the one the session draws from.
    SimulatorModel model = s.model();
    feed::Feed taking(std::make_unique<HandedSocket>(),
                      {.bind = {.ip = feed::LOOPBACK, .port = 1}});
    const double take = seconds_per_call(o.seconds, [&] {
        (void)taking.take(full, false, {.ip = feed::LOOPBACK, .port = 2}, model);
    });
    // The text starts with "seq=" and so is never empty, which keeps the memcpy time off its
    // zero-byte answer of 0.
    figures.parse_x_memcpy = parse / copy;
    figures.take_x_memcpy = take / copy;
    char what[64];
    std::snprintf(what, sizeof what, "parse, %zu pairs (%zu B)", ids.size(), full.size());
    std::printf("%-30s %10.2f us %9.3f us %8.1f\n", what, parse * 1e6, copy * 1e6, parse / copy);
    std::printf("%-30s %10.2f us %9.3f us %8.1f\n", "parse and apply to a model", take * 1e6,
                copy * 1e6, take / copy);

    // A window's tick: the feed polled, one cycle, the picture drawn. Each
    // datagram changes every variable and is handed over just before a tick.
    auto handed = std::make_unique<HandedSocket>();
    // The feed takes ownership below, but the object stays where it is, so this reference is good
    // as long as `live` exists.
    HandedSocket& socket = *handed;
    feed::Feed live(std::move(handed), {.bind = {.ip = feed::LOOPBACK, .port = 1}});
    Image before = draw();
    int most = 0;
    for (int trial = 0; trial < LATENCY_TRIALS; ++trial) {
        // The bases alternate between 30 and 70, so every value moves by 40 from one datagram to
        // the next, and the sequence number rises from 1.
        socket.waiting.push_back(datagram(trial + 1, ids, trial % 2 == 0 ? 30.0 : 70.0));
        int cycles = 0;
        Image now;
        do {
            // Polling comes before the cycle so that the gauges can see the new values in the same
            // tick; a count of 1 is then the best possible. A picture that never changes stops at
            // 50.
            live.poll(s.model());
            s.run_cycles(1);
            now = draw();
            ++cycles;
        } while (now.pixels == before.pixels && cycles < MOST_CYCLES);
        most = std::max(most, cycles);
        before = std::move(now);
    }
    figures.latency_cycles = most;
    std::printf("%-30s %10d cycles (the most of %d datagrams)  goal: the next cycle\n",
                "arrival to a changed picture", most, LATENCY_TRIALS);

    double panel = 0;
    if (const std::optional<double> extra = panelfeed_seconds(s, o, panel)) {
        // A fraction, printed as a percentage: 2 us on a 50 us cycle gives 0.04, shown as 4.0 %.
        // Noise can make it negative.
        figures.panelfeed_share = *extra / panel;
        std::printf("%-30s %10.2f us of a %.1f us moving cycle: %.1f %%  goal < 5 %%\n",
                    "panelfeed per cycle", *extra * 1e6, panel * 1e6,
                    100 * *figures.panelfeed_share);
    }
    return figures;
}

}  // namespace host
