#pragma once

// What the panelhost commands share: the host options, the simulator model and
// the warnings of a session, as the command line asks for them.

#include <exception>
#include <memory>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "feed.h"
#include "session.h"

namespace host {

// The font folders searched: --font-dir ones first, then "fonts" beside
// panelhost.exe (where the release keeps the faces it draws with), then the
// system's.
// A file or folder beside panelhost.exe, named as messages show it.
std::string beside_program(const CommandHost& host, const std::string& name);

HostOptions options_for(const CommandLine& line, const CommandHost& host);

// The model file named with --model, else simulator-model.txt beside the
// program if there is one; returns the file read, "" when there is none.
std::string load_model(const CommandLine& line, const CommandHost& host, SimulatorModel& model);

// The model, the --set values and the --fail keys on the session.
void prepare_model(Session& session, const CommandLine& line, const CommandHost& host);

// The gauges folder: --gauges DIR, else "gauges" beside panelhost.exe, so that
// the default works from any working directory.
std::string gauges_dir(const CommandLine& line, const CommandHost& host);

// A session over a platform of its own, the model prepared from the command line.
struct CommandSession {
    std::unique_ptr<ModulePlatform> platform;
    std::unique_ptr<Session> session;
};
CommandSession open_session(const CommandLine& line, const CommandHost& host);

// What a file named on the command line holds, told by its first bytes and
// never by its name: a module starts with "MZ" (a release's panel lines come
// as panel.cfg-lines.txt, a module may be named .dll).
enum class FileKind { unreadable, module, text };
FileKind file_kind(const std::string& path);

// The commands' refusals of a file of the wrong kind, exit code 2, with what
// to run instead.
[[noreturn]] void refuse_module_as_text(const std::string& command, const std::string& path,
                                        const std::string& wanted);
[[noreturn]] void refuse_text_as_module(const std::string& command, const std::string& path);

// A warning for each --set of a variable that no placed gauge reads and the
// model does not know (naming the nearest known ones), and for each --fail of
// a failure no placed gauge lists: a typo would otherwise change nothing.
void warn_unused_options(Session& session, const CommandLine& line);

void print_warnings(const Session& session, size_t from = 0);
// "panelhost: file:line: message" on standard error, the one line an error gets.
void print_error(const Error& error);

// The live feed of --feed, listening (said on standard error); null without --feed.
std::unique_ptr<feed::Feed> open_feed(const CommandLine& line, const CommandHost& host);
// A note of the feed's on standard error, as "panelhost: NOTE".
void print_feed_note(const std::string& note);

// Whether standard error is a terminal, so that a progress line may go there.
bool progress_wanted(const CommandHost& host);

// Runs f on the session; the session's warnings come first on standard error,
// before the error line when f fails.
template <typename F>
void with_warnings(const Session& session, F&& f) {
    try {
        f();
    } catch (...) {
        print_warnings(session);
        throw;
    }
    print_warnings(session);
}

}  // namespace host
