// The fault guard on its own: the processor's state a call leaves behind, put
// back whether the call returned or faulted, and stack overflows contained one
// after another.

#include <gtest/gtest.h>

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

}  // namespace
