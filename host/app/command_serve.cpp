// panelhost serve: the live panel for web browsers. The model and the failures
// of the command line start the panel as they start view's window.

#include <cstdio>

#include "command_support.h"
#include "live_panel.h"
#include "serve_loop.h"
#include "web_server.h"

namespace host {

namespace {

// The address a person types into the browser.
std::string page_address(const serve::ServerSettings& s, uint16_t port) {
    std::string host = s.address;
    // These two addresses mean every interface of the machine and are nothing a browser could open
    // from elsewhere, so a placeholder stands for the computer's name.
    if (host == "0.0.0.0" || host == "::") host = "THIS-COMPUTER";
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    std::string address = "http://" + host + ":" + std::to_string(port) + "/";
    if (!s.key.empty()) address += "?key=" + s.key;
    return address;
}

}  // namespace

int serve_command(const CommandLine& c, const CommandHost& host) {
    if (file_kind(c.positional[0]) == FileKind::module)
        refuse_module_as_text("serve", c.positional[0], "a panel configuration");
    serve::ServerSettings server;
    server.address = c.bind_address.empty() ? "127.0.0.1" : c.bind_address;
    server.port = c.port;
    server.key = c.key;
    if (server.address == "localhost") server.address = "127.0.0.1";

    // There is no Session here for prepare_model to fill, so the variables go straight into the
    // model and the failures into a set, and live.load receives both.
    SimulatorModel model;
    load_model(c, host, model);
    for (const auto& [id, value] : c.variables) model.set_variable(id, value);
    const ActiveFailures failures(c.failures.begin(), c.failures.end());

    view::ViewSource source;
    source.panel_file = c.positional[0];
    source.gauges_dir = gauges_dir(c, host);
    source.window = c.window;
    const std::unique_ptr<feed::Feed> fed = open_feed(c, host);
    const std::unique_ptr<ModulePlatform> platform = host.open_platform(c.call_timeout);
    view::LivePanel live(*platform, options_for(c, host), source, host.private_copies_folder());
    // Loaded before the web server is made, so a panel that fails to load ends the command before
    // an address is printed.
    live.load(model, failures);

    serve::ClientEvents events;
    serve::WebServer web(server, events);
    std::printf("panelhost serve: the panel is at %s (Ctrl+C stops)\n",
                page_address(server, web.port()).c_str());
    // Output to a pipe or file is buffered, and serve_panel runs on from here; without the flush
    // the address could stay unseen while the server is up.
    std::fflush(stdout);
    const serve::ServeSettings settings{.rate = c.rate,
                                        .window = c.window,
                                        .seconds = c.seconds.value_or(0),
                                        .shown_file = source.panel_file.filename().string(),
                                        .feed = fed.get()};
    // A host may leave this function null. The object is a local so that the setting is held until
    // serve_panel has returned.
    const std::unique_ptr<HeldSetting> fine_timers =
        host.hold_fine_timers ? host.hold_fine_timers() : nullptr;
    return serve::serve_panel(live, web, events, settings);
}

}  // namespace host
