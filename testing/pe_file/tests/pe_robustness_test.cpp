// Whatever is cut off or overwritten, reading ends in the file or in a
// PeFormatError: no other exception, and (under the sanitizers) no read out of
// bounds.

#include <gtest/gtest.h>

#include "pe_fixture.h"

namespace {

Bytes complete_module() {
    FixtureVersion version;
    version.strings = {{"FileDescription", "Test"}, {"FileVersion", "1.0"}};
    ModuleFixtureOptions options;
    options.resources = {{RESOURCE_TYPE_BITMAP, 100, 1033, bitmap_data(3, 2)},
                         {RESOURCE_TYPE_BITMAP, 200, 1033, bitmap_data(2, 2)},
                         {RESOURCE_TYPE_VERSION, 1, 1033, version_data(version)}};
    return build_pe(module_fixture(options));
}

// Any other exception escapes.
bool reads_or_reports(const Bytes& bytes) {
    try {
        read_pe_file(bytes);
        return true;
    } catch (const PeFormatError&) {
        return false;
    }
}

TEST(PeRobustness, EveryTruncationIsAFormatError) {
    const Bytes whole = complete_module();
    ASSERT_TRUE(reads_or_reports(whole));
    // The last section's data runs to the end of the file, so every shorter
    // prefix misses a part the reader needs.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(reads_or_reports(prefix)) << "prefix of " << size << " bytes";
    }
}

TEST(PeRobustness, OverwrittenBytesNeverLeadOutOfBounds) {
    const Bytes whole = complete_module();
    for (uint8_t value : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0xFF}}) {
        for (std::size_t at = 0; at < whole.size(); ++at) {
            if (whole[at] == value) continue;
            Bytes spoilt = whole;
            spoilt[at] = value;
            EXPECT_NO_THROW(reads_or_reports(spoilt)) << "byte " << at << " set to " << int{value};
        }
    }
}

}  // namespace
