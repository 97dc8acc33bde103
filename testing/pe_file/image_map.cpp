/*
 * Resolves image addresses to the bytes the file holds for them. image_rest does the lookup,
 * headers before sections, and the other two readers narrow its result, so a read cannot run from
 * one section into the next. The spans borrow from the headers and section contents, which must
 * outlive them.
 */
#include "image_map.h"

const Section* section_containing(const std::vector<Section>& sections, uint64_t rva) {
    for (const Section& section : sections) {
        // A zero virtual size is an old linkers' way of saying "the raw size".
        const uint64_t extent = section.virtual_size != 0 ? section.virtual_size : section.raw_size;
        if (rva >= section.virtual_address && rva - section.virtual_address < extent) return &section;
    }
    return nullptr;
}

ByteSpan image_rest(const ImageMap& image, uint64_t rva, std::string_view what) {
    if (rva < image.headers.size()) return image.headers.subspan(static_cast<std::size_t>(rva));
    const Section* section = section_containing(*image.sections, rva);
    if (section == nullptr) throw_format_error(what, "address " + hex(rva) + " lies in no section");
    // A section can be larger in memory than in the file: with 0x200 bytes of contents, offset
    // 0x200 is refused even if virtual_size is 0x3000.
    const uint64_t within = rva - section->virtual_address;
    if (within >= section->contents.size())
        throw_format_error(what, "address " + hex(rva) + " lies beyond the file data of section " +
                                     section->name);
    return ByteSpan(section->contents).subspan(static_cast<std::size_t>(within));
}

ByteSpan image_bytes(const ImageMap& image, uint64_t rva, uint64_t size, std::string_view what) {
    return sub_bytes(image_rest(image, rva, what), 0, size, what);
}

std::string image_zstring(const ImageMap& image, uint64_t rva, std::string_view what) {
    return read_zstring(image_rest(image, rva, what), 0, what);
}
