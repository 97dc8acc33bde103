/*
 * Follows a module's records in the order their pointers lead and puts each address to
 * ModuleMemory before what it points at is used. A check that fails leaves by exception, so a
 * normal return means that everything reached passed. walk_list does the terminated lists;
 * TreeCheck goes down an element tree by list and element calling each other, with sets of visited
 * addresses that last for one call of an entry point. check_gauge_records passes a mouse list on
 * to check_mouse_records.
 */
#include "record_check.h"

#include <algorithm>
#include <set>
#include <string>

#include "walk_limits.h"

namespace host {
namespace {

// Reads entries up to the first one `is_end` accepts, at most `limit`, each
// checked before it is read, and hands every other one to `each`. A null list
// is an empty one.
template <typename T, typename IsEnd, typename Each>
void walk_list(const ModuleMemory& memory, const T* list, size_t limit, const std::string& what,
               IsEnd is_end, Each each) {
    if (list == nullptr) return;
    for (size_t i = 0; i < limit; ++i) {
        // The end entry is read here too, so it must also pass the check. A list that reaches the
        // limit without an end just stops, without an error.
        const T& entry = memory.read(list + i, what);
        if (is_end(entry)) return;
        each(entry, i);
    }
}

// The kind comes out of the record itself, so the header must have been checked before this size
// is asked for. An unknown kind counts as a bare header.
size_t record_size(uint32_t kind) {
    switch (kind) {
        case ELEMENT_TYPE_STATIC_IMAGE:
            return sizeof(ELEMENT_STATIC_IMAGE);
        case ELEMENT_TYPE_NEEDLE:
            return sizeof(ELEMENT_NEEDLE);
        case ELEMENT_TYPE_STRING:
            return sizeof(ELEMENT_STRING);
        case ELEMENT_TYPE_ICON:
            return sizeof(ELEMENT_ICON);
        default:
            return sizeof(ELEMENT_HEADER);
    }
}

// The two sets make shared or circular children and lists end the walk instead of repeating it;
// the size of `seen` also numbers the elements and limits them.
struct TreeCheck {
    const ModuleMemory& memory;
    std::set<const ELEMENT_HEADER*> seen;
    std::set<ELEMENT_HEADER* const*> lists_seen;

    void list(ELEMENT_HEADER* const* entries, size_t depth, const std::string& what) {
        // The insert comes last, so a list turned away for its depth is not marked and can still
        // be walked when a shorter path leads to it.
        if (entries == nullptr || depth > CHECK_MAX_DEPTH || !lists_seen.insert(entries).second)
            return;
        walk_list(
            memory, entries, CHECK_MAX_LIST_ENTRIES, what,
            [](const ELEMENT_HEADER* e) { return e == nullptr; },
            [&](ELEMENT_HEADER* e, size_t) { element(e, depth); });
    }

    void element(ELEMENT_HEADER* e, size_t depth) {
        // Past the limit, further elements are passed over silently.
        if (seen.size() >= CHECK_MAX_ELEMENTS || !seen.insert(e).second) return;
        // Numbers follow the first visit, depth first: a root with children A and B, where A has a
        // child C, gives root #1, A #2, C #3, B #4.
        const std::string name = "element #" + std::to_string(seen.size());
        const ELEMENT_HEADER& header = memory.record(e, name);
        // Needs the header read first, since element_type decides how many bytes are checked.
        memory.check_writable(e, record_size(header.element_type), name);
        if (header.gauge_header != nullptr) {
            memory.read(header.gauge_header, "the gauge header of " + name);
        }
        // The callback is empty because walk_list's reading of each entry is the whole check.
        walk_list(
            memory, header.failure_systems, CHECK_MAX_LIST_ENTRIES, "the failure list of " + name,
            [](const FAILURE_RECORD& f) { return f.key == 0; },
            [](const FAILURE_RECORD&, size_t) {});
        if (header.element_type == ELEMENT_TYPE_NEEDLE) {
            // The fields of the needle can be read now: for this type the check above covered all
            // of ELEMENT_NEEDLE.
            const ELEMENT_NEEDLE* needle = as_needle(e);
            if (needle->scale != nullptr && needle->scale_size > 0) {
                // A scale_size of 5000 has its first 4096 entries checked.
                const size_t entries = std::min(needle->scale_size, CHECK_MAX_SCALE_ENTRIES);
                memory.check_aligned(needle->scale, "the scale of " + name);
                memory.check_writable(needle->scale, entries * sizeof(NONLINEARITY),
                                      "the scale of " + name);
            }
        }
        list(header.next_element, depth + 1, "the child list of " + name);
    }
};

}  // namespace

void check_module_records(const ModuleMemory& memory, const LINKAGE_VIEW* linkage,
                          const GAUGESIMPORT* import_table) {
    // Both records must pass first, as the walks below start from fields inside them.
    memory.read(linkage, "the Linkage record");
    memory.read(import_table, "the ImportTable");
    walk_list(
        memory, &import_table->panels, MAX_IMPORT_ENTRIES, "the ImportTable",
        [](const IMPORT_ENTRY& entry) { return entry.import_id == 0; },
        [&](const IMPORT_ENTRY& entry, size_t) {
            memory.check_writable(&entry, sizeof entry, "the ImportTable");
        });
    walk_list(
        memory, linkage_gauge_table(linkage), CHECK_MAX_LIST_ENTRIES, "the gauge table",
        [](const GAUGEHDR* h) { return h == nullptr; },
        [&](const GAUGEHDR* h, size_t i) {
            const std::string name = "the header of gauge " + std::to_string(i + 1);
            memory.check_aligned(h, name);
            memory.check_writable(h, sizeof(GAUGEHDR), name);
            // Goes byte by byte up to the zero or MAX_NAME_BYTES, so a short name close to the end
            // of the image still passes.
            walk_list(
                memory, h->gauge_name, MAX_NAME_BYTES, "the name in " + name,
                [](char c) { return c == '\0'; }, [](char, size_t) {});
        });
}

void check_gauge_records(const ModuleMemory& memory, const GAUGEHDR* header) {
    const GAUGEHDR& h = memory.read(header, "the gauge header");
    // Empty sets for each call, so the numbering and the element limit start anew with each gauge.
    TreeCheck tree{memory, {}, {}};
    tree.list(h.elements_list, 1, "the elements list");
    if (h.version == GAUGE_HEADER_VERSION_700 && h.mouse_rect != nullptr)
        check_mouse_records(memory, h.mouse_rect);
}

void check_element_records(const ModuleMemory& memory, ELEMENT_HEADER* root) {
    if (root == nullptr) return;
    TreeCheck tree{memory, {}, {}};
    tree.element(root, 1);
}

void check_mouse_records(const ModuleMemory& memory, const MOUSERECT* list) {
    if (list == nullptr) return;
    walk_list(
        memory, list, MAX_MOUSE_RECORDS, "the mouse list",
        [](const MOUSERECT& r) { return r.rect_type == MOUSE_RECT_EOL; },
        [](const MOUSERECT&, size_t) {});
}

}  // namespace host
