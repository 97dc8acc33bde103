#pragma once

// The live feed: datagrams of `ID=VALUE` pairs (datagram.h) from a running
// simulator, taken from a socket and applied to a session's simulator model.
//
// How a live panel uses it, once per panel cycle, before the cycle:
//
//   feed::Feed feed(host.open_datagram_socket(address), {.bind = address});
//   ...
//   feed.poll(session.model());            // the newest values, then
//   session.run_cycles(1);
//   for (const std::string& note : feed.take_notes()) show(note);
//   show(feed.status_line());              // what the status bar says
//
// Variables the feed does not carry keep what the model gives them, and clicks
// still go to the model. A datagram is applied whole or not at all: one that is
// malformed, too long, late or from a sender not accepted changes nothing. A
// pair naming a variable the model does not know is skipped, and said once.
// Everything is bounded: datagram size, pairs, datagrams taken per poll, ids
// remembered. Single-threaded: call it from the panel's thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "datagram.h"
#include "datagram_socket.h"
#include "simulator_model.h"

namespace host::feed {

struct FeedOptions {
    FeedAddress bind;                   // where the socket listens
    std::optional<uint32_t> only_from;  // the one sender accepted (--feed-from); none: any
};

struct FeedCounts {
    uint64_t received = 0;   // from the accepted sender(s), whatever they held
    uint64_t applied = 0;    // taken into the model
    uint64_t malformed = 0;  // not a datagram (too long, or not in the format)
    uint64_t late = 0;       // a seq at or below one applied before
    uint64_t refused = 0;    // from another sender than --feed-from's
};

// What became of one datagram taken.
struct Taken {
    bool applied = false;
    bool changed = false;  // it changed the value of at least one variable
};

// Seconds on a clock that only goes forward.
double steady_seconds();

class Feed {
public:
    using Clock = std::function<double()>;
    static constexpr double LOST_AFTER_SECONDS = 2.0;
    static constexpr size_t MAX_TAKEN_PER_POLL = 1000;
    // A seq this far below the last one is a sender that started again.
    static constexpr uint64_t RESTART_GAP = 1000;
    static constexpr size_t MAX_UNKNOWN_IDS_SAID = 20;

    Feed(std::unique_ptr<DatagramSocket> socket, FeedOptions options, Clock clock = steady_seconds);

    // Every datagram waiting (at most MAX_TAKEN_PER_POLL; the rest wait for the
    // next poll), in the order they came, so that the newest values win.
    // Returns how many were applied.
    size_t poll(SimulatorModel& model);
    // One datagram, waiting for it at most `seconds`: scripts take the feed's
    // datagrams one by one, so that what they draw does not depend on timing.
    // Nothing when none came in time.
    std::optional<Taken> take_one(SimulatorModel& model, double seconds);
    enum class Counted { datagrams, changes };
    // Takes datagrams one by one until `count` were applied (or, counting
    // changes, applied and changed a variable), at most `seconds`; returns how
    // many of them came.
    uint32_t take_until(SimulatorModel& model, Counted counted, uint32_t count, double seconds);
    // Takes datagrams one by one until variable `id` holds `value`, at most
    // `seconds`; true when it does (at once, taking nothing, if it already
    // does). A test waits so for a sender's last value whatever the machine's
    // pace, where a fixed time would be a guess.
    bool take_until_holds(SimulatorModel& model, uint32_t id, double value, double seconds);
    // Takes every datagram that comes in the next `seconds`.
    void take_for(SimulatorModel& model, double seconds);
    // The bytes of one datagram as if they had come from `sender` (the socket's
    // part done): for tests and the bench.
    Taken take(std::string_view bytes, bool truncated, const FeedAddress& sender,
               SimulatorModel& model);

    const FeedOptions& options() const { return options_; }
    const FeedCounts& counts() const { return counts_; }
    std::optional<FeedAddress> last_sender() const { return last_sender_; }
    // Nothing from the accepted sender for LOST_AFTER_SECONDS since its last datagram.
    bool lost() const;
    // One line for a status bar: counts, sender, the first malformed datagram
    // and why, and "feed lost" while it is.
    std::string status_line() const;
    // What to tell the user as it happens, each thing once: the first
    // malformed datagram, each unknown id, the feed lost and back.
    std::vector<std::string> take_notes();

private:
    void notice_lost();
    void malformed(std::string_view bytes, size_t offset, std::string_view why);
    bool apply(const ParsedDatagram& datagram, SimulatorModel& model);
    void unknown(const std::string& id, const std::string& what);

    std::unique_ptr<DatagramSocket> socket_;
    FeedOptions options_;
    Clock clock_;
    FeedCounts counts_;
    ParsedDatagram parsed_;
    std::vector<char> buffer_;
    std::optional<FeedAddress> last_sender_;
    std::optional<uint64_t> last_seq_;
    double last_time_ = 0;
    bool said_lost_ = false;
    std::string first_malformed_;
    std::set<std::string> unknown_ids_;
    std::vector<std::string> notes_;
};

}  // namespace host::feed
