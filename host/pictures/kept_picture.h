#pragma once

// A gauge's image as a window draws it, resampled to its placed size and kept
// between pictures of the window: after a cycle only the drawn pixels whose
// taps reach the part of the image that changed are resampled again, and the
// window is put together from the kept pictures (opaque runs copied, soft
// pixels blended), with the same pixels as resampling every gauge afresh.

#include <cstdint>
#include <optional>

#include "image.h"
#include "resample.h"

namespace host {

struct KeptPicture {
    Image picture;            // drawn over transparency, columns.drawn() x rows.drawn()
    uint64_t generation = 0;  // of the gauge image it shows; 0 before the first
    AxisMap columns;          // the maps it was drawn with
    AxisMap rows;
};

// Whether two maps draw alike.
bool same_map(const AxisMap& a, const AxisMap& b);

// The drawn columns (rows) in [0, m.drawn()) with a tap on a source column
// (row) in [from, from + count): the first and one past the last, both 0 when
// there is none.
std::pair<int, int> drawn_reach(const AxisMap& m, int from, int count);

// Brings `kept` up to the gauge image `source` at `generation`, drawn by
// `columns` and `rows`. `changed` is the part of the image changed since
// kept.generation, none when unknown; a new map or size, or an unknown change,
// resamples the whole. Returns the part of kept.picture drawn again.
Rect keep_up(KeptPicture& kept, const Image& source, uint64_t generation,
             const std::optional<Rect>& changed, const AxisMap& columns, const AxisMap& rows);

}  // namespace host
