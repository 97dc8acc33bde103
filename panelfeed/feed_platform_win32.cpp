// The sender's platform on Windows 98 and later. Winsock is WSOCK32.DLL,
// loaded by name when the first datagram is due, so that the module imports
// from KERNEL32 and USER32 only and loads where no network is installed. The
// sender's thread is a plain CreateThread one: without a C runtime there is
// nothing per thread to set up.

#include <windows.h>

#include "feed_platform.h"

namespace {

// Winsock 1.1, as WSOCK32.DLL exports it.
using Socket = UINT_PTR;
// Both what socket returns on failure and the mark that none is open.
constexpr Socket NO_SOCKET = ~static_cast<Socket>(0);
constexpr int AF_INET_FAMILY = 2;
constexpr int SOCK_DGRAM_TYPE = 2;
constexpr int IPPROTO_UDP_PROTOCOL = 17;
constexpr long FIONBIO_COMMAND = static_cast<long>(0x8004667Eu);

// Handed to sendto as it lies in memory, so the fields must keep this order and total 16 bytes.
struct SocketAddress {  // sockaddr_in
    uint16_t family;
    uint16_t port;     // network order
    uint32_t address;  // network order
    char zero[8];
};

using WsaStartup = int(WINAPI*)(WORD version, void* data);
using WsaCleanup = int(WINAPI*)();
using SocketOpen = Socket(WINAPI*)(int family, int type, int protocol);
using SocketControl = int(WINAPI*)(Socket s, long command, unsigned long* argument);
using SocketSendTo = int(WINAPI*)(Socket s, const char* bytes, int size, int flags,
                                  const SocketAddress* to, int to_size);
using SocketClose = int(WINAPI*)(Socket s);

constinit HMODULE winsock = nullptr;
constinit WsaCleanup wsa_cleanup = nullptr;
constinit SocketSendTo send_to = nullptr;
constinit SocketClose close_socket = nullptr;
// Guards the pointers above: sending and closing go through them only while this holds a socket.
constinit Socket feed_socket = NO_SOCKET;

constinit CRITICAL_SECTION feed_lock = {};
constinit HANDLE feed_thread = nullptr;
constinit LONG feed_stop = 0;

DWORD WINAPI feed_thread_start(void*) {
    feed_thread_body();
    return 0;
}

// The shift works on an int, and the cast drops the surplus high byte: 0x1F90 becomes 0x1F901F,
// then 0x901F.
uint16_t network16(uint16_t v) { return static_cast<uint16_t>(v << 8 | v >> 8); }
uint32_t network32(uint32_t v) {
    return v >> 24 | (v >> 8 & 0xFF00u) | (v << 8 & 0xFF0000u) | v << 24;
}

// A missing export comes back as null, which open_feed_socket() tests for.
template <typename F>
F function(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(winsock, name)));
}

// Any open socket must be closed and Winsock cleaned up first, since that code lives in the
// library freed here.
void let_go() {
    if (winsock != nullptr) FreeLibrary(winsock);
    winsock = nullptr;
    feed_socket = NO_SOCKET;
}

}  // namespace

bool read_feed_settings(void* module, char* address, int address_size, char* port, int port_size) {
    // The spare 16 bytes leave room for the 14-byte file name even after the longest folder
    // accepted.
    char path[MAX_PATH + 16];
    const DWORD n = GetModuleFileNameA(static_cast<HMODULE>(module), path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    // Backs up to just after the last separator: for C:\Gauges\panelfeed.gau it stops at 10, where
    // the settings file's name overwrites the module's.
    DWORD folder = n;
    while (folder > 0 && path[folder - 1] != '\\' && path[folder - 1] != '/') --folder;
    const char name[] = "panelfeed.ini";
    for (DWORD i = 0; i < sizeof name; ++i) path[folder + i] = name[i];
    // The full path matters, as a bare name would be looked up in the Windows folder. A missing
    // file or key yields the default and still returns true.
    GetPrivateProfileStringA("panelfeed", "address", "", address, static_cast<DWORD>(address_size),
                             path);
    GetPrivateProfileStringA("panelfeed", "port", "", port, static_cast<DWORD>(port_size), path);
    return true;
}

bool open_feed_socket() {
    winsock = LoadLibraryA("WSOCK32.DLL");
    if (winsock == nullptr) return false;
    const auto startup = function<WsaStartup>("WSAStartup");
    wsa_cleanup = function<WsaCleanup>("WSACleanup");
    const auto open = function<SocketOpen>("socket");
    const auto control = function<SocketControl>("ioctlsocket");
    send_to = function<SocketSendTo>("sendto");
    close_socket = function<SocketClose>("closesocket");
    // Checked before startup, so that every later failure has the functions it needs to undo its
    // steps.
    if (!startup || !wsa_cleanup || !open || !control || !send_to || !close_socket) {
        let_go();
        return false;
    }
    alignas(8) char data[512];  // WSADATA
    // Asks for version 1.1. A failed startup must not be matched by a cleanup, so only the library
    // is released.
    if (startup(0x0101, data) != 0) {
        let_go();
        return false;
    }
    feed_socket = open(AF_INET_FAMILY, SOCK_DGRAM_TYPE, IPPROTO_UDP_PROTOCOL);
    unsigned long non_blocking = 1;
    // Undone in reverse order: socket, Winsock, library. Non-blocking mode keeps a send from
    // holding up the sender's thread.
    if (feed_socket == NO_SOCKET || control(feed_socket, FIONBIO_COMMAND, &non_blocking) != 0) {
        if (feed_socket != NO_SOCKET) close_socket(feed_socket);
        wsa_cleanup();
        let_go();
        return false;
    }
    return true;
}

bool send_feed_datagram(uint32_t ip, uint16_t port, const char* bytes, int size) {
    if (feed_socket == NO_SOCKET) return false;
    SocketAddress to = {
        .family = AF_INET_FAMILY, .port = network16(port), .address = network32(ip), .zero = {}};
    // An error returns -1, which never equals the size, so it counts as failure just as a short
    // send does.
    return send_to(feed_socket, bytes, size, 0, &to, sizeof to) == size;
}

// May be called with nothing open: the check keeps cleanup paired with a successful startup, and
// let_go() clears the mark for the next call.
void close_feed_socket() {
    if (feed_socket != NO_SOCKET) {
        close_socket(feed_socket);
        wsa_cleanup();
    }
    let_go();
}

uint32_t feed_milliseconds() { return GetTickCount(); }

void make_feed_lock() { InitializeCriticalSection(&feed_lock); }
void end_feed_lock() { DeleteCriticalSection(&feed_lock); }
void lock_feed() { EnterCriticalSection(&feed_lock); }
void unlock_feed() { LeaveCriticalSection(&feed_lock); }

bool start_feed_thread() {
    // Cleared before the thread exists; otherwise a restarted one could see the previous stop's 1
    // and end at once.
    InterlockedExchange(&feed_stop, 0);
    DWORD id = 0;
    feed_thread = CreateThread(nullptr, 0, feed_thread_start, nullptr, 0, &id);
    return feed_thread != nullptr;
}

// The flag goes up before the wait because the thread ends only when feed_thread_body() returns.
// Clearing the handle makes a repeated stop do nothing.
void stop_feed_thread() {
    if (feed_thread == nullptr) return;
    InterlockedExchange(&feed_stop, 1);
    WaitForSingleObject(feed_thread, FEED_THREAD_WAIT_MS);
    CloseHandle(feed_thread);
    feed_thread = nullptr;
}

// Swapping 0 for 0 changes nothing, so this is an atomic read of the flag.
bool feed_thread_told_to_stop() { return InterlockedCompareExchange(&feed_stop, 0, 0) != 0; }

void feed_pause(uint32_t milliseconds) { Sleep(milliseconds); }
