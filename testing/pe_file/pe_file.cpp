/*
 * Turns the bytes of a PE file, 32-bit or 64-bit, into a PeFile in one pass from the DOS header to
 * the resources. The order matters: the sections must be read before the image map is built,
 * because exports, imports and resources are found by address through them. A structure that does
 * not fit the file ends the pass with a PeFormatError, so no half-filled result is returned. On
 * its way up the error gains the resource it concerns and, in load_pe_file, the path.
 */
#include "pe_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "image_map.h"

namespace {

constexpr uint16_t PE32_PLUS_MAGIC = 0x020B;
constexpr unsigned EXPORT_DIRECTORY = 0;
constexpr unsigned IMPORT_DIRECTORY = 1;
constexpr unsigned RESOURCE_DIRECTORY = 2;
constexpr unsigned BASE_RELOCATION_DIRECTORY = 5;
constexpr unsigned TLS_DIRECTORY = 9;
constexpr uint64_t SYMBOL_SIZE = 18;

// The 20-byte header behind the PE signature, with its fields in file order. It is filled field by
// field through the checked readers, not copied over the struct.
struct CoffHeader {
    uint16_t machine;
    uint16_t section_count;
    uint32_t time_stamp;
    uint32_t symbol_table;
    uint32_t symbol_count;
    uint16_t optional_size;
    uint16_t characteristics;
};

// A name longer than eight characters is "/offset" into the string table that
// follows the symbol table.
std::string section_name(ByteSpan file, ByteSpan field, const CoffHeader& coff) {
    // The name field is eight bytes and has a terminating zero only if the name is shorter; a full
    // field ends at its last byte.
    std::string name(field.begin(), std::find(field.begin(), field.end(), uint8_t{0}));
    if (name.size() < 2 || name[0] != '/' || coff.symbol_table == 0) return name;
    if (!std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; })) return name;
    // With the symbol table at 0x1000 and 10 symbols of 18 bytes, the strings begin at 0x10B4, and
    // "/4" names the text at 0x10B8. At most seven digits fit behind the slash, so the conversion
    // cannot overflow.
    const uint64_t strings = coff.symbol_table + uint64_t{coff.symbol_count} * SYMBOL_SIZE;
    return read_zstring(file, strings + std::stoull(name.substr(1)), "section name " + name);
}

std::vector<Section> read_sections(ByteSpan file, uint64_t table_offset, const CoffHeader& coff) {
    const ByteSpan table =
        sub_bytes(file, table_offset, coff.section_count * SECTION_HEADER_SIZE, "section table");
    std::vector<Section> sections;
    for (uint64_t i = 0; i < coff.section_count; ++i) {
        const ByteSpan header = table.subspan(i * SECTION_HEADER_SIZE, SECTION_HEADER_SIZE);
        Section section{};
        section.name = section_name(file, header.first(8), coff);
        section.virtual_size = read_u32(header, 8, "section table");
        section.virtual_address = read_u32(header, 12, "section table");
        section.raw_size = read_u32(header, 16, "section table");
        section.raw_offset = read_u32(header, 20, "section table");
        section.characteristics = read_u32(header, 36, "section table");
        // Raw data must lie whole within the file, or the read fails here; read_pe_headers cuts it
        // short instead.
        const ByteSpan contents =
            sub_bytes(file, section.raw_offset, section.raw_size, "data of section " + section.name);
        section.contents.assign(contents.begin(), contents.end());
        sections.push_back(std::move(section));
    }
    return sections;
}

// Gives labels such as: bitmap 101, or for a text name: bitmap "LOGO".
std::string resource_label(const char* kind, const ResourceName& name) {
    return std::string(kind) + " " + (name.text.empty() ? std::to_string(name.id) : "\"" + name.text + "\"");
}

// Parse errors of one resource say which resource it was.
template <typename Parse>
auto parse_resource(const char* kind, const RawResource& raw, Parse parse) {
    // Only format errors are caught and given the label; other exceptions pass through unchanged.
    try {
        return parse(raw.data);
    } catch (const PeFormatError& error) {
        throw PeFormatError(resource_label(kind, raw.name) + ": " + error.what());
    }
}

void read_resource_records(const ImageMap& image, DataDirectory directory, PeFile& pe) {
    for (const RawResource& raw : read_resources(image, directory)) {
        // A type named by text has the id 0 and is never one of the two standard types below.
        // Resources of other numbered types are passed over too.
        if (!raw.type.text.empty()) continue;
        if (raw.type.id == RESOURCE_TYPE_BITMAP) {
            // raw.data is only a view, so the bytes are copied for the record to own.
            pe.bitmaps.push_back({raw.name, raw.language, parse_resource("bitmap", raw, read_bitmap_info),
                                  std::vector<uint8_t>(raw.data.begin(), raw.data.end())});
        } else if (raw.type.id == RESOURCE_TYPE_VERSION) {
            pe.versions.push_back({raw.name, raw.language, parse_resource("version", raw, read_version_info)});
        }
    }
}

}  // namespace

PeFile read_pe_file(ByteSpan file) {
    if (read_u16(file, 0, "DOS header") != DOS_SIGNATURE) throw_format_error("DOS header", "no MZ signature");
    const uint32_t pe_offset = read_u32(file, 0x3C, "DOS header");
    if (read_u32(file, pe_offset, "PE signature") != PE_SIGNATURE)
        throw_format_error("PE signature", "missing at " + hex(pe_offset));

    const ByteSpan coff_bytes = sub_bytes(file, uint64_t{pe_offset} + 4, 20, "COFF header");
    const CoffHeader coff{read_u16(coff_bytes, 0, "COFF header"),  read_u16(coff_bytes, 2, "COFF header"),
                          read_u32(coff_bytes, 4, "COFF header"),  read_u32(coff_bytes, 8, "COFF header"),
                          read_u32(coff_bytes, 12, "COFF header"), read_u16(coff_bytes, 16, "COFF header"),
                          read_u16(coff_bytes, 18, "COFF header")};
    const uint64_t optional_offset = uint64_t{pe_offset} + 24;
    // Reads of the optional header go through this slice, so a header declared too short gives an
    // error instead of values taken from the section table behind it.
    const ByteSpan optional = sub_bytes(file, optional_offset, coff.optional_size, "optional header");

    PeFile pe{};
    pe.machine = coff.machine;
    pe.characteristics = coff.characteristics;
    pe.time_stamp = coff.time_stamp;
    const uint16_t magic = read_u16(optional, 0, "optional header");
    if (magic != PE32_MAGIC && magic != PE32_PLUS_MAGIC)
        throw_format_error("optional header", "magic " + hex(magic) + " is neither PE32 nor PE32+");
    pe.pe32_plus = magic == PE32_PLUS_MAGIC;
    pe.entry_point_rva = read_u32(optional, 16, "optional header");
    // PE32+ widens the base to 64 bits by starting it four bytes earlier, at 24 instead of 28.
    // Both forms end at 32, so the fields from there to the subsystem at 68 share their offsets.
    pe.image_base = pe.pe32_plus ? read_u64(optional, 24, "optional header") : read_u32(optional, 28, "optional header");
    pe.os_version = {read_u16(optional, 40, "optional header"), read_u16(optional, 42, "optional header")};
    pe.subsystem_version = {read_u16(optional, 48, "optional header"), read_u16(optional, 50, "optional header")};
    const uint32_t headers_size = read_u32(optional, 60, "optional header");
    pe.layout.file_size = file.size();
    pe.layout.headers_size = headers_size;
    pe.layout.section_alignment = read_u32(optional, 32, "optional header");
    pe.layout.file_alignment = read_u32(optional, 36, "optional header");
    pe.layout.symbol_table = coff.symbol_table;
    pe.layout.symbol_count = coff.symbol_count;
    pe.subsystem = read_u16(optional, 68, "optional header");

    // Four stack and heap sizes before the count are 8 bytes wide in PE32+ instead of 4, which
    // moves it by 16, from 92 to 108.
    const uint64_t count_offset = pe.pe32_plus ? 108 : 92;
    const uint32_t directory_count = read_u32(optional, count_offset, "optional header");
    DataDirectory directories[DIRECTORY_SLOTS] = {};
    // The count comes from the file and may exceed the 16 slots, so it is capped; slots beyond a
    // smaller count stay zero and read as absent.
    for (unsigned i = 0; i < std::min<uint32_t>(directory_count, DIRECTORY_SLOTS); ++i)
        directories[i] = {read_u32(optional, count_offset + 4 + 8 * i, "data directories"),
                          read_u32(optional, count_offset + 8 + 8 * i, "data directories")};

    pe.layout.base_relocations_rva = directories[BASE_RELOCATION_DIRECTORY].rva;
    pe.layout.base_relocations_size = directories[BASE_RELOCATION_DIRECTORY].size;

    pe.sections = read_sections(file, optional_offset + coff.optional_size, coff);
    // The map points at pe.sections rather than copying it, so the vector must not change while
    // the map is in use. A SizeOfHeaders larger than the file is cut to the file's size.
    const ImageMap image{file.first(std::min<std::size_t>(headers_size, file.size())), &pe.sections};

    if (pe.entry_point_rva != 0) {
        if (const Section* section = section_containing(pe.sections, pe.entry_point_rva)) {
            pe.entry_section = section->name;
            pe.entry_in_executable_section = is_executable(*section);
        }
    }
    pe.exports = read_exports(image, directories[EXPORT_DIRECTORY]);
    pe.imports = read_imports(image, directories[IMPORT_DIRECTORY], pe.pe32_plus);
    pe.has_tls = directories[TLS_DIRECTORY].rva != 0 || directories[TLS_DIRECTORY].size != 0;
    read_resource_records(image, directories[RESOURCE_DIRECTORY], pe);
    return pe;
}

PeFile load_pe_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PeFormatError(path + ": cannot be opened");
    // istreambuf_iterator takes each byte as it is, where istream_iterator would skip whitespace.
    // The buffer outlives the parse, which is given only a view of it.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw PeFormatError(path + ": cannot be read");
    try {
        return read_pe_file(bytes);
    } catch (const PeFormatError& error) {
        throw PeFormatError(path + ": " + error.what());
    }
}
