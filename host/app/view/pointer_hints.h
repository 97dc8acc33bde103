#pragma once

// What the pointer shows over a gauge: the cursor a mouse rectangle asks for,
// as the closest of the standard Windows cursors, and the tooltip of its help
// number.

#include <cstdint>
#include <string>

#include "simulator_model.h"

namespace host::view {

enum class CursorShape { arrow, up_arrow, up_down, left_right, hand, cross, move };

struct CursorMapping {
    int32_t cursor;  // the number in the mouse rectangle
    CursorShape shape;
    const char* meaning;
};

// Windows has no down arrow cursor: the vertical double arrow is the closest
// to "decrease". Numbers not in the table (and -1, none) show the arrow.
inline constexpr CursorMapping CURSOR_SHAPES[] = {
    {0, CursorShape::arrow, "normal"},
    {1, CursorShape::up_arrow, "increase (plus side, nose up)"},
    {2, CursorShape::up_down, "decrease (minus side, nose down)"},
    {3, CursorShape::left_right, "left"},
    {4, CursorShape::left_right, "right"},
    {5, CursorShape::hand, "push-button"},
    {6, CursorShape::cross, "crosshair"},
    {7, CursorShape::move, "grab"},
};

CursorShape cursor_shape(int32_t cursor);

// "help 0xa439: Autothrottle arm switch", "help 0xa439" when the model file
// has no text for it, "" for help number 0 (no tooltip).
std::string tooltip_text(uint32_t help_id, const SimulatorModel& model);

}  // namespace host::view
