/*
 * Checks how the host reads a mapped PE image: the layout from its headers, then a bitmap from its
 * resource directory. The tests start from the same generated image with two bitmaps and compare
 * what is found with the builder's own offsets and input bytes. For failures, a field of a fresh
 * image is overwritten and the message of the resulting error is compared. The lookup helper runs
 * both reading steps, so damage to the headers and damage to the directory show up through the
 * same call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bitmap_bytes.h"
#include "error.h"
#include "pe_image.h"
#include "pe_image_bytes.h"

namespace {

using host::find_resource;
using host::read_image_layout;
using host_test::MappedImage;
using host_test::put_u16;
using host_test::put_u32;

MappedImage two_bitmaps() {
    return host_test::mapped_image({{4096, host_test::dib_solid(3, 2, host::opaque(1, 2, 3))},
                                    {4352, host_test::dib_solid(5, 1, host::opaque(4, 5, 6))}});
}

// Finds resource `id` in the image as the host would: the layout from the
// headers, then the resource from the directory.
std::optional<std::span<const uint8_t>> bitmap_of(const MappedImage& m, uint32_t id) {
    // The layout is read anew on every call, so bytes changed after the image was built are taken
    // into account. The span returned owns nothing, so m has to outlive it.
    const host::ImageLayout layout = read_image_layout(m.bytes);
    return find_resource(m.bytes, layout, host::RESOURCE_TYPE_BITMAP, id);
}

TEST(ImageLayout, ReachAndWritablePartsFromTheHeaders) {
    const MappedImage m = two_bitmaps();
    const host::ImageLayout l = read_image_layout(m.bytes);
    EXPECT_EQ(l.image_size, m.bytes.size());
    EXPECT_EQ(l.headers_size, 0x400u);
    ASSERT_EQ(l.sections.size(), 2u);
    EXPECT_EQ(l.sections[0].address, m.data_section_at);
    EXPECT_EQ(l.sections[0].size, 0x1000u);
    // The write flag is the top bit of the section flags: the builder gives .data 0xC0000040,
    // while .rsrc has 0x40000040 and must come out as not writable.
    EXPECT_TRUE(l.sections[0].writable);
    EXPECT_EQ(l.sections[1].address, m.resources_at);
    EXPECT_FALSE(l.sections[1].writable);
    EXPECT_EQ(l.resources_address, m.resources_at);
}

TEST(ImageLayout, FindsEachBitmapByIdAndNothingForAnUnknownId) {
    const MappedImage m = two_bitmaps();
    const auto first = bitmap_of(m, 4096);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(std::vector<uint8_t>(first->begin(), first->end()),
              host_test::dib_solid(3, 2, host::opaque(1, 2, 3)));
    const auto second = bitmap_of(m, 4352);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(std::vector<uint8_t>(second->begin(), second->end()),
              host_test::dib_solid(5, 1, host::opaque(4, 5, 6)));
    // 4097 lies between the two ids present, so a search that settles for a neighbouring entry
    // would fail here.
    EXPECT_FALSE(bitmap_of(m, 4097).has_value());
    // A module without a resource directory has no bitmaps.
    MappedImage bare = two_bitmaps();
    // 24 bytes of signature and file header, 96 fixed bytes of optional header and two 8-byte
    // directories lead to the address field of the resource directory.
    put_u32(bare.bytes, bare.pe_header_at + 24 + 96 + 16, 0);
    EXPECT_FALSE(bitmap_of(bare, 4096).has_value());
}

struct Damage {
    const char* name;
    std::function<void(MappedImage&)> apply;
    const char* message;
};

TEST(ImageLayout, DamagedHeadersAndDirectoriesGiveOneMessage) {
    // The offsets follow the builder's layout. The type entry's offset field at resources_at + 20
    // holds 0x80000018: 0x7F in its third byte makes it 0x807F0018, still marked as a subdirectory
    // but far outside, while 0 in its fourth byte clears the mark. The size 0x0D000000 is the
    // 218103808 of the message.
    const Damage cases[] = {
        {"no DOS header", [](MappedImage& m) { m.bytes[0] = 'X'; }, "the image has no DOS header"},
        {"PE offset past the headers", [](MappedImage& m) { put_u32(m.bytes, 0x3C, 0x7FFFFFF0u); },
         "the PE header lies past the end of the mapped headers"},
        {"no PE signature", [](MappedImage& m) { m.bytes[m.pe_header_at] = 'Q'; },
         "the image has no PE header"},
        {"64-bit optional header",
         [](MappedImage& m) { put_u16(m.bytes, m.pe_header_at + 24, 0x20B); },
         "the image is not a 32-bit PE image"},
        {"too many sections", [](MappedImage& m) { put_u16(m.bytes, m.pe_header_at + 6, 4000); },
         "the image has 4000 sections (at most 96)"},
        {"section past the image",
         [](MappedImage& m) { put_u32(m.bytes, m.section_table_at + 12, 0x7FFF0000u); },
         "section 1 reaches past the image's end"},
        {"directory count beyond the header",
         [](MappedImage& m) { put_u32(m.bytes, m.pe_header_at + 24 + 92, 0x10000); },
         "the optional header is too small for its data directories"},
        {"resource directory past the image",
         [](MappedImage& m) { put_u32(m.bytes, m.pe_header_at + 24 + 100 + 16, 0x00F00000u); },
         "the resource directory reaches past the image's end"},
        {"resource size past the image",
         [](MappedImage& m) { put_u32(m.bytes, m.bitmap_entries_at[0] + 4, 0x0D000000u); },
         "resource 4096 (218103808 bytes at 0x20"},
        {"resource address past the image",
         [](MappedImage& m) { put_u32(m.bytes, m.bitmap_entries_at[0], 0x12345678u); },
         "resource 4096 (52 bytes at 0x12345678) lies outside the module's image"},
        {"resource address inside the headers",
         [](MappedImage& m) { put_u32(m.bytes, m.bitmap_entries_at[0], 0x10u); },
         "resource 4096 (52 bytes at 0x10) lies outside the module's image"},
        {"type entry pointing out of the directory",
         [](MappedImage& m) { m.bytes[m.resources_at + 22] = 0x7F; },
         "the resource directory is damaged: an entry points past its end"},
        {"type entry without its subdirectory bit",
         [](MappedImage& m) { m.bytes[m.resources_at + 23] = 0x00; },
         "the resource directory is damaged: a level is missing"},
        {"huge entry count", [](MappedImage& m) { put_u16(m.bytes, m.resources_at + 12, 0xFFFF); },
         "the resource directory is damaged: too many entries"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh image for each case keeps the damage of one out of the next.
        MappedImage m = two_bitmaps();
        c.apply(m);
        try {
            bitmap_of(m, 4096);
            ADD_FAILURE() << "no error";
        } catch (const host::Error& e) {
            // rfind limited to position 0 matches at the start only, so an expected text may stop
            // early, as the one ending in the middle of an address does.
            EXPECT_EQ(e.message.rfind(c.message, 0), 0u) << e.message;
        }
    }
}

}  // namespace
