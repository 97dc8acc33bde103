// The built engine.gau, read as a file: the form every module ships in, its
// eleven bitmaps and its version texts.

#include <gtest/gtest.h>

#include <vector>

#include "gauge_version.h"
#include "pe_file.h"
#include "shipped_module_checks.h"

namespace {

constexpr ExpectedBitmap ENGINE_BITMAPS[] = {
    // id     width  height
    {4096, 85, 12},    // needle of the ITT, FF, TRQ and RPM dials
    {4352, 250, 250},  // ITT dial
    {4608, 250, 250},  // torque dial
    {4864, 250, 250},  // fuel flow dial
    {4880, 43, 65},    // fuel flow cover
    {5120, 250, 250},  // engine speed dial
    {5376, 302, 302},  // oil dial
    {5392, 89, 247},   // oil cover
    {5408, 61, 15},    // oil needles
    {5632, 200, 225},  // fuel temperature dial
    {5664, 79, 11},    // fuel temperature needle
};

const ExpectedVersionString ENGINE_VERSION_STRINGS[] = {
    {"FileDescription", "Engine Instruments"},
    {"FileVersion", GAUGE_VERSION},
    {"ProductVersion", GAUGE_VERSION},
};

constexpr uint16_t US_ENGLISH = 1033;

const PeFile& engine_file() {
    static const PeFile pe = load_pe_file(MODULE_FILE);
    return pe;
}

TEST(EngineFile, HasTheShippedModuleForm) { EXPECT_TRUE(has_shipped_module_form(engine_file())); }

TEST(EngineFile, HoldsExactlyItsElevenBitmaps) {
    EXPECT_TRUE(has_exactly_bitmaps(engine_file(), ENGINE_BITMAPS));
}

TEST(EngineFile, DescribesItselfInItsVersionResource) {
    EXPECT_TRUE(has_version_strings(engine_file(), US_ENGLISH, ENGINE_VERSION_STRINGS));
}

}  // namespace
