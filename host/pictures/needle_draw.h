#pragma once

// Drawing a needle: its bitmap turned about its own pivot and placed with that
// pivot on the gauge's pivot, resampled bilinearly so that its edges are smooth.

#include "basic_types.h"
#include "image.h"
#include "needle_shape.h"

namespace host {

// The gauge pixels the turned needle can touch.
Rect needle_bounds(const Image& needle, PIXPOINT pivot, PIXPOINT ofs, double degrees);

// Draws `needle` (premultiplied, transparent where it is not drawn) over `dst`,
// inside `clip`, pointing `degrees` clockwise from the right. The needle's pixel
// `ofs` lands on the gauge's pixel `pivot`. A direction that is not finite draws
// the needle pointing right.
void draw_needle(Image& dst, const Image& needle, PIXPOINT pivot, PIXPOINT ofs, double degrees,
                 const Rect& clip);
// The same with the needle's shape (needle_shape(needle)) worked out beforehand.
void draw_needle(Image& dst, const Image& needle, const NeedleShape& shape, PIXPOINT pivot,
                 PIXPOINT ofs, double degrees, const Rect& clip);

}  // namespace host
