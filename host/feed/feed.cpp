/*
 * Takes waiting datagrams off a socket, parses them and sets the model's variables, keeping counts
 * and notes of what happened. poll takes what is there without waiting, and the waiting methods go
 * through take_one; both paths end in take, which decides whether a datagram is refused,
 * malformed, late or applied. They share one receive buffer and one parse result, which the next
 * datagram overwrites. Whether the feed is lost follows from the clock and the last datagram of an
 * accepted sender. Notes pile up until take_notes collects them.
 */
#include "feed.h"

#include <bit>
#include <chrono>
#include <utility>

namespace host::feed {

namespace {

// Room for one byte more than a datagram may hold, so that a longer one shows.
constexpr size_t BUFFER_BYTES = MAX_DATAGRAM_BYTES + 1;
constexpr size_t SHOWN_BYTES = 48;

// The datagram as a message quotes it: printable ASCII, the rest as \xNN, cut short.
std::string shown(std::string_view bytes) {
    // Quotes and backslashes are escaped too, so the quoted text has one clear end. The cut counts
    // bytes of the datagram, not characters written: 48 control bytes become 192 characters.
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out = "\"";
    for (size_t i = 0; i < bytes.size() && i < SHOWN_BYTES; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    out += bytes.size() > SHOWN_BYTES ? "\"..." : "\"";
    return out;
}

}  // namespace

// A steady clock, so that setting the system time neither ends a wait nor makes the feed look
// lost.
double steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Feed::Feed(std::unique_ptr<DatagramSocket> socket, FeedOptions options, Clock clock)
    : socket_(std::move(socket)),
      options_(options),
      clock_(std::move(clock)),
      buffer_(BUFFER_BYTES) {}

// The number taken is capped, so a sender faster than the panel cannot keep the caller here; the
// rest waits for the next call. Refused, malformed and late datagrams use up the cap but are not
// in the result.
size_t Feed::poll(SimulatorModel& model) {
    size_t applied = 0;
    for (size_t i = 0; i < MAX_TAKEN_PER_POLL; ++i) {
        const std::optional<ReceivedDatagram> d = socket_->receive(buffer_);
        if (!d) break;
        applied += take({buffer_.data(), d->size}, d->truncated, d->sender, model).applied;
    }
    notice_lost();
    return applied;
}

// Returns after the first datagram whatever became of it, so callers must look at `applied`. The
// socket is read before the time is checked, so zero seconds still takes one that is already
// waiting.
std::optional<Taken> Feed::take_one(SimulatorModel& model, double seconds) {
    const double until = clock_() + seconds;
    for (;;) {
        if (const std::optional<ReceivedDatagram> d = socket_->receive(buffer_)) {
            return take({buffer_.data(), d->size}, d->truncated, d->sender, model);
        }
        notice_lost();
        const double left = until - clock_();
        if (left <= 0) return std::nullopt;
        // Short waits, so that a feed lost meanwhile is said when it is.
        socket_->wait(std::min(left, 0.25));
    }
}

uint32_t Feed::take_until(SimulatorModel& model, Counted counted, uint32_t count, double seconds) {
    const double until = clock_() + seconds;
    uint32_t came = 0;
    // The clock is read before each datagram: a flood does not hold the wait past its time.
    while (came < count && clock_() < until) {
        const std::optional<Taken> taken = take_one(model, until - clock_());
        if (!taken) break;
        // A datagram that repeats the values already set counts only when datagrams are being
        // counted, not changes.
        if (taken->applied && (counted == Counted::datagrams || taken->changed)) ++came;
    }
    return came;
}

// Holds at once, without reading the socket, if the variable already has the value. The comparison
// is numeric, so -0.0 matches 0.0 here although apply treats them as different.
bool Feed::take_until_holds(SimulatorModel& model, uint32_t id, double value, double seconds) {
    const double until = clock_() + seconds;
    while (model.variable(id) != value) {
        if (clock_() >= until || !take_one(model, until - clock_())) return false;
    }
    return true;
}

void Feed::take_for(SimulatorModel& model, double seconds) {
    const double until = clock_() + seconds;
    while (clock_() < until) take_one(model, until - clock_());
}

Taken Feed::take(std::string_view bytes, bool truncated, const FeedAddress& sender,
                 SimulatorModel& model) {
    // Turned away before anything else is touched, so another sender can neither keep a lost feed
    // alive nor reset the sequence.
    if (options_.only_from && sender.ip != *options_.only_from) {
        ++counts_.refused;
        return {};
    }
    ++counts_.received;
    const double now = clock_();
    // Has to be worked out before the sender and time below are updated, or the feed would never
    // look lost or changed.
    const bool fresh_start = !last_sender_ || *last_sender_ != sender || lost();
    if (said_lost_) {
        said_lost_ = false;
        notes_.push_back("feed back: datagrams from " + address_text(sender) + " again");
    }
    // Set before the checks that follow: malformed names this sender in its note, and even a
    // malformed datagram shows that the feed is alive.
    last_sender_ = sender;
    last_time_ = now;
    // A new sender, or one back after a silence, may number from anywhere.
    if (fresh_start) last_seq_.reset();

    if (truncated || bytes.size() > MAX_DATAGRAM_BYTES) {
        malformed(bytes, MAX_DATAGRAM_BYTES, "longer than 1400 bytes");
        return {};
    }
    if (const std::optional<DatagramFault> fault = parse_datagram(bytes, parsed_)) {
        malformed(bytes, fault->offset, fault->why);
        return {};
    }
    if (parsed_.seq) {
        // A repeated number counts as late too. After 1042, the number 1042 or one a little lower
        // is dropped, while a fall of more than RESTART_GAP is taken as the sender starting over.
        // The first comparison keeps the unsigned subtraction from wrapping.
        if (last_seq_ && *parsed_.seq <= *last_seq_ && *last_seq_ - *parsed_.seq <= RESTART_GAP) {
            ++counts_.late;
            return {};
        }
        last_seq_ = parsed_.seq;
    }
    ++counts_.applied;
    return {.applied = true, .changed = apply(parsed_, model)};
}

// Pairs are applied in order, so the last one wins if an id comes twice. An unknown id costs only
// its own pair; the others still take effect.
bool Feed::apply(const ParsedDatagram& datagram, SimulatorModel& model) {
    bool changed = false;
    for (size_t i = 0; i < datagram.count; ++i) {
        const FeedPair& pair = datagram.pairs[i];
        uint32_t id = pair.id;
        if (!pair.name.empty()) {
            const std::optional<uint32_t> named = model.variable_named(pair.name);
            if (!named) {
                unknown(std::string(pair.name), "the model file gives no variable that alias");
                continue;
            }
            id = *named;
        } else if (!model.knows(id)) {
            unknown(std::to_string(id), "the model file neither describes nor sets it");
            continue;
        }
        // Bit for bit: -0.0 after 0.0 is a change the gauges may show.
        if (std::bit_cast<uint64_t>(model.variable(id)) != std::bit_cast<uint64_t>(pair.value)) {
            model.set_variable(id, pair.value);
            changed = true;
        }
    }
    return changed;
}

// Names each id once. The first id past the limit is stored as well, which gives the closing note
// and makes the size check silence the rest, so the set stops growing.
void Feed::unknown(const std::string& id, const std::string& what) {
    if (unknown_ids_.size() > MAX_UNKNOWN_IDS_SAID || unknown_ids_.count(id) != 0) return;
    unknown_ids_.insert(id);
    if (unknown_ids_.size() > MAX_UNKNOWN_IDS_SAID) {
        notes_.push_back("warning: feed: more unknown ids, not listed; their pairs are skipped");
    } else {
        notes_.push_back("warning: feed: unknown id " + id + " (" + what +
                         "); its pairs are skipped");
    }
}

void Feed::malformed(std::string_view bytes, size_t offset, std::string_view why) {
    ++counts_.malformed;
    // Only the first is quoted, so a sender that is wrong throughout adds to a count and not to
    // the notes.
    if (!first_malformed_.empty()) return;
    first_malformed_ =
        shown(bytes) + " (byte " + std::to_string(offset) + ": " + std::string(why) + ")";
    notes_.push_back("warning: feed: malformed datagram from " + address_text(*last_sender_) +
                     ": " + first_malformed_ + "; later ones are counted");
}

bool Feed::lost() const { return last_sender_ && clock_() - last_time_ > LOST_AFTER_SECONDS; }

// Says it once per silence; take clears the flag when a datagram is accepted again.
void Feed::notice_lost() {
    if (said_lost_ || !lost()) return;
    said_lost_ = true;
    notes_.push_back("feed lost: nothing from " + address_text(*last_sender_) + " for 2 s");
}

std::string Feed::status_line() const {
    std::string s = "feed " + address_text(options_.bind) + ": ";
    if (!last_sender_) {
        s += "waiting";
    } else {
        s += std::to_string(counts_.received) + " datagrams from " + address_text(*last_sender_);
        if (lost()) s += ", feed lost";
    }
    if (counts_.malformed != 0)
        s += ", " + std::to_string(counts_.malformed) + " malformed (first " + first_malformed_ +
             ")";
    if (counts_.late != 0) s += ", " + std::to_string(counts_.late) + " late";
    if (counts_.refused != 0) s += ", " + std::to_string(counts_.refused) + " from other senders";
    return s;
}

// Hands each note over once and leaves the list empty for the next call.
std::vector<std::string> Feed::take_notes() {
    std::vector<std::string> out;
    out.swap(notes_);
    return out;
}

}  // namespace host::feed
