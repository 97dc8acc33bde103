#include "trace_player.h"

#include <cstdio>
#include <new>
#include <stdexcept>
#include <system_error>

#include "panel.h"
#include "panel_config.h"
#include "png_file.h"
#include "trace.h"

namespace host {

std::string frame_name(size_t row) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04zu.png", row + 1);
    return name;
}

RunResult play_trace(Session& session, const std::filesystem::path& panel_file,
                     const std::filesystem::path& trace_file, const TraceOptions& options) {
    const auto config = designer::load_panel_config(panel_file);
    if (const auto* e = std::get_if<designer::ParseError>(&config)) {
        return {e->line == 0 ? EXIT_FAILED : EXIT_USAGE, designer::error_message(*e)};
    }
    const auto trace = designer::load_trace(trace_file);
    if (const auto* e = std::get_if<designer::ParseError>(&trace)) {
        return {e->line == 0 ? EXIT_FAILED : EXIT_USAGE, designer::error_message(*e)};
    }
    Panel panel(session, options.gauges_dir);
    try {
        panel.add_config(std::get<designer::PanelConfig>(config), panel_file.generic_string());
    } catch (const HostError& e) {
        return {EXIT_FAILED, e.what()};
    }
    if (panel.windows().empty()) return {EXIT_FAILED, panel_file.generic_string() + ": no [WindowNN] section"};
    const PanelWindow* window = &panel.windows().front();
    if (options.window) {
        window = panel.window_numbered(*options.window);
        if (window == nullptr) {
            return {EXIT_FAILED, panel_file.generic_string() + ": no window " + std::to_string(*options.window)};
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(options.out_dir, ec);
    if (ec) return {EXIT_FAILED, options.out_dir.string() + ": cannot make the folder (" + ec.message() + ")"};

    const designer::Trace& t = std::get<designer::Trace>(trace);
    for (size_t row = 0; row < t.rows.size(); ++row) {
        for (size_t k = 0; k < t.variables.size(); ++k) session.set_variable(t.variables[k], t.rows[row].values[k]);
        session.run_cycles(1);
        Image frame;
        try {
            frame = panel.draw(*window, options.areas);
        } catch (const std::bad_alloc&) {
            return {EXIT_FAILED, panel_file.generic_string() + ": " + OUT_OF_MEMORY};
        } catch (const std::length_error&) {
            return {EXIT_FAILED, panel_file.generic_string() + ": " + OUT_OF_MEMORY};
        }
        const std::string error = write_png((options.out_dir / frame_name(row)).string(), frame);
        if (!error.empty()) return {EXIT_FAILED, error};
    }
    return {};
}

}  // namespace host
