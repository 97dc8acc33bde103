/*
 * Turns panel.cfg text into windows with their gauges, one line at a time. A section header sets
 * the state that decides how the lines after it are read, and a window's keys go to the window
 * added last. Titles are collected apart and joined to their windows by number at the end, so the
 * title section may stand before or after them. A syntax error throws at once, while doubtful but
 * loadable lines become warnings. The free functions at the end deal with window numbers and with
 * turning a module name into a file path.
 */
#include "panel_config.h"

#include "error.h"
#include "files.h"
#include "numbers.h"
#include "picture_limit.h"
#include "text.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace designer {

namespace {

constexpr std::string_view gauge_usage = "expected \"module!Gauge Name, x, y\"";

// none holds until the first header; the keys of an other section are dropped, gauge lines
// included.
enum class Section { none, titles, window, other };

struct Line {
    std::string_view key;    // trimmed, as written
    std::string_view value;  // trimmed
};

// Both comment forms run to the end of the line.
std::string_view without_comment(std::string_view line) {
    // find() gives npos, the largest size_t, for a form that is absent, so min picks the comment
    // that starts first, or the whole line. Quotes are not looked at: a value cannot hold ; or //.
    size_t end = std::min(line.find("//"), line.find(';'));
    return trim(line.substr(0, end));
}

// "window07" -> 7 for prefix "window"; none unless the rest is all digits.
std::optional<uint32_t> numbered_name(std::string_view name, std::string_view prefix) {
    // A name that is the prefix alone must go here, since all_of is true for an empty range.
    if (!starts_with_ignoring_case(name, prefix) || name.size() == prefix.size())
        return std::nullopt;
    std::string_view digits = name.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return host::parse_uint32(digits);
}

// Whether a name that is not WORD followed by digits looks meant as one: its
// letters, blanks, '_' and '-' left out, are at most two edits from WORD and a
// digit follows them.
bool looks_like_numbered(std::string_view name, std::string_view word) {
    std::string compact;
    for (char c : name) {
        if (c != ' ' && c != '\t' && c != '_' && c != '-')
            compact += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    size_t letters = 0;
    while (letters < compact.size() && std::isalpha(static_cast<unsigned char>(compact[letters])))
        ++letters;
    // The letters must stop at a digit, so "window titles" is not taken for a misspelling. What
    // follows that digit is not looked at. "Wnidow_3" becomes "wnidow3", whose six letters are two
    // edits from "window".
    if (letters == compact.size() || !std::isdigit(static_cast<unsigned char>(compact[letters])))
        return false;
    return edit_distance(std::string_view(compact).substr(0, letters), word) <= 2;
}

}  // namespace

// A correct "window01" passes too, at distance 0, so callers try numbered_name() first.
bool looks_like_a_window_section(std::string_view name) {
    return looks_like_numbered(name, "window");
}

bool looks_like_a_gauge_key(std::string_view key) { return looks_like_numbered(key, "gauge"); }

namespace {

// Good for one run(): the result is moved out of config_ at the end. The source name is held as a
// view and must outlive the parser.
class Parser {
public:
    Parser(std::string_view source) : source_(source) {}

    PanelConfig run(std::string_view text) {
        std::vector<std::string_view> lines = split_lines(text);
        for (size_t i = 0; i < lines.size(); ++i) {
            // Set before the line is read, since fail(), the warnings and the stored entries all
            // take their line number from here, counted from 1.
            line_ = static_cast<int>(i) + 1;
            take_line(without_comment(lines[i]));
        }
        for (PanelWindow& window : config_.windows) {
            // The first title given for a number wins, and a title whose window has no section is
            // dropped.
            auto title = std::find_if(titles_.begin(), titles_.end(),
                                      [&](const auto& t) { return t.first == window.number; });
            if (title != titles_.end()) window.title = title->second;
        }
        return std::move(config_);
    }

private:
    // Throws, so parsing ends at the first error. Callers write "return fail(...)" to show that
    // nothing after it runs.
    [[noreturn]] void fail(std::string what) const {
        throw host::Error{.file = std::string(source_),
                          .line = static_cast<uint32_t>(line_),
                          .message = std::move(what),
                          .exit_code = host::EXIT_USAGE};
    }

    void take_line(std::string_view line) {
        if (line.empty()) return;
        if (line.front() == '[') return take_section(line);
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            if (section_ == Section::window) return fail("expected \"key=value\"");
            if (numbered_name(first_word(line), "gauge")) return fail(gauge_outside_window());
            return;  // stray text outside a window, ignored like an unknown key
        }
        // Only the first = splits, so "a=b=c" has the key "a" and the value "b=c".
        Line entry{trim(line.substr(0, equals)), trim(line.substr(equals + 1))};
        switch (section_) {
            case Section::window:
                return take_window_key(entry);
            case Section::titles:
                if (auto number = numbered_name(entry.key, "window")) {
                    titles_.emplace_back(*number, std::string(entry.value));
                    return;
                }
                // Any other key among the titles is treated as it is before the first section: a
                // gauge line is an error, the rest is ignored.
                [[fallthrough]];
            case Section::none:
                if (numbered_name(entry.key, "gauge")) return fail(gauge_outside_window());
                return;
            case Section::other:
                return;
        }
    }

    static std::string_view first_word(std::string_view line) {
        return line.substr(0, std::min(line.find(' '), line.find('\t')));
    }

    static std::string gauge_outside_window() {
        return "expected gauge lines inside a [WindowNN] section";
    }

    void take_section(std::string_view line) {
        // This also turns down a lone "[", so the line has at least two characters below and
        // size() - 2 cannot wrap.
        if (line.back() != ']') return fail("expected \"]\" at the end of the section name");
        std::string_view name = trim(line.substr(1, line.size() - 2));
        if (equals_ignoring_case(name, "window titles")) {
            section_ = Section::titles;
        } else if (auto number = numbered_name(name, "window")) {
            for (const PanelWindow& window : config_.windows) {
                // Numbers are compared, not spellings, so [Window1] and [Window01] are duplicates.
                if (window.number == *number) {
                    return fail("duplicate section [" + std::string(name) + "] (first on line " +
                                std::to_string(window.line) + ")");
                }
            }
            config_.windows.push_back(PanelWindow{.number = *number, .line = line_});
            section_ = Section::window;
        } else {
            section_ = Section::other;
            if (looks_like_a_window_section(name)) {
                config_.warnings.push_back(
                    ConfigWarning{line_, "section [" + std::string(name) +
                                             "] is not a window (a window is [WindowNN], "
                                             "such as [Window00]); its gauge lines are not read"});
            }
        }
    }

    void take_window_key(const Line& entry) {
        // Only reached in Section::window, which take_section() sets just after adding a window,
        // so back() exists and is the window being read.
        PanelWindow& window = config_.windows.back();
        if (auto number = numbered_name(entry.key, "gauge"))
            return take_gauge(window, *number, entry);
        std::string key = to_lower(entry.key);
        if (key == "size_mm") {
            std::vector<std::string_view> fields = split_fields(entry.value, ',');
            std::optional<int32_t> width = host::parse_int32(fields[0]);
            // One field or three leave the height empty, so a wrong count and a wrong number give
            // the same message.
            std::optional<int32_t> height =
                fields.size() == 2 ? host::parse_int32(fields[1]) : std::nullopt;
            if (!width || !height) return fail("expected \"size_mm=width,height\"");
            if (!in_size_range(*width) || !in_size_range(*height)) {
                return fail("expected size_mm from 1 to " + std::to_string(max_panel_units) +
                            ", found " + in_quotes(entry.value));
            }
            // Sides in range can still make too large an image: 16384 x 16384 is 268,435,456
            // pixels, four times 8192 x 8192.
            if (int64_t{*width} * *height > host::MAX_PICTURE_PIXELS) {
                return fail("expected size_mm of at most " +
                            std::to_string(host::MAX_PICTURE_PIXELS) +
                            " pixels (8192 x 8192), found " + in_quotes(entry.value));
            }
            window.size_mm = SizeMm{*width, *height};
            return;
        }
        if (key == "background_color") return take_background_color(window, entry);
        // Only a warning: the key is still kept among the other settings below.
        if (looks_like_a_gauge_key(key)) {
            config_.warnings.push_back(
                ConfigWarning{line_, "key " + std::string(entry.key) +
                                         " is not a gauge line (a gauge line is gaugeNN=, such as "
                                         "gauge00=); its gauge is not placed"});
        }
        window.other_settings.push_back(WindowSetting{key, std::string(entry.value), line_});
    }

    void take_background_color(PanelWindow& window, const Line& entry) {
        const std::vector<std::string_view> fields = split_fields(entry.value, ',');
        uint8_t channels[3] = {};
        bool good = fields.size() == 3;
        // The count is tested before fields[i] is read, and the first bad channel ends the loop.
        for (size_t i = 0; good && i < 3; ++i) {
            const std::optional<uint32_t> value = host::parse_uint32(fields[i]);
            good = value && *value <= 255;
            // Narrowed only after the range check, as 256 would become 0.
            if (good) channels[i] = static_cast<uint8_t>(*value);
        }
        // Files the simulator took may hold other forms: the panel still loads.
        if (!good) {
            config_.warnings.push_back(ConfigWarning{
                line_, "background_color wants red,green,blue, each 0 to 255, found " +
                           in_quotes(entry.value) + "; the window's background stays transparent"});
            return;
        }
        window.background_color = Rgb{channels[0], channels[1], channels[2]};
    }

    static bool in_size_range(int32_t value) { return value >= 1 && value <= max_panel_units; }

    void take_gauge(PanelWindow& window, uint32_t number, const Line& entry) {
        for (const GaugePlacement& other : window.gauges) {
            // Numbers are unique within one window only; another window may use the same ones.
            // gauge1 and gauge01 count as the same.
            if (other.number == number) {
                return fail("duplicate " + to_lower(entry.key) + " (first on line " +
                            std::to_string(other.line) + ")");
            }
        }
        std::vector<std::string_view> fields = split_fields(entry.value, ',');
        // Looked for in the text before the first comma, so a gauge name cannot hold a comma. The
        // first ! splits; a later one belongs to the gauge name.
        size_t bang = fields[0].find('!');
        if (bang == std::string_view::npos || fields.size() < 3)
            return fail(std::string(gauge_usage));
        if (fields.size() > 5)
            return fail("expected at most \"module!Gauge Name, x, y, width, height\"");

        GaugePlacement placement{.number = number, .line = line_};
        // Trimmed first, so that the extension is at the very end even in "climb.gau !Rate".
        placement.module = module_as_written(trim(fields[0].substr(0, bang)));
        placement.gauge_name = std::string(trim(fields[0].substr(bang + 1)));
        // Tested after the extension is gone: ".gau!Rate" leaves an empty module.
        if (placement.module.empty() || placement.gauge_name.empty())
            return fail(std::string(gauge_usage));
        if (!is_plain_module_name(placement.module)) {
            return fail("expected a module name without folders, found " +
                        in_quotes(placement.module));
        }

        static constexpr const char* names[] = {"x", "y", "width", "height"};
        std::optional<int32_t> numbers[4];
        // Field i fills slot i - 1; the limit of five fields above keeps i - 1 within the four
        // slots. Positions (i <= 2) may be negative, sizes start at 1.
        for (size_t i = 1; i < fields.size(); ++i) {
            const char* name = names[i - 1];
            numbers[i - 1] = host::parse_int32(fields[i]);
            if (!numbers[i - 1]) {
                return fail(std::string("expected a whole number for ") + name + ", found " +
                            in_quotes(fields[i]));
            }
            int32_t value = *numbers[i - 1];
            bool in_range = i <= 2 ? (value >= -max_panel_units && value <= max_panel_units)
                                   : in_size_range(value);
            if (!in_range) {
                int32_t low = i <= 2 ? -max_panel_units : 1;
                return fail(std::string("expected ") + name + " from " + std::to_string(low) +
                            " to " + std::to_string(max_panel_units) + ", found " +
                            in_quotes(fields[i]));
            }
        }
        // At least three fields got here and each one parsed, so x and y are set; width and height
        // stay empty when not given.
        placement.x = *numbers[0];
        placement.y = *numbers[1];
        placement.width = numbers[2];
        placement.height = numbers[3];
        window.gauges.push_back(std::move(placement));
    }

    std::string_view source_;
    int line_ = 0;
    Section section_ = Section::none;
    PanelConfig config_;
    std::vector<std::pair<uint32_t, std::string>> titles_;
};

}  // namespace

PanelConfig parse_panel_config(std::string_view text, std::string_view source_name) {
    return Parser(source_name).run(text);
}

PanelConfig load_panel_config(const std::filesystem::path& file) {
    // The text is a temporary that lives until the parse returns. That is enough, because the
    // result holds its own strings, not views into it.
    return parse_panel_config(host::read_file(file.generic_string()), file.generic_string());
}

std::string no_window_text(std::optional<uint32_t> asked, const std::vector<uint32_t>& numbers) {
    std::string known;
    for (uint32_t n : numbers) known += (known.empty() ? "" : ", ") + std::to_string(n);
    return (asked ? "no window " + std::to_string(*asked) : std::string("no window")) +
           (known.empty() ? "" : " (the windows are " + known + ")");
}

std::vector<uint32_t> window_numbers(const PanelConfig& config) {
    std::vector<uint32_t> numbers;
    for (const PanelWindow& w : config.windows) numbers.push_back(w.number);
    return numbers;
}

bool is_plain_module_name(std::string_view module) {
    if (module.empty() || module == "." || module == "..") return false;
    for (char c : module) {
        // char may be signed: without the cast, bytes from 0x80 up, as in UTF-8 names, would be
        // negative and fail the < 0x20 test.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

std::string module_as_written(std::string_view written) {
    constexpr std::string_view extension = ".gau";
    // The size test keeps the subtraction from wrapping on short names. Only one extension is
    // removed: "climb.gau.gau" gives "climb.gau".
    if (written.size() >= extension.size() &&
        to_lower(std::string(written.substr(written.size() - extension.size()))) == extension) {
        written.remove_suffix(extension.size());
    }
    return std::string(written);
}

std::filesystem::path gauge_module_path(const std::filesystem::path& gauges_dir,
                                        std::string_view module) {
    // The extension is appended, not replaced, so a dot in the name survives: "climb.v2" gives
    // "climb.v2.gau". The module should have passed is_plain_module_name(), since joining an
    // absolute path would discard gauges_dir.
    return gauges_dir / (std::string(module) + ".gau");
}

}  // namespace designer
