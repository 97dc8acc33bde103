/*
 * Chooses zoom levels from the fixed step table and finds unused file names. The zoom searches
 * rely on the table rising: going up, the first larger step is the nearest, and going down, the
 * last smaller one is.
 */
#include "view_controls.h"

#include <system_error>

namespace host::view {

double next_zoom(double zoom, int direction) {
    if (direction > 0) {
        for (double step : ZOOM_STEPS) {
            if (step > zoom) return step;
        }
        return std::span(ZOOM_STEPS).back();
    }
    for (size_t i = std::size(ZOOM_STEPS); i-- > 0;) {
        if (ZOOM_STEPS[i] < zoom) return ZOOM_STEPS[i];
    }
    return ZOOM_STEPS[0];
}

double zoom_to_fit(double wanted, int width, int height, int room_width, int room_height) {
    const auto fits = [&](double zoom) {
        return width * zoom <= room_width && height * zoom <= room_height;
    };
    if (fits(wanted)) return wanted;
    for (size_t i = std::size(ZOOM_STEPS); i-- > 0;) {
        // A 400 x 300 panel wanted at 3 in a room of 1000 x 700 would be 1200 wide; the next step
        // down, 2, gives 800 x 600 and is returned.
        if (ZOOM_STEPS[i] < wanted && fits(ZOOM_STEPS[i])) return ZOOM_STEPS[i];
    }
    return ZOOM_STEPS[0];
}

std::filesystem::path numbered_beside(const std::filesystem::path& panel_file,
                                      const std::string& extension) {
    const std::filesystem::path folder = panel_file.parent_path();
    const std::string stem = panel_file.stem().string();
    std::error_code ec;
    for (int n = 1;; ++n) {
        std::filesystem::path candidate =
            folder / (stem + "-view-" + std::to_string(n) + extension);
        if (!std::filesystem::exists(candidate, ec)) return candidate;
    }
}

}  // namespace host::view
