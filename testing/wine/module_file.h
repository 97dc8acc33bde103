#pragma once

// What the loader is given, read from the module's file: where the module
// wants to lie, how large its image is, and the words its base relocations
// name with the values the file holds for them. Set beside the loaded image,
// this tells whether every one of those words was moved by the distance the
// loader moved the module.

#include <cstdint>
#include <string>
#include <vector>

struct RelocatedWord {
    uint32_t rva;
    uint32_t file_value;  // as linked, for the preferred base
};

struct ModuleFile {
    uint32_t preferred_base = 0;
    uint32_t image_size = 0;
    std::vector<RelocatedWord> relocated;
};

// Reads path; a file that cannot be read or has no relocation table it can
// follow ends in an empty result and a message in error.
ModuleFile read_module_file(const std::string& path, std::string& error);

// Each relocated word of the image loaded at `loaded` that does not hold its
// file value moved by loaded - preferred_base, one line each (at most a few).
std::vector<std::string> unmoved_words(const ModuleFile& file, const void* loaded);
