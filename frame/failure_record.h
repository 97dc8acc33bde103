#pragma once

#include <cstdint>

// One entry of an element's failure list. A list ends with an all-zero entry.
struct FAILURE_RECORD {
    uint32_t key;       // simulator failure number; 0 ends the list
    uint32_t action;    // what the host does to the element while the failure is active
    uint32_t reserved;  // 0
};

constexpr FAILURE_RECORD FAILURE_LIST_END = {0, 0, 0};
