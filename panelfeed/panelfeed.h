#pragma once

// "panelfeed": a lamp a simmer places anywhere on a panel. Its update routine
// reads, through lookup_var, every variable the five modules read, and those
// that changed go to a panelhost on another screen as UDP datagrams of
// ID=VALUE pairs (a full set once a second), to the address panelfeed.ini
// beside the module names, sent from a thread of the module's own. The lamp shows whether that
// works. Nothing it does can stop the simulator: a missing Winsock or a failed send only lights the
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

// The values of fed_variables at one update, as handed to the sender's thread.
struct FeedValues {
    double value[FED_VARIABLE_COUNT];
};
constexpr int FEED_QUEUE_LENGTH = 256;
constexpr uint32_t FEED_PAUSE_MS = 10;

// The sender's state, one for the module: several lamps on a panel share it.
// The panel's thread looks the variables up and hands each changed set to a
// queue; a thread of the sender's own formats and sends them, so that the
// panel's update never waits for the network.
struct FeedSender {
    int lamp;         // a LampPicture, written by the sender's thread (feed_lamp())
    bool configured;  // panelfeed.ini gave a good address and port
    bool running;     // the sender's thread runs
    uint32_t ip;
    uint16_t port;
    int installs;  // gauges installed and not yet killed
    // The panel's thread: the values it handed over last.
    bool handed;
    uint64_t handed_bits[FED_VARIABLE_COUNT];
    // Under the lock: the sets handed over and not yet taken, oldest first.
    FeedValues queue[FEED_QUEUE_LENGTH];
    int queued;
    // The sender's thread.
    bool open;       // the socket is open
    uint32_t seq;    // of the last datagram sent
    bool sent_full;  // a full set went out once
    uint32_t last_full_ms;
    uint32_t last_open_ms;
    uint64_t sent_bits[FED_VARIABLE_COUNT];  // each value as last sent
    bool sent[FED_VARIABLE_COUNT];
    FeedValues last;  // the newest set taken
    bool have_last;
};
extern FeedSender feed_sender;

// At install: reads panelfeed.ini beside `module`, sets the lamp, and starts
// the sender's thread when there is somewhere to send to.
void start_feed(void* module);
// At each update, after the lookups: hands the values over when any changed.
void hand_over_feed();
// One pass of the sender's thread: sends each set handed over, what changed
// since it was last sent, and every variable once FULL_SET_EVERY_MS has
// passed, in datagrams of at most `datagram_bytes`.
void run_feed_sender(size_t datagram_bytes = FEED_DATAGRAM_BYTES);
// At kill: the last one ends the thread (after its last pass) and closes the socket.
void stop_feed();
int feed_lamp();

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
