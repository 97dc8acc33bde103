#include "win32_platform.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include <io.h>
#include <windows.h>

#include "error.h"
#include "fault_guard.h"
#include "files.h"

namespace host {

namespace {
bool left_loaded = false;
}  // namespace

bool modules_left_loaded() { return left_loaded; }

void end_process_now(int code) {
    stop_watchdog();
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    for (;;) Sleep(INFINITE);
}

Win32Platform::~Win32Platform() {
    if (!opened_.empty()) left_loaded = true;
}

Win32Platform::Win32Platform(double call_timeout) {
    // No dialog box for a file that is not a DLL or lacks what it imports.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    set_call_timeout(call_timeout);
}

namespace {

// The module's entry point runs again inside FreeLibrary: a hang there ends
// the process with its message (the loader holds its lock), and a fault is the
// loader's to handle.
void let_go(void* handle, const std::string& path) {
    const ModuleCall detach{.file = &path, .routine = "DllMain (unloading)"};
    auto free_library = [&] { FreeLibrary(static_cast<HMODULE>(handle)); };
    run_guarded(
        {.call = &detach, .through_loader = true},
        [](void* c) { (*static_cast<decltype(free_library)*>(c))(); }, &free_library);
}

// The loader reads the module's import, export and relocation tables before
// anything could be checked, outside any guard, and a read of a section with no
// access ends the process: the file's own headers are read first. A file whose
// headers cannot be read as an image's is left to the loader's own message.
void refuse_unreadable_tables(const std::string& path) {
    HANDLE file = CreateFileW(system_path(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    std::vector<uint8_t> headers(4096);
    DWORD got = 0;
    const BOOL read =
        ReadFile(file, headers.data(), static_cast<DWORD>(headers.size()), &got, nullptr);
    CloseHandle(file);
    if (!read) return;
    headers.resize(got);
    std::optional<std::string> why;
    try {
        why = unreadable_loader_directory(read_image_layout(headers));
    } catch (const Error&) {
        return;
    }
    if (why) throw Error{.file = path, .message = "cannot be loaded: " + *why};
}

std::string system_message(DWORD code) {
    if (code == ERROR_BAD_EXE_FORMAT) return "it is not a 32-bit Windows DLL";
    char buffer[512] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, buffer, sizeof buffer, nullptr);
    std::string text(buffer, n);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '.')) {
        text.pop_back();
    }
    std::string out = "Windows error " + std::to_string(code);
    if (!text.empty()) out += " (" + text + ")";
    return out;
}
}  // namespace

OpenedModule Win32Platform::open(const std::string& path) {
    auto refuse = [&](const std::string& why) {
        throw Error{.file = path, .message = "cannot be loaded: " + why};
    };
    // The wide forms: a path in any letters, and one past the old 260-character limit.
    const std::wstring wide = system_path(path).wstring();
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) refuse("no such file");
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) refuse("it is a folder");
    refuse_unreadable_tables(path);
    // The module's entry point runs inside LoadLibrary.
    HMODULE h = nullptr;
    DWORD load_error = 0;
    const ModuleCall entry{.file = &path, .routine = "DllMain"};
    auto load = [&] {
        h = LoadLibraryW(wide.c_str());
        load_error = GetLastError();
    };
    run_guarded(
        {.call = &entry, .through_loader = true},
        [](void* c) { (*static_cast<decltype(load)*>(c))(); }, &load);
    if (h == nullptr) {
        const std::string fault = last_loader_fault();
        refuse(fault.empty() ? system_message(load_error) : "DllMain: " + fault);
    }
    // The headers lie in the image's first page, which is always mapped.
    try {
        Opened& o = opened_[h];
        if (o.count == 0) {
            o.layout = read_image_layout({reinterpret_cast<const uint8_t*>(h), 4096});
            o.path = path;
        }
        ++o.count;
    } catch (const Error& e) {
        opened_.erase(h);
        let_go(h, path);
        refuse(e.message);
    }
    OpenedModule m;
    m.handle = h;
    m.linkage = reinterpret_cast<LINKAGE_VIEW*>(GetProcAddress(h, "Linkage"));
    m.import_table = reinterpret_cast<GAUGESIMPORT*>(GetProcAddress(h, "ImportTable"));
    return m;
}

void Win32Platform::close(void* handle) {
    if (handle == nullptr) return;
    auto found = opened_.find(handle);
    std::string path;
    if (found != opened_.end()) {
        path = found->second.path;
        if (--found->second.count == 0) {
            opened_.erase(found);
            if (last_called_ == handle) last_called_ = nullptr;
        }
    }
    let_go(handle, path);
}

std::optional<std::span<const uint8_t>> Win32Platform::bitmap(void* resources, int32_t id) {
    // Resource ids are 16-bit numbers.
    if (id < 0 || id > 0xFFFF) return std::nullopt;
    auto found = opened_.find(resources);
    if (found == opened_.end()) return std::nullopt;
    const ImageLayout& l = found->second.layout;
    const std::span<const uint8_t> image(static_cast<const uint8_t*>(resources), l.image_size);
    return find_resource(image, l, RESOURCE_TYPE_BITMAP, static_cast<uint32_t>(id));
}

ModuleMemory Win32Platform::memory(void* handle) {
    auto found = opened_.find(handle);
    if (found == opened_.end()) return ModuleMemory({});
    const auto base = reinterpret_cast<uintptr_t>(handle);
    const ImageLayout& l = found->second.layout;
    std::vector<AddressRange> ranges = {{base, base + l.headers_size, false}};
    for (const ImageSection& s : l.sections)
        ranges.push_back({base + s.address, base + s.address + s.size, s.writable, s.readable});
    return ModuleMemory(std::move(ranges));
}

void Win32Platform::call_module(const ModuleCall& call, void (*body)(void*), void* context) {
    GuardedCall guarded{.call = &call};
    if (call.module != last_called_ || call.module == nullptr) {
        auto found = opened_.find(call.module);
        if (found != opened_.end()) {
            last_called_ = call.module;
            last_code_end_ =
                reinterpret_cast<uintptr_t>(call.module) + found->second.layout.image_size;
        } else {
            last_called_ = nullptr;
        }
    }
    if (last_called_ != nullptr) {
        guarded.code_begin = reinterpret_cast<uintptr_t>(call.module);
        guarded.code_end = last_code_end_;
    }
    if (const unsigned left = run_guarded(guarded, body, context); left != 0 && state_restored)
        state_restored(call, cpu_state_text(left));
}

// The buffer's last byte is the last of a page, and the page after it has no
// access at all. Released whole by the address of its first page.
ModuleBuffer Win32Platform::buffer(size_t size) {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const size_t page = system.dwPageSize;
    const size_t pages = (size + page - 1) / page + 1;
    auto* base = static_cast<char*>(
        VirtualAlloc(nullptr, pages * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (base == nullptr) throw std::bad_alloc();
    DWORD was = 0;
    VirtualProtect(base + (pages - 1) * page, page, PAGE_NOACCESS, &was);
    return ModuleBuffer(base + (pages - 1) * page - size, [](char* p) {
        MEMORY_BASIC_INFORMATION m{};
        if (VirtualQuery(p, &m, sizeof m) != 0) VirtualFree(m.AllocationBase, 0, MEM_RELEASE);
    });
}

void Win32Platform::abandon_call(const Error& error) { abandon_guarded_call(error); }

namespace {

// Under Wine, the Unix path of a Windows one ("Z:\\work\\dist" is "/work/dist"),
// which is how the user knows the folder; elsewhere nothing.
std::optional<std::string> unix_path_under_wine(const std::wstring& windows_path) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    const auto unix_name = reinterpret_cast<UnixName>(
        kernel ? reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name"))
               : nullptr);
    if (unix_name == nullptr) return std::nullopt;
    char* name = unix_name(windows_path.c_str());
    if (name == nullptr) return std::nullopt;
    std::string out(name);
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

}  // namespace

std::string program_dir() {
    wchar_t buffer[32768] = {};
    const DWORD n = GetModuleFileNameW(nullptr, buffer, 32768);
    const std::filesystem::path folder =
        std::filesystem::path(std::wstring(buffer, n)).parent_path();
    // Messages name the gauges folder and the model file through this: as the
    // user would write it, relative to the working folder when inside it
    // ("dist/gauges"), never through a drive letter that Wine made up.
    // In UTF-8, as the host's file functions take a path (file_path).
    const auto utf8 = [](const std::filesystem::path& p) {
        const std::u8string text = p.generic_u8string();
        return std::string(text.begin(), text.end());
    };
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (!ec) {
        const std::filesystem::path inside = folder.lexically_relative(cwd);
        if (!inside.empty() && *inside.begin() != "..") return utf8(inside);
    }
    if (const auto unix = unix_path_under_wine(folder.wstring())) return *unix;
    return utf8(folder);
}

bool is_console(std::FILE* stream) {
    // _isatty is true for the NUL device too; only a console has a mode.
    DWORD mode = 0;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode) != 0;
}

}  // namespace host
