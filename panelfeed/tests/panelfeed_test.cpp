// The feed's sender against a platform of the test's own: what it sends and
// when, what the lamp shows, and that the host's own parser reads every
// datagram back to the values the gauge looked up, bit for bit.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "datagram.h"
#include "fake_panels.h"
#include "feed_platform.h"
#include "panelfeed.h"

namespace {

struct Platform {
    bool settings_readable = true;
    std::string address;
    std::string port;
    void* module = nullptr;
    bool opens_ok = true;
    bool sends_ok = true;
    int opened = 0;
    int closed = 0;
    uint32_t now = 5000;
    bool threads_ok = true;
    bool told_to_stop = false;
    int locks = 0;  // taken and not given back
    int threads_started = 0;
    int threads_stopped = 0;
    uint32_t ip = 0;
    uint16_t to_port = 0;
    std::vector<std::string> sent;
};
Platform platform;

}  // namespace

bool read_feed_settings(void* module, char* address, int address_size, char* port, int port_size) {
    platform.module = module;
    if (!platform.settings_readable) return false;
    std::snprintf(address, static_cast<size_t>(address_size), "%s", platform.address.c_str());
    std::snprintf(port, static_cast<size_t>(port_size), "%s", platform.port.c_str());
    return true;
}
bool open_feed_socket() {
    ++platform.opened;
    return platform.opens_ok;
}
bool send_feed_datagram(uint32_t ip, uint16_t port, const char* bytes, int size) {
    if (!platform.sends_ok) return false;
    platform.ip = ip;
    platform.to_port = port;
    platform.sent.emplace_back(bytes, static_cast<size_t>(size));
    return true;
}
void close_feed_socket() { ++platform.closed; }
uint32_t feed_milliseconds() { return platform.now; }
// The tests run the thread's passes themselves, on their own thread; stopping
// it runs its last pass, as the thread does before it ends.
void make_feed_lock() {}
void end_feed_lock() { EXPECT_EQ(platform.locks, 0); }
void lock_feed() { EXPECT_EQ(++platform.locks, 1); }
void unlock_feed() { EXPECT_EQ(--platform.locks, 0); }
bool start_feed_thread() {
    ++platform.threads_started;
    return platform.threads_ok;
}
void stop_feed_thread() {
    ++platform.threads_stopped;
    platform.told_to_stop = true;
    feed_thread_body();
}
bool feed_thread_told_to_stop() { return platform.told_to_stop; }
void feed_pause(uint32_t) { platform.now += FEED_PAUSE_MS; }

namespace {

// A fresh module: as loaded, every variable 0.
void fresh(const std::string& port, const std::string& address = "") {
    platform = Platform{.address = address, .port = port};
    feed_sender = FeedSender{.lamp = LAMP_NOT_CONFIGURED};
    for (MODULE_VAR& v : fed_variables) v.var_value = 0;
}

struct Pair {
    uint32_t id;
    double value;
    bool operator==(const Pair& o) const {
        return id == o.id && std::bit_cast<uint64_t>(value) == std::bit_cast<uint64_t>(o.value);
    }
};

// The datagram read with the receiver's parser; its seq into `seq`.
std::vector<Pair> read_back(const std::string& datagram, uint64_t* seq = nullptr) {
    static host::feed::ParsedDatagram parsed;
    const auto fault = host::feed::parse_datagram(datagram, parsed);
    EXPECT_FALSE(fault.has_value()) << datagram << " at " << (fault ? fault->offset : 0);
    EXPECT_TRUE(datagram.ends_with("\n"));
    EXPECT_TRUE(parsed.seq.has_value());
    if (seq && parsed.seq) *seq = *parsed.seq;
    std::vector<Pair> pairs;
    for (size_t i = 0; i < parsed.count; ++i) {
        EXPECT_TRUE(parsed.pairs[i].name.empty());
        pairs.push_back({parsed.pairs[i].id, parsed.pairs[i].value});
    }
    return pairs;
}

std::vector<Pair> every_variable() {
    std::vector<Pair> all;
    for (const MODULE_VAR& v : fed_variables) all.push_back({v.id, v.var_value});
    return all;
}

// An update's hand-over, then one pass of the sender's thread.
void send(size_t datagram_bytes = FEED_DATAGRAM_BYTES) {
    hand_over_feed();
    run_feed_sender(datagram_bytes);
}

void set_values() {
    for (int i = 0; i < FED_VARIABLE_COUNT; ++i)
        fed_variables[i].var_value = i * 1000.1 - 7.0 / (i + 1) + (i % 5 == 0 ? 1e-300 : 0);
}

TEST(PanelFeed, AFullSetThenWhatChangedThenAFullSetEverySecond) {
    fresh("49200");
    start_feed(nullptr);
    set_values();
    send();
    ASSERT_EQ(platform.sent.size(), 1u);
    EXPECT_EQ(platform.ip, 0x7F000001u);  // 127.0.0.1 unless the settings say
    EXPECT_EQ(platform.to_port, 49200);
    uint64_t seq = 0;
    EXPECT_EQ(read_back(platform.sent[0], &seq), every_variable());
    EXPECT_EQ(seq, 1u);
    EXPECT_EQ(feed_sender.lamp, LAMP_SENDING);

    platform.now += 400;
    send();  // nothing changed
    EXPECT_EQ(platform.sent.size(), 1u);
    fed_variables[0].var_value = 1300.5;
    fed_variables[30].var_value = -0.0;  // a change bit for bit
    send();
    ASSERT_EQ(platform.sent.size(), 2u);
    EXPECT_EQ(read_back(platform.sent[1], &seq), (std::vector<Pair>{{65, 1300.5}, {123, -0.0}}));
    EXPECT_EQ(seq, 2u);
    platform.now += 599;
    send();
    EXPECT_EQ(platform.sent.size(), 2u);
    platform.now += 1;  // a second since the last full set
    send();
    ASSERT_EQ(platform.sent.size(), 3u);
    EXPECT_EQ(read_back(platform.sent[2]), every_variable());
    EXPECT_EQ(platform.opened, 1);
}

// The panel's thread hands over each changed set; the sender's thread sends
// them in order, each what changed since the one before, so that a receiver
// sees every state the panel went through, however late the thread runs.
TEST(PanelFeed, EverySetHandedOverGoesOutInOrder) {
    fresh("49200");
    start_feed(nullptr);
    for (int update = 1; update <= 5; ++update) {
        fed_variables[0].var_value = update;
        hand_over_feed();
        hand_over_feed();  // an update that changed nothing hands nothing over
    }
    EXPECT_EQ(feed_sender.queued, 5);
    run_feed_sender();
    ASSERT_EQ(platform.sent.size(), 5u);
    EXPECT_EQ(read_back(platform.sent[0]).size(), static_cast<size_t>(FED_VARIABLE_COUNT));
    for (int k = 1; k < 5; ++k)
        EXPECT_EQ(read_back(platform.sent[k]), (std::vector<Pair>{{65, k + 1.0}}));

    // A queue that fills keeps the newest values in its last place.
    platform.sent.clear();
    for (int update = 0; update < FEED_QUEUE_LENGTH + 10; ++update) {
        fed_variables[1].var_value = update;
        hand_over_feed();
    }
    run_feed_sender();
    ASSERT_EQ(platform.sent.size(), static_cast<size_t>(FEED_QUEUE_LENGTH));
    EXPECT_EQ(read_back(platform.sent.back()), (std::vector<Pair>{{364, FEED_QUEUE_LENGTH + 9.0}}));

    // Told to stop, the thread still sends what was handed over, then ends.
    platform.sent.clear();
    fed_variables[2].var_value = 7;
    hand_over_feed();
    platform.told_to_stop = true;
    feed_thread_body();
    EXPECT_EQ(read_back(platform.sent.at(0)), (std::vector<Pair>{{566, 7.0}}));
    stop_feed();
    EXPECT_EQ(platform.threads_stopped, 1);
    EXPECT_EQ(platform.closed, 1);
}

TEST(PanelFeed, AValueThatIsNotANumberIsNotSent) {
    fresh("49200");
    start_feed(nullptr);
    set_values();
    fed_variables[3].var_value = std::nan("");
    fed_variables[4].var_value = -INFINITY;
    send();
    std::vector<Pair> expected = every_variable();
    expected.erase(expected.begin() + 3, expected.begin() + 5);
    EXPECT_EQ(read_back(platform.sent.at(0)), expected);
}

TEST(PanelFeed, ALargerSetIsSplitOverDatagramsOfTheLimit) {
    fresh("49200");
    start_feed(nullptr);
    set_values();
    send(120);
    ASSERT_GT(platform.sent.size(), 5u);
    std::vector<Pair> all;
    uint64_t last_seq = 0;
    for (const std::string& d : platform.sent) {
        EXPECT_LE(d.size(), 120u) << d;
        uint64_t seq = 0;
        for (const Pair& p : read_back(d, &seq)) all.push_back(p);
        EXPECT_EQ(seq, last_seq + 1);
        last_seq = seq;
    }
    EXPECT_EQ(all, every_variable());  // each once, in order
}

TEST(PanelFeed, TheLampShowsSendingNotConfiguredOrFailing) {
    const struct {
        const char* address;
        const char* port;
        int lamp;
        int opened;
    } cases[] = {
        {"", "", LAMP_NOT_CONFIGURED, 0},  // no panelfeed.ini, or no port in it
        {"192.168.1.20", "", LAMP_NOT_CONFIGURED, 0},
        {"", "49200", LAMP_SENDING, 1},
        {"10.0.0.7", "1", LAMP_SENDING, 1},
        {"", "0", LAMP_FAILING, 0},
        {"", "65536", LAMP_FAILING, 0},
        {"", "49200x", LAMP_FAILING, 0},
        {"300.1.1.1", "49200", LAMP_FAILING, 0},
        {"10.0.0", "49200", LAMP_FAILING, 0},
        {"10.0.0.7.", "49200", LAMP_FAILING, 0},
        {"host.example", "49200", LAMP_FAILING, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + ":" + c.port);
        fresh(c.port, c.address);
        start_feed(nullptr);
        send();
        EXPECT_EQ(feed_sender.lamp, c.lamp);
        EXPECT_EQ(platform.opened, c.opened);
        EXPECT_EQ(platform.sent.size(), static_cast<size_t>(c.lamp == LAMP_SENDING));
    }
    fresh("49200", "10.0.0.7");
    start_feed(nullptr);
    send();
    EXPECT_EQ(platform.ip, 0x0A000007u);

    fresh("49200");
    platform.settings_readable = false;
    start_feed(nullptr);
    EXPECT_EQ(feed_sender.lamp, LAMP_FAILING);
}

// No Winsock: the lamp is red and the sender tries again every 5 s, not every
// update. A failed send: red, and what it carried goes out with the next one.
TEST(PanelFeed, FailuresLightTheLampAndAreTriedAgain) {
    fresh("49200");
    platform.opens_ok = false;
    start_feed(nullptr);
    send();
    send();
    EXPECT_EQ(feed_sender.lamp, LAMP_FAILING);
    EXPECT_EQ(platform.opened, 1);
    platform.now += REOPEN_EVERY_MS;
    platform.opens_ok = true;
    send();
    EXPECT_EQ(platform.opened, 2);
    EXPECT_EQ(feed_sender.lamp, LAMP_SENDING);
    ASSERT_EQ(platform.sent.size(), 1u);

    fresh("49200");
    platform.threads_ok = false;  // no thread to send from: nothing is handed over
    start_feed(nullptr);
    EXPECT_EQ(feed_sender.lamp, LAMP_FAILING);
    send();
    EXPECT_EQ(platform.opened, 0);
    EXPECT_EQ(feed_sender.queued, 0);

    fresh("49200");
    start_feed(nullptr);
    send();
    ASSERT_EQ(platform.sent.size(), 1u);
    platform.sends_ok = false;
    fed_variables[1].var_value = 1;
    send();
    EXPECT_EQ(feed_sender.lamp, LAMP_FAILING);
    platform.sends_ok = true;
    fed_variables[2].var_value = 1;
    send();
    EXPECT_EQ(feed_sender.lamp, LAMP_SENDING);
    ASSERT_EQ(platform.sent.size(), 2u);
    EXPECT_EQ(read_back(platform.sent[1]), (std::vector<Pair>{{364, 1}, {566, 1}}));
}

// The gauge as the host drives it: its install finds the settings through its
// resource handle, its update looks up all 31 variables and sends them, the
// lamp shows the sender, and kill closes the socket.
TEST(PanelFeed, TheGaugeLooksUpEveryVariableSendsThemAndShowsTheLamp) {
    fresh("49200");
    ImportTable.panels.import_ptr = fake::reset({40, 24});
    for (int i = 0; i < FED_VARIABLE_COUNT; ++i)
        fake::host().variables[fed_variables[i].id] = 100.25 * (i + 1);
    int module = 0;
    fake::run_lifecycle(panelfeed_header, &module, 0);
    EXPECT_EQ(platform.module, &module);
    std::set<uint32_t> looked_up;
    for (const fake::Call& c : fake::host().calls) {
        if (c.operation == "lookup_var") looked_up.insert(c.value);
    }
    EXPECT_EQ(looked_up.size(), static_cast<size_t>(FED_VARIABLE_COUNT));
    ASSERT_EQ(platform.sent.size(), 1u);
    const std::vector<Pair> sent = read_back(platform.sent[0]);
    ASSERT_EQ(sent.size(), static_cast<size_t>(FED_VARIABLE_COUNT));
    for (int i = 0; i < FED_VARIABLE_COUNT; ++i) EXPECT_EQ(sent[i].value, 100.25 * (i + 1));
    EXPECT_EQ(lamp_light.picture, LAMP_SENDING);
    EXPECT_EQ(platform.closed, 1);
    fake::release_installed();

    // Two lamps on a panel share one sender: the socket closes with the last.
    fresh("49200");
    start_feed(nullptr);
    start_feed(nullptr);
    send();
    stop_feed();
    EXPECT_EQ(platform.closed, 0);
    stop_feed();
    EXPECT_EQ(platform.closed, 1);
}

}  // namespace
