#pragma once

// What the feed's sender needs of the operating system: its settings file, a
// UDP socket, a clock, a lock and a thread of its own. feed_platform_win32.cpp
// gives them on Windows, with Winsock reached through LoadLibrary and
// GetProcAddress, so that the module imports from KERNEL32 and USER32 only and
// loads where Winsock is missing; the native tests give their own.

#include <cstdint>

// [panelfeed] address= and port= of panelfeed.ini in the module's own folder,
// each "" when not given. False when the module's folder cannot be had.
bool read_feed_settings(void* module, char* address, int address_size, char* port, int port_size);
// Winsock loaded and started, and a non-blocking UDP socket made; false when
// any of that fails (nothing then stays open).
bool open_feed_socket();
// One datagram to ip:port (host order); false when the send fails.
bool send_feed_datagram(uint32_t ip, uint16_t port, const char* bytes, int size);
void close_feed_socket();
// Milliseconds on a clock that wraps after 49 days.
uint32_t feed_milliseconds();

// The lock between the panel's thread, which hands over the values, and the
// sender's thread, which sends them. Made by the first start, ended by the last stop.
void make_feed_lock();
void end_feed_lock();
void lock_feed();
void unlock_feed();
// Starts the sender's thread, which runs feed_thread_body(); false when it cannot.
bool start_feed_thread();
// Tells the thread to end, and waits for it (at most FEED_THREAD_WAIT_MS).
void stop_feed_thread();
// Whether stop_feed_thread() was called since the thread started.
bool feed_thread_told_to_stop();
void feed_pause(uint32_t milliseconds);

constexpr uint32_t FEED_THREAD_WAIT_MS = 2000;

// The thread's work (panelfeed_sender.cpp).
void feed_thread_body();
