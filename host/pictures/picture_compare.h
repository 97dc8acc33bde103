#pragma once

// Comparing a picture with a reference picture pixel by pixel, as a designer
// checks that a panel still looks the way it did: each of a pixel's red,
// green, blue and alpha values may differ by at most the tolerance.

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// A picture as its PNG file holds it: straight (not premultiplied) RGBA, rows
// from the top.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4
};

// Reads a PNG file. Throws host::Error naming the file when it cannot be read
// or is no PNG.
RgbaPicture read_png_file(const std::string& path);
// Writes one; throws host::Error naming the file when it cannot be written or
// its name does not end in .png (check_picture_name).
void write_png_file(const std::string& path, const RgbaPicture& picture);

struct PictureDifference {
    bool same_size = true;
    uint64_t pixels_over = 0;  // pixels with a value beyond the tolerance
    int largest = 0;           // the largest difference of any value, 0-255
    int first_x = -1;          // the first such pixel, in reading order
    int first_y = -1;
    bool matches() const { return same_size && pixels_over == 0; }
};

PictureDifference compare_pictures(const RgbaPicture& found, const RgbaPicture& reference,
                                   int tolerance);

// What changed, for the eye: the found picture faded to a third, with every
// pixel beyond the tolerance in pure red. Pictures of different sizes give the
// found picture faded, with the area outside the reference in red.
RgbaPicture difference_picture(const RgbaPicture& found, const RgbaPicture& reference,
                               int tolerance);

}  // namespace host
