#pragma once

// What the feed's sender needs of the operating system: its settings file, a
// UDP socket and a clock. feed_platform_win32.cpp gives them on Windows, with
// Winsock reached through LoadLibrary and GetProcAddress, so that the module
// imports from KERNEL32 and USER32 only and loads where Winsock is missing; the
// native tests give their own.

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
