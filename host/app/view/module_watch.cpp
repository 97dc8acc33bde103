#include "module_watch.h"

#include <system_error>

namespace host::view {

FileStamp stamp_of(const std::filesystem::path& file) {
    std::error_code ec;
    FileStamp s;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::is_regular_file(status)) return s;
    s.size = std::filesystem::file_size(file, ec);
    // On failure `s` already holds a wrong size, so a fresh stamp goes back: it then equals the
    // stamp of any other missing file.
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

std::vector<std::filesystem::path> ModuleWatch::settled_changes() {
    std::vector<std::filesystem::path> changed;
    for (Watched& w : files_) {
        const FileStamp now = stamp_of(w.file);
        // A rewritten file differs from last_seen at the first poll and is held back; the second
        // poll finds the same stamp and reports it. A deletion settles the same way.
        if (now != w.loaded && now == w.last_seen) {
            changed.push_back(w.file);
            w.loaded = now;
        }
        w.last_seen = now;
    }
    return changed;
}

void copy_files(const std::vector<std::filesystem::path>& files,
                const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const auto& f : files) {
        // A missing or unreadable original leaves no copy, not an old one:
        // loading then fails with the panel's own "no such module" message.
        // A module's settings beside it (panelfeed.ini for panelfeed.gau) go
        // with it, as the module reads them from its own folder.
        const std::filesystem::path settings = std::filesystem::path(f).replace_extension(".ini");
        for (const std::filesystem::path& file : {f, settings}) {
            std::filesystem::remove(folder / file.filename(), ec);
            std::filesystem::copy_file(file, folder / file.filename(), ec);
        }
    }
}

}  // namespace host::view
