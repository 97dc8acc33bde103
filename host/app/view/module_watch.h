#pragma once

// Hot reload's two halves on the file system: private copies of the module
// files, so that a build can overwrite the originals while the copies are
// loaded (Windows keeps a loaded DLL from being overwritten), and a watch that
// says when an original has changed.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace host::view {

// What tells one version of a file from the next without reading it: whether it
// is there, its size and its last write time.
struct FileStamp {
    bool exists = false;
    uintmax_t size = 0;
    int64_t write_time = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp stamp_of(const std::filesystem::path& file);

class ModuleWatch {
public:
    // Starts over with these files as they are now: the versions just loaded.
    void watch(const std::vector<std::filesystem::path>& files);
    // Called a few times a second: the watched files that differ from the
    // version last taken and have not changed since the previous call, so that
    // a file still being written is not taken half-way. Each is taken as it
    // is reported: it comes back only after its next change.
    std::vector<std::filesystem::path> settled_changes();

private:
    struct Watched {
        std::filesystem::path file;
        FileStamp loaded;
        FileStamp last_seen;
    };
    std::vector<Watched> files_;
};

// Copies each of the files into `folder`, made when needed, under its own file
// name, over the copy there, with its settings file (the same name, .ini) when
// there is one; a file that does not exist leaves no copy.
void copy_files(const std::vector<std::filesystem::path>& files,
                const std::filesystem::path& folder);

}  // namespace host::view
