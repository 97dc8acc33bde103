// The feed's sender: each update, the variables that changed since they were
// last sent go out as `seq=N,ID=VALUE,...\n` datagrams, every variable once a
// second, so that a receiver that missed a datagram is whole again soon. A
// value is marked sent only when its datagram went out: after a failed send
// the next update tries it again.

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

// Sends the datagram; on success its variables count as sent.
bool flush(Datagram& d) {
    d.text[d.size++] = '\n';
    if (!send_feed_datagram(feed_sender.ip, feed_sender.port, d.text, static_cast<int>(d.size))) {
        feed_sender.lamp = LAMP_FAILING;
        return false;
    }
    ++feed_sender.seq;
    feed_sender.lamp = LAMP_SENDING;
    for (int i = 0; i < FED_VARIABLE_COUNT; ++i) {
        if (!d.carries[i]) continue;
        feed_sender.sent_bits[i] = std::bit_cast<uint64_t>(fed_variables[i].var_value);
        feed_sender.sent[i] = true;
    }
    return true;
}

}  // namespace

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
    if (feed_sender.installs > 1) return;  // another lamp of the panel read the settings
    char address[SETTING_BYTES];
    char port[SETTING_BYTES];
    feed_sender.configured = false;
    if (!read_feed_settings(module, address, SETTING_BYTES, port, SETTING_BYTES)) {
        feed_sender.lamp = LAMP_FAILING;
        return;
    }
    if (port[0] == 0) {
        feed_sender.lamp = LAMP_NOT_CONFIGURED;
        return;
    }
    const bool good = parse_feed_address(address[0] == 0 ? "127.0.0.1" : address, feed_sender.ip) &&
                      parse_feed_port(port, feed_sender.port);
    feed_sender.configured = good;
    feed_sender.lamp = good ? LAMP_SENDING : LAMP_FAILING;
    feed_sender.sent_full = false;
    for (bool& s : feed_sender.sent) s = false;
}

void send_feed(size_t datagram_bytes) {
    if (!feed_sender.configured) return;
    const uint32_t now = feed_milliseconds();
    if (!feed_sender.open) {
        if (feed_sender.last_open_ms != 0 && now - feed_sender.last_open_ms < REOPEN_EVERY_MS)
            return;
        feed_sender.last_open_ms = now == 0 ? 1 : now;
        feed_sender.open = open_feed_socket();
        if (!feed_sender.open) {
            feed_sender.lamp = LAMP_FAILING;
            return;
        }
    }
    const bool full = !feed_sender.sent_full || now - feed_sender.last_full_ms >= FULL_SET_EVERY_MS;
    bool all_sent = true;
    Datagram d;
    begin(d);
    for (int i = 0; i < FED_VARIABLE_COUNT; ++i) {
        const double value = fed_variables[i].var_value;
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
            all_sent = flush(d) && all_sent;
            begin(d);
        }
        d.text[d.size++] = ',';
        for (size_t k = 0; k < n; ++k) d.text[d.size++] = pair[k];
        d.carries[i] = true;
        ++d.pairs;
    }
    if (d.pairs > 0) all_sent = flush(d) && all_sent;
    if (full && all_sent) {
        feed_sender.sent_full = true;
        feed_sender.last_full_ms = now;
    }
}

void stop_feed() {
    if (feed_sender.installs > 0) --feed_sender.installs;
    if (feed_sender.installs > 0 || !feed_sender.open) return;
    close_feed_socket();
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
    send_feed();
    PanelfeedRoutines::update();
}

void GAUGE_CALL panelfeed_kill_routine() {
    PanelfeedRoutines::kill();
    stop_feed();
}

double GAUGE_CALL feed_lamp_cb(MODULE_VAR*) { return feed_sender.lamp; }
