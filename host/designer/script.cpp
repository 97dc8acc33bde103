/*
 * Turns script text into a list of commands, one for each line that holds more than blanks and a
 * comment. Each line is split into tokens, and a parser made for that line looks its first words
 * up in a verb table and runs the verb's method, which reads the arguments from left to right. The
 * first failure in a line is kept and later steps do nothing, so verb methods can read on without
 * testing each result. A bad line ends the whole parse with an exception that carries the source
 * name and line number. The same table supplies the command reference.
 */
#include "script.h"

#include "error.h"
#include "files.h"
#include "numbers.h"
#include "run_limits.h"
#include "text.h"

#include <algorithm>
#include <cmath>

namespace designer {

namespace {

// Numbers and keywords are plain words here; the verb methods decide what a word means. Commas and
// equals signs are tokens of their own with or without blanks around them, so "10,20" and "10 ,
// 20" read alike.
enum class TokenKind { word, string, comma, equals };

// The range [begin, end) covers the token as written, so for a string it includes both quotes.
// Text can be shorter than the range when escapes were removed, so the original spelling has to be
// cut from the line by position.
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
            // The rest of the line is dropped, and a line with only a comment yields no tokens.
            // Inside quotes a '#' does not get here, since the string branch reads up to the
            // closing quote.
            break;
        } else if (c == ',' || c == '=') {
            tokens.push_back(
                {c == ',' ? TokenKind::comma : TokenKind::equals, std::string(1, c), i, i + 1});
            ++i;
        } else if (c == '"') {
            Token token{TokenKind::string, "", i, 0};
            ++i;
            // Only \" and \\ are escapes; any other backslash stays, for Windows paths.
            while (i < line.size() && line[i] != '"') {
                // Steps over the backslash so that the character after it is added as plain text
                // and a quote does not end the string. A quoted path that ends in a backslash
                // therefore needs it doubled, or its closing quote counts as escaped.
                if (line[i] == '\\' && i + 1 < line.size() &&
                    (line[i + 1] == '"' || line[i + 1] == '\\'))
                    ++i;
                token.text += line[i++];
            }
            if (i == line.size()) return Failure{"expected a closing \" at the end of the string"};
            // Moves past the closing quote first, so end is the position just after it. element()
            // compares this with the next token's begin to see whether the two touch.
            token.end = ++i;
            tokens.push_back(std::move(token));
        } else {
            size_t begin = i;
            // A quote also ends a word, and '#' does not. So "NAME"#2 gives a string and the word
            // #2, while talvik#6 is a single word.
            while (i < line.size() && !is_blank(line[i]) && line[i] != ',' && line[i] != '=' &&
                   line[i] != '"')
                ++i;
            tokens.push_back(
                {TokenKind::word, std::string(line.substr(begin, i - begin)), begin, i});
        }
    }
    return tokens;
}

// Expects null for a position past the last token, which is what peek() returns there. A string is
// shown by its unescaped text.
std::string describe(const Token* token) { return token ? in_quotes(token->text) : "end of line"; }

// Reads the tokens of one line with a cursor, next_, that moves forward as arguments are accepted.
// An object serves for one run() only, because the cursor, the failure and the hint are not reset.
// Verb methods end in finish() or return a failure directly, and the readers they call return a
// zero or empty value once something has failed.
class LineParser {
public:
    LineParser(std::string_view line, std::vector<Token> tokens, uint32_t gauge_number)
        : line_(line), tokens_(std::move(tokens)), gauge_number_(gauge_number) {}

    std::variant<CommandBody, Failure> run();

    // One parser for each verb of VERBS, past the verb's words.
    std::variant<CommandBody, Failure> load_panel() {
        return finish(LoadPanel{path("panel PATH")});
    }
    std::variant<CommandBody, Failure> run_cycles() {
        uint32_t count = whole("a number of cycles", 1);
        if (!failed() && count > host::MAX_CYCLES) {
            // Moves back to the number just read, because fail() reports the token at the cursor
            // as the one found. Without this, "cycles" with too large a number would report the
            // end of the line. The other range checks in this class step back for the same reason.
            --next_;
            fail("expected a number of cycles from 1 to " + std::to_string(host::MAX_CYCLES));
        }
        return finish(RunCycles{count});
    }
    std::variant<CommandBody, Failure> click() { return finish(Click{point()}); }
    std::variant<CommandBody, Failure> hover() { return finish(Hover{point()}); }
    std::variant<CommandBody, Failure> place_gauge();
    std::variant<CommandBody, Failure> set_variable();
    std::variant<CommandBody, Failure> set_failure();
    std::variant<CommandBody, Failure> send_events();
    std::variant<CommandBody, Failure> snapshot();
    std::variant<CommandBody, Failure> expect_text();
    std::variant<CommandBody, Failure> expect_picture();
    std::variant<CommandBody, Failure> expect_needle() { return expect_pointer(true); }
    std::variant<CommandBody, Failure> expect_angle() { return expect_pointer(false); }
    std::variant<CommandBody, Failure> expect_variable();
    std::variant<CommandBody, Failure> wait_feed();
    std::variant<CommandBody, Failure> expect_events();
    std::variant<CommandBody, Failure> expect_snapshot();
    std::variant<CommandBody, Failure> expect_help();
    std::variant<CommandBody, Failure> expect_cursor();

private:
    // Parsing stops at the first failure; later steps then only run to the end
    // without looking at what they read.
    std::optional<Failure> failure_;

    bool failed() const { return failure_.has_value(); }

    // Said after the failure: how the line was probably meant.
    std::string hint_;

    // Keeps the first failure only, so the message names the earliest problem and not one that
    // follows from it. The cursor must stand on the offending token, and a hint has to be set
    // before the call to be part of the message.
    void fail(std::string what) {
        if (!failure_) failure_ = Failure{std::move(what) + ", found " + describe(peek()) + hint_};
    }

    // The words from token `first` on, as the line has them, up to the first
    // token that is not a word.
    std::string words_from(size_t first) const {
        // The token at first must exist; its own kind is not checked. Cutting from the line rather
        // than joining the tokens keeps the blanks between words as the user typed them.
        size_t last = first;
        while (last + 1 < tokens_.size() && tokens_[last + 1].kind == TokenKind::word) ++last;
        return std::string(
            line_.substr(tokens_[first].begin, tokens_[last].end - tokens_[first].begin));
    }

    // A gauge name of several words, unquoted, ends at its first blank: what
    // follows then reads as the rest of the line.
    void hint_quotes_for_name(size_t name_token) {
        // Records a hint without failing. For "click 5,5 in Fuel Panel" the name is read as Fuel,
        // finish() then fails at Panel, and the message suggests quoting "Fuel Panel".
        if (peek() && peek()->kind == TokenKind::word) {
            hint_ = " (a gauge name with spaces goes in double quotes: " +
                    in_quotes(words_from(name_token)) + ")";
        }
    }

    // Null past the last token, also when the cursor has moved beyond it after a failure. The
    // pointer stays valid while the cursor moves, since the token list does not change after
    // construction; element() and place_gauge() depend on that.
    const Token* peek(size_t ahead = 0) const {
        return next_ + ahead < tokens_.size() ? &tokens_[next_ + ahead] : nullptr;
    }
    const Token* take() { return next_ < tokens_.size() ? &tokens_[next_++] : nullptr; }

    // Keywords match in any letter case, but only as bare words: a quoted "at" or "none" is text
    // and does not match.
    bool peek_word(std::string_view word, size_t ahead = 0) const {
        const Token* token = peek(ahead);
        return token && token->kind == TokenKind::word && equals_ignoring_case(token->text, word);
    }

    void punctuation(TokenKind kind, std::string_view what) {
        if (failed()) return;
        const Token* token = peek();
        if (!token || token->kind != kind)
            return fail(std::string("expected ") + std::string(what));
        ++next_;
    }

    // Tokens left over are an error, so a misspelt or surplus argument is not silently ignored.
    // After a failure the body may be only partly filled in and is discarded here.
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

    // The parser passed in decides the result type, an optional of its number type. A quoted
    // number is refused like any other wrong token, and the cursor moves only when the value was
    // accepted, so a failure names the token that did not parse.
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
        // The value is read only when nothing has failed, because it is empty otherwise. For
        // "cycles 0" the lowest is 1, so the cursor steps back and the message names the 0.
        if (!failed() && *value < lowest) {
            --next_;
            fail(std::string("expected ") + std::string(what) + " from " + std::to_string(lowest));
        }
        return value.value_or(0);
    }

    int32_t signed_whole(std::string_view what) {
        return number(what, host::parse_int32).value_or(0);
    }

    // Event numbers to the end of the line, apart or with commas between.
    std::vector<uint32_t> event_list(std::string_view what) {
        std::vector<uint32_t> events;
        // The body runs before the test, so at least one number is required. A comma is skipped
        // only after a first number: "1, 2 3" gives three events, while a leading comma, a doubled
        // one or one at the end fails as a missing number.
        do {
            if (!events.empty() && peek() && peek()->kind == TokenKind::comma) ++next_;
            events.push_back(whole(what, 1));
        } while (!failed() && peek());
        return events;
    }

    double real(std::string_view what) { return number(what, host::parse_double).value_or(0.0); }

    double seconds(std::string_view what) {
        const double value = real(what);
        // Written as a negated range so that a value that is not a number is refused too, since
        // its comparisons are false. The message spells the limit out, so a change to
        // WAIT_MOST_SECONDS has to be made there as well.
        if (!failed() && !(value > 0 && value <= WAIT_MOST_SECONDS)) {
            --next_;
            fail("expected seconds above 0, at most 3600");
        }
        return value;
    }

    // The most a wait for the feed waits: "within S", or the default.
    double wait_within() {
        if (failed() || !peek_word("within")) return WAIT_DEFAULT_SECONDS;
        ++next_;
        return seconds("a number of seconds after \"within\"");
    }

    // Reads the optional "within T" at the cursor; without it the tolerance is 0. Negative,
    // infinite and not-a-number tolerances are refused.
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

    // Reads "X,Y", then optionally "in window N" or "in GAUGE". The frame says what X and Y are
    // relative to, and stays main_window when no "in" follows.
    Point point() {
        Point at{};
        at.x = signed_whole("a point \"X,Y\"");
        punctuation(TokenKind::comma, "\",\" between X and Y");
        at.y = signed_whole("a point \"X,Y\"");
        at.frame = PointFrame::main_window;
        if (failed() || !peek_word("in")) return at;
        ++next_;
        // "window" selects a window only when a bare whole number follows it. "in window 2" is
        // window 2, while "in window" alone is a gauge called window, and quoting the word makes
        // it a gauge name in either case.
        const Token* after = peek(1);
        if (peek_word("window") && after && after->kind == TokenKind::word &&
            host::parse_uint32(after->text)) {
            ++next_;
            at.frame = PointFrame::window;
            at.window = whole("a window number");
        } else {
            at.frame = PointFrame::gauge;
            const size_t name_token = next_;
            // Has to be noted before text() moves past the token. A quoted name is already
            // complete, so it gets no hint about quotes.
            const bool bare = peek() && peek()->kind == TokenKind::word;
            at.gauge_name = text("a gauge name or \"window N\" after \"in\"");
            if (bare && !failed()) hint_quotes_for_name(name_token);
        }
        return at;
    }

    // GAUGE#N, or "GAUGE NAME"#N when the name has spaces.
    ElementRef element() {
        constexpr std::string_view what = "expected an element \"GAUGE#N\"";
        ElementRef ref{};
        if (failed()) return ref;
        // Three spellings are told apart: a quoted name followed by a #N word, one word that
        // contains '#', and anything else, which fails. On success the cursor stands after the
        // part with the number.
        const Token* token = peek();
        std::string index_text;
        if (token && token->kind == TokenKind::string) {
            // The #N must touch the closing quote. With a blank between them the tokenizer has
            // already taken '#' as the start of a comment, so there is no second token to find.
            const Token* index = peek(1);
            if (!index || index->kind != TokenKind::word || index->begin != token->end ||
                !index->text.starts_with('#')) {
                fail(std::string(what));
                return ref;
            }
            ref.gauge_name = token->text;
            index_text = index->text.substr(1);
            next_ += 2;
        } else if (token && token->kind == TokenKind::word &&
                   token->text.rfind('#') != std::string::npos && token->text.rfind('#') > 0) {
            // The last '#' separates name and number, so a name may contain one itself: "A#B#3" is
            // element 3 of gauge A#B. The condition above also requires at least one character
            // before it.
            size_t hash = token->text.rfind('#');
            ref.gauge_name = token->text.substr(0, hash);
            index_text = token->text.substr(hash + 1);
            next_ += 1;
        } else {
            // "ZEL10 Autopilot Panel#1": the name's words before the one with '#'.
            if (token && token->kind == TokenKind::word) {
                const std::string words = words_from(next_);
                const size_t hash = words.rfind('#');
                // Offers the hint only when a blank comes before the last '#', that is, when the
                // name was probably several words. The example above then suggests "ZEL10
                // Autopilot Panel"#1.
                if (hash != std::string::npos && words.find(' ') < hash) {
                    hint_ = " (a gauge name with spaces goes in double quotes: " +
                            in_quotes(words.substr(0, hash)) + words.substr(hash) + ")";
                }
            }
            fail(std::string(what));
            return ref;
        }
        std::optional<uint32_t> index = host::parse_uint32(index_text);
        if (!index || *index == 0) {
            // In both accepted spellings the number sits in the last token taken, so one step back
            // makes the message show it.
            --next_;
            fail("expected an element number from 1 after \"#\"");
            return ref;
        }
        ref.index = *index;
        return ref;
    }

    int32_t size_value(std::string_view what) {
        int32_t value = signed_whole(what);
        if (!failed() && (value < 1 || value > max_panel_units)) {
            --next_;
            fail(std::string("expected ") + std::string(what) + " from 1 to " +
                 std::to_string(max_panel_units));
        }
        return value;
    }

    // Needle and angle checks share one grammar, ELEMENT = VALUE [within T]. The flag only selects
    // the wording of the error and the type of command returned.
    std::variant<CommandBody, Failure> expect_pointer(bool needle) {
        ElementRef ref = element();
        punctuation(TokenKind::equals, "\"=\" after the element");
        double value = real(needle ? "a needle value" : "an angle in degrees");
        double within = tolerance();
        if (needle) return finish(ExpectNeedle{std::move(ref), value, within});
        return finish(ExpectAngle{std::move(ref), value, within});
    }

    // A view of the caller's text, which must outlive this object. The positions in tokens_ refer
    // to it.
    std::string_view line_;
    std::vector<Token> tokens_;
    // The next token not yet read. It can pass the end after a failure, which peek() and take()
    // allow for.
    size_t next_ = 0;
    // How many gauge lines came before this one, so the script's first gauge gets number 0.
    uint32_t gauge_number_;
};

// Reads the name as quoted text or as everything up to "at", splits it at '!', then reads the
// position and optional size. Problems with the name return a Failure directly, because they quote
// the whole name and not the token at the cursor.
std::variant<CommandBody, Failure> LineParser::place_gauge() {
    GaugePlacement placement{.number = gauge_number_};
    std::string written;
    const Token* first = peek();
    if (first && first->kind == TokenKind::string) {
        written = first->text;
        ++next_;
    } else {
        // The gauge name may hold spaces; it runs up to the last "at".
        size_t at = 0;
        // Starts one token after the name's first, so that a name is present and 0 can stand for
        // "not found". Taking the last "at" lets the name contain the word: "gauge M!Hold at alt
        // at 10,20" gives the name "Hold at alt".
        for (size_t i = next_ + 1; i < tokens_.size(); ++i) {
            if (tokens_[i].kind == TokenKind::word && equals_ignoring_case(tokens_[i].text, "at"))
                at = i;
        }
        if (!first || at == 0) {
            fail("expected \"gauge MODULE!GAUGE NAME at X,Y\"");
            return *failure_;
        }
        // Copies the line as written, so commas, equals signs and repeated blanks in the name
        // survive although the tokenizer split there.
        written = std::string(line_.substr(first->begin, tokens_[at - 1].end - first->begin));
        next_ = at;
    }
    // The first '!' separates the two, so a later one belongs to the gauge name. Without any '!'
    // neither part is filled in, and the check below refuses the line.
    size_t bang = written.find('!');
    if (bang != std::string::npos) {
        placement.module = module_as_written(trim(std::string_view(written).substr(0, bang)));
        placement.gauge_name = std::string(trim(std::string_view(written).substr(bang + 1)));
    }
    if (placement.module.empty() || placement.gauge_name.empty()) {
        return Failure{"expected \"MODULE!GAUGE NAME\" after gauge, found " + in_quotes(written)};
    }
    if (!is_plain_module_name(placement.module)) {
        return Failure{"expected a module name without folders, found " +
                       in_quotes(placement.module)};
    }
    // Matters for the quoted form, since the unquoted one has already put the cursor on "at".
    // After a failure the step forward has no effect, because the readers below return at once.
    if (!peek_word("at")) fail("expected \"at X,Y\" after the gauge name");
    ++next_;
    placement.x = signed_whole("a point \"X,Y\" after \"at\"");
    punctuation(TokenKind::comma, "\",\" between X and Y");
    placement.y = signed_whole("a point \"X,Y\" after \"at\"");
    if (!failed() && peek_word("size")) {
        ++next_;
        placement.width = size_value("a width after \"size\"");
        // A width alone leaves the height unset, which drawn_size() takes as a request to keep the
        // bitmap's aspect ratio.
        if (!failed() && peek() && peek()->kind == TokenKind::comma) {
            ++next_;
            placement.height = size_value("a height after \"size W,\"");
        }
    }
    return finish(PlaceGauge{std::move(placement)});
}

std::variant<CommandBody, Failure> LineParser::set_variable() {
    SetVariable set{};
    set.variable = whole("a variable number after set", 1);
    punctuation(TokenKind::equals, "\"=\" after set VAR");
    set.value = real("a value after \"=\"");
    return finish(set);
}

std::variant<CommandBody, Failure> LineParser::set_failure() {
    SetFailure set{};
    set.key = whole("a failure key after fail", 1);
    // Stops here because the messages below quote the key, which is 0 after a failed read.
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

std::variant<CommandBody, Failure> LineParser::send_events() {
    SendEvents send;
    send.events = event_list("an event number after event");
    return finish(std::move(send));
}

std::variant<CommandBody, Failure> LineParser::snapshot() {
    Snapshot shot{};
    shot.path = path("snapshot PATH");
    // Accepts "window N" and "areas" in either order, each at most once. A repeated option matches
    // neither branch and fails, which also ends the loop.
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

std::variant<CommandBody, Failure> LineParser::expect_text() {
    ExpectText e{};
    e.element = element();
    punctuation(TokenKind::equals, "\"=\" after the element");
    // The text must be quoted even when it is a single word, so an unquoted number or name is an
    // error here.
    if (!failed() && (!peek() || peek()->kind != TokenKind::string))
        fail("expected a text in double quotes");
    if (!failed()) e.text = take()->text;
    return finish(std::move(e));
}

std::variant<CommandBody, Failure> LineParser::expect_picture() {
    ExpectPicture e{};
    e.element = element();
    punctuation(TokenKind::equals, "\"=\" after the element");
    // "none" leaves the picture at its initial value. After an earlier failure the other branch is
    // taken, where signed_whole() returns without reading.
    if (!failed() && peek_word("none")) {
        ++next_;
    } else {
        e.picture = signed_whole("a picture number or \"none\"");
    }
    return finish(std::move(e));
}

std::variant<CommandBody, Failure> LineParser::expect_variable() {
    ExpectVariable e{};
    e.variable = whole("a variable number after expect var", 1);
    punctuation(TokenKind::equals, "\"=\" after expect var VAR");
    e.value = real("a value after \"=\"");
    e.tolerance = tolerance();
    return finish(e);
}

std::variant<CommandBody, Failure> LineParser::wait_feed() {
    WaitFeed w{};
    // Looks at the second word first, because seconds may have a fraction while the counts below
    // are whole numbers: "wait 0.5 seconds" would otherwise fail as a count.
    if (peek_word("seconds", 1)) {
        w.until = WaitFeed::Until::seconds;
        w.seconds = seconds("a number of seconds after wait");
        if (!failed()) ++next_;  // "seconds"
        return finish(w);
    }
    if (peek_word("var")) {
        ++next_;
        w.until = WaitFeed::Until::holds;
        w.variable = whole("a variable number after wait var", 1);
        punctuation(TokenKind::equals, "\"=\" after wait var VAR");
        w.value = real("a value after \"=\"");
        // No datagram carries nan or inf: such a wait could only run out.
        if (!failed() && !std::isfinite(w.value)) {
            --next_;
            fail("expected a finite value after \"=\"");
        }
        // Here seconds is the longest time to wait for the condition, whereas in the form above it
        // is the whole duration.
        w.seconds = wait_within();
        return finish(w);
    }
    w.count = whole("a number of datagrams, changes or seconds, or \"var\", after wait", 1);
    if (!failed() && peek_word("datagrams")) {
        w.until = WaitFeed::Until::datagrams;
    } else if (!failed() && peek_word("changes")) {
        w.until = WaitFeed::Until::changes;
    } else {
        // Does nothing if the count itself failed, because fail() keeps the earlier message.
        fail("expected \"datagrams\", \"changes\" or \"seconds\" after the number");
    }
    if (!failed()) ++next_;
    w.seconds = wait_within();
    return finish(w);
}

std::variant<CommandBody, Failure> LineParser::expect_events() {
    ExpectEvents e;
    // "none" returns an empty list, meaning that no events are expected. A word after it is
    // refused by finish(), so it cannot be mixed with numbers.
    if (peek_word("none")) {
        ++next_;
        return finish(std::move(e));
    }
    e.events = event_list("an event number or \"none\"");
    return finish(std::move(e));
}

std::variant<CommandBody, Failure> LineParser::expect_snapshot() {
    ExpectSnapshot e{};
    e.file = path("expect snapshot FILE");
    // "matches" is required between the two paths, and a path that contains blanks has to be
    // quoted to be read as one.
    if (!failed() && !peek_word("matches"))
        fail("expected \"matches\" after the snapshot's file name");
    if (!failed()) ++next_;
    e.reference = path("matches REFERENCE");
    if (!failed() && peek_word("within")) {
        ++next_;
        e.tolerance = whole("a tolerance from 0 to 255 after \"within\"");
        // The limit is the largest difference an 8-bit colour channel can have, so a larger
        // tolerance is refused.
        if (!failed() && e.tolerance > 255) {
            --next_;
            fail("expected a tolerance from 0 to 255 after \"within\"");
        }
    }
    return finish(std::move(e));
}

std::variant<CommandBody, Failure> LineParser::expect_help() {
    ExpectHelp e{};
    e.at = point();
    punctuation(TokenKind::equals, "\"=\" after the point");
    if (!failed() && peek_word("none")) {
        ++next_;
    } else {
        // Help ids start at 1, so 0 is refused; "none" leaves the id at its initial value.
        e.help_id = whole("a help id or \"none\"", 1);
    }
    return finish(std::move(e));
}

std::variant<CommandBody, Failure> LineParser::expect_cursor() {
    ExpectCursor e{};
    e.at = point();
    punctuation(TokenKind::equals, "\"=\" after the point");
    if (!failed() && peek_word("none")) {
        ++next_;
        // -1 is how "none" is stored, so whoever compares cursors has to treat it as no cursor.
        e.cursor = -1;
    } else {
        e.cursor = signed_whole("a cursor number or \"none\"");
    }
    return finish(std::move(e));
}

// ---- The verbs ----------------------------------------------------------

struct Verb {
    // Must be in lower case with one blank between the words: run() lowers what the user typed and
    // compares it exactly. Only names whose first word is "expect" are looked up with a second
    // word.
    std::string_view name;       // its words: "set", "expect text"
    std::string_view arguments;  // as the reference shows them
    std::string_view help;       // what it does, a line of the reference
    std::variant<CommandBody, Failure> (LineParser::*parse)();
    // A trace's @ lines may use it: the trace runs the cycles, and the panel
    // is the play command's.
    bool in_traces = true;
};

// clang-format off
constexpr Verb VERBS[] = {
    // name              arguments                                     help
    {"panel",            "PATH",                                       "loads a panel configuration",
                                                                                         &LineParser::load_panel, false},
    {"gauge",            "MODULE!GAUGE NAME at X,Y [size W[,H]]",
     "places one gauge on the script's own window, sized as a panel.cfg line with width and height would be "
     "(the name runs to the last `at`; or quote `\"module!name\"`)",                     &LineParser::place_gauge, false},
    {"set",              "VAR = VALUE",                                "sets simulator variable VAR",
                                                                                         &LineParser::set_variable},
    {"fail",             "KEY on|off",                                 "switches simulator failure KEY on or off",
                                                                                         &LineParser::set_failure},
    {"event",            "E1 [E2 ...]",
     "sends these simulator events, in order, as the simulator's own controls would (the model file says what "
     "each does)",                                                                       &LineParser::send_events},
    {"cycles",           "N",
     "runs N panel cycles (update, generate, draw every gauge), N at least 1",           &LineParser::run_cycles, false},
    {"wait",             "N datagrams|changes [within S] | var VAR = VALUE [within S] | S seconds",
     "takes the live feed's datagrams (run --feed) in the order they came: until N were applied (or N that "
     "changed a variable), or until variable VAR holds VALUE (at once if it does), failing after S seconds "
     "(default 10); or for S seconds",                                                   &LineParser::wait_feed, false},
    {"click",            "POINT",                                      "a click at the point", &LineParser::click},
    {"hover",            "POINT",                                      "moves the mouse to the point without clicking",
                                                                                         &LineParser::hover},
    {"snapshot",         "PATH [window N] [areas]",
     "writes the window's image as PNG (the first window unless N); `areas` outlines the mouse rectangles; "
     "PATH ends in `.png`",
                                                                                         &LineParser::snapshot},
    {"expect text",      "ELEMENT = \"TEXT\"",                         "the string element shows exactly TEXT",
                                                                                         &LineParser::expect_text},
    {"expect picture",   "ELEMENT = N|none",
     "the icon shows picture N / nothing (hidden, or a value outside its pictures)",     &LineParser::expect_picture},
    {"expect needle",    "ELEMENT = VALUE [within T]",                 "the needle's value (after its callback)",
                                                                                         &LineParser::expect_needle},
    {"expect angle",     "ELEMENT = DEGREES [within T]",               "the needle's drawn angle; compared round the circle",
                                                                                         &LineParser::expect_angle},
    {"expect var",       "VAR = VALUE [within T]",                     "the simulator variable's value",
                                                                                         &LineParser::expect_variable},
    {"expect events",    "E1 [E2 ...]|none",
     "exactly these events, in this order, were sent since the previous `expect events` (or the start)",
                                                                                         &LineParser::expect_events},
    {"expect help",      "POINT = ID|none",                            "the help text number shown at the point",
                                                                                         &LineParser::expect_help},
    {"expect cursor",    "POINT = N|none",                             "the cursor shown at the point",
                                                                                         &LineParser::expect_cursor},
    {"expect snapshot",  "FILE matches REF [within N]",
     "the picture an earlier `snapshot FILE` of this run wrote equals the reference picture REF (a PNG, "
     "relative to the script's folder) pixel by pixel, each of red, green, blue and alpha within N (0-255, "
     "default 0); refused at its line when this run took no snapshot FILE",
                                                                                         &LineParser::expect_snapshot},
};
// clang-format on

constexpr std::string_view EXPECT = "expect";

// The verb's first word, and for "expect" the kind after it.
std::string_view first_word(std::string_view name) { return name.substr(0, name.find(' ')); }
// Empty for a verb of one word, which is what find_verb() is given for commands other than
// "expect".
std::string_view second_word(std::string_view name) {
    const size_t blank = name.find(' ');
    return blank == std::string_view::npos ? std::string_view() : name.substr(blank + 1);
}

// Follows the table's order and keeps one entry for each word, so the many expect verbs appear
// once in the list of commands that an error shows.
std::vector<std::string_view> first_words() {
    std::vector<std::string_view> words;
    for (const Verb& v : VERBS) {
        if (std::find(words.begin(), words.end(), first_word(v.name)) == words.end())
            words.push_back(first_word(v.name));
    }
    return words;
}

std::vector<std::string_view> expect_kinds() {
    std::vector<std::string_view> kinds;
    for (const Verb& v : VERBS) {
        if (first_word(v.name) == EXPECT) kinds.push_back(second_word(v.name));
    }
    return kinds;
}

// Both parts have to match exactly, with an empty kind for one-word verbs. The pointer refers to
// the constant table and stays valid; null means there is no such verb.
const Verb* find_verb(std::string_view first, std::string_view kind) {
    for (const Verb& v : VERBS) {
        if (first_word(v.name) == first && second_word(v.name) == kind) return &v;
    }
    return nullptr;
}

// Picks the verb and hands over with the cursor just past its words. The line must have at least
// one token, which parse_script() ensures by skipping empty lines.
std::variant<CommandBody, Failure> LineParser::run() {
    const std::string name = to_lower(take()->text);
    if (name != EXPECT) {
        if (const Verb* verb = find_verb(name, "")) return (this->*(verb->parse))();
        // Quotes the first token itself, in the user's own letter case, because take() has already
        // moved the cursor past it.
        return Failure{"expected a command (" + listed(first_words(), ", ") + "), found " +
                       in_quotes(tokens_[0].text)};
    }
    const std::string kinds = "expected " + listed(expect_kinds(), " or ") + " after expect";
    // An empty kind stands for a missing or quoted token and is not looked up. The cursor has not
    // moved yet, so the failure names what stands in place of the kind.
    const std::string kind =
        peek() && peek()->kind == TokenKind::word ? to_lower(peek()->text) : "";
    const Verb* verb = kind.empty() ? nullptr : find_verb(EXPECT, kind);
    if (!verb) {
        fail(kinds);
        return *failure_;
    }
    ++next_;
    return (this->*(verb->parse))();
}

}  // namespace

// Lines are counted from 1 and blank ones count too, so error positions match the user's file. The
// first bad line throws host::Error, and the commands read before it are lost with the script.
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
        // The number passed counts gauge lines alone, so gauges are numbered without gaps whatever
        // commands stand between them.
        auto body = LineParser(lines[i], std::move(words), gauge_lines).run();
        if (auto* failure = std::get_if<Failure>(&body)) throw error(failure->what);
        auto& command = std::get<CommandBody>(body);
        if (auto* place = std::get_if<PlaceGauge>(&command)) {
            // The line parser does not know its line number, so the placement gets it here.
            place->placement.line = line_number;
            ++gauge_lines;
        }
        script.commands.push_back(Command{line_number, std::move(command)});
    }
    return script;
}

// Built from the table the parser uses, in its order, so a verb added there shows up in the
// reference without further work.
std::vector<ScriptVerb> script_verbs() {
    std::vector<ScriptVerb> verbs;
    for (const Verb& v : VERBS) verbs.push_back({v.name, v.arguments, v.help, v.in_traces});
    return verbs;
}

// The path with forward slashes serves both to read the file and as the source name in errors, so
// messages look the same on each platform.
Script load_script(const std::filesystem::path& file) {
    return parse_script(host::read_file(file.generic_string()), file.generic_string());
}

}  // namespace designer
