/*
 * Runs host::failure_effect over pairs of a record list and a set of active keys, and compares
 * each result with the effect expected for that pair.
 */
#include <gtest/gtest.h>

#include "failures.h"

namespace {

using host::FailureEffect;

TEST(Failures, ActiveKeysSelectTheirEntriesAction) {
    // Key 20 carries action 3 and key 2 action 2. With both active the effect is blank although
    // key 2 stands later, so the last match does not win.
    const FAILURE_RECORD readout[] = {{20, 3, 0}, {2, 2, 0}, FAILURE_LIST_END};
    const FAILURE_RECORD odd[] = {{7, 9, 0}, FAILURE_LIST_END};
    const FAILURE_RECORD end_only[] = {FAILURE_LIST_END};
    const struct {
        const FAILURE_RECORD* list;
        host::ActiveFailures active;
        FailureEffect effect;
    } cases[] = {
        {readout, {}, FailureEffect::none},
        {readout, {20}, FailureEffect::blank},
        {readout, {2}, FailureEffect::dead},
        {readout, {2, 20}, FailureEffect::blank},  // blank wins
        {readout, {1}, FailureEffect::none},       // a key the list does not name
        {odd, {7}, FailureEffect::none},           // an action without a meaning
        {end_only, {1, 2, 20}, FailureEffect::none},
        {nullptr, {1}, FailureEffect::none},
    };
    for (const auto& c : cases) EXPECT_EQ(host::failure_effect(c.list, c.active), c.effect);
}

}  // namespace
