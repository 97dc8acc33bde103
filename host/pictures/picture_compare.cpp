/*
 * Decodes pictures into straight RGBA bytes, encodes them back to PNG in memory, and measures or
 * paints how two of them differ. Both comparisons judge a pixel by its worst channel, so a pixel
 * the count leaves within tolerance is also one the painted picture fades. They index the byte
 * vectors from width and height unchecked, so rgba must hold width * height * 4 bytes.
 */
#include "picture_compare.h"

#include <algorithm>
#include <cstdlib>

#include "error.h"
#include "files.h"
#include "png_file.h"
#include "stb_image.h"
#include "stb_image_write.h"

namespace host {

namespace {

int largest_difference(const uint8_t* a, const uint8_t* b) {
    int d = 0;
    for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(int{a[k]} - int{b[k]}));
    return d;
}

// Adds each chunk the encoder hands over to the end of the vector passed as context, so chunks
// must come in file order.
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

RgbaPicture read_png_file(const std::string& path) {
    // Refused, like every file the host reads, when it is a device or no regular file.
    const std::string bytes = read_file(path, "the picture");
    int w = 0, h = 0, channels = 0;
    // The upper bound keeps the size within the int the decoder takes; the final 4 forces four
    // channels, whatever the file holds, which the copy below relies on.
    unsigned char* data =
        bytes.size() > 8 && bytes.size() < (1u << 30)
            ? stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                    static_cast<int>(bytes.size()), &w, &h, &channels, 4)
            : nullptr;
    if (data == nullptr)
        throw Error{.file = path, .message = "is not a picture panelhost can read (PNG)"};
    RgbaPicture picture{w, h, std::vector<uint8_t>(data, data + static_cast<size_t>(w) * h * 4)};
    stbi_image_free(data);
    return picture;
}

void write_png_file(const std::string& path, const RgbaPicture& picture) {
    check_picture_name(path);
    std::vector<unsigned char> png;
    if (picture.width <= 0 || picture.height <= 0 ||
        stbi_write_png_to_func(append, &png, picture.width, picture.height, 4, picture.rgba.data(),
                               picture.width * 4) == 0) {
        throw Error{.file = path, .message = "cannot encode the picture"};
    }
    // Reached only once encoding has succeeded, so a failed encode never touches the file.
    write_file(path, png);
}

PictureDifference compare_pictures(const RgbaPicture& found, const RgbaPicture& reference,
                                   int tolerance) {
    PictureDifference d;
    // With different sizes the counts stay 0, so callers must look at same_size or matches(), not
    // pixels_over alone.
    if (found.width != reference.width || found.height != reference.height) {
        d.same_size = false;
        return d;
    }
    for (int y = 0; y < found.height; ++y) {
        for (int x = 0; x < found.width; ++x) {
            const size_t at = (static_cast<size_t>(y) * found.width + x) * 4;
            const int diff = largest_difference(&found.rgba[at], &reference.rgba[at]);
            d.largest = std::max(d.largest, diff);
            // A difference equal to the tolerance passes: with tolerance 2, channels 10 and 12
            // match, 10 and 13 do not.
            if (diff <= tolerance) continue;
            if (d.pixels_over++ == 0) {
                d.first_x = x;
                d.first_y = y;
            }
        }
    }
    return d;
}

RgbaPicture difference_picture(const RgbaPicture& found, const RgbaPicture& reference,
                               int tolerance) {
    RgbaPicture out = found;
    for (int y = 0; y < found.height; ++y) {
        for (int x = 0; x < found.width; ++x) {
            uint8_t* p = &out.rgba[(static_cast<size_t>(y) * found.width + x) * 4];
            // Tested first, because the short-circuit below keeps the reference from being indexed
            // outside its bounds.
            const bool in_reference = x < reference.width && y < reference.height;
            const bool over =
                !in_reference ||
                largest_difference(
                    p, &reference.rgba[(static_cast<size_t>(y) * reference.width + x) * 4]) >
                    tolerance;
            if (over) {
                p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
            } else {
                // Fading truncates, so 200 becomes 66; alpha is then made opaque.
                for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(p[k] / 3);
                p[3] = 255;
            }
        }
    }
    return out;
}

}  // namespace host
