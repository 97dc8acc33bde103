#pragma once

// The failures the user switches on and off, and what an active failure does to
// an element that lists it.

#include <cstdint>
#include <set>

#include "failure_record.h"
#include "layout_checks.h"
#include "walk_limits.h"

namespace host {

// What the host does to an element while a failure in its list is active:
//   FAILURE_ACTION_DEAD:  the instrument has lost its drive: a needle drops to
//                         its rest (the direction of its scale's first entry), a
//                         readout goes blank, an icon shows no picture, a static
//                         image is drawn unchanged;
//   FAILURE_ACTION_BLANK: the element is not drawn at all (a readout goes blank,
//                         a lamp goes dark); its children are still drawn.
// Other actions have no effect. When several active failures name one element,
// blank wins over dead.
enum class FailureEffect { none, dead, blank };

using ActiveFailures = std::set<uint32_t>;

FailureEffect failure_effect(const FAILURE_RECORD* list, const ActiveFailures& active);

}  // namespace host
