/*
 * Holds the steps that the commands share: making HostOptions from the command line, opening a
 * session with its model, telling modules from text files, opening the feed, and printing warnings
 * and errors on standard error. open_session ties the first of these together: it opens the
 * platform, builds the Session on it and lets prepare_model load the model file before the --set
 * and --fail values are applied. Once a command has done its work, warn_unused_options compares
 * those values with what the placed gauges use. The functions keep no state of their own between
 * calls.
 */
#include "command_support.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <vector>

#include "files.h"
#include "simulator_model.h"
#include "text_format.h"

namespace host {

std::string beside_program(const CommandHost& host, const std::string& name) {
    // With no program folder, or with ".", the bare name remains and is looked up from the current
    // folder.
    return host.program_dir.empty() || host.program_dir == "." ? name
                                                               : host.program_dir + "/" + name;
}

HostOptions options_for(const CommandLine& c, const CommandHost& host) {
    HostOptions o;
    // Traces are played to watch needles move; a still picture shows the value.
    o.rate_limit = c.rate_limit.value_or(c.command == "play");
    // Both inserts go to the front, so the later one wins: with --font-dir A and --font-dir B the
    // order is A, B, the program's fonts folder, then the folders HostOptions starts with.
    if (!host.program_dir.empty())
        o.font_dirs.insert(o.font_dirs.begin(), beside_program(host, "fonts"));
    o.font_dirs.insert(o.font_dirs.begin(), c.font_dirs.begin(), c.font_dirs.end());
    return o;
}

std::string load_model(const CommandLine& c, const CommandHost& host, SimulatorModel& model) {
    std::string path = c.model_file;
    if (path.empty()) {
        const std::string beside = beside_program(host, "simulator-model.txt");
        // Only the file beside the program is tried first, since it may be absent; a --model path
        // goes to load_model_file as given. An empty return value tells prepare_model that no
        // model was loaded.
        if (std::ifstream(beside).good()) path = beside;
    }
    if (!path.empty()) load_model_file(path, model);
    return path;
}

void prepare_model(Session& s, const CommandLine& c, const CommandHost& host) {
    const std::string path = load_model(c, host, s.model());
    // Without a model a click's event changes nothing, which looks like a
    // gauge that does not work.
    if (path.empty()) {
        s.warn(
            "no simulator model file (--model FILE, or simulator-model.txt beside panelhost.exe): "
            "events "
            "change no variable");
    } else if (s.model().holds_nothing()) {
        s.warn(path + ": warning: the simulator model file is empty: events change no variable");
    }
    // Set after the model file is loaded, so that the values of the command line have the last
    // word over its starting values.
    for (const auto& [id, value] : c.variables) s.set_variable(id, value);
    for (uint32_t key : c.failures) s.set_failure(key, true);
}

std::string gauges_dir(const CommandLine& c, const CommandHost& host) {
    return c.gauges_dir.empty() ? beside_program(host, "gauges") : c.gauges_dir;
}

CommandSession open_session(const CommandLine& c, const CommandHost& host) {
    // The Session is built on a reference to the platform, so the platform has to exist first and
    // stay as long as the session. CommandSession carries both to the caller together.
    CommandSession opened{.platform = host.open_platform(c.call_timeout)};
    opened.session = std::make_unique<Session>(*opened.platform, options_for(c, host));
    prepare_model(*opened.session, c, host);
    return opened;
}

FileKind file_kind(const std::string& path) {
    // Tested before the file system is touched, so a path that names a device is never opened
    // here.
    if (device_name(path)) return FileKind::unreadable;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file_path(path), ec)) return FileKind::unreadable;
    std::ifstream in(file_path(path), std::ios::binary);
    char start[2] = {};
    // An empty file fails this read with nothing read and no stream error, and counts as text.
    if (!in.read(start, 2))
        return in.gcount() == 0 && !in.bad() ? FileKind::text : FileKind::unreadable;
    // Executable files of Windows, DLLs included, start with these two letters. Any other start
    // counts as text, with no look at the rest of the file.
    return start[0] == 'M' && start[1] == 'Z' ? FileKind::module : FileKind::text;
}

namespace {

// A path as a command line takes it: quoted when it holds a blank.
std::string command_word(const std::string& path) {
    return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

}  // namespace

void refuse_module_as_text(const std::string& command, const std::string& path,
                           const std::string& wanted) {
    // Only view gets its own suggestion; every other command is pointed to render.
    const std::string suggestion =
        command == "view"
            ? "panelhost view " + command_word(path) + " \"Gauge Name\" shows"
            : "panelhost render " + command_word(path) + " \"Gauge Name\" --out FILE.png draws";
    throw Error{.file = path,
                .message = "is a module, not " + wanted + ": " + suggestion + " one of its gauges",
                .exit_code = EXIT_USAGE};
}

void refuse_text_as_module(const std::string& command, const std::string& path) {
    const std::string suggestion =
        command == "view" ? "panelhost view " + command_word(path) + " shows"
                          : "panelhost render " + command_word(path) + " --out FILE.png draws";
    throw Error{.file = path,
                .message = "is not a module (a module file starts with \"MZ\"); " + suggestion +
                           " a panel configuration",
                .exit_code = EXIT_USAGE};
}

namespace {

// "65, 629 and 638": the nearest of `known` to `id`, fewest edits first.
std::string nearest(uint32_t id, std::vector<uint32_t> known) {
    constexpr size_t MOST = 3;
    const std::string digits = std::to_string(id);
    // Pairs compare by their first part and use the second on a tie, so fewer changed digits count
    // before numeric closeness. For 638, both 629 and 65 are two edits away, and 629 comes first
    // because it differs by 9 and not by 573. The smaller number is subtracted from the larger, so
    // the unsigned difference cannot wrap.
    const auto distance = [&](uint32_t k) {
        return std::pair(edit_distance(digits, std::to_string(k)),
                         k > id ? uint64_t{k} - id : uint64_t{id} - k);
    };
    std::sort(known.begin(), known.end(),
              [&](uint32_t a, uint32_t b) { return distance(a) < distance(b); });
    std::vector<std::string> words;
    for (size_t i = 0; i < known.size() && i < MOST; ++i) words.push_back(std::to_string(known[i]));
    // The views point into words, which must live until listed has returned its own string.
    return listed(std::vector<std::string_view>(words.begin(), words.end()), " and ");
}

std::string failure_named(const SimulatorModel& model, uint32_t key) {
    const std::string name = model.failure_name(key);
    return std::to_string(key) + (name.empty() ? "" : " (" + name + ")");
}

}  // namespace

// Collects what the session looked up and what the placed gauges use, then warns about each --set
// and --fail value that matches nothing. It must run while the gauges are still placed and after
// the work that looks variables up, or values in use would be reported.
void warn_unused_options(Session& session, const CommandLine& c) {
    std::set<uint32_t> read(session.looked_up_variables().begin(),
                            session.looked_up_variables().end());
    std::set<uint32_t> listed_keys;
    for (GaugeId g : session.gauges()) {
        for (uint32_t id : session.variable_ids(g)) read.insert(id);
        for (uint32_t key : session.failure_keys(g)) listed_keys.insert(key);
    }
    const SimulatorModel& model = session.model();
    // Used for the suggestions alone: the variables read plus those the model file mentions.
    std::set<uint32_t> known(read);
    for (uint32_t id : model.mentioned_variables()) known.insert(id);
    for (const auto& [id, value] : c.variables) {
        // One of the two is enough: a variable that no gauge reads may still matter to the model.
        if (read.count(id) || model.mentions(id)) continue;
        std::string text = "--set " + std::to_string(id) + "=" + format_double(value) +
                           ": no placed gauge reads variable " + std::to_string(id) +
                           " and the model file does not know it";
        if (!known.empty())
            text += "; the nearest known: " + nearest(id, {known.begin(), known.end()});
        session.warn(text);
    }
    for (uint32_t key : c.failures) {
        // Unlike a variable, a failure is judged by the gauges' lists alone; the model only lends
        // its name to the message below.
        if (listed_keys.count(key)) continue;
        std::string text = "--fail " + std::to_string(key) + ": no placed gauge lists failure " +
                           std::to_string(key);
        if (!listed_keys.empty()) {
            std::vector<std::string> names;
            // A set gives the keys in ascending order and once each, even when several gauges list
            // the same failure.
            for (uint32_t k : listed_keys) names.push_back(failure_named(model, k));
            text += "; they list " +
                    listed(std::vector<std::string_view>(names.begin(), names.end()), " and ");
        }
        session.warn(text);
    }
}

// from is the index of the first warning to print, which lets a caller leave out earlier ones; at
// or past the end nothing is printed.
void print_warnings(const Session& s, size_t from) {
    // "file:line: warning: ..." about a line of the user's files stands as it is.
    const std::vector<std::string>& all = s.warnings();
    for (size_t i = from; i < all.size(); ++i) {
        const std::string& w = all[i];
        if (w.find(": warning: ") != std::string::npos) {
            std::fprintf(stderr, "%s\n", w.c_str());
        } else {
            std::fprintf(stderr, "panelhost: warning: %s\n", w.c_str());
        }
    }
}

std::unique_ptr<feed::Feed> open_feed(const CommandLine& c, const CommandHost& host) {
    if (!c.feed) {
        // Without --feed there is nothing to filter, so --feed-from alone is a usage error. With
        // neither option the null result stands for no feed, and callers test for it.
        if (c.feed_from) wrong_command_line("--feed-from goes with --feed");
        return nullptr;
    }
    if (host.open_datagram_socket == nullptr)
        throw Error{.message = "--feed: this build of panelhost has no sockets"};
    auto fed =
        std::make_unique<feed::Feed>(host.open_datagram_socket(*c.feed),
                                     feed::FeedOptions{.bind = *c.feed, .only_from = c.feed_from});
    // The text built for --feed-from is a temporary that lives until the end of this whole
    // statement, so its c_str() is still valid when fprintf reads it.
    std::fprintf(stderr, "panelhost: feed: listening on udp:%s%s\n",
                 feed::address_text(*c.feed).c_str(),
                 c.feed_from ? (" for " + feed::ipv4_text(*c.feed_from) + " only").c_str() : "");
    return fed;
}

void print_feed_note(const std::string& note) {
    std::fprintf(stderr, "panelhost: %s\n", note.c_str());
}

void print_error(const Error& e) {
    std::fprintf(stderr, "panelhost: %s\n", format_error(e).c_str());
}

bool progress_wanted(const CommandHost& host) {
    // A host may leave is_terminal null, which means no progress line; the pointer is tested
    // before the call.
    return host.is_terminal && host.is_terminal(stderr);
}

}  // namespace host
