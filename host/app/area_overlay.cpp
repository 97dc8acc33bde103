#include "area_overlay.h"

#include <cmath>
#include <cstdio>

#include "pixel_font.h"

namespace host {

namespace {

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
    return text;
}

void put(Image& picture, const Rect& clip, int x, int y, Pixel colour) {
    if (x >= clip.x && y >= clip.y && x < clip.x + clip.width && y < clip.y + clip.height) {
        picture.at(x, y) = colour;
    }
}

}  // namespace

std::string area_label(const MOUSERECT& record) {
    std::string label;
    if (record.rect_type == MOUSE_RECT_CHILD) {
        if (record.event_id != 0) {
            label = hex(record.event_id);
        } else if (record.mouse_function != nullptr) {
            label = "fn";
        }
    }
    if (record.help_id != 0) {
        if (!label.empty()) label += ' ';
        label += '?';
        label.append(hex(record.help_id));
    }
    return label;
}

Rect area_on_picture(const MOUSE_BOX& box, const GaugeOnPicture& where) {
    if (box.width <= 0 || box.height <= 0) return {};
    // The picture pixels whose centres lie inside the box.
    const int x0 = static_cast<int>(std::ceil(where.x + box.x * where.scale_x - 0.5));
    const int y0 = static_cast<int>(std::ceil(where.y + box.y * where.scale_y - 0.5));
    const int x1 = static_cast<int>(std::ceil(where.x + (box.x + box.width) * where.scale_x - 0.5));
    const int y1 = static_cast<int>(std::ceil(where.y + (box.y + box.height) * where.scale_y - 0.5));
    return {x0, y0, x1 - x0, y1 - y0};
}

void draw_mouse_areas(Image& picture, const std::vector<MouseArea>& areas, const GaugeOnPicture& where,
                      const Rect& clip_in) {
    const Rect clip = intersect(clip_in, picture.bounds());
    for (const MouseArea& area : areas) {
        const Rect r = area_on_picture(area.box, where);
        if (r.empty()) continue;
        const MOUSERECT& record = *area.record;
        const Pixel colour = record.rect_type == MOUSE_RECT_PARENT ? AREA_PARENT
                             : record.mouse_flags != 0             ? AREA_CHILD
                                                                   : AREA_INERT;
        for (int x = r.x; x < r.x + r.width; ++x) {
            put(picture, clip, x, r.y, colour);
            put(picture, clip, x, r.y + r.height - 1, colour);
        }
        for (int y = r.y; y < r.y + r.height; ++y) {
            put(picture, clip, r.x, y, colour);
            put(picture, clip, r.x + r.width - 1, y, colour);
        }
        const std::string label = area_label(record);
        if (label.empty()) continue;
        // A dark plate under the glyphs keeps them readable on any face. Parent
        // labels sit at the bottom so that they do not cover their children's.
        const int lx = r.x + 2;
        const int ly = record.rect_type == MOUSE_RECT_PARENT ? r.y + r.height - GLYPH_HEIGHT - 3 : r.y + 2;
        const Rect plate = intersect({lx - 1, ly - 1, text_width(label) + 2, GLYPH_HEIGHT + 2}, clip);
        fill(picture, plate, AREA_LABEL_BACK);
        draw_pixel_text(picture, lx, ly, label, colour, clip);
    }
}

}  // namespace host
