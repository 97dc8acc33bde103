#pragma once

// Reads back the 8-bit bitmap files the tool writes, field by field, so that the
// tests check the bytes and not the writer's own idea of them.

#include "artwork.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace artwork {

inline void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

}  // namespace artwork

namespace artwork::test {

struct BmpFile {
    std::vector<uint8_t> bytes;

    uint32_t u16(size_t at) const { return uint32_t(bytes.at(at)) | uint32_t(bytes.at(at + 1)) << 8; }
    uint32_t u32(size_t at) const { return u16(at) | u16(at + 2) << 16; }
    int32_t s32(size_t at) const { return int32_t(u32(at)); }

    // BITMAPFILEHEADER
    std::string type() const { return std::string(bytes.begin(), bytes.begin() + 2); }
    uint32_t file_size() const { return u32(2); }
    uint32_t reserved() const { return u32(6); }
    uint32_t pixels_at() const { return u32(10); }
    // BITMAPINFOHEADER
    uint32_t info_size() const { return u32(14); }
    int32_t width() const { return s32(18); }
    int32_t height() const { return s32(22); }
    uint32_t planes() const { return u16(26); }
    uint32_t bit_count() const { return u16(28); }
    uint32_t compression() const { return u32(30); }
    uint32_t image_size() const { return u32(34); }
    uint32_t colours_used() const { return u32(46); }

    Rgb palette(int i) const {
        const size_t at = 54 + size_t(i) * 4;
        return Rgb{bytes.at(at + 2), bytes.at(at + 1), bytes.at(at)};
    }
    uint8_t palette_reserved(int i) const { return bytes.at(54 + size_t(i) * 4 + 3); }
    size_t stride() const { return (size_t(width()) + 3) & ~size_t{3}; }
    // Row y counted from the top of the picture; the file stores the bottom row first.
    size_t row_at(int y) const { return pixels_at() + size_t(height() - 1 - y) * stride(); }
    uint8_t index(int x, int y) const { return bytes.at(row_at(y) + size_t(x)); }
    Rgb colour(int x, int y) const { return palette(index(x, y)); }
};

// A scratch folder of this test and process alone, since test cases run in
// parallel and several builds may test at once.
inline std::filesystem::path private_folder(const std::string& test_name) {
    return std::filesystem::temp_directory_path() /
           ("artwork_" + test_name + "_" + std::to_string(getpid()));
}

inline BmpFile read_bmp(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return BmpFile{std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {})};
}

}  // namespace artwork::test
