/*
 * Flattens a mouse list into one table row per record, in list order. A running depth stands in
 * for the nesting of parent and end_parent records, and notes on the list's shape go to the owner.
 * The walk ends at the end_list record, which gets a row too, or at the entry cap.
 */
#include "walk.h"

namespace inspect {
namespace {

Node rect_type(uint32_t type) {
    switch (type) {
        case MOUSE_RECT_EOL:
            return word("end_list");
        case MOUSE_RECT_PARENT:
            return word("parent");
        case MOUSE_RECT_CHILD:
            return word("child");
        case MOUSE_RECT_END_PARENT:
            return word("end_parent");
        default:
            return word(join("unknown ", type));
    }
}

Node box(const MOUSE_BOX& b) {
    Node n = object(Node::Layout::inline_);
    add(n, "x", integer(b.x));
    add(n, "y", integer(b.y));
    add(n, "width", integer(b.width));
    add(n, "height", integer(b.height));
    return n;
}

}  // namespace

Node mouse_records(const MOUSERECT* records, Node& owner) {
    Node rows = list(Node::Layout::table);
    rows.indent_key = "depth";
    int64_t depth = 0;
    for (std::size_t i = 0;; ++i) {
        // The cap is tested before the record is read, so nothing at or past that index is
        // touched.
        if (i == max_list_entries) {
            add_note(owner, join("no end_list record within ", max_list_entries,
                                 " records; the rest is not shown"));
            break;
        }
        const MOUSERECT& r = records[i];
        // The depth drops before the row is written, so an end_parent lines up with its parent.
        if (r.rect_type == MOUSE_RECT_END_PARENT) {
            if (depth == 0) {
                add_note(owner, join("record ", i, " ends a parent that is not open"));
            } else {
                --depth;
            }
        }
        Node row = object(Node::Layout::inline_);
        add(row, "depth", integer(depth));
        add(row, "type", rect_type(r.rect_type));
        add(row, "box", box(r.relative_box));
        add(row, "cursor", integer(r.cursor));
        add(row, "help_id", hex(r.help_id));
        add(row, "mouse_flags", hex(r.mouse_flags));
        add(row, "event_id", hex(r.event_id));
        add(row, "mouse_function", slot(r.mouse_function));
        rows.items.push_back(std::move(row));
        if (r.rect_type == MOUSE_RECT_CHILD && r.event_id != 0 && r.mouse_function != nullptr) {
            add_note(owner, join("record ", i, " has both an event_id and a mouse_function"));
        }
        // The depth rises only after the parent's own row: parent, child, end_parent, end_list get
        // 0, 1, 0, 0.
        if (r.rect_type == MOUSE_RECT_PARENT) ++depth;
        if (r.rect_type == MOUSE_RECT_EOL) {
            if (depth > 0) {
                add_note(owner, join("the list ends with ", depth, " parent(s) still open"));
            }
            break;
        }
    }
    return rows;
}

}  // namespace inspect
