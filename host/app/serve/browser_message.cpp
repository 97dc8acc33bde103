#include "browser_message.h"

#include <vector>

#include "numbers.h"

namespace host::serve {

namespace {

// clang-format off
struct Verb {
    std::string_view word;
    BrowserVerb verb;
    int numbers;
};
constexpr Verb VERBS[] = {
    // word     verb                 numbers
    {"click",   BrowserVerb::click,  2},
    {"hover",   BrowserVerb::hover,  2},
    {"drawn",   BrowserVerb::drawn,  1},
};
// clang-format on

// Plain decimal digits as the page writes them: no sign, no leading zero, at
// most `limit`.
std::optional<uint32_t> whole_number(std::string_view text, uint32_t limit) {
    if (text.size() > 10 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    return parse_digits(text, limit);
}

}  // namespace

std::optional<BrowserMessage> parse_browser_message(std::string_view text) {
    if (text.size() > MAX_BROWSER_MESSAGE) return std::nullopt;
    std::vector<std::string_view> words;
    while (true) {
        const size_t space = text.find(' ');
        words.push_back(text.substr(0, space));
        if (space == std::string_view::npos) break;
        text = text.substr(space + 1);
    }
    for (const Verb& v : VERBS) {
        if (words[0] != v.word) continue;
        if (words.size() != static_cast<size_t>(v.numbers) + 1) return std::nullopt;
        BrowserMessage m;
        m.verb = v.verb;
        if (v.numbers == 1) {
            const auto frame = whole_number(words[1], UINT32_MAX);
            if (!frame) return std::nullopt;
            m.frame = *frame;
            return m;
        }
        // A picture is at most 65535 pixels a side (the frame message's fields).
        const auto x = whole_number(words[1], 65535);
        const auto y = whole_number(words[2], 65535);
        if (!x || !y) return std::nullopt;
        m.x = *x;
        m.y = *y;
        return m;
    }
    return std::nullopt;
}

}  // namespace host::serve
