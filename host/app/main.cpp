// panelhost: the stand-in panel host. Exit codes: 0 done; 1 an expectation
// failed, or a module, gauge or file could not be used; 2 a wrong command line,
// or a syntax error in a script, panel configuration or trace. Whatever goes
// wrong is thrown as host::Error and printed here once.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "area_overlay.h"
#include "bench.h"
#include "command_line.h"
#include "error.h"
#include "gauge_survey.h"
#include "inspect_module.h"
#include "picture_limit.h"
#include "png_file.h"
#include "render.h"
#include "script_runner.h"
#include "session.h"
#include "text.h"
#include "trace_player.h"
#include "view_window.h"
#include "win32_platform.h"

namespace {

using namespace host;

void print_error(const Error& e) { std::fprintf(stderr, "panelhost: %s\n", format_error(e).c_str()); }

void print_warnings(const Session& s) {
    // "file:line: warning: ..." about a line of the user's files stands as it is.
    for (const std::string& w : s.warnings()) {
        if (w.find(": warning: ") != std::string::npos) {
            std::fprintf(stderr, "%s\n", w.c_str());
        } else {
            std::fprintf(stderr, "panelhost: warning: %s\n", w.c_str());
        }
    }
}

HostOptions options_for(const CommandLine& c) {
    HostOptions o;
    // Traces are played to watch needles move; a still picture shows the value.
    o.rate_limit = c.rate_limit.value_or(c.command == "play");
    o.font_dirs.insert(o.font_dirs.begin(), c.font_dirs.begin(), c.font_dirs.end());
    return o;
}

// The model file named with --model, else simulator-model.txt beside the program
// if there is one; returns the file read, "" when there is none.
std::string load_model(const CommandLine& c, SimulatorModel& model) {
    std::string path = c.model_file;
    if (path.empty()) {
        const std::string beside = program_dir() + "/simulator-model.txt";
        if (std::ifstream(beside).good()) path = beside;
    }
    if (!path.empty()) load_model_file(path, model);
    return path;
}

void prepare_model(Session& s, const CommandLine& c) {
    const std::string path = load_model(c, s.model());
    // Without a model a click's event changes nothing, which looks like a
    // gauge that does not work.
    if (path.empty()) {
        s.warn("no simulator model file (--model FILE, or simulator-model.txt beside panelhost.exe): events "
               "change no variable");
    } else if (s.model().holds_nothing()) {
        s.warn(path + ": warning: the simulator model file is empty: events change no variable");
    }
    for (const auto& [id, value] : c.variables) s.set_variable(id, value);
    for (uint32_t key : c.failures) s.set_failure(key, true);
}

// Runs f on the session; the session's warnings come first on standard error,
// before the error line when f fails.
template <typename F>
void with_warnings(const Session& session, F&& f) {
    try {
        f();
    } catch (...) {
        print_warnings(session);
        throw;
    }
    print_warnings(session);
}

// The gauges folder: --gauges DIR, else "gauges" beside panelhost.exe, so that
// the default works from any working directory.
std::string gauges_dir(const CommandLine& c) {
    return c.gauges_dir.empty() ? program_dir() + "/gauges" : c.gauges_dir;
}

int render(const CommandLine& c) {
    Win32Platform platform(c.call_timeout);
    Session session(platform, options_for(c));
    prepare_model(session, c);
    with_warnings(session, [&] {
        const ModuleId module = session.load_module(c.positional[0]);
        const GaugeId gauge = session.place_gauge(module, c.positional[1], 0, 0, c.scale);
        const PIXPOINT bitmap = session.gauge_size(gauge);
        check_picture_size(bitmap.x * c.scale, bitmap.y * c.scale,
                           c.positional[1] + " at --scale " + designer::format_double(c.scale), c.positional[0]);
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
        write_png(c.out_file, picture);
        session.remove_gauge(gauge);
        session.unload_module(module);
    });
    return EXIT_DONE;
}

int bench(const CommandLine& c) {
    Win32Platform platform(c.call_timeout);
    Session session(platform, options_for(c));
    prepare_model(session, c);
    BenchOptions options{.gauges_dir = gauges_dir(c), .window = c.window, .scale = c.scale, .seconds = c.seconds};
    if (!c.positional.empty()) options.panel = c.positional[0];
    const int code = run_bench(session, options);
    print_warnings(session);
    return code;
}

int run(const CommandLine& c) {
    Win32Platform platform(c.call_timeout);
    Session session(platform, options_for(c));
    prepare_model(session, c);
    const ScriptOptions options{
        .gauges_dir = gauges_dir(c), .out_dir = c.out_dir, .refresh_references = c.refresh_references};
    with_warnings(session, [&] { run_script_file(session, c.positional[0], options); });
    return EXIT_DONE;
}

int play(const CommandLine& c) {
    Win32Platform platform(c.call_timeout);
    Session session(platform, options_for(c));
    prepare_model(session, c);
    const TraceOptions options{.gauges_dir = gauges_dir(c), .out_dir = c.out_dir, .window = c.window, .areas = c.areas};
    with_warnings(session, [&] { play_trace(session, c.positional[0], c.positional[1], options); });
    return EXIT_DONE;
}

// The live window. The model and the failures of the command line start the
// first of the window's sessions; each reload hands them on.
int live_view(const CommandLine& c) {
    SimulatorModel model;
    load_model(c, model);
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
    Win32Platform platform(c.call_timeout);
    view::LivePanel live(platform, options_for(c), source, view::private_copies_folder());
    live.load(model, failures);
    const view::WindowOptions options{
        .rate = c.rate, .zoom = c.scale, .record_file = c.record_file, .shown_file = c.positional[0]};
    return view::run_view_window(live, options);
}

// The module's records, then what each gauge shows and reads after one panel
// cycle with the model's starting values and the --set values.
int inspect_file(const CommandLine& c) {
    Win32Platform platform(c.call_timeout);
    inspect::Node document = inspect_module_document(platform, c.positional[0]);
    Session session(platform, options_for(c));
    prepare_model(session, c);
    with_warnings(session, [&] {
        add_module_survey(document, session, c.positional[0]);
        const std::string out = c.json ? inspect::render_json(document) : inspect::render_text(document);
        std::fwrite(out.data(), 1, out.size(), stdout);
    });
    return EXIT_DONE;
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
    for (const std::string& problem : library.broken_files()) {
        std::fprintf(stderr, "panelhost: warning: %s (passed over)\n", problem.c_str());
    }
    return missing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine c;
    try {
        c = parse_command_line(args);
    } catch (const Error& e) {
        print_error(e);
        std::fputs(USAGE, stderr);
        return e.exit_code;
    }
    try {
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
    } catch (const Error& e) {
        print_error(e);
        return e.exit_code;
    } catch (const std::bad_alloc&) {
        print_error(Error{.message = OUT_OF_MEMORY});
        return EXIT_FAILED;
    } catch (const std::exception& e) {
        // Only a fault of the host itself ends here; it still gets one line.
        print_error(Error{.message = e.what()});
        return EXIT_FAILED;
    }
}
