#pragma once

// The panel behind the live window: one window of a panel.cfg, or one gauge,
// placed from private copies of the module files, and placed again from fresh
// copies whenever the originals change. Each load is a new host session (one
// module file, one set of records, one session per process) that takes over the
// simulator model (variables, event table, texts) and the active failures of
// the last one. A module or gauge that cannot be used leaves the rest of the
// panel placed and says why in errors().

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "error.h"
#include "module_watch.h"
#include "panel.h"
#include "scenario_recorder.h"
#include "session.h"

namespace host::view {

struct ViewSource {
    std::filesystem::path panel_file;   // a panel.cfg, or empty for one gauge:
    std::filesystem::path module_file;  // its module file
    std::string gauge_name;             // and its name
    std::filesystem::path gauges_dir;   // where a panel's MODULE.gau files are
    std::optional<uint32_t> window;     // the panel's [WindowNN]; none: the first
};

class LivePanel {
public:
    // `private_dir` holds the copies; it is removed when the panel goes.
    LivePanel(ModulePlatform& platform, HostOptions options, ViewSource source, std::filesystem::path private_dir);
    ~LivePanel();
    LivePanel(const LivePanel&) = delete;
    LivePanel& operator=(const LivePanel&) = delete;

    // Places everything from fresh copies in a new session that starts from
    // this model and these failures.
    void load(const SimulatorModel& model, const ActiveFailures& failures);
    // The same, keeping the current session's model and failures.
    void reload();
    // True when an original file changed and has settled since the last load.
    bool originals_changed() { return watch_.poll(); }

    Session& session() { return *session_; }
    const Session& session() const { return *session_; }
    const Panel& panel() const { return *panel_; }
    // The window shown, or null when there is none to show.
    const PanelWindow* window() const;
    // One line for each module, gauge or file that could not be used.
    const std::vector<std::string>& errors() const { return errors_; }
    std::vector<ShownGauge> shown_gauges() const;
    // The files the load came from: the panel file and the module originals.
    const std::vector<std::filesystem::path>& originals() const { return originals_; }
    int loads() const { return generation_; }

    // The lines a recorded script starts with, to build this panel again from
    // a script written at `script_file`.
    std::vector<std::string> script_opening(const std::filesystem::path& script_file) const;

private:
    void place_panel(const std::filesystem::path& copies);
    void place_one_gauge(const std::filesystem::path& copies);

    ModulePlatform& platform_;
    HostOptions options_;
    ViewSource source_;
    std::filesystem::path private_dir_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<Panel> panel_;
    std::optional<size_t> shown_window_;
    std::vector<std::string> errors_;
    std::vector<std::filesystem::path> originals_;
    ModuleWatch watch_;
    int generation_ = 0;
};

// Runs `action`; an error of the host comes back as its one line.
template <typename Action>
std::optional<std::string> attempt(Action&& action) {
    try {
        action();
        return std::nullopt;
    } catch (const Error& e) {
        return format_error(e);
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

}  // namespace host::view
