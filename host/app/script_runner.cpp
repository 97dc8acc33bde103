#include "script_runner.h"

#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "error.h"
#include "expectations.h"
#include "files.h"
#include "frame_writer.h"
#include "panel.h"
#include "panel_config.h"
#include "picture_compare.h"
#include "png_file.h"
#include "text_format.h"

namespace host {

namespace {

class Runner {
public:
    Runner(Session& session, const std::string& source, std::filesystem::path folder,
           const ScriptOptions& options)
        : session_(session),
          panel_(session, options.gauges_dir),
          source_(source),
          folder_(std::move(folder)),
          out_dir_(options.out_dir),
          refresh_references_(options.refresh_references),
          feed_(options.feed),
          feed_note_(options.feed_note),
          tally_(options.tally) {
        if (options.snapshot_writers > 0)
            writer_ = std::make_unique<FrameWriter>(options.snapshot_writers);
        if (options.expected_snapshots) {
            expected_.emplace();
            for (const std::string& path : *options.expected_snapshots)
                expected_->insert(snapshot_key(path));
        }
    }

    // Called now and then during a long `cycles`, so that a progress line
    // goes on showing that the run is alive.
    std::function<void()> every_cycles;

    // Waits for the snapshots handed to the workers; throws the first one's
    // error, located at its line.
    void finish_snapshots() {
        if (writer_) writer_->finish();
    }

    void run(const designer::Command& command) {
        line_ = command.line;
        if (const designer::ElementRef* element = element_read(command)) {
            if (!cycled_) {
                session_.warn_at(source_, line_,
                                 "checked before the first cycles: the gauges show what install "
                                 "gave them, no update has run yet");
            } else if (const PlacedGauge* g = panel_.find_gauge(element->gauge_name);
                       g && !cycled_gauges_.count(g->id)) {
                session_.warn_at(
                    source_, line_,
                    "checked before a cycles since " + in_quotes(g->name) +
                        " was placed: it shows what install gave it, no update has run yet");
            }
        }
        std::visit([this](const auto& body) { execute(body); }, command.body);
    }

private:
    [[noreturn]] void stop(const std::string& message) const {
        throw Error{.file = source_, .line = static_cast<uint32_t>(line_), .message = message};
    }
    // A mismatch is the check's result; here it ends the run.
    void expect(const std::optional<std::string>& mismatch) const {
        if (mismatch) {
            if (tally_) ++tally_->failed;
            stop(*mismatch);
        }
        if (tally_) ++tally_->passed;
    }

    std::filesystem::path beside_script(const std::string& path) const {
        const std::filesystem::path p(path);
        return p.is_absolute() ? p : folder_ / p;
    }

    void execute(const designer::LoadPanel& c) {
        // Named with forward slashes, however the folder was joined to it.
        const std::string config_source = beside_script(c.path).generic_string();
        const designer::PanelConfig config =
            designer::parse_panel_config(read_file(config_source), config_source);
        for (const designer::ConfigWarning& w : config.warnings)
            session_.warn_at(config_source, w.line, w.message);
        panel_.add_config(config, config_source);
    }

    void execute(const designer::PlaceGauge& c) {
        if (!own_window_)
            own_window_ = panel_.add_window(std::nullopt, std::nullopt, source_, line_);
        panel_.place(*own_window_, c.placement, source_);
    }

    void execute(const designer::SetVariable& c) { session_.set_variable(c.variable, c.value); }
    void execute(const designer::SetFailure& c) { session_.set_failure(c.key, c.active); }
    void execute(const designer::SendEvents& c) {
        for (uint32_t e : c.events) session_.model().send(e);
    }
    void execute(const designer::WaitFeed& c) {
        if (feed_ == nullptr)
            stop("wait takes the live feed's datagrams: run the script with --feed");
        using Until = designer::WaitFeed::Until;
        if (c.until == Until::seconds) {
            feed_->take_for(session_.model(), c.seconds);
        } else if (c.until == Until::holds) {
            if (!feed_->take_until_holds(session_.model(), c.variable, c.value, c.seconds)) {
                tell_feed_notes();
                stop("waited " + format_double(c.seconds) + " s for var " +
                     std::to_string(c.variable) + " = " + format_double(c.value) + ", it holds " +
                     format_double(session_.variable(c.variable)) + " (" + feed_->status_line() +
                     ")");
            }
        } else {
            const bool changes = c.until == Until::changes;
            const uint32_t came = feed_->take_until(
                session_.model(),
                changes ? feed::Feed::Counted::changes : feed::Feed::Counted::datagrams, c.count,
                c.seconds);
            if (came < c.count) {
                tell_feed_notes();
                stop("waited " + format_double(c.seconds) + " s for " + std::to_string(c.count) +
                     (changes ? " changes" : " datagrams") + ", " + std::to_string(came) +
                     " came (" + feed_->status_line() + ")");
            }
        }
        tell_feed_notes();
    }

    void tell_feed_notes() {
        for (const std::string& note : feed_->take_notes()) {
            if (feed_note_) feed_note_(note);
        }
    }

    void execute(const designer::RunCycles& c) {
        for (uint32_t i = 0; i < c.count; ++i) {
            session_.run_cycles(1);
            if (every_cycles && i % 64 == 63) every_cycles();
        }
        if (c.count == 0) return;
        cycled_ = true;
        for (const PanelWindow& w : panel_.windows()) {
            for (const PlacedGauge& g : w.gauges) cycled_gauges_.insert(g.id);
        }
    }

    // The element an expectation reads from a gauge, if it reads one.
    static const designer::ElementRef* element_read(const designer::Command& command) {
        return std::visit(
            [](const auto& body) -> const designer::ElementRef* {
                // Any command body with a member named element counts, so a new expectation with
                // one gets the warnings in run() without further code.
                if constexpr (requires { body.element; }) {
                    return &body.element;
                } else {
                    return nullptr;
                }
            },
            command.body);
    }

    static std::string written(const designer::Point& p) {
        std::string out = std::to_string(p.x) + "," + std::to_string(p.y);
        switch (p.frame) {
            case designer::PointFrame::main_window:
                break;
            case designer::PointFrame::window:
                out += " in window " + std::to_string(p.window);
                break;
            case designer::PointFrame::gauge:
                out += " in " + in_quotes(p.gauge_name);
                break;
        }
        return out;
    }

    // A click or hover that reaches no gauge, or not the gauge it names, does
    // nothing the user asked for: say so.
    void check_reach(const char* verb, const designer::Point& p, double x, double y) const {
        const PointInfo there = session_.at_point(x, y);
        const std::string what = std::string(verb) + " at " + written(p);
        if (p.frame == designer::PointFrame::gauge) {
            const PlacedGauge& g = gauge(p.gauge_name);
            if (p.x < 0 || p.y < 0 || p.x >= g.bitmap.width || p.y >= g.bitmap.height) {
                session_.warn_at(source_, line_,
                                 what + " lies outside the gauge (its bitmap is " +
                                     std::to_string(g.bitmap.width) + " x " +
                                     std::to_string(g.bitmap.height) + ")");
                return;
            }
            if (there.gauge != g.id && there.gauge >= 0) {
                session_.warn_at(source_, line_,
                                 what + " reaches " + in_quotes(session_.gauge_name(there.gauge)) +
                                     ", which covers it there");
                return;
            }
        }
        if (there.gauge < 0) {
            session_.warn_at(source_, line_, what + " hits no gauge");
        } else if (std::string_view(verb) == "click" && !there.clickable) {
            // Between a panel's buttons a click does nothing: a near miss.
            session_.warn_at(source_, line_,
                             what + " reaches " + in_quotes(session_.gauge_name(there.gauge)) +
                                 " where it has no click area");
        }
    }

    const PanelWindow& window(std::optional<uint32_t> number) const {
        if (panel_.windows().empty()) stop("no window yet: place a gauge or load a panel first");
        if (!number) return panel_.windows().front();
        const PanelWindow* w = panel_.window_numbered(*number);
        if (w == nullptr)
            stop("the panel has " + designer::no_window_text(number, panel_.window_numbers()));
        return *w;
    }

    const PlacedGauge& gauge(const std::string& name) const {
        const PlacedGauge* g = panel_.find_gauge(name);
        if (g == nullptr) stop("no gauge " + in_quotes(name) + " is placed");
        return *g;
    }

    std::pair<double, double> session_point(const designer::Point& p) const {
        switch (p.frame) {
            case designer::PointFrame::main_window:
                return panel_.session_point(window(std::nullopt), {p.x, p.y});
            case designer::PointFrame::window:
                return panel_.session_point(window(p.window), {p.x, p.y});
            case designer::PointFrame::gauge:
                return panel_.session_point(gauge(p.gauge_name), {p.x, p.y});
        }
        return {0, 0};
    }

    void execute(const designer::Click& c) {
        const auto [x, y] = session_point(c.at);
        // The reach is looked at before the click, while the panel is still in the state the click
        // meets.
        check_reach("click", c.at, x, y);
        session_.click(x, y);
    }
    void execute(const designer::Hover& c) {
        const auto [x, y] = session_point(c.at);
        check_reach("hover", c.at, x, y);
        session_.at_point(x, y);
    }

    // Where a snapshot's file goes: an absolute path as it stands, in a folder
    // that must exist; a relative one under the out folder (else the script's),
    // that folder and the missing ones below it made, never one above it. On
    // Windows "/dir/a.png" (the current drive's root) and "C:a.png" are not
    // absolute, yet neither lies under the out folder when joined to it.
    std::filesystem::path snapshot_file(const std::string& path, bool make_folders) const {
        const std::filesystem::path p(path);
        if (p.has_root_path()) return p;
        for (const auto& part : p) {
            if (part == "..")
                stop("snapshot " + in_quotes(path) + " would leave the out folder (\"..\")");
        }
        const std::filesystem::path base = out_dir_.empty() ? folder_ : out_dir_;
        const std::filesystem::path file = base / p;
        std::error_code ec;
        if (make_folders) std::filesystem::create_directories(file.parent_path(), ec);
        return file;
    }

    void execute(const designer::Snapshot& c) {
        const PanelWindow& w = window(c.window);
        const std::string file = snapshot_file(c.path, true).generic_string();
        // Only what an expect snapshot may ask for is remembered: a play
        // takes a snapshot for every frame.
        if (std::string key = snapshot_key(c.path); !expected_ || expected_->count(key))
            snapshots_taken_.insert(std::move(key));
        if (!writer_) {
            write_png(file, panel_.draw(w, c.show_areas));
            return;
        }
        // Two workers must not write one file at once, nor out of turn.
        if (writer_->writing(file)) finish_snapshots();
        const auto line = static_cast<uint32_t>(line_);
        if (c.show_areas) {
            Image picture = writer_->spare();
            panel_.draw(w, true, picture);
            writer_->write(file, std::move(picture), source_, line);
            return;
        }
        // The gauges' pictures as they are now; the worker composes them.
        // Layers come back to the runner once drawn and are filled again,
        // in their own storage: pictures of every size made anew for each
        // frame and let go on another thread left the heap in pieces, and a
        // long play grew by tens of kilobytes a frame.
        std::shared_ptr<WindowLayers> layers = spare_layers_.take();
        panel_.layers(w, *layers);
        writer_->write(
            file, [layers](Image& into) { draw_layers(*layers, into); }, source_, line);
    }

    // The same file however its path was written ("a.png", "./a.png").
    std::string snapshot_key(const std::string& path) const {
        return snapshot_file(path, false).lexically_normal().generic_string();
    }

    void execute(const designer::ExpectSnapshot& c) {
        // A picture left in the folder by an earlier run, or by another script,
        // shows nothing of this run: comparing it would pass on a stale picture.
        if (!snapshots_taken_.count(snapshot_key(c.file))) {
            stop("no snapshot " + in_quotes(c.file) +
                 " was taken before this line (a picture left from an earlier run is not "
                 "compared)");
        }
        finish_snapshots();
        const std::filesystem::path file = snapshot_file(c.file, false);
        const std::filesystem::path reference = beside_script(c.reference);
        const std::string shown_file = file.generic_string(),
                          shown_reference = reference.generic_string();
        {
            // A picture that cannot be read or written is an error naming its file.
            const RgbaPicture found = read_png_file(shown_file);
            if (refresh_references_) {
                std::error_code ec;
                if (reference.has_parent_path())
                    std::filesystem::create_directories(reference.parent_path(), ec);
                write_png_file(shown_reference, found);
                session_.warn_at(source_, line_,
                                 "reference " + shown_reference + " refreshed from " + shown_file +
                                     "; nothing compared");
                return;
            }
            if (!std::filesystem::exists(reference)) {
                stop("no reference picture " + shown_reference +
                     " (run with --refresh-references to make it from " + shown_file + ")");
            }
            const RgbaPicture expected = read_png_file(shown_reference);
            const PictureDifference d =
                compare_pictures(found, expected, static_cast<int>(c.tolerance));
            if (d.matches()) return expect(std::nullopt);
            std::filesystem::path diff = file;
            diff.replace_extension(".diff.png");
            write_png_file(diff.generic_string(),
                           difference_picture(found, expected, static_cast<int>(c.tolerance)));
            const std::string what =
                "expected snapshot " + shown_file + " to match " + shown_reference;
            if (!d.same_size) {
                expect(what + ", but it is " + std::to_string(found.width) + " x " +
                       std::to_string(found.height) + " pixels and the reference " +
                       std::to_string(expected.width) + " x " + std::to_string(expected.height) +
                       "; difference picture " + diff.generic_string());
            }
            expect(what + " within " + std::to_string(c.tolerance) + ", but " +
                   std::to_string(d.pixels_over) +
                   (d.pixels_over == 1 ? " pixel differs" : " pixels differ") + " (the first at " +
                   std::to_string(d.first_x) + "," + std::to_string(d.first_y) + ", by up to " +
                   std::to_string(d.largest) + "); difference picture " + diff.generic_string());
        }
    }

    // The element of the kind the command checks, counted from 1 in tree order.
    ElementInfo element(const designer::ElementRef& ref, uint32_t kind,
                        const char* kind_name) const {
        const PlacedGauge& g = gauge(ref.gauge_name);
        uint32_t seen = 0;
        for (const ElementInfo& e : session_.elements(g.id)) {
            if (e.kind == kind && ++seen == ref.index) return e;
        }
        stop("gauge " + in_quotes(ref.gauge_name) + " has " + std::to_string(seen) + " " +
             kind_name + ", so no #" + std::to_string(ref.index));
    }

    void execute(const designer::ExpectText& c) {
        const ElementInfo e = element(c.element, ELEMENT_TYPE_STRING, "texts");
        // A readout that is not drawn (hidden, or blanked by a failure) shows nothing.
        const bool shown = e.drawn && e.failure == FailureEffect::none;
        expect(designer::check(c, shown ? e.text : std::string()));
    }
    void execute(const designer::ExpectPicture& c) {
        const ElementInfo e = element(c.element, ELEMENT_TYPE_ICON, "icons");
        std::optional<int32_t> shown;
        if (e.drawn && e.picture >= 0) shown = e.picture;
        expect(designer::check(c, shown));
    }
    void execute(const designer::ExpectNeedle& c) {
        expect(designer::check(c, element(c.element, ELEMENT_TYPE_NEEDLE, "needles").value));
    }
    void execute(const designer::ExpectAngle& c) {
        expect(designer::check(c, element(c.element, ELEMENT_TYPE_NEEDLE, "needles").degrees));
    }
    void execute(const designer::ExpectVariable& c) {
        expect(designer::check(c, session_.variable(c.variable)));
    }
    void execute(const designer::ExpectEvents& c) {
        const std::vector<uint32_t> sent = session_.events_since_last_check();
        expect(designer::check(c, sent));
    }
    void execute(const designer::ExpectHelp& c) {
        const auto [x, y] = session_point(c.at);
        expect(designer::check(c, session_.at_point(x, y).help_id));
    }
    void execute(const designer::ExpectCursor& c) {
        const auto [x, y] = session_point(c.at);
        expect(designer::check(c, session_.at_point(x, y).cursor));
    }

    Session& session_;
    Panel panel_;
    std::string source_;
    std::filesystem::path folder_;
    std::filesystem::path out_dir_;
    bool refresh_references_ = false;
    feed::Feed* feed_ = nullptr;
    std::function<void(const std::string&)> feed_note_;
    CheckTally* tally_ = nullptr;
    std::optional<size_t> own_window_;
    int line_ = 0;
    bool cycled_ = false;              // a cycle has run: the gauges show an update
    std::set<GaugeId> cycled_gauges_;  // those placed before a cycle ran
    // Layers handed to the workers come back here when their picture is drawn.
    class SpareLayers {
    public:
        std::shared_ptr<WindowLayers> take() {
            std::unique_ptr<WindowLayers> layers;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (!spare_.empty()) {
                    layers = std::move(spare_.back());
                    spare_.pop_back();
                }
            }
            if (!layers) layers = std::make_unique<WindowLayers>();
            return std::shared_ptr<WindowLayers>(layers.release(), [this](WindowLayers* l) {
                const std::lock_guard<std::mutex> lock(mutex_);
                spare_.emplace_back(l);
            });
        }

    private:
        std::mutex mutex_;
        std::vector<std::unique_ptr<WindowLayers>> spare_;
    };
    SpareLayers spare_layers_;               // outlives the writer, whose jobs give layers back
    std::unique_ptr<FrameWriter> writer_;    // none: snapshots are written at once
    std::set<std::string> snapshots_taken_;  // by snapshot_key, the snapshots of this run
    // The snapshots the run's expect snapshot lines name, when known ahead:
    // only those are remembered in snapshots_taken_.
    std::optional<std::set<std::string>> expected_;
};

}  // namespace

void run_script(Session& session, const designer::Script& script, const std::string& source,
                const std::filesystem::path& folder, const ScriptOptions& options) {
    std::vector<std::string> expected;
    for (const designer::Command& command : script.commands) {
        if (const auto* e = std::get_if<designer::ExpectSnapshot>(&command.body))
            expected.push_back(e->file);
    }
    ScriptOptions with_expected = options;
    if (!with_expected.expected_snapshots) with_expected.expected_snapshots = &expected;
    bool given = false;
    const CommandBatches whole{.total = script.commands.size(),
                               .next = [&](std::vector<designer::Command>& batch) {
                                   if (given) return false;
                                   batch = script.commands;
                                   given = true;
                                   return true;
                               }};
    run_script(session, whole, source, folder, with_expected);
}

void run_script(Session& session, const CommandBatches& batches, const std::string& source,
                const std::filesystem::path& folder, const ScriptOptions& options) {
    Runner runner(session, source, folder, options);
    size_t done = 0;
    int starting = 0;  // the line of the command that runs
    if (options.progress)
        runner.every_cycles = [&] { options.progress(done, batches.total, starting); };
    std::vector<designer::Command> batch;
    while (batches.next(batch)) {
        for (const designer::Command& command : batch) {
            starting = command.line;
            if (options.progress) options.progress(done, batches.total, command.line);
            const auto line = static_cast<uint32_t>(command.line);
            try {
                runner.run(command);
            } catch (const Error& e) {
                // An error with a line is located already (a panel.cfg line); any
                // other is located at the command that ran into it.
                if (e.line != 0) throw;
                throw Error{.file = source,
                            .line = line,
                            .message = format_error(e),
                            .exit_code = e.exit_code};
            } catch (const std::bad_alloc&) {
                throw Error{.file = source, .line = line, .message = OUT_OF_MEMORY};
            } catch (const std::length_error&) {
                throw Error{.file = source, .line = line, .message = OUT_OF_MEMORY};
            }
            ++done;
        }
    }
    runner.finish_snapshots();
}

void run_script_file(Session& session, const std::filesystem::path& file,
                     const ScriptOptions& options) {
    const designer::Script script = designer::load_script(file);
    run_script(session, script, file.generic_string(), file.parent_path(), options);
}

}  // namespace host
