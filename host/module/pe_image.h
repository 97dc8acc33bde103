#pragma once

// The layout of a loaded Windows module as its own headers describe it: how far
// its mapped image reaches, which parts are writable, and its resources. Read
// from the mapped bytes themselves (offsets are relative addresses), so that
// no size the system reports has to be trusted. Portable: only bytes are read,
// each one checked against the span before it is read; anything inconsistent
// throws host::Error.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace host {

struct ImageSection {
    uint32_t address = 0;  // relative to the image's start
    uint32_t size = 0;     // as mapped: rounded up to the section alignment
    bool writable = false;
    // Mapped readable: a section marked neither readable nor writable is
    // mapped with no access (or for execution only), and a read faults.
    bool readable = true;
};

// A table the system's loader reads while it loads the module.
struct LoaderDirectory {
    const char* name;  // "the import directory"
    uint32_t address = 0;
    uint32_t size = 0;
};

struct ImageLayout {
    uint32_t image_size = 0;    // the whole mapped image
    uint32_t headers_size = 0;  // the headers at its start
    std::vector<ImageSection> sections;
    uint32_t resources_address = 0;  // the resource directory, 0 when there is none
    uint32_t resources_size = 0;
    std::vector<LoaderDirectory> loader_directories;  // those the image has
};

// The most sections and resource directory entries read.
constexpr uint32_t MAX_IMAGE_SECTIONS = 96;
constexpr uint32_t MAX_RESOURCE_ENTRIES = 4096;

// `headers`: the first bytes of the mapped image (at least its first page).
ImageLayout read_image_layout(std::span<const uint8_t> headers);

// "its import directory lies in a section that cannot be read", or nothing
// when every table the loader reads lies in readable sections. The loader
// reads them before the host could check anything, outside any guard.
std::optional<std::string> unreadable_loader_directory(const ImageLayout& layout);

constexpr uint32_t RESOURCE_TYPE_BITMAP = 2;

// The bytes of resource `type` / `id` (its first language) inside `image`, the
// whole mapped image; nothing when the module has no such resource. A directory
// or data entry that points outside the directory or the image is an error.
std::optional<std::span<const uint8_t>> find_resource(std::span<const uint8_t> image,
                                                      const ImageLayout& layout, uint32_t type,
                                                      uint32_t id);

}  // namespace host
