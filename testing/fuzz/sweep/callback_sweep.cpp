/*
 * Sweeps a module's gauges one after another and counts the damage their callbacks do to text
 * buffers. Each gauge is installed through its own routines, then its element callbacks, mouse
 * functions and update routine are called with special and random values, and finally it is killed
 * and its buffers are released. The buffers are checked and repaired after each swept call, so
 * damage is charged to the callback that did it. A running number shared by all gauges decides
 * which callbacks belong to this run's part.
 */
#include "callback_sweep.h"

#include <functional>

#include "element_walk.h"

#include "sweep_host.h"
#include "sweep_values.h"

namespace sweep {
namespace {

constexpr int LONGEST_MOUSE_LIST = 1000;  // records read before a list counts as unended

const char* kind_name(uint32_t type) {
    switch (type) {
        case ELEMENT_TYPE_STATIC_IMAGE: return "image";
        case ELEMENT_TYPE_NEEDLE: return "needle";
        case ELEMENT_TYPE_STRING: return "string";
        case ELEMENT_TYPE_ICON: return "icon";
        default: return "element";
    }
}

// The callback slot the host calls for e, by its header's version, or null.
const char* callback_slot(ELEMENT_HEADER* e) {
    // The same choice of slot as fake::callback_value makes; the two have to agree, or the report
    // would name a slot that update does not call.
    const bool v700 = e->gauge_header != nullptr &&
                      e->gauge_header->version == GAUGE_HEADER_VERSION_700;
    bool present = false;
    switch (e->element_type) {
        case ELEMENT_TYPE_NEEDLE:
            present = v700 ? as_needle(e)->element_callback != nullptr
                           : as_needle(e)->value_callback != nullptr;
            break;
        case ELEMENT_TYPE_ICON:
            present = v700 ? as_icon(e)->element_callback != nullptr
                           : as_icon(e)->value_callback != nullptr;
            break;
        case ELEMENT_TYPE_STRING:
            present = v700 ? as_string(e)->element_callback != nullptr
                           : as_string(e)->value_callback != nullptr;
            break;
        default: break;
    }
    if (!present) return nullptr;
    return v700 ? "element_callback" : "value_callback";
}

// Every mouse function named in the lists, once each, in list order.
std::vector<MouseCallback> mouse_functions(const std::vector<MOUSERECT*>& lists) {
    std::vector<MouseCallback> functions;
    for (const MOUSERECT* list : lists) {
        // The cap ends the scan of a list that has no end record. A null list is skipped.
        for (int i = 0; list != nullptr && i < LONGEST_MOUSE_LIST; ++i) {
            if (list[i].rect_type == MOUSE_RECT_EOL) break;
            MouseCallback f = list[i].mouse_function;
            // Starting a null function as known keeps it out of the result. The order of the
            // result matters, because the index names the callback in the report and the position
            // decides its part.
            bool known = f == nullptr;
            for (MouseCallback g : functions) known = known || g == f;
            if (!known) functions.push_back(f);
        }
    }
    return functions;
}

// Counts what the last call left in every text buffer of the gauge, and puts
// the buffers right for the next call.
void check_texts(CallbackCount& count) {
    // Looks at all the texts, not just the called element's, since a callback can write into
    // another one's. With max_chars 5, writing "-12000" and its zero puts the sixth character over
    // the last text byte and the zero into the guard: one overrun and one overlong.
    for (const fake::TextBuffer& buffer : fake::host().texts) {
        if (!buffer.guards_intact()) {
            ++count.overruns;
            // Without the repair, the same damage would be counted again after each later call.
            buffer.restore_guards();
        }
        if (!buffer.ends_inside()) {
            ++count.overlong;
            buffer.refill();
        }
    }
}

// Null for elements other than strings and for strings whose text install refused. The pointer
// goes into a vector, so it must not be kept across another install.
fake::TextBuffer* buffer_of(ELEMENT_HEADER* e) {
    for (fake::TextBuffer& buffer : fake::host().texts) {
        if (&buffer.element->header == e) return &buffer;
    }
    return nullptr;
}

// Calls `call` with every special value, then `random_calls` random ones.
void sweep_values(CallbackCount& count, const std::vector<double>& specials,
                  const Options& options, const std::function<void(double)>& call) {
    HostState& host = host_state();
    for (double v : specials) {
        call(v);
        check_texts(count);
        // Counted after the call, so during a call count.calls is the number of calls already
        // finished; the update_routine sweep relies on this.
        ++count.calls;
    }
    for (uint64_t n = 0; n < options.random_calls; ++n) {
        call(host.random.next_double());
        check_texts(count);
        ++count.calls;
    }
}

void sweep_gauge(GAUGEHDR& gauge, GAUGESIMPORT& import_table, const Options& options,
                 const std::vector<double>& specials, uint32_t& number, Report& report) {
    // Each evaluation uses up a number, so it must run exactly once per callback, whether or not
    // that callback is swept. With parts 3 and part 1, numbers 1, 4 and 7 are taken. parts must be
    // at least 1.
    const auto in_this_part = [&] { return number++ % options.parts == options.part; };
    // Stored before any routine runs, because the gauge reaches the host through this table.
    import_table.panels.import_ptr = host_table();
    HostState& host = host_state();
    // Borrowed, not copied: the vector has to outlive the sweep of this gauge.
    host.specials = &specials;
    host.use_fixed = true;
    host.fixed = 0.0;
    const std::string gauge_name = gauge.gauge_name != nullptr ? gauge.gauge_name : "?";

    if (gauge.query_routine) gauge.query_routine();
    if (gauge.install_routine) gauge.install_routine(nullptr);
    if (gauge.initialize_routine) gauge.initialize_routine();
    // A copy, so that adding the header's own list below does not change the fake host's record. A
    // list present twice does no harm, as mouse_functions drops repeats.
    std::vector<MOUSERECT*> lists = fake::host().mouse_lists;
    if (gauge.version == GAUGE_HEADER_VERSION_700 && gauge.mouse_rect != nullptr) {
        lists.push_back(gauge.mouse_rect);
    }

    std::vector<ELEMENT_HEADER*> elements;
    if (gauge.elements_list != nullptr) {
        for_each_element(gauge.elements_list[0], [&](ELEMENT_HEADER* e) { elements.push_back(e); });
    }
    for (size_t i = 0; i < elements.size(); ++i) {
        ELEMENT_HEADER* e = elements[i];
        const char* slot = callback_slot(e);
        // The slot is tested first, so elements without a callback use up no number.
        if (slot == nullptr || !in_this_part()) continue;
        CallbackCount count;
        count.name = gauge_name + ": " + kind_name(e->element_type) + " " + std::to_string(i) +
                     " " + slot;
        fake::TextBuffer* own = buffer_of(e);
        host.use_fixed = false;
        sweep_values(count, specials, options, [&](double v) {
            // Refilled before each call, so the check afterwards judges what this call wrote and
            // not an earlier call's text.
            if (own != nullptr) own->refill();
            call_element(e, v);
        });
        report.callbacks.push_back(count);
    }

    std::vector<MouseCallback> functions = mouse_functions(lists);
    const std::vector<int32_t> special_ints = special_int32s();
    for (size_t i = 0; i < functions.size(); ++i) {
        if (!in_this_part()) continue;
        CallbackCount count;
        count.name = gauge_name + ": mouse function " + std::to_string(i);
        // Every special x is paired with every special y, so 10 special integers make 100 calls
        // before the random ones.
        for (int32_t x : special_ints) {
            for (int32_t y : special_ints) {
                functions[i](x, y);
                check_texts(count);
                ++count.calls;
            }
        }
        for (uint64_t n = 0; n < options.random_calls; ++n) {
            functions[i](host.random.next_int32(), host.random.next_int32());
            check_texts(count);
            ++count.calls;
        }
        report.callbacks.push_back(count);
    }

    if (gauge.update_routine && in_this_part()) {
        CallbackCount count;
        count.name = gauge_name + ": update_routine";
        sweep_values(count, specials, options, [&](double v) {
            // Each special value for every variable at once, then random values
            // with a special one now and then.
            host.use_fixed = count.calls < specials.size();
            host.fixed = v;
            gauge.update_routine();
        });
        report.callbacks.push_back(count);
    }

    // These run for each gauge, even if none of its callbacks fell in this part, and are not
    // counted in the report.
    if (gauge.generate_routine) gauge.generate_routine(0);
    if (gauge.draw_routine) gauge.draw_routine();
    if (gauge.kill_routine) gauge.kill_routine();
    // Has to follow kill, which clears the elements' pointers, and come before the next gauge,
    // whose checks would otherwise include these buffers.
    fake::release_installed();
}

}  // namespace

uint64_t Report::calls() const {
    uint64_t n = 0;
    for (const CallbackCount& c : callbacks) n += c.calls;
    return n;
}
uint64_t Report::overruns() const {
    uint64_t n = 0;
    for (const CallbackCount& c : callbacks) n += c.overruns;
    return n;
}
uint64_t Report::overlong() const {
    uint64_t n = 0;
    for (const CallbackCount& c : callbacks) n += c.overlong;
    return n;
}

Report sweep_module(GAUGEHDR* const* gauge_table, GAUGESIMPORT& import_table,
                    const Options& options) {
    std::vector<double> specials = special_doubles();
    for (double t : options.thresholds) add_neighbours(specials, t);
    // Seeded once for the module, so the random values a callback gets depend on those swept
    // before it. Repeating a run takes the same seed, part, parts and random_calls.
    host_state().random = Random{options.seed};
    Report report;
    uint32_t number = 0;
    // The table ends with a null pointer. number carries on from gauge to gauge, which keeps the
    // parts disjoint across the whole module.
    for (GAUGEHDR* const* g = gauge_table; *g != nullptr; ++g) {
        sweep_gauge(**g, import_table, options, specials, number, report);
    }
    return report;
}

void print_report(const Report& report, std::FILE* out) {
    std::fprintf(out, "%-52s %12s %9s %9s\n", "callback", "calls", "overruns", "overlong");
    // A name longer than 52 characters is printed whole and pushes its columns to the right. The
    // casts make the arguments match %llu whatever type uint64_t is.
    for (const CallbackCount& c : report.callbacks) {
        std::fprintf(out, "%-52s %12llu %9llu %9llu\n", c.name.c_str(),
                     static_cast<unsigned long long>(c.calls),
                     static_cast<unsigned long long>(c.overruns),
                     static_cast<unsigned long long>(c.overlong));
    }
    std::fprintf(out, "%-52s %12llu %9llu %9llu\n", "total",
                 static_cast<unsigned long long>(report.calls()),
                 static_cast<unsigned long long>(report.overruns()),
                 static_cast<unsigned long long>(report.overlong()));
    // Undefined behaviour stops the sweep with the sanitizer's report, so a sweep
    // that reaches this line met none.
    std::fprintf(out, "undefined behaviour: 0\n");
}

}  // namespace sweep
