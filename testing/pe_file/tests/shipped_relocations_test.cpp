// Each shipped module against the same sources linked at another base: its
// relocation table names every address in its code and records, and nothing
// else, so that it runs the same wherever a loader puts it.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "relocation_coverage.h"
#include "shipped_modules.h"

namespace {


PeHeaders headers_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) throw PeFormatError(path + ": cannot be read");
    return read_pe_headers(bytes);
}

class ShippedRelocations : public testing::TestWithParam<ShippedModule> {};

TEST_P(ShippedRelocations, NameEveryAddressInTheImage) {
    const std::string name = GetParam().name;
    const PeHeaders shipped = headers_of(shipped_module_file(DIST_DIR, GetParam()));
    const PeHeaders elsewhere = headers_of(std::string(WIN32_BUILD_DIR) + "/" + name + "/other-base/" + name + ".gau");
    EXPECT_TRUE(has_complete_relocations(shipped, elsewhere));
}

INSTANTIATE_TEST_SUITE_P(Each, ShippedRelocations, testing::ValuesIn(SHIPPED_MODULES), module_case_name);

}  // namespace
