#pragma once

// The click-area overlay: every registered mouse rectangle outlined on a picture
// of the panel and labelled, so that a designer can check by eye where a gauge
// takes clicks. Labels: the event a click sends ("0x10106"), "fn" for a mouse
// function, and "?0x1f4" for a help text number.

#include <string>
#include <vector>

#include "image.h"
#include "mouse_hit.h"

namespace host {

// Where a gauge lies in the picture: its background pixel (i, j) covers the
// picture's area from (x + i * scale_x, y + j * scale_y) to the next pixel's.
struct GaugeOnPicture {
    double x = 0;
    double y = 0;
    double scale_x = 1;
    double scale_y = 1;
};

constexpr Pixel AREA_CHILD = opaque(0, 255, 255);    // a child that takes clicks
constexpr Pixel AREA_INERT = opaque(160, 160, 160);  // a child with mouse_flags 0
constexpr Pixel AREA_PARENT = opaque(255, 200, 0);
constexpr Pixel AREA_LABEL_BACK = opaque(0, 0, 0);

// The text drawn for one rectangle (empty: no label).
std::string area_label(const MOUSERECT& record);

// The picture's rectangle covering the gauge's box, clipped to nothing.
Rect area_on_picture(const MOUSE_BOX& box, const GaugeOnPicture& where);

// One gauge's rectangles on the picture; its outlines are clipped to `clip`.
struct GaugeAreas {
    std::vector<MouseArea> areas;
    GaugeOnPicture where;
    Rect clip;
};

// Outlines each area one pixel wide, inside its rectangle, and labels it at the
// picture's own pixel size, never scaled: white-on-black plates placed outside
// the rectangle they name (a whole-gauge parent's inside it, along its bottom),
// none over another label or over any clickable rectangle of any gauge, with a
// leader line where a label could not sit against its rectangle.
void draw_mouse_areas(Image& picture, const std::vector<GaugeAreas>& gauges);
// The same for one gauge.
void draw_mouse_areas(Image& picture, const std::vector<MouseArea>& areas,
                      const GaugeOnPicture& where, const Rect& clip);

}  // namespace host
