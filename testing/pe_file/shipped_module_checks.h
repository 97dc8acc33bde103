#pragma once

// Checks every shipped gauge module's file must pass, as GoogleTest assertions:
//     EXPECT_TRUE(has_shipped_module_form(pe));
// A failure lists every problem found, one a line.

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "pe_file.h"

// A freestanding 32-bit DLL for the old host: PE32 for i386, subsystem 4.0,
// exporting exactly the data records Linkage and ImportTable, importing only
// from KERNEL32 and USER32, with no TLS and nothing run before DllMain, whose
// entry lies in code.
testing::AssertionResult has_shipped_module_form(const PeFile& pe);

// How much a module file holds beyond the bytes its sections use: its headers
// and the padding behind each section.
uint64_t bytes_beyond_sections(const PeFile& pe);

// Small and loadable by the oldest loaders we serve: file alignment 512, section
// alignment 4096, no symbol table, at most max_overhead bytes beyond its
// sections, and base relocations, so that it loads at any address.
testing::AssertionResult has_small_file_form(const PeFile& pe, uint64_t max_overhead);

struct ExpectedBitmap {
    uint32_t id;
    int32_t width;
    int32_t height;
};
// Exactly these RT_BITMAP ids, each once, 8 bits per pixel, uncompressed, of its size.
testing::AssertionResult has_exactly_bitmaps(const PeFile& pe, std::span<const ExpectedBitmap> expected);

struct ExpectedVersionString {
    std::string key;
    std::string value;
};
// One version resource in that language, whose string table for the language
// holds these values and whose Translation lists the language.
testing::AssertionResult has_version_strings(const PeFile& pe, uint16_t language,
                                             std::span<const ExpectedVersionString> expected);
