// The old loaders' rules on the shipped modules: every module keeps every
// rule, and a copy of one module damaged in one way is refused by the rule it
// breaks, so that no rule passes whatever it is given.

#include "old_loader_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "pe_fixture.h"
#include "shipped_modules.h"

namespace {


// A file that cannot be opened yields no bytes, which read_pe_headers then refuses with a
// PeFormatError. Binary mode keeps Windows from translating line ends.
Bytes module_bytes(const ShippedModule& module) {
    std::ifstream in(shipped_module_file(DIST_DIR, module), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ShippedModuleRules : public testing::TestWithParam<ShippedModule> {};

TEST_P(ShippedModuleRules, KeepEveryOldLoaderRule) {
    EXPECT_TRUE(keeps_old_loader_rules(read_pe_headers(module_bytes(GetParam()))));
}

INSTANTIATE_TEST_SUITE_P(Each, ShippedModuleRules, testing::ValuesIn(SHIPPED_MODULES), module_case_name);

// Where the fields a damage changes lie in the file.
struct Offsets {
    // Just behind the four-byte PE signature.
    std::size_t file_header;
    // Behind the 20-byte file header.
    std::size_t optional_header;
    std::size_t section_table;
    // The headers as read before the damage, so addresses are still looked up in the intact
    // layout. Not owned: the PeHeaders must outlive this.
    const PeHeaders* pe;

    std::size_t section(std::size_t index) const { return section_table + 40 * index; }
    // The file offset of an RVA inside a section's raw data.
    std::size_t file_offset(uint32_t rva) const {
        // The first comparison keeps the subtraction from wrapping for an address below the
        // section. The raw size is the limit, since a zero-filled tail has no place in the file.
        for (const Section& s : pe->sections)
            if (rva >= s.virtual_address && rva - s.virtual_address < s.raw_size)
                return s.raw_offset + (rva - s.virtual_address);
        throw PeFormatError("no raw data at " + hex(rva));
    }
};

// Little-endian, with no bounds check: four bytes must exist at the offset. The top byte is cast
// before its shift because it would otherwise be promoted to a signed int, and 0x80 or more would
// reach the sign bit.
uint32_t get_u32(const Bytes& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}
// The sum wraps, so an amount of -0x10u takes 16 away: 0x400 becomes 0x3F0.
void add_u32(Bytes& bytes, std::size_t at, uint32_t amount) { put_u32(bytes, at, get_u32(bytes, at) + amount); }

// The damaged copies are of talvik.gau: code, records, resources and base
// relocations in three sections, as every module has them.
constexpr std::size_t CODE = 0, RECORDS = 1, RESOURCES = 2;

// The rule has to match a loader rule's name exactly, as it is looked up by that text; the fault
// only describes the case in test names and failures.
struct Damage {
    const char* rule;
    const char* fault;
    std::function<void(Bytes&, const Offsets&)> apply;
};

// The numbers added to the offsets are field positions in the PE32 format. In the optional header,
// 16 is the entry point, 28 the image base, 36 the file alignment, 56 the image size and 60 the
// header size; the directories start at 96, eight bytes each, address before size. In a section
// header, 8 is the virtual size, 12 the address, 16 the raw size, 20 the raw offset, and 39 the
// top byte of the flags, whose highest bit means writable.
const Damage DAMAGES[] = {
    {"relocations kept", "marked as stripped",
     [](Bytes& f, const Offsets& o) { f[o.file_header + 18] |= 0x01; }},
    {"image base", "off a 64 KiB boundary", [](Bytes& f, const Offsets& o) { add_u32(f, o.optional_header + 28, 0x1000); }},
    {"image base", "in the shared arena above 2 GiB",
     [](Bytes& f, const Offsets& o) { put_u32(f, o.optional_header + 28, 0x80000000); }},
    {"alignments", "file alignment 0x300", [](Bytes& f, const Offsets& o) { put_u32(f, o.optional_header + 36, 0x300); }},
    {"header size", "headers of 256 bytes", [](Bytes& f, const Offsets& o) { put_u32(f, o.optional_header + 60, 0x100); }},
    {"raw sizes", "code's raw size 16 bytes short",
     [](Bytes& f, const Offsets& o) { add_u32(f, o.section(CODE) + 16, -0x10u); }},
    {"raw data in order", "records on top of the code",
     [](Bytes& f, const Offsets& o) { put_u32(f, o.section(RECORDS) + 20, get_u32(f, o.section(CODE) + 20)); }},
    {"raw data in order", "resources past the end of the file",
     [](Bytes& f, const Offsets& o) { add_u32(f, o.section(RESOURCES) + 16, 0x200); }},
    {"section addresses", "resources half a page on",
     [](Bytes& f, const Offsets& o) { add_u32(f, o.section(RESOURCES) + 12, 0x800); }},
    {"sections adjacent", "code reaching into the records",
     [](Bytes& f, const Offsets& o) { put_u32(f, o.section(CODE) + 8, 0x1800); }},
    {"sections adjacent", "a page left out between two sections",
     [](Bytes& f, const Offsets& o) { add_u32(f, o.section(RESOURCES) + 12, 0x1000); }},
    {"image size", "one page more than the sections", [](Bytes& f, const Offsets& o) { add_u32(f, o.optional_header + 56, 0x1000); }},
    {"image size", "half a page more than the sections", [](Bytes& f, const Offsets& o) { add_u32(f, o.optional_header + 56, 0x800); }},
    {"entry in code", "entry point in the records",
     [](Bytes& f, const Offsets& o) { put_u32(f, o.optional_header + 16, o.pe->sections[RECORDS].virtual_address); }},
    {"import table placement", "records section read-only",
     [](Bytes& f, const Offsets& o) { f[o.section(RECORDS) + 39] &= 0x7F; }},
    {"relocation table placement", "table off a word boundary",
     [](Bytes& f, const Offsets& o) { add_u32(f, o.optional_header + 96 + 8 * 5, 2); }},
    {"relocation table placement", "directory longer than its blocks",
     [](Bytes& f, const Offsets& o) { add_u32(f, o.optional_header + 100 + 8 * 5, 8); }},
    {"relocation blocks", "an entry of a 64-bit type",
     [](Bytes& f, const Offsets& o) {
         // The first entry follows the block's eight-byte header.
         const std::size_t entry = o.file_offset(o.pe->directories[BASE_RELOCATION_DIRECTORY_SLOT].rva) + 8;
         // An entry's type is the high four bits of its second byte; the low four belong to the
         // page offset and are kept. 0x3011 becomes 0xA011, type 10.
         f[entry + 1] = static_cast<uint8_t>((f[entry + 1] & 0x0F) | 0xA0);
     }},
    {"relocation blocks", "an address behind the padding",
     [](Bytes& f, const Offsets& o) {
         const std::size_t block = o.file_offset(o.pe->directories[BASE_RELOCATION_DIRECTORY_SLOT].rva);
         // The size includes the eight-byte header, so the last entry starts at size - 2. The
         // block needs at least two entries, or the second write below would replace the first.
         const std::size_t size = get_u32(f, block + 4);
         put_u16(f, block + 8, 0);                    // padding first
         put_u16(f, block + size - 2, 0x3000);        // and an address last
     }},
};

class DamagedCopies : public testing::TestWithParam<Damage> {};

TEST_P(DamagedCopies, AreRefusedByTheRuleTheyBreak) {
    const Damage& damage = GetParam();
    const LoaderRule* rule = old_loader_rule(damage.rule);
    // Stops a misspelt rule name here, before the pointer is used.
    ASSERT_NE(rule, nullptr) << "no rule \"" << damage.rule << "\"";
    Bytes file = module_bytes({"talvik", "gauges"});
    const PeHeaders intact = read_pe_headers(file);
    // Without this a rule that refuses everything would pass the test below.
    ASSERT_TRUE(keeps_loader_rule(intact, *rule));
    // The section table's start is counted back from its end, 40 bytes a section.
    const Offsets offsets{intact.pe_offset + 4u, intact.pe_offset + 24u,
                          static_cast<std::size_t>(intact.headers_end - 40 * intact.sections.size()), &intact};
    damage.apply(file, offsets);
    // The damaged file must still be readable as headers, since an exception would fail the test.
    // Only the named rule is asked; the damage may break others as well.
    EXPECT_FALSE(keeps_loader_rule(read_pe_headers(file), *rule)) << damage.fault;
}

// GoogleTest wants unique names of letters, digits and underscores. Several damages share a rule,
// so the fault is part of the name: "image_base_off_a_64_KiB_boundary".
std::string damage_name(const testing::TestParamInfo<Damage>& info) {
    std::string name = std::string(info.param.rule) + " " + info.param.fault;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(EachRule, DamagedCopies, testing::ValuesIn(DAMAGES), damage_name);

// Fails when a rule is added without a damage for it. The comparison is by text, which the
// std::string ensures.
TEST(OldLoaderRules, EachHasADamagedCopy) {
    for (const LoaderRule& rule : old_loader_rules()) {
        const bool damaged = std::any_of(std::begin(DAMAGES), std::end(DAMAGES),
                                         [&](const Damage& d) { return std::string(d.rule) == rule.name; });
        EXPECT_TRUE(damaged) << "no damaged copy breaks the rule \"" << rule.name << "\"";
    }
}

}  // namespace
