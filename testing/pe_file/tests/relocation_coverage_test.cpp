// The two-bases proof on a small image linked twice in memory: a complete
// table passes, and each way a table can miss or misname an address is found.

#include "relocation_coverage.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "case_names.h"
#include "pe_fixture.h"

namespace {

constexpr uint32_t CODE = 0x1000;
constexpr uint32_t DATA = 0x2000;
constexpr uint32_t RELOCATIONS = 0x3000;
constexpr uint32_t SECTION_SIZE = 0x200;

// One link of the image: the words it holds, and the addresses its relocation
// table names.
struct Link {
    uint32_t base;
    std::map<uint32_t, uint32_t> words;  // rva: value
    // In any order: the faults below append entries lower than the ones already there.
    std::vector<uint32_t> entries;
};

// An address in code (an instruction's operand, not on a word boundary), two
// in the records, and a constant that is no address.
Link linked_at(uint32_t base) {
    Link link{base, {}, {}};
    for (uint32_t rva : {CODE + 0x11, DATA + 0x10, DATA + 0x24}) {
        // All three words hold the same address, 0x3A402080 at HOME and 0x4C742080 at ELSEWHERE,
        // so each moves by exactly the distance between the bases.
        link.words[rva] = base + DATA + 0x80;
        link.entries.push_back(rva);
    }
    link.words[DATA + 0x40] = 0x12345678;
    return link;
}

// Groups the addresses by 4 KiB page, one block a page in ascending order. 0x1011 becomes entry
// 0x3011 in the block for page 0x1000: type 3 above a 12-bit offset.
Bytes relocation_blocks(std::vector<uint32_t> entries) {
    std::map<uint32_t, std::vector<uint16_t>> pages;
    for (uint32_t rva : entries) pages[rva & ~0xFFFu].push_back(static_cast<uint16_t>(0x3000 | (rva & 0xFFF)));
    Bytes bytes;
    for (auto& [page, offsets] : pages) {
        // A zero entry as padding keeps the block's size a multiple of four: one address gives 8 +
        // 2 * 2 = 12 bytes.
        if (offsets.size() % 2 != 0) offsets.push_back(0);
        append_u32(bytes, page);
        append_u32(bytes, static_cast<uint32_t>(8 + 2 * offsets.size()));
        for (uint16_t entry : offsets) append_u16(bytes, entry);
    }
    return bytes;
}

Section section(std::string name, uint32_t rva, Bytes contents) {
    Section s{};
    s.name = std::move(name);
    s.virtual_address = rva;
    s.virtual_size = SECTION_SIZE;
    s.raw_size = SECTION_SIZE;
    // Fills up with zeros, so the raw data covers the whole extent.
    contents.resize(SECTION_SIZE);
    s.contents = std::move(contents);
    return s;
}

PeHeaders headers(const Link& link) {
    PeHeaders pe{};
    pe.image_base = link.base;
    pe.image_size = 0x4000;
    Bytes code(SECTION_SIZE), data(SECTION_SIZE);
    // A word must start at most 0x1FC into its page to fit the section. Anything from DATA upwards
    // lands in the data section.
    for (const auto& [rva, value] : link.words) put_u32(rva < DATA ? code : data, rva % 0x1000, value);
    const Bytes relocations = relocation_blocks(link.entries);
    // The size is that of the blocks alone, taken before section() pads them with zeros to 0x200.
    pe.directories[BASE_RELOCATION_DIRECTORY_SLOT] = {RELOCATIONS, static_cast<uint32_t>(relocations.size())};
    pe.sections = {section(".text", CODE, code), section(".data", DATA, data),
                   section(".rsrc", RELOCATIONS, relocations)};
    return pe;
}

constexpr uint32_t HOME = 0x3A400000;
// The distance has a zero low half, so the two links' addresses differ only in their upper two
// bytes. An uncovered address is therefore first noticed two bytes in: the one at 0x1011 is
// reported at 0x1013.
constexpr uint32_t ELSEWHERE = HOME + 0x12340000;

TEST(RelocationCoverage, ACompleteTablePasses) {
    EXPECT_TRUE(has_complete_relocations(headers(linked_at(HOME)), headers(linked_at(ELSEWHERE))));
}

struct CoverageFault {
    const char* fault;
    std::function<void(Link& home, Link& elsewhere)> spoil;
    // A part of the message is enough, as one fault can cause several problems.
    const char* reported;
};

void drop_entry(Link& link, uint32_t rva) { std::erase(link.entries, rva); }

// Most faults change both links alike, because tables that differ would end the proof before it
// looked at any word. The last two spoil one link to trigger just those early checks.
const CoverageFault COVERAGE_FAULTS[] = {
    {"an address in code left out",
     [](Link& h, Link& e) { drop_entry(h, CODE + 0x11), drop_entry(e, CODE + 0x11); },
     "differ at 0x1013 in .text, which no relocation entry covers"},
    {"an address in the records left out",
     [](Link& h, Link& e) { drop_entry(h, DATA + 0x24), drop_entry(e, DATA + 0x24); },
     "differ at 0x2026 in .data"},
    {"an entry on a constant",
     [](Link& h, Link& e) { h.entries.push_back(DATA + 0x40), e.entries.push_back(DATA + 0x40); },
     "names a word that is 0x12345678 at both bases"},
    {"an address that moves by another distance", [](Link&, Link& e) { e.words[DATA + 0x10] += 0x1000; },
     "moves by 0x12341000, not by 0x12340000"},
    {"two entries on one word",
     [](Link& h, Link& e) { h.entries.push_back(DATA + 0x12), e.entries.push_back(DATA + 0x12); },
     "the entries for 0x2010 and 0x2012 overlap"},
    {"an entry past every section",
     [](Link& h, Link& e) { h.entries.push_back(0x5000), e.entries.push_back(0x5000); },
     "names no word inside a section"},
    {"both links at one base", [](Link&, Link& e) { e = linked_at(HOME); }, "both links have the base 0x3a400000"},
    {"tables that differ", [](Link&, Link& e) { drop_entry(e, DATA + 0x10); }, "relocation tables differ"},
};

class CoverageFaults : public testing::TestWithParam<CoverageFault> {};

TEST_P(CoverageFaults, AreFound) {
    Link home = linked_at(HOME);
    Link elsewhere = linked_at(ELSEWHERE);
    GetParam().spoil(home, elsewhere);
    const testing::AssertionResult result = has_complete_relocations(headers(home), headers(elsewhere));
    ASSERT_FALSE(result);
    // Searches the whole message. The entry at 0x2012, for example, overlaps its neighbour and
    // also names a word that moves by only 0x1234.
    EXPECT_NE(std::string(result.message()).find(GetParam().reported), std::string::npos) << result.message();
}

INSTANTIATE_TEST_SUITE_P(EachFault, CoverageFaults, testing::ValuesIn(COVERAGE_FAULTS), fault_name<CoverageFault>);

TEST(RelocationCoverage, ABrokenTableIsReportedInsteadOfCompared) {
    PeHeaders home = headers(linked_at(HOME));
    // The table's 24 bytes become 28, and the four left over are too few for another block header.
    // The problem must come back from reading the table, before any entry is compared.
    home.directories[BASE_RELOCATION_DIRECTORY_SLOT].size += 4;
    const testing::AssertionResult result = has_complete_relocations(home, headers(linked_at(ELSEWHERE)));
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("cut off by the directory's end"), std::string::npos)
        << result.message();
}

}  // namespace
