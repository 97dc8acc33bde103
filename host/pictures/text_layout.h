#pragma once

// Where the lines of a string element's text go in its box, by the DrawText
// format flags the elements carry. Portable and independent of any font file:
// the font is reached through its metrics only.

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct FontMetrics {
    virtual ~FontMetrics() = default;
    virtual double ascent() const = 0;    // above the baseline, pixels, positive
    virtual double descent() const = 0;   // below the baseline, pixels, positive
    virtual double line_gap() const = 0;  // the font's external leading
    virtual double advance(unsigned char c) const = 0;
    virtual double kerning(unsigned char a, unsigned char b) const = 0;
};

constexpr uint32_t DT_CENTER_FLAG = 0x1;
constexpr uint32_t DT_RIGHT_FLAG = 0x2;
constexpr uint32_t DT_VCENTER_FLAG = 0x4;
constexpr uint32_t DT_BOTTOM_FLAG = 0x8;
constexpr uint32_t DT_SINGLELINE_FLAG = 0x20;
constexpr uint32_t DT_EXTERNALLEADING_FLAG = 0x200;

struct TextLine {
    std::string text;
    double x = 0;         // left end of the line, from the box's left edge
    double baseline = 0;  // from the box's top edge
    double width = 0;
};

double text_width(const std::string& text, const FontMetrics& font);

// The lines of `text` laid out in a box of box_width x box_height pixels:
//   0x20 single line: the whole text is one line (line breaks count as spaces);
//        without it the text breaks at "\r\n", "\n" and "\r" and lines stack
//        from the top;
//   0x1 centred, 0x2 right-aligned, otherwise left-aligned;
//   0x4 centred vertically, 0x8 at the bottom, otherwise at the top: single
//        line only, as with DrawText;
//   0x200 a line's height includes the font's external leading, above the text.
// Lines wider or taller than the box are laid out all the same; drawing clips
// them to the box.
std::vector<TextLine> layout_text(const std::string& text, double box_width, double box_height,
                                  uint32_t flags, const FontMetrics& font);

// The font size for a box: the pixel height from the top of the font's highest
// glyphs to the bottom of its lowest (ascent plus descent) is 80 % of the box's
// height, so the text fills the box's height with a margin above and below.
double pixel_height_for_box(double box_height);

}  // namespace host
