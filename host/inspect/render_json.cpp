// JSON with two-space indentation and the fields in the order the walk added
// them, so that the same module always gives the same bytes.

#include <cmath>

#include "render.h"
#include "text_format.h"

namespace inspect {
namespace {

// Module texts are bytes in the module's code page, not UTF-8: bytes from 0x80
// up are written as \u00XX so that the output stays valid JSON either way.
void write_string(std::string& out, const std::string& value) {
    static const char digits[] = "0123456789abcdef";
    out += '"';
    // The bytes are unsigned so that 0xe9 stays 233 where plain char is signed; a negative value
    // would index digits out of range below.
    for (unsigned char c : value) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c >= 0x7f) {
                    out += "\\u00";
                    out += digits[c >> 4];
                    out += digits[c & 0xf];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// Text and words are left out because their length is open, so a list of names takes one line per
// name.
bool is_short_scalar(const Node& n) {
    return n.kind == Node::Kind::integer || n.kind == Node::Kind::hex ||
           n.kind == Node::Kind::real || n.kind == Node::Kind::boolean ||
           n.kind == Node::Kind::none;
}

// Lists of numbers and inline records fit on one line; everything else is a block.
bool on_one_line(const Node& n) {
    if (n.kind == Node::Kind::object) return n.layout == Node::Layout::inline_;
    if (n.kind != Node::Kind::list) return true;
    if (n.items.empty()) return true;
    // A list's own layout plays no part here. Numbers share a line whatever it says, while a list
    // of points gets one line per point, each point staying inline.
    for (const Node& item : n.items) {
        if (!is_short_scalar(item)) return false;
    }
    return true;
}

bool shown(const Field& f) { return f.shown != Shown::text_only; }

void write(std::string& out, const Node& n, int indent);

void write_names(std::string& out, const std::vector<std::string>& names) {
    out += '[';
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        write_string(out, names[i]);
    }
    out += ']';
}

// `indent` is the column of the line the object starts on; its fields go two deeper and its
// closing brace returns to it.
void write_object(std::string& out, const Node& n, int indent) {
    const bool one_line = on_one_line(n);
    const std::string inner(one_line ? 0 : indent + 2, ' ');
    const char* separator = one_line ? ", " : ",\n";
    bool first = true;
    out += '{';
    if (!one_line) out += '\n';
    for (const Field& f : n.fields) {
        if (!shown(f)) continue;
        if (!first) out += separator;
        first = false;
        out += inner;
        write_string(out, f.key);
        out += ": ";
        write(out, f.value, indent + 2);
        // A flags word brings a second field right after it: the key "style" is followed by
        // "style_names". It is written even when no name is set, as [], so readers can count on
        // it.
        if (f.value.is_flags) {
            out += separator;
            out += inner;
            write_string(out, f.key + "_names");
            out += ": ";
            write_names(out, f.value.flag_names);
        }
    }
    // No field was written, either because there are none or because all are text_only. The line
    // break after the brace is taken back, so both layouts give {}.
    if (first) {
        out.resize(out.size() - (one_line ? 0 : 1));
        out += '}';
        return;
    }
    if (!one_line) out += '\n' + std::string(indent, ' ');
    out += '}';
}

void write_list(std::string& out, const Node& n, int indent) {
    if (n.items.empty()) {
        out += "[]";
        return;
    }
    const bool one_line = on_one_line(n);
    out += '[';
    for (std::size_t i = 0; i < n.items.size(); ++i) {
        // The block form leaves out the space, as a line break follows the comma and the line
        // would end in a blank.
        if (i > 0) out += one_line ? ", " : ",";
        if (!one_line) out += '\n' + std::string(indent + 2, ' ');
        write(out, n.items[i], indent + 2);
    }
    if (!one_line) out += '\n' + std::string(indent, ' ');
    out += ']';
}

// Writes the value alone, with no leading indentation and no line break after it; the callers
// place it. That lets the same function serve after a key, inside a list and at the root.
void write(std::string& out, const Node& n, int indent) {
    switch (n.kind) {
        case Node::Kind::none:
            out += "null";
            break;
        case Node::Kind::boolean:
            out += n.boolean ? "true" : "false";
            break;
        case Node::Kind::integer:
            out += std::to_string(n.integer);
            break;
        case Node::Kind::real:
            // JSON has no NaN or infinity; they travel as the words the text shows.
            if (std::isfinite(n.real)) {
                out += host::format_double(n.real);
            } else {
                write_string(out, host::format_double(n.real));
            }
            break;
        case Node::Kind::text:
        case Node::Kind::word:
            write_string(out, n.text);
            break;
        case Node::Kind::hex:
            // The node keeps the number as a signed 64-bit integer; the cast returns it to the 32
            // bits that hex values have.
            write_string(out, host::format_hex(static_cast<uint32_t>(n.integer)));
            break;
        case Node::Kind::object:
            write_object(out, n, indent);
            break;
        case Node::Kind::list:
            write_list(out, n, indent);
            break;
    }
}

}  // namespace

std::string render_json(const Node& document) {
    std::string out;
    write(out, document, 0);
    out += '\n';
    return out;
}

}  // namespace inspect
