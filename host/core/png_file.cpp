/*
 * Encodes an image as PNG in memory through stb_image_write, then hands the finished bytes to
 * write_file, so an encoding failure throws before anything is written. The compression level and
 * row filter are the encoder's globals, shared by every write.
 */
#include "png_file.h"

#include <vector>

#include "error.h"
#include "files.h"
#include "stb_image_write.h"

namespace host {
namespace {
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

namespace {
// Set before main, so that no writer thread ever sees them change.
[[maybe_unused]] const bool settings_chosen = [] {
    use_png_settings(PNG_FASTEST);
    return true;
}();
}  // namespace

void use_png_settings(const PngSettings& settings) {
    stbi_write_png_compression_level = settings.level;
    stbi_write_force_png_filter = settings.filter;
}

void write_png(const std::string& path, const Image& image) {
    if (image.width == 0 || image.height == 0) throw Error{.file = path, .message = "nothing was drawn (empty image)"};
    const std::vector<uint8_t> rgba = straight_rgba(image);
    std::vector<unsigned char> png;
    // The encoder hands its output to append, with &png as the context. The last argument is the
    // row stride in bytes, four per pixel without padding.
    if (stbi_write_png_to_func(append, &png, image.width, image.height, 4, rgba.data(),
                               image.width * 4) == 0) {
        throw Error{.file = path, .message = "cannot encode the PNG"};
    }
    write_file(path, png);
}

}  // namespace host
