// Exports, imports and TLS, read through their data directories.

#include <gtest/gtest.h>

#include "case_names.h"
#include "pe_fixture.h"

namespace {

// Returns the fixed text when reading succeeds, so a fault that goes unnoticed fails the caller's
// search and shows in its output. Exceptions of other types pass through and fail the test.
std::string format_error_of(const Bytes& bytes) {
    try {
        read_pe_file(bytes);
    } catch (const PeFormatError& error) {
        return error.what();
    }
    return "(read without error)";
}

TEST(PeExports, NamesOrdinalsAndWhereTheyPoint) {
    PeFixture fixture;
    add_section(fixture, ".text", CODE_SECTION, Bytes(16, 0x90));
    add_section(fixture, ".data", DATA_SECTION, Bytes(16));
    // The export data stores image addresses, so its section's address is needed before it is
    // built, and .edata must be the next section added. Here that address is 0x3000, after .text
    // at 0x1000 and .data at 0x2000.
    const uint32_t rva = next_section_rva(fixture);
    Bytes exports = export_data(rva, {{"Linkage", 0x2000}, {"Run", 0x1008}, {"Elsewhere", 0x9000}});
    fixture.directories[0][0] = rva;
    fixture.directories[0][1] = static_cast<uint32_t>(exports.size());
    add_section(fixture, ".edata", READ_ONLY_SECTION, exports);

    const PeFile pe = read_pe_file(build_pe(fixture));
    ASSERT_EQ(pe.exports.size(), 3u);
    EXPECT_EQ(pe.exports[0].name, "Linkage");
    EXPECT_EQ(pe.exports[0].ordinal, 1u);
    EXPECT_EQ(pe.exports[0].section, ".data");
    EXPECT_FALSE(pe.exports[0].in_executable_section);
    EXPECT_EQ(pe.exports[1].name, "Run");
    EXPECT_EQ(pe.exports[1].ordinal, 2u);
    EXPECT_EQ(pe.exports[1].rva, 0x1008u);
    EXPECT_EQ(pe.exports[1].section, ".text");
    EXPECT_TRUE(pe.exports[1].in_executable_section);
    // 0x9000 lies beyond .edata, the last section; such an export is still listed, with an empty
    // section name.
    EXPECT_EQ(pe.exports[2].section, "");
    EXPECT_FALSE(pe.exports[2].in_executable_section);
    for (const Export& e : pe.exports) EXPECT_FALSE(e.forwarded) << e.name;
}

TEST(PeExports, AnAddressInsideTheExportDirectoryIsAForwarder) {
    PeFixture fixture;
    add_section(fixture, ".text", CODE_SECTION, Bytes(16, 0x90));
    const uint32_t rva = next_section_rva(fixture);
    // One export gives 68 bytes of data: 50 of tables, 12 for "fixture.gau" and 6 for "Sleep".
    // Offset 0x38 (56) therefore falls inside the directory's range.
    Bytes exports = export_data(rva, {{"Sleep", rva + 0x38}});
    fixture.directories[0][0] = rva;
    fixture.directories[0][1] = static_cast<uint32_t>(exports.size());
    // The section is executable here, so the false in_executable_section below can only come from
    // the export being a forwarder.
    add_section(fixture, ".edata", CODE_SECTION, exports);

    const PeFile pe = read_pe_file(build_pe(fixture));
    ASSERT_EQ(pe.exports.size(), 1u);
    EXPECT_TRUE(pe.exports[0].forwarded);
    EXPECT_FALSE(pe.exports[0].in_executable_section);
}

TEST(PeImports, DllsAndTheirFunctionsByNameOrOrdinal) {
    PeFixture fixture;
    add_section(fixture, ".text", CODE_SECTION, Bytes(16, 0x90));
    const uint32_t rva = next_section_rva(fixture);
    fixture.directories[1][0] = rva;
    // Two 20-byte descriptors and the zero one that ends the list.
    fixture.directories[1][1] = 60;
    add_section(fixture, ".idata", DATA_SECTION,
                import_data(rva, {{"KERNEL32.dll", {"GetTickCount", "Sleep"}}, {"USER32.dll", {"#17", "wsprintfA"}}}));

    const PeFile pe = read_pe_file(build_pe(fixture));
    ASSERT_EQ(pe.imports.size(), 2u);
    EXPECT_EQ(pe.imports[0].dll, "KERNEL32.dll");
    EXPECT_EQ(pe.imports[0].functions, (std::vector<std::string>{"GetTickCount", "Sleep"}));
    EXPECT_EQ(pe.imports[1].dll, "USER32.dll");
    EXPECT_EQ(pe.imports[1].functions, (std::vector<std::string>{"#17", "wsprintfA"}));
}

TEST(PeDirectories, AnImageWithoutDirectoriesHasNoExportsImportsOrTls) {
    PeFixture fixture;
    add_section(fixture, ".text", CODE_SECTION, Bytes(16, 0x90));
    const PeFile pe = read_pe_file(build_pe(fixture));
    EXPECT_TRUE(pe.exports.empty());
    EXPECT_TRUE(pe.imports.empty());
    EXPECT_TRUE(pe.bitmaps.empty());
    EXPECT_TRUE(pe.versions.empty());
    EXPECT_FALSE(pe.has_tls);

    // Entry 9 is the TLS directory. It points at the filler bytes of .text, so the expectation
    // rests on the entry being set, not on valid TLS contents.
    fixture.directories[9][0] = 0x1000;
    fixture.directories[9][1] = 24;
    EXPECT_TRUE(read_pe_file(build_pe(fixture)).has_tls);
}

// The export and import sections of module_fixture are the third and fourth:
// .text 0x1000, .data 0x2000, .edata 0x3000, .idata 0x4000.
constexpr uint32_t EDATA = 0x3000;
// build_pe stores a section at a file offset equal to its address, so these values also serve as
// indexes into the image bytes.
constexpr uint32_t IDATA = 0x4000;

// One way to damage a valid image: spoil edits the bytes in place, and message is a part of the
// error expected. The fault text also becomes the test's name, so it must stay unique once
// fault_name has turned punctuation and spaces into underscores.
struct BrokenDirectory {
    const char* fault;
    void (*spoil)(Bytes&);
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the description instead of the
// struct's raw bytes.
void PrintTo(const BrokenDirectory& c, std::ostream* os) { *os << c.fault; }

class PeDirectoryFaults : public testing::TestWithParam<BrokenDirectory> {};

TEST_P(PeDirectoryFaults, GiveAClearError) {
    Bytes bytes = build_pe(module_fixture({}));
    GetParam().spoil(bytes);
    const std::string error = format_error_of(bytes);
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << "got: " << error;
}

// The fixture's export directory entry is at 0x58 + 96, the import one 8 further.
constexpr std::size_t EXPORT_ENTRY = 0x58 + 96;
// 0x58 is where the optional header starts (0x40 + 24), and a PE32 header's directory entries
// begin 96 bytes into it. PE32+ would need other offsets.
constexpr std::size_t IMPORT_ENTRY = EXPORT_ENTRY + 8;

// The offsets rely on module_fixture's defaults of two exports and two imported DLLs. The first
// lookup table thus starts at 60, after three descriptors, and its spoilt thunk is reported as
// 0x7fff0002 because the name follows a 2-byte hint.
INSTANTIATE_TEST_SUITE_P(
    Cases, PeDirectoryFaults,
    testing::Values(
        BrokenDirectory{"export directory in no section", [](Bytes& b) { put_u32(b, EXPORT_ENTRY, 0x70000); },
                        "export directory: address 0x70000 lies in no section"},
        BrokenDirectory{"export directory beyond the section's file data",
                        [](Bytes& b) {
                            // 0x138 is the section table (0x58 + 224), with 40 bytes per header;
                            // .edata's is the third.
                            put_u32(b, 0x138 + 40 * 2 + 8, 0x1000);  // .edata's virtual size
                            // 0x3F00 is now within the section's virtual size but past its few
                            // stored bytes. Without the larger size it would lie in no section.
                            put_u32(b, EXPORT_ENTRY, EDATA + 0xF00);
                        },
                        "lies beyond the file data of section .edata"},
        BrokenDirectory{"huge export count", [](Bytes& b) { put_u32(b, EDATA + 20, 0x40000000); },
                        "export addresses: bytes"},
        BrokenDirectory{"name ordinal out of range", [](Bytes& b) { put_u16(b, EDATA + 40 + 16 + 2, 7); },
                        "entry 1 names function 7 of 2"},
        BrokenDirectory{"export name without terminator",
                        [](Bytes& b) {
                            // The 40-byte directory is followed by 16 bytes of addresses and name
                            // pointers, 4 of ordinals and 12 of module name.
                            const std::size_t name = 0x3000 + 40 + 16 + 4 + 12;  // "Linkage", after "fixture.gau"
                            // Overwrites each zero up to the start of .idata, which is what makes
                            // the buffer reach 0x4000.
                            std::fill(b.begin() + name, b.begin() + 0x4000, 'x');
                        },
                        "has no terminator"},
        BrokenDirectory{"import directory in no section", [](Bytes& b) { put_u32(b, IMPORT_ENTRY, 0x1FFF0); },
                        "import directory: address 0x1fff0 lies in no section"},
        BrokenDirectory{"import DLL name in no section", [](Bytes& b) { put_u32(b, IDATA + 12, 0x8000); },
                        "import DLL name: address 0x8000"},
        BrokenDirectory{"import descriptors without an end",
                        [](Bytes& b) {
                            // Non-zero words up to the section's end: no end entry.
                            const std::size_t end = IDATA + 0x1000 > b.size() ? b.size() : IDATA + 0x1000;
                            // Starts at the third descriptor, the former end entry, and also
                            // overwrites the lookup tables and names behind it, hence the loose
                            // message expected below.
                            for (std::size_t at = IDATA + 40; at + 4 <= end; at += 4) put_u32(b, at, IDATA);
                        },
                        "import"},
        BrokenDirectory{"import name thunk out of range", [](Bytes& b) { put_u32(b, IDATA + 60, 0x7FFF0000); },
                        "imports from KERNEL32.dll: address 0x7fff0002 lies in no section"}),
    fault_name<BrokenDirectory>);

}  // namespace
