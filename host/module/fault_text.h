#pragma once

// How a fault in module code is told: "access violation reading 0x00000033".
// Portable, so that the texts are checked by the native tests too.

#include <cstdint>
#include <string>

namespace host {

// Windows exception codes the guard treats as faults of the code that raised
// them (errors and breakpoints; not the informational ones, such as debug
// output, nor software exceptions other programs raise on purpose).
bool is_fault_code(uint32_t code);

// `access`: for access violations, 0 read, 1 write, 8 execute; `address`: the
// address the access was to (for other faults: where the fault happened).
std::string describe_fault(uint32_t code, uint32_t access, uintptr_t address);

// "5 s", "0.25 s".
std::string seconds_text(double seconds);

}  // namespace host
