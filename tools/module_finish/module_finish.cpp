/*
 * Completes a linked 32-bit PE image held in memory: it fills in four data directory entries from
 * marker symbols, cuts off the symbol table, and sets the header flags and checksum to match.
 * finish_module reads the layout once and looks up the symbols while they are still there; only
 * then does it shorten the file, and it computes the checksum last because that covers the other
 * bytes and the length. Failed checks throw ModuleFinishError, and a throw part way can leave the
 * buffer partly changed.
 */
#include "module_finish.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Where each table the linker script marks goes in the header's directory.
struct MarkedTable {
    // Index of an 8-byte entry in the data directory: a relative address, then a size.
    unsigned directory;
    const char* start_symbol;
    const char* end_symbol;
};
constexpr MarkedTable MARKED_TABLES[] = {
    // directory  start                          end
    {0, "__module_exports_start", "__module_exports_end"},
    {1, "__module_imports_start", "__module_imports_end"},
    {2, "__module_resources_start", "__module_resources_end"},
    {5, "__module_relocations_start", "__module_relocations_end"},
};

constexpr uint32_t PE_SIGNATURE = 0x00004550;
constexpr uint16_t PE32_MAGIC = 0x010B;
constexpr uint16_t RELOCATIONS_STRIPPED = 0x0001;
constexpr uint16_t LOCAL_SYMBOLS_STRIPPED = 0x0008;
constexpr unsigned RELOCATION_DIRECTORY = 5;
constexpr std::size_t SECTION_HEADER_SIZE = 40;
constexpr std::size_t SYMBOL_SIZE = 18;

uint16_t get_u16(const std::vector<uint8_t>& bytes, std::size_t offset) {
    // Header offsets come from the file itself, so each read is checked against its end; get_u32
    // checks both halves this way.
    if (offset + 2 > bytes.size()) throw ModuleFinishError("file ends inside its headers");
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

uint32_t get_u32(const std::vector<uint8_t>& bytes, std::size_t offset) {
    return get_u16(bytes, offset) | static_cast<uint32_t>(get_u16(bytes, offset + 2)) << 16;
}

void set_u16(std::vector<uint8_t>& bytes, std::size_t offset, uint16_t value) {
    bytes.at(offset) = static_cast<uint8_t>(value);
    bytes.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

void set_u32(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value) {
    set_u16(bytes, offset, static_cast<uint16_t>(value));
    set_u16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

// Offsets count from the start of the file. Those of the headers still hold after finish_module
// shortens it; the symbol table's does not.
struct Layout {
    std::size_t coff;           // the COFF file header
    std::size_t optional;       // the optional header
    std::size_t sections;       // the section table
    uint16_t section_count;
    uint32_t symbols;           // file offset of the symbol table
    uint32_t symbol_count;
};

Layout read_layout(const std::vector<uint8_t>& file) {
    // The DOS header keeps the offset of the PE signature here.
    const uint32_t pe = get_u32(file, 0x3C);
    if (get_u32(file, pe) != PE_SIGNATURE) throw ModuleFinishError("no PE signature");
    Layout layout{};
    layout.coff = pe + 4;
    layout.section_count = get_u16(file, layout.coff + 2);
    layout.symbols = get_u32(file, layout.coff + 8);
    layout.symbol_count = get_u32(file, layout.coff + 12);
    // The COFF header is 20 bytes long. The optional header's size varies and is read from the
    // COFF header to find the section table behind it.
    layout.optional = layout.coff + 20;
    layout.sections = layout.optional + get_u16(file, layout.coff + 16);
    if (get_u16(file, layout.optional) != PE32_MAGIC) throw ModuleFinishError("not a 32-bit image");
    if (layout.symbols == 0 || layout.symbol_count == 0)
        throw ModuleFinishError("has no symbol table to find its marked tables in");
    // Summed in 64 bits so that large values from the file cannot wrap. The extra 4 bytes are the
    // length field of the string table, which follows the symbols: 10 symbols at 1000 need 1184
    // bytes.
    if (uint64_t{layout.symbols} + uint64_t{layout.symbol_count} * SYMBOL_SIZE + 4 > file.size())
        throw ModuleFinishError("symbol table runs past the end of the file");
    return layout;
}

std::string symbol_name(const std::vector<uint8_t>& file, const Layout& layout, std::size_t symbol) {
    // A name of up to 8 bytes is stored in place, without a terminator when it fills all 8. Four
    // zero bytes instead mean that the next four hold an offset into the string table, as for the
    // long marker names.
    if (get_u32(file, symbol) != 0) {
        const char* name = reinterpret_cast<const char*>(&file[symbol]);
        return std::string(name, strnlen(name, 8));
    }
    const std::size_t strings = layout.symbols + std::size_t{layout.symbol_count} * SYMBOL_SIZE;
    const std::size_t offset = strings + get_u32(file, symbol + 4);
    if (offset >= file.size()) throw ModuleFinishError("symbol name past the end of the file");
    const char* name = reinterpret_cast<const char*>(&file[offset]);
    return std::string(name, strnlen(name, file.size() - offset));
}

// A symbol's address relative to the image base.
std::optional<uint32_t> symbol_rva(const std::vector<uint8_t>& file, const Layout& layout,
                                   const std::string& wanted) {
    for (uint32_t i = 0; i < layout.symbol_count; ++i) {
        const std::size_t symbol = layout.symbols + std::size_t{i} * SYMBOL_SIZE;
        // Section numbers count from 1; zero and negative ones mark undefined, absolute and debug
        // symbols, which have no section address to add.
        const auto section_number = static_cast<int16_t>(get_u16(file, symbol + 12));
        if (section_number >= 1 && section_number <= layout.section_count && symbol_name(file, layout, symbol) == wanted) {
            const std::size_t header = layout.sections + (section_number - 1) * SECTION_HEADER_SIZE;
            // The section's address plus the symbol's offset within it: 0x3000 and 0x24 give
            // 0x3024.
            return get_u32(file, header + 12) + get_u32(file, symbol + 8);
        }
        // Auxiliary records fill whole symbol slots but are not symbols. After a symbol at index 4
        // with two of them, the loop goes on at 7.
        i += file.at(symbol + 17);  // its auxiliary records
    }
    return std::nullopt;
}

uint32_t required_rva(const std::vector<uint8_t>& file, const Layout& layout, const char* name) {
    const std::optional<uint32_t> rva = symbol_rva(file, layout, name);
    if (!rva) throw ModuleFinishError(std::string("has no symbol ") + name + " (linked without the module script?)");
    return *rva;
}

// The end of the last section's bytes in the file: what remains once the symbols go.
std::size_t end_of_sections(const std::vector<uint8_t>& file, const Layout& layout) {
    std::size_t end = 0;
    for (uint16_t i = 0; i < layout.section_count; ++i) {
        const std::size_t header = layout.sections + i * SECTION_HEADER_SIZE;
        const uint32_t raw_size = get_u32(file, header + 16);
        // Takes the maximum because the section table need not follow file order, and passes over
        // sections with no bytes in the file.
        if (raw_size != 0) end = std::max<std::size_t>(end, get_u32(file, header + 20) + std::size_t{raw_size});
    }
    // Cutting at this end must remove the symbols without touching a section.
    if (end > layout.symbols) throw ModuleFinishError("symbol table lies before the end of a section");
    return end;
}

}  // namespace

uint32_t image_checksum(const std::vector<uint8_t>& file, uint32_t checksum_offset) {
    uint64_t sum = 0;
    for (std::size_t i = 0; i < file.size(); i += 2) {
        // The checksum field counts as zero, so its old content has no effect. Words are visited
        // at even offsets, so checksum_offset must be even.
        if (i == checksum_offset || i == checksum_offset + 2) continue;
        const uint32_t word = file[i] | (i + 1 < file.size() ? file[i + 1] << 8 : 0);
        sum += word;
        // Folds the carry back into the low 16 bits: 0xFFFF plus 2 is 0x10001, which becomes 2.
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint32_t>(sum + file.size());
}

void finish_module(std::vector<uint8_t>& file) {
    const Layout layout = read_layout(file);
    const std::size_t directories = layout.optional + 96;
    // Both markers must exist even for an empty table, where they share one address.
    for (const MarkedTable& table : MARKED_TABLES) {
        const uint32_t start = required_rva(file, layout, table.start_symbol);
        const uint32_t end = required_rva(file, layout, table.end_symbol);
        if (end < start) throw ModuleFinishError(std::string(table.end_symbol) + " lies before its start");
        // An empty table has no directory entry at all, as the linker writes it.
        set_u32(file, directories + 8 * table.directory, end == start ? 0 : start);
        set_u32(file, directories + 8 * table.directory + 4, end - start);
    }
    // The string table behind the symbols goes as well, so no symbol can be looked up from here
    // on.
    file.resize(end_of_sections(file, layout));
    // Clears the symbol table's offset and count, which would otherwise point past the new end.
    set_u32(file, layout.coff + 8, 0);
    set_u32(file, layout.coff + 12, 0);
    // The linker marks the relocations stripped when it finds no section of
    // their name; a loader then refuses to move the module once its preferred
    // address is taken. The flag follows the table the directory now points at.
    uint16_t characteristics = get_u16(file, layout.coff + 18) | LOCAL_SYMBOLS_STRIPPED;
    if (get_u32(file, directories + 8 * RELOCATION_DIRECTORY + 4) != 0)
        characteristics &= static_cast<uint16_t>(~RELOCATIONS_STRIPPED);
    else
        characteristics |= RELOCATIONS_STRIPPED;
    set_u16(file, layout.coff + 18, characteristics);
    const uint32_t checksum_offset = static_cast<uint32_t>(layout.optional + 64);
    set_u32(file, checksum_offset, image_checksum(file, checksum_offset));
}
