#pragma once

#include <cstdint>

// One entry of an element's failure list. A list ends with an all-zero entry.
struct FAILURE_RECORD {
    uint32_t key;       // simulator failure number; 0 ends the list
    uint32_t action;    // FAILURE_ACTION_*: what the host does to the element meanwhile
    uint32_t reserved;  // 0
};

// What the host does to an element while a failure in its list is active. The
// modules only name the action; the host gives it its meaning.
enum : uint32_t {
    FAILURE_ACTION_DEAD = 2,   // the instrument has lost its drive
    FAILURE_ACTION_BLANK = 3,  // the element is not drawn
};

constexpr FAILURE_RECORD FAILURE_LIST_END = {.key = 0, .action = 0, .reserved = 0};
