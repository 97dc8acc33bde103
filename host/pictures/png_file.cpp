/*
 * Turns an image into PNG bytes, either chunk by chunk over zlib's deflate or through stb, and
 * writes them to a file. The zlib path converts each row to straight RGBA, filters it, feeds it to
 * one deflate stream and gathers the output in a single IDAT chunk between the header and the end
 * mark. write_png checks the name, encodes with the shared settings into the scratch's byte
 * buffer, then hands that to write_file. A scratch holds one compressor and one set of buffers, so
 * it serves one picture at a time.
 */
#include "png_file.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <vector>

#include "error.h"
#include "files.h"
#include "stb_image_write.h"

namespace host {
namespace {

// Set before main, so that no writer thread ever sees them change.
PngSettings settings_in_use = PNG_FASTEST;

// Most significant byte first, the order PNG uses for its numbers: 640 becomes 0, 0, 2, 128.
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    out.insert(out.end(), {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                           static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
}

// A chunk's length, type and data are in place from `start`; its CRC follows.
void close_chunk(std::vector<uint8_t>& out, size_t start) {
    // The 8 bytes are the length field and the type. The data is taken to run to the end of out,
    // so a chunk must be closed before the next is opened. A header chunk with 21 bytes so far
    // gets length 13.
    const size_t length = out.size() - start - 8;
    for (int i = 0; i < 4; ++i)
        out[start + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (24 - 8 * i));
    // The CRC covers the type and the data but not the length field, hence the start at 4 and the
    // 4 extra bytes.
    const uLong crc = crc32(0, out.data() + start + 4, static_cast<uInt>(length + 4));
    put_u32(out, static_cast<uint32_t>(crc));
}

// Reserves a zero length for close_chunk to fill in and copies the type without its terminating
// null. The result is an index, not a pointer, because out may reallocate as the data is added.
size_t open_chunk(std::vector<uint8_t>& out, const char (&type)[5]) {
    const size_t start = out.size();
    out.insert(out.end(), 4, 0);
    out.insert(out.end(), type, type + 4);
    return start;
}

// One row as PNG stores it: the filter byte, then the straight bytes run
// through the filter (1: minus the pixel on the left, 2: minus the one above).
void filter_row(int filter, const uint8_t* row, const uint8_t* above, size_t bytes, uint8_t* out) {
    out[0] = static_cast<uint8_t>(filter);
    uint8_t* to = out + 1;
    switch (filter) {
        case 1:
            // Differences wrap modulo 256, which a decoder undoes by adding: 5 minus 10 is stored
            // as 251. The left neighbour is 4 bytes back, one RGBA pixel, and counts as 0 for the
            // first pixel.
            for (size_t i = 0; i < bytes; ++i)
                to[i] = static_cast<uint8_t>(row[i] - (i >= 4 ? row[i - 4] : 0));
            break;
        case 2:
            // The first row has no row above, and null stands for a row of zeros.
            for (size_t i = 0; i < bytes; ++i)
                to[i] = static_cast<uint8_t>(row[i] - (above ? above[i] : 0));
            break;
        default:
            std::memcpy(to, row, bytes);
            break;
    }
}

}  // namespace

struct PngScratch::State {
    z_stream z{};
    int level = -1;  // of the compressor in z; -1 none yet
    std::vector<uint8_t> straight, filtered, chunk, bytes;
    ~State() {
        if (level >= 0) deflateEnd(&z);
    }
    // The compressor for `wanted`, as new.
    z_stream& compressor(int wanted) {
        // A reset keeps the memory zlib has already allocated and only starts a new stream.
        if (level == wanted) {
            if (deflateReset(&z) != Z_OK) throw Error{.message = "cannot start the PNG compressor"};
            return z;
        }
        if (level >= 0) deflateEnd(&z);
        z = z_stream{};
        // Stays -1 until deflateInit succeeds, so that after a throw neither the destructor nor a
        // later call ends a stream that was never set up.
        level = -1;
        if (deflateInit(&z, wanted) != Z_OK)
            throw Error{.message = "cannot start the PNG compressor"};
        level = wanted;
        return z;
    }
};

PngScratch::PngScratch() : state_(new State) {}
PngScratch::~PngScratch() { delete state_; }

namespace {

void encode_with_zlib_into(const Image& image, const PngSettings& s, PngScratch::State& scratch,
                           std::vector<uint8_t>& out) {
    // The lower bound on the level also matters to compressor(), where -1 means that no stream
    // exists yet and would match a request for -1.
    if (s.filter < 0 || s.filter > 2 || s.level < 1 || s.level > 9) {
        throw Error{.message = "no such PNG setting (level " + std::to_string(s.level) +
                               ", filter " + std::to_string(s.filter) + ")"};
    }
    const size_t row_bytes = static_cast<size_t>(image.width) * 4;
    // Clearing keeps the capacity, so a reused buffer need not grow again for a picture of similar
    // size.
    out.clear();
    out.reserve(row_bytes * static_cast<size_t>(image.height) / 8 + 1024);
    out.insert(out.end(), {137, 80, 78, 71, 13, 10, 26, 10});
    const size_t header = open_chunk(out, "IHDR");
    put_u32(out, static_cast<uint32_t>(image.width));
    put_u32(out, static_cast<uint32_t>(image.height));
    out.insert(out.end(),
               {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filtered per row, not interlaced
    close_chunk(out, header);

    z_stream& z = scratch.compressor(s.level);
    std::vector<uint8_t>& straight = scratch.straight;
    std::vector<uint8_t>& filtered = scratch.filtered;
    std::vector<uint8_t>& chunk = scratch.chunk;
    straight.resize(row_bytes * 2);
    filtered.resize(row_bytes + 1);
    chunk.resize(size_t{1} << 16);
    const size_t data = open_chunk(out, "IDAT");
    int status = Z_OK;
    for (int y = 0; y < image.height && status == Z_OK; ++y) {
        // Two row buffers take turns, so the previous straight row is still there for filter 2.
        // Row 3 goes in half 1 and finds row 2 in half 0.
        uint8_t* row = straight.data() + (y % 2) * row_bytes;
        const uint8_t* above = y > 0 ? straight.data() + ((y + 1) % 2) * row_bytes : nullptr;
        straight_row(&image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width)],
                     image.width, row);
        filter_row(s.filter, row, above, row_bytes, filtered.data());
        z.next_in = filtered.data();
        z.avail_in = static_cast<uInt>(filtered.size());
        // Only the last row asks deflate to finish; earlier rows may leave data buffered inside
        // the stream.
        const int flush = y + 1 == image.height ? Z_FINISH : Z_NO_FLUSH;
        // Each pass empties one output buffer. Ordinary rows stop once their input is used up,
        // while the last repeats until deflate reports the stream's end, as its remaining output
        // may need several buffers.
        do {
            z.next_out = chunk.data();
            z.avail_out = static_cast<uInt>(chunk.size());
            status = deflate(&z, flush);
            out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
        } while (status == Z_OK && (z.avail_in > 0 || flush == Z_FINISH));
    }
    // Anything but the stream's end is a failure. An image of height 0 also ends here, since the
    // loop never runs and status stays Z_OK.
    if (status != Z_STREAM_END)
        throw Error{.message =
                        "cannot compress the PNG (zlib status " + std::to_string(status) + ")"};
    close_chunk(out, data);
    close_chunk(out, open_chunk(out, "IEND"));
}

// The callback stb calls with each piece of output; context is the vector passed to
// stbi_write_png_to_func.
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

std::vector<uint8_t> encode_with_stb(const Image& image, const PngSettings& s) {
    // stb reads its settings from globals: this encoder is for one thread at a time.
    stbi_write_png_compression_level = s.level;
    stbi_write_force_png_filter = s.filter;
    const std::vector<uint8_t> rgba = straight_rgba(image);
    std::vector<uint8_t> png;
    if (stbi_write_png_to_func(append, &png, image.width, image.height, 4, rgba.data(),
                               image.width * 4) == 0) {
        throw Error{.message = "cannot encode the PNG"};
    }
    return png;
}

}  // namespace

void use_png_settings(const PngSettings& settings) { settings_in_use = settings; }

std::vector<uint8_t> encode_with_zlib(const Image& image, const PngSettings& s) {
    PngScratch scratch;
    std::vector<uint8_t> out;
    encode_with_zlib_into(image, s, scratch.state(), out);
    return out;
}

std::vector<uint8_t> encode_png(const Image& image, const PngSettings& settings) {
    if (image.width == 0 || image.height == 0)
        throw Error{.message = "nothing was drawn (empty image)"};
    return settings.encoder == PngEncoder::stb ? encode_with_stb(image, settings)
                                               : encode_with_zlib(image, settings);
}

// Looks at the last four characters of the file name alone, in lower case, so "a.PNG" passes and a
// name shorter than four fails. The cast to unsigned char is needed because tolower is undefined
// for negative values.
void check_picture_name(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    std::string extension = name.size() >= 4 ? name.substr(name.size() - 4) : "";
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".png") {
        throw Error{.file = path,
                    .message = "pictures are written as PNG: name the file FILE.png",
                    .exit_code = EXIT_USAGE};
    }
}

void write_png(const std::string& path, const Image& image) {
    PngScratch scratch;
    write_png(path, image, scratch);
}

// The name is checked before any encoding, and outside the try because its error already carries
// the path.
void write_png(const std::string& path, const Image& image, PngScratch& scratch) {
    check_picture_name(path);
    std::vector<uint8_t>& png = scratch.state().bytes;
    try {
        if (image.width == 0 || image.height == 0)
            throw Error{.message = "nothing was drawn (empty image)"};
        if (settings_in_use.encoder == PngEncoder::stb) {
            // This assignment replaces the scratch's buffer with stb's vector, whereas the zlib
            // branch refills the buffer in place.
            png = encode_with_stb(image, settings_in_use);
        } else {
            encode_with_zlib_into(image, settings_in_use, scratch.state(), png);
        }
    } catch (const Error& e) {
        // The encoders do not know the path, so it is added here, with the message and exit code
        // kept.
        throw Error{.file = path, .message = e.message, .exit_code = e.exit_code};
    }
    // Reached only once encoding has succeeded, so a failed encode never gets as far as the file.
    write_file(path, png);
}

}  // namespace host
