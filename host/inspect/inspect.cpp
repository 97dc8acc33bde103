/*
 * Turns a loaded gauge module into a document tree and passes that tree to a renderer.
 * inspect_module does the walk: linkage fields first, then one node per gauge table entry up to
 * the null that ends it. The text and JSON entry points run the same walk and differ in the
 * renderer alone. Fields are printed in the order they are added here, so moving an add call
 * changes both outputs. Odd input becomes a note beside the data rather than an error.
 */
#include "inspect.h"

#include "render.h"
#include "text_format.h"
#include "walk.h"

namespace inspect {
namespace {

// Takes the gauge's node as well, so that a cut name can leave its note there. A name of 255 bytes
// and its null is whole; with 256 bytes before the null it counts as cut, since name[256] is not
// read.
Node gauge_name(const char* name, Node& gauge) {
    if (name == nullptr) return none();
    std::size_t length = 0;
    while (length < max_name_bytes && name[length] != '\0') ++length;
    if (length == max_name_bytes) {
        add_note(gauge,
                 join("gauge_name has no end within ", max_name_bytes, " bytes; it is cut there"));
    }
    return text(std::string(name, length));
}

// A version-700 header names its list; any other gauge gives it at install.
Node mouse_list(const GAUGEHDR& g, const InstalledMouseLists& installed) {
    Node n = object();
    const MOUSERECT* records = nullptr;
    if (g.version == GAUGE_HEADER_VERSION_700) {
        // Both fields share one key, and each renderer skips the one marked for the other.
        add(n, "source", word("mouse_rect"), Shown::json_only);
        add(n, "source", word("the header's mouse_rect"), Shown::text_only);
        records = g.mouse_rect;
    } else {
        add(n, "source", word("install"), Shown::json_only);
        add(n, "source", word("(given at install)"), Shown::text_only);
        // The key is the header's address, so the host must have stored the same pointer that the
        // gauge table holds.
        if (auto found = installed.find(&g); found != installed.end()) {
            records = found->second;
        } else {
            add_note(n, "not captured: the host did not pass the list its install routine gave");
        }
    }
    add(n, "records", records == nullptr ? none() : mouse_records(records, n));
    return n;
}

Node gauge(const GAUGEHDR& g, std::size_t number, const InstalledMouseLists& installed) {
    Node n = object();
    add(n, "version", integer(g.version));
    // Kept in a local because the title needs its text; the move into the document has to come
    // after that.
    Node name = gauge_name(g.gauge_name, n);
    n.title = join("gauge ", number, ": ",
                   name.kind == Node::Kind::text ? host::in_quotes(name.text) : "(no name)");
    add(n, "gauge_name", std::move(name));
    add(n, "size_x_mm", integer(g.size_x_mm));
    add(n, "reserved", integer(g.reserved));
    add(n, "query_routine", slot(g.query_routine));
    add(n, "install_routine", slot(g.install_routine));
    add(n, "initialize_routine", slot(g.initialize_routine));
    add(n, "update_routine", slot(g.update_routine));
    add(n, "generate_routine", slot(g.generate_routine));
    add(n, "draw_routine", slot(g.draw_routine));
    add(n, "kill_routine", slot(g.kill_routine));
    if (g.version != GAUGE_HEADER_VERSION_610 && g.version != GAUGE_HEADER_VERSION_700) {
        add_note(n, "version is neither 610 nor 700");
    }

    // Notes about the whole tree gather in the walk and are moved to the gauge after its elements
    // and mouse list.
    TreeWalk walk;
    walk.header_version = g.version;
    walk.gauge = &g;
    Node elements = element_tree(walk, g.elements_list);
    // Must look at the tree before it is moved into the gauge. An empty list is noted too, as
    // holding 0 roots.
    if (elements.kind == Node::Kind::none) {
        walk.notes.push_back("elements_list is null");
    } else if (elements.items.size() != 1) {
        walk.notes.push_back(join("elements_list holds ", elements.items.size(),
                                  " roots; the gauge routines use the first"));
    }
    add(n, "elements", std::move(elements));
    add(n, "mouse_list", mouse_list(g, installed));
    for (std::string& note : walk.notes) add_note(n, std::move(note));
    return n;
}

Node linkage_fields(const LINKAGE_VIEW& l) {
    Node n = object();
    add(n, "module_id", hex(l.module_id));
    add(n, "module_init", slot(l.module_init));
    add(n, "module_deinit", slot(l.module_deinit));
    add(n, "module_flags", hex(l.module_flags));
    add(n, "module_priority", integer(l.module_priority));
    add(n, "module_version", integer(l.module_version));
    if (l.module_id != LINKAGE_MODULE_ID) add_note(n, "module_id is not 0x13");
    return n;
}

}  // namespace

Node inspect_module(const LINKAGE_VIEW* linkage, const std::string& module_name,
                    const InstalledMouseLists& installed_mouse_lists) {
    Node document = object();
    add(document, "module", text(module_name));
    if (linkage == nullptr) {
        // The same keys are present without a Linkage, so a JSON reader finds null and an empty
        // list instead of missing fields.
        add(document, "linkage", none());
        add(document, "gauges", list());
        add_note(document, "the module exports no Linkage record");
        return document;
    }
    add(document, "linkage", linkage_fields(*linkage));
    Node gauges = list();
    GAUGEHDR* const* table = linkage_gauge_table(linkage);
    for (std::size_t i = 0; table[i] != nullptr; ++i) {
        // Tested after the null check: exactly 4096 gauges followed by the null bring no note,
        // while a 4097th entry does.
        if (i == max_list_entries) {
            add_note(document, join("gauge_table has no end within ", max_list_entries,
                                    " entries; the rest is not shown"));
            break;
        }
        gauges.items.push_back(gauge(*table[i], i + 1, installed_mouse_lists));
    }
    add(document, "gauges", std::move(gauges));
    return document;
}

std::string inspect_text(const LINKAGE_VIEW* linkage, const std::string& module_name,
                         const InstalledMouseLists& installed_mouse_lists) {
    return render_text(inspect_module(linkage, module_name, installed_mouse_lists));
}

std::string inspect_json(const LINKAGE_VIEW* linkage, const std::string& module_name,
                         const InstalledMouseLists& installed_mouse_lists) {
    return render_json(inspect_module(linkage, module_name, installed_mouse_lists));
}

}  // namespace inspect
