/*
 * Builds the tables that describe a placed gauge and appends them to its node in the inspection
 * document. add_module_survey drives the session: it loads the module, then places, runs, surveys
 * and removes one gauge after another, while add_gauge_survey only reads from the session. The
 * elements are walked first, giving both the element rows and the readers of each variable;
 * failure lists and mouse areas are gathered after that. Several values are added twice, as
 * text_only words and as json_only data, so a change to one form usually needs the same change in
 * the other.
 */
#include "gauge_survey.h"

#include <algorithm>
#include <map>
#include <utility>

#include "elements.h"
#include "render.h"
#include "text_format.h"

namespace host {

namespace {

using inspect::add;
using inspect::Node;
using inspect::Shown;

// The word a script's expectation uses for each kind it can check, and the
// inspector's name of the kind.
struct KindNames {
    uint32_t kind;
    const char* inspected;
    const char* checked_by;  // "" when no expectation checks the kind
};

// A kind without an entry here is shown as "unknown" and gets no script name. A kind whose last
// column is empty has an inspector name but is not counted for scripts either.
constexpr KindNames KIND_NAMES[] = {
    {ELEMENT_TYPE_STATIC_IMAGE, "static_image", ""},
    {ELEMENT_TYPE_NEEDLE, "needle", "needle, angle"},
    {ELEMENT_TYPE_STRING, "string", "text"},
    {ELEMENT_TYPE_ICON, "icon", "picture"},
};

const KindNames* kind_names(uint32_t kind) {
    for (const KindNames& k : KIND_NAMES) {
        if (k.kind == kind) return &k;
    }
    return nullptr;
}

// An empty name is quoted too, since otherwise nothing would stand before the "#". Quotes and
// backslashes ask for quoting because script_element_name escapes them only inside quotes.
bool needs_quotes(const std::string& name) {
    if (name.empty()) return true;
    return std::any_of(name.begin(), name.end(), [](char c) {
        return c == ' ' || c == '\t' || c == ',' || c == '=' || c == '"' || c == '\\';
    });
}

// The variables an element names, in slot order, without the empty slots.
std::vector<uint32_t> element_variables(ELEMENT_HEADER& e) {
    std::vector<uint32_t> ids;
    auto take = [&](const MODULE_VAR& v) {
        if (v.id != 0) ids.push_back(v.id);
    };
    switch (e.element_type) {
        case ELEMENT_TYPE_NEEDLE:
            take(as_needle(&e)->source_var);
            break;
        case ELEMENT_TYPE_ICON:
            take(as_icon(&e)->source_var);
            break;
        case ELEMENT_TYPE_STRING:
            for (const MODULE_VAR& v : as_string(&e)->source_var) take(v);
            break;
        default:
            break;
    }
    return ids;
}

// Text shows "a, b" as it stands; JSON gets the words as a list.
Node word_list(const std::string& words) {
    Node list = inspect::list(Node::Layout::inline_);
    // For "needle, angle" the first comma is at 6, so "needle" is taken and from becomes 8; the
    // next search finds none, substr runs to the end for "angle", and from is set to the size to
    // end the loop. An empty string gives an empty list.
    for (size_t from = 0; from < words.size();) {
        const size_t comma = words.find(", ", from);
        list.items.push_back(inspect::word(words.substr(from, comma - from)));
        from = comma == std::string::npos ? words.size() : comma + 2;
    }
    return list;
}

Node id_list(const std::vector<uint32_t>& ids) {
    Node n = inspect::list(Node::Layout::inline_);
    for (uint32_t id : ids) n.items.push_back(inspect::integer(id));
    return n;
}

// What the element shows now, in a few words for the text form.
std::string shows(const ElementInfo& e) {
    // Tested before the kind, so a hidden needle or string shows "not drawn" and not its last
    // angle or text.
    if (!e.drawn) return "not drawn";
    switch (e.kind) {
        case ELEMENT_TYPE_NEEDLE:
            return inspect::join("at ", format_double(e.degrees), " degrees");
        case ELEMENT_TYPE_STRING:
            return in_quotes(e.text);
        case ELEMENT_TYPE_ICON:
            return e.picture < 0 ? std::string("no picture") : inspect::join("picture ", e.picture);
        default:
            return "drawn";
    }
}

// `counted` holds how many elements of each kind this gauge has had so far, so one map must serve
// all rows of a gauge, taken in order. The element number counts every element, the script number
// only those of the same kind: for image, needle, string, needle the elements are #1 to #4, and
// the script names end in none, #1, #1 and #2.
Node element_row(const ElementInfo& info, ELEMENT_HEADER& e, const std::string& gauge_name,
                 std::map<uint32_t, size_t>& counted) {
    const KindNames* names = kind_names(info.kind);
    Node row = inspect::object();
    const int64_t number = static_cast<int64_t>(info.index) + 1;
    // The text form's table reads the first field of a name, so each text_only
    // field comes before its json_only twin.
    add(row, "element", inspect::word(inspect::join("#", number)), Shown::text_only);
    add(row, "element", inspect::integer(number), Shown::json_only);
    const bool checked = names != nullptr && names->checked_by[0] != '\0';
    // The count is raised before use, so script numbers start at 1; unchecked kinds leave the map
    // untouched.
    const std::string script = checked ? script_element_name(gauge_name, ++counted[info.kind]) : "";
    add(row, "script", inspect::word(checked ? script : "-"), Shown::text_only);
    add(row, "script", checked ? inspect::text(script) : inspect::none(), Shown::json_only);
    add(row, "kind", inspect::word(names != nullptr ? names->inspected : "unknown"));
    add(row, "checked_by", inspect::word(checked ? names->checked_by : "-"), Shown::text_only);
    add(row, "checked_by", word_list(checked ? names->checked_by : ""), Shown::json_only);
    add(row, "source_var", id_list(element_variables(e)));
    add(row, "value", inspect::real(info.value));
    add(row, "shows", inspect::word(shows(info)), Shown::text_only);
    add(row, "drawn", inspect::boolean(info.drawn), Shown::json_only);
    add(row, "text", info.kind == ELEMENT_TYPE_STRING ? inspect::text(info.text) : inspect::none(),
        Shown::json_only);
    // A hidden icon shows no picture, as a script's picture expectation sees it.
    add(row, "picture",
        info.kind == ELEMENT_TYPE_ICON && info.drawn && info.picture >= 0
            ? inspect::integer(info.picture)
            : inspect::none(),
        Shown::json_only);
    // Unlike the picture, the angle is given for a needle that is not drawn as well; the "drawn"
    // field tells the two cases apart.
    add(row, "degrees",
        info.kind == ELEMENT_TYPE_NEEDLE ? inspect::real(info.degrees) : inspect::none(),
        Shown::json_only);
    return row;
}

// A variable the model has no name for still gets a row with its id and value; only its unit and
// name are none. `read_by` must be joined with ", ", which is where word_list splits it.
Node variable_row(const Session& session, uint32_t id, const std::string& read_by) {
    Node row = inspect::object();
    add(row, "id", inspect::integer(id));
    const VariableName* name = session.model().variable_name(id);
    add(row, "unit", name != nullptr ? inspect::word(name->unit) : inspect::none());
    add(row, "value", inspect::real(session.variable(id)));
    add(row, "read_by", inspect::word(read_by), Shown::text_only);
    add(row, "read_by", word_list(read_by), Shown::json_only);
    add(row, "name", name != nullptr ? inspect::text(name->name) : inspect::none());
    return row;
}

// The order of the tests decides: zero mouse_flags rule out any action, and an event id hides a
// mouse function. The event_id and mouse_function fields in add_gauge_survey repeat these
// conditions for JSON and have to agree with them.
std::string what_a_click_does(const MOUSERECT& r) {
    if (r.mouse_flags == 0) return "nothing (mouse_flags 0)";
    if (r.event_id != 0) return inspect::join("sends ", format_hex(r.event_id));
    if (r.mouse_function != nullptr) return "calls its mouse function";
    return "nothing";
}

// Keeps the order in which values first appear. Zero means "no value" for the event and help ids
// passed here, so it is dropped; element numbers start at 1 and are not affected.
void add_unique(std::vector<uint32_t>& list, uint32_t value) {
    if (value != 0 && std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

Node hex_list(const std::vector<uint32_t>& values) {
    Node n = inspect::list(Node::Layout::inline_);
    for (uint32_t v : values) n.items.push_back(inspect::hex(v));
    return n;
}

}  // namespace

// Inside quotes, a quote or backslash gets a backslash before it: the name A"B with index 2
// becomes "A\"B"#2.
std::string script_element_name(const std::string& gauge_name, size_t index_of_kind) {
    std::string name;
    if (needs_quotes(gauge_name)) {
        name.push_back('"');
        for (char c : gauge_name) {
            if (c == '"' || c == '\\') name.push_back('\\');
            name.push_back(c);
        }
        name.push_back('"');
    } else {
        name.append(gauge_name);
    }
    return inspect::join(name, "#", index_of_kind);
}

void add_gauge_survey(Node& gauge, const Session& session, GaugeId placed) {
    const std::string name = session.gauge_name(placed);
    const std::vector<ElementInfo> infos = session.elements(placed);
    const std::vector<ELEMENT_HEADER*> records = session.element_records(placed);

    Node elements = inspect::list(Node::Layout::table);
    std::map<uint32_t, size_t> counted;
    // A vector and not a map, so that the variables are listed in the order they are first read.
    std::vector<std::pair<uint32_t, std::string>> read;  // id, who reads it
    // A known id gets the new reader appended to its text: a variable read by elements 1 and 3 and
    // also looked up ends as "#1, #3, lookup_var".
    auto note_reader = [&](uint32_t id, const std::string& who) {
        for (auto& [known, readers] : read) {
            if (known == id) {
                readers = inspect::join(readers, ", ", who);
                return;
            }
        }
        read.emplace_back(id, who);
    };
    // Infos and records are paired by index, and the shorter list ends the walk.
    for (size_t i = 0; i < infos.size() && i < records.size(); ++i) {
        elements.items.push_back(element_row(infos[i], *records[i], name, counted));
        for (uint32_t id : element_variables(*records[i]))
            note_reader(id, inspect::join("#", i + 1));
    }
    // Noted after the elements, so variables that are only looked up come last in the table.
    for (uint32_t id : session.looked_up_variables(placed)) note_reader(id, "lookup_var");

    Node variables = inspect::list(Node::Layout::table);
    for (const auto& [id, readers] : read)
        variables.items.push_back(variable_row(session, id, readers));

    // The failure keys the elements list, with the model's names for them.
    std::map<uint32_t, std::vector<uint32_t>> listers;  // by key, the elements from 1
    for (size_t i = 0; i < records.size(); ++i) {
        const FAILURE_RECORD* list = records[i]->failure_systems;
        // A list ends at its first zero key or after MAX_FAILURE_ENTRIES entries, whichever comes
        // first, and an element may have no list at all. An element that names a key twice is
        // listed once for it.
        for (int k = 0; list != nullptr && k < MAX_FAILURE_ENTRIES && list[k].key != 0; ++k)
            add_unique(listers[list[k].key], static_cast<uint32_t>(i + 1));
    }
    Node failures = inspect::list(Node::Layout::table);
    // The map yields the rows in rising key order, whatever the order of the elements.
    for (const auto& [key, elements_listing] : listers) {
        std::string who;
        for (uint32_t number : elements_listing)
            who = who.empty() ? inspect::join("#", number) : inspect::join(who, ", #", number);
        Node row = inspect::object();
        add(row, "key", inspect::integer(key));
        add(row, "listed_by", inspect::word(who), Shown::text_only);
        add(row, "listed_by", word_list(who), Shown::json_only);
        const std::string failure_name = session.model().failure_name(key);
        add(row, "name", failure_name.empty() ? inspect::none() : inspect::text(failure_name));
        failures.items.push_back(std::move(row));
    }

    Node clicks = inspect::list(Node::Layout::table);
    std::vector<uint32_t> events;
    std::vector<uint32_t> help_ids;
    for (const MouseArea& area : session.mouse_areas(placed)) {
        const MOUSERECT& r = *area.record;
        // Taken before the type test below, so an area that is not a child rectangle still adds
        // its help id although it gets no row in the clicks table.
        add_unique(help_ids, r.help_id);
        if (r.rect_type != MOUSE_RECT_CHILD) continue;
        // Events of areas with zero mouse_flags are left out, as such an area sends nothing.
        if (r.mouse_flags != 0) add_unique(events, r.event_id);
        Node row = inspect::object();
        Node box = inspect::object(Node::Layout::inline_);
        add(box, "x", inspect::integer(area.box.x));
        add(box, "y", inspect::integer(area.box.y));
        add(box, "width", inspect::integer(area.box.width));
        add(box, "height", inspect::integer(area.box.height));
        add(row, "box", std::move(box));
        add(row, "click", inspect::word(what_a_click_does(r)), Shown::text_only);
        add(row, "event_id",
            r.mouse_flags != 0 && r.event_id != 0 ? inspect::hex(r.event_id) : inspect::none(),
            Shown::json_only);
        add(row, "mouse_function",
            inspect::boolean(r.mouse_flags != 0 && r.event_id == 0 && r.mouse_function != nullptr),
            Shown::json_only);
        add(row, "cursor", inspect::integer(r.cursor));
        add(row, "help_id", r.help_id != 0 ? inspect::hex(r.help_id) : inspect::none());
        // The model's name for the event tells the buttons of a panel apart.
        const std::string event_name = r.mouse_flags != 0 && r.event_id != 0
                                           ? session.model().event_name(r.event_id)
                                           : std::string();
        add(row, "name", event_name.empty() ? inspect::none() : inspect::text(event_name));
        clicks.items.push_back(std::move(row));
    }

    add(gauge, "script_elements", std::move(elements));
    add(gauge, "variables_read", std::move(variables));
    add(gauge, "failures_listed", std::move(failures));
    add(gauge, "clicks", std::move(clicks));
    add(gauge, "events_sent", hex_list(events));
    add(gauge, "help_ids", hex_list(help_ids));
}

void add_module_survey(Node& document, Session& session, const std::string& module_path) {
    Node* gauges = nullptr;
    for (inspect::Field& f : document.fields) {
        if (f.key == "gauges") gauges = &f.value;
    }
    // Returning before the load means there is no module to unload on this path.
    if (gauges == nullptr) return;
    const ModuleId module = session.load_module(module_path);
    const std::vector<std::string> names = session.gauge_names(module);
    // Names and document entries are matched by position alone, so both must list the gauges in
    // the same order.
    for (size_t i = 0; i < names.size() && i < gauges->items.size(); ++i) {
        try {
            const GaugeId placed = session.place_gauge(module, names[i]);
            // The cycle has to come before the survey, which reports values and drawn states as
            // they are at that moment.
            session.run_cycles(1);
            add_gauge_survey(gauges->items[i], session, placed);
            // Removed before the next gauge is placed, so that each one is surveyed alone on the
            // panel.
            session.remove_gauge(placed);
        } catch (const std::exception& e) {
            // Caught for each gauge, so one that fails gets a note and the loop goes on to the
            // next.
            inspect::add_note(gauges->items[i],
                              inspect::join("not placed on a panel: ", exception_message(e)));
        }
    }
    session.unload_module(module);
}

}  // namespace host
