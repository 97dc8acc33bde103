// The built panelfeed.gau, read as a file: the form every module ships in
// (exports exactly Linkage and ImportTable, imports from KERNEL32 and USER32
// only: Winsock is loaded by name), its four bitmaps and its version texts.

#include <gtest/gtest.h>

#include "gauge_version.h"
#include "pe_file.h"
#include "shipped_module_checks.h"

namespace {

constexpr ExpectedBitmap LAMP_BITMAPS[] = {
    // id  width  height
    {100, 40, 24},  // the bezel
    {200, 40, 24},  // green: sending
    {203, 40, 24},  // grey: not configured
    {206, 40, 24},  // red: failing
};

const ExpectedVersionString LAMP_VERSION_STRINGS[] = {
    {"FileDescription", "Live Feed Sender"},
    {"FileVersion", GAUGE_VERSION},
    {"ProductVersion", GAUGE_VERSION},
};

const PeFile& lamp_file() {
    static const PeFile pe = load_pe_file(MODULE_FILE);
    return pe;
}

TEST(PanelFeedFile, HasTheShippedModuleForm) { EXPECT_TRUE(has_shipped_module_form(lamp_file())); }

TEST(PanelFeedFile, HoldsExactlyItsFourBitmaps) {
    EXPECT_TRUE(has_exactly_bitmaps(lamp_file(), LAMP_BITMAPS));
}

TEST(PanelFeedFile, DescribesItselfInItsVersionResource) {
    EXPECT_TRUE(has_version_strings(lamp_file(), 1033, LAMP_VERSION_STRINGS));
}

}  // namespace
