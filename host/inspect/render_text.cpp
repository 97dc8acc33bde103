// The text form: "key: value" lines indented by nesting, keys aligned within a
// record, lists of flat records as columns, records in a list under a heading.

#include <algorithm>

#include "render.h"
#include "text_format.h"

namespace inspect {
namespace {

// Keys longer than this do not widen the column of the others.
constexpr std::size_t max_aligned_key = 20;

bool shown(const Field& f) { return f.shown != Shown::json_only; }

bool is_scalar(const Node& n) { return n.kind != Node::Kind::object && n.kind != Node::Kind::list; }

// Decides for write_fields whether a value follows its key or goes below it. An empty list counts
// as one line even when it is a table, and then reads "none".
bool on_one_line(const Node& n) {
    if (n.kind == Node::Kind::object) return n.layout == Node::Layout::inline_;
    if (n.kind != Node::Kind::list) return true;
    if (n.items.empty()) return true;
    if (n.layout == Node::Layout::table) return false;
    // Sentences and names go one to a line unless there is only one.
    if (n.items.size() == 1 && is_scalar(n.items[0])) return true;
    // Numbers and inline records are joined by commas; a single text or word among several items
    // makes the whole list a block, as does a nested list.
    return std::all_of(n.items.begin(), n.items.end(), [](const Node& item) {
        if (item.kind == Node::Kind::text || item.kind == Node::Kind::word) return false;
        return is_scalar(item) ||
               (item.kind == Node::Kind::object && item.layout == Node::Layout::inline_);
    });
}

std::string one_line(const Node& n) {
    switch (n.kind) {
        case Node::Kind::none:
            return "none";
        case Node::Kind::boolean:
            return n.boolean ? "yes" : "no";
        case Node::Kind::integer:
            return std::to_string(n.integer);
        case Node::Kind::real:
            return host::format_double(n.real);
        case Node::Kind::text:
            return host::in_quotes(n.text);
        case Node::Kind::word:
            return n.text;
        case Node::Kind::hex: {
            std::string out = host::format_hex(static_cast<uint32_t>(n.integer));
            // A flags word with no named bit set looks the same as a plain hex number.
            if (n.flag_names.empty()) return out;
            out += " (";
            for (std::size_t i = 0; i < n.flag_names.size(); ++i) {
                if (i > 0) out += ", ";
                out += n.flag_names[i];
            }
            return out + ')';
        }
        // Values are shown without their keys, so the order of the fields carries the meaning, as
        // in (72, 11) for x and y.
        case Node::Kind::object: {
            std::string out = "(";
            bool first = true;
            for (const Field& f : n.fields) {
                if (!shown(f)) continue;
                if (!first) out += ", ";
                first = false;
                out += one_line(f.value);
            }
            return out + ')';
        }
        case Node::Kind::list: {
            if (n.items.empty()) return "none";
            std::string out;
            for (std::size_t i = 0; i < n.items.size(); ++i) {
                if (i > 0) out += ", ";
                out += one_line(n.items[i]);
            }
            return out;
        }
    }
    return {};
}

void append_line(std::string& out, int indent, const std::string& line) {
    // Trailing blanks are dropped because the padding of a table's last column would otherwise end
    // the line.
    std::string full = std::string(indent, ' ') + line;
    while (!full.empty() && full.back() == ' ') full.pop_back();
    out += full;
    out += '\n';
}

void write_fields(std::string& out, const Node& object, int indent);

// Works in passes, since no line can be padded before every cell is known: collect columns, format
// cells, measure widths, print.
void write_table(std::string& out, const Node& table, int indent) {
    std::vector<std::string> columns;
    // Columns are the union over all rows in order of first appearance, so a field that some rows
    // lack still gets a column and stays blank in those rows.
    for (const Node& row : table.items) {
        for (const Field& f : row.fields) {
            if (!shown(f) || f.key == table.indent_key) continue;
            if (std::find(columns.begin(), columns.end(), f.key) == columns.end()) {
                columns.push_back(f.key);
            }
        }
    }
    // Columns of numbers are right-aligned, so that signs and digits line up.
    std::vector<bool> numeric(columns.size(), true);
    std::vector<std::vector<std::string>> cells;
    // The column names are the first line of cells, so they count towards the widths and are
    // aligned like the data.
    cells.push_back(columns);
    for (const Node& row : table.items) {
        std::vector<std::string> line(columns.size());
        const Node* step = table.indent_key.empty() ? nullptr : find(row, table.indent_key);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const Node* value = find(row, columns[c]);
            if (value == nullptr) continue;
            line[c] = one_line(*value);
            // One value of another kind, "none" included, makes its whole column left-aligned. A
            // missing cell does not.
            if (value->kind != Node::Kind::integer && value->kind != Node::Kind::real)
                numeric[c] = false;
        }
        // A step of 2 puts four spaces before the first cell. Negative steps count as 0, as the
        // cast would turn them into a huge length. This has to happen before the widths are
        // measured.
        if (step != nullptr && !line.empty()) {
            line[0] = std::string(static_cast<std::size_t>(std::max<int64_t>(0, step->integer)) * 2,
                                  ' ') +
                      line[0];
        }
        cells.push_back(std::move(line));
    }
    std::vector<std::size_t> widths(columns.size(), 0);
    for (const auto& line : cells) {
        for (std::size_t c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], line[c].size());
    }
    for (const auto& line : cells) {
        std::string text;
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (c > 0) text += "  ";
            const std::string pad(widths[c] - line[c].size(), ' ');
            text += numeric[c] ? pad + line[c] : line[c] + pad;
        }
        append_line(out, indent, text);
    }
}

void write_items(std::string& out, const Node& list_node, int indent) {
    for (const Node& item : list_node.items) {
        if (item.kind != Node::Kind::object || item.layout == Node::Layout::inline_) {
            append_line(out, indent, "- " + one_line(item));
            continue;
        }
        // The heading takes the place of the dash; a record without a title gets a bare dash, so
        // that its start can still be seen.
        append_line(out, indent, item.title.empty() ? "-" : item.title);
        write_fields(out, item, indent + 2);
    }
}

void write_fields(std::string& out, const Node& object, int indent) {
    // Only values that share a line with their key count towards the width; headings of blocks
    // need no alignment.
    std::size_t width = 0;
    for (const Field& f : object.fields) {
        if (shown(f) && on_one_line(f.value) && f.key.size() <= max_aligned_key) {
            width = std::max(width, f.key.size());
        }
    }
    for (const Field& f : object.fields) {
        if (!shown(f)) continue;
        std::string head = f.key + ':';
        if (on_one_line(f.value)) {
            // With the keys "version" and "size_x_mm" the width is 9, so "version:" gets two
            // spaces and both values start at the same column. The test leaves longer keys
            // unpadded and keeps the unsigned subtraction from wrapping.
            if (head.size() <= width + 1) head += std::string(width + 1 - head.size(), ' ');
            append_line(out, indent, head + ' ' + one_line(f.value));
        } else if (f.value.kind == Node::Kind::object) {
            append_line(out, indent, head);
            write_fields(out, f.value, indent + 2);
        } else if (f.value.layout == Node::Layout::table) {
            // The table has at least one row here, since an empty one was already written on the
            // key's line.
            append_line(out, indent, head);
            write_table(out, f.value, indent + 2);
        } else {
            append_line(out, indent, head);
            write_items(out, f.value, indent + 2);
        }
    }
}

}  // namespace

std::string render_text(const Node& document) {
    std::string out;
    // A title moves the fields two columns in; without one they start at the margin.
    if (!document.title.empty()) {
        append_line(out, 0, document.title);
        write_fields(out, document, 2);
    } else {
        write_fields(out, document, 0);
    }
    return out;
}

}  // namespace inspect
