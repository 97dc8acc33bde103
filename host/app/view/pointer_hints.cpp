/*
 * Finds a cursor's shape by searching the mapping table in order, and joins a help number with the
 * model's text for it into one tooltip line.
 */
#include "pointer_hints.h"

#include "text_format.h"

namespace host::view {

CursorShape cursor_shape(int32_t cursor) {
    for (const CursorMapping& m : CURSOR_SHAPES) {
        if (m.cursor == cursor) return m.shape;
    }
    return CursorShape::arrow;
}

std::string tooltip_text(uint32_t help_id, const SimulatorModel& model) {
    if (help_id == 0) return "";
    const std::string text = model.help_text(help_id);
    const std::string number = "help " + format_hex(help_id);
    return text.empty() ? number : number + ": " + text;
}

}  // namespace host::view
