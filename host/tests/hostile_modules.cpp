// Makes damaged copies of a shipped module, one per kind of damage a broken or
// hostile file can hold, for the tests that run panelhost.exe on them
// (tests/faults.cmake names each copy and the one line it must give).
//
//     hostile_modules SHIPPED.gau OUT_DIR
//
// The module is 32-bit: its records are read with 4-byte pointers, whatever
// this program's own pointers are.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "pe_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t get32(const Bytes& b, uint64_t at) {
    if (at + 4 > b.size()) throw std::runtime_error("offset past the file's end");
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

void put32(Bytes& b, uint64_t at, uint32_t v) {
    if (at + 4 > b.size()) throw std::runtime_error("offset past the file's end");
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Where the module's records and resources lie in the file.
struct Places {
    const PeFile& pe;

    uint64_t file_offset(uint64_t rva) const {
        const Section* s = section_containing(pe.sections, rva);
        if (s == nullptr) throw std::runtime_error("address in no section");
        return s->raw_offset + (rva - s->virtual_address);
    }
    uint64_t of_address(const Bytes& b, uint64_t pointer_at) const {
        return file_offset(get32(b, pointer_at) - pe.image_base);
    }
    uint64_t linkage() const {
        for (const Export& e : pe.exports) {
            if (e.name == "Linkage") return file_offset(e.rva);
        }
        throw std::runtime_error("no Linkage export");
    }
    // The 32-bit records: the gauge table follows six words of the Linkage; a
    // header's elements_list is its third word. (The element records are
    // filled in when the module starts, so damage to them in the file does not
    // last; the native record check tests cover them.)
    uint64_t gauge_table(const Bytes&) const { return linkage() + 24; }
    uint64_t first_header(const Bytes& b) const { return of_address(b, gauge_table(b)); }
    uint64_t elements_list(const Bytes& b) const { return first_header(b) + 8; }

    // The characteristics word of the section header of the section that
    // holds the Linkage record.
    uint64_t linkage_section_flags(const Bytes& b) const {
        uint32_t linkage_rva = 0;
        for (const Export& e : pe.exports) {
            if (e.name == "Linkage") linkage_rva = e.rva;
        }
        return section_flags(b, linkage_rva);
    }
    // The same for the section that holds `rva`.
    uint64_t section_flags(const Bytes& b, uint32_t rva) const {
        const Section* holder = section_containing(pe.sections, rva);
        if (holder == nullptr) throw std::runtime_error("the address lies in no section");
        const uint32_t pe_header = get32(b, 0x3C);
        const uint32_t optional_size = get32(b, pe_header + 20) & 0xFFFF;
        const uint64_t table = pe_header + 24 + optional_size;
        for (size_t i = 0; i < pe.sections.size(); ++i) {
            if (&pe.sections[i] == holder) return table + 40 * i + 36;
        }
        throw std::runtime_error("no section header for the address's section");
    }

    // The resource directory, and the entries on the way to bitmap `id`.
    uint64_t resources_rva() const {
        for (const Section& s : pe.sections) {
            if (s.name == ".rsrc") return s.virtual_address;
        }
        throw std::runtime_error("no resource section");
    }
    uint64_t resources() const {
        for (const Section& s : pe.sections) {
            if (s.name == ".rsrc") return s.raw_offset;
        }
        throw std::runtime_error("no resource section");
    }
    uint64_t entry_for(const Bytes& b, uint64_t directory, uint32_t id) const {
        const uint32_t counts = get32(b, directory + 12);
        const uint32_t n = (counts & 0xFFFF) + (counts >> 16);
        for (uint32_t i = 0; i < n; ++i) {
            const uint64_t e = directory + 16 + 8ull * i;
            if (get32(b, e) == id) return e;
        }
        throw std::runtime_error("no resource entry " + std::to_string(id));
    }
    uint64_t subdirectory(const Bytes& b, uint64_t entry) const {
        return resources() + (get32(b, entry + 4) & 0x7FFFFFFFu);
    }
    uint64_t bitmap_type_entry(const Bytes& b) const { return entry_for(b, resources(), 2); }
    uint64_t bitmap_data_entry(const Bytes& b, uint32_t id) const {
        const uint64_t by_id = entry_for(b, subdirectory(b, bitmap_type_entry(b)), id);
        const uint64_t languages = subdirectory(b, by_id);
        return resources() + get32(b, languages + 16 + 4);
    }
    uint64_t bitmap_bytes(const Bytes& b, uint32_t id) const {
        return file_offset(get32(b, bitmap_data_entry(b, id)));
    }
};

struct Damage {
    const char* name;
    std::function<void(Bytes&, const Places&)> apply;
};

const Damage DAMAGES[] = {
    {"bitmap_claims_13000_square",
     [](Bytes& b, const Places& p) {
         put32(b, p.bitmap_bytes(b, 4096) + 4, 13000);
         put32(b, p.bitmap_bytes(b, 4096) + 8, 13000);
     }},
    {"resource_size_out_of_range",
     [](Bytes& b, const Places& p) { put32(b, p.bitmap_data_entry(b, 4096) + 4, 0x7FFFFFF0u); }},
    {"resource_address_out_of_range",
     [](Bytes& b, const Places& p) { put32(b, p.bitmap_data_entry(b, 4096), 0x7FFFFF00u); }},
    {"resource_directory_byte_flipped",
     [](Bytes& b, const Places& p) { b[p.bitmap_type_entry(b) + 6] ^= 0x7F; }},
    {"gauge_table_bit_flipped",
     [](Bytes& b, const Places& p) {
         put32(b, p.gauge_table(b), get32(b, p.gauge_table(b)) ^ 0x40000000u);
     }},
    {"elements_list_pointer",
     [](Bytes& b, const Places& p) { put32(b, p.elements_list(b), 0x00000100u); }},
    // Mapped with no access at all: neither readable, writable nor executable.
    {"linkage_section_no_access",
     [](Bytes& b, const Places& p) {
         const uint64_t flags = p.linkage_section_flags(b);
         put32(b, flags, get32(b, flags) & ~0xE0000000u);
     }},
    {"resource_section_no_access",
     [](Bytes& b, const Places& p) {
         const uint64_t flags = p.section_flags(b, static_cast<uint32_t>(p.resources_rva()));
         put32(b, flags, get32(b, flags) & ~0xE0000000u);
     }},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hostile_modules SHIPPED.gau OUT_DIR\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        const Bytes shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const PeFile pe = read_pe_file(ByteSpan(shipped.data(), shipped.size()));
        const Places places{pe};
        for (const Damage& d : DAMAGES) {
            Bytes copy = shipped;
            d.apply(copy, places);
            const std::string path = std::string(argv[2]) + "/" + d.name + ".gau";
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(copy.data()),
                      static_cast<std::streamsize>(copy.size()));
            if (!out) throw std::runtime_error("cannot write " + path);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hostile_modules: %s\n", e.what());
        return 1;
    }
    return 0;
}
