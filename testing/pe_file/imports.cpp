/*
 * Lists the imported DLLs and, for each, its functions by name or ordinal. read_imports walks the
 * 20-byte descriptors and has read_import_names follow the thunk list of each one.
 */
#include "image_map.h"

static std::vector<std::string> read_import_names(const ImageMap& image, uint32_t thunks_rva,
                                                  bool pe32_plus, const std::string& dll) {
    const std::string what = "imports from " + dll;
    // The thunk width follows the image format, and the top bit of a thunk of that width marks an
    // import by ordinal.
    const unsigned width = pe32_plus ? 8 : 4;
    const uint64_t by_ordinal = pe32_plus ? 0x8000000000000000ull : 0x80000000ull;
    // The list runs to its zero entry; every step is a bounded read, so a list
    // without one ends in an error at the end of its section.
    const ByteSpan thunks = image_rest(image, thunks_rva, what);
    std::vector<std::string> names;
    for (uint64_t offset = 0;; offset += width) {
        const uint64_t thunk = pe32_plus ? read_u64(thunks, offset, what) : read_u32(thunks, offset, what);
        if (thunk == 0) return names;
        if (thunk & by_ordinal) {
            // The ordinal is the low 16 bits: 0x80000011 in a PE32 file gives "#17".
            names.push_back("#" + std::to_string(thunk & 0xFFFF));
        } else {
            // A hint word, then the name.
            names.push_back(image_zstring(image, (thunk & 0x7FFFFFFF) + 2, what));
        }
    }
}

std::vector<Import> read_imports(const ImageMap& image, DataDirectory directory, bool pe32_plus) {
    std::vector<Import> imports;
    if (directory.rva == 0) return imports;
    const ByteSpan descriptors = image_rest(image, directory.rva, "import directory");
    for (uint64_t offset = 0;; offset += 20) {
        const ByteSpan descriptor = sub_bytes(descriptors, offset, 20, "import directory");
        const uint32_t lookup_rva = read_u32(descriptor, 0, "import directory");
        const uint32_t name_rva = read_u32(descriptor, 12, "import directory");
        const uint32_t address_rva = read_u32(descriptor, 16, "import directory");
        // The table ends at a descriptor with neither a DLL name nor an address table; its other
        // fields are not looked at.
        if (name_rva == 0 && address_rva == 0) return imports;
        Import entry{image_zstring(image, name_rva, "import DLL name"), {}};
        // Some linkers leave the lookup table out. The address table holds the same thunks in the
        // file, before a loader overwrites them, so it serves instead.
        entry.functions =
            read_import_names(image, lookup_rva != 0 ? lookup_rva : address_rva, pe32_plus, entry.dll);
        imports.push_back(std::move(entry));
    }
}
