// Bitmap and version resources, through the resource tree and on their own.

#include <gtest/gtest.h>

#include "case_names.h"
#include "pe_fixture.h"

namespace {

// Checks how bitmap and version resources are read, both from a whole module through its resource
// tree and by handing raw bytes to read_version_info and read_bitmap_info. The good cases build
// data with the fixture functions and compare the decoded fields. The fault cases build good data,
// overwrite a length, offset or key, and search the PeFormatError text for the part that should be
// named. Their offsets depend on the exact layout the builders produce: version node headers, keys
// and padding, and a tree holding a single bitmap.
std::string format_error_of(const Bytes& bytes) {
    try {
        read_pe_file(bytes);
    } catch (const PeFormatError& error) {
        return error.what();
    }
    return "(read without error)";
}

// Does for a single parser what format_error_of does for a whole file. The parser is a parameter,
// so the version and bitmap readers can be tested without a PE image around them.
template <typename Parse>
std::string parse_error_of(Parse parse, const Bytes& bytes) {
    try {
        parse(bytes);
    } catch (const PeFormatError& error) {
        return error.what();
    }
    return "(read without error)";
}

// The order of the strings matters, since the tests compare the string table as an ordered list.
FixtureVersion climb_like_version() {
    FixtureVersion version;
    version.strings = {{"CompanyName", "Panel Works"},
                       {"FileDescription", "Vertical Speed Indicator"},
                       {"FileVersion", "1.2.0"},
                       {"ProductVersion", "1.2.0"}};
    return version;
}

TEST(PeResources, BitmapsByIdWithLanguageAndHeader) {
    ModuleFixtureOptions options;
    // The three bitmaps differ on purpose: 8 bits with a full palette, 24 bits stored top-down in
    // language 0, and a compressed one with a short palette. They stand together before the
    // version because the builder needs resources of one type side by side.
    options.resources = {{RESOURCE_TYPE_BITMAP, 4096, 1033, bitmap_data(147, 147)},
                         {RESOURCE_TYPE_BITMAP, 4352, 0, bitmap_data(60, -13, 24, 0)},
                         {RESOURCE_TYPE_BITMAP, 4611, 1033, bitmap_data(18, 9, 8, 1, 16)},
                         {RESOURCE_TYPE_VERSION, 1, 1033, version_data(climb_like_version())}};
    const PeFile pe = read_pe_file(build_pe(module_fixture(options)));

    ASSERT_EQ(pe.bitmaps.size(), 3u);
    const BitmapResource& dial = pe.bitmaps[0];
    EXPECT_EQ(dial.name.id, 4096u);
    EXPECT_EQ(dial.language, 1033);
    EXPECT_EQ(dial.info.width, 147);
    EXPECT_EQ(dial.info.height, 147);
    EXPECT_EQ(dial.info.bit_count, 8);
    EXPECT_EQ(dial.info.compression, 0u);
    // The header's colour count is 0, which for 8 bits per pixel means the full palette of 2^8
    // entries.
    EXPECT_EQ(dial.info.palette_entries, 256u);
    // Header 40, palette 256 x 4 = 1024, then 147 rows. Each row of 147 bytes is padded to a
    // multiple of 4, so it takes 148, and the total is 22820 bytes.
    EXPECT_EQ(dial.info.expected_size, 40u + 1024 + 148 * 147);
    EXPECT_EQ(dial.data.size(), dial.info.expected_size);

    const BitmapResource& needle = pe.bitmaps[1];
    EXPECT_EQ(needle.name.id, 4352u);
    EXPECT_EQ(needle.language, 0);
    // The sign is kept, since a negative height marks a top-down bitmap. The size below uses the
    // magnitude, 13.
    EXPECT_EQ(needle.info.height, -13);
    EXPECT_EQ(needle.info.bit_count, 24);
    EXPECT_EQ(needle.info.palette_entries, 0u);
    // A row of 60 pixels at 3 bytes each is 180 bytes, already a multiple of 4, and 24-bit pixels
    // need no palette: 40 + 2340 = 2380.
    EXPECT_EQ(needle.info.expected_size, 40u + 180 * 13);

    const BitmapResource& flag = pe.bitmaps[2];
    EXPECT_EQ(flag.info.compression, 1u);
    EXPECT_EQ(flag.info.colours_used, 16u);
    // A colour count that is not zero replaces the full 256 entries.
    EXPECT_EQ(flag.info.palette_entries, 16u);

    ASSERT_EQ(pe.versions.size(), 1u);
    EXPECT_EQ(pe.versions[0].name.id, 1u);
    EXPECT_EQ(pe.versions[0].language, 1033);
}

TEST(VersionInfo, FixedVersionsStringTablesAndTranslation) {
    FixtureVersion fixture = climb_like_version();
    // The two versions are changed in different places, so a reader that mixed them up, or swapped
    // the halves of a 32-bit word, would give the wrong lists.
    fixture.file_version[2] = 7;
    fixture.product_version[3] = 9;
    // The first four hex digits are the language, 0x0409, and the last four the code page, 0x04E4
    // = 1252. The capital E checks that upper case is accepted and that the key is kept as
    // written.
    fixture.table_key = "040904E4";
    fixture.translations = {{0x0409, 1252}, {0x0407, 1200}};
    const VersionInfo info = read_version_info(version_data(fixture));

    ASSERT_TRUE(info.fixed.has_value());
    EXPECT_EQ(std::vector<uint16_t>(info.fixed->file_version, info.fixed->file_version + 4),
              (std::vector<uint16_t>{1, 2, 7, 0}));
    EXPECT_EQ(std::vector<uint16_t>(info.fixed->product_version, info.fixed->product_version + 4),
              (std::vector<uint16_t>{1, 2, 0, 9}));
    // 2 is the file type of a DLL.
    EXPECT_EQ(info.fixed->file_type, 2u);

    ASSERT_EQ(info.string_tables.size(), 1u);
    const VersionStringTable& table = info.string_tables[0];
    EXPECT_EQ(table.key, "040904E4");
    EXPECT_EQ(table.language, 0x0409);
    EXPECT_EQ(table.code_page, 1252);
    EXPECT_EQ(table.strings, (std::vector<std::pair<std::string, std::string>>{
                                 {"CompanyName", "Panel Works"},
                                 {"FileDescription", "Vertical Speed Indicator"},
                                 {"FileVersion", "1.2.0"},
                                 {"ProductVersion", "1.2.0"}}));

    ASSERT_EQ(info.translations.size(), 2u);
    EXPECT_EQ(info.translations[0].language, 0x0409);
    EXPECT_EQ(info.translations[0].code_page, 1252);
    EXPECT_EQ(info.translations[1].language, 0x0407);
}

// Some tools count a text value's length in bytes, some leave the terminator out,
// some write an empty value with length 0.
TEST(VersionInfo, TextValuesRunToTheirTerminatorWhateverTheirLength) {
    FixtureVersionNode empty = version_text("Comments", "");
    // Leaves the node with a value length of 0 and not even a terminator.
    empty.value.clear();
    FixtureVersionNode no_terminator = version_text("LegalCopyright", "none");
    // Drops the two bytes of the UTF-16 terminator, leaving the 8 bytes of "none".
    no_terminator.value.resize(no_terminator.value.size() - 2);
    // The root has no value of its own, so info.fixed must stay empty while the string table
    // beneath is still read. The normal string comes last to show that the reader finds the next
    // node after each odd one.
    const FixtureVersionNode root{
        "VS_VERSION_INFO", 0, {},
        {{"StringFileInfo", 1, {}, {{"040904b0", 1, {}, {empty, no_terminator, version_text("FileVersion", "1.2.0")}}}}}};
    Bytes bytes = version_node_bytes(root);

    const VersionInfo info = read_version_info(bytes);
    EXPECT_FALSE(info.fixed.has_value());
    ASSERT_EQ(info.string_tables.size(), 1u);
    EXPECT_EQ(info.string_tables[0].strings, (std::vector<std::pair<std::string, std::string>>{
                                                 {"Comments", ""}, {"LegalCopyright", "none"}, {"FileVersion", "1.2.0"}}));
}

struct BrokenResource {
    const char* fault;
    // A plain function pointer, so the lambdas in the cases can capture nothing and each call
    // builds its bytes afresh.
    Bytes (*make)();
    const char* message;
};

void PrintTo(const BrokenResource& c, std::ostream* os) { *os << c.fault; }

class VersionFaults : public testing::TestWithParam<BrokenResource> {};

// Passes the bytes straight to read_version_info. The tree suite further down uses the same struct
// but reads a whole module.
TEST_P(VersionFaults, GiveAClearError) {
    const std::string error = parse_error_of(read_version_info, GetParam().make());
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << "got: " << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionFaults,
    testing::Values(
        BrokenResource{"empty", [] { return Bytes{}; }, "version resource: bytes"},
        BrokenResource{"root longer than the data",
                       [] {
                           Bytes b = version_data({});
                           // The first 16-bit word of a node is its length, counted from the
                           // node's start. Two more than the buffer holds sends the root past the
                           // end.
                           put_u16(b, 0, static_cast<uint16_t>(b.size() + 2));
                           return b;
                       },
                       "version resource: bytes"},
        BrokenResource{"node of length zero",
                       [] {
                           Bytes b = version_data({});
                           // The root's 6-byte header and its 32-byte key end at 38, padding
                           // brings that to 40, and the 52 bytes of fixed info end at 92. A length
                           // of 0 would never move a walk over the children forward, so it has to
                           // be an error.
                           put_u16(b, 92, 0);  // StringFileInfo, after the root's key and fixed info
                           return b;
                       },
                       "of length 0"},
        BrokenResource{"wrong root key",
                       [] { return version_node_bytes({"VS_VERSION", 0, {}, {}}); }, "not VS_VERSION_INFO"},
        BrokenResource{"key without terminator",
                       [] {
                           Bytes b = version_node_bytes({"VS_VERSION_INFO", 0, {}, {}});
                           b.resize(b.size() - 4);  // the terminator and the padding
                           // The length is set to match the shortened buffer, so the missing
                           // terminator is met and not a node that runs past the end.
                           put_u16(b, 0, static_cast<uint16_t>(b.size()));
                           return b;
                       },
                       "has no terminator"},
        BrokenResource{"fixed info with a wrong signature",
                       [] {
                           Bytes b = version_data({});
                           // The fixed info starts at 40, after the root's header, key and
                           // padding, and its first field is the signature.
                           put_u32(b, 40, 0x12345678);
                           return b;
                       },
                       "fixed file info: signature 0x12345678"},
        BrokenResource{"fixed info longer than the node",
                       [] {
                           Bytes b = version_node_bytes({"VS_VERSION_INFO", 0, Bytes(8), {}});
                           // The second word is the value length. It now claims the full 52 bytes
                           // of fixed info where only 8 follow, so the read would end at 92 in a
                           // buffer of 48.
                           put_u16(b, 2, 52);
                           return b;
                       },
                       "fixed file info: bytes"},
        BrokenResource{"string table key not hex",
                       [] {
                           FixtureVersion v;
                           // Right length, but the fifth character is not a hex digit.
                           v.table_key = "0409g4b0";
                           return version_data(v);
                       },
                       "key \"0409g4b0\" is not eight hex digits"},
        BrokenResource{"string table key too short",
                       [] {
                           FixtureVersion v;
                           // Hex digits only, but just the language half.
                           v.table_key = "0409";
                           return version_data(v);
                       },
                       "key \"0409\" is not eight hex digits"}),
    fault_name<BrokenResource>);

TEST(BitmapInfo, HeadersTooShortAreErrors) {
    // The first field claims a 40-byte header, and 0x28 in the expected text is that 40. Only 20
    // bytes are there.
    Bytes cut(20);
    put_u32(cut, 0, 40);
    EXPECT_NE(parse_error_of(read_bitmap_info, cut).find("bitmap header: bytes 0x0+0x28"), std::string::npos);
    // The buffer is long enough here, so the refusal must come from the header size of 12 and not
    // from a bounds check.
    Bytes core_header(40);
    put_u32(core_header, 0, 12);  // an OS/2 BITMAPCOREHEADER
    EXPECT_NE(parse_error_of(read_bitmap_info, core_header).find("header of 12 bytes"), std::string::npos);
    Bytes longer(40);
    put_u32(longer, 0, 124);  // claims a BITMAPV5HEADER it does not hold
    EXPECT_NE(parse_error_of(read_bitmap_info, longer).find("bitmap header: bytes"), std::string::npos);
}

TEST(BitmapInfo, AbsurdSizesDoNotWrapRound) {
    Bytes header = bitmap_data(1, 1);
    // A row of about 2^31 pixels at nearly 2^16 bits is about 2^44 bytes, and 2^31 such rows make
    // about 2^75, far beyond 64 bits. The result must stop at UINT64_MAX, because a wrapped value
    // could look small enough to fit. The height is the lowest 32-bit integer, whose magnitude has
    // no signed 32-bit form.
    put_u32(header, 4, 0x7FFFFFFF);
    put_u32(header, 8, 0x80000000);
    put_u16(header, 14, 0xFFFF);
    EXPECT_EQ(read_bitmap_info(header).expected_size, UINT64_MAX);
}

// The resource section of a module_fixture with resources is its fourth
// section, at 0x5000 (after .text, .data, .edata and .idata).
constexpr uint32_t RSRC = 0x5000;

class ResourceTreeFaults : public testing::TestWithParam<BrokenResource> {};

// Reads the whole module, so the fault must be met while walking the tree from the section.
TEST_P(ResourceTreeFaults, GiveAClearError) {
    const std::string error = format_error_of(GetParam().make());
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << "got: " << error;
}

// One bitmap gives one entry at each level, which keeps the tree's offsets fixed for the patches
// below.
Bytes module_with_bitmap() {
    ModuleFixtureOptions options;
    options.resources = {{RESOURCE_TYPE_BITMAP, 4096, 1033, bitmap_data(4, 4)}};
    return build_pe(module_fixture(options));
}

// Tree of module_with_bitmap: root table at 0 (one entry), type table at 24,
// name table at 48, language entry's target at 48 + 20, data entry at 72.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResourceTreeFaults,
    testing::Values(
        BrokenResource{"subdirectory out of range",
                       [] {
                           Bytes b = module_with_bitmap();
                           // A table is a 16-byte header followed by 8-byte entries, so the root's
                           // first entry has its target at 20. The high bit marks a subdirectory
                           // and the lower bits are its offset, here far past the section.
                           put_u32(b, RSRC + 20, 0x80000000u | 0x00FFFF00);
                           return b;
                       },
                       "resource directory: bytes 0xffff00"},
        BrokenResource{"too many entries",
                       [] {
                           Bytes b = module_with_bitmap();
                           // The last word of a table's header is the number of entries with an
                           // id. 0xFFFF of them at 8 bytes each do not fit.
                           put_u16(b, RSRC + 14, 0xFFFF);
                           return b;
                       },
                       "resource directory entries: bytes"},
        BrokenResource{"a loop back to the root",
                       [] {
                           Bytes b = module_with_bitmap();
                           // The language entry becomes a subdirectory at offset 0, the root
                           // itself. Following it would go round without end, so the reader must
                           // refuse a directory at this depth.
                           put_u32(b, RSRC + 48 + 20, 0x80000000u);
                           return b;
                       },
                       "a directory below the language level"},
        BrokenResource{"data where a directory belongs",
                       [] {
                           Bytes b = module_with_bitmap();
                           // With the high bit clear the target is a data entry, but this is the
                           // type level, where only a subdirectory fits.
                           put_u32(b, RSRC + 20, 72);
                           return b;
                       },
                       "data above the language level"},
        BrokenResource{"data out of range",
                       [] {
                           Bytes b = module_with_bitmap();
                           // A data entry starts with the data's RVA, and its size follows at +4.
                           put_u32(b, RSRC + 72 + 4, 0x100000);
                           return b;
                       },
                       "resource data: bytes"},
        BrokenResource{"name text out of range",
                       [] {
                           Bytes b = module_with_bitmap();
                           // The first word of the name entry, normally the id. The high bit makes
                           // it the offset of a name text instead.
                           put_u32(b, RSRC + 24 + 16, 0x80000000u | 0x00FFFF00);
                           return b;
                       },
                       "resource name: bytes"},
        BrokenResource{"bitmap header cut short",
                       [] {
                           Bytes b = module_with_bitmap();
                           // The 16 bytes are within the file but shorter than the 40-byte header,
                           // so the error comes from the bitmap parser. The message must also say
                           // which bitmap it was.
                           put_u32(b, RSRC + 72 + 4, 16);
                           return b;
                       },
                       "bitmap 4096: bitmap header: bytes"}),
    fault_name<BrokenResource>);

TEST(PeResources, NamedBitmapsKeepTheirName) {
    Bytes b = module_with_bitmap();
    // Point the name entry at a counted UTF-16 name placed past the tree.
    // Place it after the tree and the data, growing the section's file data to hold it.
    const std::size_t rsrc_header = 0x138 + 40 * 4;
    // Rounds the end of the section up to an even offset for the UTF-16 text: a size of 101 would
    // give 102, and 100 stays 100.
    const std::size_t name_offset = (b.size() - RSRC + 1) & ~std::size_t{1};
    const std::size_t text = RSRC + name_offset;
    // Room for a 16-bit count and three 16-bit characters. The text has no terminator, as the
    // count gives its length.
    b.resize(text + 8);
    // Both sizes in the section's header must grow, the raw size at +16 and the virtual size at
    // +8. Otherwise the name would lie outside the section. Four 40-byte headers come before this
    // one.
    put_u32(b, rsrc_header + 16, static_cast<uint32_t>(name_offset + 8));
    put_u32(b, rsrc_header + 8, static_cast<uint32_t>(name_offset + 8));
    put_u16(b, text, 3);
    put_u16(b, text + 2, 'D');
    put_u16(b, text + 4, 'I');
    put_u16(b, text + 6, 'A');
    put_u32(b, RSRC + 24 + 16, 0x80000000u | static_cast<uint32_t>(name_offset));
    const PeFile pe = read_pe_file(b);
    ASSERT_EQ(pe.bitmaps.size(), 1u);
    EXPECT_EQ(pe.bitmaps[0].name.text, "DIA");
    // A named resource has no number, so the id stays 0.
    EXPECT_EQ(pe.bitmaps[0].name.id, 0u);
}

}  // namespace
