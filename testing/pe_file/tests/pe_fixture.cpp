/*
 * Builds small PE images in memory, along with the export, import, resource, bitmap and version
 * data that go into their sections. The section data builders take the address their section will
 * have, so a caller first asks next_section_rva, then builds the data, enters it in the fixture's
 * directories and adds the section before any other. build_pe finally turns the fixture into file
 * bytes. Both it and next_section_rva derive addresses from the same layout function, and a
 * section's file offset equals its address. module_fixture runs this whole sequence for a complete
 * module.
 */
#include "pe_fixture.h"

#include <algorithm>

namespace {

// Also spaces the sections in the file. That agrees with the file alignment of 0x200 written in
// the header, since 0x1000 is a multiple of it.
constexpr uint32_t SECTION_ALIGNMENT = 0x1000;
constexpr std::size_t PE_OFFSET = 0x40;
// Skips the 4-byte signature and the 20-byte file header, giving 0x58.
constexpr std::size_t OPTIONAL_OFFSET = PE_OFFSET + 24;

// Rounds up by integer division: 0x1010 with alignment 0x1000 gives 0x2000, while 0x1000 stays as
// it is. The alignment must not be zero.
uint32_t align_up(uint32_t value, uint32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// Aligns relative to the start of this buffer. For section data that is also alignment in the
// image, because sections start on 0x1000 boundaries.
void pad_to(Bytes& bytes, std::size_t alignment) {
    while (bytes.size() % alignment != 0) bytes.push_back(0);
}

void append_text(Bytes& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

// Widens one char to one code unit, which is right for ASCII only; UTF-8 sequences would not be
// decoded.
Bytes utf16(const std::string& ascii, bool terminated) {
    Bytes bytes;
    for (char c : ascii) append_u16(bytes, static_cast<uint8_t>(c));
    if (terminated) append_u16(bytes, 0);
    return bytes;
}

// Returns one address more than there are sections: the last is the first free address, used both
// for the next section and as the image size.
std::vector<uint32_t> section_rvas(const std::vector<FixtureSection>& sections) {
    std::vector<uint32_t> rvas;
    uint32_t rva = SECTION_ALIGNMENT;
    for (const FixtureSection& section : sections) {
        rvas.push_back(rva);
        const uint32_t extent = std::max<uint32_t>(static_cast<uint32_t>(section.data.size()), section.virtual_size);
        // An empty section counts as one byte, so it still gets an address of its own. A section
        // of 16 bytes at 0x1000 puts the next at 0x2000.
        rva = align_up(rva + std::max<uint32_t>(extent, 1), SECTION_ALIGNMENT);
    }
    rvas.push_back(rva);
    return rvas;
}

}  // namespace

// Writes little-endian into bytes that must already exist; the append functions grow the buffer
// first.
void put_u16(Bytes& bytes, std::size_t offset, uint16_t value) {
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}
void put_u32(Bytes& bytes, std::size_t offset, uint32_t value) {
    put_u16(bytes, offset, static_cast<uint16_t>(value));
    put_u16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}
void append_u16(Bytes& bytes, uint16_t value) {
    bytes.resize(bytes.size() + 2);
    put_u16(bytes, bytes.size() - 2, value);
}
void append_u32(Bytes& bytes, uint32_t value) {
    bytes.resize(bytes.size() + 4);
    put_u32(bytes, bytes.size() - 4, value);
}

uint32_t next_section_rva(const PeFixture& fixture) { return section_rvas(fixture.sections).back(); }

// Leaves the data directories alone, so the caller must enter the address and size there. A
// virtual_size of 0 stands for the size of the data.
uint32_t add_section(PeFixture& fixture, std::string name, uint32_t characteristics, Bytes data,
                     uint32_t virtual_size) {
    // Must come before push_back, after which the result would be the address behind this section.
    const uint32_t rva = next_section_rva(fixture);
    fixture.sections.push_back({std::move(name), characteristics, std::move(data), virtual_size});
    return rva;
}

Bytes build_pe(const PeFixture& fixture) {
    const std::vector<uint32_t> rvas = section_rvas(fixture.sections);
    // 16 directory entries of 8 bytes, after 112 bytes of other fields in PE32+ or 96 in PE32.
    const std::size_t optional_size = fixture.pe32_plus ? 240 : 224;
    const std::size_t table_offset = OPTIONAL_OFFSET + optional_size;
    // The buffer starts zeroed, so header fields not set below read as zero.
    Bytes file(std::max<std::size_t>(rvas.front(), table_offset + 40 * fixture.sections.size()));

    file[0] = 'M';
    file[1] = 'Z';
    put_u32(file, 0x3C, PE_OFFSET);
    put_u32(file, PE_OFFSET, 0x00004550);
    put_u16(file, PE_OFFSET + 4, fixture.machine);
    put_u16(file, PE_OFFSET + 6, static_cast<uint16_t>(fixture.sections.size()));
    put_u16(file, PE_OFFSET + 20, static_cast<uint16_t>(optional_size));
    put_u16(file, PE_OFFSET + 22, fixture.characteristics);

    const std::size_t o = OPTIONAL_OFFSET;
    put_u16(file, o, fixture.pe32_plus ? 0x020B : 0x010B);
    put_u32(file, o + 16, fixture.entry_point_rva);
    if (fixture.pe32_plus) {
        // PE32+ has an 8-byte image base at 24; PE32 has a 4-byte one at 28.
        put_u32(file, o + 24, FIXTURE_IMAGE_BASE);
        put_u32(file, o + 28, 0x1);  // the high half: an image base above 4 GiB
    } else {
        put_u32(file, o + 28, FIXTURE_IMAGE_BASE);
    }
    put_u32(file, o + 32, SECTION_ALIGNMENT);
    put_u32(file, o + 36, 0x200);
    put_u16(file, o + 40, fixture.os_version.major);
    put_u16(file, o + 42, fixture.os_version.minor);
    put_u16(file, o + 48, fixture.subsystem_version.major);
    put_u16(file, o + 50, fixture.subsystem_version.minor);
    // The image size is the first free address, and the header size below is the first section's
    // address.
    put_u32(file, o + 56, rvas.back());
    put_u32(file, o + 60, static_cast<uint32_t>(rvas.front()));
    put_u16(file, o + 68, fixture.subsystem);
    // The four stack and heap sizes take 8 bytes each in PE32+ instead of 4, which moves the
    // directory count by 16.
    const std::size_t directories = o + (fixture.pe32_plus ? 108 : 92);
    put_u32(file, directories, 16);
    for (std::size_t i = 0; i < 16; ++i) {
        put_u32(file, directories + 4 + 8 * i, fixture.directories[i][0]);
        put_u32(file, directories + 8 + 8 * i, fixture.directories[i][1]);
    }

    for (std::size_t i = 0; i < fixture.sections.size(); ++i) {
        const FixtureSection& section = fixture.sections[i];
        const std::size_t header = table_offset + 40 * i;
        // A longer name is cut to 8 bytes, a shorter one stays zero-padded, and one of exactly 8
        // has no terminator.
        std::copy_n(section.name.begin(), std::min<std::size_t>(section.name.size(), 8), file.begin() + header);
        const uint32_t size = static_cast<uint32_t>(section.data.size());
        put_u32(file, header + 8, section.virtual_size != 0 ? section.virtual_size : size);
        put_u32(file, header + 12, rvas[i]);
        put_u32(file, header + 16, size);
        // File offset and address are the same number, which lets tests patch the image by
        // address. A section without data gets offset 0.
        put_u32(file, header + 20, size != 0 ? rvas[i] : 0);
        put_u32(file, header + 36, section.characteristics);
        if (size != 0) {
            // Growing the file fills the gap behind the previous section with zeros. The last
            // section ends with its data, unpadded.
            file.resize(std::max<std::size_t>(file.size(), rvas[i] + size));
            std::copy(section.data.begin(), section.data.end(), file.begin() + rvas[i]);
        }
    }
    return file;
}

// Lays out the 40-byte directory, the addresses, name pointers and ordinals, then the texts. Two
// exports put these at 40, 48, 56 and 60. Names keep the order given; they are not sorted.
Bytes export_data(uint32_t section_rva, const std::vector<FixtureExport>& exports) {
    const uint32_t n = static_cast<uint32_t>(exports.size());
    const uint32_t addresses = 40, names = addresses + 4 * n, ordinals = names + 4 * n;
    Bytes bytes(ordinals + 2 * n);
    // The current size is where the text appended next will start, so the pointer must be written
    // first. The name pointers below work the same way.
    put_u32(bytes, 12, section_rva + static_cast<uint32_t>(bytes.size()));
    append_text(bytes, "fixture.gau");
    // The ordinal base: the export at index 0 gets ordinal 1. The ordinal table itself holds
    // indexes without the base.
    put_u32(bytes, 16, 1);
    put_u32(bytes, 20, n);
    put_u32(bytes, 24, n);
    put_u32(bytes, 28, section_rva + addresses);
    put_u32(bytes, 32, section_rva + names);
    put_u32(bytes, 36, section_rva + ordinals);
    for (uint32_t i = 0; i < n; ++i) {
        put_u32(bytes, addresses + 4 * i, exports[i].rva);
        put_u32(bytes, names + 4 * i, section_rva + static_cast<uint32_t>(bytes.size()));
        put_u16(bytes, ordinals + 2 * i, static_cast<uint16_t>(i));
        append_text(bytes, exports[i].name);
    }
    return bytes;
}

// Puts the descriptors first, with a zero one as the end, then for each DLL its lookup table,
// address table, name and function names. Positions are kept as numbers because the buffer may
// move whenever it grows.
Bytes import_data(uint32_t section_rva, const std::vector<FixtureImport>& imports) {
    Bytes bytes(20 * (imports.size() + 1));
    for (std::size_t i = 0; i < imports.size(); ++i) {
        const std::vector<std::string>& functions = imports[i].functions;
        const uint32_t lookup = section_rva + static_cast<uint32_t>(bytes.size());
        // One entry more than there are functions; it stays zero and ends the table.
        bytes.resize(bytes.size() + 4 * (functions.size() + 1));
        const uint32_t addresses = section_rva + static_cast<uint32_t>(bytes.size());
        bytes.resize(bytes.size() + 4 * (functions.size() + 1));
        put_u32(bytes, 20 * i + 0, lookup);
        put_u32(bytes, 20 * i + 12, section_rva + static_cast<uint32_t>(bytes.size()));
        put_u32(bytes, 20 * i + 16, addresses);
        append_text(bytes, imports[i].dll);
        for (std::size_t f = 0; f < functions.size(); ++f) {
            uint32_t thunk;
            if (functions[f].starts_with("#")) {
                // The high bit marks an import by ordinal: "#17" becomes 0x80000011.
                thunk = 0x80000000u | static_cast<uint32_t>(std::stoul(functions[f].substr(1)));
            } else {
                // Hint and name entries must start at even addresses.
                pad_to(bytes, 2);
                thunk = section_rva + static_cast<uint32_t>(bytes.size());
                append_u16(bytes, 0);  // hint
                append_text(bytes, functions[f]);
            }
            // Both tables hold the same values, as in a file not yet loaded; the loader replaces
            // those in the address table.
            put_u32(bytes, lookup - section_rva + 4 * f, thunk);
            put_u32(bytes, addresses - section_rva + 4 * f, thunk);
        }
    }
    return bytes;
}

// Writes the type, name and language tables, then the 16-byte data entries, then the data. One
// resource needs three tables of 24 bytes, a data entry at 72 and data from 88.
Bytes resource_data(uint32_t section_rva, const std::vector<FixtureResource>& resources) {
    struct NameGroup {
        uint32_t id;
        std::vector<const FixtureResource*> languages;
    };
    struct TypeGroup {
        uint32_t type;
        std::vector<NameGroup> names;
    };
    std::vector<TypeGroup> types;
    for (const FixtureResource& r : resources) {
        // Only neighbours are grouped, so resources of one type, and of one id within it, must
        // stand together or the type or id gets a second entry.
        if (types.empty() || types.back().type != r.type) types.push_back({r.type, {}});
        auto& names = types.back().names;
        if (names.empty() || names.back().id != r.id) names.push_back({r.id, {}});
        names.back().languages.push_back(&r);
    }

    auto table_size = [](std::size_t entries) { return 16 + 8 * entries; };
    Bytes bytes(table_size(types.size()));
    // Offset 14 counts the entries with numeric ids; the count of named entries at 12 stays zero.
    auto start_table = [&](std::size_t at, std::size_t entries) { put_u16(bytes, at + 14, static_cast<uint16_t>(entries)); };
    start_table(0, types.size());
    // The data entries follow all the tables, so their positions are unknown until the tables are
    // complete. Each leaf remembers the field to fill in then.
    std::vector<std::pair<std::size_t, const FixtureResource*>> leaves;  // entry field, resource
    for (std::size_t t = 0; t < types.size(); ++t) {
        const std::size_t type_table = bytes.size();
        put_u32(bytes, 16 + 8 * t, types[t].type);
        // The high bit says that the entry leads to another table. The rest is an offset from the
        // start of the section, not an address.
        put_u32(bytes, 20 + 8 * t, 0x80000000u | static_cast<uint32_t>(type_table));
        bytes.resize(bytes.size() + table_size(types[t].names.size()));
        start_table(type_table, types[t].names.size());
        for (std::size_t n = 0; n < types[t].names.size(); ++n) {
            const NameGroup& name = types[t].names[n];
            const std::size_t name_table = bytes.size();
            put_u32(bytes, type_table + 16 + 8 * n, name.id);
            put_u32(bytes, type_table + 20 + 8 * n, 0x80000000u | static_cast<uint32_t>(name_table));
            bytes.resize(bytes.size() + table_size(name.languages.size()));
            start_table(name_table, name.languages.size());
            for (std::size_t l = 0; l < name.languages.size(); ++l) {
                put_u32(bytes, name_table + 16 + 8 * l, name.languages[l]->language);
                leaves.emplace_back(name_table + 20 + 8 * l, name.languages[l]);
            }
        }
    }
    std::vector<std::size_t> entries;
    for (const auto& leaf : leaves) {
        put_u32(bytes, leaf.first, static_cast<uint32_t>(bytes.size()));
        entries.push_back(bytes.size());
        bytes.resize(bytes.size() + 16);
    }
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        pad_to(bytes, 8);
        // Unlike the offsets in the tables, a data entry holds an image address.
        put_u32(bytes, entries[i], section_rva + static_cast<uint32_t>(bytes.size()));
        put_u32(bytes, entries[i] + 4, static_cast<uint32_t>(leaves[i].second->data.size()));
        bytes.insert(bytes.end(), leaves[i].second->data.begin(), leaves[i].second->data.end());
    }
    return bytes;
}

// Makes a bitmap as resources store it, without a file header, and with palette and pixels all
// zero. The compression value is only recorded: the pixel data has the uncompressed size.
Bytes bitmap_data(int32_t width, int32_t height, uint16_t bit_count, uint32_t compression, uint32_t colours_used) {
    Bytes bytes(40);
    put_u32(bytes, 0, 40);
    put_u32(bytes, 4, static_cast<uint32_t>(width));
    put_u32(bytes, 8, static_cast<uint32_t>(height));
    put_u16(bytes, 12, 1);
    put_u16(bytes, 14, bit_count);
    put_u32(bytes, 16, compression);
    put_u32(bytes, 32, colours_used);
    // Without an explicit count, up to 8 bits per pixel means a full palette, such as 256 colours
    // for 8 bits; deeper bitmaps get none.
    const std::size_t palette = colours_used != 0 ? colours_used : bit_count <= 8 ? (1u << bit_count) : 0;
    // Rows are rounded up to 4 bytes: 10 pixels of 8 bits take (80 + 31) / 32 * 4 = 12 bytes.
    const std::size_t row = (static_cast<std::size_t>(width) * bit_count + 31) / 32 * 4;
    // A negative height marks a bitmap stored top row first, so its magnitude gives the number of
    // rows.
    bytes.resize(bytes.size() + 4 * palette + row * static_cast<std::size_t>(height < 0 ? -height : height));
    return bytes;
}

// Serialises a node and, by recursion, its children. Padding is counted from the node's own start,
// which works because children are appended at multiples of 4.
Bytes version_node_bytes(const FixtureVersionNode& node) {
    Bytes bytes(6);
    // Text values (type 1) are measured in UTF-16 units, terminator included, and binary ones in
    // bytes.
    put_u16(bytes, 2, static_cast<uint16_t>(node.type == 1 ? node.value.size() / 2 : node.value.size()));
    put_u16(bytes, 4, node.type);
    const Bytes key = utf16(node.key, true);
    bytes.insert(bytes.end(), key.begin(), key.end());
    pad_to(bytes, 4);
    bytes.insert(bytes.end(), node.value.begin(), node.value.end());
    for (const FixtureVersionNode& child : node.children) {
        pad_to(bytes, 4);
        const Bytes child_bytes = version_node_bytes(child);
        bytes.insert(bytes.end(), child_bytes.begin(), child_bytes.end());
    }
    // Known only once the children are in. The padding between children counts towards this length
    // but not towards theirs.
    put_u16(bytes, 0, static_cast<uint16_t>(bytes.size()));
    return bytes;
}

FixtureVersionNode version_text(const std::string& key, const std::string& value) {
    return {key, 1, utf16(value, true), {}};
}

Bytes version_data(const FixtureVersion& version) {
    Bytes fixed;
    append_u32(fixed, 0xFEEF04BD);
    append_u32(fixed, 0x00010000);
    // Puts the first part of each pair in the high half: 1, 2, 3, 4 becomes 0x00010002 and
    // 0x00030004.
    auto append_version = [&](const uint16_t (&parts)[4]) {
        append_u32(fixed, static_cast<uint32_t>(parts[0]) << 16 | parts[1]);
        append_u32(fixed, static_cast<uint32_t>(parts[2]) << 16 | parts[3]);
    };
    append_version(version.file_version);
    append_version(version.product_version);
    append_u32(fixed, 0x3F);       // flags mask
    append_u32(fixed, 0);          // flags
    append_u32(fixed, 0x00040004);  // NT, 32-bit Windows
    append_u32(fixed, 2);          // a DLL
    // 40 bytes are written so far; the remaining subtype and date fields stay zero.
    fixed.resize(52);

    // The table's key and the translations are separate inputs, so a fixture can make them
    // disagree.
    FixtureVersionNode table{version.table_key, 1, {}, {}};
    for (const auto& [key, value] : version.strings) table.children.push_back(version_text(key, value));
    Bytes pairs;
    for (const auto& [language, code_page] : version.translations) {
        append_u16(pairs, language);
        append_u16(pairs, code_page);
    }
    const FixtureVersionNode root{
        "VS_VERSION_INFO",
        0,
        fixed,
        {{"StringFileInfo", 1, {}, {table}}, {"VarFileInfo", 1, {}, {{"Translation", 0, pairs, {}}}}}};
    return version_node_bytes(root);
}

// The order of sections matters: .text and .data come first so that they land on the fixed module
// addresses used for the entry point and the exports.
PeFixture module_fixture(const ModuleFixtureOptions& options) {
    PeFixture fixture;
    Bytes code = {0xB8, 0x01, 0x00, 0x00, 0x00, 0xC2, 0x0C, 0x00};  // mov eax, 1; ret 12
    code.insert(code.end(), options.code.begin(), options.code.end());
    add_section(fixture, ".text", CODE_SECTION, code);
    add_section(fixture, ".data", DATA_SECTION, Bytes(64));
    fixture.entry_point_rva = options.entry_in_code ? MODULE_CODE_RVA : MODULE_DATA_RVA;

    std::vector<FixtureExport> exports;
    // Exports marked as code all point at the start of .text. The others are spaced 16 bytes apart
    // by index, so the 64 bytes of .data hold the first four.
    for (std::size_t i = 0; i < options.exports.size(); ++i)
        exports.push_back({options.exports[i].first,
                           options.exports[i].second ? MODULE_CODE_RVA : MODULE_DATA_RVA + 16 * static_cast<uint32_t>(i)});
    const uint32_t export_rva = next_section_rva(fixture);
    Bytes export_bytes = export_data(export_rva, exports);
    fixture.directories[0][0] = export_rva;
    // Covers the names too, as the reader tells forwarders by whether their address falls in this
    // range.
    fixture.directories[0][1] = static_cast<uint32_t>(export_bytes.size());
    add_section(fixture, ".edata", READ_ONLY_SECTION, std::move(export_bytes));

    // Without imports there is neither a section nor a directory entry, and later sections move
    // down.
    if (!options.imports.empty()) {
        const uint32_t rva = next_section_rva(fixture);
        Bytes bytes = import_data(rva, options.imports);
        fixture.directories[1][0] = rva;
        // Counts only the descriptors and their end entry, 60 bytes for two DLLs, not the tables
        // and names behind them.
        fixture.directories[1][1] = static_cast<uint32_t>(20 * (options.imports.size() + 1));
        add_section(fixture, ".idata", DATA_SECTION, std::move(bytes));
    }
    if (!options.resources.empty()) {
        const uint32_t rva = next_section_rva(fixture);
        Bytes bytes = resource_data(rva, options.resources);
        fixture.directories[2][0] = rva;
        fixture.directories[2][1] = static_cast<uint32_t>(bytes.size());
        add_section(fixture, ".rsrc", READ_ONLY_SECTION, std::move(bytes));
    }
    // Added last, so they don't shift the addresses of the sections above.
    for (const FixtureSection& section : options.extra_sections)
        add_section(fixture, section.name, section.characteristics, section.data, section.virtual_size);
    return fixture;
}
