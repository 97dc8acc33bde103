// panelhost: the stand-in panel host. Exit codes: 0 done; 1 an expectation
// failed, or a module, gauge or file could not be used; 2 a wrong command line,
// or a syntax error in a script, panel configuration or trace.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "area_overlay.h"
#include "command_line.h"
#include "gauge_survey.h"
#include "inspect_module.h"
#include "png_file.h"
#include "render.h"
#include "run_result.h"
#include "script_runner.h"
#include "session.h"
#include "trace_player.h"
#include "view_window.h"
#include "win32_platform.h"

namespace {

using namespace host;

int fail(const std::string& message) {
    std::fprintf(stderr, "panelhost: %s\n", message.c_str());
    return 1;
}

void print_warnings(const Session& s) {
    for (const std::string& w : s.warnings()) std::fprintf(stderr, "panelhost: warning: %s\n", w.c_str());
}

HostOptions options_for(const CommandLine& c) {
    HostOptions o;
    o.font_dirs.insert(o.font_dirs.begin(), c.font_dirs.begin(), c.font_dirs.end());
    return o;
}

// The model file named with --model, else simulator-model.txt beside the program
// if there is one.
std::string prepare_model(Session& s, const CommandLine& c) {
    std::string path = c.model_file;
    if (path.empty()) {
        const std::string beside = program_dir() + "/simulator-model.txt";
        if (std::ifstream(beside).good()) path = beside;
    }
    if (!path.empty()) {
        const ModelParse r = load_model_file(path, s.model());
        if (!r.ok()) return r.error;
    }
    for (const auto& [id, value] : c.variables) s.set_variable(id, value);
    for (uint32_t key : c.failures) s.set_failure(key, true);
    return "";
}

// The gauges folder: --gauges DIR, else "gauges" beside panelhost.exe, so that
// the default works from any working directory.
std::string gauges_dir(const CommandLine& c) {
    return c.gauges_dir.empty() ? program_dir() + "/gauges" : c.gauges_dir;
}

int render(const CommandLine& c) {
    Win32Platform platform;
    Session session(platform, options_for(c));
    if (std::string e = prepare_model(session, c); !e.empty()) return fail(e);
    const ModuleId module = session.load_module(c.positional[0]);
    const GaugeId gauge = session.place_gauge(module, c.positional[1], 0, 0, c.scale);
    session.run_cycles(c.cycles);
    Image picture = c.scale == 1.0 ? session.gauge_image(gauge) : session.draw_panel();
    const PIXPOINT size = session.gauge_size(gauge);
    if (c.areas && size.x > 0 && size.y > 0) {
        const GaugeOnPicture where{.x = 0,
                                   .y = 0,
                                   .scale_x = static_cast<double>(picture.width) / size.x,
                                   .scale_y = static_cast<double>(picture.height) / size.y};
        draw_mouse_areas(picture, session.mouse_areas(gauge), where, picture.bounds());
    }
    const std::string written = write_png(c.out_file, picture);
    session.remove_gauge(gauge);
    session.unload_module(module);
    print_warnings(session);
    if (!written.empty()) return fail(written);
    return 0;
}

// Every variable an element of the placed gauges names gets a new value each
// cycle, so that every needle moves and every readout changes.
struct Mover {
    std::vector<uint32_t> ids;
    uint64_t cycle = 0;
    void step(Session& s) {
        ++cycle;
        for (size_t k = 0; k < ids.size(); ++k) {
            s.set_variable(ids[k], 50.0 + 45.0 * std::sin(static_cast<double>(cycle) * 0.013 + k));
        }
    }
};

std::vector<uint32_t> element_variables(Session& s) {
    std::vector<uint32_t> ids;
    for (GaugeId g : s.gauges()) {
        for (uint32_t id : s.variable_ids(g)) {
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
    }
    return ids;
}

double cycles_per_second(Session& s, double seconds, bool moving) {
    Mover mover{element_variables(s)};
    for (int i = 0; i < 20; ++i) {
        if (moving) mover.step(s);
        s.run_cycles(1);
    }
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    uint64_t n = 0;
    double elapsed = 0;
    do {
        for (int i = 0; i < 50; ++i) {
            if (moving) mover.step(s);
            s.run_cycles(1);
        }
        n += 50;
        elapsed = std::chrono::duration<double>(clock::now() - start).count();
    } while (elapsed < seconds);
    return static_cast<double>(n) / elapsed;
}

int bench(const CommandLine& c) {
    const std::string dir = gauges_dir(c);
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() == ".gau") files.push_back(entry.path().string());
    }
    if (ec) return fail(dir + ": cannot list the folder (" + ec.message() + ")");
    if (files.empty()) return fail(dir + ": no .gau files");
    std::sort(files.begin(), files.end());

    Win32Platform platform;
    Session session(platform, options_for(c));
    if (std::string e = prepare_model(session, c); !e.empty()) return fail(e);
    std::printf("one panel cycle = update, generate, draw; %.1f s per measurement\n", c.seconds);
    std::printf("%-14s %-24s %14s %14s\n", "module", "gauge", "steady/s", "moving/s");
    std::vector<ModuleId> modules;
    for (const std::string& file : files) {
        ModuleId m = 0;
        try {
            m = session.load_module(file);
        } catch (const HostError& e) {
            std::fprintf(stderr, "panelhost: %s (left out)\n", e.what());
            continue;
        }
        modules.push_back(m);
        const std::string module_name = std::filesystem::path(file).stem().string();
        for (const std::string& name : session.gauge_names(m)) {
            const GaugeId g = session.place_gauge(m, name);
            const double steady = cycles_per_second(session, c.seconds, false);
            const double moving = cycles_per_second(session, c.seconds, true);
            std::printf("%-14s %-24s %14.0f %14.0f\n", module_name.c_str(), name.c_str(), steady, moving);
            session.remove_gauge(g);
        }
    }
    double x = 0;
    int placed = 0;
    for (ModuleId m : modules) {
        for (const std::string& name : session.gauge_names(m)) {
            const GaugeId g = session.place_gauge(m, name, x, 0);
            x += session.gauge_size(g).x;
            ++placed;
        }
    }
    const double steady = cycles_per_second(session, c.seconds * 2, false);
    const double moving = cycles_per_second(session, c.seconds * 2, true);
    std::printf("%-14s %-24s %14.0f %14.0f\n", "whole panel", (std::to_string(placed) + " gauges").c_str(),
                steady, moving);
    print_warnings(session);
    return 0;
}

int finish(const Session& session, const RunResult& result) {
    print_warnings(session);
    if (!result.error.empty()) std::fprintf(stderr, "panelhost: %s\n", result.error.c_str());
    return result.exit_code;
}

int run(const CommandLine& c) {
    Win32Platform platform;
    Session session(platform, options_for(c));
    if (std::string e = prepare_model(session, c); !e.empty()) return fail(e);
    const ScriptOptions options{.gauges_dir = gauges_dir(c), .out_dir = c.out_dir};
    return finish(session, run_script_file(session, c.positional[0], options));
}

int play(const CommandLine& c) {
    Win32Platform platform;
    Session session(platform, options_for(c));
    if (std::string e = prepare_model(session, c); !e.empty()) return fail(e);
    const TraceOptions options{.gauges_dir = gauges_dir(c), .out_dir = c.out_dir, .window = c.window, .areas = c.areas};
    return finish(session, play_trace(session, c.positional[0], c.positional[1], options));
}

// The live window. The model and the failures of the command line start the
// first of the window's sessions; each reload hands them on.
int live_view(const CommandLine& c) {
    SimulatorModel model;
    std::string model_path = c.model_file;
    if (model_path.empty()) {
        const std::string beside = program_dir() + "/simulator-model.txt";
        if (std::ifstream(beside).good()) model_path = beside;
    }
    if (!model_path.empty()) {
        const ModelParse r = load_model_file(model_path, model);
        if (!r.ok()) return fail(r.error);
    }
    for (const auto& [id, value] : c.variables) model.set_variable(id, value);
    const ActiveFailures failures(c.failures.begin(), c.failures.end());

    view::ViewSource source;
    if (c.positional.size() == 1) {
        source.panel_file = c.positional[0];
        source.gauges_dir = gauges_dir(c);
        source.window = c.window;
    } else {
        source.module_file = c.positional[0];
        source.gauge_name = c.positional[1];
    }
    Win32Platform platform;
    view::LivePanel live(platform, options_for(c), source, view::private_copies_folder());
    live.load(model, failures);
    const view::WindowOptions options{
        .rate = c.rate, .zoom = c.scale, .record_file = c.record_file, .shown_file = c.positional[0]};
    return view::run_view_window(live, options);
}

// The module's records, then what each gauge shows and reads after one panel
// cycle with the model's starting values and the --set values.
int inspect_file(const CommandLine& c) {
    Win32Platform platform;
    inspect::Node document = inspect_module_document(platform, c.positional[0]);
    Session session(platform, options_for(c));
    if (std::string e = prepare_model(session, c); !e.empty()) return fail(e);
    add_module_survey(document, session, c.positional[0]);
    const std::string out = c.json ? inspect::render_json(document) : inspect::render_text(document);
    std::fwrite(out.data(), 1, out.size(), stdout);
    print_warnings(session);
    return 0;
}

int fonts(const CommandLine& c) {
    FontLibrary library(options_for(c).font_dirs);
    std::vector<std::string> names = c.positional;
    if (names.empty()) names = {"MS Serif", "ms serif"};
    int missing = 0;
    for (const std::string& name : names) {
        const std::string file = library.file_for(name);
        std::printf("%s: %s\n", name.c_str(), file.empty() ? "no font file found" : file.c_str());
        missing += file.empty();
    }
    return missing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedCommandLine parsed = parse_command_line(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "panelhost: %s\n%s", parsed.error.c_str(), USAGE);
        return 2;
    }
    try {
        const CommandLine& c = parsed.line;
        if (c.help) {
            std::fputs(help_text(c.command).c_str(), stdout);
            return 0;
        }
        if (c.command == "render") return render(c);
        if (c.command == "run") return run(c);
        if (c.command == "play") return play(c);
        if (c.command == "view") return live_view(c);
        if (c.command == "inspect") return inspect_file(c);
        if (c.command == "bench") return bench(c);
        return fonts(c);
    } catch (const std::exception& e) {
        return fail(e.what());
    } catch (const Error& e) {
        return fail(format_error(e));
    }
}
