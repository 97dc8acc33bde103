#include "trace_player.h"

#include <cstdio>
#include <new>
#include <stdexcept>
#include <system_error>

#include "error.h"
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

void play_trace(Session& session, const std::filesystem::path& panel_file, const std::filesystem::path& trace_file,
                const TraceOptions& options) {
    const designer::PanelConfig config = designer::load_panel_config(panel_file);
    const designer::Trace trace = designer::load_trace(trace_file);
    const std::string panel_source = panel_file.generic_string();
    Panel panel(session, options.gauges_dir);
    panel.add_config(config, panel_source);
    if (panel.windows().empty()) throw Error{.file = panel_source, .message = "no [WindowNN] section"};
    const PanelWindow* window = &panel.windows().front();
    if (options.window) {
        window = panel.window_numbered(*options.window);
        if (window == nullptr) {
            throw Error{.file = panel_source, .message = "no window " + std::to_string(*options.window)};
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(options.out_dir, ec);
    if (ec) throw Error{.file = options.out_dir.string(), .message = "cannot make the folder (" + ec.message() + ")"};

    for (size_t row = 0; row < trace.rows.size(); ++row) {
        for (size_t k = 0; k < trace.variables.size(); ++k) {
            session.set_variable(trace.variables[k], trace.rows[row].values[k]);
        }
        session.run_cycles(1);
        Image frame;
        try {
            frame = panel.draw(*window, options.areas);
        } catch (const std::bad_alloc&) {
            throw Error{.file = panel_source, .message = OUT_OF_MEMORY};
        } catch (const std::length_error&) {
            throw Error{.file = panel_source, .message = OUT_OF_MEMORY};
        }
        write_png((options.out_dir / frame_name(row)).string(), frame);
    }
}

}  // namespace host
