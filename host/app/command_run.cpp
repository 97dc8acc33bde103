// panelhost run: a scenario script.

#include <cstdio>
#include <optional>

#include "command_support.h"
#include "progress_line.h"
#include "script_runner.h"

namespace host {

namespace {

// "hdg.script: 8 checks passed, 0 failed, 1 warning", as a test runner ends.
std::string closing_line(const std::string& script, const CheckTally& tally, size_t warnings) {
    // Only 1 takes the singular: "1 warning", but "0 warnings" and "2 warnings".
    const auto counted = [](size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    return script + ": " + counted(tally.passed, "check", "checks") + " passed, " +
           std::to_string(tally.failed) + " failed, " + counted(warnings, "warning", "warnings");
}

// Hands its results back through tally and warnings and not as a return value, so run_command
// still has them for the closing line when an Error leaves this function.
void run_counted(const CommandLine& c, const CommandHost& host, CheckTally& tally,
                 size_t& warnings) {
    const CommandSession opened = open_session(c, host);
    Session& session = *opened.session;
    const std::unique_ptr<feed::Feed> fed = open_feed(c, host);
    ScriptOptions options{.gauges_dir = gauges_dir(c, host),
                          .out_dir = c.out_dir,
                          .refresh_references = c.refresh_references,
                          .feed = fed.get(),
                          .feed_note = print_feed_note,
                          .tally = &tally};
    // What the feed brought, however the run ends.
    struct FeedSummary {
        const feed::Feed* fed;
        ~FeedSummary() {
            // Runs while the feed still exists, because summary is declared after fed and locals
            // are destroyed in reverse order. Without --feed the pointer is null and nothing is
            // printed.
            if (fed) print_feed_note(fed->status_line());
        }
    } summary{fed.get()};
    // The destructor stores the count on the normal way out and on an Error alike. It has to be
    // declared after opened, so that the session it reads is still there.
    struct Warnings {
        const Session& session;
        size_t& count;
        ~Warnings() { count = session.warnings().size(); }
    } counted{session, warnings};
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
        // Reached only when run_script_file returns; a script that ends in an Error gets no notes
        // on unused options.
        warn_unused_options(session, c);
    });
}

}  // namespace

// The run's error, if any, then its closing line, last on standard error.
int run_command(const CommandLine& c, const CommandHost& host) {
    if (file_kind(c.positional[0]) == FileKind::module)
        refuse_module_as_text("run", c.positional[0], "a script");
    CheckTally tally;
    size_t warnings = 0;
    std::optional<Error> failure;
    try {
        run_counted(c, host, tally, warnings);
    } catch (const Error& e) {
        // Kept and printed after the try block. By then the locals of run_counted are gone, so the
        // progress line has ended and the feed summary is out before the error and the closing
        // line.
        failure = e;
    }
    if (failure) print_error(*failure);
    const std::string script = std::filesystem::path(c.positional[0]).filename().string();
    std::fprintf(stderr, "%s\n", closing_line(script, tally, warnings).c_str());
    return failure ? failure->exit_code : EXIT_DONE;
}

}  // namespace host
