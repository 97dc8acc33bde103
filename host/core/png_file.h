#pragma once

#include <string>

#include "image.h"

namespace host {

// Writes the image as an RGBA PNG file; returns "" or what went wrong.
std::string write_png(const std::string& path, const Image& image);

}  // namespace host
