/*
 * Parses a JSON text into a tree of Values by recursive descent and finds nodes in that tree by
 * path. One Reader walks the text with a single position, and its methods each leave that position
 * just after what they consumed. It is stricter than a general parser, so that sloppy inspector
 * output fails a test: bad text throws runtime_error with an offset. A path that leads nowhere
 * throws out_of_range instead of giving an empty value.
 */
#include "json_reader.h"

#include <cstdlib>

namespace json {
namespace {

// Holds a reference to the text, which must outlive the Reader. parse() meets this by keeping both
// within one call.
struct Reader {
    const std::string& s;
    std::size_t pos = 0;

    // Never returns, so callers need no return after it. The offset is the current position, which
    // for a character already consumed is one past it.
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error(what + " at offset " + std::to_string(pos));
    }
    void skip_space() {
        while (pos < s.size() &&
               (s[pos] == ' ' || s[pos] == '\n' || s[pos] == '\t' || s[pos] == '\r'))
            ++pos;
    }
    // Skips white space first, so callers needn't do so before punctuation or a string.
    void expect(char c) {
        skip_space();
        if (pos >= s.size() || s[pos] != c) fail(std::string("expected '") + c + "'");
        ++pos;
    }
    // Moves on only if the whole word matches. It doesn't look at what follows: in "nullx" the x
    // is left for the caller, which then fails on it.
    bool take(const char* word) {
        const std::string w(word);
        if (s.compare(pos, w.size(), w) != 0) return false;
        pos += w.size();
        return true;
    }
    std::string string() {
        expect('"');
        std::string out;
        while (true) {
            if (pos >= s.size()) fail("unterminated string");
            // Through unsigned char, since a plain char may be signed, and bytes from 0x80 up
            // would then be negative and be caught as control characters.
            const unsigned char c = static_cast<unsigned char>(s[pos++]);
            if (c == '"') return out;
            if (c < 0x20) fail("control character in string");
            if (c >= 0x80) fail("byte above 0x7f in string");
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (pos >= s.size()) fail("unterminated escape");
            const char e = s[pos++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    if (pos + 4 > s.size()) fail("short \\u escape");
                    const std::string digits = s.substr(pos, 4);
                    // strtol would also accept a sign, leading spaces or a 0x prefix, so the four
                    // characters are checked first.
                    if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                        fail("bad \\u escape");
                    }
                    const long code = std::strtol(digits.c_str(), nullptr, 16);
                    if (code > 0xff)
                        fail("\\u escape above 0xff");  // the inspector writes bytes only
                    out += static_cast<char>(code);
                    pos += 4;
                    break;
                }
                default:
                    fail("unknown escape");
            }
        }
    }
    // Reads one value of any kind and calls itself for members and items. It skips space before
    // the value but not after it.
    Value value() {
        skip_space();
        if (pos >= s.size()) fail("unexpected end");
        Value v;
        const char c = s[pos];
        if (c == '{') {
            v.kind = Value::Kind::object;
            ++pos;
            skip_space();
            // The empty object is settled here because the loop demands a member. That also
            // rejects a trailing comma: after {"a":1, the next thing must be a quote.
            if (pos < s.size() && s[pos] == '}') {
                ++pos;
                return v;
            }
            while (true) {
                std::string key = string();
                // Members are kept in a sequence, not a map, so that keys() can give their order.
                // Duplicates must therefore be searched for by hand.
                for (const auto& [k, unused] : v.object) {
                    if (k == key) fail("duplicate key " + key);
                }
                expect(':');
                v.object.emplace_back(std::move(key), value());
                skip_space();
                if (pos < s.size() && s[pos] == ',') {
                    ++pos;
                    continue;
                }
                expect('}');
                return v;
            }
        }
        if (c == '[') {
            v.kind = Value::Kind::array;
            ++pos;
            skip_space();
            if (pos < s.size() && s[pos] == ']') {
                ++pos;
                return v;
            }
            while (true) {
                // In [1,] this call meets the closing bracket and fails with "expected a value".
                v.array.push_back(value());
                skip_space();
                if (pos < s.size() && s[pos] == ',') {
                    ++pos;
                    continue;
                }
                expect(']');
                return v;
            }
        }
        if (c == '"') {
            v.kind = Value::Kind::string;
            v.string = string();
            return v;
        }
        if (take("true")) {
            v.kind = Value::Kind::boolean;
            v.boolean = true;
            return v;
        }
        if (take("false")) {
            v.kind = Value::Kind::boolean;
            return v;
        }
        // A new Value already stands for null, so there is nothing to set. The false branch
        // likewise relies on the default of boolean.
        if (take("null")) return v;
        const std::size_t start = pos;
        if (pos < s.size() && s[pos] == '-') ++pos;
        // Demands a digit after the optional minus, which turns away .5, +1 and a lone minus,
        // although strtod would accept the first two.
        if (pos >= s.size() || s[pos] < '0' || s[pos] > '9') fail("expected a value");
        // 007 is rejected, while 0 and 0.5 pass.
        if (s[pos] == '0' && pos + 1 < s.size() && s[pos + 1] >= '0' && s[pos + 1] <= '9') {
            fail("leading zero");
        }
        // Takes in any run of number characters without checking their order. The test after
        // strtod does that: 1.2.3 is collected whole, strtod stops after 1.2, and the leftover
        // makes it a bad number.
        while (pos < s.size() && std::string("0123456789.eE+-").find(s[pos]) != std::string::npos)
            ++pos;
        v.kind = Value::Kind::number;
        char* end = nullptr;
        const std::string number = s.substr(start, pos - start);
        v.number = std::strtod(number.c_str(), &end);
        if (end != number.c_str() + number.size()) fail("bad number");
        return v;
    }
};

}  // namespace

Value parse(const std::string& text) {
    Reader r{text};
    Value v = r.value();
    r.skip_space();
    // Only white space may follow the value, so two documents in a row are an error.
    if (r.pos != text.size()) r.fail("text after the document");
    return v;
}

// Takes one step per part of the path: gauges/0/version is a key, an index and a key. The result
// refers into this tree and is valid only as long as the tree is. An empty path is a lookup of the
// empty key, not of the value itself.
const Value& Value::at(const std::string& path) const {
    const Value* v = this;
    std::size_t start = 0;
    // Less than or equal, so that a path ending in a slash still gets its last, empty step and
    // isn't accepted as if the slash were absent.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string step =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Value* next = nullptr;
        if (v->kind == Kind::object) {
            for (const auto& [k, child] : v->object) {
                if (k == step) next = &child;
            }
        } else if (v->kind == Kind::array && !step.empty() &&
                   step.find_first_not_of("0123456789") == std::string::npos) {
            const std::size_t i = std::stoul(step);
            // An index past the end leaves next null and ends in the same exception as an unknown
            // key.
            if (i < v->array.size()) next = &v->array[i];
        }
        // Names both the whole path and the step that failed, since a long path alone wouldn't
        // show where it broke off.
        if (next == nullptr) throw std::out_of_range("no " + path + " (at " + step + ")");
        v = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return *v;
}

// Takes a single key, not a path: a slash is compared like any other character. A value that is
// not an object has no members, so the answer is false.
bool Value::has(const std::string& key) const {
    for (const auto& [k, unused] : object) {
        if (k == key) return true;
    }
    return false;
}

// The order is that of the text, since parsing appends members as it meets them.
std::vector<std::string> Value::keys() const {
    std::vector<std::string> out;
    for (const auto& [k, unused] : object) out.push_back(k);
    return out;
}

}  // namespace json
