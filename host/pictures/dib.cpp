/*
 * Turns the bytes of a bitmap into an Image of opaque pixels. decode_dib reads the header into a
 * Layout, refuses sizes and formats it cannot decode, settles masks, palette and the start of the
 * pixels, and only then makes the image and hands it to decode_rle or decode_plain. Both decoders
 * look up palette colours through palette_entry and write through set_row_pixel, which turns file
 * rows into image rows. make_black_transparent is a separate step that the caller takes on a
 * finished image.
 */
#include "dib.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <vector>

#include "error.h"

namespace host {
namespace {

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;

// Little-endian, and without a bounds test: the caller must know that the bytes are there. The
// same holds for u32.
uint32_t u16(std::span<const uint8_t> b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t u32(std::span<const uint8_t> b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// One colour channel taken out of a pixel word by its mask, scaled to 8 bits.
uint8_t channel(uint32_t word, uint32_t mask) {
    // An empty mask would give a shift by 32 and a division by zero below.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const uint32_t v = (word & mask) >> shift;
    // Shifting 1u by 32 is undefined, so a full mask gets its maximum directly.
    const uint32_t max = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u);
    // Rounds to the nearest value. With mask 0x7C00 and word 0x4000, v is 16 and max 31, so (16 *
    // 255 + 15) / 31 gives 132; v = 31 gives 255.
    return static_cast<uint8_t>((static_cast<uint64_t>(v) * 255u + max / 2) / max);
}

[[noreturn]] void refuse(std::string why) { throw Error{.message = std::move(why)}; }

struct Layout {
    int width = 0;
    int height = 0;  // positive
    bool top_down = false;
    int bits = 0;
    uint32_t compression = BI_RGB;
    std::vector<Pixel> palette;
    std::array<uint32_t, 3> masks{};  // red, green, blue for 16 and 32 bits
    // Counted from the start of the info header, not from a file header before it.
    size_t pixels_at = 0;
};

void set_row_pixel(Image& image, const Layout& l, int x, int file_row, Pixel p) {
    // A bottom-up bitmap stores its lowest row first: with height 4, file row 0 becomes y = 3.
    const int y = l.top_down ? file_row : l.height - 1 - file_row;
    if (x >= 0 && x < l.width && y >= 0 && y < l.height) image.at(x, y) = p;
}

Pixel palette_entry(const Layout& l, uint32_t index) {
    // The palette may hold fewer colours than the bits can name, for example 10 colours at 4 bits;
    // index 12 is then black.
    return index < l.palette.size() ? l.palette[index] : opaque(0, 0, 0);
}

// Reads two-byte codes. A count above zero is a run of one code; a count of zero makes the second
// byte an end of line (0), the end of the bitmap (1), a move (2) or the number of literal pixels
// that follow. Pixels that no code reaches keep the colour the image was made with.
void decode_rle(std::span<const uint8_t> b, const Layout& l, Image& image) {
    size_t at = l.pixels_at;
    // The column never passes the row's end: runs and deltas beyond it draw
    // nothing, however long the data goes on without an end of line.
    int x = 0;
    int row = 0;
    auto advance = [&](int by) { x = std::min(x + by, l.width); };
    const bool four = l.compression == BI_RLE4;
    // Data may stop without an end code once the last row is finished; running out of bytes before
    // that is refused.
    while (row < l.height) {
        if (at + 2 > b.size()) refuse("run-length data ends early");
        const uint8_t count = b[at];
        const uint8_t code = b[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count && x < l.width; ++i, advance(1)) {
                // With 4 bits a run alternates the two halves of the code, high half first: count
                // 5 and code 0x3A give 3, A, 3, A, 3.
                const uint32_t index = four ? ((i % 2 == 0) ? code >> 4 : code & 0xF) : code;
                set_row_pixel(image, l, x, row, palette_entry(l, index));
            }
        } else if (code == 0) {
            x = 0;
            ++row;
        } else if (code == 1) {
            return;
        } else if (code == 2) {
            if (at + 2 > b.size()) refuse("run-length data ends early");
            // The move is relative, columns first, then rows in file order. A move past the last
            // row ends the loop.
            advance(b[at]);
            row += b[at + 1];
            at += 2;
        } else {
            // Two 4-bit pixels share a byte, so 5 literal pixels take 3 bytes.
            const size_t bytes = four ? (code + 1u) / 2u : code;
            if (at + bytes > b.size()) refuse("run-length data ends early");
            for (int i = 0; i < code && x < l.width; ++i, advance(1)) {
                const uint32_t index =
                    four ? ((i % 2 == 0) ? b[at + i / 2] >> 4 : b[at + i / 2] & 0xF) : b[at + i];
                set_row_pixel(image, l, x, row, palette_entry(l, index));
            }
            // Literal data is padded to an even length: 3 bytes advance by 4. The whole length is
            // skipped even when the loop stopped at the row's end, or the next code would be read
            // from the middle of the data.
            at += (bytes + 1u) & ~size_t{1};
        }
    }
}

size_t plain_stride(const Layout& l) {
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which gives 16
    // bytes.
    return ((static_cast<size_t>(l.width) * l.bits + 31u) / 32u) * 4u;
}

void decode_plain(std::span<const uint8_t> b, const Layout& l, Image& image) {
    const size_t stride = plain_stride(l);
    // This one test covers the reads in the loops below, since each stays within its row's stride.
    if (l.pixels_at + stride * l.height > b.size()) refuse("pixel data ends early");
    for (int row = 0; row < l.height; ++row) {
        const size_t base = l.pixels_at + stride * row;
        for (int x = 0; x < l.width; ++x) {
            Pixel p;
            switch (l.bits) {
                case 1:
                    // The leftmost pixel is the highest bit: x = 10 is bit 5 of the row's second
                    // byte.
                    p = palette_entry(l, (b[base + x / 8] >> (7 - x % 8)) & 1u);
                    break;
                case 4:
                    p = palette_entry(l, (b[base + x / 2] >> (x % 2 ? 0 : 4)) & 0xFu);
                    break;
                case 8:
                    p = palette_entry(l, b[base + x]);
                    break;
                case 16: {
                    const uint32_t w = u16(b, base + 2u * x);
                    p = opaque(channel(w, l.masks[0]), channel(w, l.masks[1]),
                               channel(w, l.masks[2]));
                    break;
                }
                case 24: {
                    const size_t at = base + 3u * x;
                    // The file stores blue, green, red.
                    p = opaque(b[at + 2], b[at + 1], b[at]);
                    break;
                }
                // Only 32 bits arrive here, as decode_dib refuses other depths. Any alpha in the
                // word is ignored.
                default: {
                    const uint32_t w = u32(b, base + 4u * x);
                    p = opaque(channel(w, l.masks[0]), channel(w, l.masks[1]),
                               channel(w, l.masks[2]));
                    break;
                }
            }
            set_row_pixel(image, l, x, row, p);
        }
    }
}

}  // namespace

Image decode_dib(std::span<const uint8_t> bytes) {
    std::span<const uint8_t> b = bytes;
    // From here on offsets count from the info header. The fields of the file header are not used;
    // the pixels are found from the sizes of header, masks and palette.
    if (b.size() >= 14 && b[0] == 'B' && b[1] == 'M') b = b.subspan(14);
    if (b.size() < 12) refuse("too short for a bitmap header");
    const uint32_t header_size = u32(b, 0);
    Layout l;
    uint32_t colours_used = 0;
    size_t palette_entry_size = 4;
    if (header_size == 12) {
        // The old header has unsigned 16-bit sizes, so it is bottom-up, and its palette entries
        // have no fourth byte.
        l.width = static_cast<int>(u16(b, 4));
        l.height = static_cast<int>(u16(b, 6));
        l.bits = static_cast<int>(u16(b, 10));
        palette_entry_size = 3;
    } else if (header_size >= 40 && header_size <= b.size()) {
        l.width = static_cast<int32_t>(u32(b, 4));
        const int32_t h = static_cast<int32_t>(u32(b, 8));
        l.top_down = h < 0;
        // INT32_MIN has no positive counterpart; -1 sends it to the range refusal below.
        l.height = h == INT32_MIN ? -1 : (h < 0 ? -h : h);
        l.bits = static_cast<int>(u16(b, 14));
        l.compression = u32(b, 16);
        colours_used = u32(b, 32);
    } else {
        refuse("unknown bitmap header size " + std::to_string(header_size));
    }
    if (l.width <= 0 || l.height <= 0 || l.width > MAX_BITMAP_SIDE || l.height > MAX_BITMAP_SIDE) {
        refuse("bitmap size " + std::to_string(l.width) + " x " + std::to_string(l.height) +
               " out of range");
    }
    // The side limit alone is not enough: 16384 x 16384 passes it but has 16 times the pixels
    // allowed.
    if (static_cast<uint64_t>(l.width) * static_cast<uint64_t>(l.height) > MAX_BITMAP_PIXELS) {
        refuse("bitmap size " + std::to_string(l.width) + " x " + std::to_string(l.height) +
               " is over the " + std::to_string(MAX_BITMAP_PIXELS) + " pixels a bitmap may have");
    }
    const bool palettised = l.bits == 1 || l.bits == 4 || l.bits == 8;
    if (!palettised && l.bits != 16 && l.bits != 24 && l.bits != 32) {
        refuse(std::to_string(l.bits) + " bits per pixel not supported");
    }
    const bool rle = l.compression == BI_RLE8 || l.compression == BI_RLE4;
    if (l.compression == BI_RLE8 && l.bits != 8) refuse("RLE8 needs 8 bits per pixel");
    if (l.compression == BI_RLE4 && l.bits != 4) refuse("RLE4 needs 4 bits per pixel");
    if (l.compression == BI_BITFIELDS && l.bits != 16 && l.bits != 32) {
        refuse("bit fields need 16 or 32 bits per pixel");
    }
    if (l.compression != BI_RGB && l.compression != BI_BITFIELDS && !rle) {
        refuse("compression " + std::to_string(l.compression) + " not supported");
    }
    if (rle && l.top_down) refuse("a run-length bitmap cannot be top-down");

    // Moves past the header, then the masks, then the palette, to end at the pixels.
    size_t at = header_size;
    if (l.compression == BI_BITFIELDS) {
        // The three masks follow a 40-byte header; larger headers hold them inside.
        const size_t masks_at = 40;
        if (masks_at + 12 > b.size()) refuse("bit field masks missing");
        l.masks = {u32(b, masks_at), u32(b, masks_at + 4), u32(b, masks_at + 8)};
        if (header_size == 40) at += 12;
    } else if (l.bits == 16) {
        l.masks = {0x7C00, 0x03E0, 0x001F};
    } else if (l.bits == 32) {
        l.masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
    }
    if (palettised) {
        const uint32_t max_colours = 1u << l.bits;
        // Zero stands for the full palette: 256 colours at 8 bits. A larger number than the bits
        // can name is cut to that.
        const uint32_t count =
            colours_used == 0 ? max_colours : std::min(colours_used, max_colours);
        if (at + count * palette_entry_size > b.size()) refuse("palette ends early");
        for (uint32_t i = 0; i < count; ++i) {
            const size_t e = at + i * palette_entry_size;
            l.palette.push_back(opaque(b[e + 2], b[e + 1], b[e]));
        }
        at += count * palette_entry_size;
    } else if (colours_used > 0 && colours_used <= 256) {
        at += colours_used * palette_entry_size;  // an optional palette that true colour ignores
    }
    l.pixels_at = at;
    // Uncompressed pixels must all be there before the image is made for them.
    if (!rle && l.pixels_at + plain_stride(l) * static_cast<uint64_t>(l.height) > b.size()) {
        refuse("pixel data ends early");
    }

    Image image(l.width, l.height, opaque(0, 0, 0));
    if (rle) {
        decode_rle(b, l, image);
    } else {
        decode_plain(b, l, image);
    }
    return image;
}

void make_black_transparent(Image& image) {
    for (Pixel& p : image.pixels) {
        // Only exact black matches, so (1, 0, 0) stays. Pixel{} clears the alpha as well.
        if (p.r == 0 && p.g == 0 && p.b == 0) p = Pixel{};
    }
}

}  // namespace host
