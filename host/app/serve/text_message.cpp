/*
 * Builds the JSON texts pushed to a browser. Each public function starts a node tree with
 * message(), which puts the type in first, adds its own fields and hands the tree to render_json
 * for the string. Nothing is kept between calls, so they may come in any order.
 */
#include "text_message.h"

#include <utility>

#include "document.h"
#include "render.h"

namespace host::serve {

namespace {

// clang-format off
constexpr std::pair<view::CursorShape, const char*> CURSOR_NAMES[] = {
    {view::CursorShape::arrow,      "arrow"},
    {view::CursorShape::up_arrow,   "up_arrow"},
    {view::CursorShape::up_down,    "up_down"},
    {view::CursorShape::left_right, "left_right"},
    {view::CursorShape::hand,       "hand"},
    {view::CursorShape::cross,      "cross"},
    {view::CursorShape::move,       "move"},
};
// clang-format on

const char* cursor_name(view::CursorShape shape) {
    // A shape that is missing from the table falls through to arrow, so a shape without a row here
    // still gives the page a name it can expect.
    for (const auto& [s, name] : CURSOR_NAMES) {
        if (s == shape) return name;
    }
    return "arrow";
}

inspect::Node message(const char* type) {
    inspect::Node m = inspect::object(inspect::Node::Layout::inline_);
    inspect::add(m, "type", inspect::text(type));
    return m;
}

// The texts keep their order; no texts give an empty list, so the errors field is there even when
// there is nothing to report.
inspect::Node lines(const std::vector<std::string>& texts) {
    inspect::Node list = inspect::list(inspect::Node::Layout::inline_);
    for (const std::string& t : texts) list.items.push_back(inspect::text(t));
    return list;
}

}  // namespace

std::string hello_message(const std::string& title, std::optional<uint32_t> window, int width,
                          int height, const std::vector<std::string>& errors) {
    inspect::Node m = message("hello");
    inspect::add(m, "title", inspect::text(title));
    // The field is added in both cases, with none() standing for no window.
    inspect::add(m, "window", window ? inspect::integer(*window) : inspect::none());
    inspect::add(m, "width", inspect::integer(width));
    inspect::add(m, "height", inspect::integer(height));
    inspect::add(m, "errors", lines(errors));
    return inspect::render_json(m);
}

std::string status_message(const std::vector<std::string>& errors) {
    inspect::Node m = message("status");
    inspect::add(m, "errors", lines(errors));
    return inspect::render_json(m);
}

std::string hint_message(uint32_t x, uint32_t y, view::CursorShape cursor,
                         const std::string& help) {
    inspect::Node m = message("hint");
    inspect::add(m, "x", inspect::integer(x));
    inspect::add(m, "y", inspect::integer(y));
    inspect::add(m, "cursor", inspect::text(cursor_name(cursor)));
    inspect::add(m, "help", inspect::text(help));
    return inspect::render_json(m);
}

std::string refused_message(const std::string& why) {
    inspect::Node m = message("refused");
    inspect::add(m, "why", inspect::text(why));
    return inspect::render_json(m);
}

}  // namespace host::serve
