#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace host {

// How a picture is encoded; every setting writes the same pixels.
enum class PngEncoder {
    zlib,  // the host's own writer over zlib's deflate
    stb,   // stb_image_write, which the host used before: kept as the benchmark's yardstick
};

struct PngSettings {
    PngEncoder encoder;
    int level;   // deflate effort, 1 (fastest) to 9; stb treats anything below 5 as 5
    int filter;  // the PNG row filter, 0 to 2 (zlib) or 0 to 4 (stb); -1 (stb only) tries each on
                 // every row
};

// What pictures are written with. Panel pictures are large flat areas: with
// filter 0 zlib's level 1 encoded a 640 x 350 panel frame several times faster
// than stb at any level, in files of about the same size (host/README.md,
// "Speed", has the measurement).
constexpr PngSettings PNG_FASTEST{PngEncoder::zlib, 1, 0};
// The encoder and settings the host used before: kept for the benchmark.
constexpr PngSettings PNG_STB_DEFAULTS{PngEncoder::stb, 8, -1};

// The image as the bytes of an RGBA PNG file; throws Error when it cannot.
std::vector<uint8_t> encode_png(const Image& image, const PngSettings& settings);

// Writes the image as an RGBA PNG file with the settings in use; throws Error
// naming the file when it cannot, or when check_picture_name refuses its name.
void write_png(const std::string& path, const Image& image);

// What encoding keeps from one picture to the next: the compressor (as new
// for each picture, so that a file's bytes depend on its pixels and the
// settings alone), its scratch rows and the file's bytes. A thread that writes
// thousands of pictures keeps one: made and let go for each frame of a play,
// they left the heap in pieces and a long play grew by the frame.
class PngScratch {
public:
    PngScratch();
    ~PngScratch();
    PngScratch(const PngScratch&) = delete;
    PngScratch& operator=(const PngScratch&) = delete;
    struct State;
    State& state() { return *state_; }

private:
    State* state_;
};

// write_png with what `scratch` kept.
void write_png(const std::string& path, const Image& image, PngScratch& scratch);

// Every picture the host writes is PNG, whatever its name says, so a name that
// does not end in ".png" (in any case) is the user's mistake ("a.jpg" would hold
// PNG data): throws Error naming the file, with EXIT_USAGE. Both picture writers
// (write_png and write_png_file) check it first.
void check_picture_name(const std::string& path);

// The settings of every later write_png. Not while a picture is being written
// on another thread.
void use_png_settings(const PngSettings& settings);

}  // namespace host
