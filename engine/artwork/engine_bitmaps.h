#pragma once

#include "engine_art.h"

namespace engine_art {

// The fuel flow dial's KG/H x100 box, shipped as icon 4880.
extern const Cover FF_COVER;
// The oil dial's centre band, shipped as icon 5392.
extern const Cover OIL_COVER;

std::vector<artwork::BitmapSpec> arc_dial_bitmaps();  // 4352, 4608, 4864, 4880, 5120
std::vector<artwork::BitmapSpec> oil_bitmaps();        // 5376, 5392
std::vector<artwork::BitmapSpec> fuel_temperature_bitmaps();  // 5632
std::vector<artwork::BitmapSpec> needle_bitmaps();     // 4096, 5408, 5664

}  // namespace engine_art
