// The fault guard on its own: the processor's state a call leaves behind, put
// back whether the call returned or faulted, stack overflows contained one
// after another, and a watchdog that stops for good before the process ends.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

#include <cstdint>
#include <string>

#include "fault_guard.h"

namespace {

struct CpuState {
    bool direction = false;
    uint16_t x87 = 0;
    uint32_t mxcsr_controls = 0;  // without the exception flags
    bool operator==(const CpuState&) const = default;
};

CpuState cpu_state() {
    CpuState s;
    uint32_t flags;
    asm volatile("pushfl\n\tpopl %0" : "=r"(flags));
    s.direction = (flags & 0x400) != 0;
    asm volatile("fnstcw %0" : "=m"(s.x87));
    asm volatile("stmxcsr %0" : "=m"(s.mxcsr_controls));
    s.mxcsr_controls &= ~uint32_t{0x3F};
    return s;
}

const std::string FILE_NAME = "guarded.gau";
const host::ModuleCall CALL{.file = &FILE_NAME, .routine = "test_routine"};

volatile uintptr_t read_at = 0x33;
const uint32_t ALL_UNMASKED = 0x0000;
const uint16_t SINGLE_PRECISION = 0x007F;

void sets_direction(void*) { asm volatile("std"); }
void unmasks_sse(void*) { asm volatile("ldmxcsr %0" : : "m"(ALL_UNMASKED)); }
void single_precision(void*) { asm volatile("fldcw %0" : : "m"(SINGLE_PRECISION)); }
void changes_all(void* context) {
    unmasks_sse(context);
    single_precision(context);
    sets_direction(context);
}
void changes_all_then_faults(void* context) {
    asm volatile("ldmxcsr %0" : : "m"(ALL_UNMASKED));
    asm volatile("fldcw %0" : : "m"(SINGLE_PRECISION));
    (void)context;
    (void)*reinterpret_cast<volatile int*>(read_at);
}

TEST(FaultGuard, TheStateACallLeftIsPutBackAndNamed) {
    struct Case {
        void (*body)(void*);
        unsigned left;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {sets_direction,   host::CPU_DIRECTION_FLAG, "the direction flag set"},
        {unmasks_sse,      host::CPU_MXCSR,          "MXCSR's exception masks or rounding changed"},
        {single_precision, host::CPU_X87_CONTROL,    "the x87 control word changed"},
        {changes_all,      host::CPU_DIRECTION_FLAG | host::CPU_X87_CONTROL | host::CPU_MXCSR,
         "the direction flag set, the x87 control word changed, MXCSR's exception masks or rounding changed"},
        {[](void*) {},     0,                        ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        const CpuState before = cpu_state();
        const unsigned left = host::run_guarded({.call = &CALL}, c.body, nullptr);
        EXPECT_EQ(cpu_state(), before) << c.text;
        EXPECT_EQ(left, c.left) << c.text;
        EXPECT_EQ(host::cpu_state_text(left), c.text);
    }
}

TEST(FaultGuard, AFaultingCallLeavesTheStateItFound) {
    const CpuState before = cpu_state();
    try {
        host::run_guarded({.call = &CALL}, changes_all_then_faults, nullptr);
        ADD_FAILURE() << "the fault was not reported";
    } catch (const host::Error& e) {
        EXPECT_EQ(e.message, "test_routine: access violation reading 0x00000033");
    }
    EXPECT_EQ(cpu_state(), before);
    // Unmasked, the host's next inexact division would fault.
    volatile double third = 1.0;
    third = third / 3.0;
    EXPECT_GT(third, 0.3);
}

volatile int keep_going = 1;
int recurse(int depth) {
    volatile char page[4096];
    page[0] = static_cast<char>(depth);
    if (keep_going) return recurse(depth + 1) + page[0];
    return page[0];
}

TEST(FaultGuard, EveryStackOverflowIsContained) {
    for (int i = 0; i < 3; ++i) {
        try {
            host::run_guarded(
                {.call = &CALL}, [](void*) { recurse(0); }, nullptr);
            ADD_FAILURE() << "overflow " << i + 1 << " was not reported";
        } catch (const host::Error& e) {
            EXPECT_NE(e.message.find("test_routine: stack overflow at "), std::string::npos)
                << "overflow " << i + 1 << ": " << e.message;
        }
    }
}

// How often another thread finds the guarded thread suspended by the
// watchdog, while a call overruns its timeout in the host's own code (the
// watchdog suspends it at every look, to see where it is), before and after
// stop_watchdog(). Reported on standard error as the process ends, with exit
// status 0 when there were some before and none after.
struct Suspensions {
    HANDLE guarded = nullptr;
    std::atomic<int> phase{0};  // 0 before the stop, 1 after, 2 done
    int found[2] = {};
};

DWORD WINAPI look_for_suspensions(void* context) {
    auto& s = *static_cast<Suspensions*>(context);
    for (int phase; (phase = s.phase.load()) < 2;) {
        const DWORD before = SuspendThread(s.guarded);
        if (before == static_cast<DWORD>(-1)) break;
        ResumeThread(s.guarded);
        if (before > 0) ++s.found[phase];
    }
    return 0;
}

void spin_for(ULONGLONG ms) {
    for (const ULONGLONG end = GetTickCount64() + ms; GetTickCount64() < end;) {}
}

[[noreturn]] void count_suspensions_around_the_stop() {
    host::set_call_timeout(0.02);
    Suspensions s;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &s.guarded,
                    THREAD_SUSPEND_RESUME, FALSE, 0);
    HANDLE looker = CreateThread(nullptr, 0, look_for_suspensions, &s, 0, nullptr);
    host::run_guarded(
        {.call = &CALL},
        [](void* context) {
            auto& counted = *static_cast<Suspensions*>(context);
            spin_for(600);  // well inside the grace after the timeout
            host::stop_watchdog();
            counted.phase = 1;
            spin_for(600);
            counted.phase = 2;
        },
        &s);
    WaitForSingleObject(looker, 10000);
    std::fprintf(stderr, "suspended %d times before the stop, %d after\n", s.found[0], s.found[1]);
    std::fflush(stderr);
    // Found before: the looks were seen; none after: the watchdog stopped.
    ExitProcess(s.found[0] > 0 && s.found[1] == 0 ? 0 : 1);
}

// The system ends every other thread before the process: a watchdog ended
// while it held the thread suspended would leave the thread ending the process
// suspended for ever. Once stopped, it never suspends the thread again.
TEST(FaultGuardDeathTest, AStoppedWatchdogNeverSuspendsTheThreadAgain) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(count_suspensions_around_the_stop(), testing::ExitedWithCode(0),
                "suspended \\d+ times before the stop, \\d+ after");
}

}  // namespace
