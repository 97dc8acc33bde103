/*
 * Times the host on a session's gauges and prints each figure beside its goal: panel cycles,
 * composing the picture, PNG encoding, the feed, and the playing of a trace. run_bench picks one
 * of two courses: every module of the gauges folder placed side by side, or one window of a given
 * panel.cfg. Both hand a Picture, which draws the gauges at a whole-number scale, to the same
 * report functions, and these gather their ratios in one GoalFigures for the closing summary. Most
 * goals are ratios, to a memcpy of the same number of bytes, to the callbacks alone or to a
 * baseline run. The trace is played last because it unloads every module of the session, and the
 * gauges measured before are gone with them.
 */
#include "bench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <system_error>

#include "bench_feed.h"
#include "bench_support.h"
#include "error.h"
#include "files.h"
#include "frame_writer.h"
#include "panel.h"
#include "panel_config.h"
#include "png_file.h"
#include "resample.h"
#include "text_format.h"
#include "trace_player.h"

namespace host {

// Moves each variable along its own sine between 5 and 95, one radian apart from its neighbour in
// ids. The sine and cosine are turned by 0.013 radians per step with the angle-sum formulas, so a
// step costs four multiplications per variable and no call of std::sin, and adds little to the
// cycle being timed.
void Mover::step(Session& s) {
    static const double turn_sin = std::sin(0.013);
    static const double turn_cos = std::cos(0.013);
    // The phases are seeded on the first step and whenever the number of ids changes, from the
    // cycle count, so the motion goes on from where it was. Replacing ids by as many others keeps
    // the old phases.
    if (phases.size() != ids.size()) {
        phases.clear();
        for (size_t k = 0; k < ids.size(); ++k) {
            const double angle = static_cast<double>(cycle) * 0.013 + static_cast<double>(k);
            phases.emplace_back(std::sin(angle), std::cos(angle));
        }
    }
    ++cycle;
    for (size_t k = 0; k < ids.size(); ++k) {
        auto& [sine, cosine] = phases[k];
        // Both new values need the old sine, so the turned one waits here until the cosine has
        // been worked out. Seeded at cycle 0, variable 0 gets sin(0.013) on its first step, a
        // value of about 50.6.
        const double turned = sine * turn_cos + cosine * turn_sin;
        cosine = cosine * turn_cos - sine * turn_sin;
        sine = turned;
        s.set_variable(ids[k], 50.0 + 45.0 * sine);
    }
}

// Gathers each variable id once, in the order the gauges first name it. The order matters: the
// position of an id is its phase in Mover and its column in moving_trace.
std::vector<uint32_t> element_variables(Session& s) {
    std::vector<uint32_t> ids;
    for (GaugeId g : s.gauges()) {
        for (uint32_t id : s.variable_ids(g)) {
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
    }
    return ids;
}

namespace {

double us(double s) { return s * 1e6; }

// Seconds and bytes are those of one call, and copy is the time of a memcpy of that many bytes. A
// copy time of 0, as when a steady cycle draws nothing, would make the ratio a division by zero,
// so dashes stand in both columns.
void print_ratio_line(const char* what, double seconds, double bytes, double copy,
                      const char* goal) {
    if (copy > 0) {
        std::printf("%-26s %10.1f us %10.0f B %9.2f us %8.1f  %s\n", what, us(seconds), bytes,
                    us(copy), seconds / copy, goal);
    } else {
        std::printf("%-26s %10.1f us %10.0f B %12s %8s  %s\n", what, us(seconds), bytes, "-", "-",
                    goal);
    }
}

// Each goal's figure, printed once more at the end, beside the goal.
struct GoalFigures {
    // This and the figures below are ratios, and stay 0 or empty until their report function has
    // run.
    double moving_x_memcpy = 0;
    double steady_x_callbacks = 0;  // the callbacks guarded, as a cycle calls them
    double steady_x_unguarded = 0;
    std::map<int, double> composition_x_memcpy;  // by scale
    // Filled only by the panel.cfg course, since the kept pictures belong to a Panel; report_goals
    // leaves the remark out when a scale is missing here.
    std::map<int, double> kept_x_memcpy;         // by scale, the slower of moving and steady
    double play_x_before = 0;                    // play's own number of workers
    FeedFigures feed;
};

struct Cycle {
    double seconds = 0;
    double bytes = 0;  // pixel bytes drawn per cycle
};

// Returns the mean time of a cycle and the mean bytes it drew. With `moving`, the time includes
// setting the variables as well as the cycle that reacts to them.
Cycle measure_cycle(Session& s, double seconds, bool moving) {
    Mover mover{element_variables(s)};
    // The session's pixel counter only runs on, so the difference over all the calls is taken and
    // divided by the cycles counted in the same lambda. Calls made to warm up or to calibrate
    // would thus enter both numbers alike. Each pixel is 4 bytes: 1000 pixels over 10 cycles give
    // 400 bytes a cycle.
    const uint64_t drawn_before = s.pixels_drawn();
    uint64_t cycles = 0;
    const double t = seconds_per_call(seconds, [&] {
        if (moving) mover.step(s);
        s.run_cycles(1);
        ++cycles;
    });
    return {t, 4.0 * static_cast<double>(s.pixels_drawn() - drawn_before) /
                   static_cast<double>(cycles)};
}

// What the built-in panel or the panel.cfg window is drawn as, at a scale,
// into a picture drawn before (as a window or play draws its frames).
struct Picture {
    // Draws at scale k into an image that may still hold an earlier picture, so repeated calls can
    // reuse its storage.
    std::function<void(int k, Image& into)> draw;
    std::string name;
    // Draws into a new image, for callers that need one picture to keep rather than a timed
    // redraw.
    Image at(int k) const {
        Image img;
        draw(k, img);
        return img;
    }
};

void report_cycles(Session& s, double seconds, GoalFigures& goals) {
    std::printf("\n%-26s %13s %12s %12s %8s  %s\n", "panel cycle", "time", "drawn", "memcpy",
                "ratio", "goal");
    const Cycle steady = measure_cycle(s, seconds, false);
    const Cycle moving = measure_cycle(s, seconds, true);
    // The same callbacks are timed with and without the guard. Dividing the steady cycle by each
    // shows how much of it is the host's own work, and how much of that ratio hides behind the
    // cost of guarding.
    const double callbacks = seconds_per_call(seconds, [&] { s.run_callbacks(); });
    const double unguarded = seconds_per_call(seconds, [&] { s.run_callbacks(false); });
    print_ratio_line("steady", steady.seconds, steady.bytes,
                     memcpy_seconds(static_cast<size_t>(steady.bytes), seconds), "");
    const double copy_moving = memcpy_seconds(static_cast<size_t>(moving.bytes), seconds);
    print_ratio_line("moving", moving.seconds, moving.bytes, copy_moving, "<= 10 x memcpy");
    std::printf("%-26s %10.1f us %38.1f  %s\n", "callbacks alone", us(callbacks),
                steady.seconds / callbacks, "steady <= 4 x callbacks");
    std::printf("%-26s %10.1f us %38.1f\n", "callbacks, no guard", us(unguarded),
                steady.seconds / unguarded);
    // 0 stands for a cycle that drew nothing there was a copy time for.
    goals.moving_x_memcpy = copy_moving > 0 ? moving.seconds / copy_moving : 0;
    goals.steady_x_callbacks = steady.seconds / callbacks;
    goals.steady_x_unguarded = steady.seconds / unguarded;
}

// Times a full redraw at three scales. The output grows with the square of the scale, so scale 4
// writes about 16 times the bytes of scale 1, and the ratio to memcpy is what can be compared
// between them.
void report_composition(const Picture& picture, double seconds, GoalFigures& goals) {
    std::printf("\n%-26s %13s %12s %12s %8s  %s\n", ("composition, " + picture.name).c_str(),
                "time", "output", "memcpy", "ratio", "goal");
    for (int k : {1, 2, 4}) {
        // This first drawing is not timed: it gives the image its size, from which the byte count
        // comes, and makes whatever the draw function prepares once per scale. The timed calls
        // then draw over the same image.
        Image sample = picture.at(k);
        const size_t bytes = sample.pixels.size() * sizeof(Pixel);
        const double t = seconds_per_call(seconds, [&] { picture.draw(k, sample); });
        const std::string what = "scale " + std::to_string(k) + " (" +
                                 std::to_string(sample.width) + " x " +
                                 std::to_string(sample.height) + ")";
        const double copy = memcpy_seconds(bytes, seconds);
        print_ratio_line(what.c_str(), t, static_cast<double>(bytes), copy, "<= 5 x memcpy");
        goals.composition_x_memcpy[k] = t / copy;
    }
}

// Seconds per picture of the window drawn from the kept pictures right after
// a cycle, moving (every needle's variable changed) or steady; the cycles
// themselves are not counted.
double seconds_per_kept_picture(Session& s, const Panel& panel, const PanelWindow& window, int k,
                                bool moving, double seconds, Image& into) {
    // Only draw_scaled is timed, by a clock read on either side of it, because the cycle before it
    // has to run each round to change the images but has its own figure in report_cycles.
    Mover mover{element_variables(s)};
    double drawing = 0;
    uint64_t n = 0;
    const auto start = BenchClock::now();
    // Three rounds run first, however long they take, and are left out of the mean, so that
    // pictures made for the first time at this scale do not weigh on it. The time limit covers the
    // whole loop, cycles included, so fewer drawings are counted than `seconds` alone would hold.
    for (int i = 0;
         i < 3 || std::chrono::duration<double>(BenchClock::now() - start).count() < seconds; ++i) {
        if (moving) mover.step(s);
        s.run_cycles(1);
        const auto before = BenchClock::now();
        panel.draw_scaled(window, k, into);
        if (i >= 3) {
            drawing += std::chrono::duration<double>(BenchClock::now() - before).count();
            ++n;
        }
    }
    return drawing / static_cast<double>(n);
}

// The composition as a window draws it, from each gauge's kept picture,
// resampled again only where its image changed.
void report_kept_composition(Session& s, const Panel& panel, const PanelWindow& window,
                             double seconds, GoalFigures& goals) {
    std::printf("\n%-26s %13s %12s %12s %8s  %s\n", "composition, kept pictures", "time", "output",
                "memcpy", "ratio", "goal");
    for (int k : {1, 2, 4}) {
        Image into;
        // One drawing before the measurement gives the image its size, which the byte count is
        // read from.
        panel.draw_scaled(window, k, into);
        const size_t bytes = into.pixels.size() * sizeof(Pixel);
        const double copy = memcpy_seconds(bytes, seconds);
        for (const bool moving : {true, false}) {
            const double t = seconds_per_kept_picture(s, panel, window, k, moving, seconds, into);
            const std::string what =
                "scale " + std::to_string(k) + (moving ? ", moving" : ", steady");
            print_ratio_line(what.c_str(), t, static_cast<double>(bytes), copy, "<= 5 x memcpy");
            // The map's entry starts at 0, so the first figure is taken as it is and the second
            // replaces it only when slower: 3.0 moving and 1.2 steady leave 3.0.
            goals.kept_x_memcpy[k] = std::max(goals.kept_x_memcpy[k], t / copy);
        }
    }
}

// The encoder's settings on one picture of the panel: time and file size.
void report_png_settings(const Image& picture, double seconds) {
    // The settings and the name printed for them; the list runs from the slow starting point
    // through the setting in use to its neighbours in filter and level.
    struct Candidate {
        PngSettings settings;
        const char* name;
    };
    const Candidate candidates[] = {
        {PNG_STB_DEFAULTS, "stb, level 8, per-row filter (before)"},
        {{PngEncoder::stb, 5, 0}, "stb, level 5, filter 0"},
        {PNG_FASTEST, "zlib, level 1, filter 0 (in use)"},
        {{PngEncoder::zlib, 1, 1}, "zlib, level 1, filter 1 (left)"},
        {{PngEncoder::zlib, 1, 2}, "zlib, level 1, filter 2 (up)"},
        {{PngEncoder::zlib, 3, 0}, "zlib, level 3, filter 0"},
        {{PngEncoder::zlib, 5, 0}, "zlib, level 5, filter 0"},
        {{PngEncoder::zlib, 9, 0}, "zlib, level 9, filter 0"},
    };
    std::printf("\n%-44s %10s %10s  (%d x %d picture)\n", "PNG encoding", "time", "file",
                picture.width, picture.height);
    for (const Candidate& c : candidates) {
        // Set by every timed call to the size of the file it encoded; the last one is printed.
        size_t bytes = 0;
        // Each candidate gets a quarter of the usual time, so the eight together take about as
        // long as two other figures.
        const double t =
            seconds_per_call(seconds / 4, [&] { bytes = encode_png(picture, c.settings).size(); });
        std::printf("%-44s %7.2f ms %8zu B\n", c.name, t * 1e3, bytes);
    }
}

// A trace of `rows` rows, one panel cycle apart, in which every variable an
// element names changes on every row as the Mover changes it.
std::string moving_trace(const std::vector<uint32_t>& ids, size_t rows) {
    // Builds the text of a trace: a heading of "time" and the ids, then one line per row. With two
    // variables, row 0 reads "0.000000,50.0000,87.8662", the last being 50 + 45 sin(1).
    std::string text = "time";
    for (uint32_t id : ids) {
        text += ',';
        text += std::to_string(id);
    }
    text += "\n";
    char value[32];
    for (size_t row = 0; row < rows; ++row) {
        // The row number over the cycles per second puts the rows exactly one cycle apart, up to
        // the six decimals written, so that playing one row takes one cycle.
        std::snprintf(value, sizeof value, "%.6f",
                      static_cast<double>(row) / SIMULATOR_CYCLES_PER_SECOND);
        text += value;
        for (size_t k = 0; k < ids.size(); ++k) {
            // The sine is computed directly here, unlike in Mover, because the text is finished
            // before play's clock starts.
            std::snprintf(
                value, sizeof value, ",%.4f",
                50.0 + 45.0 * std::sin(static_cast<double>(row) * 0.013 + static_cast<double>(k)));
            text += value;
        }
        text += "\n";
    }
    return text;
}

// Every module goes before each play, so that play loads and places the
// panel as it does on its own: what was placed before is not used after it.
void unload_every_module(Session& s) {
    for (ModuleId m : s.modules()) s.unload_module(m);
}

// What `panelhost play` does with the trace, timed from start to the last
// file written: loading the panel, every row's cycle, picture and PNG file.
struct PlayCase {
    const char* name;
    PngSettings settings;
    unsigned writers;  // 0: on the calling thread
    size_t rows;
};

// Plays one case and returns its frames per second. Writing the trace, choosing the encoder's
// settings and unloading the modules all come before the clock is read, so that only play itself
// is counted.
double play_frames_per_second(Session& s, const std::filesystem::path& panel_file,
                              std::optional<uint32_t> window,
                              const std::filesystem::path& gauges_dir,
                              const std::vector<uint32_t>& ids, const std::filesystem::path& dir,
                              const PlayCase& c) {
    const std::filesystem::path trace = dir / "trace.csv";
    const std::string text = moving_trace(ids, c.rows);
    write_file(trace.string(),
               std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    // These settings are not passed to play_trace but hold for the encodings that follow, so they
    // are put back to the fastest ones once play has returned.
    use_png_settings(c.settings);
    const TraceOptions options{.gauges_dir = gauges_dir,
                               .out_dir = dir / "frames",
                               .window = window,
                               .frame_writers = c.writers};
    unload_every_module(s);
    const auto start = BenchClock::now();
    play_trace(s, panel_file, trace, options);
    const double elapsed = std::chrono::duration<double>(BenchClock::now() - start).count();
    use_png_settings(PNG_FASTEST);
    std::error_code ec;
    // The frames go before the next case, which writes to the same folder. The error code keeps a
    // failed removal from throwing and ending the benchmark.
    std::filesystem::remove_all(dir / "frames", ec);
    return static_cast<double>(c.rows) / elapsed;
}

void report_play(Session& s, const std::filesystem::path& panel_file,
                 std::optional<uint32_t> window, const std::filesystem::path& gauges_dir,
                 double seconds, GoalFigures& goals) {
    // Must be read before the first play: that unloads every module, after which there would be no
    // gauge to ask for its variables.
    const std::vector<uint32_t> ids = element_variables(s);
    const ScratchFolder scratch;
    const std::filesystem::path& dir = scratch.path();
    const unsigned pool = FrameWriter::processors();
    const auto rows = [&](double per_second) {
        // The number of rows follows the speed expected of a case, so each lasts roughly
        // `seconds`, with at least 16 frames to average over. At half a second, 60 a second gives
        // 30 rows; at a tenth it would give 6, and 16 are played.
        return std::max<size_t>(16, static_cast<size_t>(per_second * seconds));
    };
    // The cases below keep only pointers to their names, so this string and default_name have to
    // live until the last one is printed.
    const std::string pool_name = std::to_string(pool) + " workers, zlib level 1, filter 0";
    const unsigned play_default = TraceOptions{}.frame_writers;
    const std::string default_name =
        std::to_string(play_default) + " workers (play's), zlib level 1, filter 0";
    const PlayCase cases[] = {
        {"one thread, stb level 8, per-row filter", PNG_STB_DEFAULTS, 0, rows(60)},
        {"one thread, zlib level 1, filter 0", PNG_FASTEST, 0, rows(200)},
        {"2 workers, zlib level 1, filter 0", PNG_FASTEST, 2, rows(400)},
        {default_name.c_str(), PNG_FASTEST, play_default, rows(1000)},
        {pool_name.c_str(), PNG_FASTEST, pool, rows(1000)},
    };
    std::printf(
        "\nplay (panelhost play of a moving trace: panel loaded, each row's cycle, picture, PNG "
        "file)\n");
    // 0 marks that no case has run yet. The first case becomes the baseline that the others are
    // divided by, so the slow single-threaded setting has to stay at the head of the list.
    double before = 0;
    for (const PlayCase& c : cases) {
        const double fps = play_frames_per_second(s, panel_file, window, gauges_dir, ids, dir, c);
        if (before == 0) {
            before = fps;
            std::printf("%-44s %10.1f frames/s  (%zu frames)\n", c.name, fps, c.rows);
        } else {
            std::printf("%-44s %10.1f frames/s  (%zu frames) %6.1f x  goal >= 10 x\n", c.name, fps,
                        c.rows, fps / before);
            // The case is recognised by its number of writers. Where the processors are as many as
            // play's own workers, the last two cases both match, and the later figure is kept.
            if (c.writers == play_default) goals.play_x_before = fps / before;
        }
    }
    // The last play leaves its own modules loaded; they go too, and the session ends with none.
    // Gauge and module ids the caller held are of no use after this.
    unload_every_module(s);
}

void print_goal(const std::string& what, double figure, const char* goal, bool met,
                const std::string& also = "") {
    char text[200];
    // A line longer than the buffer is cut by snprintf, never written past its end.
    std::snprintf(text, sizeof text, "%-34s %8.1f x  %-26s %-8s %s", what.c_str(), figure, goal,
                  met ? "met" : "not met", also.c_str());
    std::string line = text;
    // The padded columns end in spaces when `also` is empty; they are taken off.
    line.erase(line.find_last_not_of(' ') + 1);
    std::printf("%s\n", line.c_str());
}

// Makes the remark printed after a goal, such as "(unguarded 6.3 x)".
std::string ratio_text(const char* what, double figure) {
    char text[64];
    std::snprintf(text, sizeof text, "(%s %.1f x)", what, figure);
    return text;
}

// The goals, each with this run's figure: the summary of everything above.
void report_goals(const GoalFigures& g) {
    std::printf("\n%-34s %10s  %s\n", "goals", "this run", "goal");
    print_goal("moving cycle", g.moving_x_memcpy, "<= 10 x memcpy", g.moving_x_memcpy <= 10);
    print_goal("steady cycle", g.steady_x_callbacks, "<= 4 x callbacks", g.steady_x_callbacks <= 4,
               ratio_text("unguarded", g.steady_x_unguarded));
    for (const auto& [k, ratio] : g.composition_x_memcpy) {
        // Looked up with find and not with [], since the map is constant here and the side-by-side
        // course never fills it.
        const auto kept = g.kept_x_memcpy.find(k);
        print_goal("composition, scale " + std::to_string(k), ratio, "<= 5 x memcpy", ratio <= 5,
                   kept != g.kept_x_memcpy.end() ? ratio_text("kept pictures", kept->second) : "");
    }
    print_goal("play, frames a second", g.play_x_before, ">= 10 x one thread before",
               g.play_x_before >= 10);
    std::printf("%-34s %8d cycles  %-21s %s\n", "feed datagram shown", g.feed.latency_cycles,
                "the next cycle", g.feed.latency_cycles <= 1 ? "met" : "not met");
    // The share is a fraction of a panel cycle, so 0.031 prints as 3.1 %; the line is left out
    // when it was not measured.
    if (g.feed.panelfeed_share) {
        // The cycle with the lamp measured faster than without it: the difference lies
        // within this run's noise, which says nothing of the goal either way.
        const double share = *g.feed.panelfeed_share;
        std::printf("%-34s %8.1f %%       %-21s %s\n", "panelfeed per cycle", 100 * share,
                    "< 5 % of the panel's",
                    share < 0      ? "unclear: within the noise (a longer --seconds measures it)"
                    : share < 0.05 ? "met"
                                   : "not met");
    }
}

// Lists the modules' paths. The extension has to be exactly ".gau", so a file ending in ".GAU" is
// passed over.
std::vector<std::string> module_files(const std::filesystem::path& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() == ".gau") files.push_back(entry.path().generic_string());
    }
    // With an error code the iterator of a folder that cannot be opened is simply at its end, so
    // the loop does nothing and the error is found here. It is tested before the empty list, which
    // would otherwise give the wrong reason.
    if (ec)
        throw Error{.file = dir.generic_string(),
                    .message = "cannot list the folder (" + ec.message() + ")"};
    if (files.empty()) throw Error{.file = dir.generic_string(), .message = "no .gau files"};
    // A folder is listed in no particular order; sorting gives the same order of gauges on every
    // run, and so the same phases and layout.
    std::sort(files.begin(), files.end());
    return files;
}

// Loads what can be loaded; a module that cannot is left out with a note.
std::vector<ModuleId> load_all(Session& s, const std::vector<std::string>& files) {
    std::vector<ModuleId> modules;
    for (const std::string& file : files) {
        try {
            modules.push_back(s.load_module(file));
        } catch (const Error& e) {
            std::fprintf(stderr, "panelhost: %s (left out)\n", format_error(e).c_str());
        }
    }
    return modules;
}

// Returns the modules with a gauge that faulted; they are left out of the
// whole panel, and the rest go on.
std::vector<ModuleId> report_each_gauge(Session& s, const std::vector<std::string>& files,
                                        const std::vector<ModuleId>& modules, double seconds) {
    // Each gauge is placed alone, timed steady and then moving, and removed again, so that a cycle
    // holds only that gauge's work. The rates are cycles per second: a cycle of 0.00025 s prints
    // as 4000.
    std::printf("%-14s %-24s %14s %14s\n", "module", "gauge", "steady/s", "moving/s");
    std::vector<ModuleId> left_out;
    for (size_t i = 0; i < modules.size(); ++i) {
        for (const std::string& name : s.gauge_names(modules[i])) {
            try {
                const GaugeId g = s.place_gauge(modules[i], name);
                const double steady = measure_cycle(s, seconds, false).seconds;
                const double moving = measure_cycle(s, seconds, true).seconds;
                std::printf("%-14s %-24s %14.0f %14.0f\n",
                            std::filesystem::path(files[i]).stem().string().c_str(), name.c_str(),
                            1.0 / steady, 1.0 / moving);
                s.remove_gauge(g);
            } catch (const Error& e) {
                std::fprintf(stderr, "panelhost: %s (left out)\n", format_error(e).c_str());
                left_out.push_back(modules[i]);
                // The rest of the module's gauges are not tried, so a module enters left_out only
                // once.
                break;
            }
        }
    }
    return left_out;
}

// Places every gauge of the modules side by side; returns their ids.
std::vector<GaugeId> place_side_by_side(Session& s, const std::vector<ModuleId>& modules,
                                        double scale, const std::vector<ModuleId>& left_out) {
    std::vector<GaugeId> ids;
    double x = 0;
    for (ModuleId m : modules) {
        if (std::find(left_out.begin(), left_out.end(), m) != left_out.end()) continue;
        for (const std::string& name : s.gauge_names(m)) {
            ids.push_back(s.place_gauge(m, name, x, 0, scale));
            // The next gauge starts where this one ends. At scale 0.5, bitmaps 200 and 300 pixels
            // wide lie at 0 and 100, and a third would start at 250.
            x += s.gauge_size(ids.back()).x * scale;
        }
    }
    return ids;
}

// The same gauges side by side as a panel.cfg window, each as wide as it is
// placed (its height follows its bitmap's aspect).
std::string side_by_side_config(Session& s, const std::vector<std::string>& files,
                                const std::vector<ModuleId>& modules, double scale,
                                const std::vector<ModuleId>& left_out,
                                const std::vector<GaugeId>& placed) {
    std::string text = "[Window00]\n";
    double x = 0;
    size_t n = 0;
    for (size_t i = 0; i < modules.size(); ++i) {
        if (std::find(left_out.begin(), left_out.end(), modules[i]) != left_out.end()) continue;
        for (const std::string& name : s.gauge_names(modules[i])) {
            // The gauges are walked in the same order as in place_side_by_side, with the same
            // modules skipped, so the nth name belongs to the nth placed id. A change to one loop
            // has to be made in the other.
            const double width = s.gauge_size(placed.at(n)).x * scale;
            char line[512];
            // For a first gauge 300 pixels wide at scale 0.5 the line reads "gauge00=module!name,
            // 0, 0, 150". A gauge that shrinks to less than a pixel is still written one pixel
            // wide.
            std::snprintf(line, sizeof line, "gauge%02zu=%s!%s, %.0f, 0, %.0f\n", n++,
                          std::filesystem::path(files[i]).stem().string().c_str(), name.c_str(), x,
                          std::max(1.0, std::round(width)));
            text += line;
            // Positions advance by rounded widths, so the written numbers stay whole; they may
            // drift a little from the unrounded places of the session's own gauges.
            x += std::round(width);
        }
    }
    return text;
}

int bench_builtin(Session& s, const BenchOptions& o) {
    const std::vector<std::string> files = module_files(o.gauges_dir);
    const std::vector<ModuleId> modules = load_all(s, files);
    std::printf("one panel cycle = update, generate, draw; %s s per figure\n\n",
                format_double(o.seconds).c_str());
    // Comes before the gauges are placed together, because each is to be measured with the others
    // absent, and because the modules that fault here are left out of everything that follows.
    const std::vector<ModuleId> left_out = report_each_gauge(s, files, modules, o.seconds);
    GoalFigures goals;
    const std::vector<GaugeId> gauges = place_side_by_side(s, modules, o.scale, left_out);
    std::printf("\n%-14s %zu gauges side by side, drawn %g times their size\n", "whole panel",
                gauges.size(), o.scale);
    report_cycles(s, o.seconds, goals);
    // The gauges' own images do not depend on the scale; the composition does.
    Picture picture{[&](int k, Image& into) {
                        // The gauges have to be placed anew on every call, since the scale may
                        // differ from the last one's. Both the step from gauge to gauge and their
                        // size grow with k, so the picture keeps its layout. The placements of the
                        // last call stay in force on the session.
                        double x = 0;
                        for (GaugeId g : gauges) {
                            s.set_placement(g, x, 0, o.scale * k, o.scale * k);
                            x += s.gauge_size(g).x * o.scale * k;
                        }
                        s.draw_panel(into);
                    },
                    "draw_panel"};
    report_composition(picture, o.seconds, goals);
    report_png_settings(picture.at(1), o.seconds);
    goals.feed = report_feed(
        s, [&] { return picture.at(1); }, o);
    // play needs a panel.cfg: the same gauges side by side, at the same scale.
    const ScratchFolder scratch;
    const std::filesystem::path cfg = scratch.path() / "panel.cfg";
    // Needs the modules' names and the gauges' sizes, so it has to be made while they are still
    // loaded, before report_play.
    const std::string text = side_by_side_config(s, files, modules, o.scale, left_out, gauges);
    write_file(cfg.string(), std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    report_play(s, cfg, std::nullopt, o.gauges_dir, o.seconds, goals);
    report_goals(goals);
    return EXIT_DONE;
}

int bench_panel(Session& s, const BenchOptions& o) {
    const designer::PanelConfig config = designer::load_panel_config(*o.panel);
    // The whole configuration goes on the session, so the cycle figures cover the gauges of every
    // window, while the composition figures below cover only the chosen one.
    Panel panel(s, o.gauges_dir);
    panel.add_config(config, o.panel->generic_string());
    if (panel.windows().empty())
        throw Error{.file = o.panel->generic_string(), .message = "no [WindowNN] section"};
    // Without a window number the first window of the file is measured.
    const PanelWindow* window = &panel.windows().front();
    if (o.window) {
        window = panel.window_numbered(*o.window);
        if (window == nullptr) {
            throw Error{.file = o.panel->generic_string(),
                        .message = designer::no_window_text(o.window, panel.window_numbers())};
        }
    }
    std::printf("one panel cycle = update, generate, draw; %s s per figure\n",
                format_double(o.seconds).c_str());
    std::printf("\n%s: %zu gauges on the session, %zu in the window\n",
                o.panel->generic_string().c_str(), s.gauges().size(), window->gauges.size());
    GoalFigures goals;
    report_cycles(s, o.seconds, goals);
    // Scale k: the window k times larger, each gauge's rectangle with it.
    // Their maps are made once for each scale, as a window makes them once.
    std::map<int, std::vector<std::pair<AxisMap, AxisMap>>> maps;
    Picture picture{[&](int k, Image& into) {
                        std::vector<std::pair<AxisMap, AxisMap>>& at_k = maps[k];
                        // The maps of a scale are made on its first drawing, which
                        // report_composition does before it starts its clock, so the timed
                        // drawings only look them up. A gauge 150 wide at scale 2 gets a map of
                        // 300 output columns onto its bitmap's columns.
                        if (at_k.empty()) {
                            for (const PlacedGauge& g : window->gauges) {
                                at_k.emplace_back(nearest_axis(g.rect.width * k, g.bitmap.width),
                                                  nearest_axis(g.rect.height * k, g.bitmap.height));
                            }
                        }
                        const designer::PixelSize size = panel.image_size(*window);
                        // The background is laid down first, at k times the window's size, and the
                        // gauges follow in the window's order, so a later one covers an earlier
                        // one where they overlap.
                        make_blank(into, size.width * k, size.height * k, window->background);
                        for (size_t i = 0; i < window->gauges.size(); ++i) {
                            const PlacedGauge& g = window->gauges[i];
                            // Every gauge is resampled in full on every call, whether its image
                            // changed or not; report_kept_composition measures the other way,
                            // which skips unchanged gauges.
                            draw_resampled(into, s.gauge_image(g.id), g.rect.x * k, g.rect.y * k,
                                           at_k[i].first, at_k[i].second, into.bounds());
                        }
                    },
                    "all resampled"};
    report_composition(picture, o.seconds, goals);
    report_kept_composition(s, panel, *window, o.seconds, goals);
    report_png_settings(picture.at(1), o.seconds);
    goals.feed = report_feed(
        s, [&] { return picture.at(1); }, o);
    // Stays behind all measurements that use the panel or its window, because it unloads the
    // modules their gauges come from; only the printing of the figures comes after it.
    report_play(s, *o.panel, o.window, o.gauges_dir, o.seconds, goals);
    report_goals(goals);
    return EXIT_DONE;
}

}  // namespace

int run_bench(Session& session, const BenchOptions& options) {
    return options.panel ? bench_panel(session, options) : bench_builtin(session, options);
}

}  // namespace host
