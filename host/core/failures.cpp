/*
 * Walks a list ended by a zero key and returns at the first active blank, while an active dead is
 * only remembered, as a later blank still wins.
 */
#include "failures.h"

namespace host {

FailureEffect failure_effect(const FAILURE_RECORD* list, const ActiveFailures& active) {
    FailureEffect effect = FailureEffect::none;
    if (list == nullptr || active.empty()) return effect;
    for (int i = 0; i < MAX_FAILURE_ENTRIES && list[i].key != 0; ++i) {
        if (active.count(list[i].key) == 0) continue;
        if (list[i].action == FAILURE_ACTION_BLANK) return FailureEffect::blank;
        if (list[i].action == FAILURE_ACTION_DEAD) effect = FailureEffect::dead;
    }
    return effect;
}

}  // namespace host
