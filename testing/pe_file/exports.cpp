/*
 * Turns the export directory into one Export for each address slot in use. The directory refers to
 * three arrays: addresses by slot, names, and the slot index that belongs to each name. Names are
 * attached to their slots first and the slots are then walked in order, so the result follows the
 * slots, not the order of the names.
 */
#include "image_map.h"

std::vector<Export> read_exports(const ImageMap& image, DataDirectory directory) {
    std::vector<Export> exports;
    if (directory.rva == 0) return exports;
    const ByteSpan table = image_bytes(image, directory.rva, 40, "export directory");
    const uint32_t ordinal_base = read_u32(table, 16, "export directory");
    const uint32_t function_count = read_u32(table, 20, "export directory");
    const uint32_t name_count = read_u32(table, 24, "export directory");
    // Reading the arrays whole first bounds both counts by the file's size.
    const ByteSpan functions =
        image_bytes(image, read_u32(table, 28, "export directory"), uint64_t{function_count} * 4, "export addresses");
    const ByteSpan names =
        image_bytes(image, read_u32(table, 32, "export directory"), uint64_t{name_count} * 4, "export names");
    const ByteSpan name_ordinals = image_bytes(image, read_u32(table, 36, "export directory"),
                                               uint64_t{name_count} * 2, "export name ordinals");

    std::vector<std::string> name_of(function_count);
    for (uint32_t i = 0; i < name_count; ++i) {
        const uint16_t index = read_u16(name_ordinals, 2 * uint64_t{i}, "export name ordinals");
        if (index >= function_count)
            throw_format_error("export name ordinals", "entry " + std::to_string(i) + " names function " +
                                                           std::to_string(index) + " of " +
                                                           std::to_string(function_count));
        // A slot listed under two names keeps the later one. A slot without a name keeps its empty
        // string, which marks an export by ordinal only.
        name_of[index] = image_zstring(image, read_u32(names, 4 * uint64_t{i}, "export names"), "export name");
    }

    for (uint32_t i = 0; i < function_count; ++i) {
        const uint32_t rva = read_u32(functions, 4 * uint64_t{i}, "export addresses");
        if (rva == 0) continue;  // an unused ordinal
        Export entry{name_of[i], ordinal_base + i, rva, false, {}, false};
        // An address inside the export directory itself is a forwarder text, not code or data.
        // With the directory at 0x5000 and size 0x80, 0x507F is forwarded and 0x5080 is not.
        entry.forwarded = rva >= directory.rva && rva - directory.rva < directory.size;
        if (const Section* section = section_containing(*image.sections, rva)) {
            entry.section = section->name;
            entry.in_executable_section = !entry.forwarded && is_executable(*section);
        }
        exports.push_back(std::move(entry));
    }
    return exports;
}
