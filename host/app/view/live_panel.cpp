/*
 * Builds a panel on private copies of gauge modules and keeps it in step with the originals.
 * load() makes a new session and runs place_panel() or place_one_gauge(); both hand gauges to
 * place(), which puts a failed one in waiting_ and its reason in module_errors_. take_changes()
 * polls the watch and either loads everything again or calls reload_module(), which sends that
 * module's waiting gauges back through place(). load() must come before session(), panel() or
 * take_new_gauges(), since the pointers they follow are null until then.
 */
#include "live_panel.h"

#include <algorithm>
#include <system_error>

#include "panel_config.h"
#include "placement.h"

namespace host::view {

LivePanel::LivePanel(ModulePlatform& platform, HostOptions options, ViewSource source,
                     std::filesystem::path private_dir)
    : platform_(platform),
      options_(std::move(options)),
      source_(std::move(source)),
      private_dir_(std::move(private_dir)),
      copies_(private_dir_ / "copies") {}

LivePanel::~LivePanel() {
    // Reset by hand because members are destroyed only after this body has run, which would be too
    // late for the folder's removal below.
    panel_.reset();
    session_.reset();  // lets every copy go before the folder is removed
    std::error_code ec;
    std::filesystem::remove_all(private_dir_, ec);
}

void LivePanel::load(const SimulatorModel& model, const ActiveFailures& failures) {
    // One session per process: the old one goes (its modules unloaded) before
    // the new one starts.
    const SimulatorModel kept_model = model;
    // Copied, like the model, because the caller may pass references into the session destroyed
    // just below.
    const ActiveFailures kept_failures = failures;
    panel_.reset();
    session_.reset();
    std::error_code ec;
    std::filesystem::remove_all(copies_, ec);

    ++generation_;
    // These ids came from the session that is gone.
    new_gauges_.clear();
    session_ = std::make_unique<Session>(platform_, options_);
    session_->model() = kept_model;
    for (uint32_t key : kept_failures) session_->set_failure(key, true);
    // Messages name the originals, never the copies.
    panel_ = std::make_unique<Panel>(
        *session_, copies_,
        source_.panel_file.empty() ? source_.module_file.parent_path() : source_.gauges_dir);
    file_errors_.clear();
    module_errors_.clear();
    waiting_.clear();
    shown_window_.reset();
    if (source_.panel_file.empty()) {
        place_one_gauge();
    } else {
        place_panel();
    }
}

std::filesystem::path LivePanel::original_of(const std::string& module) const {
    if (source_.panel_file.empty()) return source_.module_file;
    return designer::gauge_module_path(source_.gauges_dir, module);
}

void LivePanel::place(size_t window, size_t index, const designer::GaugePlacement& placement) {
    // A failure does not leave this method: the placement waits with its window and index until
    // reload_module() tries it again.
    if (auto e = attempt([&] { panel_->place(window, placement, source_name_, index); })) {
        std::vector<std::string>& lines = module_errors_[placement.module];
        // Several gauges of one module often fail for the same reason, which is then listed once.
        if (std::find(lines.begin(), lines.end(), *e) == lines.end()) lines.push_back(*e);
        waiting_.push_back({window, index, placement});
        return;
    }
    const std::vector<PlacedGauge>& gauges = panel_->windows()[window].gauges;
    // The index can lie past the end while other gauges of the window still wait. With index 3 and
    // two gauges after placing, the clamp reads entry 1, the last.
    new_gauges_.push_back(gauges[std::min(index, gauges.size() - 1)].id);
}

std::vector<GaugeId> LivePanel::take_new_gauges() {
    std::vector<GaugeId> out;
    out.swap(new_gauges_);
    // A gauge placed and taken off again since is not asked for.
    const std::vector<GaugeId> placed = session_->gauges();
    std::erase_if(
        out, [&](GaugeId g) { return std::find(placed.begin(), placed.end(), g) == placed.end(); });
    return out;
}

void LivePanel::place_panel() {
    originals_ = {source_.panel_file};
    modules_.clear();
    source_name_ = source_.panel_file.generic_string();
    std::optional<designer::PanelConfig> loaded;
    if (auto e = attempt([&] { loaded = designer::load_panel_config(source_.panel_file); })) {
        file_errors_.push_back(*e);
        // With no modules known yet, only the panel file is watched; its next settled change
        // brings a full load.
        watch_.watch(originals_);
        return;
    }
    const designer::PanelConfig& config = *loaded;
    for (const designer::PanelWindow& w : config.windows) {
        for (const designer::GaugePlacement& p : w.gauges) {
            const bool known =
                std::find(modules_.begin(), modules_.end(), p.module) != modules_.end();
            // A name that is not plain is never turned into a path to watch or copy, but its gauge
            // still goes through place() below, which reports any error.
            if (designer::is_plain_module_name(p.module) && !known) modules_.push_back(p.module);
        }
    }
    for (const std::string& m : modules_) originals_.push_back(original_of(m));
    // The watch starts before the copies are made: a build that writes a file
    // after its stamp was taken is seen at the next poll.
    watch_.watch(originals_);
    // The first entry is the panel file, which is read where it is, so only the modules after it
    // are copied.
    copy_files({originals_.begin() + 1, originals_.end()}, copies_);

    for (const designer::PanelWindow& w : config.windows) {
        size_t window = 0;
        const auto add = [&] {
            window =
                panel_->add_window(w.number, w.size_mm, source_name_, w.line, w.background_color);
        };
        if (auto e = attempt(add)) {
            file_errors_.push_back(*e);
            // The gauges of a window that could not be added are not put in waiting_, so they
            // return only with the next full load.
            continue;
        }
        // Without a requested number this picks the first window that could be added.
        if (!shown_window_ && (!source_.window || *source_.window == w.number))
            shown_window_ = window;
        for (const designer::GaugePlacement& p : w.gauges)
            place(window, panel_->windows()[window].gauges.size(), p);
    }
    if (!shown_window_) {
        file_errors_.push_back(
            source_name_ + ": " +
            designer::no_window_text(source_.window, designer::window_numbers(config)));
    }
}

void LivePanel::place_one_gauge() {
    originals_ = {source_.module_file};
    source_name_ = source_.module_file.generic_string();
    designer::GaugePlacement p{};
    p.module = source_.module_file.stem().string();
    p.gauge_name = source_.gauge_name;
    p.line = 1;
    modules_ = {p.module};
    watch_.watch(originals_);
    copy_files(originals_, copies_);
    shown_window_ = panel_->add_window(std::nullopt, std::nullopt, source_name_, 0);
    place(*shown_window_, 0, p);
}

void LivePanel::reload_module(const std::string& module) {
    // Gauges come off before the copy is replaced, since Windows does not let a loaded module's
    // file be overwritten.
    for (const TakenOffGauge& t : panel_->take_off_module(module))
        waiting_.push_back({t.window, t.index, t.placement});
    copy_files({original_of(module)}, copies_);
    // Cleared before placing, so that only failures of the fresh copy are listed.
    module_errors_.erase(module);
    // Gathered in a list of its own because place() appends to waiting_ on failure, which would
    // upset a loop over it.
    std::vector<Waiting> again;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->placement.module == module) {
            again.push_back(*it);
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    // In drawing order, so that each lands where it was among the others.
    std::sort(again.begin(), again.end(), [](const Waiting& a, const Waiting& b) {
        // If gauges 1 and 3 of four wait, two are left; placing 1 makes three, and only then is
        // position 3 the end.
        return a.window != b.window ? a.window < b.window : a.index < b.index;
    });
    for (const Waiting& w : again) place(w.window, w.index, w.placement);
}

// The session and the panel file's last reading are kept; only modules are replaced.
void LivePanel::reload() {
    for (const std::string& m : std::vector<std::string>(modules_)) reload_module(m);
}

std::vector<std::filesystem::path> LivePanel::take_changes() {
    const std::vector<std::filesystem::path> changed = watch_.settled_changes();
    if (changed.empty()) return changed;
    // A full load copies every module afresh, so module changes found in the same poll need no
    // separate reload.
    if (!source_.panel_file.empty() &&
        std::find(changed.begin(), changed.end(), source_.panel_file) != changed.end()) {
        const SimulatorModel model = session_->model();
        const ActiveFailures failures = session_->failures();
        load(model, failures);
        return changed;
    }
    for (const std::string& m : std::vector<std::string>(modules_)) {
        if (std::find(changed.begin(), changed.end(), original_of(m)) != changed.end())
            reload_module(m);
    }
    return changed;
}

std::vector<std::string> LivePanel::errors() const {
    std::vector<std::string> lines = file_errors_;
    // The map gives these in order of module name, not of failure.
    for (const auto& [module, module_lines] : module_errors_)
        lines.insert(lines.end(), module_lines.begin(), module_lines.end());
    return lines;
}

const PanelWindow* LivePanel::window() const {
    if (!panel_ || !shown_window_) return nullptr;
    // Points into the panel's own list, so it must not be kept across a load().
    return &panel_->windows().at(*shown_window_);
}

std::vector<ShownGauge> LivePanel::shown_gauges() const {
    std::vector<ShownGauge> out;
    if (const PanelWindow* w = window()) {
        for (const PlacedGauge& g : w->gauges) out.push_back({g.id, g.name});
    }
    return out;
}

std::vector<std::string> LivePanel::script_opening(const std::filesystem::path& script_file) const {
    std::vector<std::string> lines = {"# recorded by panelhost view"};
    if (source_.panel_file.empty()) {
        const std::string module = source_.module_file.stem().string();
        lines.push_back("# replay: panelhost run SCRIPT --gauges " +
                        source_.module_file.parent_path().generic_string());
        lines.push_back("gauge " + script_quoted(module + "!" + source_.gauge_name) + " at 0,0");
        return lines;
    }
    // Relative to the script's folder, where the script language takes it from.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(script_file, ec).parent_path();
    std::filesystem::path panel = std::filesystem::absolute(source_.panel_file, ec);
    const std::filesystem::path relative = std::filesystem::relative(panel, folder, ec);
    // No relative path exists between two drives, for example; the absolute one then stays.
    if (!ec && !relative.empty()) panel = relative;
    if (!source_.gauges_dir.empty()) {
        lines.push_back("# replay: panelhost run SCRIPT --gauges " +
                        source_.gauges_dir.generic_string());
    }
    lines.push_back("panel " + script_quoted(panel.generic_string()));
    return lines;
}

}  // namespace host::view
