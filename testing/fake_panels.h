#pragma once

// The tests' one stand-in for the host's function table: for the module tests
// natively and under Wine, and for the callback sweep. It records every
// operation a module calls, answers lookup_var from a table of values (or from
// a source of values the caller gives it), and does just enough of install,
// update and kill for the callbacks to run by the host's contract: string
// buffers of exactly max_chars + 1 bytes (so the sanitizers catch a callback
// writing past one; the sweep asks for guard bytes around them, to count the
// writes that stay within those), callbacks called by header version, results
// stored in the host-owned words.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "elements.h"
#include "gauge_header.h"
#include "layout_checks.h"
#include "panels.h"

namespace fake {

constexpr uint32_t LONGEST_TEXT = 1u << 20;  // the host's own limit on max_chars
constexpr unsigned char GUARD_BYTE = 0xA5;

struct Call {
    std::string operation;         // "element_list_install", "lookup_var", ...
    const void* first = nullptr;   // root element, mouse list or variable record
    const void* second = nullptr;  // resource handle or gauge header
    uint32_t value = 0;            // generate's value, or the variable id
    PIXPOINT size{0, 0};           // what mouse_list_install's size pointed at
};

// A string element's text: one allocation of exactly guard + max_chars + 1 +
// guard bytes, so AddressSanitizer stops a write past the guards and the guards
// show one that stays within them.
struct TextBuffer {
    ELEMENT_STRING* element = nullptr;
    uint32_t max_chars = 0;
    size_t guard = 0;
    std::unique_ptr<unsigned char[]> bytes;
    char* text() const { return reinterpret_cast<char*>(bytes.get() + guard); }
    // A valid text of max_chars characters, so that a callback that writes
    // nothing leaves a valid text and one that writes without its zero shows.
    void refill() const;
    bool guards_intact() const;
    void restore_guards() const;
    bool ends_inside() const;  // a zero within text()[0 .. max_chars]
};

struct Host {
    std::vector<Call> calls;  // while record_calls
    bool record_calls = true;
    std::map<uint32_t, double> variables;  // values lookup_var and update hand out
    // Where lookup_var and update take a variable's value instead, when set.
    std::function<double(uint32_t id)> value_source;
    PIXPOINT installed_size{0, 0};  // pixel size install gives every bitmap
    size_t text_guard = 0;          // guard bytes on either side of every text
    std::vector<TextBuffer> texts;  // in the order install made them
    std::vector<std::unique_ptr<INSTALLED_IMAGE>> images;
    std::vector<MOUSERECT*> mouse_lists;  // as mouse_list_install was handed them
    std::vector<std::string> operations() const;  // calls[i].operation, in order
};

// Drives one gauge through the whole lifecycle, in the host's order: query,
// install, initialize, one update, generate and draw, kill.
void run_lifecycle(GAUGEHDR& gauge, RESOURCE_HANDLE resources, uint32_t generate_value);

// Resets the fake and returns its table. The caller stores the table into the
// module's ImportTable.
PANELS* reset(PIXPOINT installed_size = {100, 100});
Host& host();
// Lets go of the texts, pictures and mouse lists install made.
void release_installed();

// What e's callback makes of `value`, called by its header's version as the
// host's update calls it; `value` itself where e has no callback for its version.
inline double callback_value(ELEMENT_HEADER* e, double value) {
    const bool v700 = e->gauge_header != nullptr &&
                      e->gauge_header->version == GAUGE_HEADER_VERSION_700;
    switch (e->element_type) {
        case ELEMENT_TYPE_NEEDLE: {
            ELEMENT_NEEDLE* n = as_needle(e);
            if (v700 && n->element_callback) return n->element_callback(e);
            if (!v700 && n->value_callback) return n->value_callback(&n->source_var);
            return value;
        }
        case ELEMENT_TYPE_ICON: {
            ELEMENT_ICON* i = as_icon(e);
            if (v700 && i->element_callback) return i->element_callback(e);
            if (!v700 && i->value_callback) return i->value_callback(&i->source_var);
            return value;
        }
        case ELEMENT_TYPE_STRING: {
            ELEMENT_STRING* s = as_string(e);
            if (v700 && s->element_callback) return s->element_callback(e);
            if (!v700 && s->value_callback) return s->value_callback(value);
            return value;
        }
        default: return value;
    }
}

}  // namespace fake
