// Every thread of a Windows-side test program has finished starting before the
// first test runs.
//
// Under Wine, a process that ends while one of its threads is still starting can
// be killed with SIGSEGV: the ending process stops the new thread before that
// thread's own state exists, and the stopped thread faults. Thread-safe GoogleTest
// on Windows starts such a thread (it waits for the end of each thread that used
// its per-thread state, to free that state) the first time a test uses a trace or
// reports a result, often in the last milliseconds of the program. So the program
// passed all its tests and then died, now and then, under load.
//
// This environment makes GoogleTest start that thread before the first test, then
// waits until every other thread of the process has reached its start-up
// notification (DLL_THREAD_ATTACH, given to the program's TLS callbacks once a
// thread is fully set up). Linked as an object into every Windows-side test
// program, it needs no call from their mains.

#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Threads that reached their start-up notification, from the process's start on.
// Written by each new thread, read by the main thread; all of it is
// constant-initialised, so a thread that starts before static initialisation
// finds it ready.
constexpr int MOST_THREADS = 256;
SRWLOCK started_lock = SRWLOCK_INIT;
DWORD started[MOST_THREADS];
int started_count = 0;
HANDLE thread_started_event = nullptr;

void NTAPI note_thread_start(PVOID, DWORD reason, PVOID) {
    if (reason != DLL_THREAD_ATTACH) return;
    AcquireSRWLockExclusive(&started_lock);
    if (started_count < MOST_THREADS) started[started_count++] = GetCurrentThreadId();
    const HANDLE event = thread_started_event;
    ReleaseSRWLockExclusive(&started_lock);
    if (event != nullptr) SetEvent(event);
}

// The process's threads other than the caller that have not yet reached their
// start-up notification.
std::vector<DWORD> threads_still_starting() {
    std::vector<DWORD> waiting;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return waiting;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    const DWORD process = GetCurrentProcessId();
    const DWORD self = GetCurrentThreadId();
    AcquireSRWLockShared(&started_lock);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != process || entry.th32ThreadID == self) continue;
        bool seen = false;
        for (int i = 0; i < started_count; ++i) seen = seen || started[i] == entry.th32ThreadID;
        if (!seen) waiting.push_back(entry.th32ThreadID);
    }
    ReleaseSRWLockShared(&started_lock);
    CloseHandle(snapshot);
    return waiting;
}

// A thread that never gets the notification (one started without it) must not
// hang the program: after this long it is reported and the tests go on.
constexpr DWORD LONGEST_START_MS = 30000;

class StartedThreads : public testing::Environment {
public:
    void SetUp() override {
        AcquireSRWLockExclusive(&started_lock);
        thread_started_event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        ReleaseSRWLockExclusive(&started_lock);

        // Uses GoogleTest's per-thread state, which starts its watching thread.
        { testing::ScopedTrace first_use(__FILE__, __LINE__, "start-up"); }

        for (std::vector<DWORD> waiting = threads_still_starting(); !waiting.empty();
             waiting = threads_still_starting()) {
            if (WaitForSingleObject(thread_started_event, LONGEST_START_MS) != WAIT_OBJECT_0) {
                std::fprintf(stderr, "thread %lu has not finished starting; the tests go on\n",
                             static_cast<unsigned long>(waiting.front()));
                return;
            }
        }
    }
};

[[maybe_unused]] testing::Environment* const registered =
    testing::AddGlobalTestEnvironment(new StartedThreads);

}  // namespace

// The loader calls the image's TLS callbacks from .CRT$XL* (between the C
// runtime's __xl_a and __xl_z) for every thread start and end.
extern "C" __attribute__((section(".CRT$XLF"), used))
const PIMAGE_TLS_CALLBACK started_threads_callback = note_thread_start;
