#pragma once

// The push channel's text messages, one JSON object each, with a "type":
//   hello    the window the page shows: {"type":"hello","title":...,"window":N,
//            "width":W,"height":H,"errors":[...]}
//   status   what cannot be used or went wrong, again whenever it changes:
//            {"type":"status","errors":[...]}
//   hint     the answer to "hover X Y": {"type":"hint","x":X,"y":Y,
//            "cursor":"hand","help":"help 0xa439: ..."}; cursor one of arrow,
//            up_arrow, up_down, left_right, hand, cross, move
//   refused  why the stream ends at once: {"type":"refused","why":...}

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pointer_hints.h"

namespace host::serve {

std::string hello_message(const std::string& title, std::optional<uint32_t> window, int width,
                          int height, const std::vector<std::string>& errors);
std::string status_message(const std::vector<std::string>& errors);
std::string hint_message(uint32_t x, uint32_t y, view::CursorShape cursor, const std::string& help);
std::string refused_message(const std::string& why);

}  // namespace host::serve
