/*
 * Checks encode_bmp byte by byte through the separate reader in bmp_reader.h, and the two file
 * writers on paths that can and cannot be written. Small hand-made pictures go in, so that header
 * sizes, row order and padding can be worked out by hand. The total size is asserted before raw
 * offsets are read, as bytes[] does no bounds check.
 */
#include "bmp_file.h"

#include "bmp_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace artwork {
namespace {

// Width 5 needs 3 bytes of padding a row; distinct indices per row show the
// bottom-up order.
Palettised five_by_three() {
    return Palettised{
        .width = 5,
        .height = 3,
        .palette = {BLACK, {189, 45, 45}, {1, 2, 3}, {255, 255, 255}},
        .indices = {0, 1, 2, 3, 0,
                    1, 1, 1, 1, 1,
                    3, 2, 1, 0, 3},
    };
}

TEST(BmpFile, HeadersPaletteRowsAndPaddingAreWhatAResourceEmbeds) {
    const Palettised picture = five_by_three();
    const test::BmpFile bmp{encode_bmp(picture)};

    EXPECT_EQ(bmp.type(), "BM");
    EXPECT_EQ(bmp.file_size(), bmp.bytes.size());
    EXPECT_EQ(bmp.reserved(), 0u);
    // 14 + 40 + 1024 = 1078: the pixels follow a full table of 256 four-byte entries although the
    // picture has only 4 colours.
    EXPECT_EQ(bmp.pixels_at(), 14u + 40u + 256u * 4u);
    EXPECT_EQ(bmp.info_size(), 40u);
    EXPECT_EQ(bmp.width(), 5);
    EXPECT_EQ(bmp.height(), 3);  // positive: bottom-up
    EXPECT_EQ(bmp.planes(), 1u);
    EXPECT_EQ(bmp.bit_count(), 8u);
    EXPECT_EQ(bmp.compression(), 0u);  // BI_RGB
    // 5 rounded up to a multiple of 4 is 8, times 3 rows.
    EXPECT_EQ(bmp.image_size(), 8u * 3u);
    EXPECT_EQ(bmp.colours_used(), 256u);
    ASSERT_EQ(bmp.bytes.size(), bmp.pixels_at() + 8u * 3u);

    for (int i = 0; i < 256; ++i) {
        // Entries 4 to 255, past the picture's own colours, must be black.
        const Rgb expected = size_t(i) < picture.palette.size() ? picture.palette[size_t(i)] : BLACK;
        EXPECT_EQ(bmp.palette(i), expected) << "entry " << i;
        EXPECT_EQ(bmp.palette_reserved(i), 0) << "entry " << i;
    }
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(bmp.index(x, y), picture.indices[size_t(y * 5 + x)]) << x << "," << y;
        }
        for (size_t pad = 5; pad < 8; ++pad) EXPECT_EQ(bmp.bytes[bmp.row_at(y) + pad], 0) << "row " << y;
    }
    // The first row in the file is the picture's bottom row.
    EXPECT_EQ(bmp.bytes[bmp.pixels_at()], 3);
}

TEST(BmpFile, RowsWhoseWidthIsAMultipleOfFourCarryNoPadding) {
    const Palettised picture{.width = 4, .height = 2, .palette = {BLACK, {9, 8, 7}},
                             .indices = {1, 0, 0, 1, 0, 1, 1, 0}};
    const test::BmpFile bmp{encode_bmp(picture)};
    EXPECT_EQ(bmp.image_size(), 8u);
    ASSERT_EQ(bmp.bytes.size(), bmp.pixels_at() + 8u);
    // Row 0 lies at offset 4 of the pixel data and row 1 at offset 0; with the rows swapped,
    // index(0, 0) would read 0.
    EXPECT_EQ(bmp.index(0, 0), 1);
    EXPECT_EQ(bmp.index(1, 1), 1);
}

TEST(BmpFile, WritesTheBytesAndReportsAPathItCannotWrite) {
    const auto folder = test::private_folder("bmp_file_test");
    // Clears what an earlier process with the same id may have left.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "taken.bmp");  // a folder where the file goes
    const std::vector<uint8_t> bytes = encode_bmp(five_by_three());

    EXPECT_TRUE(write_file((folder / "a.bmp").string(), bytes));
    EXPECT_EQ(test::read_bmp((folder / "a.bmp").string()).bytes, bytes);
    EXPECT_FALSE(write_file((folder / "taken.bmp").string(), bytes));
    EXPECT_FALSE(write_png_preview((folder / "taken.bmp").string(), five_by_three()));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace artwork
