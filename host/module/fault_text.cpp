/*
 * Turns Windows exception codes into the words used in fault messages. is_fault_code decides
 * whether a code counts as a fault, and describe_fault then puts it into words; both look codes up
 * in the same FAULTS table. The access violation stands apart, because its text depends on the
 * kind of access.
 */
#include "fault_text.h"
#include "text_format.h"

#include <cstdio>

namespace host {
namespace {

struct Named {
    uint32_t code;
    const char* text;
};

// The faults a module can raise, by their Windows exception codes.
constexpr Named FAULTS[] = {
    {0x80000002u, "misaligned data access"},
    {0x80000003u, "breakpoint"},
    {0x80000004u, "single step"},
    {0xC0000006u, "page error"},
    {0xC000001Du, "illegal instruction"},
    {0xC0000025u, "non-continuable exception"},
    {0xC000008Cu, "array bounds exceeded"},
    {0xC000008Du, "floating-point denormal operand"},
    {0xC000008Eu, "floating-point division by zero"},
    {0xC000008Fu, "floating-point inexact result"},
    {0xC0000090u, "floating-point invalid operation"},
    {0xC0000091u, "floating-point overflow"},
    {0xC0000092u, "floating-point stack check"},
    {0xC0000093u, "floating-point underflow"},
    {0xC0000094u, "integer division by zero"},
    {0xC0000095u, "integer overflow"},
    {0xC0000096u, "privileged instruction"},
    {0xC00000FDu, "stack overflow"},
    {0xC0000409u, "stack buffer overrun"},
};

constexpr uint32_t ACCESS_VIOLATION = 0xC0000005u;
constexpr uint32_t SEVERITY_ERROR = 0xC0000000u;
constexpr uint32_t CUSTOMER_BIT = 0x20000000u;

}  // namespace

bool is_fault_code(uint32_t code) {
    // Both top bits set means error severity, so the customer bit alone decides: 0xC0000005 is a
    // fault, while 0xE0000001 has 0x20000000 set and is not.
    if ((code & SEVERITY_ERROR) == SEVERITY_ERROR) return (code & CUSTOMER_BIT) == 0;
    // Reached with a lower severity, where only listed codes count: 0x80000003 is found,
    // 0x40010006 is not.
    for (const Named& n : FAULTS) {
        if (n.code == code) return true;
    }
    return false;
}

std::string describe_fault(uint32_t code, uint32_t access, uintptr_t address) {
    if (code == ACCESS_VIOLATION) {
        // An access value other than 1 or 8 is told as reading.
        const char* how = access == 1 ? "writing" : access == 8 ? "executing" : "reading";
        return std::string("access violation ") + how + " " +
               format_hex(address, HexLetters::upper, 8);
    }
    for (const Named& n : FAULTS) {
        if (n.code == code)
            return std::string(n.text) + " at " + format_hex(address, HexLetters::upper, 8);
    }
    return "exception " + format_hex(code, HexLetters::upper, 8) + " at " +
           format_hex(address, HexLetters::upper, 8);
}

std::string seconds_text(double seconds) {
    char buffer[32];
    // %g drops trailing zeros and keeps six significant digits, so the longest result fits the
    // buffer.
    std::snprintf(buffer, sizeof buffer, "%g s", seconds);
    return buffer;
}

}  // namespace host
