// The feed's sender. Each update looks the variables up and, when any changed,
// hands the set to a queue; the sender's thread sends every set in order, what
// changed since it was last sent, as `seq=N,ID=VALUE,...\n` datagrams, and
// every variable once a second, so that a receiver that missed a datagram is
// whole again soon. A value counts as sent only when its datagram went out:
// after a failed send the next one carries it again.

#include <bit>

#include "feed_platform.h"
#include "number_text.h"
#include "panelfeed.h"

// clang-format off
constinit MODULE_VAR fed_variables[FED_VARIABLE_COUNT] = {
    {.id = 65},                                              // vertical speed
    {.id = 364}, {.id = 566}, {.id = 576},                   // instrument power
    {.id = 631}, {.id = 650},                                // ITT, engines 1 and 2
    {.id = 638}, {.id = 657},                                // fuel flow
    {.id = 629}, {.id = 648},                                // torque
    {.id = 624}, {.id = 643},                                // engine speed
    {.id = 416}, {.id = 455},                                // oil temperature
    {.id = 418}, {.id = 457},                                // oil pressure
    {.id = 341},                                             // fuel temperature
    {.id = 103}, {.id = 105}, {.id = 106}, {.id = 108},      // AP, NAV, HDG, ALT
    {.id = 112}, {.id = 113}, {.id = 114}, {.id = 115},      // APR, BC, YD, IAS
    {.id = 119},                                             // VS
    {.id = 109}, {.id = 116}, {.id = 118}, {.id = 120},      // selected altitude, speed, -, vertical speed
    {.id = 123},                                             // autothrottle armed
};
// clang-format on

constinit FeedSender feed_sender = {.lamp = LAMP_NOT_CONFIGURED};

namespace {

constexpr int SETTING_BYTES = 64;

bool finite(double value) { return (std::bit_cast<uint64_t>(value) >> 52 & 0x7FF) != 0x7FF; }

// The lamp is the one word both threads touch outside the lock.
void set_lamp(int picture) { __atomic_store_n(&feed_sender.lamp, picture, __ATOMIC_RELAXED); }

void copy_values(FeedValues& to, const FeedValues& from) {
    for (int i = 0; i < FED_VARIABLE_COUNT; ++i) to.value[i] = from.value[i];
}

// The sender thread's copy of the queue, taken under the lock.
constinit FeedValues taken[FEED_QUEUE_LENGTH] = {};

// One datagram being written: its text, and which variables it carries.
struct Datagram {
    char text[FEED_DATAGRAM_BYTES];
    size_t size;
    size_t pairs;
    bool carries[FED_VARIABLE_COUNT];
};

void begin(Datagram& d) {
    d.size = 0;
    d.pairs = 0;
    for (bool& c : d.carries) c = false;
    const char seq[] = "seq=";
    for (size_t i = 0; i < 4; ++i) d.text[d.size++] = seq[i];
    d.size += write_whole(feed_sender.seq + 1, d.text + d.size);
}

// Sends the datagram; on success the values it carries count as sent.
bool flush(Datagram& d, const FeedValues& values) {
    d.text[d.size++] = '\n';
    if (!send_feed_datagram(feed_sender.ip, feed_sender.port, d.text, static_cast<int>(d.size))) {
        set_lamp(LAMP_FAILING);
        return false;
    }
    ++feed_sender.seq;
    set_lamp(LAMP_SENDING);
    for (int i = 0; i < FED_VARIABLE_COUNT; ++i) {
        if (!d.carries[i]) continue;
        feed_sender.sent_bits[i] = std::bit_cast<uint64_t>(values.value[i]);
        feed_sender.sent[i] = true;
    }
    return true;
}

// Sends what of `values` changed since it was last sent, or all of it; true
// when every datagram went out.
bool send_values(const FeedValues& values, bool full, size_t datagram_bytes) {
    bool all_sent = true;
    Datagram d;
    begin(d);
    for (int i = 0; i < FED_VARIABLE_COUNT; ++i) {
        const double value = values.value[i];
        if (!finite(value)) continue;  // the format carries finite numbers only
        if (!full && feed_sender.sent[i] &&
            feed_sender.sent_bits[i] == std::bit_cast<uint64_t>(value))
            continue;
        char pair[16 + MAX_NUMBER_TEXT];
        size_t n = write_whole(fed_variables[i].id, pair);
        pair[n++] = '=';
        n += write_number(value, pair + n);
        // The comma before it and the newline after it must fit too.
        if (d.pairs > 0 && d.size + 1 + n + 1 > datagram_bytes) {
            all_sent = flush(d, values) && all_sent;
            begin(d);
        }
        d.text[d.size++] = ',';
        for (size_t k = 0; k < n; ++k) d.text[d.size++] = pair[k];
        d.carries[i] = true;
        ++d.pairs;
    }
    if (d.pairs > 0) all_sent = flush(d, values) && all_sent;
    return all_sent;
}

}  // namespace

int feed_lamp() { return __atomic_load_n(&feed_sender.lamp, __ATOMIC_RELAXED); }

bool parse_feed_address(const char* text, uint32_t& ip) {
    uint32_t value = 0;
    for (int part = 0; part < 4; ++part) {
        uint32_t n = 0;
        int digits = 0;
        for (; *text >= '0' && *text <= '9' && digits < 4; ++text, ++digits)
            n = n * 10 + (*text - '0');
        if (digits == 0 || digits > 3 || n > 255) return false;
        value = value << 8 | n;
        if (part < 3 && *text++ != '.') return false;
    }
    if (*text != 0) return false;
    ip = value;
    return true;
}

bool parse_feed_port(const char* text, uint16_t& port) {
    uint32_t n = 0;
    int digits = 0;
    for (; *text >= '0' && *text <= '9' && digits < 6; ++text, ++digits) n = n * 10 + (*text - '0');
    if (digits == 0 || *text != 0 || n == 0 || n > 65535) return false;
    port = static_cast<uint16_t>(n);
    return true;
}

void start_feed(void* module) {
    ++feed_sender.installs;
    if (feed_sender.installs > 1) return;  // another lamp of the panel started it
    char address[SETTING_BYTES];
    char port[SETTING_BYTES];
    feed_sender.configured = false;
    feed_sender.running = false;
    if (!read_feed_settings(module, address, SETTING_BYTES, port, SETTING_BYTES)) {
        set_lamp(LAMP_FAILING);
        return;
    }
    if (port[0] == 0) {
        set_lamp(LAMP_NOT_CONFIGURED);
        return;
    }
    const bool good = parse_feed_address(address[0] == 0 ? "127.0.0.1" : address, feed_sender.ip) &&
                      parse_feed_port(port, feed_sender.port);
    if (!good) {
        set_lamp(LAMP_FAILING);
        return;
    }
    feed_sender.configured = true;
    feed_sender.handed = false;
    feed_sender.queued = 0;
    feed_sender.sent_full = false;
    feed_sender.have_last = false;
    for (bool& s : feed_sender.sent) s = false;
    set_lamp(LAMP_SENDING);
    make_feed_lock();
    feed_sender.running = start_feed_thread();
    if (!feed_sender.running) {
        end_feed_lock();
        feed_sender.configured = false;
        set_lamp(LAMP_FAILING);
    }
}

void hand_over_feed() {
    if (!feed_sender.running) return;
    bool changed = !feed_sender.handed;
    for (int i = 0; i < FED_VARIABLE_COUNT && !changed; ++i)
        changed = feed_sender.handed_bits[i] != std::bit_cast<uint64_t>(fed_variables[i].var_value);
    if (!changed) return;
    lock_feed();
    // A full queue: the newest values take the last place, as the sender would
    // have sent them over the ones before.
    FeedValues& slot =
        feed_sender.queue[feed_sender.queued < FEED_QUEUE_LENGTH ? feed_sender.queued++
                                                                 : FEED_QUEUE_LENGTH - 1];
    for (int i = 0; i < FED_VARIABLE_COUNT; ++i) slot.value[i] = fed_variables[i].var_value;
    unlock_feed();
    for (int i = 0; i < FED_VARIABLE_COUNT; ++i)
        feed_sender.handed_bits[i] = std::bit_cast<uint64_t>(fed_variables[i].var_value);
    feed_sender.handed = true;
}

void run_feed_sender(size_t datagram_bytes) {
    if (!feed_sender.configured) return;
    const uint32_t now = feed_milliseconds();
    if (!feed_sender.open) {
        if (feed_sender.last_open_ms != 0 && now - feed_sender.last_open_ms < REOPEN_EVERY_MS)
            return;
        feed_sender.last_open_ms = now == 0 ? 1 : now;
        feed_sender.open = open_feed_socket();
        if (!feed_sender.open) {
            set_lamp(LAMP_FAILING);
            return;
        }
    }
    lock_feed();
    const int n = feed_sender.queued;
    for (int k = 0; k < n; ++k) copy_values(taken[k], feed_sender.queue[k]);
    feed_sender.queued = 0;
    unlock_feed();
    for (int k = 0; k < n; ++k) {
        const bool full =
            !feed_sender.sent_full || now - feed_sender.last_full_ms >= FULL_SET_EVERY_MS;
        if (send_values(taken[k], full, datagram_bytes) && full) {
            feed_sender.sent_full = true;
            feed_sender.last_full_ms = now;
        }
        copy_values(feed_sender.last, taken[k]);
        feed_sender.have_last = true;
    }
    if (n == 0 && feed_sender.have_last &&
        (!feed_sender.sent_full || now - feed_sender.last_full_ms >= FULL_SET_EVERY_MS)) {
        if (send_values(feed_sender.last, true, datagram_bytes)) {
            feed_sender.sent_full = true;
            feed_sender.last_full_ms = now;
        }
    }
}

void feed_thread_body() {
    for (;;) {
        // Told to stop, it still sends what was handed over before.
        const bool last = feed_thread_told_to_stop();
        run_feed_sender();
        if (last) return;
        feed_pause(FEED_PAUSE_MS);
    }
}

void stop_feed() {
    if (feed_sender.installs > 0) --feed_sender.installs;
    if (feed_sender.installs > 0) return;
    if (feed_sender.running) {
        stop_feed_thread();
        end_feed_lock();
        feed_sender.running = false;
    }
    if (feed_sender.open) close_feed_socket();
    feed_sender.open = false;
    feed_sender.last_open_ms = 0;
}

void GAUGE_CALL panelfeed_install_routine(RESOURCE_HANDLE resources) {
    // The resource handle is the module's own: its file names the folder of panelfeed.ini.
    start_feed(resources);
    PanelfeedRoutines::install(resources);
}

void GAUGE_CALL panelfeed_update_routine() {
    PANELS* host = panels();
    for (MODULE_VAR& v : fed_variables) host->lookup_var(&v);
    hand_over_feed();
    PanelfeedRoutines::update();
}

void GAUGE_CALL panelfeed_kill_routine() {
    PanelfeedRoutines::kill();
    stop_feed();
}

double GAUGE_CALL feed_lamp_cb(MODULE_VAR*) { return feed_lamp(); }
