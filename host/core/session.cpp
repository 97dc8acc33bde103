#include "session.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

#include "module_check.h"
#include "mouse_hit.h"
#include "picture_limit.h"
#include "record_check.h"
#include "resample.h"
#include "text_format.h"

namespace host {

struct Session::Module {
    ModuleId id = 0;
    std::string path;
    OpenedModule opened;
    ModuleMemory memory = ModuleMemory::anywhere();  // where its records may lie
    // Its code faulted or hung: it is not called again, its gauges are gone.
    bool stopped = false;
    bool state_warned = false;  // told that a call left the processor's state changed
};

struct Session::Gauge {
    GaugeId id = 0;
    Module* module = nullptr;
    GAUGEHDR* header = nullptr;
    std::string name;
    double x = 0;
    double y = 0;
    double scale_x = 1;
    double scale_y = 1;
    GaugeTree tree;
    MOUSERECT* mouse_list = nullptr;  // the list as the module names it
    // What the host hit-tests: the list as it was checked at install, with its
    // end record. The modules never change a list, and one that did could
    // change it to anything.
    std::vector<MOUSERECT> mouse_records;
    PIXPOINT mouse_size{0, 0};
    bool mouse_registered = false;
    unsigned reached = 0;   // the stages the current routine reached, one bit each
    TreeServices services;  // built once, at the gauge's first routine that needs it
    bool services_ready = false;
    // The ids its own routines passed to lookup_var, each once, in first-use order:
    // the free-standing variables that no element names.
    std::vector<uint32_t> looked_up;
    // The maps draw_panel drew it with last, and what they were made for: made
    // again only when its size or scale changed.
    struct DrawnMaps {
        // The -1 sizes match no real picture, so the first scaled draw builds the maps.
        int width = -1, height = -1, own_width = -1, own_height = -1;
        double scale_x = 0, scale_y = 0;
        AxisMap columns, rows;
    };
    // Mutable because draw_panel is const and still refreshes these maps; they are a cache and
    // change nothing a caller can see.
    mutable DrawnMaps drawn;
};

namespace {

enum Stage { QUERY, INSTALL, INITIALIZE, UPDATE, GENERATE, PLOT, KILL };
constexpr const char* STAGE_NAMES[] = {"query",    "install", "initialize", "update",
                                       "generate", "draw",    "kill"};
constexpr const char* ROUTINE_NAMES[] = {"query_routine",  "install_routine",  "initialize_routine",
                                         "update_routine", "generate_routine", "draw_routine",
                                         "kill_routine"};
// The steps the host does itself for a routine that did not do them, named as
// calls: they read and write the module's records, under the same guard.
constexpr const char* HOST_STEP_NAMES[] = {"",
                                           "the host's install step",
                                           "",
                                           "the host's update step",
                                           "the host's generate step",
                                           "the host's draw step",
                                           "the host's kill step"};
// PLOT is 5, so its mark in Gauge::reached is 1 << 5 = 32.
constexpr unsigned bit(int stage) { return 1u << stage; }

// Set by the constructor and cleared at the very end of the destructor. The table's functions
// receive no context and get to the session through it; while it is null they return 0 and do
// nothing.
Session* the_session = nullptr;

// The table's operations never let an exception into module code, which has
// no unwind information. An operation that cannot do its job for the gauge (a
// bitmap that cannot be used, a fault in a callback it called) ends the
// module's routine at once through the platform, which then throws the error
// where the host called the routine; anything else becomes a warning.
template <typename F>
int32_t guarded(const char* operation, F&& f) {
    Session* s = the_session;
    if (s == nullptr) return 0;
    std::optional<Error> stop;
    try {
        f(*s);
    } catch (const Error& e) {
        stop = e;
    } catch (const std::exception& e) {
        // Running out midway leaves the records half made, which the module's
        // routine would go on to use as made.
        if (out_of_memory(e)) {
            stop = Error{.message = std::string(operation) + ": " + OUT_OF_MEMORY};
        } else {
            try {
                s->warn(std::string(operation) + ": " + e.what());
            } catch (...) {}
        }
    } catch (...) {}
    if (stop) s->abandon_routine(*stop);
    return 0;
}

int32_t GAUGE_CALL t_query(ELEMENT_HEADER* r) {
    return guarded("element_list_query", [&](Session& s) { s.op_query(r); });
}
int32_t GAUGE_CALL t_install(ELEMENT_HEADER* r, RESOURCE_HANDLE res) {
    return guarded("element_list_install", [&](Session& s) { s.op_install(r, res); });
}
int32_t GAUGE_CALL t_initialize(ELEMENT_HEADER* r) {
    return guarded("element_list_initialize", [&](Session& s) { s.op_initialize(r); });
}
int32_t GAUGE_CALL t_update(ELEMENT_HEADER* r) {
    return guarded("element_list_update", [&](Session& s) { s.op_update(r); });
}
int32_t GAUGE_CALL t_generate(ELEMENT_HEADER* r, uint32_t v) {
    return guarded("element_list_generate", [&](Session& s) { s.op_generate(r, v); });
}
int32_t GAUGE_CALL t_plot(ELEMENT_HEADER* r) {
    return guarded("element_list_plot", [&](Session& s) { s.op_plot(r); });
}
int32_t GAUGE_CALL t_kill(ELEMENT_HEADER* r) {
    return guarded("element_list_kill", [&](Session& s) { s.op_kill(r); });
}
int32_t GAUGE_CALL t_mouse_install(MOUSERECT* l, GAUGEHDR* g, PIXPOINT* size) {
    return guarded("mouse_list_install", [&](Session& s) { s.op_mouse_install(l, g, size); });
}
int32_t GAUGE_CALL t_mouse_register(MOUSERECT* l, GAUGEHDR* g) {
    return guarded("mouse_list_register", [&](Session& s) { s.op_mouse_register(l, g, true); });
}
int32_t GAUGE_CALL t_mouse_unregister(MOUSERECT* l, GAUGEHDR* g) {
    return guarded("mouse_list_unregister", [&](Session& s) { s.op_mouse_register(l, g, false); });
}
int32_t GAUGE_CALL t_lookup_var(MODULE_VAR* v) {
    return guarded("lookup_var", [&](Session& s) { s.op_lookup_var(v); });
}

// The host's side of the contract written in panels.h.
constinit PANELS host_table = {
    .element_list_query = t_query,
    .element_list_install = t_install,
    .element_list_initialize = t_initialize,
    .element_list_update = t_update,
    .element_list_generate = t_generate,
    .element_list_plot = t_plot,
    .unused_after_plot = nullptr,
    .element_list_kill = t_kill,
    .mouse_list_install = t_mouse_install,
    .mouse_list_register = t_mouse_register,
    .mouse_list_unregister = t_mouse_unregister,
    .unused_after_mouse = {},
    .lookup_var = t_lookup_var,
};

// The root is the first entry of the header's element list. The result is null both when there is
// no list and when its first entry is empty.
ELEMENT_HEADER* own_root(const GAUGEHDR* h) {
    return h->elements_list != nullptr ? h->elements_list[0] : nullptr;
}

// The records of a mouse list up to its end record, which is copied too.
std::vector<MOUSERECT> copy_mouse_list(const ModuleMemory& memory, const MOUSERECT* list) {
    check_mouse_records(memory, list);
    std::vector<MOUSERECT> copy;
    for (int i = 0; i < MAX_MOUSE_RECORDS; ++i) {
        copy.push_back(list[i]);
        if (list[i].rect_type == MOUSE_RECT_EOL) return copy;
    }
    copy.push_back(MOUSERECT{.rect_type = MOUSE_RECT_EOL});
    return copy;
}

}  // namespace

PANELS* Session::table() { return &host_table; }
Session* Session::current() { return the_session; }

Session::Session(ModulePlatform& platform, HostOptions options)
    : platform_(platform), fonts_(std::move(options.font_dirs)), rate_limit_(options.rate_limit) {
    if (the_session != nullptr) throw Error{.message = "one host session per process"};
    the_session = this;
    platform_.state_restored = [this](const ModuleCall& call, const std::string& what) {
        // Once for each module: the guard puts the state back after every call.
        if (calling_ == nullptr || calling_->state_warned) return;
        calling_->state_warned = true;
        warn(calling_->path + ": " + call.what() + " left " + what +
             "; the host puts it back after every call");
    };
}

Session::~Session() {
    while (!modules_.empty()) {
        const size_t before = modules_.size();
        try {
            unload_module(modules_.back()->id);
        } catch (...) {}
        if (modules_.size() == before) modules_.pop_back();
    }
    platform_.state_restored = nullptr;
    the_session = nullptr;
}

void Session::warn(const std::string& message) {
    // The set tells whether the text is new, the vector keeps the order of first appearance. A
    // warning raised in every cycle is therefore stored once.
    if (warned_.insert(message).second) warnings_.push_back(message);
}

void Session::warn_at(const std::string& file, int line, const std::string& message) {
    warn(file + ":" + std::to_string(line) + ": warning: " + message);
}

Session::Module& Session::module_ref(ModuleId id) const {
    for (const auto& m : modules_) {
        if (m->id == id) return *m;
    }
    throw Error{.message = "no module " + std::to_string(id) + " is loaded"};
}

Session::Gauge& Session::gauge_ref(GaugeId id) const {
    for (const auto& g : gauges_) {
        if (g->id == id) return *g;
    }
    throw Error{.message = "no gauge " + std::to_string(id) + " is placed"};
}

// host_data is a word in module memory and may hold anything. The pointer is only compared with
// the live gauges here, and nobody follows it unless it is one of them.
Session::Gauge* Session::gauge_of(const GAUGEHDR* header) const {
    if (header == nullptr) return nullptr;
    auto* g = static_cast<Gauge*>(header->host_data);
    return live_.count(g) != 0 ? g : nullptr;
}

Session::Gauge* Session::gauge_of(const ELEMENT_HEADER* element) const {
    return element == nullptr ? nullptr : gauge_of(element->gauge_header);
}

// A record the module hands to the host, checked against the module whose
// code is calling before the host reads it.
template <typename T>
void Session::check_given(const T* record, const char* what, bool written) const {
    if (calling_ == nullptr || record == nullptr) return;
    const ModuleMemory& memory = calling_->memory;
    if (written ? memory.writable(record, sizeof(T)) : memory.readable(record, sizeof(T))) return;
    try {
        if (written) {
            memory.check_writable(record, sizeof(T), what);
        } else {
            memory.check_readable(record, sizeof(T), what);
        }
    } catch (const Error& e) {
        throw Error{.file = calling_->path, .message = e.message};
    }
}

Session::Gauge* Session::served(const GAUGEHDR* header) const {
    // The running gauge is placed (dropping it clears running_) and its header
    // was checked at load: no check and no lookup among the placed ones for
    // the operations of its own routines.
    if (running_ != nullptr && header == running_->header && header->host_data == running_)
        return running_;
    check_given(header, "the gauge header given to the host", false);
    Gauge* g = gauge_of(header);
    return running_ == nullptr || g == running_ ? g : nullptr;
}

Session::Gauge* Session::served(const ELEMENT_HEADER* element) const {
    if (element == nullptr) return nullptr;
    // The running gauge's own root was checked at install.
    if (running_ == nullptr || element != running_->tree.root())
        check_given(element, "the element given to the host", false);
    return served(element->gauge_header);
}

ModuleId Session::load_module(const std::string& path, const std::string& shown_as) {
    const std::string& shown = shown_as.empty() ? path : shown_as;
    OpenedModule opened;
    try {
        opened = open_checked_module(platform_, path);
    } catch (Error& e) {
        if (e.file == path) e.file = shown;
        throw;
    }
    auto m = std::make_unique<Module>();
    m->id = next_module_++;
    m->path = shown;
    m->opened = opened;
    m->memory = platform_.memory(opened.handle);
    panels_entry(m->opened.import_table)->import_ptr = table();
    modules_.push_back(std::move(m));
    Module& loaded = *modules_.back();
    if (ModuleHook init = loaded.opened.linkage->module_init) {
        call_module(loaded, nullptr, "module_init", 0, [&] { init(); });
    }
    return loaded.id;
}

void Session::unload_module(ModuleId id) {
    Module& m = module_ref(id);
    // Counted downwards because remove_gauge erases the entry: what shifts down are places already
    // visited. The gauges go first, as their kill routines need the module loaded.
    for (size_t i = gauges_.size(); i-- > 0;) {
        if (gauges_[i]->module == &m) remove_gauge(gauges_[i]->id);
    }
    if (ModuleHook deinit = m.opened.linkage->module_deinit; deinit != nullptr && !m.stopped) {
        try {
            // If this call faults, call_module marks the module stopped. The handler then still
            // removes its record, but forget_module leaves the file mapped.
            call_module(m, nullptr, "module_deinit", 0, [&] { deinit(); });
        } catch (...) {
            forget_module(m);
            throw;
        }
    }
    forget_module(m);
}

std::vector<ModuleId> Session::modules() const {
    std::vector<ModuleId> ids;
    for (const auto& m : modules_) ids.push_back(m->id);
    return ids;
}

// A module whose code faulted or hung is not let go: unloading runs its entry
// point again, in whatever state the fault left it. It stays mapped until the
// process ends.
void Session::forget_module(Module& m) {
    if (!m.stopped) platform_.close(m.opened.handle);
    modules_.erase(std::find_if(modules_.begin(), modules_.end(),
                                [&](const auto& p) { return p.get() == &m; }));
}

// The module's record stays in modules_ until it is unloaded, and call_module refuses every later
// call into it. Its gauges go without a kill routine for the same reason. References to them are
// dead afterwards.
void Session::stop_module(Module& m) {
    m.stopped = true;
    for (size_t i = gauges_.size(); i-- > 0;) {
        if (gauges_[i]->module == &m) drop_gauge(*gauges_[i]);
    }
}

// Gone without its kill routine: host side only.
void Session::drop_gauge(Gauge& g) {
    g.tree.kill();
    forget_gauge(g);
}

// The last of a gauge, however it ended: nothing of the session refers to it
// afterwards, and its header no longer leads back to it.
void Session::forget_gauge(Gauge& g) {
    if (running_ == &g) running_ = nullptr;
    g.header->host_data = nullptr;
    live_.erase(&g);
    gauges_.erase(
        std::find_if(gauges_.begin(), gauges_.end(), [&](const auto& p) { return p.get() == &g; }));
}

template <typename F>
void Session::call_module(Module& m, const Gauge* g, const char* routine, size_t element, F&& body,
                          const char* element_kind) {
    using Body = std::remove_reference_t<F>;
    call_module(
        m, g, routine, element, [](void* context) { (*static_cast<Body*>(context))(); }, &body,
        element_kind);
}

namespace {
[[noreturn, gnu::noinline, gnu::cold]] void refuse_stopped(const std::string& path,
                                                           const std::string* gauge,
                                                           const char* routine) {
    throw Error{.file = path,
                .message = (gauge ? *gauge + ": " : "") + routine +
                           ": not called: the module was stopped after a fault"};
}
}  // namespace

void Session::call_module(Module& m, const Gauge* g, const char* routine, size_t element,
                          void (*body)(void*), void* context, const char* element_kind) {
    if (m.stopped) refuse_stopped(m.path, g != nullptr ? &g->name : nullptr, routine);
    const ModuleCall call{.module = m.opened.handle,
                          .file = &m.path,
                          .gauge = g != nullptr ? &g->name : nullptr,
                          .routine = routine,
                          .element = element,
                          .element_kind = element_kind};
    Module* const outer = calling_;
    calling_ = &m;
    try {
        platform_.call_module(call, body, context);
    } catch (const Error&) {
        calling_ = outer;
        // Ended by the host (abandoning_) the module did nothing wrong; ended by
        // the guard, its code faulted or hung.
        if (!abandoning_) m.stopped = true;
        abandoning_ = false;
        throw;
    }
    calling_ = outer;
}

void Session::abandon_routine(const Error& error) {
    // Set before the platform ends the call, because the resulting error arrives in call_module's
    // handler, which reads this flag.
    abandoning_ = true;
    platform_.abandon_call(error);
    throw error;  // a platform's abandon_call does not return; this keeps that promise here too
}

Error Session::gauge_error(const Gauge& g, const Error& e) const {
    if (!e.file.empty()) return e;
    return Error{
        .file = g.module->path, .message = g.name + ": " + e.message, .exit_code = e.exit_code};
}

std::vector<std::string> Session::gauge_names(ModuleId module) const {
    const Module& m = checked_records(module_ref(module));
    return host::gauge_names(m.opened.linkage);
}

// module_init, and every routine since, may have changed the gauge table:
// checked again before the host reads it.
const Session::Module& Session::checked_records(const Module& m) const {
    try {
        check_module_records(m.memory, m.opened.linkage, m.opened.import_table);
    } catch (const Error& e) {
        throw Error{.file = m.path, .message = e.message};
    }
    return m;
}

void Session::call_element_callback(void* gauge, const char* callback, size_t element,
                                    void (*body)(void*), void* context) {
    Gauge& g = *static_cast<Gauge*>(gauge);
    the_session->call_module(*g.module, &g, callback, element, body, context, "element");
}

const TreeServices& Session::services(Gauge& g) {
    if (!g.services_ready) {
        TreeServices& s = g.services;
        s.bitmap = [this](void* resources, int32_t id) { return platform_.bitmap(resources, id); };
        s.warn = [this, &g](const std::string& m) { warn(g.name + ": " + m); };
        s.fonts = &fonts_;
        s.buffer = [this](size_t size) { return platform_.buffer(size); };
        s.call = &Session::call_element_callback;
        s.call_host = &g;
        s.memory = &g.module->memory;
        g.services_ready = true;
    }
    return g.services;
}

GaugeId Session::place_gauge(ModuleId module, const std::string& name, double x, double y,
                             double scale) {
    return place_gauge(module, name, x, y, scale, scale);
}

namespace {
// Scales must be above 0 because gauge_at divides by them. A NaN fails `> 0.0`, and isfinite turns
// away infinities and NaN in the position.
bool usable_placement(double x, double y, double scale_x, double scale_y) {
    return scale_x > 0.0 && std::isfinite(scale_x) && scale_y > 0.0 && std::isfinite(scale_y) &&
           std::isfinite(x) && std::isfinite(y);
}
}  // namespace

void Session::set_placement(GaugeId gauge, double x, double y, double scale_x, double scale_y) {
    Gauge& g = gauge_ref(gauge);
    if (!usable_placement(x, y, scale_x, scale_y)) {
        throw Error{.message = "gauge " + in_quotes(g.name) +
                               ": position and scale must be finite, scale above 0"};
    }
    g.x = x;
    g.y = y;
    g.scale_x = scale_x;
    g.scale_y = scale_y;
}

GaugeId Session::place_gauge(ModuleId module, const std::string& name, double x, double y,
                             double scale_x, double scale_y) {
    Module& m = module_ref(module);
    checked_records(m);
    GAUGEHDR* h = find_gauge(m.opened.linkage, name);
    if (h == nullptr) throw Error{.message = unknown_gauge_message(m.path, m.opened.linkage, name)};
    if (gauge_of(h) != nullptr) {
        throw Error{.file = m.path,
                    .message = "gauge " + in_quotes(name) +
                               " is already placed (its records exist once per loaded module)"};
    }
    try {
        check_gauge_records(m.memory, h);
    } catch (const Error& e) {
        throw Error{.file = m.path, .message = name + ": " + e.message};
    }
    if (own_root(h) == nullptr)
        throw Error{.file = m.path, .message = "gauge " + in_quotes(name) + " has no root element"};
    if (!usable_placement(x, y, scale_x, scale_y)) {
        throw Error{.message = "gauge " + in_quotes(name) +
                               ": position and scale must be finite, scale above 0"};
    }
    if (h->version != GAUGE_HEADER_VERSION_610 && h->version != GAUGE_HEADER_VERSION_700) {
        warn(name + ": header version " + std::to_string(h->version) + " is driven as version 610");
    }
    auto g = std::make_unique<Gauge>();
    g->id = next_gauge_++;
    g->module = &m;
    g->header = h;
    g->name = name;
    g->x = x;
    g->y = y;
    g->scale_x = scale_x;
    g->scale_y = scale_y;
    g->tree.set_rate_limited(rate_limit_);
    Gauge& placed = *g;
    gauges_.push_back(std::move(g));
    live_.insert(&placed);
    h->host_data = &placed;
    run_routine(placed, QUERY);
    run_routine(placed, INSTALL);
    run_routine(placed, INITIALIZE);
    return placed.id;
}

void Session::kill_gauge(Gauge& g) {
    run_routine(g, KILL);
    g.tree.kill();
    g.mouse_registered = false;
    g.mouse_list = nullptr;
    g.mouse_records.clear();
}

void Session::remove_gauge(GaugeId id) {
    Gauge& g = gauge_ref(id);
    kill_gauge(g);
    forget_gauge(g);
}

std::vector<GaugeId> Session::gauges() const {
    std::vector<GaugeId> ids;
    for (const auto& g : gauges_) ids.push_back(g->id);
    return ids;
}

std::string Session::gauge_name(GaugeId gauge) const { return gauge_ref(gauge).name; }
PIXPOINT Session::gauge_size(GaugeId gauge) const { return gauge_ref(gauge).tree.size(); }

// Calls the gauge's routine for a stage. A routine that is missing, or that did
// not reach the host's operation for this gauge (it acted on another gauge's
// root), is made up for by the host doing the operation on the gauge's own root.
void Session::run_routine(Gauge& g, int stage) {
    // Fetched beforehand because the handler may destroy `g`.
    Module* const m = g.module;
    Gauge* const outer = running_;
    try {
        run_stage(g, stage);
    } catch (const Error&) {
        // run_stage does not get to restore running_ when it throws. It is restored before the
        // dropping below, so that drop_gauge can still clear it if the outer gauge is dropped as
        // well.
        running_ = outer;
        // After a fault or a hang nothing of the module is called again; a
        // gauge the host refused (a bitmap it cannot use) is only that gauge.
        if (m->stopped) {
            stop_module(*m);
        } else {
            drop_gauge(g);
        }
        throw;
    }
}

void Session::run_stage(Gauge& g, int stage) {
    GAUGEHDR* h = g.header;
    g.reached = 0;
    Gauge* const outer = running_;
    running_ = &g;
    Module& m = *g.module;
    const char* routine = ROUTINE_NAMES[stage];
    switch (stage) {
        case QUERY:
            if (auto r = h->query_routine) call_module(m, &g, routine, 0, [&] { r(); });
            break;
        case INSTALL:
            if (auto r = h->install_routine)
                call_module(m, &g, routine, 0, [&] { r(m.opened.handle); });
            break;
        case INITIALIZE:
            if (auto r = h->initialize_routine) call_module(m, &g, routine, 0, [&] { r(); });
            break;
        case UPDATE:
            if (auto r = h->update_routine) call_module(m, &g, routine, 0, [&] { r(); });
            break;
        case GENERATE:
            if (auto r = h->generate_routine) call_module(m, &g, routine, 0, [&] { r(0); });
            break;
        case PLOT:
            if (auto r = h->draw_routine) call_module(m, &g, routine, 0, [&] { r(); });
            break;
        case KILL:
            if (auto r = h->kill_routine) call_module(m, &g, routine, 0, [&] { r(); });
            break;
        default:
            break;
    }
    running_ = outer;
    const bool host_work = stage != QUERY && stage != INITIALIZE;
    if (host_work && (g.reached & bit(stage)) == 0) {
        warn(g.name + ": its " + STAGE_NAMES[stage] +
             " routine did not reach the host for this gauge; the host did that step itself");
        host_step(g, stage);
    }
    // A version-700 header names its mouse list; the host installs it itself,
    // as the install routine left it.
    if (h->version == GAUGE_HEADER_VERSION_700) {
        if (stage == INSTALL && h->mouse_rect != nullptr) {
            take_mouse_list(g, h->mouse_rect, g.tree.size());
            g.mouse_registered = true;
        } else if (stage == KILL) {
            g.mouse_registered = false;
        }
    }
}

void Session::take_mouse_list(Gauge& g, MOUSERECT* list, PIXPOINT size) {
    try {
        g.mouse_records = copy_mouse_list(g.module->memory, list);
    } catch (const Error& e) {
        throw gauge_error(g, e);
    }
    g.mouse_list = list;
    g.mouse_size = size;
}

void Session::host_step(Gauge& g, int stage) {
    std::optional<Error> refused;  // the host refused the gauge: not a fault of the module
    call_module(*g.module, &g, HOST_STEP_NAMES[stage], 0, [&] {
        try {
            switch (stage) {
                case INSTALL: {
                    const GAUGEHDR& h = g.module->memory.read(g.header, "the gauge header");
                    check_gauge_records(g.module->memory, &h);
                    g.tree.install(own_root(&h), g.module->opened.handle, services(g));
                    break;
                }
                case UPDATE:
                    g.tree.update(model_, failures_, services(g));
                    break;
                case GENERATE:
                    g.tree.compose();
                    break;
                case PLOT:
                    g.tree.plot(services(g));
                    break;
                case KILL:
                    g.tree.kill();
                    break;
                default:
                    break;
            }
        } catch (const Error& e) {
            refused = gauge_error(g, e);
        }
    });
    if (refused) throw *refused;
}

void Session::run_gauge_cycle(GaugeId gauge) { run_cycle(gauge_ref(gauge)); }

void Session::run_cycle(Gauge& g) {
    run_routine(g, UPDATE);
    run_routine(g, GENERATE);
    run_routine(g, PLOT);
}

// Straight through the placed gauges, not by id: a lookup per gauge would make
// a cycle cost grow with the square of the number of gauges.
void Session::run_cycles(int count) {
    // An Error from a gauge ends the whole call: the gauges after it miss this cycle and the
    // remaining rounds are not run.
    for (int i = 0; i < count; ++i) {
        for (size_t k = 0; k < gauges_.size(); ++k) run_cycle(*gauges_[k]);
    }
}

// Kept for gauges placed later, and applied at once to those already there.
void Session::set_rate_limit(bool on) {
    rate_limit_ = on;
    for (const auto& g : gauges_) g->tree.set_rate_limited(on);
}

void Session::run_callbacks(bool guarded) {
    static const TreeServices unguarded;  // no call: each callback is called directly
    for (size_t k = 0; k < gauges_.size(); ++k) {
        Gauge& g = *gauges_[k];
        Gauge* const outer = running_;
        running_ = &g;
        g.tree.run_callbacks(guarded ? services(g) : unguarded);
        running_ = outer;
    }
}

// Sums over the gauges placed now, so removing one takes its share out and the total can fall.
uint64_t Session::pixels_drawn() const {
    uint64_t n = 0;
    for (const auto& g : gauges_) n += g->tree.pixels_drawn();
    return n;
}

void Session::set_failure(uint32_t key, bool active) {
    // Key 0 marks the end of an element's failure list, so it cannot stand for a failure.
    if (key == 0) return;
    if (active) {
        failures_.insert(key);
    } else {
        failures_.erase(key);
    }
}

void Session::op_query(ELEMENT_HEADER* root) {
    if (Gauge* g = served(root)) g->reached |= bit(QUERY);
}

void Session::op_install(ELEMENT_HEADER* root, void* resources) {
    Gauge* g = served(root);
    if (g == nullptr) return;
    g->reached |= bit(INSTALL);
    try {
        g->tree.install(root, resources, services(*g));
    } catch (const Error& e) {
        // guarded passes the error on as it stands to abandon_routine, so this is the place where
        // it gets the file and the gauge name.
        throw gauge_error(*g, e);
    }
}

void Session::op_initialize(ELEMENT_HEADER* root) {
    if (Gauge* g = served(root)) g->reached |= bit(INITIALIZE);
}

void Session::op_update(ELEMENT_HEADER* root) {
    Gauge* g = served(root);
    // Leaves before the mark is set, so run_stage counts the stage as not reached when the tree is
    // not installed.
    if (g == nullptr || !g->tree.installed()) return;
    g->reached |= bit(UPDATE);
    g->tree.update(model_, failures_, services(*g));
}

void Session::op_generate(ELEMENT_HEADER* root, uint32_t) {
    Gauge* g = served(root);
    if (g == nullptr || !g->tree.installed()) return;
    g->reached |= bit(GENERATE);
    g->tree.compose();
}

void Session::op_plot(ELEMENT_HEADER* root) {
    Gauge* g = served(root);
    if (g == nullptr || !g->tree.installed()) return;
    g->reached |= bit(PLOT);
    g->tree.plot(services(*g));
}

void Session::op_kill(ELEMENT_HEADER* root) {
    Gauge* g = served(root);
    if (g == nullptr) return;
    g->reached |= bit(KILL);
    g->tree.kill();
}

void Session::op_mouse_install(MOUSERECT* list, GAUGEHDR* header, PIXPOINT* size) {
    Gauge* g = served(header);
    if (g == nullptr) return;
    PIXPOINT installed_size = g->tree.size();
    if (size != nullptr && g->tree.installed_size(size)) {
        installed_size = *size;
    } else if (size != nullptr) {
        try {
            installed_size = g->module->memory.read(size, "the size given with the mouse list");
        } catch (const Error& e) {
            throw gauge_error(*g, e);
        }
    }
    take_mouse_list(*g, list, installed_size);
}

void Session::op_mouse_register(MOUSERECT* list, GAUGEHDR* header, bool registered) {
    Gauge* g = served(header);
    if (g == nullptr) return;
    if (list != g->mouse_list || g->mouse_list == nullptr) {
        // Only a list the host checked and took at install takes clicks.
        if (registered) {
            warn(g->name + ": mouse_list_register: the list at " + address_text(list) +
                 " was never installed (mouse_list_install); it takes no clicks");
        }
        return;
    }
    g->mouse_registered = registered;
}

void Session::op_lookup_var(MODULE_VAR* var) {
    if (var == nullptr) return;
    check_given(var, "the variable given to lookup_var", true);
    var->var_old = var->var_value;
    var->var_value = var->id == 0 ? 0.0 : model_.variable(var->id);
    if (var->id == 0) return;
    // Every id of a gauge's list is in the session's set too: one the running
    // gauge has looked up before needs no search of the set (every cycle of
    // every update routine looks its variables up again).
    if (running_ != nullptr) {
        std::vector<uint32_t>& seen = running_->looked_up;
        if (std::find(seen.begin(), seen.end(), var->id) != seen.end()) return;
        seen.push_back(var->id);
    }
    looked_up_.insert(var->id);
}

const Session::Gauge* Session::gauge_at(double x, double y, int& gx, int& gy) const {
    // Searched from the last placed gauge to the first, because draw_panel paints in placing order
    // and the last one lies on top.
    for (size_t i = gauges_.size(); i-- > 0;) {
        const Gauge& g = *gauges_[i];
        const PIXPOINT size = g.tree.size();
        // With the gauge at 100 and scale 2, x = 105 gives 2.5 and so pixel 2. At x = 99 the
        // quotient is -0.5: floor makes it -1, which is outside, where plain truncation would give
        // pixel 0.
        const double fx = std::floor((x - g.x) / g.scale_x);
        const double fy = std::floor((y - g.y) / g.scale_y);
        // Compared as doubles before the conversion, since casting a double beyond the range of
        // int is undefined.
        if (fx >= 0 && fy >= 0 && fx < size.x && fy < size.y) {
            gx = static_cast<int>(fx);
            gy = static_cast<int>(fy);
            return &g;
        }
    }
    return nullptr;
}

PointInfo Session::at_point(double x, double y) const {
    PointInfo info;
    int gx = 0, gy = 0;
    const Gauge* g = gauge_at(x, y, gx, gy);
    if (g == nullptr) return info;
    info.gauge = g->id;
    info.x = gx;
    info.y = gy;
    if (!g->mouse_registered) return info;
    const MouseHit hit =
        hit_test(g->mouse_records.data(), g->mouse_size.x, g->mouse_size.y, gx, gy);
    info.cursor = hit.cursor;
    info.help_id = hit.help_id;
    info.clickable = hit.child != nullptr && hit.child->mouse_flags != 0;
    return info;
}

bool Session::click(double x, double y) {
    int gx = 0, gy = 0;
    const Gauge* g = gauge_at(x, y, gx, gy);
    if (g == nullptr || !g->mouse_registered) return false;
    const MouseHit hit =
        hit_test(g->mouse_records.data(), g->mouse_size.x, g->mouse_size.y, gx, gy);
    if (hit.child == nullptr || hit.child->mouse_flags == 0) return false;
    if (hit.child->event_id != 0) {
        model_.send(hit.child->event_id);
    } else if (auto function = hit.child->mouse_function) {
        Gauge& target = const_cast<Gauge&>(*g);
        Module* const m = target.module;
        const auto record = static_cast<size_t>(hit.child - target.mouse_records.data()) + 1;
        try {
            call_module(
                *m, &target, "mouse_function", record, [&] { function(gx, gy); }, "mouse record");
        } catch (const Error&) {
            if (m->stopped) stop_module(*m);
            throw;
        }
    }
    return true;
}

std::vector<MouseArea> Session::mouse_areas(GaugeId gauge) const {
    const Gauge& g = gauge_ref(gauge);
    if (!g.mouse_registered) return {};
    return host::mouse_areas(g.mouse_records.data(), g.mouse_size.x, g.mouse_size.y);
}

std::vector<ElementInfo> Session::elements(GaugeId gauge) const {
    const Gauge& g = gauge_ref(gauge);
    std::vector<ElementInfo> out;
    const auto& order = g.tree.order();
    for (size_t i = 0; i < order.size(); ++i) {
        const ELEMENT_HEADER* e = order[i];
        const ElementNode* n = g.tree.node(e);
        ElementInfo info;
        info.index = i;
        info.kind = n != nullptr ? n->kind : e->element_type;
        info.resource_id = e->resource_id;
        info.position = e->position;
        if (n != nullptr) {
            info.value = n->value;
            info.degrees = n->degrees;
            info.picture = n->picture;
            info.failure = n->effect;
            if (n->text) info.text.assign(n->text.get(), strnlen(n->text.get(), n->text_size));
        }
        info.drawn = g.tree.drawn_at_last_plot(e);
        out.push_back(std::move(info));
    }
    return out;
}

std::vector<uint32_t> Session::failure_keys(GaugeId gauge) const {
    std::vector<uint32_t> keys;
    const GaugeTree& tree = gauge_ref(gauge).tree;
    for (ELEMENT_HEADER* e : tree.order()) {
        for (const FAILURE_RECORD& f : tree.node(e)->failures) {
            if (f.key != 0 && std::find(keys.begin(), keys.end(), f.key) == keys.end())
                keys.push_back(f.key);
        }
    }
    return keys;
}

std::vector<uint32_t> Session::variable_ids(GaugeId gauge) const {
    std::vector<uint32_t> ids;
    auto add = [&](const MODULE_VAR& v) {
        if (v.id != 0 && std::find(ids.begin(), ids.end(), v.id) == ids.end()) ids.push_back(v.id);
    };
    const GaugeTree& tree = gauge_ref(gauge).tree;
    for (ELEMENT_HEADER* e : tree.order()) {
        switch (tree.node(e)->kind) {
            case ELEMENT_TYPE_NEEDLE:
                add(as_needle(e)->source_var);
                break;
            case ELEMENT_TYPE_ICON:
                add(as_icon(e)->source_var);
                break;
            case ELEMENT_TYPE_STRING:
                for (const MODULE_VAR& v : as_string(e)->source_var) add(v);
                break;
            default:
                break;
        }
    }
    return ids;
}

// The reference is into the gauge's tree, so it must not be kept beyond the gauge's removal.
const std::vector<ELEMENT_HEADER*>& Session::element_records(GaugeId gauge) const {
    return gauge_ref(gauge).tree.order();
}

std::vector<uint32_t> Session::looked_up_variables(GaugeId gauge) const {
    return gauge_ref(gauge).looked_up;
}

ElementInfo Session::element(GaugeId gauge, size_t index) const {
    auto all = elements(gauge);
    if (index >= all.size()) {
        throw Error{.message = "gauge " + in_quotes(gauge_ref(gauge).name) + " has no element " +
                               std::to_string(index) + " (it has " + std::to_string(all.size()) +
                               ")"};
    }
    return all[index];
}

const Image& Session::gauge_image(GaugeId gauge) const { return gauge_ref(gauge).tree.image(); }

uint64_t Session::gauge_image_generation(GaugeId gauge) const {
    return gauge_ref(gauge).tree.image_generation();
}

std::optional<Rect> Session::gauge_image_changed_since(GaugeId gauge, uint64_t generation) const {
    return gauge_ref(gauge).tree.changed_since(generation);
}

Image Session::draw_panel() const {
    Image panel;
    draw_panel(panel);
    return panel;
}

void Session::draw_panel(Image& panel) const {
    double right = 0, bottom = 0;
    for (const auto& g : gauges_) {
        const PIXPOINT s = g->tree.size();
        right = std::max(right, g->x + s.x * g->scale_x);
        bottom = std::max(bottom, g->y + s.y * g->scale_y);
    }
    // Checked as doubles: a large scale must not wrap the size to a small one.
    check_picture_size(right, bottom, "the panel");
    make_blank(panel, static_cast<int>(std::lround(right)), static_cast<int>(std::lround(bottom)));
    for (const auto& g : gauges_) {
        const Image& own = g->tree.image();
        const int x = static_cast<int>(std::lround(g->x));
        const int y = static_cast<int>(std::lround(g->y));
        const int w = static_cast<int>(std::lround(own.width * g->scale_x));
        const int h = static_cast<int>(std::lround(own.height * g->scale_y));
        if (w == own.width && h == own.height) {
            draw_image(panel, own, x, y, panel.bounds());
        } else {
            Gauge::DrawnMaps& m = g->drawn;
            if (m.width != w || m.height != h || m.own_width != own.width ||
                m.own_height != own.height || m.scale_x != g->scale_x || m.scale_y != g->scale_y) {
                m = {w,
                     h,
                     own.width,
                     own.height,
                     g->scale_x,
                     g->scale_y,
                     bilinear_axis(w, g->scale_x, own.width),
                     bilinear_axis(h, g->scale_y, own.height)};
            }
            draw_resampled(panel, own, x, y, m.columns, m.rows, panel.bounds());
        }
    }
}

}  // namespace host
