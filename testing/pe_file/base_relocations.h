#pragma once

// The base relocation table as the file holds it: blocks of one 4 KiB page
// each, a page address and a block size, then 16-bit entries of a type (high
// four bits) and an offset in the page.

#include <cstdint>
#include <string>
#include <vector>

#include "pe_headers.h"

constexpr uint16_t RELOCATION_PADDING = 0;   // IMAGE_REL_BASED_ABSOLUTE: fills a block to 4 bytes
constexpr uint16_t RELOCATION_HIGHLOW = 3;   // a 32-bit address, moved by the whole delta

struct RelocationBlock {
    uint32_t directory_offset;  // where the block starts in the table
    uint32_t page;
    uint32_t size;              // the block's own size field
    std::vector<uint16_t> entries;
};

struct RelocationTable {
    std::vector<RelocationBlock> blocks;  // those read before a problem, if any
    std::string problem;                  // empty: the blocks fill the directory exactly
};

inline uint16_t relocation_type(uint16_t entry) { return static_cast<uint16_t>(entry >> 12); }
inline uint32_t relocation_rva(const RelocationBlock& block, uint16_t entry) { return block.page + (entry & 0x0FFF); }

// Reads the table the base relocation directory names. A directory that lies
// outside one section's file-backed bytes, or a block size under 8, odd, or
// past the directory's end, ends the reading with that problem.
RelocationTable read_relocation_table(const PeHeaders& pe);

// The addresses of every HIGHLOW entry, in table order.
std::vector<uint32_t> relocated_words(const RelocationTable& table);
