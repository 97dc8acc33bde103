#pragma once

// Bounded reads from the bytes of a file. Every offset and size comes from the
// file itself, so each read checks it against what is really there and reports
// a corrupt or truncated file as a PeFormatError naming the structure.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

using ByteSpan = std::span<const uint8_t>;

struct PeFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void throw_format_error(std::string_view what, std::string_view problem);

ByteSpan sub_bytes(ByteSpan bytes, uint64_t offset, uint64_t size, std::string_view what);
uint16_t read_u16(ByteSpan bytes, uint64_t offset, std::string_view what);
uint32_t read_u32(ByteSpan bytes, uint64_t offset, std::string_view what);
uint64_t read_u64(ByteSpan bytes, uint64_t offset, std::string_view what);

// Zero-terminated 8-bit text starting at offset; the terminator must be present.
std::string read_zstring(ByteSpan bytes, uint64_t offset, std::string_view what);

// UTF-16LE text of `units` code units (no terminator expected), as UTF-8.
std::string read_utf16(ByteSpan bytes, uint64_t offset, uint64_t units, std::string_view what);

// UTF-16LE text up to its terminator or to the end of the bytes, whichever is first.
struct Utf16Text {
    std::string text;  // as UTF-8
    uint64_t units;    // code units consumed, the terminator included
    bool terminated;
};
Utf16Text read_utf16z(ByteSpan bytes, uint64_t offset, std::string_view what);

std::string hex(uint64_t value);
