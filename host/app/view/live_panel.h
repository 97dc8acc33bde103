#pragma once

// The panel behind the live window: one window of a panel.cfg, or one gauge,
// placed from private copies of the module files. When a module's original
// changes, only that module's gauges are killed, the module unloaded, a fresh
// copy loaded and its gauges placed again where they were, in the same session:
// the simulator model (variables, toggles) and the failures stay as they are.
// When the panel file itself changes, the whole panel is built again in a new
// session (one per process) that takes over the last one's model and failures.
// A module or gauge that cannot be used leaves the rest of the panel placed,
// says why in errors(), and is tried again at its file's next change.

#include <filesystem>
#include <map>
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
    LivePanel(ModulePlatform& platform, HostOptions options, ViewSource source,
              std::filesystem::path private_dir);
    ~LivePanel();
    LivePanel(const LivePanel&) = delete;
    LivePanel& operator=(const LivePanel&) = delete;

    // Places everything from fresh copies in a new session that starts from
    // this model and these failures.
    void load(const SimulatorModel& model, const ActiveFailures& failures);
    // Every module loaded again from a fresh copy, as a change of each would.
    void reload();
    // Takes the originals that changed and have settled since they were last
    // taken: a changed module is loaded again, a changed panel file builds the
    // whole panel again. Returns the files taken (none: nothing changed).
    std::vector<std::filesystem::path> take_changes();

    Session& session() { return *session_; }
    const Session& session() const { return *session_; }
    const Panel& panel() const { return *panel_; }
    // The window shown, or null when there is none to show.
    const PanelWindow* window() const;
    // One line for each module, gauge or file that could not be used.
    std::vector<std::string> errors() const;
    std::vector<ShownGauge> shown_gauges() const;
    // The files the load came from: the panel file and the module originals.
    const std::vector<std::filesystem::path>& originals() const { return originals_; }
    int loads() const { return generation_; }
    // The gauges placed since the last call, which have run no cycle yet: a
    // paused window runs one for each, so that a reloaded gauge is drawn.
    std::vector<GaugeId> take_new_gauges();

    // The lines a recorded script starts with, to build this panel again from
    // a script written at `script_file`.
    std::vector<std::string> script_opening(const std::filesystem::path& script_file) const;

private:
    // A placement whose module or gauge could not be used yet.
    struct Waiting {
        size_t window = 0;
        size_t index = 0;  // its place in the window's drawing order
        designer::GaugePlacement placement{};
    };
    void place_panel();
    void place_one_gauge();
    void place(size_t window, size_t index, const designer::GaugePlacement& placement);
    void reload_module(const std::string& module);
    std::filesystem::path original_of(const std::string& module) const;

    ModulePlatform& platform_;
    HostOptions options_;
    ViewSource source_;
    std::filesystem::path private_dir_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<Panel> panel_;
    std::filesystem::path copies_;
    std::string source_name_;  // what placement errors call the panel or module file
    std::optional<size_t> shown_window_;
    std::vector<std::string> file_errors_;  // the panel file's and its windows'
    std::map<std::string, std::vector<std::string>> module_errors_;
    std::vector<Waiting> waiting_;
    std::vector<std::string> modules_;  // the module names placements use, once each
    std::vector<std::filesystem::path> originals_;
    std::vector<GaugeId> new_gauges_;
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
        return exception_message(e);
    }
}

}  // namespace host::view
