// Every shipped module, read as a file: no symbol table, and at most 2 KiB
// beyond what its sections hold (their headers and padding).

#include <gtest/gtest.h>

#include <string>

#include "pe_file.h"
#include "shipped_module_checks.h"

namespace {

constexpr uint64_t MAX_BYTES_BEYOND_SECTIONS = 2048;

const char* const SHIPPED_MODULES[] = {"climb", "engine", "modepanel", "talvik", "throttlearm"};

class ShippedModuleFile : public testing::TestWithParam<const char*> {};

TEST_P(ShippedModuleFile, IsSmall) {
    const PeFile pe = load_pe_file(std::string(MODULE_DIR) + "/" + GetParam() + ".gau");
    EXPECT_TRUE(has_small_file_form(pe, MAX_BYTES_BEYOND_SECTIONS));
    RecordProperty("bytes_beyond_sections", std::to_string(bytes_beyond_sections(pe)));
}

INSTANTIATE_TEST_SUITE_P(Each, ShippedModuleFile, testing::ValuesIn(SHIPPED_MODULES),
                         [](const testing::TestParamInfo<const char*>& module) { return std::string(module.param); });

}  // namespace
