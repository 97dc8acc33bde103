#pragma once

// What the page sends up its WebSocket, one short text message each:
//   "click X Y"  a press (mouse button or touch) at pixel X, Y of the window
//   "hover X Y"  the pointer is over pixel X, Y: what does it show there?
//   "drawn N"    frame N is on the canvas: the next may come
// X and Y are whole panel pixels, N a frame number, all decimal.

#include <cstdint>
#include <optional>
#include <string_view>

namespace host::serve {

enum class BrowserVerb { click, hover, drawn };

struct BrowserMessage {
    BrowserVerb verb = BrowserVerb::click;
    uint32_t x = 0;  // click and hover
    uint32_t y = 0;
    uint32_t frame = 0;  // drawn
    bool operator==(const BrowserMessage&) const = default;
};

// The WebSocket refuses longer messages before they are read whole.
inline constexpr size_t MAX_BROWSER_MESSAGE = 64;

// Nothing for anything that is not exactly one of the three.
std::optional<BrowserMessage> parse_browser_message(std::string_view text);

}  // namespace host::serve
