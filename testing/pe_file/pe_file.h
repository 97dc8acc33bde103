#pragma once

// What the tests need to know of a built Windows module, read from its file:
// headers, sections, exports, imports, and the bitmap and version resources.
// read_pe_file checks every offset and size it follows, so a truncated or
// corrupt file gives a PeFormatError, never a read out of bounds.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "byte_reader.h"

constexpr uint16_t DOS_SIGNATURE = 0x5A4D;     // "MZ"
constexpr uint32_t PE_SIGNATURE = 0x00004550;  // "PE\0\0"
constexpr uint16_t PE32_MAGIC = 0x010B;
constexpr unsigned DIRECTORY_SLOTS = 16;
constexpr uint64_t SECTION_HEADER_SIZE = 40;
constexpr uint16_t PE_MACHINE_I386 = 0x014C;
constexpr uint16_t PE_MACHINE_AMD64 = 0x8664;
constexpr uint16_t PE_FILE_DLL = 0x2000;
constexpr uint32_t PE_SECTION_CODE = 0x00000020;
constexpr uint32_t PE_SECTION_EXECUTE = 0x20000000;
constexpr uint32_t RESOURCE_TYPE_BITMAP = 2;
constexpr uint32_t RESOURCE_TYPE_VERSION = 16;

struct VersionPair {
    uint16_t major;
    uint16_t minor;
    bool operator==(const VersionPair&) const = default;
};

struct Section {
    std::string name;
    uint32_t virtual_address;
    uint32_t virtual_size;
    uint32_t raw_offset;
    uint32_t raw_size;
    uint32_t characteristics;
    std::vector<uint8_t> contents;  // the bytes the file holds for it
};

struct Export {
    std::string name;  // empty for an export by ordinal only
    uint32_t ordinal;
    uint32_t rva;
    bool forwarded;  // the address names another DLL's export instead
    std::string section;  // where the address lies; empty if in none
    bool in_executable_section;
};

struct Import {
    std::string dll;
    std::vector<std::string> functions;  // by name, or "#ordinal"
};

// A resource is named by a number or, less often, by a text.
struct ResourceName {
    uint32_t id;       // 0 when named by text
    std::string text;  // empty when named by number
};

struct BitmapInfo {
    uint32_t header_size;
    int32_t width;
    int32_t height;  // negative for a top-down bitmap
    uint16_t planes;
    uint16_t bit_count;
    uint32_t compression;  // 0: uncompressed (BI_RGB)
    uint32_t colours_used;
    uint64_t palette_entries;  // what the header implies
    uint64_t expected_size;    // header, palette and pixel rows, if uncompressed
};

struct BitmapResource {
    ResourceName name;
    uint16_t language;
    BitmapInfo info;
    std::vector<uint8_t> data;
};

struct FixedFileInfo {
    uint16_t file_version[4];
    uint16_t product_version[4];
    uint32_t file_flags;
    uint32_t file_os;
    uint32_t file_type;
};

struct VersionStringTable {
    std::string key;  // language and code page in hex, as "040904b0"
    uint16_t language;
    uint16_t code_page;
    std::vector<std::pair<std::string, std::string>> strings;  // in file order
};

struct VersionTranslation {
    uint16_t language;
    uint16_t code_page;
};

struct VersionInfo {
    std::optional<FixedFileInfo> fixed;
    std::vector<VersionStringTable> string_tables;
    std::vector<VersionTranslation> translations;
};

struct VersionResource {
    ResourceName name;
    uint16_t language;
    VersionInfo info;
};

// What the file holds besides its sections: the headers, the padding up to each
// section's file alignment, and a symbol table if there is one.
struct FileLayout {
    uint64_t file_size;
    uint32_t headers_size;       // SizeOfHeaders
    uint32_t file_alignment;
    uint32_t section_alignment;
    uint32_t symbol_table;       // file offset; 0: none
    uint32_t symbol_count;
    uint32_t base_relocations_rva;   // the base relocation directory; 0: none
    uint32_t base_relocations_size;
};

struct PeFile {
    uint16_t machine;
    uint16_t characteristics;
    uint32_t time_stamp;  // seconds since 1970 when linked; 0: none written
    FileLayout layout;
    bool pe32_plus;
    uint64_t image_base;
    uint16_t subsystem;
    VersionPair subsystem_version;
    VersionPair os_version;
    uint32_t entry_point_rva;  // 0: none
    std::string entry_section;  // empty if it lies in no section
    bool entry_in_executable_section;
    std::vector<Section> sections;
    std::vector<Export> exports;
    std::vector<Import> imports;
    bool has_tls;
    std::vector<BitmapResource> bitmaps;
    std::vector<VersionResource> versions;
};

PeFile read_pe_file(ByteSpan bytes);
// Reads the file at path; a file that cannot be read is a PeFormatError too.
PeFile load_pe_file(const std::string& path);

inline bool is_dll(const PeFile& pe) { return (pe.characteristics & PE_FILE_DLL) != 0; }
inline bool is_executable(const Section& section) {
    return (section.characteristics & PE_SECTION_EXECUTE) != 0;
}
// The section whose address range holds rva, or null.
const Section* section_containing(const std::vector<Section>& sections, uint64_t rva);

// Parsers of single resources, used by read_pe_file and open to tests.
BitmapInfo read_bitmap_info(ByteSpan data);
VersionInfo read_version_info(ByteSpan data);
