// finish_module on a small linked image made here: the data directories point
// at the marked tables, the symbols are gone, the checksum is the image's; and
// an image it cannot finish is refused with the reason.

#include "module_finish.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The header offsets build on one another: COFF is 0x44, OPTIONAL 0x58, CHECKSUM 0x98, DIRECTORIES
// 0xB8 and SECTIONS 0x138, so two 40-byte section headers end at 0x188, before the first section's
// bytes at 0x200.
constexpr std::size_t PE_OFFSET = 0x40;
constexpr std::size_t COFF = PE_OFFSET + 4;
constexpr std::size_t OPTIONAL = COFF + 20;
constexpr std::size_t DIRECTORIES = OPTIONAL + 96;
constexpr std::size_t CHECKSUM = OPTIONAL + 64;
constexpr std::size_t SECTIONS = OPTIONAL + 224;
constexpr std::size_t SYMBOLS = 0x600;  // behind two 512-byte sections from 0x200

void put16(Bytes& b, std::size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(Bytes& b, std::size_t at, uint32_t v) {
    put16(b, at, static_cast<uint16_t>(v));
    put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}
uint32_t get32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

struct Symbol {
    std::string name;
    uint32_t value;   // offset in its section
    int16_t section;  // 1-based
    uint8_t aux_records = 0;
};

// Code at 0x1000 (file 0x200) and resources at 0x2000 (file 0x400), then the
// symbol table and its string table.
Bytes linked_image(const std::vector<Symbol>& symbols) {
    Bytes file(SYMBOLS, 0);
    file[0] = 'M';
    file[1] = 'Z';
    put32(file, 0x3C, PE_OFFSET);
    put32(file, PE_OFFSET, 0x00004550);
    put16(file, COFF, 0x014C);
    put16(file, COFF + 2, 2);
    put16(file, COFF + 16, 224);
    put16(file, COFF + 18, 0x2103);  // relocations stripped, as the linker marks a merged table
    put16(file, OPTIONAL, 0x010B);
    put32(file, OPTIONAL + 92, 16);
    const uint32_t section_rvas[] = {0x1000, 0x2000};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t header = SECTIONS + 40 * i;
        put32(file, header + 8, 0x200);
        put32(file, header + 12, section_rvas[i]);
        put32(file, header + 16, 0x200);
        put32(file, header + 20, static_cast<uint32_t>(0x200 * (i + 1)));
    }
    Bytes strings(4, 0);
    uint32_t count = 0;
    for (const Symbol& symbol : symbols) {
        Bytes record(18, 0);
        if (symbol.name.size() <= 8) {
            std::copy(symbol.name.begin(), symbol.name.end(), record.begin());
        } else {
            put32(record, 4, static_cast<uint32_t>(strings.size()));
            strings.insert(strings.end(), symbol.name.begin(), symbol.name.end());
            strings.push_back(0);
        }
        put32(record, 8, symbol.value);
        put16(record, 12, static_cast<uint16_t>(symbol.section));
        record[17] = symbol.aux_records;
        file.insert(file.end(), record.begin(), record.end());
        file.insert(file.end(), 18 * std::size_t{symbol.aux_records}, 0xEE);  // never read as symbols
        count += 1 + symbol.aux_records;
    }
    put32(strings, 0, static_cast<uint32_t>(strings.size()));
    file.insert(file.end(), strings.begin(), strings.end());
    put32(file, COFF + 8, SYMBOLS);
    put32(file, COFF + 12, count);
    return file;
}

// Tests change entries by position (1 and 2 are the exports' markers, 9 the end of the
// relocations), so keep the order. The relocations start where the resources end, in the same
// section.
std::vector<Symbol> marked_tables() {
    return {
        {".file", 0, -2, 1},
        {"__module_exports_start", 0x000, 1},   {"__module_exports_end", 0x05A, 1},
        {"_DllMain@12", 0x60, 1},
        {"__module_imports_start", 0x100, 1},   {"__module_imports_end", 0x128, 1},
        {"__module_resources_start", 0x000, 2}, {"__module_resources_end", 0x180, 2},
        {"__module_relocations_start", 0x180, 2}, {"__module_relocations_end", 0x18C, 2},
    };
}

struct DirectoryCase {
    unsigned index;
    uint32_t rva;
    uint32_t size;
};

TEST(ModuleFinish, PointsTheDirectoriesAtTheMarkedTablesAndDropsTheSymbols) {
    Bytes file = linked_image(marked_tables());
    finish_module(file);

    const DirectoryCase expected[] = {
        // directory                 rva     size
        {0 /* exports */,            0x1000, 0x5A},
        {1 /* imports */,            0x1100, 0x28},
        {2 /* resources */,          0x2000, 0x180},
        {5 /* base relocations */,   0x2180, 0x0C},
    };
    for (const DirectoryCase& c : expected) {
        EXPECT_EQ(get32(file, DIRECTORIES + 8 * c.index), c.rva) << "directory " << c.index;
        EXPECT_EQ(get32(file, DIRECTORIES + 8 * c.index + 4), c.size) << "directory " << c.index;
    }
    EXPECT_EQ(file.size(), SYMBOLS) << "the symbols and their strings are cut off";
    EXPECT_EQ(get32(file, COFF + 8), 0u);
    EXPECT_EQ(get32(file, COFF + 12), 0u);
    EXPECT_EQ(file[COFF + 18] & 0x08, 0x08) << "marked as without local symbols";
    EXPECT_EQ(file[COFF + 18] & 0x01, 0x00) << "still marked as without relocations";
    EXPECT_EQ(get32(file, CHECKSUM), image_checksum(file, CHECKSUM));
    EXPECT_NE(get32(file, CHECKSUM), 0u);
}

TEST(ModuleFinish, AnEmptyTableGetsNoDirectoryEntry) {
    std::vector<Symbol> symbols = marked_tables();
    symbols[9].value = 0x180;  // no relocations
    Bytes file = linked_image(symbols);
    put16(file, COFF + 18, 0x2102);
    finish_module(file);
    EXPECT_EQ(get32(file, DIRECTORIES + 8 * 5), 0u);
    EXPECT_EQ(get32(file, DIRECTORIES + 8 * 5 + 4), 0u);
    EXPECT_EQ(file[COFF + 18] & 0x01, 0x01) << "an image without relocations cannot move";
}

// spoil damages a good image, and reason must occur in the error's text. fault also becomes the
// test's name through case_name, so no two may turn into the same name.
struct RefusedCase {
    const char* fault;
    std::function<void(Bytes&)> spoil;
    const char* reason;
};

const RefusedCase REFUSED_CASES[] = {
    {"no symbol table", [](Bytes& f) { put32(f, COFF + 8, 0), put32(f, COFF + 12, 0); }, "no symbol table"},
    {"a marker missing",
     [](Bytes& f) { f = linked_image({{"__module_exports_start", 0, 1}, {"__module_exports_end", 4, 1}}); },
     "no symbol __module_imports_start"},
    {"an end before its start",
     [](Bytes& f) {
         std::vector<Symbol> symbols = marked_tables();
         // The exports now run from 0x1008 back to 0x1000.
         symbols[2].value = 0;
         symbols[1].value = 8;
         f = linked_image(symbols);
     },
     "__module_exports_end lies before its start"},
    {"symbol table past the end", [](Bytes& f) { put32(f, COFF + 12, 100000); }, "past the end of the file"},
    {"no PE signature", [](Bytes& f) { put32(f, PE_OFFSET, 0); }, "no PE signature"},
};

class ModuleFinishRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(ModuleFinishRefuses, WithTheReason) {
    Bytes file = linked_image(marked_tables());
    GetParam().spoil(file);
    try {
        finish_module(file);
        // Reached only when nothing was thrown; another exception type passes the catch below and
        // fails the test too.
        FAIL() << "finished an image with " << GetParam().fault;
    } catch (const ModuleFinishError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos) << error.what();
    }
}

std::string case_name(const char* description) {
    std::string name;
    // GoogleTest takes only letters, digits and underscores in these names: "no PE signature"
    // becomes no_PE_signature. The cast keeps a negative char out of isalnum.
    for (const char* c = description; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EachFault, ModuleFinishRefuses, testing::ValuesIn(REFUSED_CASES),
                         [](const testing::TestParamInfo<RefusedCase>& c) { return case_name(c.param.fault); });

struct ChecksumCase {
    const char* what;
    Bytes file;
    uint32_t checksum_offset;
    uint32_t expected;
};

// Offset 100 lies past these files, so nothing is skipped. In the carry case 0xFFFF + 2 folds to 2
// and the length 4 makes 6; in the third, both halves of the field are left out, leaving 1 plus
// the length 6.
const ChecksumCase CHECKSUM_CASES[] = {
    {"words summed, then the length", {1, 0, 2, 0}, 100, 1 + 2 + 4},
    {"a carry folded back", {0xFF, 0xFF, 0x02, 0x00}, 100, 0x0002 + 4},
    {"the checksum field read as zero", {0xAA, 0xBB, 0xCC, 0xDD, 1, 0}, 0, 1 + 6},
    {"an odd last byte as a low half", {1, 0, 5}, 100, 1 + 5 + 3},
};

class ImageChecksum : public testing::TestWithParam<ChecksumCase> {};

TEST_P(ImageChecksum, FollowsTheHeaderSum) {
    EXPECT_EQ(image_checksum(GetParam().file, GetParam().checksum_offset), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageChecksum, testing::ValuesIn(CHECKSUM_CASES),
                         [](const testing::TestParamInfo<ChecksumCase>& c) { return case_name(c.param.what); });

}  // namespace
