/*
 * Splits a string into lines and works out where each begins and where its baseline lies, from
 * font metrics alone; nothing is drawn. layout_text splits first, then settles the line height and
 * top offset, and last measures each line with text_width to place it.
 */
#include "text_layout.h"

namespace host {

double text_width(const std::string& text, const FontMetrics& font) {
    double w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        w += font.advance(c);
        // Kerning belongs to a pair, so the last character adds none: "AV" is advance(A) +
        // kerning(A, V) + advance(V).
        if (i + 1 < text.size()) w += font.kerning(c, static_cast<unsigned char>(text[i + 1]));
    }
    return w;
}

std::vector<TextLine> layout_text(const std::string& text, double box_width, double box_height,
                                  uint32_t flags, const FontMetrics& font) {
    std::vector<std::string> lines;
    if (flags & DT_SINGLELINE_FLAG) {
        std::string one = text;
        for (char& c : one) {
            if (c == '\r' || c == '\n') c = ' ';
        }
        lines.push_back(one);
    } else {
        std::string current;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\r' || c == '\n') {
                lines.push_back(current);
                current.clear();
                // Skips the second half of "\r\n", which would otherwise add an empty line.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            } else {
                current += c;
            }
        }
        // Pushed even when empty: "" gives one empty line and "a\n" gives two lines.
        lines.push_back(current);
    }

    const double leading = (flags & DT_EXTERNALLEADING_FLAG) ? font.line_gap() : 0.0;
    const double line_height = font.ascent() + font.descent() + leading;
    double top = 0;
    if (flags & DT_SINGLELINE_FLAG) {
        if (flags & DT_VCENTER_FLAG) {
            top = (box_height - line_height) / 2;
        } else if (flags & DT_BOTTOM_FLAG) {
            top = box_height - line_height;
        }
    }

    std::vector<TextLine> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        TextLine line;
        line.text = lines[i];
        line.width = text_width(line.text, font);
        if (flags & DT_CENTER_FLAG) {
            line.x = (box_width - line.width) / 2;
        } else if (flags & DT_RIGHT_FLAG) {
            line.x = box_width - line.width;
        }
        // Leading also precedes the first line: ascent 12, descent 4 and leading 2 give baselines
        // 14 and 32.
        line.baseline = top + static_cast<double>(i) * line_height + leading + font.ascent();
        out.push_back(line);
    }
    return out;
}

double pixel_height_for_box(double box_height) { return box_height * 0.8; }

}  // namespace host
