/*
 * Flattens the resource tree into a list with one RawResource per leaf. read_resources starts
 * read_directory at the root, which calls itself for the type and name levels and passes down the
 * names met so far; at the language level read_leaf joins them with the data. The results are
 * added through the reference in TreeReader, in file order.
 */
#include "image_map.h"

// The resource tree has three levels, type, name and language, whose offsets
// count from the start of the tree; the leaves give their data by RVA. Keeping
// to exactly three levels also means a corrupt tree cannot lead round in a loop.

namespace {

constexpr uint32_t HIGH_BIT = 0x80000000;
constexpr int LANGUAGE_LEVEL = 2;

// What stays the same through the recursion. The data of the results is a view into the image, so
// it is valid as long as the image's bytes are.
struct TreeReader {
    const ImageMap& image;
    ByteSpan tree;
    std::vector<RawResource>& found;
};

ResourceName read_entry_name(ByteSpan tree, uint32_t field) {
    if ((field & HIGH_BIT) == 0) return {field, {}};
    // The high bit marks a name by text, and the rest is its offset in the tree. For 0x80000120
    // the length word is at 0x120 and the text starts at 0x122.
    const uint32_t offset = field & ~HIGH_BIT;
    const uint16_t length = read_u16(tree, offset, "resource name");
    return {0, read_utf16(tree, uint64_t{offset} + 2, length, "resource name")};
}

void read_leaf(const TreeReader& reader, uint32_t offset, const ResourceName& type, const ResourceName& name,
               const ResourceName& language) {
    // The language is kept in 16 bits, so a text or a larger number is refused before the cast
    // below could cut it short.
    if (!language.text.empty() || language.id > 0xFFFF)
        throw_format_error("resource tree", "a language that is not a language id");
    const ByteSpan leaf = sub_bytes(reader.tree, offset, 16, "resource data entry");
    const uint32_t rva = read_u32(leaf, 0, "resource data entry");
    const uint32_t size = read_u32(leaf, 4, "resource data entry");
    reader.found.push_back(RawResource{type, name, static_cast<uint16_t>(language.id),
                                       image_bytes(reader.image, rva, size, "resource data")});
}

void read_directory(const TreeReader& reader, uint32_t offset, int level, const ResourceName& type,
                    const ResourceName& name) {
    const ByteSpan table = sub_bytes(reader.tree, offset, 16, "resource directory");
    // Entries named by text and entries with a number are counted apart but stored in one run.
    const uint64_t count = uint64_t{read_u16(table, 12, "resource directory")} + read_u16(table, 14, "resource directory");
    const ByteSpan entries = sub_bytes(reader.tree, uint64_t{offset} + 16, count * 8, "resource directory entries");
    for (uint64_t i = 0; i < count; ++i) {
        const ResourceName entry_name = read_entry_name(reader.tree, read_u32(entries, 8 * i, "resource entry"));
        const uint32_t target = read_u32(entries, 8 * i + 4, "resource entry");
        const bool is_directory = (target & HIGH_BIT) != 0;
        // The high bit of the target must agree with the depth: set at levels 0 and 1, clear at
        // level 2. This check is what bounds the recursion.
        if (is_directory != (level < LANGUAGE_LEVEL))
            throw_format_error("resource tree", is_directory ? "a directory below the language level"
                                                             : "data above the language level");
        if (level == 0)
            read_directory(reader, target & ~HIGH_BIT, 1, entry_name, {});
        else if (level == 1)
            read_directory(reader, target & ~HIGH_BIT, LANGUAGE_LEVEL, type, entry_name);
        else
            read_leaf(reader, target, type, name, entry_name);
    }
}

}  // namespace

std::vector<RawResource> read_resources(const ImageMap& image, DataDirectory directory) {
    std::vector<RawResource> found;
    if (directory.rva == 0) return found;
    // The tree view runs to the end of the section's file bytes; directory.size plays no part in
    // the bounds.
    const TreeReader reader{image, image_rest(image, directory.rva, "resource directory"), found};
    read_directory(reader, 0, 0, {}, {});
    return found;
}
