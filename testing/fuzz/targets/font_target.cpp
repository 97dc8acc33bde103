// Font files as the host reads them: a face opened from the file, sized, and the
// glyphs of a readout measured and drawn. Any bytes give a face that draws or
// no face; a table offset past the file's end must never be followed.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fonts.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The host opens faces by path, so each input goes through a file of its own.
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("font-target-" + std::to_string(getpid()) + ".ttf");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::unique_ptr<host::FontFace> face = host::FontFace::open(path.string());
    std::filesystem::remove(path);
    if (face == nullptr) return 0;
    const host::SizedFont& font = face->at_height(16.0);
    for (unsigned char c : std::string("0-9 AP")) {
        (void)font.advance(c);
        (void)font.kerning(c, 'A');
        (void)font.glyph(c);
    }
    return 0;
}
