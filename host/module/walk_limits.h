#pragma once

// How far the host reads into a module's records, in one place. The records come
// from a file that may be damaged or hostile, so no count or end in them is
// trusted: every list, tree and table is read at most this far.

#include <cstddef>
#include <cstdint>

namespace host {

// The host's own reading of the records.
constexpr int MAX_GAUGES = 256;                 // gauge table entries
constexpr int MAX_IMPORT_ENTRIES = 64;          // ImportTable entries
constexpr int MAX_CHILDREN = 256;               // entries of one child list
constexpr int MAX_DEPTH = 32;                   // nesting of element lists
constexpr uint32_t MAX_SCALE_ENTRIES = 4096;    // needle scale entries used
constexpr uint32_t MAX_ICON_PICTURES = 64;      // pictures of one icon
constexpr int MAX_FAILURE_ENTRIES = 1024;       // entries of one failure list
constexpr int MAX_MOUSE_RECORDS = 4096;         // records of one mouse list
constexpr uint64_t MAX_TEXT_BUFFER = 1u << 20;  // bytes of one text buffer
constexpr size_t MAX_NAME_BYTES = 256;          // a gauge name, its ending zero included

// The inspection reads further, to show what lies beyond the host's limits.
constexpr size_t INSPECT_MAX_TREE_DEPTH = 64;         // the root is level 1
constexpr size_t INSPECT_MAX_LIST_ENTRIES = 4096;     // any null- or end-terminated list
constexpr size_t INSPECT_MAX_ELEMENTS = 4096;         // per gauge, all levels together
constexpr uint32_t INSPECT_MAX_SCALE_ENTRIES = 1024;  // a larger scale_size is reported, not read
constexpr uint32_t INSPECT_MAX_PICTURES = 1024;       // likewise for picture_count

// What the record check follows: as far as either reads.
constexpr size_t CHECK_MAX_LIST_ENTRIES = INSPECT_MAX_LIST_ENTRIES;
constexpr size_t CHECK_MAX_DEPTH = INSPECT_MAX_TREE_DEPTH;
constexpr size_t CHECK_MAX_ELEMENTS = INSPECT_MAX_ELEMENTS;
constexpr uint32_t CHECK_MAX_SCALE_ENTRIES = MAX_SCALE_ENTRIES;

static_assert(CHECK_MAX_LIST_ENTRIES >= MAX_CHILDREN && CHECK_MAX_LIST_ENTRIES >= MAX_GAUGES &&
              CHECK_MAX_LIST_ENTRIES >= MAX_FAILURE_ENTRIES &&
              CHECK_MAX_LIST_ENTRIES >= MAX_MOUSE_RECORDS);
static_assert(CHECK_MAX_DEPTH >= MAX_DEPTH + 1);
static_assert(CHECK_MAX_SCALE_ENTRIES >= INSPECT_MAX_SCALE_ENTRIES);

}  // namespace host
