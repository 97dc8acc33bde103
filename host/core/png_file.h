#pragma once

#include <string>

#include "image.h"

namespace host {

// Writes the image as an RGBA PNG file; throws Error naming the file when it
// cannot.
void write_png(const std::string& path, const Image& image);

}  // namespace host
