/*
 * Builds DIB resources byte by byte: an info header, then a palette or colour masks where the
 * format has them, then the pixel rows. The callers' functions give a colour or palette index for
 * x and y counted from the top left, and each builder turns that into the row order the header
 * announces. A height's sign and the order of the rows must therefore change together. Values are
 * stored low byte first, and rows are padded to four bytes.
 */
#include "bitmap_bytes.h"

#include <algorithm>

namespace host_test {
namespace {

// Appends the low 16 bits, low byte first, whatever the byte order of the machine: 0x1234 becomes
// 34 12. Higher bits are dropped.
void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Writes the 40 bytes of a BITMAPINFOHEADER in field order, so the calls below can't be reordered.
// A negative height is how the format marks rows stored from the top down.
std::vector<uint8_t> info_header(int w, int h, int bits, uint32_t compression, uint32_t colours,
                                 bool top_down) {
    std::vector<uint8_t> b;
    put32(b, 40);
    put32(b, static_cast<uint32_t>(w));
    put32(b, static_cast<uint32_t>(top_down ? -h : h));
    put16(b, 1);
    put16(b, static_cast<uint32_t>(bits));
    put32(b, compression);
    put32(b, 0);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, colours);
    put32(b, 0);
    return b;
}

// Palette entries are blue, green, red and a reserved zero, not the order of Pixel's names.
void put_palette(std::vector<uint8_t>& b, const std::vector<Pixel>& palette) {
    for (const Pixel& p : palette) b.insert(b.end(), {p.b, p.g, p.r, 0});
}

// Bytes in one row, rounded up to a multiple of four: 3 pixels of 24 bits are 72 bits, (72 + 31) /
// 32 = 3 words, so 12 bytes.
size_t stride(int w, int bits) { return ((static_cast<size_t>(w) * bits + 31) / 32) * 4; }

}  // namespace

// Numbers the colours in the order they are first met, row by row from the top. An index is one
// byte, so the picture may use at most 256 different colours.
std::vector<uint8_t> dib_8bit(int w, int h, const ColourAt& colour, bool top_down) {
    std::vector<Pixel> palette;
    std::vector<uint8_t> indices;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Pixel p = colour(x, y);
            auto it = std::find(palette.begin(), palette.end(), p);
            if (it == palette.end()) {
                palette.push_back(p);
                // push_back may move the palette's storage, so the iterator is taken afresh before
                // the index is computed from it.
                it = palette.end() - 1;
            }
            indices.push_back(static_cast<uint8_t>(it - palette.begin()));
        }
    }
    std::vector<uint8_t> b =
        info_header(w, h, 8, 0, static_cast<uint32_t>(palette.size()), top_down);
    put_palette(b, palette);
    for (int row = 0; row < h; ++row) {
        // Bottom-up bitmaps store the last row first: with h = 3, row 0 holds y = 2.
        const int y = top_down ? row : h - 1 - row;
        std::vector<uint8_t> line(stride(w, 8), 0);
        for (int x = 0; x < w; ++x) line[x] = indices[static_cast<size_t>(y) * w + x];
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

// The palette has a single entry, so each pixel's index is 0.
std::vector<uint8_t> dib_solid(int w, int h, Pixel colour) {
    return dib_8bit(w, h, [colour](int, int) { return colour; });
}

std::vector<uint8_t> dib_true_colour(int w, int h, int bits, const ColourAt& colour, bool top_down,
                                     bool bitfields) {
    std::vector<uint8_t> b = info_header(w, h, bits, bitfields ? 3 : 0, 0, top_down);
    // The masks stand between the header and the pixels, and tell a reader which bits of each
    // 32-bit pixel hold which colour.
    if (bitfields) {
        put32(b, 0x000000FF);  // red in the low byte: the reverse of the default order
        put32(b, 0x0000FF00);
        put32(b, 0x00FF0000);
    }
    for (int row = 0; row < h; ++row) {
        const int y = top_down ? row : h - 1 - row;
        std::vector<uint8_t> line;
        for (int x = 0; x < w; ++x) {
            const Pixel p = colour(x, y);
            if (bits == 16) {
                // Keeps the top five bits of each colour, red highest: r 255, g 0, b 8 gives 31 <<
                // 10 | 0 | 1 = 0x7C01.
                put16(line, ((p.r >> 3) << 10) | ((p.g >> 3) << 5) | (p.b >> 3));
            } else if (bits == 24) {
                line.insert(line.end(), {p.b, p.g, p.r});
            } else if (bitfields) {
                // Byte order that agrees with the masks above; changing one without the other
                // would swap red and blue.
                line.insert(line.end(), {p.r, p.g, p.b, 0});
            } else {
                line.insert(line.end(), {p.b, p.g, p.r, 0});
            }
        }
        // Pads the row: one 24-bit pixel takes 3 bytes and is filled up to 4.
        line.resize(stride(w, bits), 0);
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

std::vector<uint8_t> dib_low_bits(int w, int h, int bits, const std::vector<Pixel>& palette,
                                  const std::function<int(int x, int y)>& index) {
    // A palette can't have more entries than the indices can name: at 4 bits, 20 given colours are
    // cut to 16, and the header counts those 16.
    const std::vector<Pixel> used(
        palette.begin(),
        palette.begin() + std::min<long>(static_cast<long>(palette.size()), 1L << bits));
    std::vector<uint8_t> b = info_header(w, h, bits, 0, static_cast<uint32_t>(used.size()), false);
    put_palette(b, used);
    for (int row = 0; row < h; ++row) {
        const int y = h - 1 - row;
        std::vector<uint8_t> line(stride(w, bits), 0);
        for (int x = 0; x < w; ++x) {
            const int i = index(x, y);
            if (bits == 1) {
                // The leftmost pixel is the highest bit of its byte: x = 9 sets bit 6 of byte 1.
                // The row starts as zeros because the bits are only ORed in.
                line[x / 8] |= static_cast<uint8_t>((i & 1) << (7 - x % 8));
            } else {
                // Two pixels share a byte, the even x in the high half: x = 2 and x = 3 are the
                // high and low halves of byte 1.
                line[x / 2] |= static_cast<uint8_t>((i & 0xF) << (x % 2 ? 0 : 4));
            }
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

}  // namespace host_test
