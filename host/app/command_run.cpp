// panelhost run: a scenario script.

#include "command_support.h"
#include "progress_line.h"
#include "script_runner.h"

namespace host {

int run_command(const CommandLine& c, const CommandHost& host) {
    const CommandSession opened = open_session(c, host);
    Session& session = *opened.session;
    const std::unique_ptr<feed::Feed> fed = open_feed(c, host);
    ScriptOptions options{.gauges_dir = gauges_dir(c, host),
                          .out_dir = c.out_dir,
                          .refresh_references = c.refresh_references,
                          .feed = fed.get(),
                          .feed_note = print_feed_note};
    // What the feed brought, however the run ends.
    struct FeedSummary {
        const feed::Feed* fed;
        ~FeedSummary() {
            if (fed) print_feed_note(fed->status_line());
        }
    } summary{fed.get()};
    with_warnings(session, [&] {
        ProgressLine progress(stderr, progress_wanted(host));
        const std::string script = std::filesystem::path(c.positional[0]).filename().string();
        options.progress = [&](size_t done, size_t total, int line) {
            if (progress.due()) {
                progress.show(script + ":" + std::to_string(line) + ": " + std::to_string(done) +
                              " of " + std::to_string(total) + " commands run");
            }
        };
        run_script_file(session, c.positional[0], options);
    });
    return EXIT_DONE;
}

}  // namespace host
