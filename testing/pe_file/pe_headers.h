#pragma once

// A 32-bit image's headers and section table as its loader reads them, before
// it follows any table: what the loader rules and the relocation proof work
// on. Unlike read_pe_file this reader refuses only headers cut short. A section
// whose raw data runs past the end of the file keeps the part the file holds,
// and a data directory is not followed, so that a file broken in one of those
// ways can still be told what is wrong with it.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "image_map.h"
#include "pe_file.h"

constexpr unsigned IMPORT_DIRECTORY_SLOT = 1;
constexpr unsigned BASE_RELOCATION_DIRECTORY_SLOT = 5;

struct PeHeaders {
    uint64_t file_size;
    uint32_t pe_offset;            // of the PE signature
    uint16_t characteristics;      // the file header's
    uint32_t entry_point_rva;
    uint32_t image_base;
    uint32_t section_alignment;
    uint32_t file_alignment;
    uint32_t image_size;           // SizeOfImage
    uint32_t headers_size;         // SizeOfHeaders
    uint64_t headers_end;          // the file offset where the section table ends
    std::array<DataDirectory, 16> directories;
    std::vector<Section> sections;  // contents: as much of the raw data as the file holds
};

// Throws PeFormatError for a file that is no PE32 image or whose headers or
// section table the file does not hold.
PeHeaders read_pe_headers(ByteSpan file);

// The loaded image's 32-bit word at rva: from a section's file-backed bytes,
// zero where the section goes on past them; none outside every section or
// across a section's end.
std::optional<uint32_t> image_word(const PeHeaders& pe, uint64_t rva);

// How far a section reaches in the loaded image: its virtual size, or its raw
// size where that is 0 (as section_containing reads it).
uint32_t section_extent(const Section& section);
