// The built talvik.gau read as a file: the shipped form, its one bitmap and its
// version texts.

#include <gtest/gtest.h>

#include "gauge_version.h"
#include "pe_file.h"
#include "shipped_module_checks.h"

namespace {

const PeFile& module_file() {
    static const PeFile pe = load_pe_file(MODULE_FILE);
    return pe;
}

TEST(TalvikFile, HasTheShippedModuleForm) { EXPECT_TRUE(has_shipped_module_form(module_file())); }

TEST(TalvikFile, CarriesTheStripBitmapAlone) {
    const ExpectedBitmap bitmaps[] = {{1000, 350, 83}};
    EXPECT_TRUE(has_exactly_bitmaps(module_file(), bitmaps));
}

TEST(TalvikFile, DescribesItselfInItsVersionResource) {
    const ExpectedVersionString strings[] = {
        {"FileDescription", "Autopilot Annunciator"},
        {"FileVersion", GAUGE_VERSION},
        {"ProductVersion", GAUGE_VERSION},
        {"OriginalFilename", "talvik.gau"},
    };
    EXPECT_TRUE(has_version_strings(module_file(), 1033, strings));
}

}  // namespace
