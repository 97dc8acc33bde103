// The headers and section table, and how the reader meets broken files.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "case_names.h"
#include "pe_fixture.h"

namespace {

// Builds small PE images in memory, reads them back and compares the header fields, section table
// and entry point facts with the values that went in. The plain tests set fixture fields before
// build_pe, or patch the finished bytes for fields the fixture has no member for. The
// parameterised suite starts from a valid one-section image, spoils it in one place and expects a
// PeFormatError whose text names the part at fault. Patches use fixed file offsets, so they hold
// only while build_pe keeps its header layout.
PeFile read(const Bytes& bytes) { return read_pe_file(bytes); }

// Turns the outcome of a read into text that can be searched. Only PeFormatError is caught, so
// another kind of exception escapes and fails the test instead of passing as a reported fault.
std::string format_error_of(const Bytes& bytes) {
    try {
        read_pe_file(bytes);
    } catch (const PeFormatError& error) {
        return error.what();
    }
    // This text contains none of the expected messages, so a spoilt file that still reads makes
    // the test fail and shows why.
    return "(read without error)";
}

// What the size and reproducibility checks read: the link time, the alignments,
// the symbol table and the base relocation directory.
TEST(PeHeaders, ReadsTheFileLayout) {
    PeFixture fixture;
    add_section(fixture, ".text", CODE_SECTION, Bytes(16, 0x90));
    // Directory 5 is the base relocation directory. RVA 0x1008 with size 8 covers the second half
    // of the 16-byte .text section at 0x1000, so the range lies within the image.
    fixture.directories[5][0] = 0x1008;
    fixture.directories[5][1] = 8;
    Bytes file = build_pe(fixture);
    // These offsets count from the PE signature at 0x40. The COFF header follows its 4 bytes, so
    // its time stamp at +4 is at 0x40 + 8. The patches must come after build_pe, which returns the
    // finished bytes.
    put_u32(file, 0x40 + 8, 0x386D4380);   // the link time
    put_u32(file, 0x40 + 12, 0x1010);      // the symbol table's file offset
    put_u32(file, 0x40 + 16, 3);           // its symbol count

    const PeFile pe = read(file);
    EXPECT_EQ(pe.time_stamp, 0x386D4380u);
    EXPECT_EQ(pe.layout.file_size, file.size());
    // The first section's data starts at file offset 0x1000, equal to its RVA, so the headers take
    // up everything before that.
    EXPECT_EQ(pe.layout.headers_size, 0x1000u);
    EXPECT_EQ(pe.layout.section_alignment, 0x1000u);
    EXPECT_EQ(pe.layout.file_alignment, 0x200u);
    EXPECT_EQ(pe.layout.symbol_table, 0x1010u);
    EXPECT_EQ(pe.layout.symbol_count, 3u);
    EXPECT_EQ(pe.layout.base_relocations_rva, 0x1008u);
    EXPECT_EQ(pe.layout.base_relocations_size, 8u);
}

TEST(PeHeaders, ReadsTheFieldsOfA32BitDll) {
    PeFixture fixture;
    fixture.subsystem_version = {4, 10};
    fixture.os_version = {5, 1};
    add_section(fixture, ".text", CODE_SECTION, Bytes(16, 0x90));
    add_section(fixture, ".data", DATA_SECTION, Bytes(8));
    // No data but a virtual size of 0x40: the section takes memory and no file bytes, which is why
    // raw_size is expected to be 0 below.
    add_section(fixture, ".bss", DATA_SECTION, {}, 0x40);
    fixture.entry_point_rva = 0x1004;

    const PeFile pe = read(build_pe(fixture));
    EXPECT_EQ(pe.machine, PE_MACHINE_I386);
    EXPECT_TRUE(is_dll(pe));
    EXPECT_FALSE(pe.pe32_plus);
    EXPECT_EQ(pe.image_base, FIXTURE_IMAGE_BASE);
    EXPECT_EQ(pe.subsystem, 2);
    EXPECT_EQ(pe.subsystem_version, (VersionPair{4, 10}));
    EXPECT_EQ(pe.os_version, (VersionPair{5, 1}));
    EXPECT_EQ(pe.entry_point_rva, 0x1004u);
    EXPECT_EQ(pe.entry_section, ".text");
    EXPECT_TRUE(pe.entry_in_executable_section);
    EXPECT_FALSE(pe.has_tls);

    ASSERT_EQ(pe.sections.size(), 3u);
    EXPECT_EQ(pe.sections[0].name, ".text");
    EXPECT_TRUE(is_executable(pe.sections[0]));
    EXPECT_EQ(pe.sections[0].contents, Bytes(16, 0x90));
    EXPECT_EQ(pe.sections[1].name, ".data");
    EXPECT_EQ(pe.sections[1].virtual_address, 0x2000u);
    EXPECT_FALSE(is_executable(pe.sections[1]));
    EXPECT_EQ(pe.sections[2].name, ".bss");
    EXPECT_EQ(pe.sections[2].raw_size, 0u);
    EXPECT_EQ(pe.sections[2].virtual_size, 0x40u);
}

TEST(PeHeaders, TellsPe32PlusAndAnExecutableApart) {
    PeFixture fixture;
    fixture.pe32_plus = true;
    fixture.machine = PE_MACHINE_AMD64;
    fixture.characteristics = 0x0022;  // an executable image, not a DLL
    add_section(fixture, ".text", CODE_SECTION, Bytes(16, 0x90));
    fixture.entry_point_rva = 0x1000;

    const PeFile pe = read(build_pe(fixture));
    EXPECT_TRUE(pe.pe32_plus);
    EXPECT_EQ(pe.machine, PE_MACHINE_AMD64);
    EXPECT_FALSE(is_dll(pe));
    // The sum is 0x110000000, which does not fit in 32 bits. A reader that took only the low half
    // of the 64-bit field would give 0x10000000 and fail here.
    EXPECT_EQ(pe.image_base, 0x100000000ull + FIXTURE_IMAGE_BASE);
    EXPECT_EQ(pe.entry_section, ".text");
}

TEST(PeHeaders, AnEntryPointInDataOrNowhereIsNotInCode) {
    PeFixture fixture;
    add_section(fixture, ".text", CODE_SECTION, Bytes(16, 0x90));
    add_section(fixture, ".data", DATA_SECTION, Bytes(16));
    // Eight bytes into .data, which starts at 0x2000: the section is found, but it is not
    // executable.
    fixture.entry_point_rva = 0x2008;
    PeFile pe = read(build_pe(fixture));
    EXPECT_EQ(pe.entry_section, ".data");
    EXPECT_FALSE(pe.entry_in_executable_section);

    // Past both sections, so no section holds the entry point and its name stays empty.
    fixture.entry_point_rva = 0x9000;
    pe = read(build_pe(fixture));
    EXPECT_EQ(pe.entry_section, "");
    EXPECT_FALSE(pe.entry_in_executable_section);
}

struct BrokenFile {
    // Also gives the case its name through fault_name, and PrintTo shows it when a case fails.
    const char* fault;
    std::function<void(Bytes&)> spoil;
    // A part of the expected error text, not the whole of it, so a case can leave out offsets that
    // do not matter to it.
    const char* message;
};

void PrintTo(const BrokenFile& c, std::ostream* os) { *os << c.fault; }

class PeHeaderFaults : public testing::TestWithParam<BrokenFile> {};

TEST_P(PeHeaderFaults, GiveAClearError) {
    PeFixture fixture;
    add_section(fixture, ".text", CODE_SECTION, Bytes(16, 0x90));
    fixture.entry_point_rva = 0x1000;
    Bytes bytes = build_pe(fixture);
    // The image is valid up to here, so the error comes from this one change. For example, a PE
    // offset of 0xFFFFFFFE plus the 4 signature bytes wraps to 2 in 32-bit arithmetic, and a
    // bounds check done that way would let it through.
    GetParam().spoil(bytes);
    EXPECT_NE(format_error_of(bytes).find(GetParam().message), std::string::npos)
        << "got: " << format_error_of(bytes);
}

// Offsets of the fixture's headers: PE signature at 0x40, COFF header at 0x44,
// optional header at 0x58, section table at 0x138.
INSTANTIATE_TEST_SUITE_P(
    Cases, PeHeaderFaults,
    testing::Values(
        BrokenFile{"empty", [](Bytes& b) { b.clear(); }, "DOS header: bytes 0x0+0x2 lie beyond the end"},
        BrokenFile{"cut in the DOS header", [](Bytes& b) { b.resize(0x30); }, "DOS header"},
        BrokenFile{"no MZ", [](Bytes& b) { b[0] = 'Z'; }, "no MZ signature"},
        BrokenFile{"PE offset past the end", [](Bytes& b) { put_u32(b, 0x3C, 0x7FFFFFF0); }, "PE signature: bytes"},
        BrokenFile{"PE offset that wraps", [](Bytes& b) { put_u32(b, 0x3C, 0xFFFFFFFE); }, "PE signature: bytes"},
        BrokenFile{"bad PE signature", [](Bytes& b) { b[0x41] = 'X'; }, "PE signature: missing at 0x40"},
        BrokenFile{"cut in the COFF header", [](Bytes& b) { b.resize(0x50); }, "COFF header"},
        BrokenFile{"optional header larger than the file", [](Bytes& b) { put_u16(b, 0x54, 0xFFFF); },
                   "optional header: bytes"},
        BrokenFile{"optional header too short for its fields", [](Bytes& b) { put_u16(b, 0x54, 0x20); },
                   "optional header"},
        BrokenFile{"unknown magic", [](Bytes& b) { put_u16(b, 0x58, 0x0107); }, "neither PE32 nor PE32+"},
        BrokenFile{"too many sections", [](Bytes& b) { put_u16(b, 0x46, 0xFFFF); }, "section table: bytes"},
        BrokenFile{"section data past the end", [](Bytes& b) { put_u32(b, 0x138 + 16, 0x100000); },
                   "data of section .text"},
        BrokenFile{"section data offset that wraps", [](Bytes& b) { put_u32(b, 0x138 + 20, 0xFFFFFFF0); },
                   "data of section .text"}),
    fault_name<BrokenFile>);

}  // namespace
