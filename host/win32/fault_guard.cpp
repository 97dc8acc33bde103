#include "fault_guard.h"

#include <windows.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace host {
namespace {

// One active guarded call, on the guarded thread's stack.
struct Frame {
    void* resume[5] = {};  // __builtin_setjmp: frame pointer, resume address, stack pointer
    void* handler_chain = nullptr;  // the thread's exception-handler chain at the call
    uint32_t mxcsr = 0;
    uint16_t fpu_control = 0;
    const GuardedCall* call = nullptr;
    Frame* outer = nullptr;
    // What ended it; written by the exception handler or the watchdog, which
    // must not allocate (the thread may have stopped inside the heap).
    bool faulted = false;
    bool timed_out = false;
    uint32_t code = 0;
    uint32_t access = 0;
    uintptr_t address = 0;
};

Frame* volatile innermost = nullptr;
DWORD guarded_thread_id = 0;
HANDLE guarded_thread = nullptr;
// Which outermost call is active, 0 while none: a call only stores its number
// here, and the watchdog times a number from when it first saw it, so that a
// call costs no system call for its timing.
std::atomic<uint32_t> outermost_serial{0};
std::atomic<ULONGLONG> timeout_ms{static_cast<ULONGLONG>(DEFAULT_CALL_TIMEOUT_SECONDS * 1000)};
double timeout_seconds = DEFAULT_CALL_TIMEOUT_SECONDS;
uint32_t next_serial = 0;
std::optional<Error> abandoning;  // the error abandon_guarded_call() passes to its call
std::string loader_fault;
// Set by stop_watchdog(); the watchdog answers through `watchdog_stopped`
// once it will never suspend the guarded thread again.
std::atomic<bool> watchdog_stopping{false};
HANDLE watchdog_stopped = nullptr;
DWORD watchdog_thread_id = 0;

constexpr ULONGLONG GRACE_MS = 2000;  // to catch a hung call in the module's own code
constexpr DWORD WATCH_INTERVAL_MS = 20;
// How long stop_watchdog() waits for the watchdog's answer: many intervals
// on a machine so busy that the watchdog barely runs.
constexpr DWORD STOP_WAIT_MS = 10000;

void* handler_chain() {
    void* p;
    asm volatile("movl %%fs:0, %0" : "=r"(p));
    return p;
}

// GetCurrentThreadId() without the call into the system: the thread's id in
// its environment block, which every call checks.
DWORD current_thread_id() {
    DWORD id;
    asm volatile("movl %%fs:0x24, %0" : "=r"(id));
    return id;
}

// Where a redirected thread resumes: on the guarded call's own stack, below the
// point it was called from, with the state the call began with.
extern "C" __attribute__((noinline, noreturn, used)) void resume_guarded_call() {
    Frame* f = innermost;
    void* chain = f->handler_chain;
    asm volatile("movl %0, %%fs:0" : : "r"(chain) : "memory");
    asm volatile("fninit\n\tcld");
    asm volatile("fldcw %0" : : "m"(f->fpu_control));
    asm volatile("ldmxcsr %0" : : "m"(f->mxcsr));
    __builtin_longjmp(f->resume, 1);
}

void redirect(CONTEXT& c, const Frame& f) {
    const auto sp = reinterpret_cast<uintptr_t>(f.resume[2]);
    // Well below the saved point, so that nothing the call left there is in the
    // way; the slot below stands for a return address.
    c.Esp = static_cast<DWORD>(((sp - 1024) & ~uintptr_t{15}) - 4);
    c.Eip = static_cast<DWORD>(reinterpret_cast<uintptr_t>(&resume_guarded_call));
}

LONG CALLBACK on_exception(EXCEPTION_POINTERS* p) {
    Frame* f = innermost;
    if (f == nullptr || GetCurrentThreadId() != guarded_thread_id) return EXCEPTION_CONTINUE_SEARCH;
    const EXCEPTION_RECORD& r = *p->ExceptionRecord;
    if (!is_fault_code(r.ExceptionCode) || f->faulted) return EXCEPTION_CONTINUE_SEARCH;
    f->faulted = true;
    f->code = r.ExceptionCode;
    if (r.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r.NumberParameters >= 2) {
        f->access = static_cast<uint32_t>(r.ExceptionInformation[0]);
        f->address = r.ExceptionInformation[1];
    } else {
        f->address = reinterpret_cast<uintptr_t>(r.ExceptionAddress);
    }
    if (f->call->through_loader) return EXCEPTION_CONTINUE_SEARCH;
    redirect(*p->ContextRecord, *f);
    return EXCEPTION_CONTINUE_EXECUTION;
}

// Appends without allocating: the watchdog's last message is written while
// the guarded thread, stopped anywhere, may hold the heap's lock.
void append(char* out, size_t size, const char* text) {
    size_t n = 0;
    while (n + 1 < size && out[n] != '\0') ++n;
    for (; n + 1 < size && *text != '\0'; ++n, ++text) out[n] = *text;
    out[n] = '\0';
}

[[noreturn]] void end_process_with(const Frame& f, const char* why) {
    char line[1024] = "panelhost: ";
    const ModuleCall& c = *f.call->call;
    if (c.file != nullptr) {
        append(line, sizeof line, c.file->c_str());
        append(line, sizeof line, ": ");
    }
    if (c.gauge != nullptr) {
        append(line, sizeof line, c.gauge->c_str());
        append(line, sizeof line, ": ");
    }
    append(line, sizeof line, c.routine);
    if (c.element > 0) {
        char number[24];
        char* at = number + sizeof number - 1;
        *at = '\0';
        for (size_t n = c.element; n > 0 && at > number; n /= 10)
            *--at = static_cast<char>('0' + n % 10);
        append(line, sizeof line, " of ");
        append(line, sizeof line, c.element_kind);
        append(line, sizeof line, " #");
        append(line, sizeof line, at);
    }
    append(line, sizeof line, why);
    append(line, sizeof line, "\n");
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(lstrlenA(line)), &written,
              nullptr);
    TerminateProcess(GetCurrentProcess(), 1);
    for (;;) Sleep(INFINITE);
}

// The host's thread ended with the process still running: the system ended it
// (a fault it could not hand to the guard, a stack with no room left). Nothing
// would end the process then.
constexpr char THREAD_GONE[] = ": the host's thread ended inside this call";

[[noreturn]] void end_with_thread_gone() {
    Frame* f = innermost;
    if (f != nullptr) end_process_with(*f, THREAD_GONE);
    const char line[] = "panelhost: the host's thread ended unexpectedly\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, sizeof line - 1, &written, nullptr);
    TerminateProcess(GetCurrentProcess(), 1);
    for (;;) Sleep(INFINITE);
}

DWORD WINAPI watchdog(void* started) {
    // Under Wine a process that ends while one of its threads is still starting
    // can fault in that thread: the guarded thread waits for this.
    SetEvent(static_cast<HANDLE>(started));
    char why[96];
    uint32_t watched = 0;   // the outermost call being timed
    ULONGLONG seen_at = 0;  // when this thread first saw it active
    for (;;) {
        Sleep(WATCH_INTERVAL_MS);
        // Here, and only here, the guarded thread is not suspended by this one.
        if (watchdog_stopping.load(std::memory_order_acquire)) {
            SetEvent(watchdog_stopped);
            for (;;) Sleep(INFINITE);
        }
        if (WaitForSingleObject(guarded_thread, 0) == WAIT_OBJECT_0) end_with_thread_gone();
        const uint32_t serial = outermost_serial.load(std::memory_order_acquire);
        const ULONGLONG now = GetTickCount64();
        if (serial != watched) {
            // Seen at most one interval after it began: it is stopped that much
            // later, never sooner than the timeout.
            watched = serial;
            seen_at = now;
        }
        if (serial == 0) continue;
        const ULONGLONG elapsed = now - seen_at;
        const ULONGLONG limit = timeout_ms.load(std::memory_order_relaxed);
        if (elapsed < limit) continue;
        if (SuspendThread(guarded_thread) == static_cast<DWORD>(-1)) continue;
        CONTEXT c{};
        c.ContextFlags = CONTEXT_FULL;
        // SuspendThread returns before the thread has stopped; reading its
        // context waits until it has. Only then are its frames still.
        const bool stopped = GetThreadContext(guarded_thread, &c);
        Frame* f = stopped ? innermost : nullptr;
        if (stopped && outermost_serial.load(std::memory_order_acquire) == serial && f != nullptr &&
            !f->faulted && !f->timed_out) {
            const bool in_module = c.Eip >= f->call->code_begin && c.Eip < f->call->code_end;
            if (in_module && !f->call->through_loader) {
                f->timed_out = true;
                redirect(c, *f);
                SetThreadContext(guarded_thread, &c);
            } else if (f->call->through_loader || elapsed >= limit + GRACE_MS) {
                why[0] = '\0';
                append(why, sizeof why,
                       ": did not return within the call timeout and could not be stopped");
                end_process_with(*f, why);
            }
        }
        ResumeThread(guarded_thread);
    }
}

// Whether the process is ending rather than one thread (ntdll's own answer,
// found once: the ending thread holds the loader's lock and must not ask for it).
BOOLEAN(WINAPI* dll_shutdown_in_progress)() = nullptr;

// Called by the system on a thread that ends with the slot set, the host's,
// and on the thread that calls ExitProcess before any DLL hears of the exit:
// module code that ends either while it runs would otherwise end panelhost
// with the module's exit code and no word of why.
void WINAPI on_thread_or_process_ending(void*) {
    Frame* f = innermost;
    if (f == nullptr || current_thread_id() != guarded_thread_id) return;
    if (dll_shutdown_in_progress == nullptr)
        end_process_with(*f, ": ended the process or its thread");
    end_process_with(*f, dll_shutdown_in_progress() ? ": called ExitProcess" : THREAD_GONE);
}

void watch_for_ending() {
    dll_shutdown_in_progress =
        reinterpret_cast<decltype(dll_shutdown_in_progress)>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlDllShutdownInProgress")));
    const DWORD slot = FlsAlloc(on_thread_or_process_ending);
    // Any value but null: the system calls back only for a slot that holds one.
    if (slot != FLS_OUT_OF_INDEXES) FlsSetValue(slot, &guarded_thread_id);
}

// The handler and the watchdog, once, for the thread of the first guarded call.
bool ensure_installed() {
    static bool installed = false;
    if (installed) return current_thread_id() == guarded_thread_id;
    installed = true;
    guarded_thread_id = GetCurrentThreadId();
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &guarded_thread,
                    THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_SET_CONTEXT | SYNCHRONIZE,
                    FALSE, 0);
    AddVectoredExceptionHandler(1, on_exception);
    watch_for_ending();
    HANDLE started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE stopped = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 64 * 1024, watchdog, started, 0, &watchdog_thread_id);
    if (thread != nullptr) {
        watchdog_stopped = stopped;
        WaitForSingleObject(started, INFINITE);
        CloseHandle(thread);
        // The exit's end of the other threads comes after the handlers.
        std::atexit(stop_watchdog);
    }
    CloseHandle(started);
    return true;
}

// Returns false when the body returned, true when the thread was sent back here.
__attribute__((noinline)) bool enter(Frame& f, void (*body)(void*), void* context) {
    if (__builtin_setjmp(f.resume) != 0) return true;
    innermost = &f;
    body(context);
    return false;
}

// What the call left of the processor's state that the host relies on, put
// back as the call began: the direction flag clear (string operations run
// forwards), the x87 control word, and MXCSR's controls (exception masks,
// rounding; its exception flags are results, which module arithmetic sets).
// Each is one instruction or two: this runs after every call.
unsigned restore_cpu_state(const Frame& f) {
    unsigned left = 0;
    uint32_t flags;
    asm volatile("pushfl\n\tpopl %0" : "=r"(flags));
    if (flags & 0x400) {
        asm volatile("cld");
        left |= CPU_DIRECTION_FLAG;
    }
    uint16_t control;
    asm volatile("fnstcw %0" : "=m"(control));
    if (control != f.fpu_control) {
        asm volatile("fldcw %0" : : "m"(f.fpu_control));
        left |= CPU_X87_CONTROL;
    }
    uint32_t mxcsr;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    if ((mxcsr ^ f.mxcsr) & ~uint32_t{0x3F}) {
        asm volatile("ldmxcsr %0" : : "m"(f.mxcsr));
        left |= CPU_MXCSR;
    }
    return left;
}

// A stack overflow uses up the guard page below the thread's stack, and the
// system does not put it back: the next overflow would find no guard and end
// the thread. The lowest read-write page of the stack is made the guard again
// (the page the overflow reached: the stack above it is committed).
void rearm_stack_guard() {
    MEMORY_BASIC_INFORMATION here{};
    if (VirtualQuery(&here, &here, sizeof here) == 0) return;
    auto* at = static_cast<char*>(here.AllocationBase);
    auto* const top = reinterpret_cast<char*>(&here);
    while (at < top) {
        MEMORY_BASIC_INFORMATION r{};
        if (VirtualQuery(at, &r, sizeof r) == 0 || r.AllocationBase != here.AllocationBase) return;
        if (r.State == MEM_COMMIT && (r.Protect & PAGE_GUARD) != 0) return;  // still armed
        if (r.State == MEM_COMMIT && (r.Protect & 0xFF) == PAGE_READWRITE) {
            SYSTEM_INFO system{};
            GetSystemInfo(&system);
            DWORD was = 0;
            VirtualProtect(r.BaseAddress, system.dwPageSize, PAGE_READWRITE | PAGE_GUARD, &was);
            return;
        }
        at = static_cast<char*>(r.BaseAddress) + r.RegionSize;
    }
}

void leave(Frame& f, bool outermost) {
    innermost = f.outer;
    if (outermost) outermost_serial.store(0, std::memory_order_release);
}

}  // namespace

void set_call_timeout(double seconds) {
    timeout_seconds = seconds;
    timeout_ms.store(static_cast<ULONGLONG>(std::llround(seconds * 1000.0)));
}

unsigned run_guarded(const GuardedCall& call, void (*body)(void*), void* context) {
    if (!ensure_installed()) {
        body(context);  // only the panel thread is guarded
        return 0;
    }
    Frame f;
    f.call = &call;
    f.outer = innermost;
    f.handler_chain = handler_chain();
    const bool outermost = f.outer == nullptr;
    if (outermost) {
        asm volatile("fnstcw %0" : "=m"(f.fpu_control));
        asm volatile("stmxcsr %0" : "=m"(f.mxcsr));
    } else {
        // A nested call is made by the host, which module code called: it
        // resumes with the floating-point state the outermost call began
        // with, the host's own, instead of reading the unit's state again
        // (reading it stalls, and every element callback would pay for it).
        f.fpu_control = f.outer->fpu_control;
        f.mxcsr = f.outer->mxcsr;
    }
    if (outermost)
        outermost_serial.store(++next_serial == 0 ? ++next_serial : next_serial,
                               std::memory_order_release);
    if (call.through_loader) loader_fault.clear();
    bool resumed = false;
    try {
        resumed = enter(f, body, context);
    } catch (...) {
        leave(f, outermost);
        throw;
    }
    const unsigned left = resumed ? 0 : restore_cpu_state(f);
    leave(f, outermost);
    if (call.through_loader && f.faulted) {
        loader_fault = describe_fault(f.code, f.access, f.address);
    }
    if (f.faulted && f.code == EXCEPTION_STACK_OVERFLOW) rearm_stack_guard();
    if (!resumed) return left;
    if (abandoning) {
        const Error e = std::move(*abandoning);
        abandoning.reset();
        throw e;
    }
    const std::string fault = f.timed_out ? "did not return within " + seconds_text(timeout_seconds)
                                          : describe_fault(f.code, f.access, f.address);
    throw Error{.file = call.call->file != nullptr ? *call.call->file : "",
                .message = call.call->what() + ": " + fault};
}

std::string last_loader_fault() { return loader_fault; }

void stop_watchdog() {
    if (watchdog_stopped == nullptr || current_thread_id() == watchdog_thread_id) return;
    watchdog_stopping.store(true, std::memory_order_release);
    WaitForSingleObject(watchdog_stopped, STOP_WAIT_MS);
}

std::string cpu_state_text(unsigned left) {
    std::string text;
    auto add = [&](unsigned bit, const char* what) {
        if ((left & bit) == 0) return;
        text += text.empty() ? "" : ", ";
        text += what;
    };
    add(CPU_DIRECTION_FLAG, "the direction flag set");
    add(CPU_X87_CONTROL, "the x87 control word changed");
    add(CPU_MXCSR, "MXCSR's exception masks or rounding changed");
    return text;
}

void abandon_guarded_call(const Error& error) {
    Frame* f = innermost;
    if (f == nullptr || GetCurrentThreadId() != guarded_thread_id) throw error;
    abandoning = error;
    resume_guarded_call();
}

}  // namespace host
