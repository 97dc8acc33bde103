/*
 * Draws each bitmap of a table and writes it, named by its id, as a .bmp with a .png preview into
 * the folder given as the only argument. run checks the whole table before it creates the folder,
 * then takes one bitmap at a time through draw_pixels, palettise and the two writers. The first
 * failure ends the run with a message on stderr and status 1, and files already written stay.
 */
#include "artwork.h"
#include "bmp_file.h"
#include "palette.h"

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace artwork {
namespace {

// Everything wrong with the table, before anything is drawn: one line, or empty.
std::string table_fault(std::span<const BitmapSpec> bitmaps) {
    std::set<int32_t> ids;
    for (const BitmapSpec& spec : bitmaps) {
        const std::string which = "bitmap " + std::to_string(spec.id);
        if (spec.width <= 0 || spec.height <= 0) {
            return which + " has size " + std::to_string(spec.width) + " x " +
                   std::to_string(spec.height);
        }
        if (spec.draw == nullptr) return which + " has no drawing function";
        if (!ids.insert(spec.id).second) return which + " is listed twice";
        // palettise refuses on this same count, so a table that passes here always gives run a
        // picture to dereference.
        if (fixed_palette(spec.exact_colours).size() > size_t(PALETTE_SIZE)) {
            return which + " names more exact colours than a palette holds";
        }
    }
    return {};
}

// Draws the bitmap on black and reads its pixels back, top row first.
std::vector<Rgb> draw_pixels(const BitmapSpec& spec) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, spec.width, spec.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    spec.draw(cr, spec.width, spec.height);
    cairo_destroy(cr);
    // Cairo may still hold pending drawing; the flush must come before the pixel memory is read.
    cairo_surface_flush(surface);

    std::vector<Rgb> pixels;
    // A surface in error has no pixels to read. The empty result is enough to tell run, since
    // table_fault has ruled out sizes of zero.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        pixels.reserve(size_t(spec.width) * size_t(spec.height));
        for (int y = 0; y < spec.height; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
            for (int x = 0; x < spec.width; ++x) {
                // RGB24 keeps each pixel in a native-endian 32-bit word with red in bits 16 to 23,
                // and the casts drop the bits above each channel: 0x00BD2D2D gives {189, 45, 45}.
                pixels.push_back(Rgb{uint8_t(row[x] >> 16), uint8_t(row[x] >> 8), uint8_t(row[x])});
            }
        }
    }
    cairo_surface_destroy(surface);
    return pixels;
}

int fail(const std::string& what) {
    std::fprintf(stderr, "artwork: %s\n", what.c_str());
    return 1;
}

}  // namespace

int run(int argc, char** argv, std::span<const BitmapSpec> bitmaps) {
    if (argc != 2) return fail(std::string("usage: ") + (argc > 0 ? argv[0] : "artwork") + " OUTPUT_DIR");
    const std::filesystem::path folder = argv[1];
    if (std::string fault = table_fault(bitmaps); !fault.empty()) return fail(fault);

    std::error_code error;
    // The error_code overload reports failure instead of throwing, and a folder that already
    // exists is no error.
    std::filesystem::create_directories(folder, error);
    if (error) return fail("cannot create " + folder.string() + ": " + error.message());

    for (const BitmapSpec& spec : bitmaps) {
        const std::string id = std::to_string(spec.id);
        std::vector<Rgb> pixels = draw_pixels(spec);
        if (pixels.empty()) return fail("bitmap " + id + " could not be drawn");
        std::optional<Palettised> picture =
            palettise(pixels, spec.width, spec.height, spec.exact_colours);
        const std::string bmp = (folder / (id + ".bmp")).string();
        const std::string png = (folder / (id + ".png")).string();
        if (!write_file(bmp, encode_bmp(*picture))) return fail("cannot write " + bmp);
        if (!write_png_preview(png, *picture)) return fail("cannot write " + png);
        std::printf("%s %d x %d: %s\n", id.c_str(), spec.width, spec.height,
                    spec.what != nullptr ? spec.what : "");
    }
    return 0;
}

}  // namespace artwork
