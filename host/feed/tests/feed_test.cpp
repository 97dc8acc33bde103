// The feed against a socket and a clock of the test's own: what it applies,
// drops, counts and says, and that nothing a sender does holds it up.

#include "feed.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>

namespace host::feed {
namespace {

constexpr FeedAddress HERE{.ip = LOOPBACK, .port = 49200};
constexpr FeedAddress SENDER{.ip = LOOPBACK, .port = 5000};
constexpr FeedAddress OTHER{.ip = 0x7F000002, .port = 5000};

struct Clock {
    double now = 100;
};

// Datagrams queued by the test; waiting moves the clock on.
class QueuedSocket : public DatagramSocket {
public:
    explicit QueuedSocket(Clock& clock) : clock_(clock) {}
    struct Queued {
        std::string bytes;
        FeedAddress sender = SENDER;
    };
    std::deque<Queued>* queue = &own_;
    // When set, every receive finds a datagram: a flood that never ends, each
    // datagram taking a millisecond.
    const char* endless = nullptr;

    std::optional<ReceivedDatagram> receive(std::span<char> buffer) override {
        if (endless) {
            clock_.now += 0.001;
            return store(endless, SENDER, buffer);
        }
        if (queue->empty()) return std::nullopt;
        Queued q = std::move(queue->front());
        queue->pop_front();
        return store(q.bytes, q.sender, buffer);
    }
    bool wait(double seconds) override {
        if (queue->empty() && !endless) clock_.now += seconds;
        return !queue->empty() || endless;
    }

private:
    static ReceivedDatagram store(std::string_view bytes, FeedAddress sender,
                                  std::span<char> buffer) {
        const size_t n = std::min(bytes.size(), buffer.size());
        std::memcpy(buffer.data(), bytes.data(), n);
        return {.size = n, .truncated = bytes.size() > buffer.size(), .sender = sender};
    }
    Clock& clock_;
    std::deque<Queued> own_;
};

struct Fixture {
    Clock clock;
    std::deque<QueuedSocket::Queued> queue;
    QueuedSocket* socket = nullptr;
    SimulatorModel model;
    std::unique_ptr<Feed> feed;

    explicit Fixture(FeedOptions options = {.bind = HERE}) {
        auto s = std::make_unique<QueuedSocket>(clock);
        s->queue = &queue;
        socket = s.get();
        feed = std::make_unique<Feed>(std::move(s), options, [this] { return clock.now; });
        // The model knows what it describes, aliases or holds.
        parse_model(
            "describe 65 raw \"climb\"\ndescribe 364 flag \"power\"\nalias 631 itt_1\n"
            "variable 638 0\n",
            "m.txt", model);
    }
    void send(std::string bytes, FeedAddress from = SENDER) {
        queue.push_back({std::move(bytes), from});
    }
};

TEST(Feed, AppliesEveryDatagramInTheOrderItCameSoTheNewestWins) {
    Fixture f;
    f.send("65=1,364=1\n");
    f.send("65=2,itt_1=1150\n");
    f.send("638=7.5,65=3\n");
    EXPECT_EQ(f.feed->poll(f.model), 3u);
    EXPECT_EQ(f.model.variable(65), 3.0);
    EXPECT_EQ(f.model.variable(364), 1.0);
    EXPECT_EQ(f.model.variable(631), 1150.0);
    EXPECT_EQ(f.model.variable(638), 7.5);
    EXPECT_EQ(f.feed->counts().received, 3u);
    EXPECT_EQ(f.feed->counts().applied, 3u);
    EXPECT_EQ(f.feed->last_sender(), SENDER);
    EXPECT_EQ(f.feed->status_line(), "feed 127.0.0.1:49200: 3 datagrams from 127.0.0.1:5000");
    EXPECT_TRUE(f.feed->take_notes().empty());
}

TEST(Feed, BeforeAnyDatagramItWaits) {
    Fixture f;
    EXPECT_EQ(f.feed->poll(f.model), 0u);
    f.clock.now += 60;
    EXPECT_FALSE(f.feed->lost());  // nothing was ever heard: nothing is lost
    EXPECT_EQ(f.feed->status_line(), "feed 127.0.0.1:49200: waiting");
}

// A malformed datagram changes nothing, not even its well-formed pairs; the
// first is shown with where and why, the later ones counted.
TEST(Feed, AMalformedDatagramChangesNothingAndTheFirstIsSaid) {
    Fixture f;
    f.send("65=1,364=x\n");
    f.send(std::string(MAX_DATAGRAM_BYTES + 1, '1'));
    f.send(std::string(5000, '1'));  // beyond the buffer: truncated
    f.send("65=\x01\n");
    EXPECT_EQ(f.feed->poll(f.model), 0u);
    EXPECT_EQ(f.model.variable(65), 0.0);
    EXPECT_EQ(f.model.variable(364), 0.0);
    EXPECT_EQ(f.feed->counts().received, 4u);
    EXPECT_EQ(f.feed->counts().malformed, 4u);
    const std::vector<std::string> notes = f.feed->take_notes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0],
              "warning: feed: malformed datagram from 127.0.0.1:5000: \"65=1,364=x\\n\" (byte 9: a "
              "value that is not a decimal number); later ones are counted");
    EXPECT_EQ(f.feed->status_line(),
              "feed 127.0.0.1:49200: 4 datagrams from 127.0.0.1:5000, 4 malformed (first "
              "\"65=1,364=x\\n\" (byte 9: a value that is not a decimal number))");

    Fixture longer;
    longer.send(std::string(MAX_DATAGRAM_BYTES, '9') + "\n");
    longer.feed->poll(longer.model);
    EXPECT_NE(longer.feed->take_notes().at(0).find("\"... (byte 1400: longer than 1400 bytes)"),
              std::string::npos);

    Fixture exact;  // 1400 bytes, its newline included, is a datagram
    std::string full = "65=1";
    while (full.size() < MAX_DATAGRAM_BYTES - 5) full += ",65=1";
    full += ",65=2";
    full.resize(MAX_DATAGRAM_BYTES - 1, '0');
    full += "\n";
    exact.send(full);
    EXPECT_EQ(exact.feed->poll(exact.model), 1u);
}

TEST(Feed, ALateDatagramIsDroppedAndASenderThatStartsAgainIsHeard) {
    Fixture f;
    f.send("seq=5,65=5\n");
    f.send("seq=4,65=4\n");  // overtaken on the way
    f.send("seq=5,65=55\n");
    f.send("65=6\n");  // without seq: always taken
    f.send("seq=7,65=7\n");
    f.feed->poll(f.model);
    EXPECT_EQ(f.model.variable(65), 7.0);
    EXPECT_EQ(f.feed->counts().late, 2u);
    EXPECT_EQ(f.feed->counts().applied, 3u);
    EXPECT_NE(f.feed->status_line().find(", 2 late"), std::string::npos);

    f.send("seq=3000,65=30\n");
    f.send("seq=1,65=1\n");  // far below: the sender started again
    f.feed->poll(f.model);
    EXPECT_EQ(f.model.variable(65), 1.0);
    f.send("seq=1000,65=2\n");
    f.send("seq=3,65=3\n");  // within the gap of 1000: late
    f.feed->poll(f.model);
    EXPECT_EQ(f.model.variable(65), 2.0);

    f.send("seq=2,65=9\n", OTHER);  // another sender counts from its own start
    f.feed->poll(f.model);
    EXPECT_EQ(f.model.variable(65), 9.0);
    f.send("seq=1,65=10\n", OTHER);
    f.clock.now += 3;  // and so does one heard again after the feed was lost
    f.feed->poll(f.model);
    EXPECT_EQ(f.model.variable(65), 10.0);
}

TEST(Feed, AnUnknownIdIsSkippedAndSaidOnce) {
    Fixture f;
    f.send("65=1,999=5,nosuch=2,364=1\n");
    f.send("999=6,nosuch=3\n");
    EXPECT_EQ(f.feed->poll(f.model), 2u);
    EXPECT_EQ(f.model.variable(65), 1.0);  // the rest of the datagram is taken
    EXPECT_EQ(f.model.variable(364), 1.0);
    EXPECT_FALSE(f.model.knows(999));  // a sender cannot grow the model
    const std::vector<std::string> notes = f.feed->take_notes();
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "warning: feed: unknown id 999 (the model file neither describes nor sets "
                         "it); its pairs are skipped",
                         "warning: feed: unknown id nosuch (the model file gives no variable that "
                         "alias); its pairs are skipped"}));

    // A sender of ever new ids is told about in a bounded number of lines.
    for (int i = 0; i < 500; ++i) f.send("x" + std::to_string(i) + "=1\n");
    f.feed->poll(f.model);
    const std::vector<std::string> more = f.feed->take_notes();
    EXPECT_EQ(more.size(), Feed::MAX_UNKNOWN_IDS_SAID - 1);
    EXPECT_EQ(more.back(), "warning: feed: more unknown ids, not listed; their pairs are skipped");
}

TEST(Feed, OnlyTheNamedSenderIsHeard) {
    Fixture f({.bind = HERE, .only_from = LOOPBACK});
    f.send("65=1\n");
    f.send("65=2\n", OTHER);
    f.feed->poll(f.model);
    EXPECT_EQ(f.model.variable(65), 1.0);
    EXPECT_EQ(f.feed->counts().refused, 1u);
    EXPECT_EQ(f.feed->counts().received, 1u);
    EXPECT_NE(f.feed->status_line().find(", 1 from other senders"), std::string::npos);
    // Another sender's datagrams do not keep the feed alive.
    f.clock.now += 1.5;
    f.send("65=3\n", OTHER);
    f.feed->poll(f.model);
    f.clock.now += 1;
    EXPECT_TRUE(f.feed->lost());
}

TEST(Feed, SilenceForTwoSecondsIsAFeedLostAndADatagramBringsItBack) {
    Fixture f;
    f.send("65=1\n");
    f.feed->poll(f.model);
    f.clock.now += 1.9;
    f.feed->poll(f.model);
    EXPECT_FALSE(f.feed->lost());
    f.clock.now += 0.2;
    f.feed->poll(f.model);
    f.feed->poll(f.model);
    EXPECT_TRUE(f.feed->lost());
    EXPECT_EQ(f.feed->status_line(),
              "feed 127.0.0.1:49200: 1 datagrams from 127.0.0.1:5000, feed lost");
    EXPECT_EQ(f.feed->take_notes(),
              (std::vector<std::string>{"feed lost: nothing from 127.0.0.1:5000 for 2 s"}));
    f.send("65=2\n");
    f.feed->poll(f.model);
    EXPECT_FALSE(f.feed->lost());
    EXPECT_EQ(f.feed->take_notes(),
              (std::vector<std::string>{"feed back: datagrams from 127.0.0.1:5000 again"}));
}

TEST(Feed, APollTakesABoundedNumberAndLeavesTheRestForTheNext) {
    Fixture f;
    for (int i = 1; i <= 1500; ++i) f.send("65=" + std::to_string(i) + "\n");
    EXPECT_EQ(f.feed->poll(f.model), Feed::MAX_TAKEN_PER_POLL);
    EXPECT_EQ(f.model.variable(65), 1000.0);
    EXPECT_EQ(f.feed->poll(f.model), 500u);
    EXPECT_EQ(f.model.variable(65), 1500.0);
}

// Scripts: datagrams one by one, counted as the script asks, in bounded time.
TEST(Feed, WaitsCountDatagramsOrChangesAndEndInTime) {
    Fixture f;
    f.send("65=1\n");
    f.send("65=1\n");  // changes nothing
    f.send("65=bad\n");
    f.send("65=-0\n");  // -0 after 0... after 1: a change
    f.send("364=1\n");
    EXPECT_EQ(f.feed->take_until(f.model, Feed::Counted::changes, 2, 10), 2u);
    EXPECT_EQ(f.queue.size(), 1u);  // the fifth waits for the next wait
    EXPECT_TRUE(std::signbit(f.model.variable(65)));
    const double before = f.clock.now;
    EXPECT_EQ(f.feed->take_until(f.model, Feed::Counted::datagrams, 3, 5), 1u);
    EXPECT_NEAR(f.clock.now - before, 5, 0.3);
    EXPECT_EQ(f.model.variable(364), 1.0);

    // A flood holds neither kind of wait past its time.
    f.socket->endless = "65=2\n";
    const double flood = f.clock.now;
    f.feed->take_for(f.model, 1);
    EXPECT_NEAR(f.clock.now - flood, 1, 0.01);
    EXPECT_EQ(f.feed->take_until(f.model, Feed::Counted::changes, 2, 1), 0u);
    EXPECT_NEAR(f.clock.now - flood, 2, 0.01);
}

// A script waits for a sender's last value, not for a time that guesses how
// long a flood takes to work through.
TEST(Feed, AWaitForAValueEndsWhenAVariableHoldsItOrInTime) {
    Fixture f;
    f.send("seq=1,65=1\n");
    f.send("seq=2,65=-1300.5\n");
    f.send("seq=3,65=-1300.5,364=1\n");
    EXPECT_TRUE(f.feed->take_until_holds(f.model, 65, -1300.5, 10));
    EXPECT_EQ(f.queue.size(), 1u);  // no datagram past the one that brought it
    // Held already: nothing taken, no time spent.
    const double before = f.clock.now;
    EXPECT_TRUE(f.feed->take_until_holds(f.model, 65, -1300.5, 10));
    EXPECT_EQ(f.queue.size(), 1u);
    EXPECT_EQ(f.clock.now, before);

    // A value that never comes: the wait ends in time, with every datagram
    // that came taken.
    EXPECT_FALSE(f.feed->take_until_holds(f.model, 65, 7, 3));
    EXPECT_NEAR(f.clock.now - before, 3, 0.3);
    EXPECT_EQ(f.model.variable(364), 1.0);
    f.socket->endless = "65=2\n";
    const double flood = f.clock.now;
    EXPECT_FALSE(f.feed->take_until_holds(f.model, 65, 7, 1));
    EXPECT_NEAR(f.clock.now - flood, 1, 0.01);
}

}  // namespace
}  // namespace host::feed
