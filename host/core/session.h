#pragma once

// The host session: the modules loaded, the gauges placed on the panel, the
// simulator model, the active failures, and the host's function table through
// which the modules reach it. One session per process: the table's operations
// get no context pointer, so they find the session through Session::current()
// and the placed gauge through the element's gauge header (its host_data word).
// Everything runs on the calling thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "error.h"
#include "failures.h"
#include "fonts.h"
#include "gauge_tree.h"
#include "image.h"
#include "module_platform.h"
#include "mouse_hit.h"
#include "panels.h"
#include "simulator_model.h"

namespace host {

struct HostOptions {
    std::vector<std::string> font_dirs = default_font_dirs();
    // Needles follow their value at their rate_limit, cycle by cycle, instead
    // of showing it at once (needle_motion.h).
    bool rate_limit = false;
};

using ModuleId = int;
using GaugeId = int;

// An element of a placed gauge as its last update and draw left it.
struct ElementInfo {
    size_t index = 0;   // place in tree order (each element record once)
    uint32_t kind = 0;  // ELEMENT_TYPE_*
    int32_t resource_id = 0;
    PIXPOINT position{0, 0};
    double value = 0;    // the value after the callback (needles: after failures)
    double degrees = 0;  // needles: the direction drawn, clockwise from the right
    int picture = -1;    // icons: the picture shown, -1 none
    std::string text;    // strings: the text in the buffer
    bool drawn = false;  // drawn at the last draw
    FailureEffect failure = FailureEffect::none;
};

// What lies under a point of the panel.
struct PointInfo {
    GaugeId gauge = -1;  // -1: no gauge
    int x = 0;           // the point in the gauge's background pixels
    int y = 0;
    int32_t cursor = -1;
    uint32_t help_id = 0;
    bool clickable = false;
};

class Session {
public:
    explicit Session(ModulePlatform& platform, HostOptions options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    static Session* current();

    // Loads and checks a module, stores the host's table into its ImportTable and
    // calls module_init. Throws Error naming the file.
    // `shown_as` is what messages call the file, when not `path` itself.
    ModuleId load_module(const std::string& path, const std::string& shown_as = {});
    // Removes the module's gauges, calls module_deinit and lets the file go.
    void unload_module(ModuleId module);
    std::vector<ModuleId> modules() const;  // the loaded ones, in loading order
    std::vector<std::string> gauge_names(ModuleId module) const;

    // Places a gauge at (x, y) of the panel, `scale` panel pixels per background
    // pixel: query, install (with the module's resource handle), initialize.
    // An unknown name throws Error listing the module's gauges.
    GaugeId place_gauge(ModuleId module, const std::string& name, double x = 0, double y = 0,
                        double scale = 1.0);
    // The same with a scale of its own for each axis, so that a gauge can be drawn
    // at any width and height.
    GaugeId place_gauge(ModuleId module, const std::string& name, double x, double y,
                        double scale_x, double scale_y);
    // Moves and rescales a placed gauge without reinstalling it: a panel sized in
    // panel pixels learns the gauge's bitmap size only once it is installed.
    void set_placement(GaugeId gauge, double x, double y, double scale_x, double scale_y);
    // kill, then the gauge is gone.
    void remove_gauge(GaugeId gauge);
    std::vector<GaugeId> gauges() const;
    std::string gauge_name(GaugeId gauge) const;
    PIXPOINT gauge_size(GaugeId gauge) const;  // background pixels

    // One panel cycle for every placed gauge, in placing order: update,
    // generate, draw.
    void run_cycles(int count = 1);
    // Every placed gauge's element callbacks once, each a guarded module call
    // as in a cycle, without the host's work around them: the yardstick of a
    // cycle's own cost. Unguarded, each is called directly, as if the module
    // were the host's own code (a fault is then not contained).
    void run_callbacks(bool guarded = true);
    // Pixels the placed gauges redrew so far (the changed areas).
    uint64_t pixels_drawn() const;
    // One cycle of one gauge alone: a paused live window draws a reloaded
    // gauge so, while the others stay as they were.
    void run_gauge_cycle(GaugeId gauge);

    SimulatorModel& model() { return model_; }
    const SimulatorModel& model() const { return model_; }
    void set_variable(uint32_t id, double value) { model_.set_variable(id, value); }
    double variable(uint32_t id) const { return model_.variable(id); }
    // The events the gauges sent since the last call, in order.
    std::vector<uint32_t> events_since_last_check() { return model_.take_sent_events(); }

    void set_failure(uint32_t key, bool active);
    // Switches rate-limited needle movement for every placed gauge and those placed later.
    void set_rate_limit(bool on);
    const ActiveFailures& failures() const { return failures_; }

    // Panel coordinates. A click goes to the topmost gauge under the point: its
    // first child holding the point sends its event or has its mouse function
    // called (arguments: the point's x and y in the gauge's background pixels).
    // Returns whether a child took the click.
    bool click(double x, double y);
    PointInfo at_point(double x, double y) const;

    // The gauge's registered mouse rectangles in its background pixels (none when
    // its list is not registered).
    std::vector<MouseArea> mouse_areas(GaugeId gauge) const;

    std::vector<ElementInfo> elements(GaugeId gauge) const;
    // The element records in the same order as elements().
    const std::vector<ELEMENT_HEADER*>& element_records(GaugeId gauge) const;
    // The simulator variables the gauge's elements name, each once.
    std::vector<uint32_t> variable_ids(GaugeId gauge) const;
    // The ids the gauge's own routines looked up (lookup_var) so far, each once.
    std::vector<uint32_t> looked_up_variables(GaugeId gauge) const;
    // The failure keys the gauge's elements list, each once.
    std::vector<uint32_t> failure_keys(GaugeId gauge) const;
    ElementInfo element(GaugeId gauge, size_t index) const;
    // Every variable a gauge has looked up through the table's lookup_var (ids
    // other than 0), so a viewer can list the free-standing variables that
    // update routines read besides their elements' ones.
    const std::set<uint32_t>& looked_up_variables() const { return looked_up_; }
    const Image& gauge_image(GaugeId gauge) const;
    // The image's generation and what changed since one (GaugeTree::changed_since).
    uint64_t gauge_image_generation(GaugeId gauge) const;
    std::optional<Rect> gauge_image_changed_since(GaugeId gauge, uint64_t generation) const;
    // Every placed gauge, scaled and placed, over a transparent panel.
    Image draw_panel() const;
    // The same into `panel`, in its storage when that is large enough.
    void draw_panel(Image& panel) const;

    // Things worth telling the user that are not errors (a missing bitmap or
    // font, a routine that did not reach the host), each once.
    const std::vector<std::string>& warnings() const { return warnings_; }
    void warn(const std::string& message);
    // A warning about a line of the user's file, kept as "file:line: warning: message".
    void warn_at(const std::string& file, int line, const std::string& message);
    FontLibrary& fonts() { return fonts_; }

    ModulePlatform& platform() { return platform_; }
    // For the table's operations: ends the running routine with `error`, which
    // its caller then throws (the module's code does not go on).
    [[noreturn]] void abandon_routine(const Error& error);

    // The host's table, as stored into every module's ImportTable.
    static PANELS* table();

    struct Module;
    struct Gauge;

    // The table's operations, reached through the functions in `table()`.
    void op_query(ELEMENT_HEADER* root);
    void op_install(ELEMENT_HEADER* root, void* resources);
    void op_initialize(ELEMENT_HEADER* root);
    void op_update(ELEMENT_HEADER* root);
    void op_generate(ELEMENT_HEADER* root, uint32_t value);
    void op_plot(ELEMENT_HEADER* root);
    void op_kill(ELEMENT_HEADER* root);
    void op_mouse_install(MOUSERECT* list, GAUGEHDR* header, PIXPOINT* size);
    void op_mouse_register(MOUSERECT* list, GAUGEHDR* header, bool registered);
    void op_lookup_var(MODULE_VAR* var);

private:
    Gauge* gauge_of(const ELEMENT_HEADER* element) const;
    Gauge* gauge_of(const GAUGEHDR* header) const;
    // The placed gauge an operation acts on: the one it names, unless a routine
    // of another gauge is running (a routine set shared by several gauges acts
    // on the first one's root; that gauge is left alone).
    Gauge* served(const ELEMENT_HEADER* element) const;
    Gauge* served(const GAUGEHDR* header) const;
    template <typename T>
    void check_given(const T* record, const char* what, bool written) const;
    Gauge& gauge_ref(GaugeId id) const;
    Module& module_ref(ModuleId id) const;
    const TreeServices& services(Gauge& g);
    // TreeServices::call of a gauge's tree: `gauge` is the Gauge.
    static void call_element_callback(void* gauge, const char* callback, size_t element,
                                      void (*body)(void*), void* context);
    void run_routine(Gauge& g, int stage);
    // The step of a stage the gauge's routine did not do, done by the host.
    void host_step(Gauge& g, int stage);
    // Checks the list and keeps a copy of it to hit-test.
    void take_mouse_list(Gauge& g, MOUSERECT* list, PIXPOINT size);
    const Module& checked_records(const Module& m) const;
    void run_stage(Gauge& g, int stage);
    // Every call into a module's code: under the platform's guard; a fault or
    // a hang in it stops the module.
    template <typename F>
    void call_module(Module& m, const Gauge* g, const char* routine, size_t element, F&& body,
                     const char* element_kind = "element");
    void call_module(Module& m, const Gauge* g, const char* routine, size_t element,
                     void (*body)(void*), void* context, const char* element_kind);
    void stop_module(Module& m);
    void forget_module(Module& m);
    void drop_gauge(Gauge& g);
    void forget_gauge(Gauge& g);
    Error gauge_error(const Gauge& g, const Error& e) const;
    void run_cycle(Gauge& g);
    void kill_gauge(Gauge& g);
    const Gauge* gauge_at(double x, double y, int& gx, int& gy) const;

    ModulePlatform& platform_;
    FontLibrary fonts_;
    SimulatorModel model_;
    ActiveFailures failures_;
    std::vector<std::unique_ptr<Module>> modules_;
    std::vector<std::unique_ptr<Gauge>> gauges_;
    std::set<const Gauge*> live_;
    Gauge* running_ = nullptr;   // the gauge whose routine is running, if any
    Module* calling_ = nullptr;  // the module whose code is running, if any
    bool abandoning_ = false;    // the host is ending the running routine itself
    std::vector<std::string> warnings_;
    std::set<std::string> warned_;
    std::set<uint32_t> looked_up_;
    bool rate_limit_ = false;
    int next_module_ = 1;
    int next_gauge_ = 1;
};

}  // namespace host
