/*
 * Reads the headers of a mapped 32-bit PE image into an ImageLayout, then answers questions from
 * that layout. read_image_layout comes first; find_resource and unreadable_loader_directory rely
 * on the section ranges and flags it stored. A resource is found by walking three directory
 * levels, type, id and language, down to a data entry that gives its place in the image. Offsets
 * are added up in 64 bits, so that the comparisons with a size cannot be fooled by wrapping, and
 * inconsistent values end in damaged(), which throws an Error without a file name.
 */
#include "pe_image.h"

#include <algorithm>
#include <string>

#include "error.h"
#include "text_format.h"

namespace host {
namespace {

constexpr uint16_t PE32_MAGIC = 0x10B;
constexpr uint32_t SECTION_WRITABLE = 0x80000000u;
constexpr uint32_t SECTION_READABLE = 0x40000000u;
constexpr uint32_t RESOURCE_DIRECTORY_INDEX = 2;
constexpr uint32_t SUBDIRECTORY_BIT = 0x80000000u;
constexpr uint32_t NAMED_ENTRY_BIT = 0x80000000u;

[[noreturn]] void damaged(const std::string& why) { throw Error{.message = why}; }

uint32_t u16(std::span<const uint8_t> b, uint64_t at, const char* what) {
    if (at + 2 > b.size()) damaged(std::string(what) + " lies past the end of the mapped headers");
    return b[at] | (b[at + 1] << 8);
}

uint32_t u32(std::span<const uint8_t> b, uint64_t at, const char* what) {
    if (at + 4 > b.size()) damaged(std::string(what) + " lies past the end of the mapped headers");
    // The top byte is cast before the shift because a byte promotes to signed int, where 0x80 <<
    // 24 does not fit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Rounds up to a multiple: 0x1234 to 0x1000 gives 0x2000. An alignment of zero leaves the value as
// it is instead of dividing by zero.
uint64_t round_up(uint64_t v, uint64_t to) { return to == 0 ? v : (v + to - 1) / to * to; }

}  // namespace

ImageLayout read_image_layout(std::span<const uint8_t> b) {
    // 64 bytes are the least that hold the offset field at 0x3C.
    if (b.size() < 64 || b[0] != 'M' || b[1] != 'Z') damaged("the image has no DOS header");
    const uint64_t pe = u32(b, 0x3C, "the PE header offset");
    if (u32(b, pe, "the PE header") != 0x00004550u) damaged("the image has no PE header");
    const uint32_t section_count = u16(b, pe + 6, "the section count");
    const uint32_t optional_size = u16(b, pe + 20, "the optional header size");
    const uint64_t opt = pe + 24;
    // The fixed offsets below hold for the 32-bit optional header only; the 64-bit one places its
    // directories elsewhere.
    if (u16(b, opt, "the optional header") != PE32_MAGIC)
        damaged("the image is not a 32-bit PE image");
    const uint32_t section_alignment = u32(b, opt + 32, "the section alignment");
    ImageLayout l;
    l.image_size = u32(b, opt + 56, "the image size");
    l.headers_size = u32(b, opt + 60, "the headers size");
    const uint32_t directory_count = u32(b, opt + 92, "the data directory count");
    // The fixed fields take 96 bytes and each directory 8, so a size of 224 has room for 16. The
    // first test keeps the subtraction from wrapping below zero.
    if (optional_size < 96 || directory_count > (optional_size - 96) / 8) {
        damaged("the optional header is too small for its data directories");
    }
    if (directory_count > RESOURCE_DIRECTORY_INDEX) {
        l.resources_address =
            u32(b, opt + 96 + 8 * RESOURCE_DIRECTORY_INDEX, "the resource directory entry");
        l.resources_size =
            u32(b, opt + 100 + 8 * RESOURCE_DIRECTORY_INDEX, "the resource directory entry");
    }
    // clang-format off
    constexpr struct { uint32_t index; const char* name; } LOADER_DIRECTORIES[] = {
        {0,  "its export directory"},
        {1,  "its import directory"},
        {5,  "its relocation directory"},
        {9,  "its thread-local storage directory"},
        {10, "its load configuration directory"},
        {12, "its import address table"},
        {13, "its delayed import directory"},
    };
    // clang-format on
    for (const auto& d : LOADER_DIRECTORIES) {
        // An index at or past the count has no entry; reading it would take other header bytes for
        // a directory.
        if (d.index >= directory_count) continue;
        const uint32_t address = u32(b, opt + 96 + 8 * d.index, "a data directory entry");
        const uint32_t size = u32(b, opt + 100 + 8 * d.index, "a data directory entry");
        if (address != 0 && size != 0) l.loader_directories.push_back({d.name, address, size});
    }
    if (l.headers_size == 0 || l.headers_size > l.image_size)
        damaged("the headers size is out of range");
    if (section_count > MAX_IMAGE_SECTIONS) {
        damaged("the image has " + std::to_string(section_count) + " sections (at most " +
                std::to_string(MAX_IMAGE_SECTIONS) + ")");
    }
    // The section table starts where the optional header's stated size ends, so that size is used
    // and not a fixed one.
    const uint64_t table = opt + optional_size;
    for (uint32_t i = 0; i < section_count; ++i) {
        const uint64_t s = table + 40ull * i;
        const uint32_t virtual_size = u32(b, s + 8, "the section table");
        const uint32_t address = u32(b, s + 12, "the section table");
        const uint32_t raw_size = u32(b, s + 16, "the section table");
        const uint32_t flags = u32(b, s + 36, "the section table");
        // A virtual size of zero falls back to the raw size. Rounding comes before the bounds
        // test, because the section takes up whole alignment units once mapped.
        const uint64_t size =
            round_up(virtual_size != 0 ? virtual_size : raw_size, section_alignment);
        if (address + size > l.image_size) {
            damaged("section " + std::to_string(i + 1) + " reaches past the image's end");
        }
        // The test above keeps the rounded size within image_size, so the narrowing loses nothing.
        // A section marked only writable counts as readable too, since x86 pages have no
        // write-only access.
        l.sections.push_back({address, static_cast<uint32_t>(size), (flags & SECTION_WRITABLE) != 0,
                              (flags & (SECTION_READABLE | SECTION_WRITABLE)) != 0});
    }
    if (l.resources_address != 0 &&
        uint64_t{l.resources_address} + l.resources_size > l.image_size) {
        damaged("the resource directory reaches past the image's end");
    }
    return l;
}

namespace {

// The resource directory: every offset in it is relative to its start and must
// stay inside it; the data entries hold addresses relative to the image.
struct ResourceDirectory {
    std::span<const uint8_t> bytes;

    uint32_t word(uint64_t at) const {
        if (at + 4 > bytes.size())
            damaged("the resource directory is damaged: an entry points past its end");
        return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
               (static_cast<uint32_t>(bytes[at + 3]) << 24);
    }

    // The offset an entry of the directory at `table` holds for `id` (the first
    // entry when `id` is empty), or nothing.
    std::optional<uint32_t> entry(uint64_t table, std::optional<uint32_t> id) const {
        // The low half counts the named entries and the high half those with ids: 0x00030001 means
        // 1 + 3 = 4 entries.
        const uint32_t counts = word(table + 12);
        const uint32_t count = (counts & 0xFFFF) + (counts >> 16);
        if (count > MAX_RESOURCE_ENTRIES)
            damaged("the resource directory is damaged: too many entries");
        for (uint32_t i = 0; i < count; ++i) {
            // Entries of 8 bytes follow a 16-byte table header: in the table at 0, entry 2 is at
            // 32 and its offset word at 36.
            const uint64_t e = table + 16 + 8ull * i;
            const uint32_t name = word(e);
            // In a named entry the first word refers to a string, so it is not compared as an id.
            if (!id || (!(name & NAMED_ENTRY_BIT) && name == *id)) return word(e + 4);
        }
        return std::nullopt;
    }

    // The top bit marks an offset that leads to another table and is stripped to get the place:
    // 0x80000018 gives 0x18. Without the bit the entry is a leaf, which is an error where a
    // further level is due.
    uint64_t subdirectory(uint32_t offset) const {
        if (!(offset & SUBDIRECTORY_BIT))
            damaged("the resource directory is damaged: a level is missing");
        return offset & ~SUBDIRECTORY_BIT;
    }
};

}  // namespace

namespace {
// Whether any byte of address .. address + size - 1 lies in a section mapped
// without read access.
bool touches_unreadable(const ImageLayout& layout, uint32_t address, uint32_t size) {
    for (const ImageSection& s : layout.sections) {
        // Both ranges exclude their end, so ones that merely touch do not overlap: a section
        // 0x1000..0x2000 is clear of data starting at 0x2000.
        const bool overlaps =
            address < uint64_t{s.address} + s.size && s.address < uint64_t{address} + size;
        if (overlaps && !s.readable) return true;
    }
    return false;
}
}  // namespace

std::optional<std::span<const uint8_t>> find_resource(std::span<const uint8_t> image,
                                                      const ImageLayout& layout, uint32_t type,
                                                      uint32_t id) {
    if (layout.resources_address == 0) return std::nullopt;
    // Tested against the span given here, since subspan below does no bounds check of its own.
    if (uint64_t{layout.resources_address} + layout.resources_size > image.size()) {
        damaged("the resource directory reaches past the image's end");
    }
    if (touches_unreadable(layout, layout.resources_address, layout.resources_size))
        damaged("the resource directory lies in a section that cannot be read");
    const ResourceDirectory dir{image.subspan(layout.resources_address, layout.resources_size)};
    // The root table is at offset 0. A type or id that is not listed means no such resource, which
    // is not an error.
    const auto by_type = dir.entry(0, type);
    if (!by_type) return std::nullopt;
    const auto by_id = dir.entry(dir.subdirectory(*by_type), id);
    if (!by_id) return std::nullopt;
    const auto by_language = dir.entry(dir.subdirectory(*by_id), std::nullopt);
    if (!by_language) return std::nullopt;
    // The language level must lead to a data entry; a further table here would be misread as an
    // address and size.
    if (*by_language & SUBDIRECTORY_BIT)
        damaged("the resource directory is damaged: a level too many");
    // Unlike the offsets followed so far, this address counts from the start of the image, so it
    // is checked against the image and not the directory.
    const uint32_t address = dir.word(*by_language);
    const uint32_t size = dir.word(*by_language + 4ull);
    // An address inside the headers is refused too, as resource data belongs after them.
    if (uint64_t{address} + size > image.size() || address < layout.headers_size) {
        damaged("resource " + std::to_string(id) + " (" + std::to_string(size) + " bytes at " +
                format_hex(address, HexLetters::upper) + ") lies outside the module's image");
    }
    if (touches_unreadable(layout, address, size)) {
        damaged("resource " + std::to_string(id) + " (" + std::to_string(size) + " bytes at " +
                format_hex(address, HexLetters::upper) + ") lies in a section that cannot be read");
    }
    // The result is a view into the image, not a copy, so it is valid only while the module stays
    // mapped.
    return image.subspan(address, size);
}

std::optional<std::string> unreadable_loader_directory(const ImageLayout& layout) {
    // The first unreadable table in the layout's order is the one reported.
    for (const LoaderDirectory& d : layout.loader_directories) {
        if (touches_unreadable(layout, d.address, d.size))
            return std::string(d.name) + " lies in a section that cannot be read";
    }
    return std::nullopt;
}

}  // namespace host
