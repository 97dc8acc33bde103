// panelhost render: one gauge of a module, or one window of a panel.cfg, drawn
// after N panel cycles into a PNG file.

#include <algorithm>

#include "area_overlay.h"
#include "command_support.h"
#include "panel.h"
#include "panel_config.h"
#include "picture_limit.h"
#include "png_file.h"
#include "text_format.h"

namespace host {

namespace {

void render_gauge(Session& session, const CommandLine& c) {
    const ModuleId module = session.load_module(c.positional[0]);
    const GaugeId gauge = session.place_gauge(module, c.positional[1], 0, 0, c.scale);
    const PIXPOINT bitmap = session.gauge_size(gauge);
    // The size tested is the bitmap's times the scale, so 200 pixels at 2.5 count as 500. The test
    // stands before the cycles and the drawing, so a scale that is too large is found before that
    // work.
    check_picture_size(bitmap.x * c.scale, bitmap.y * c.scale,
                       c.positional[1] + " at --scale " + format_double(c.scale), c.positional[0]);
    session.run_cycles(c.cycles);
    // At scale 1 the gauge's own image is the picture. At another scale the panel is drawn, on
    // which this function has placed this gauge alone.
    Image picture = c.scale == 1.0 ? session.gauge_image(gauge) : session.draw_panel();
    const PIXPOINT size = session.gauge_size(gauge);
    // The factors below divide by the size, so an empty gauge gets no areas. They come from the
    // picture as drawn and not from c.scale: a gauge 101 wide on a picture 152 wide gives about
    // 1.505 where the scale said 1.5.
    if (c.areas && size.x > 0 && size.y > 0) {
        const GaugeOnPicture where{.x = 0,
                                   .y = 0,
                                   .scale_x = static_cast<double>(picture.width) / size.x,
                                   .scale_y = static_cast<double>(picture.height) / size.y};
        draw_mouse_areas(picture, session.mouse_areas(gauge), where, picture.bounds());
    }
    write_png(c.out_file, picture);
    // Has to stand before remove_gauge, because it asks the gauges still placed which variables
    // and failures they use.
    warn_unused_options(session, c);
    session.remove_gauge(gauge);
    session.unload_module(module);
}

// The window as `snapshot` draws it in a script that loads the panel and runs
// the cycles.
void render_panel(Session& session, const CommandLine& c, const CommandHost& host) {
    const std::string source = std::filesystem::path(c.positional[0]).generic_string();
    const designer::PanelConfig config = designer::load_panel_config(c.positional[0]);
    for (const designer::ConfigWarning& w : config.warnings)
        session.warn_at(source, w.line, w.message);
    if (config.windows.empty()) throw Error{.file = source, .message = "no [WindowNN] section"};
    // Tested on the configuration before the Panel is filled, so a wrong number is reported before
    // any window is added, and window_numbered below is asked only for a number the file has.
    if (c.window &&
        std::none_of(config.windows.begin(), config.windows.end(),
                     [&](const designer::PanelWindow& w) { return w.number == *c.window; })) {
        throw Error{
            .file = source,
            .message = designer::no_window_text(c.window, designer::window_numbers(config))};
    }
    Panel panel(session, gauges_dir(c, host));
    panel.add_config(config, source);
    const PanelWindow* window =
        c.window ? panel.window_numbered(*c.window) : &panel.windows().front();
    session.run_cycles(c.cycles);
    write_png(c.out_file, panel.draw(*window, c.areas));
    warn_unused_options(session, c);
}

}  // namespace

int render_command(const CommandLine& c, const CommandHost& host) {
    const CommandSession opened = open_session(c, host);
    Session& session = *opened.session;
    const FileKind kind = file_kind(c.positional[0]);
    // The number of positional arguments chooses the form: one is a panel configuration, two are a
    // module and a gauge name. A file of kind unreadable passes both tests and is left to the code
    // that loads it.
    if (c.positional.size() == 1 && kind == FileKind::module)
        refuse_module_as_text("render", c.positional[0], "a panel configuration");
    if (c.positional.size() == 2 && kind == FileKind::text)
        refuse_text_as_module("render", c.positional[0]);
    with_warnings(session, [&] {
        if (c.positional.size() == 1) {
            render_panel(session, c, host);
        } else {
            render_gauge(session, c);
        }
    });
    return EXIT_DONE;
}

}  // namespace host
