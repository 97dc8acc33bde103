#pragma once

// The sweep's stand-in for the host's table: install gives every bitmap element
// a pixel size and every string element a text buffer of exactly max_chars + 1
// bytes between two canaries; update refreshes the variables from the sweep's
// values and calls each callback by its header's version, as the host does;
// lookup_var answers from the same values.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "panels.h"
#include "sweep_values.h"

namespace sweep {

constexpr size_t CANARY_SIZE = 16;
constexpr unsigned char CANARY_BYTE = 0xA5;
constexpr uint32_t LONGEST_TEXT = 1u << 20;  // the host's own limit on max_chars

// One allocation of exactly CANARY_SIZE + max_chars + 1 + CANARY_SIZE bytes, so
// AddressSanitizer stops a write past the canaries and the canaries count one
// that stays within them.
struct TextBuffer {
    ELEMENT_STRING* element = nullptr;
    uint32_t max_chars = 0;
    std::unique_ptr<unsigned char[]> bytes;
    char* text() const { return reinterpret_cast<char*>(bytes.get() + CANARY_SIZE); }
    // A valid text of max_chars characters, so that a callback that writes
    // nothing leaves a valid text and one that writes without its zero shows.
    void refill() const;
    bool canaries_intact() const;
    void restore_canaries() const;
    bool ends_inside() const;  // a zero within text()[0 .. max_chars]
};

struct HostState {
    std::vector<TextBuffer> texts;
    std::vector<std::unique_ptr<INSTALLED_IMAGE>> images;
    std::vector<MOUSERECT*> mouse_lists;  // handed over by version-610 installs
    PIXPOINT installed_size{256, 128};
    // What lookup_var and update give every variable: `fixed` while
    // `use_fixed`, else a special value now and then and a random one otherwise.
    bool use_fixed = false;
    double fixed = 0.0;
    const std::vector<double>* specials = nullptr;
    Random random{1};
    double next_value();
};

HostState& host_state();
PANELS* host_table();  // reset to an empty state
void release_installed();

// Calls e's callback the way the host's update does, with every source variable
// holding `value` (a string's second and third ones another value each).
void call_element(ELEMENT_HEADER* e, double value);

}  // namespace sweep
