#pragma once

// The page and its script, built into the program from page/panel.html and
// page/panel.js: nothing is read from disk to serve them.

#include <string>
#include <string_view>

namespace host::serve {

std::string_view page_script();

// The page, asking for its script with the key (none: the empty key).
std::string page_html(std::string_view key);

}  // namespace host::serve
