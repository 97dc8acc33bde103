/*
 * Reads a PE image's base relocation table into blocks, then picks out the addresses of its 32-bit
 * entries. Reading stops at the first malformed block and sets problem, while the blocks before it
 * stay in the table. Check problem before taking the result of relocated_words as complete.
 */
#include "base_relocations.h"

RelocationTable read_relocation_table(const PeHeaders& pe) {
    RelocationTable table;
    const DataDirectory directory = pe.directories[BASE_RELOCATION_DIRECTORY_SLOT];
    if (directory.rva == 0 && directory.size == 0) return table;
    const Section* section = section_containing(pe.sections, directory.rva);
    // Added in 64 bits, because a large size could wrap a 32-bit sum and pass.
    if (section == nullptr ||
        uint64_t{directory.rva} - section->virtual_address + directory.size > section->contents.size()) {
        table.problem = "the base relocation directory " + hex(directory.rva) + " (" +
                        std::to_string(directory.size) + " bytes) lies outside the file-backed bytes of a section";
        return table;
    }
    const ByteSpan bytes = ByteSpan(section->contents).subspan(directory.rva - section->virtual_address, directory.size);
    uint32_t offset = 0;
    while (offset < bytes.size()) {
        const std::string where = "the base relocation block at table offset " + std::to_string(offset);
        if (bytes.size() - offset < 8) {
            table.problem = where + " is cut off by the directory's end";
            return table;
        }
        RelocationBlock block{offset, read_u32(bytes, offset, "relocations"), read_u32(bytes, offset + 4, "relocations"),
                              {}};
        // A size of 0 would never advance offset. Comparing with the bytes left avoids a sum that
        // could wrap.
        if (block.size < 8 || block.size % 2 != 0 || block.size > bytes.size() - offset) {
            table.problem = where + " gives its size as " + std::to_string(block.size);
            return table;
        }
        // Entries follow the 8-byte header: a block of size 12 has two, at 8 and 10.
        for (uint32_t at = 8; at < block.size; at += 2) block.entries.push_back(read_u16(bytes, offset + at, "relocations"));
        offset += block.size;
        table.blocks.push_back(std::move(block));
    }
    return table;
}

// On page 0x1000, entry 0x3010 has type 3 and gives 0x1010; padding and other types are skipped.
std::vector<uint32_t> relocated_words(const RelocationTable& table) {
    std::vector<uint32_t> words;
    for (const RelocationBlock& block : table.blocks)
        for (uint16_t entry : block.entries)
            if (relocation_type(entry) == RELOCATION_HIGHLOW) words.push_back(relocation_rva(block, entry));
    return words;
}
