#include "script.h"

#include "error.h"
#include "files.h"
#include "numbers.h"
#include "text.h"

#include <cmath>

namespace designer {

namespace {

enum class TokenKind { word, string, comma, equals };

struct Token {
    TokenKind kind;
    std::string text;  // a string's text without quotes and escapes
    size_t begin;      // position in the line
    size_t end;
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A failed line: what was expected, without the location.
struct Failure {
    std::string what;
};

// Splits one line into tokens. A '#' starts a comment at the start of the line
// or after a blank, so "talvik#6" stays one word.
std::variant<std::vector<Token>, Failure> tokenize(std::string_view line) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (is_blank(c)) {
            ++i;
        } else if (c == '#' && (i == 0 || is_blank(line[i - 1]))) {
            break;
        } else if (c == ',' || c == '=') {
            tokens.push_back({c == ',' ? TokenKind::comma : TokenKind::equals, std::string(1, c), i, i + 1});
            ++i;
        } else if (c == '"') {
            Token token{TokenKind::string, "", i, 0};
            ++i;
            // Only \" and \\ are escapes; any other backslash stays, for Windows paths.
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
                token.text += line[i++];
            }
            if (i == line.size()) return Failure{"expected a closing \" at the end of the string"};
            token.end = ++i;
            tokens.push_back(std::move(token));
        } else {
            size_t begin = i;
            while (i < line.size() && !is_blank(line[i]) && line[i] != ',' && line[i] != '=' && line[i] != '"') ++i;
            tokens.push_back({TokenKind::word, std::string(line.substr(begin, i - begin)), begin, i});
        }
    }
    return tokens;
}

std::string describe(const Token* token) { return token ? in_quotes(token->text) : "end of line"; }

class LineParser {
public:
    LineParser(std::string_view line, std::vector<Token> tokens, uint32_t gauge_number)
        : line_(line), tokens_(std::move(tokens)), gauge_number_(gauge_number) {}

    std::variant<CommandBody, Failure> run() {
        std::string name = to_lower(take()->text);
        if (name == "panel") return finish(LoadPanel{path("panel PATH")});
        if (name == "gauge") return place_gauge();
        if (name == "set") return set_variable();
        if (name == "fail") return set_failure();
        if (name == "event") return send_events();
        if (name == "cycles") {
            uint32_t count = whole("a number of cycles", 1);
            return finish(RunCycles{count});
        }
        if (name == "click") return finish(Click{point()});
        if (name == "hover") return finish(Hover{point()});
        if (name == "snapshot") return snapshot();
        if (name == "expect") return expectation();
        return Failure{"expected a command (panel, gauge, set, fail, event, cycles, click, hover, snapshot, expect), "
                       "found " + in_quotes(tokens_[0].text)};
    }

private:
    // Parsing stops at the first failure; later steps then only run to the end
    // without looking at what they read.
    std::optional<Failure> failure_;

    bool failed() const { return failure_.has_value(); }

    void fail(std::string what) {
        if (!failure_) failure_ = Failure{std::move(what) + ", found " + describe(peek())};
    }

    const Token* peek(size_t ahead = 0) const {
        return next_ + ahead < tokens_.size() ? &tokens_[next_ + ahead] : nullptr;
    }
    const Token* take() { return next_ < tokens_.size() ? &tokens_[next_++] : nullptr; }

    bool peek_word(std::string_view word, size_t ahead = 0) const {
        const Token* token = peek(ahead);
        return token && token->kind == TokenKind::word && equals_ignoring_case(token->text, word);
    }

    void punctuation(TokenKind kind, std::string_view what) {
        if (failed()) return;
        const Token* token = peek();
        if (!token || token->kind != kind) return fail(std::string("expected ") + std::string(what));
        ++next_;
    }

    std::variant<CommandBody, Failure> finish(CommandBody body) {
        if (!failed() && peek()) fail("expected end of line");
        if (failed()) return *failure_;
        return body;
    }

    // A word or a quoted string.
    std::string text(std::string_view what) {
        if (failed()) return {};
        const Token* token = peek();
        if (!token || (token->kind != TokenKind::word && token->kind != TokenKind::string)) {
            fail(std::string("expected ") + std::string(what));
            return {};
        }
        ++next_;
        return token->text;
    }

    std::string path(std::string_view usage) {
        return text(std::string("a file name after \"") + std::string(usage) + "\"");
    }

    template <class Parse>
    auto number(std::string_view what, Parse parse) -> decltype(parse(std::string_view{})) {
        if (failed()) return {};
        const Token* token = peek();
        auto value = token && token->kind == TokenKind::word ? parse(token->text) : std::nullopt;
        if (!value) {
            fail(std::string("expected ") + std::string(what));
            return {};
        }
        ++next_;
        return value;
    }

    uint32_t whole(std::string_view what, uint32_t lowest = 0) {
        std::optional<uint32_t> value = number(what, host::parse_uint32);
        if (!failed() && *value < lowest) {
            --next_;
            fail(std::string("expected ") + std::string(what) + " from " + std::to_string(lowest));
        }
        return value.value_or(0);
    }

    int32_t signed_whole(std::string_view what) { return number(what, host::parse_int32).value_or(0); }

    double real(std::string_view what) { return number(what, host::parse_double).value_or(0.0); }

    double tolerance() {
        if (failed() || !peek_word("within")) return 0.0;
        ++next_;
        double value = real("a tolerance after \"within\"");
        if (!failed() && !(value >= 0.0 && std::isfinite(value))) {
            --next_;
            fail("expected a tolerance of 0 or more after \"within\"");
        }
        return value;
    }

    Point point() {
        Point at{};
        at.x = signed_whole("a point \"X,Y\"");
        punctuation(TokenKind::comma, "\",\" between X and Y");
        at.y = signed_whole("a point \"X,Y\"");
        at.frame = PointFrame::main_window;
        if (failed() || !peek_word("in")) return at;
        ++next_;
        const Token* after = peek(1);
        if (peek_word("window") && after && after->kind == TokenKind::word && host::parse_uint32(after->text)) {
            ++next_;
            at.frame = PointFrame::window;
            at.window = whole("a window number");
        } else {
            at.frame = PointFrame::gauge;
            at.gauge_name = text("a gauge name or \"window N\" after \"in\"");
        }
        return at;
    }

    // GAUGE#N, or "GAUGE NAME"#N when the name has spaces.
    ElementRef element() {
        constexpr std::string_view what = "expected an element \"GAUGE#N\"";
        ElementRef ref{};
        if (failed()) return ref;
        const Token* token = peek();
        std::string index_text;
        if (token && token->kind == TokenKind::string) {
            const Token* index = peek(1);
            if (!index || index->kind != TokenKind::word || index->begin != token->end ||
                !index->text.starts_with('#')) {
                fail(std::string(what));
                return ref;
            }
            ref.gauge_name = token->text;
            index_text = index->text.substr(1);
            next_ += 2;
        } else if (token && token->kind == TokenKind::word && token->text.rfind('#') != std::string::npos &&
                   token->text.rfind('#') > 0) {
            size_t hash = token->text.rfind('#');
            ref.gauge_name = token->text.substr(0, hash);
            index_text = token->text.substr(hash + 1);
            next_ += 1;
        } else {
            fail(std::string(what));
            return ref;
        }
        std::optional<uint32_t> index = host::parse_uint32(index_text);
        if (!index || *index == 0) {
            --next_;
            fail("expected an element number from 1 after \"#\"");
            return ref;
        }
        ref.index = *index;
        return ref;
    }

    std::variant<CommandBody, Failure> place_gauge() {
        GaugePlacement placement{.number = gauge_number_};
        std::string written;
        const Token* first = peek();
        if (first && first->kind == TokenKind::string) {
            written = first->text;
            ++next_;
        } else {
            // The gauge name may hold spaces; it runs up to the last "at".
            size_t at = 0;
            for (size_t i = next_ + 1; i < tokens_.size(); ++i) {
                if (tokens_[i].kind == TokenKind::word && equals_ignoring_case(tokens_[i].text, "at")) at = i;
            }
            if (!first || at == 0) {
                fail("expected \"gauge MODULE!GAUGE NAME at X,Y\"");
                return *failure_;
            }
            written = std::string(line_.substr(first->begin, tokens_[at - 1].end - first->begin));
            next_ = at;
        }
        size_t bang = written.find('!');
        if (bang != std::string::npos) {
            placement.module = std::string(trim(std::string_view(written).substr(0, bang)));
            placement.gauge_name = std::string(trim(std::string_view(written).substr(bang + 1)));
        }
        if (placement.module.empty() || placement.gauge_name.empty()) {
            return Failure{"expected \"MODULE!GAUGE NAME\" after gauge, found " + in_quotes(written)};
        }
        if (!is_plain_module_name(placement.module)) {
            return Failure{"expected a module name without folders, found " + in_quotes(placement.module)};
        }
        if (!peek_word("at")) fail("expected \"at X,Y\" after the gauge name");
        ++next_;
        placement.x = signed_whole("a point \"X,Y\" after \"at\"");
        punctuation(TokenKind::comma, "\",\" between X and Y");
        placement.y = signed_whole("a point \"X,Y\" after \"at\"");
        if (!failed() && peek_word("size")) {
            ++next_;
            placement.width = size_value("a width after \"size\"");
            if (!failed() && peek() && peek()->kind == TokenKind::comma) {
                ++next_;
                placement.height = size_value("a height after \"size W,\"");
            }
        }
        return finish(PlaceGauge{std::move(placement)});
    }

    int32_t size_value(std::string_view what) {
        int32_t value = signed_whole(what);
        if (!failed() && (value < 1 || value > max_panel_units)) {
            --next_;
            fail(std::string("expected ") + std::string(what) + " from 1 to " + std::to_string(max_panel_units));
        }
        return value;
    }

    std::variant<CommandBody, Failure> set_variable() {
        SetVariable set{};
        set.variable = whole("a variable number after set", 1);
        punctuation(TokenKind::equals, "\"=\" after set VAR");
        set.value = real("a value after \"=\"");
        return finish(set);
    }

    std::variant<CommandBody, Failure> set_failure() {
        SetFailure set{};
        set.key = whole("a failure key after fail", 1);
        if (failed()) return *failure_;
        std::string after = "after fail " + std::to_string(set.key);
        if (peek_word("on")) {
            set.active = true;
        } else if (peek_word("off")) {
            set.active = false;
        } else {
            fail("expected \"on\" or \"off\" " + after);
        }
        ++next_;
        return finish(set);
    }

    std::variant<CommandBody, Failure> send_events() {
        SendEvents send;
        do {
            if (!send.events.empty() && peek() && peek()->kind == TokenKind::comma) ++next_;
            send.events.push_back(whole("an event number after event", 1));
        } while (!failed() && peek());
        return finish(std::move(send));
    }

        std::variant<CommandBody, Failure> snapshot() {
        Snapshot shot{};
        shot.path = path("snapshot PATH");
        while (!failed() && peek()) {
            if (peek_word("areas") && !shot.show_areas) {
                ++next_;
                shot.show_areas = true;
            } else if (peek_word("window") && !shot.window) {
                ++next_;
                shot.window = whole("a window number after \"window\"");
            } else {
                fail("expected \"window N\", \"areas\" or end of line");
            }
        }
        return finish(shot);
    }

    std::variant<CommandBody, Failure> expectation() {
        std::string kind = peek() && peek()->kind == TokenKind::word ? to_lower(peek()->text) : "";
        constexpr std::string_view kinds =
            "expected text, picture, needle, angle, var, events, help, cursor or snapshot after expect";
        if (kind.empty()) {
            fail(std::string(kinds));
            return *failure_;
        }
        ++next_;
        if (kind == "text") {
            ExpectText e{};
            e.element = element();
            punctuation(TokenKind::equals, "\"=\" after the element");
            if (!failed() && (!peek() || peek()->kind != TokenKind::string)) fail("expected a text in double quotes");
            if (!failed()) e.text = take()->text;
            return finish(std::move(e));
        }
        if (kind == "picture") {
            ExpectPicture e{};
            e.element = element();
            punctuation(TokenKind::equals, "\"=\" after the element");
            if (!failed() && peek_word("none")) {
                ++next_;
            } else {
                e.picture = signed_whole("a picture number or \"none\"");
            }
            return finish(std::move(e));
        }
        if (kind == "needle" || kind == "angle") {
            ElementRef ref = element();
            punctuation(TokenKind::equals, "\"=\" after the element");
            double value = real(kind == "needle" ? "a needle value" : "an angle in degrees");
            double within = tolerance();
            if (kind == "needle") return finish(ExpectNeedle{std::move(ref), value, within});
            return finish(ExpectAngle{std::move(ref), value, within});
        }
        if (kind == "var") {
            ExpectVariable e{};
            e.variable = whole("a variable number after expect var", 1);
            punctuation(TokenKind::equals, "\"=\" after expect var VAR");
            e.value = real("a value after \"=\"");
            e.tolerance = tolerance();
            return finish(e);
        }
        if (kind == "events") {
            ExpectEvents e;
            if (peek_word("none")) {
                ++next_;
                return finish(std::move(e));
            }
            do {
                if (!e.events.empty() && peek() && peek()->kind == TokenKind::comma) ++next_;
                e.events.push_back(whole("an event number or \"none\"", 1));
            } while (!failed() && peek());
            return finish(std::move(e));
        }
        if (kind == "snapshot") {
            ExpectSnapshot e{};
            e.file = path("expect snapshot FILE");
            if (!failed() && !peek_word("matches")) fail("expected \"matches\" after the snapshot's file name");
            if (!failed()) ++next_;
            e.reference = path("matches REFERENCE");
            if (!failed() && peek_word("within")) {
                ++next_;
                e.tolerance = whole("a tolerance from 0 to 255 after \"within\"");
                if (!failed() && e.tolerance > 255) {
                    --next_;
                    fail("expected a tolerance from 0 to 255 after \"within\"");
                }
            }
            return finish(std::move(e));
        }
        if (kind == "help") {
            ExpectHelp e{};
            e.at = point();
            punctuation(TokenKind::equals, "\"=\" after the point");
            if (!failed() && peek_word("none")) {
                ++next_;
            } else {
                e.help_id = whole("a help id or \"none\"", 1);
            }
            return finish(std::move(e));
        }
        if (kind == "cursor") {
            ExpectCursor e{};
            e.at = point();
            punctuation(TokenKind::equals, "\"=\" after the point");
            if (!failed() && peek_word("none")) {
                ++next_;
                e.cursor = -1;
            } else {
                e.cursor = signed_whole("a cursor number or \"none\"");
            }
            return finish(std::move(e));
        }
        --next_;
        fail(std::string(kinds));
        return *failure_;
    }

    std::string_view line_;
    std::vector<Token> tokens_;
    size_t next_ = 0;
    uint32_t gauge_number_;
};

}  // namespace

Script parse_script(std::string_view text, std::string_view source_name) {
    Script script;
    uint32_t gauge_lines = 0;
    std::vector<std::string_view> lines = split_lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        int line_number = static_cast<int>(i) + 1;
        auto error = [&](std::string what) {
            return host::Error{.file = std::string(source_name),
                               .line = static_cast<uint32_t>(line_number),
                               .message = std::move(what),
                               .exit_code = host::EXIT_USAGE};
        };
        auto tokens = tokenize(lines[i]);
        if (auto* failure = std::get_if<Failure>(&tokens)) throw error(failure->what);
        auto& words = std::get<std::vector<Token>>(tokens);
        if (words.empty()) continue;
        auto body = LineParser(lines[i], std::move(words), gauge_lines).run();
        if (auto* failure = std::get_if<Failure>(&body)) throw error(failure->what);
        auto& command = std::get<CommandBody>(body);
        if (auto* place = std::get_if<PlaceGauge>(&command)) {
            place->placement.line = line_number;
            ++gauge_lines;
        }
        script.commands.push_back(Command{line_number, std::move(command)});
    }
    return script;
}

Script load_script(const std::filesystem::path& file) {
    return parse_script(host::read_file(file.string()), file.string());
}

}  // namespace designer
