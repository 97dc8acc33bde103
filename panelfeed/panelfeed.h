#pragma once

// "panelfeed": a lamp a simmer places anywhere on a panel. Its update routine
// reads, through lookup_var, every variable the five modules read, and sends
// those that changed to a panelhost on another screen as one UDP datagram of
// ID=VALUE pairs (a full set once a second), to the address panelfeed.ini
// beside the module names. The lamp shows whether that works. Nothing it does
// can stop the simulator: a missing Winsock or a failed send only lights the
// lamp red, and the gauge runs on.

#include <cstddef>
#include <cstdint>

#include "gauge_header.h"
#include "standard_routines.h"

// The lamp's pictures (resources 200, 203 and 206 over the bezel, 100).
enum LampPicture : int {
    LAMP_SENDING = 0,         // green: the last datagram went out
    LAMP_NOT_CONFIGURED = 1,  // grey: panelfeed.ini gives no port, nothing is sent
    LAMP_FAILING = 2,         // red: no Winsock, a bad address or port, or a send failed
};

constexpr int FED_VARIABLE_COUNT = 31;
constexpr size_t FEED_DATAGRAM_BYTES = 1400;
constexpr uint32_t FULL_SET_EVERY_MS = 1000;
constexpr uint32_t REOPEN_EVERY_MS = 5000;
extern MODULE_VAR fed_variables[FED_VARIABLE_COUNT];

// The sender's state, one for the module: several lamps on a panel share it.
struct FeedSender {
    int lamp;
    bool configured;  // panelfeed.ini gave a good address and port
    bool open;        // the socket is open
    uint32_t ip;
    uint16_t port;
    int installs;    // gauges installed and not yet killed
    uint32_t seq;    // of the last datagram sent
    bool sent_full;  // a full set went out once
    uint32_t last_full_ms;
    uint32_t last_open_ms;
    uint64_t sent_bits[FED_VARIABLE_COUNT];  // each value as last sent
    bool sent[FED_VARIABLE_COUNT];
};
extern FeedSender feed_sender;

// Reads panelfeed.ini beside `module` and sets the lamp accordingly.
void start_feed(void* module);
// Sends the variables in fed_variables that changed since they were last sent,
// all of them once FULL_SET_EVERY_MS has passed, in datagrams of at most
// `datagram_bytes`.
void send_feed(size_t datagram_bytes = FEED_DATAGRAM_BYTES);
void stop_feed();

// "a.b.c.d" and "1".."65535"; false when not such.
bool parse_feed_address(const char* text, uint32_t& ip);
bool parse_feed_port(const char* text, uint16_t& port);

void GAUGE_CALL panelfeed_install_routine(RESOURCE_HANDLE resources);
void GAUGE_CALL panelfeed_update_routine();
void GAUGE_CALL panelfeed_kill_routine();
double GAUGE_CALL feed_lamp_cb(MODULE_VAR* source_var);

extern GAUGEHDR panelfeed_header;
extern ELEMENT_STATIC_IMAGE lamp_bezel;
extern ELEMENT_ICON lamp_light;
extern "C" GAUGESLINKAGE<1> Linkage;

using PanelfeedRoutines = StandardRoutines<&panelfeed_header, nullptr, KillOrder::elements_first>;
