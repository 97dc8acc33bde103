#pragma once

// The thin Windows layer: modules are loaded with LoadLibrary, their records
// found with GetProcAddress and they are let go with FreeLibrary. Their bitmaps
// are found by reading the image's own headers and resource directory, checked
// against the mapped image, rather than trusting what FindResource and
// SizeofResource make of a damaged directory.

#include <cstdio>
#include <map>

#include "fault_guard.h"
#include "module_platform.h"
#include "pe_image.h"

namespace host {

class Win32Platform : public ModulePlatform {
public:
    // `call_timeout`: how long a call into module code may take.
    explicit Win32Platform(double call_timeout = DEFAULT_CALL_TIMEOUT_SECONDS);
    ~Win32Platform() override;
    OpenedModule open(const std::string& path) override;
    void close(void* handle) override;
    std::optional<std::span<const uint8_t>> bitmap(void* resources, int32_t id) override;
    ModuleMemory memory(void* handle) override;
    void call_module(const ModuleCall& call, void (*body)(void*), void* context) override;
    [[noreturn]] void abandon_call(const Error& error) override;
    ModuleBuffer buffer(size_t size) override;

private:
    // By module handle. A file opened twice is one image with one handle, let go
    // at its last close.
    struct Opened {
        ImageLayout layout;
        int count = 0;
        std::string path;  // as first opened, for the message of a hang when let go
    };
    std::map<void*, Opened> opened_;
    // The module called last and the end of its code: a cycle makes runs of
    // calls into one module, and each would look it up again.
    void* last_called_ = nullptr;
    uintptr_t last_code_end_ = 0;
};

// Whether a platform ended with modules it never let go (stopped after a
// fault): the process must then not end through the system's own detach.
bool modules_left_loaded();
// Ends the process at once with `code`, running no module's entry point.
[[noreturn]] void end_process_now(int code);

// The folder of the running program (where dist/ keeps panelhost.exe).
std::string program_dir();

// Whether the stream writes to a console window (Wine gives one for a
// terminal); a file, a pipe or the NUL device is none.
bool is_console(std::FILE* stream);

}  // namespace host
