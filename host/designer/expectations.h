#pragma once
// The comparison half of a script's expectations: given what the session found,
// whether the expectation holds, and if not the message a user reads.

#include "script.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace designer {

// Each returns nothing when the found value meets the expectation, else the
// mismatch without its location, e.g. expected text "HDG", found "   ". A
// mismatch is what the check found, not a failure of the check, so it is a
// value here; the script runner turns it into the run's host::Error.
// Numbers match when they differ by at most the tolerance; a NaN matches only
// an expected nan. Angles are compared round the circle: 359 is within 2 of 1.
std::optional<std::string> check(const ExpectText& expected, std::string_view found_text);
std::optional<std::string> check(const ExpectPicture& expected,
                                 std::optional<int32_t> found_picture);
std::optional<std::string> check(const ExpectNeedle& expected, double found_value);
std::optional<std::string> check(const ExpectAngle& expected, double found_degrees);
std::optional<std::string> check(const ExpectVariable& expected, double found_value);
std::optional<std::string> check(const ExpectEvents& expected,
                                 std::span<const uint32_t> found_events);
std::optional<std::string> check(const ExpectHelp& expected, uint32_t found_help_id);  // 0: none
std::optional<std::string> check(const ExpectCursor& expected, int32_t found_cursor);  // -1: none

}  // namespace designer
