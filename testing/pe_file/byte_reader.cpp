/*
 * Reads integers and text from untrusted bytes, with every access bounded by one range check that
 * throws PeFormatError. The integer readers share a little-endian loop, and the text readers cut
 * out their range first and then scan or convert it. The caller's `what` travels down to the
 * check, so an error names the structure being read.
 */
#include "byte_reader.h"

#include <algorithm>
#include <cstdio>

void throw_format_error(std::string_view what, std::string_view problem) {
    std::string message(what);
    message += ": ";
    message += problem;
    throw PeFormatError(message);
}

std::string hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// An empty range exactly at the end is allowed. With 10 bytes, offset 8 and size 4 fail because
// only 2 remain.
ByteSpan sub_bytes(ByteSpan bytes, uint64_t offset, uint64_t size, std::string_view what) {
    // Written so that no sum can wrap: offset and size both come from the file.
    if (offset > bytes.size() || size > bytes.size() - offset)
        throw_format_error(what, "bytes " + hex(offset) + "+" + hex(size) + " lie beyond the end (" +
                                     hex(bytes.size()) + " bytes)");
    return bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
}

static uint64_t read_le(ByteSpan bytes, uint64_t offset, unsigned width, std::string_view what) {
    const ByteSpan field = sub_bytes(bytes, offset, width, what);
    uint64_t value = 0;
    // Runs from the last byte down, so bytes 34 12 give 0x12, then 0x1234, whatever the machine's
    // byte order.
    for (unsigned i = width; i-- > 0;) value = (value << 8) | field[i];
    return value;
}

uint16_t read_u16(ByteSpan bytes, uint64_t offset, std::string_view what) {
    return static_cast<uint16_t>(read_le(bytes, offset, 2, what));
}
uint32_t read_u32(ByteSpan bytes, uint64_t offset, std::string_view what) {
    return static_cast<uint32_t>(read_le(bytes, offset, 4, what));
}
uint64_t read_u64(ByteSpan bytes, uint64_t offset, std::string_view what) {
    return read_le(bytes, offset, 8, what);
}

std::string read_zstring(ByteSpan bytes, uint64_t offset, std::string_view what) {
    // The minimum keeps the subtraction from wrapping; an offset past the end asks for 0 bytes and
    // is still rejected by the check.
    const ByteSpan rest = sub_bytes(bytes, offset, bytes.size() - std::min<uint64_t>(offset, bytes.size()), what);
    std::string text;
    for (uint8_t c : rest) {
        if (c == 0) return text;
        text.push_back(static_cast<char>(c));
    }
    throw_format_error(what, "text at " + hex(offset) + " has no terminator");
}

// Picks the shortest form for the code: 0x20AC takes three bytes, E2 82 AC.
static void append_utf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Decodes UTF-16 units into UTF-8; a lone surrogate becomes U+FFFD.
static std::string utf16_to_utf8(ByteSpan units_bytes) {
    std::string out;
    // An odd last byte is ignored.
    const std::size_t count = units_bytes.size() / 2;
    auto unit = [&](std::size_t i) {
        return static_cast<uint32_t>(units_bytes[2 * i] | (units_bytes[2 * i + 1] << 8));
    };
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < count && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // low half is then skipped.
            append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            append_utf8(out, 0xFFFD);
        } else {
            append_utf8(out, u);
        }
    }
    return out;
}

std::string read_utf16(ByteSpan bytes, uint64_t offset, uint64_t units, std::string_view what) {
    // Must precede the doubling below, where 2^63 units would wrap to 0 bytes and pass as empty
    // text.
    if (units > bytes.size()) throw_format_error(what, "text of " + hex(units) + " units is longer than the data");
    return utf16_to_utf8(sub_bytes(bytes, offset, units * 2, what));
}

// Returns the text, the units used including the zero, and whether a zero was found. "AB" with its
// zero uses 3 units.
Utf16Text read_utf16z(ByteSpan bytes, uint64_t offset, std::string_view what) {
    const ByteSpan rest = sub_bytes(bytes, offset, bytes.size() - std::min<uint64_t>(offset, bytes.size()), what);
    const uint64_t available = rest.size() / 2;
    for (uint64_t units = 0; units < available; ++units) {
        if (read_u16(rest, 2 * units, what) == 0)
            return {utf16_to_utf8(rest.first(static_cast<std::size_t>(2 * units))), units + 1, true};
    }
    // Unlike read_zstring, a missing terminator is reported to the caller instead of thrown.
    return {utf16_to_utf8(rest.first(static_cast<std::size_t>(2 * available))), available, false};
}
