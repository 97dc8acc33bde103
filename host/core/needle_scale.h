#pragma once

// Placing a value on a needle's scale. Directions are in degrees, clockwise on
// the screen from "pointing right" (the screen's y axis points down), the way a
// needle bitmap is drawn before it is turned.

#include <cstdint>

#include "elements.h"
#include "layout_checks.h"

namespace host {

// The direction from `pivot` to `pt` in degrees, in (-180, 180].
double direction_degrees(PIXPOINT pivot, PIXPOINT pt);

// Fills every entry's `degrees` with the direction from the needle's pivot to
// its `pt`, unwrapped along the table: each entry differs from the one before by
// the smaller turn between them (at most half a turn), so interpolating between
// neighbours turns the needle the short way round.
void fill_scale_degrees(NONLINEARITY* scale, uint32_t size, PIXPOINT pivot);

// The direction that `value` shows on a filled scale:
//   equal to an entry's value         -> that entry's degrees
//   between two neighbouring entries  -> linear between their degrees
//   beyond the first or last entry    -> held at that end (rising or falling table)
//   neighbours with one shared point  -> their common direction
//   not a number                      -> the first entry (the needle's rest)
//   an empty scale                    -> 0 (pointing right)
double scale_degrees(const NONLINEARITY* scale, uint32_t size, double value);

// The value at the needle's rest: the first entry's, or 0 for an empty scale.
double scale_rest_value(const NONLINEARITY* scale, uint32_t size);

}  // namespace host
