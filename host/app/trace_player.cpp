#include "trace_player.h"

#include <algorithm>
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

std::string frame_name(size_t row, size_t rows) {
    const size_t digits = std::max<size_t>(4, std::to_string(rows).size());
    const std::string number = std::to_string(row + 1);
    return "frame-" + std::string(digits - std::min(digits, number.size()), '0') + number + ".png";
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
        } catch (Error& e) {
            if (e.file.empty()) e.file = panel_source;
            throw;
        } catch (const std::bad_alloc&) {
            throw Error{.file = panel_source, .message = OUT_OF_MEMORY};
        } catch (const std::length_error&) {
            throw Error{.file = panel_source, .message = OUT_OF_MEMORY};
        }
        write_png((options.out_dir / frame_name(row, trace.rows.size())).generic_string(), frame);
    }
}

}  // namespace host
