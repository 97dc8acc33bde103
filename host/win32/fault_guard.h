#pragma once

// The fault guard and watchdog around calls into module code. A module is
// compiled without any unwind information the host could use, so a fault in it
// cannot be caught the C++ way. Instead, just before the call the guard saves
// where to resume (stack, frame, resume address, the exception-handler chain
// and the floating-point state, for a nested call the one its outermost call
// began with); a vectored exception handler that sees a fault
// on the guarded thread while a guarded call is active writes down what
// happened and redirects the thread to that point, and the call then throws
// host::Error. A watchdog thread does the same to a call that has not returned
// within the call timeout: it suspends the thread and redirects it, but only
// while the thread is executing the module's own code, never while it is in
// the host or the system (which may hold locks the host needs again). A call
// that cannot be stopped that way within a further grace time ends the
// process with its message and exit code 1. Module code that calls
// ExitProcess, or ExitThread on the guarded thread, ends the process with its
// message and exit code 1 too, never with the module's exit code.
//
// Guarded calls nest: module code calls the host, which calls module code
// again (a routine, then the element callbacks). The innermost active call is
// the one a fault or a timeout ends.

#include <cstdint>
#include <string>

#include "error.h"
#include "fault_text.h"
#include "module_call.h"

namespace host {

// A call as the guard sees it: the code range of the module it runs (the
// watchdog stops a hung call only there) and how it is named.
struct GuardedCall {
    uintptr_t code_begin = 0;
    uintptr_t code_end = 0;
    const ModuleCall* call = nullptr;
    // A call into the system's loader (LoadLibrary, FreeLibrary), which calls
    // the module's entry point inside its own exception handler: a fault there
    // is written down and left to the loader, never redirected past it, and a
    // hang there ends the process.
    bool through_loader = false;
};

// The default time a call may take before the watchdog ends it.
constexpr double DEFAULT_CALL_TIMEOUT_SECONDS = 5.0;

void set_call_timeout(double seconds);

// What a call that returned left changed of the processor's state, which the
// guard put back (bits of run_guarded's result).
constexpr unsigned CPU_DIRECTION_FLAG = 1;  // left set
constexpr unsigned CPU_X87_CONTROL = 2;     // the x87 control word
constexpr unsigned CPU_MXCSR = 4;           // MXCSR's exception masks or rounding

// "the direction flag set, the x87 control word changed": what `left` names.
std::string cpu_state_text(unsigned left);

// Runs `call` under the guard. Throws Error{.file, .message = "WHAT: FAULT"}
// ("access violation reading 0x00000033", "did not return within 5 s").
// Through the loader, returns normally and leaves the fault written down for
// last_loader_fault(). After the call, returned or ended, the direction flag,
// the x87 control word and MXCSR are as the call found them; what a call that
// returned had changed of them is the result (CPU_*), 0 when nothing. After a
// stack overflow the stack's guard page is armed again, so that the next one
// is contained too.
unsigned run_guarded(const GuardedCall& call, void (*body)(void*), void* context);

// What the last call through the loader met, "" when nothing.
std::string last_loader_fault();

// Stops the watchdog for good, between two of its looks at the guarded
// thread, and returns once it has (or after a bound, should it not run at
// all). For whatever ends the process: the system ends every other thread
// first, and a watchdog ended while it held the guarded thread suspended
// would leave that thread, the one ending the process, suspended for ever.
// A normal exit does this on its own; a call timed out after it is not stopped.
void stop_watchdog();

// Ends the innermost guarded call at once, as a fault would, so that it throws
// `error`. For host code that module code called and that must not return
// into it. Without an active guarded call it throws `error` where it is.
[[noreturn]] void abandon_guarded_call(const Error& error);

}  // namespace host
