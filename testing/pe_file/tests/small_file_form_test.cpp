// The small-file check passes a compact module and reports each way a file can
// carry more than it needs or lose what the loader needs.

#include "shipped_module_checks.h"

#include <gtest/gtest.h>

#include <functional>

#include "case_names.h"
#include "pe_fixture.h"

namespace {

// One relocation block for page 0x1000: header and two entries.
Bytes relocation_block() {
    // Each block is an 8-byte header (page address, then total size) followed by two-byte entries,
    // so 8 + 2 * 2 gives the 12 stored as its size. An entry keeps its type in the top four bits
    // and the offset within the page in the rest: 0x3004 is type 3 at 0x1004.
    Bytes block;
    append_u32(block, 0x1000);
    append_u32(block, 12);
    append_u16(block, 0x3004);
    append_u16(block, 0x3010);
    return block;
}

// `used` becomes the virtual size while the raw size stays 512, so 512 - used is the section's
// padding. The contents are zero-filled to 512 bytes to match the raw size.
Section section(std::string name, uint32_t rva, uint32_t raw_offset, uint32_t used, Bytes contents) {
    Section s{};
    s.name = std::move(name);
    s.virtual_address = rva;
    s.virtual_size = used;
    s.raw_offset = raw_offset;
    s.raw_size = 512;
    contents.resize(512);
    s.contents = contents;
    return s;
}

// Headers of 512 bytes, then three 512-byte sections, the last holding 12 bytes
// of relocations behind 400 of other data.
PeFile compact_module() {
    PeFile pe{};
    // The file size is 512 bytes of headers plus 3 * 512 of sections. The relocation address lies
    // 400 bytes into .rsrc, and 400 + 12 is the 412 bytes that section uses.
    pe.layout = {.file_size = 2048, .headers_size = 512, .file_alignment = 512, .section_alignment = 4096,
                 .symbol_table = 0, .symbol_count = 0, .base_relocations_rva = 0x3000 + 400,
                 .base_relocations_size = 12};
    Bytes resources(400);
    const Bytes block = relocation_block();
    resources.insert(resources.end(), block.begin(), block.end());
    pe.sections = {section(".text", 0x1000, 512, 500, {}), section(".data", 0x2000, 1024, 300, {}),
                   section(".rsrc", 0x3000, 1536, 412, resources)};
    return pe;
}

TEST(SmallFileForm, ACompactModulePasses) {
    // 512 bytes of headers and 12 + 212 + 100 of padding.
    EXPECT_EQ(bytes_beyond_sections(compact_module()), 2048u - 500 - 300 - 412);
    // The limit equals the module's own count, 836, so reaching the limit exactly must still pass.
    EXPECT_TRUE(has_small_file_form(compact_module(), 2048 - 500 - 300 - 412));
}

struct SmallFormFault {
    const char* fault;
    std::function<void(PeFile&)> spoil;
    const char* reported;
};

// Each entry spoils one property. Taking a byte from .data's virtual size raises the count from
// 836 to 837, just over the limit. Directory sizes of 16 and 10 miss the 12-byte block on either
// side: four bytes left over, or a block cut short.
const SmallFormFault SMALL_FORM_FAULTS[] = {
    {"symbol table kept", [](PeFile& pe) { pe.layout.symbol_table = 2048, pe.layout.symbol_count = 90; },
     "symbol table of 90 symbols"},
    {"file alignment 4096", [](PeFile& pe) { pe.layout.file_alignment = 4096; }, "file alignment 4096"},
    {"section alignment 512", [](PeFile& pe) { pe.layout.section_alignment = 512; }, "section alignment 512"},
    {"one byte more padding", [](PeFile& pe) { pe.sections[1].virtual_size -= 1; }, "bytes beyond its sections"},
    {"no relocations", [](PeFile& pe) { pe.layout.base_relocations_rva = 0; }, "no base relocations"},
    {"relocations outside every section", [](PeFile& pe) { pe.layout.base_relocations_rva = 0x9000; },
     "outside the file-backed bytes"},
    {"relocation directory longer than its blocks", [](PeFile& pe) { pe.layout.base_relocations_size = 16; },
     "do not fill"},
    {"relocation directory cutting a block", [](PeFile& pe) { pe.layout.base_relocations_size = 10; },
     "do not fill"},
};

class SmallFormFaults : public testing::TestWithParam<SmallFormFault> {};

TEST_P(SmallFormFaults, AreReported) {
    // The module is built anew for each case, so one fault cannot carry over into the next.
    PeFile pe = compact_module();
    GetParam().spoil(pe);
    const testing::AssertionResult result = has_small_file_form(pe, 2048 - 500 - 300 - 412);
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find(GetParam().reported), std::string::npos) << result.message();
}

INSTANTIATE_TEST_SUITE_P(EachFault, SmallFormFaults, testing::ValuesIn(SMALL_FORM_FAULTS),
                         fault_name<SmallFormFault>);

}  // namespace
