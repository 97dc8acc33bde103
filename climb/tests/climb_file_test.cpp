// The built climb.gau, read as a file: the form every module ships in, its four
// bitmaps and its version texts.

#include <gtest/gtest.h>

#include <vector>

#include "gauge_version.h"
#include "pe_file.h"
#include "shipped_module_checks.h"

namespace {

constexpr ExpectedBitmap CLIMB_BITMAPS[] = {
    // id     width  height
    {4096, 147, 147},  // the dial
    {4352, 60, 13},    // the needle
    {4608, 18, 9},     // the window without flag
    {4611, 18, 9},     // the power-off flag
};

const ExpectedVersionString CLIMB_VERSION_STRINGS[] = {
    {"FileDescription", "Vertical Speed Indicator"},
    {"FileVersion", GAUGE_VERSION},
    {"ProductVersion", GAUGE_VERSION},
};

constexpr uint16_t US_ENGLISH = 1033;

const PeFile& climb_file() {
    static const PeFile pe = load_pe_file(MODULE_FILE);
    return pe;
}

TEST(ClimbFile, HasTheShippedModuleForm) { EXPECT_TRUE(has_shipped_module_form(climb_file())); }

TEST(ClimbFile, HoldsExactlyItsFourBitmaps) { EXPECT_TRUE(has_exactly_bitmaps(climb_file(), CLIMB_BITMAPS)); }

TEST(ClimbFile, DescribesItselfInItsVersionResource) {
    EXPECT_TRUE(has_version_strings(climb_file(), US_ENGLISH, CLIMB_VERSION_STRINGS));
}

// The numeric versions, which Windows shows beside the texts, say the same.
TEST(ClimbFile, NumericVersionsAgreeWithTheTexts) {
    ASSERT_EQ(climb_file().versions.size(), 1u);
    const std::optional<FixedFileInfo>& fixed = climb_file().versions[0].info.fixed;
    ASSERT_TRUE(fixed.has_value());
    const std::vector<uint16_t> version(GAUGE_VERSION_NUMBERS, GAUGE_VERSION_NUMBERS + 4);
    EXPECT_EQ(std::vector<uint16_t>(fixed->file_version, fixed->file_version + 4), version);
    EXPECT_EQ(std::vector<uint16_t>(fixed->product_version, fixed->product_version + 4), version);
}

}  // namespace
