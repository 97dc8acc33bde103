#include "module_watch.h"

#include <system_error>

namespace host::view {

FileStamp stamp_of(const std::filesystem::path& file) {
    std::error_code ec;
    FileStamp s;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::is_regular_file(status)) return s;
    s.size = std::filesystem::file_size(file, ec);
    if (ec) return {};
    const auto time = std::filesystem::last_write_time(file, ec);
    if (ec) return {};
    s.write_time = static_cast<int64_t>(time.time_since_epoch().count());
    s.exists = true;
    return s;
}

void ModuleWatch::watch(const std::vector<std::filesystem::path>& files) {
    files_.clear();
    for (const auto& f : files) {
        const FileStamp now = stamp_of(f);
        files_.push_back({f, now, now});
    }
}

bool ModuleWatch::poll() {
    bool settled_change = false;
    for (Watched& w : files_) {
        const FileStamp now = stamp_of(w.file);
        if (now != w.loaded && now == w.last_seen) settled_change = true;
        w.last_seen = now;
    }
    return settled_change;
}

void copy_files(const std::vector<std::filesystem::path>& files, const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const auto& f : files) {
        // A missing or unreadable original is left out: loading the copy then
        // fails with the module's own "no such module" message.
        std::filesystem::copy_file(f, folder / f.filename(), std::filesystem::copy_options::overwrite_existing, ec);
    }
}

}  // namespace host::view
