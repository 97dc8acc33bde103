#pragma once

// What the pointer finds at a pixel of a panel window, and what a press there
// does, as the simulator would: the live window and the browsers of
// `panelhost serve` both come here.

#include <string>

#include "live_panel.h"
#include "placement.h"
#include "pointer_hints.h"

namespace host::view {

struct PointerAt {
    bool on_panel = false;  // the pixel lies on the window's picture
    PointInfo info;         // the gauge under it, if any, and its mouse rectangle
    CursorShape cursor = CursorShape::arrow;
    std::string tooltip;  // "" when the rectangle has no help
};

PointerAt pointer_at(const LivePanel& live, const PanelWindow& window, designer::PixelPoint pixel);

// A press of the mouse button (or a touch) at the pixel: the session's click
// there. Returns whether a gauge took it; an error of the host's goes to
// `error`.
bool press_at(LivePanel& live, const PanelWindow& window, designer::PixelPoint pixel,
              std::string& error);

}  // namespace host::view
