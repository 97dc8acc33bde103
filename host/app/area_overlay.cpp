#include "area_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "label_layout.h"
#include "pixel_font.h"
#include "text_format.h"

namespace host {

namespace {

// Outline and line pixels pass through this test, so callers may walk outside the clip. The clip
// itself must lie within the picture; draw_mouse_areas intersects it with the bounds beforehand.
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
            label = format_hex(record.event_id);
        } else if (record.mouse_function != nullptr) {
            label = "fn";
        }
    }
    if (record.help_id != 0) {
        if (!label.empty()) label += ' ';
        label += '?';
        label.append(format_hex(record.help_id));
    }
    return label;
}

namespace {
// A picture coordinate, held to a range where a rectangle's width and its far
// edge still fit an int: a module may name a box of any size.
int picture_coordinate(double at) {
    constexpr double LIMIT = 1 << 29;
    return static_cast<int>(std::clamp(std::ceil(at - 0.5), -LIMIT, LIMIT));
}
}  // namespace

Rect area_on_picture(const MOUSE_BOX& box, const GaugeOnPicture& where) {
    if (box.width <= 0 || box.height <= 0) return {};
    // The picture pixels whose centres lie inside the box.
    const double left = box.x, top = box.y;
    const double right = left + box.width, bottom = top + box.height;
    const int x0 = picture_coordinate(where.x + left * where.scale_x);
    const int y0 = picture_coordinate(where.y + top * where.scale_y);
    const int x1 = picture_coordinate(where.x + right * where.scale_x);
    const int y1 = picture_coordinate(where.y + bottom * where.scale_y);
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

Pixel outline_colour(const MOUSERECT& record) {
    return record.rect_type == MOUSE_RECT_PARENT ? AREA_PARENT
           : record.mouse_flags != 0             ? AREA_CHILD
                                                 : AREA_INERT;
}

// Only the part of the outline inside the clip is walked: a box may be
// millions of pixels across.
void outline(Image& picture, const Rect& clip, const Rect& r, Pixel colour) {
    const Rect visible = intersect(r, clip);
    if (visible.empty()) return;
    for (int x = visible.x; x < visible.x + visible.width; ++x) {
        put(picture, clip, x, r.y, colour);
        put(picture, clip, x, r.y + r.height - 1, colour);
    }
    for (int y = visible.y; y < visible.y + visible.height; ++y) {
        put(picture, clip, r.x, y, colour);
        put(picture, clip, r.x + r.width - 1, y, colour);
    }
}

// Bresenham's line with both ends drawn. dy is held negative and e2 is taken once for both tests,
// so one round may step in x and y together: (0,0) to (3,1) gives (0,0), (1,0), (2,1), (3,1).
// Equal ends give one pixel.
void line(Image& picture, const Rect& clip, int x0, int y0, int x1, int y1, Pixel colour) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    for (int err = dx + dy;;) {
        put(picture, clip, x0, y0, colour);
        if (x0 == x1 && y0 == y1) return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

struct Label {
    std::string text;
    Pixel colour;
    LabelRequest request;
};

}  // namespace

void draw_mouse_areas(Image& picture, const std::vector<GaugeAreas>& gauges) {
    const Rect bounds = picture.bounds();
    const QuietPlace quiet = quiet_where_plain(picture);  // read before anything is drawn over it
    std::vector<Rect> clickable;
    std::vector<Label> children, parents;
    for (const GaugeAreas& g : gauges) {
        const Rect clip = intersect(g.clip, bounds);
        for (const MouseArea& area : g.areas) {
            const Rect r = area_on_picture(area.box, g.where);
            if (r.empty()) continue;
            const MOUSERECT& record = *area.record;
            const Pixel colour = outline_colour(record);
            outline(picture, clip, r, colour);
            const bool parent = record.rect_type == MOUSE_RECT_PARENT;
            if (!parent) clickable.push_back(r);
            std::string text = area_label(record);
            if (text.empty()) continue;
            // The plate: one pixel of black round the glyphs.
            const LabelRequest request{.box = intersect(r, clip),
                                       .width = text_width(text) + 2,
                                       .height = GLYPH_HEIGHT + 2,
                                       .inside = parent};
            (parent ? parents : children).push_back(Label{std::move(text), colour, request});
        }
    }
    // Children first: they are small and crowded; a parent has room inside.
    std::vector<Label> labels = std::move(children);
    for (Label& l : parents) labels.push_back(std::move(l));
    std::vector<LabelRequest> requests;
    for (const Label& l : labels) requests.push_back(l.request);
    const std::vector<LabelPlace> places = place_labels(requests, clickable, bounds, quiet);
    // Every label is tied to its rectangle: a leader line, or a one-pixel tick
    // across the gap when it sits against it.
    for (size_t i = 0; i < labels.size(); ++i) {
        const LabelPlace& p = places[i];
        if (!p.crowded) line(picture, bounds, p.from_x, p.from_y, p.to_x, p.to_y, labels[i].colour);
    }
    for (size_t i = 0; i < labels.size(); ++i) {
        const LabelPlace& p = places[i];
        fill(picture, intersect(p.plate, bounds), AREA_LABEL_BACK);
        draw_pixel_text(picture, p.plate.x + 1, p.plate.y + 1, labels[i].text, labels[i].colour,
                        bounds);
    }
}

void draw_mouse_areas(Image& picture, const std::vector<MouseArea>& areas,
                      const GaugeOnPicture& where, const Rect& clip) {
    draw_mouse_areas(picture, {GaugeAreas{areas, where, clip}});
}

}  // namespace host
