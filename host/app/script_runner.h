#pragma once

// Runs a scenario script against a host session: places the gauges, drives
// them as the simulator and a person would, and checks what they show. The
// first failed expectation or unusable command ends the run: it is thrown as
// an Error located at its script line (or at the panel.cfg line it came from).

#include <filesystem>
#include <functional>

#include "feed.h"
#include "script.h"
#include "session.h"

namespace host {

// The checks a run made: each expect that held, and the one that did not.
struct CheckTally {
    size_t passed = 0;
    size_t failed = 0;
};

struct ScriptOptions {
    std::filesystem::path gauges_dir;  // where MODULE.gau files are
    std::filesystem::path out_dir;     // relative snapshots go here; empty: the script's folder
    // expect snapshot copies the snapshot over its reference instead of comparing.
    bool refresh_references = false;
    // Snapshots are encoded and written on this many worker threads while the
    // script goes on (FrameWriter), each file exactly as the calling thread
    // writes it; 0: on the calling thread, before the next command. Every
    // snapshot is written before an expect snapshot reads one and before the
    // run returns.
    unsigned snapshot_writers = 0;
    // Told before each command: how many of how many have run, and the line
    // of the one that starts; none: nobody is told.
    std::function<void(size_t done, size_t total, int line)> progress;
    // The live feed that `wait` takes datagrams from; none: `wait` stops the
    // run. Its notes (the feed lost, a malformed datagram) go to `feed_note`.
    feed::Feed* feed = nullptr;
    std::function<void(const std::string&)> feed_note;
    // Counted into, when given.
    CheckTally* tally = nullptr;
    // The snapshot files the run's expect snapshot lines name, when known
    // before it runs; none: every snapshot is remembered for them.
    const std::vector<std::string>* expected_snapshots = nullptr;
};

// `source` is what messages call the script, `folder` where its relative
// panel paths (and, without out_dir, snapshot paths) are taken from.
void run_script(Session& session, const designer::Script& script, const std::string& source,
                const std::filesystem::path& folder, const ScriptOptions& options);

// Commands handed out a batch at a time, for a run too long to hold at once:
// a played trace makes each row's commands when the row comes. `next` fills
// the batch and returns false when nothing is left; `total` is the number of
// commands in all, for the progress.
struct CommandBatches {
    size_t total = 0;
    std::function<bool(std::vector<designer::Command>& batch)> next;
};
void run_script(Session& session, const CommandBatches& batches, const std::string& source,
                const std::filesystem::path& folder, const ScriptOptions& options);

// Reads and runs a script file; a syntax error has EXIT_USAGE.
void run_script_file(Session& session, const std::filesystem::path& file,
                     const ScriptOptions& options);

}  // namespace host
