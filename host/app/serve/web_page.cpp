#include "web_page.h"

namespace host::serve {

// web_page_files.cpp, made by the build from the two files.
extern const std::string_view PAGE_HTML;
extern const std::string_view PAGE_SCRIPT;

std::string_view page_script() { return PAGE_SCRIPT; }

std::string page_html(std::string_view key) {
    std::string page(PAGE_HTML);
    const std::string_view mark = "{{QUERY}}";
    const size_t at = page.find(mark);
    // The key is URL-safe (usable_key): it needs no escape in the address or the page.
    if (at != std::string::npos)
        page.replace(at, mark.size(), key.empty() ? std::string() : "?key=" + std::string(key));
    return page;
}

}  // namespace host::serve
