// Every shipped file, read as a file: no symbol table and at most 2 KiB beyond
// what its sections hold (their headers and padding) in each module, nothing
// that depends on when or where it was built in any of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pe_file.h"
#include "shipped_module_checks.h"
#include "shipped_modules.h"

namespace {

constexpr uint64_t MAX_BYTES_BEYOND_SECTIONS = 2048;


class ShippedModuleFile : public testing::TestWithParam<ShippedModule> {};

TEST_P(ShippedModuleFile, IsSmall) {
    const PeFile pe = load_pe_file(shipped_module_file(DIST_DIR, GetParam()));
    EXPECT_TRUE(has_small_file_form(pe, MAX_BYTES_BEYOND_SECTIONS));
    RecordProperty("bytes_beyond_sections", std::to_string(bytes_beyond_sections(pe)));
}

INSTANTIATE_TEST_SUITE_P(Each, ShippedModuleFile, testing::ValuesIn(SHIPPED_MODULES), module_case_name);

}  // namespace

namespace {

// What would make two builds in two folders differ: a link time in the header,
// or a path of the source or build tree inside the file.
const char* const SHIPPED_FILES[] = {"gauges/climb.gau",     "gauges/engine.gau",      "gauges/modepanel.gau",
                                     "gauges/talvik.gau",    "gauges/throttlearm.gau", "extras/panelfeed.gau",
                                     "panelhost.exe"};

std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool holds_text(const std::vector<uint8_t>& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

class ShippedFile : public testing::TestWithParam<const char*> {};

TEST_P(ShippedFile, CarriesNoLinkTimeAndNoBuildPath) {
    const std::string path = std::string(DIST_DIR) + "/" + GetParam();
    EXPECT_EQ(load_pe_file(path).time_stamp, 0u);
    const std::vector<uint8_t> bytes = file_bytes(path);
    ASSERT_FALSE(bytes.empty());
    EXPECT_FALSE(holds_text(bytes, SOURCE_DIR)) << "names the source folder " << SOURCE_DIR;
    EXPECT_FALSE(holds_text(bytes, BUILD_DIR)) << "names the build folder " << BUILD_DIR;
}

INSTANTIATE_TEST_SUITE_P(Each, ShippedFile, testing::ValuesIn(SHIPPED_FILES),
                         [](const testing::TestParamInfo<const char*>& file) {
                             std::string name = file.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace

namespace {

// Each module at its own preferred base, inside the band cmake/gauge_module.cmake
// gives them, one slot each and its whole image inside its slot: no module
// takes another's place, so none is moved for another.
TEST(ShippedModuleBases, AreDistinctSlotsInsideTheirBand) {
    std::vector<uint64_t> slots;
    for (const ShippedModule& shipped : SHIPPED_MODULES) {
        const char* module = shipped.name;
        const PeFile pe = load_pe_file(shipped_module_file(DIST_DIR, shipped));
        const uint64_t base = pe.image_base;
        const uint64_t image_size = pe.sections.empty() ? 0 : pe.sections.back().virtual_address +
                                                              pe.sections.back().virtual_size;
        EXPECT_GE(base, uint64_t{MODULE_BASE_BAND_START}) << module;
        EXPECT_LT(base, uint64_t{MODULE_BASE_BAND_END}) << module;
        EXPECT_EQ(base % MODULE_SLOT_SIZE, 0u) << module << " at " << hex(base);
        EXPECT_LE(image_size, uint64_t{MODULE_SLOT_SIZE}) << module << "'s image outgrows its slot";
        slots.push_back(base / MODULE_SLOT_SIZE);
    }
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(std::adjacent_find(slots.begin(), slots.end()), slots.end()) << "two modules share a slot";
}

}  // namespace
