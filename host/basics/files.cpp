#include "files.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "error.h"

#ifdef _WIN32
#include <windows.h>

#include <map>
#include <mutex>
#include <vector>
#endif
#include "text_format.h"

namespace host {

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The names Windows opens as devices in every folder.
constexpr std::string_view DEVICE_NAMES[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1",   "COM2",
                                             "COM3", "COM4", "COM5", "COM6", "COM7",   "COM8",
                                             "COM9", "LPT1", "LPT2", "LPT3", "LPT4",   "LPT5",
                                             "LPT6", "LPT7", "LPT8", "LPT9", "CONIN$", "CONOUT$"};

std::string last_part(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // "C:nul" names the device too.
    if (name.size() >= 2 && name[1] == ':') name.erase(0, 2);
    return name;
}

[[noreturn]] void refuse_device(const std::string& path, const std::string& device) {
    throw Error{
        .file = path,
        .message = in_quotes(device) + " is a device on Windows, not a file: rename the file"};
}

}  // namespace

#ifdef _WIN32
namespace {

// Under Wine a file that does not exist yet is looked for through its whole
// folder, letter case aside, before it is made: each new frame of a play into
// a folder of 20,000 files cost that much more. A path in Wine's Unix form
// ("\\?\unix\...") is taken as it is. A folder's Unix form is asked for once;
// the table is shared by the frame writer's threads.
std::optional<std::filesystem::path> wine_unix_form(const std::filesystem::path& p) {
    using UnixName = char*(__cdecl*)(const wchar_t*);
    static const auto to_unix = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (to_unix == nullptr || !p.has_filename()) return std::nullopt;
    std::filesystem::path folder = p.parent_path();
    if (folder.empty()) folder = ".";
    std::vector<wchar_t> full(32768);
    const DWORD n =
        GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0 || n >= full.size()) return std::nullopt;
    const std::wstring key(full.data(), n);
    static std::mutex mutex;
    static std::map<std::wstring, std::wstring> unix_folders;
    std::wstring unix_folder;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (auto found = unix_folders.find(key); found != unix_folders.end()) {
            unix_folder = found->second;
        } else {
            char* name = to_unix(key.c_str());
            if (name == nullptr) return std::nullopt;
            const int wide = MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
            std::wstring w(wide > 1 ? static_cast<size_t>(wide - 1) : 0, L'\0');
            if (wide > 1) MultiByteToWideChar(CP_UTF8, 0, name, -1, w.data(), wide);
            HeapFree(GetProcessHeap(), 0, name);
            if (w.empty() || w[0] != L'/') return std::nullopt;
            for (wchar_t& c : w) c = c == L'/' ? L'\\' : c;
            unix_folder = L"\\\\?\\unix" + w;
            if (unix_folder.back() != L'\\') unix_folder += L'\\';
            if (unix_folders.size() >= 64) unix_folders.clear();
            unix_folders.emplace(key, unix_folder);
        }
    }
    return std::filesystem::path(unix_folder + p.filename().wstring());
}

}  // namespace
#endif

std::filesystem::path file_path(const std::string& path) {
#ifdef _WIN32
    const std::filesystem::path p(std::u8string(path.begin(), path.end()));
    if (std::optional<std::filesystem::path> unix_form = wine_unix_form(p)) return *unix_form;
#endif
    return system_path(path);
}

std::filesystem::path system_path(const std::string& path) {
    std::filesystem::path p(std::u8string(path.begin(), path.end()));
#ifdef _WIN32
    // Past the old limit only the "\\?\" form of a full path reaches the file.
    constexpr size_t OLD_PATH_LIMIT = 260;
    if (path.size() >= OLD_PATH_LIMIT && p.is_absolute()) {
        std::wstring full = p.make_preferred().wstring();
        if (full.rfind(L"\\\\", 0) != 0) return std::filesystem::path(L"\\\\?\\" + full);
    }
#endif
    return p;
}

void check_usable_file(const std::string& path) {
    if (const std::optional<std::string> device = device_name(path)) refuse_device(path, *device);
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file_path(path), ec);
    if (ec || status.type() == std::filesystem::file_type::not_found) return;
    if (status.type() == std::filesystem::file_type::directory) {
        throw Error{.file = path, .message = "is a folder, not a file"};
    }
    if (status.type() != std::filesystem::file_type::regular) {
        throw Error{.file = path, .message = "is not a regular file: rename it or name another"};
    }
}

std::optional<std::string> device_name(const std::string& path) {
    const std::string name = last_part(path);
    // Windows drops trailing dots and blanks, and a device keeps its meaning
    // with any extension: "nul", "NUL.", "nul .txt" and "Aux.tar.gz" are all devices.
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && (base.back() == ' ' || base.back() == '.')) base.pop_back();
    std::string key;
    for (char c : base) key += upper(c);
    for (std::string_view device : DEVICE_NAMES) {
        if (key == device) return base;
    }
    return std::nullopt;
}

std::string read_file(const std::string& path, const std::string& what, uint64_t limit) {
    check_usable_file(path);
    const std::filesystem::path p = file_path(path);
    std::ifstream in(p, std::ios::binary);
    std::error_code ec;
    if (!in) {
        const bool missing = !std::filesystem::exists(p, ec) && !ec;
        throw Error{.file = path,
                    .message = "cannot read " + what + (missing ? ": it does not exist" : "")};
    }
    const uintmax_t size = std::filesystem::file_size(p, ec);
    if (ec) throw Error{.file = path, .message = "cannot read " + what + " (" + ec.message() + ")"};
    if (size > limit) {
        throw Error{.file = path,
                    .message = "is " + std::to_string(size) + " bytes, more than the " +
                               std::to_string(limit) + " a file may have",
                    .exit_code = EXIT_USAGE};
    }
    std::string content(static_cast<size_t>(size), '\0');
    in.read(content.data(), static_cast<std::streamsize>(size));
    // A file that grew while it was read is read to the size it had.
    if (in.gcount() != static_cast<std::streamsize>(size) || in.bad())
        throw Error{.file = path, .message = "cannot read " + what + " to its end"};
    return content;
}

void write_file(const std::string& path, std::span<const uint8_t> bytes) {
    check_usable_file(path);
    std::ofstream out(file_path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        // The usual cause, told apart so that the user makes the folder rather
        // than look for a fault in the file.
        std::error_code ec;
        const std::filesystem::path folder = file_path(path).parent_path();
        const bool no_folder = !folder.empty() && !std::filesystem::exists(folder, ec) && !ec;
        throw Error{.file = path,
                    .message = no_folder ? "cannot write the file: its folder does not exist"
                                         : "cannot write the file"};
    }
}

}  // namespace host
