// Whatever is cut off or overwritten, reading ends in the file or in a
// PeFormatError: no other exception, and (under the sanitizers) no read out of
// bounds.

#include <gtest/gtest.h>

#include <vector>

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

// The offsets of the bytes that mean something: the headers and each section's
// data, not the zero padding between them.
std::vector<std::size_t> meaningful_offsets(const Bytes& whole) {
    const PeFile pe = read_pe_file(whole);
    std::vector<std::size_t> offsets;
    for (std::size_t at = 0; at < pe.sections.front().raw_offset; ++at) offsets.push_back(at);
    for (const Section& section : pe.sections)
        for (std::size_t at = section.raw_offset; at < section.raw_offset + section.raw_size; ++at) offsets.push_back(at);
    return offsets;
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
    for (std::size_t size : meaningful_offsets(whole)) {
        const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(reads_or_reports(prefix)) << "prefix of " << size << " bytes";
    }
}

TEST(PeRobustness, OverwrittenBytesNeverLeadOutOfBounds) {
    const Bytes whole = complete_module();
    for (uint8_t value : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0xFF}}) {
        for (std::size_t at : meaningful_offsets(whole)) {
            if (whole[at] == value) continue;
            Bytes spoilt = whole;
            spoilt[at] = value;
            EXPECT_NO_THROW(reads_or_reports(spoilt)) << "byte " << at << " set to " << int{value};
        }
    }
}

}  // namespace
