/*
 * Turns one gauge's element records into document nodes, depth first. element_tree hands the root
 * list to element_list, which calls element for each new record; element adds the header fields,
 * then those of its kind, and add_children goes back into element_list one level deeper. The
 * shared TreeWalk remembers which elements and lists were shown, so cycles and sharing end in
 * references. Its header_version and gauge are read during the walk and must be set before it
 * starts. Limits on depth, list length and element count bound the work, and what is cut off is
 * reported in a note.
 */
#include <iterator>

#include "walk.h"

namespace inspect {
namespace {

std::string kind_name(uint32_t type) {
    switch (type) {
        case ELEMENT_TYPE_STATIC_IMAGE:
            return "static_image";
        case ELEMENT_TYPE_NEEDLE:
            return "needle";
        case ELEMENT_TYPE_STRING:
            return "string";
        case ELEMENT_TYPE_ICON:
            return "icon";
        default:
            // The raw number stays in the name, so type 9 reads "unknown 9".
            return join("unknown ", type);
    }
}

Node image_flags(uint32_t value) {
    std::vector<std::string> names;
    // Only this bit gets a name; the others can still be seen in the raw value passed to flags.
    if ((value & IMAGE_HIDDEN) != 0) names.push_back("hidden");
    return flags(value, std::move(names));
}

Node text_flags(uint32_t value) {
    static const struct {
        uint32_t bit;
        const char* name;
    } known[] = {
        {TEXT_CENTER, "center"},
        {TEXT_VCENTER, "vcenter"},
        {TEXT_SINGLELINE, "singleline"},
        {TEXT_EXTERNALLEADING, "externalleading"},
    };
    std::vector<std::string> names;
    // Names come out in table order, whatever the value. A bit that is not in the table adds no
    // name.
    for (const auto& k : known) {
        if ((value & k.bit) != 0) names.push_back(k.name);
    }
    return flags(value, std::move(names));
}

// COLORREF is 0x00BBGGRR; people read colours as #RRGGBB.
Node colour(uint32_t colorref) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "#";
    // Red sits in the lowest byte, so shifts of 0, 8 and 16 give red, green, blue: 0x000080FF
    // becomes #FF8000. The top byte is ignored.
    for (int shift : {0, 8, 16}) {
        const uint32_t byte = (colorref >> shift) & 0xff;
        out += digits[byte >> 4];
        out += digits[byte & 0xf];
    }
    return word(out);
}

// font_name is a fixed 32-byte field; a name that fills it has no terminator.
Node font_name(const char (&name)[32], Node& element) {
    // The parameter is a reference to the array, so sizeof gives 32 and not the size of a pointer.
    // The loop tests the length before the byte, so it never reads name[32].
    std::size_t length = 0;
    while (length < sizeof name && name[length] != '\0') ++length;
    if (length == sizeof name)
        add_note(element, "font_name fills all 32 bytes without an ending zero");
    return text(std::string(name, length));
}

// Callers with a single variable pass its address and a count of 1.
Node variable_ids(const MODULE_VAR* vars, std::size_t count) {
    Node ids = list();
    for (std::size_t i = 0; i < count; ++i) ids.items.push_back(integer(vars[i].id));
    return ids;
}

// Which of the two callback slots hold a function, and whether it is the one the
// host of this header version calls.
void add_callback(Node& element, const void* value_callback, const void* element_callback,
                  uint32_t header_version) {
    const bool by_value = value_callback != nullptr;
    const bool by_element = element_callback != nullptr;
    std::string held = by_value && by_element ? "value_callback, element_callback"
                       : by_value             ? "value_callback"
                       : by_element           ? "element_callback"
                                              : "none";
    add(element, "callback", word(held));
    // The note depends on the unused slot alone, so it appears even when the right slot is filled
    // too. A version that is neither of these two gets no note.
    if (header_version == GAUGE_HEADER_VERSION_610 && by_element) {
        add_note(element,
                 "element_callback is set, but a version-610 gauge's host calls value_callback");
    }
    if (header_version == GAUGE_HEADER_VERSION_700 && by_value) {
        add_note(element,
                 "value_callback is set, but a version-700 gauge's host calls element_callback");
    }
}

Node failure_list(const FAILURE_RECORD* failures, Node& element) {
    // A null pointer gives null, while a list whose first key is 0 gives an empty table.
    if (failures == nullptr) return none();
    Node rows = list(Node::Layout::table);
    for (std::size_t i = 0; failures[i].key != 0; ++i) {
        // The loop condition has already looked at this entry, so a list of exactly
        // max_list_entries entries followed by its end gets no note.
        if (i == max_list_entries) {
            add_note(element, join("failure list has no end entry within ", max_list_entries,
                                   " entries; the rest is not shown"));
            break;
        }
        Node row = object(Node::Layout::inline_);
        add(row, "key", integer(failures[i].key));
        add(row, "action", integer(failures[i].action));
        rows.items.push_back(std::move(row));
    }
    return rows;
}

void add_needle(Node& n, const ELEMENT_NEEDLE& needle, uint32_t version) {
    add(n, "source_var", variable_ids(&needle.source_var, 1));
    add_callback(n, reinterpret_cast<const void*>(needle.value_callback),
                 reinterpret_cast<const void*>(needle.element_callback), version);
    add(n, "aux_point", point(needle.aux_point.x, needle.aux_point.y));
    add(n, "rate_limit", integer(needle.rate_limit));
    // The size is added before it is checked, so it shows even when the scale is left out.
    add(n, "scale_size", integer(needle.scale_size));
    // This test comes before the null test, so an oversized count with a null scale gets only this
    // note.
    if (needle.scale_size > max_scale_entries) {
        add(n, "scale", none());
        add_note(n, join("scale_size ", needle.scale_size, " is over ", max_scale_entries,
                         "; the scale is not read"));
        return;
    }
    if (needle.scale == nullptr) {
        add(n, "scale", none());
        // A null scale with size 0 is simply a needle without a scale and needs no note.
        if (needle.scale_size > 0) add_note(n, "scale is null but scale_size is not 0");
        return;
    }
    Node rows = list(Node::Layout::table);
    for (uint32_t i = 0; i < needle.scale_size; ++i) {
        Node row = object(Node::Layout::inline_);
        add(row, "pt", point(needle.scale[i].pt.x, needle.scale[i].pt.y));
        add(row, "value", real(needle.scale[i].value));
        rows.items.push_back(std::move(row));
    }
    add(n, "scale", std::move(rows));
}

void add_string(Node& n, const ELEMENT_STRING& s, uint32_t version) {
    // std::size takes the count from the array's type, so every variable slot of the record is
    // listed.
    add(n, "source_var", variable_ids(s.source_var, std::size(s.source_var)));
    add_callback(n, reinterpret_cast<const void*>(s.value_callback),
                 reinterpret_cast<const void*>(s.element_callback), version);
    Node size = object(Node::Layout::inline_);
    add(size, "width", integer(s.box_width));
    add(size, "height", integer(s.box_height));
    add(n, "box", std::move(size));
    add(n, "fg_color", colour(s.fg_color));
    add(n, "bg_color", colour(s.bg_color));
    add(n, "hilite_color", colour(s.hilite_color));
    add(n, "font_name", font_name(s.font_name, n));
    add(n, "font_weight", integer(s.font_weight));
    add(n, "font_charset", integer(s.font_charset));
    add(n, "text_flags", text_flags(s.text_flags));
    add(n, "max_chars", integer(s.max_chars));
}

void add_icon(Node& n, const ELEMENT_ICON& icon, uint32_t version) {
    add(n, "source_var", variable_ids(&icon.source_var, 1));
    add_callback(n, reinterpret_cast<const void*>(icon.value_callback),
                 reinterpret_cast<const void*>(icon.element_callback), version);
    add(n, "picture_count", integer(icon.picture_count));
    // The count comes from the record and would drive the loop below, so it is checked before any
    // id is built.
    if (icon.picture_count > max_pictures) {
        add(n, "pictures", none());
        add_note(n, join("picture_count ", icon.picture_count, " is over ", max_pictures,
                         "; the pictures are not listed"));
        return;
    }
    // Picture n is the bitmap resource_id + 3n.
    Node ids = list();
    for (uint32_t i = 0; i < icon.picture_count; ++i) {
        // Both terms are widened to 64 bits before the arithmetic, so a large resource_id cannot
        // wrap around. An id of 100 with three pictures gives 100, 103, 106.
        ids.items.push_back(integer(int64_t{icon.header.resource_id} + 3 * int64_t{i}));
    }
    add(n, "pictures", std::move(ids));
}

Node element(TreeWalk& walk, ELEMENT_HEADER* e, std::size_t depth);

std::string shown_above(int owner) {
    return owner == 0 ? "the gauge's elements_list, shown above"
                      : join("#", owner, ", shown above");
}

// The entries of one null-terminated list, each element shown once: an element
// met again is a reference to its number.
Node element_list(TreeWalk& walk, ELEMENT_HEADER* const* entries, std::size_t depth, Node& owner) {
    Node items = list();
    for (std::size_t i = 0; entries[i] != nullptr; ++i) {
        // The entry at this index is already known not to be null, so a list that ends right at
        // the cap is complete and gets no note.
        if (i == max_list_entries) {
            add_note(owner, join("element list has no end within ", max_list_entries,
                                 " entries; the rest is not shown"));
            break;
        }
        ELEMENT_HEADER* e = entries[i];
        // Looking for a repeat comes before the budget check, so references use up neither a
        // number nor the budget and still appear once the budget is spent.
        if (auto seen = walk.shown_elements.find(e); seen != walk.shown_elements.end()) {
            Node ref = object();
            ref.title = join("#", seen->second, " again, shown above");
            add(ref, "same_as", integer(seen->second), Shown::json_only);
            items.items.push_back(std::move(ref));
            continue;
        }
        if (walk.shown_elements.size() == max_elements) {
            // The budget covers the whole gauge, so the note goes to the walk and not to the owner
            // of this list.
            walk.notes.push_back(
                join("more than ", max_elements, " elements; the rest is not shown"));
            break;
        }
        items.items.push_back(element(walk, e, depth));
    }
    return items;
}

void add_children(TreeWalk& walk, Node& n, int index, ELEMENT_HEADER* const* children,
                  std::size_t depth) {
    if (children == nullptr) {
        // The JSON form gets an empty array so that children is there for a leaf too; the text
        // form leaves the line out.
        add(n, "children", list(), Shown::json_only);
        return;
    }
    // The two forms differ here: JSON gets a null and the owner's number, the text form a
    // sentence.
    if (auto seen = walk.shown_lists.find(children); seen != walk.shown_lists.end()) {
        add(n, "children", none(), Shown::json_only);
        add(n, "children_shared_with", integer(seen->second), Shown::json_only);
        add(n, "children", word("shared with " + shown_above(seen->second)), Shown::text_only);
        return;
    }
    // A list cut off here is not entered in shown_lists, so it can still be shown if a shallower
    // element names it later.
    if (depth == max_tree_depth) {
        add(n, "children", none());
        add_note(n, join("children deeper than ", max_tree_depth, " levels are not shown"));
        return;
    }
    // The list has to be recorded before its entries are walked. Otherwise an element inside that
    // names the same list would walk it a second time.
    walk.shown_lists.emplace(children, index);
    add(n, "children", element_list(walk, children, depth + 1, n));
}

Node element(TreeWalk& walk, ELEMENT_HEADER* e, std::size_t depth) {
    const int index = walk.next_index++;
    // Recording the element before its children are walked is what turns a path back to it into a
    // reference and not endless recursion.
    walk.shown_elements.emplace(e, index);
    const std::string kind = kind_name(e->element_type);
    Node n = object();
    n.title = join("#", index, " ", kind);
    add(n, "index", integer(index), Shown::json_only);
    add(n, "kind", word(kind), Shown::json_only);  // the text form has it in the heading
    add(n, "resource_id", integer(e->resource_id));
    add(n, "position", point(e->position.x, e->position.y));
    add(n, "ofs", point(e->ofs.x, e->ofs.y));
    add(n, "image_flags", image_flags(e->image_flags));
    add(n, "aircraft_special_instrumentation", integer(e->aircraft_special_instrumentation));
    // Only the relation to the gauge being walked is reported, as the address itself would change
    // between runs.
    add(n, "gauge_header",
        word(e->gauge_header == nullptr      ? "null"
             : e->gauge_header == walk.gauge ? "own"
                                             : "another gauge's"));
    add(n, "failure_systems", failure_list(e->failure_systems, n));
    // element_type decides which larger record the header is taken to belong to, so the fields
    // beyond the header are read only for a known kind.
    switch (e->element_type) {
        case ELEMENT_TYPE_NEEDLE:
            add_needle(n, *as_needle(e), walk.header_version);
            break;
        case ELEMENT_TYPE_STRING:
            add_string(n, *as_string(e), walk.header_version);
            break;
        case ELEMENT_TYPE_ICON:
            add_icon(n, *as_icon(e), walk.header_version);
            break;
        case ELEMENT_TYPE_STATIC_IMAGE:
            break;
        default:
            add_note(n, "unknown element_type; only its header is shown");
    }
    // next_element is part of the header, so children are walked even for an unknown kind.
    add_children(walk, n, index, e->next_element, depth);
    return n;
}

}  // namespace

Node slot(const void* pointer) { return word(pointer != nullptr ? "set" : "null"); }

Node element_tree(TreeWalk& walk, ELEMENT_HEADER* const* elements_list) {
    if (elements_list == nullptr) return none();
    // Entering the root list as 0 lets any element that names it again be shown as sharing the
    // gauge's list.
    walk.shown_lists.emplace(elements_list, 0);
    // Notes about the root list itself belong to the gauge.
    Node root_notes = object();
    // Roots are level 1, the base from which max_tree_depth is counted. root_notes only collects
    // what element_list would attach to an owning element.
    Node roots = element_list(walk, elements_list, 1, root_notes);
    if (const Node* notes = find(root_notes, "notes")) {
        for (const Node& note : notes->items) walk.notes.push_back(note.text);
    }
    return roots;
}

}  // namespace inspect
