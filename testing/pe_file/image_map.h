#pragma once

// Reading the loaded image's addresses (RVAs) from the file: each RVA is found in
// the headers or in the file-backed part of one section.

#include <string>
#include <string_view>
#include <vector>

#include "pe_file.h"

struct DataDirectory {
    uint32_t rva;
    uint32_t size;
};

struct ImageMap {
    ByteSpan headers;  // the first SizeOfHeaders bytes, as far as the file has them
    const std::vector<Section>* sections;
};

ByteSpan image_bytes(const ImageMap& image, uint64_t rva, uint64_t size, std::string_view what);
// From rva to the end of the file-backed bytes of the section (or headers) holding it.
ByteSpan image_rest(const ImageMap& image, uint64_t rva, std::string_view what);
std::string image_zstring(const ImageMap& image, uint64_t rva, std::string_view what);

std::vector<Export> read_exports(const ImageMap& image, DataDirectory directory);
std::vector<Import> read_imports(const ImageMap& image, DataDirectory directory, bool pe32_plus);

struct RawResource {
    ResourceName type;
    ResourceName name;
    uint16_t language;
    ByteSpan data;
};
std::vector<RawResource> read_resources(const ImageMap& image, DataDirectory directory);
