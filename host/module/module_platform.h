#pragma once

// What the host needs of the operating system to use a gauge module: load the
// file, find its two exported records, read its bitmap resources, let it go.
// The Windows layer (host/win32) implements it with LoadLibrary and friends; the
// native tests implement it with records and bitmaps held in memory.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "gauge_header.h"
#include "layout_checks.h"
#include "module_call.h"
#include "module_memory.h"

namespace host {

// A buffer the host owns and module code writes into; see ModulePlatform::buffer.
using ModuleBuffer = std::unique_ptr<char[], void (*)(char*)>;

struct OpenedModule {
    void* handle = nullptr;                // also the module's resource handle
    LINKAGE_VIEW* linkage = nullptr;       // the export "Linkage", or null
    GAUGESIMPORT* import_table = nullptr;  // the export "ImportTable", or null
};

class ModulePlatform {
public:
    virtual ~ModulePlatform() = default;
    // Throws Error naming the file, with "cannot be loaded: " and the reason,
    // when it cannot be loaded at all.
    virtual OpenedModule open(const std::string& path) = 0;
    virtual void close(void* handle) = 0;
    // The bytes of bitmap resource `id` of the module `resources`, or nothing.
    virtual std::optional<std::span<const uint8_t>> bitmap(void* resources, int32_t id) = 0;
    // Where the module's records may lie: its mapped image. Without an image of
    // its own (records held by the host's program) reads are not checked.
    virtual ModuleMemory memory(void* handle) {
        (void)handle;
        return ModuleMemory::anywhere();
    }

    // Runs `body(context)`, which calls into the module's code, under the
    // platform's fault guard and watchdog: a fault, or a call that does not
    // return within the call timeout, throws Error{.file, .message = "WHAT:
    // FAULT"}. Without a guard (the native build, where module code is the
    // host's own program) the body simply runs.
    virtual void call_module(const ModuleCall& call, void (*body)(void*), void* context) {
        (void)call;
        body(context);
    }
    // Ends the innermost call_module() at once, so that it throws `error`: for
    // host code that module code called and that must not return into it.
    // Natively the error is thrown from here, through the module's code, which
    // is the host's own there.
    [[noreturn]] virtual void abandon_call(const Error& error) { throw error; }

    // Told after a call into module code that returned with the processor's
    // state changed (the direction flag, the x87 control word, MXCSR), which
    // the guard put back: `what` says what the call left ("the direction flag
    // set"). Set by the session; natively nothing is told.
    std::function<void(const ModuleCall& call, const std::string& what)> state_restored;

    // A zero-filled buffer that module code writes into (a text element's).
    // Under the guard it ends at a page that cannot be touched, so that a
    // write past its end faults inside the module's call instead of wrecking
    // the host's heap; natively it is the heap's, where the sanitizers watch.
    virtual ModuleBuffer buffer(size_t size) {
        return ModuleBuffer(new char[size](), [](char* p) { delete[] p; });
    }

    template <typename F>
    void call(const ModuleCall& c, F&& f) {
        using Body = std::remove_reference_t<F>;
        call_module(
            c, [](void* context) { (*static_cast<Body*>(context))(); }, &f);
    }
};

}  // namespace host
