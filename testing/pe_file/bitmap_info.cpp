/*
 * Reads a bitmap's header and works out how many bytes header, palette and uncompressed rows
 * should take together, leaving the comparison with the real size to the caller.
 */
#include "pe_file.h"

// A bitmap resource is a packed DIB: BITMAPINFOHEADER, palette, pixel rows.
BitmapInfo read_bitmap_info(ByteSpan data) {
    const char* what = "bitmap header";
    BitmapInfo info{};
    info.header_size = read_u32(data, 0, what);
    if (info.header_size < 40)
        throw_format_error(what, "header of " + std::to_string(info.header_size) + " bytes, not a BITMAPINFOHEADER");
    // The whole declared header must be present, which also covers the fixed fields read below,
    // the last ending at byte 36.
    sub_bytes(data, 0, info.header_size, what);
    info.width = static_cast<int32_t>(read_u32(data, 4, what));
    info.height = static_cast<int32_t>(read_u32(data, 8, what));
    info.planes = read_u16(data, 12, what);
    info.bit_count = read_u16(data, 14, what);
    info.compression = read_u32(data, 16, what);
    info.colours_used = read_u32(data, 32, what);

    if (info.colours_used != 0)
        info.palette_entries = info.colours_used;
    else if (info.bit_count >= 1 && info.bit_count <= 8)
        info.palette_entries = uint64_t{1} << info.bit_count;
    const uint64_t width = info.width < 0 ? 0 : static_cast<uint64_t>(info.width);
    // Negative heights mark top-down rows. Widening before negation keeps INT32_MIN valid, giving
    // 2147483648 rows.
    const uint64_t rows = info.height < 0 ? -int64_t{info.height} : info.height;
    // Rows are padded to four bytes: 3 pixels of 24 bits make 72 bits, hence 12 bytes.
    const uint64_t row_bytes = (width * info.bit_count + 31) / 32 * 4;
    // Absurd sizes from a corrupt header must not wrap round to plausible ones.
    const uint64_t pixel_bytes = row_bytes != 0 && rows > UINT64_MAX / row_bytes ? UINT64_MAX : row_bytes * rows;
    info.expected_size = pixel_bytes > UINT64_MAX - info.header_size - info.palette_entries * 4
                             ? UINT64_MAX
                             : info.header_size + info.palette_entries * 4 + pixel_bytes;
    return info;
}
