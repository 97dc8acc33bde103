#pragma once

// Small PE images made in memory, so the reader's tests can show each field and
// each fault with a file of a few kilobytes. Sections are laid out one after the
// other, each at a file offset equal to its RVA; content builders take the RVA
// their bytes will live at (next_section_rva) because the structures inside
// point at each other by RVA.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pe_file.h"

using Bytes = std::vector<uint8_t>;

constexpr uint32_t FIXTURE_IMAGE_BASE = 0x10000000;
constexpr uint32_t SECTION_READ = 0x40000000;
constexpr uint32_t SECTION_WRITE = 0x80000000;
constexpr uint32_t SECTION_DATA = 0x00000040;
constexpr uint32_t CODE_SECTION = PE_SECTION_CODE | PE_SECTION_EXECUTE | SECTION_READ;
constexpr uint32_t DATA_SECTION = SECTION_DATA | SECTION_READ | SECTION_WRITE;
constexpr uint32_t READ_ONLY_SECTION = SECTION_DATA | SECTION_READ;
constexpr uint16_t DLL_CHARACTERISTICS = 0x2102;  // executable image, 32-bit words, DLL

struct FixtureSection {
    std::string name;
    uint32_t characteristics;
    Bytes data;
    uint32_t virtual_size;  // 0: the data's size
};

struct PeFixture {
    uint16_t machine = PE_MACHINE_I386;
    uint16_t characteristics = DLL_CHARACTERISTICS;
    bool pe32_plus = false;
    uint16_t subsystem = 2;
    VersionPair subsystem_version{4, 0};
    VersionPair os_version{4, 0};
    uint32_t entry_point_rva = 0;
    std::vector<FixtureSection> sections;
    uint32_t directories[16][2] = {};  // rva, size
};

// Where the next section added to the fixture will start.
uint32_t next_section_rva(const PeFixture& fixture);
// Adds a section and returns its RVA.
uint32_t add_section(PeFixture& fixture, std::string name, uint32_t characteristics, Bytes data,
                     uint32_t virtual_size = 0);
Bytes build_pe(const PeFixture& fixture);

// Little-endian writing into a byte vector.
void put_u16(Bytes& bytes, std::size_t offset, uint16_t value);
void put_u32(Bytes& bytes, std::size_t offset, uint32_t value);
void append_u16(Bytes& bytes, uint16_t value);
void append_u32(Bytes& bytes, uint32_t value);

struct FixtureExport {
    std::string name;
    uint32_t rva;
};
Bytes export_data(uint32_t section_rva, const std::vector<FixtureExport>& exports);

struct FixtureImport {
    std::string dll;
    std::vector<std::string> functions;  // "#n" imports by ordinal n
};
Bytes import_data(uint32_t section_rva, const std::vector<FixtureImport>& imports);

struct FixtureResource {
    uint32_t type;
    uint32_t id;
    uint16_t language;
    Bytes data;
};
// Resources of one type must be listed together.
Bytes resource_data(uint32_t section_rva, const std::vector<FixtureResource>& resources);

// A packed DIB: BITMAPINFOHEADER, palette and zero pixels.
Bytes bitmap_data(int32_t width, int32_t height, uint16_t bit_count = 8, uint32_t compression = 0,
                  uint32_t colours_used = 0);

struct FixtureVersionNode {
    std::string key;
    uint16_t type;  // 1: text value
    Bytes value;    // for text: UTF-16 with terminator
    std::vector<FixtureVersionNode> children;
};
Bytes version_node_bytes(const FixtureVersionNode& node);
FixtureVersionNode version_text(const std::string& key, const std::string& value);
struct FixtureVersion {
    uint16_t file_version[4] = {1, 2, 0, 0};
    uint16_t product_version[4] = {1, 2, 0, 0};
    std::string table_key = "040904b0";
    std::vector<std::pair<std::string, std::string>> strings;
    std::vector<std::pair<uint16_t, uint16_t>> translations = {{0x0409, 1200}};
};
Bytes version_data(const FixtureVersion& version);

// A fixture of a well-formed shipped module, and the knobs the tests turn to
// spoil it one way at a time.
struct ModuleFixtureOptions {
    std::vector<std::pair<std::string, bool>> exports = {{"Linkage", false}, {"ImportTable", false}};  // in code?
    std::vector<FixtureImport> imports = {{"KERNEL32.dll", {"GetTickCount"}}, {"USER32.dll", {"wsprintfA"}}};
    bool entry_in_code = true;
    std::vector<FixtureSection> extra_sections;
    Bytes code;  // appended to the entry's code
    std::vector<FixtureResource> resources;
};
PeFixture module_fixture(const ModuleFixtureOptions& options);
// The RVAs module_fixture gives its code and data.
constexpr uint32_t MODULE_CODE_RVA = 0x1000;
constexpr uint32_t MODULE_DATA_RVA = 0x2000;
