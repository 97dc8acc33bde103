#pragma once

// The last step of linking a gauge module. The linker script packs the export
// and import tables into the code and data sections and the base relocations
// behind the resources, and marks where each table starts and ends with a
// symbol; the linker itself only finds those tables in sections of their own
// name. finish_module points the header's data directories at the marked
// tables, marks the relocations present exactly when there are some, drops the
// symbol table and the string table behind it, and sets the header checksum of
// the bytes that remain.

#include <cstdint>
#include <stdexcept>
#include <vector>

struct ModuleFinishError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void finish_module(std::vector<uint8_t>& file);

// The checksum a Windows image header carries: 16-bit sums of the file with
// the checksum field itself read as zero, folded, plus the file's length.
uint32_t image_checksum(const std::vector<uint8_t>& file, uint32_t checksum_offset);
