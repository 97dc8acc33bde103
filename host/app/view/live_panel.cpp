#include "live_panel.h"

#include <set>
#include <system_error>

#include "panel_config.h"
#include "placement.h"
#include "text.h"

namespace host::view {

LivePanel::LivePanel(ModulePlatform& platform, HostOptions options, ViewSource source,
                     std::filesystem::path private_dir)
    : platform_(platform),
      options_(std::move(options)),
      source_(std::move(source)),
      private_dir_(std::move(private_dir)) {}

LivePanel::~LivePanel() {
    panel_.reset();
    session_.reset();  // lets every copy go before the folder is removed
    std::error_code ec;
    std::filesystem::remove_all(private_dir_, ec);
}

void LivePanel::load(const SimulatorModel& model, const ActiveFailures& failures) {
    // One session per process: the old one goes (its modules unloaded) before
    // the new one starts.
    const SimulatorModel kept_model = model;
    const ActiveFailures kept_failures = failures;
    panel_.reset();
    session_.reset();
    std::error_code ec;
    const std::filesystem::path old_copies = private_dir_ / ("load-" + std::to_string(generation_));
    std::filesystem::remove_all(old_copies, ec);

    ++generation_;
    const std::filesystem::path copies = private_dir_ / ("load-" + std::to_string(generation_));
    session_ = std::make_unique<Session>(platform_, options_);
    session_->model() = kept_model;
    for (uint32_t key : kept_failures) session_->set_failure(key, true);
    panel_ = std::make_unique<Panel>(*session_, copies);
    errors_.clear();
    shown_window_.reset();
    if (source_.panel_file.empty()) {
        place_one_gauge(copies);
    } else {
        place_panel(copies);
    }
}

void LivePanel::reload() {
    const SimulatorModel model = session_ ? session_->model() : SimulatorModel{};
    const ActiveFailures failures = session_ ? session_->failures() : ActiveFailures{};
    load(model, failures);
}

void LivePanel::place_panel(const std::filesystem::path& copies) {
    originals_ = {source_.panel_file};
    const std::string config_source = source_.panel_file.generic_string();
    // The watch starts before the copies are made: a build that writes a file
    // after its stamp was taken is seen at the next poll.
    std::optional<designer::PanelConfig> config;
    const auto parsed = designer::load_panel_config(source_.panel_file);
    if (const auto* e = std::get_if<designer::ParseError>(&parsed)) {
        errors_.push_back(designer::error_message(*e));
        watch_.watch(originals_);
        return;
    }
    config = std::get<designer::PanelConfig>(parsed);
    std::set<std::string> modules;
    for (const designer::PanelWindow& w : config->windows) {
        for (const designer::GaugePlacement& p : w.gauges) {
            if (designer::is_plain_module_name(p.module)) modules.insert(p.module);
        }
    }
    for (const std::string& m : modules) originals_.push_back(designer::gauge_module_path(source_.gauges_dir, m));
    watch_.watch(originals_);
    copy_files({originals_.begin() + 1, originals_.end()}, copies);

    for (const designer::PanelWindow& w : config->windows) {
        size_t index = 0;
        if (auto e = attempt([&] { index = panel_->add_window(w.number, w.size_mm, config_source, w.line); })) {
            errors_.push_back(*e);
            continue;
        }
        if (!shown_window_ && (!source_.window || *source_.window == w.number)) shown_window_ = index;
        for (const designer::GaugePlacement& p : w.gauges) {
            if (auto e = attempt([&] { panel_->place(index, p, config_source); })) errors_.push_back(*e);
        }
    }
    if (!shown_window_) {
        errors_.push_back(config_source + ": " +
                          (source_.window ? "no window " + std::to_string(*source_.window) : "no window"));
    }
}

void LivePanel::place_one_gauge(const std::filesystem::path& copies) {
    originals_ = {source_.module_file};
    watch_.watch(originals_);
    copy_files(originals_, copies);
    designer::GaugePlacement p{};
    p.module = source_.module_file.stem().string();
    p.gauge_name = source_.gauge_name;
    p.line = 1;
    const std::string source = source_.module_file.generic_string();
    shown_window_ = panel_->add_window(std::nullopt, std::nullopt, source, 0);
    if (auto e = attempt([&] { panel_->place(*shown_window_, p, source); })) errors_.push_back(*e);
}

const PanelWindow* LivePanel::window() const {
    if (!panel_ || !shown_window_) return nullptr;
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
        lines.push_back("# replay: panelhost run SCRIPT --gauges " + source_.module_file.parent_path().generic_string());
        lines.push_back("gauge " + script_quoted(module + "!" + source_.gauge_name) + " at 0,0");
        return lines;
    }
    // Relative to the script's folder, where the script language takes it from.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(script_file, ec).parent_path();
    std::filesystem::path panel = std::filesystem::absolute(source_.panel_file, ec);
    const std::filesystem::path relative = std::filesystem::relative(panel, folder, ec);
    if (!ec && !relative.empty()) panel = relative;
    if (!source_.gauges_dir.empty()) {
        lines.push_back("# replay: panelhost run SCRIPT --gauges " + source_.gauges_dir.generic_string());
    }
    lines.push_back("panel " + script_quoted(panel.generic_string()));
    return lines;
}

}  // namespace host::view
