// panelhost view: the live window. The model and the failures of the command
// line start the first of the window's sessions; each reload hands them on.

#include "command_support.h"
#include "live_panel.h"

namespace host {

int view_command(const CommandLine& c, const CommandHost& host) {
    const FileKind kind = file_kind(c.positional[0]);
    // The count of arguments picks the form and the content must agree with it. An unreadable file
    // matches neither refusal and goes on to the loading below.
    if (c.positional.size() == 1 && kind == FileKind::module)
        refuse_module_as_text("view", c.positional[0], "a panel configuration");
    if (c.positional.size() == 2 && kind == FileKind::text)
        refuse_text_as_module("view", c.positional[0]);
    SimulatorModel model;
    load_model(c, host, model);
    // Runs after load_model, so that --set values are applied on top of what the model file gave.
    for (const auto& [id, value] : c.variables) model.set_variable(id, value);
    const ActiveFailures failures(c.failures.begin(), c.failures.end());

    view::ViewSource source;
    if (c.positional.size() == 1) {
        source.panel_file = c.positional[0];
        source.gauges_dir = gauges_dir(c, host);
        source.window = c.window;
    } else {
        source.module_file = c.positional[0];
        source.gauge_name = c.positional[1];
    }
    // Declared before live and options, which hold a reference to the platform and a bare pointer
    // to the feed; both therefore outlive their users. Without --feed the pointer is null.
    const std::unique_ptr<feed::Feed> fed = open_feed(c, host);
    const std::unique_ptr<ModulePlatform> platform = host.open_platform(c.call_timeout);
    view::LivePanel live(*platform, options_for(c, host), source, host.private_copies_folder());
    live.load(model, failures);
    const view::WindowOptions options{
        .rate = c.rate,
        .zoom = c.scale,
        .record_file = c.record_file,
        .shown_file = c.positional[0],
        .feed = fed.get(),
        .after_first_cycle = [&c](Session& s) { warn_unused_options(s, c); }};
    // The hook may be null, and then nothing is held. The named variable keeps the setting until
    // run_view_window has returned; a temporary would give it back at once.
    const std::unique_ptr<HeldSetting> fine_timers =
        host.hold_fine_timers ? host.hold_fine_timers() : nullptr;
    return host.run_view_window(live, options);
}

}  // namespace host
