/*
 * Answers what lies under a window pixel and carries out a press there. Both paths first test the
 * pixel against the picture's current size and only then convert it to session coordinates, so a
 * pixel outside the picture reaches neither the conversion nor the session.
 */
#include "panel_pointer.h"

namespace host::view {

namespace {

bool on_picture(const LivePanel& live, const PanelWindow& window, designer::PixelPoint pixel) {
    const designer::PixelSize size = live.panel().image_size(window);
    return pixel.x >= 0 && pixel.y >= 0 && pixel.x < size.width && pixel.y < size.height;
}

}  // namespace

PointerAt pointer_at(const LivePanel& live, const PanelWindow& window, designer::PixelPoint pixel) {
    PointerAt at;
    if (!on_picture(live, window, pixel)) {
        at.cursor = cursor_shape(-1);
        return at;
    }
    at.on_panel = true;
    const auto [x, y] = live.panel().session_point(window, pixel);
    at.info = live.session().at_point(x, y);
    // Without a gauge the cursor number is replaced by -1, which the table does not hold, so the
    // arrow results.
    at.cursor = cursor_shape(at.info.gauge >= 0 ? at.info.cursor : -1);
    if (at.info.gauge >= 0) at.tooltip = tooltip_text(at.info.help_id, live.session().model());
    return at;
}

bool press_at(LivePanel& live, const PanelWindow& window, designer::PixelPoint pixel,
              std::string& error) {
    if (!on_picture(live, window, pixel)) return false;
    const auto [x, y] = live.panel().session_point(window, pixel);
    bool taken = false;
    if (auto e = attempt([&] { taken = live.session().click(x, y); })) error = *e;
    return taken;
}

}  // namespace host::view
