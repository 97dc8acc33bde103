/*
 * Compares one value a session found with one expectation and, when they differ, builds the
 * message that names both. The expectation's type picks the check() overload; each tests first and
 * formats text only on a mismatch. The needle, angle and variable overloads share within(), so NaN
 * and infinity follow the same rules in all three. Nothing is kept between calls, so the checks
 * can run in any order.
 */
#include "expectations.h"

#include "text.h"

#include <algorithm>
#include <cmath>

namespace designer {

namespace {

bool within(double expected, double found, double tolerance) {
    // NaN equals nothing, not even itself, so it is settled before the comparisons below, which
    // would turn down an expected nan that was found.
    if (std::isnan(expected) || std::isnan(found)) return std::isnan(expected) && std::isnan(found);
    // The == lets an infinity match itself: inf - inf is NaN, which is never <= tolerance.
    return expected == found || std::fabs(found - expected) <= tolerance;
}

std::string number_with_tolerance(double value, double tolerance) {
    std::string text = format_double(value);
    if (tolerance > 0) text += " within " + format_double(tolerance);
    return text;
}

std::string event_list(std::span<const uint32_t> events) {
    if (events.empty()) return "none";
    std::string text;
    for (uint32_t event : events) {
        if (!text.empty()) text += ' ';
        text += format_hex(event);
    }
    return text;
}

}  // namespace

std::optional<std::string> check(const ExpectText& expected, std::string_view found_text) {
    if (found_text == expected.text) return std::nullopt;
    return "expected text " + in_quotes(expected.text) + ", found " + in_quotes(found_text);
}

std::optional<std::string> check(const ExpectPicture& expected,
                                 std::optional<int32_t> found_picture) {
    if (found_picture == expected.picture) return std::nullopt;
    auto name = [](std::optional<int32_t> picture) {
        return picture ? std::to_string(*picture) : "none";
    };
    return "expected picture " + name(expected.picture) + ", found " + name(found_picture);
}

std::optional<std::string> check(const ExpectNeedle& expected, double found_value) {
    if (within(expected.value, found_value, expected.tolerance)) return std::nullopt;
    return "expected needle value " + number_with_tolerance(expected.value, expected.tolerance) +
           ", found " + format_double(found_value);
}

std::optional<std::string> check(const ExpectAngle& expected, double found_degrees) {
    // remainder() brings the difference into -180 to 180, the shorter way round: expected 350,
    // found 5 gives -345, then 15. With an infinity or NaN it would give NaN and nothing would
    // match, so those go to within().
    bool matches = std::isfinite(expected.degrees) && std::isfinite(found_degrees)
                       ? std::fabs(std::remainder(found_degrees - expected.degrees, 360.0)) <=
                             expected.tolerance
                       : within(expected.degrees, found_degrees, expected.tolerance);
    if (matches) return std::nullopt;
    return "expected needle angle " + number_with_tolerance(expected.degrees, expected.tolerance) +
           ", found " + format_double(found_degrees);
}

std::optional<std::string> check(const ExpectVariable& expected, double found_value) {
    if (within(expected.value, found_value, expected.tolerance)) return std::nullopt;
    return "expected variable " + std::to_string(expected.variable) + " = " +
           number_with_tolerance(expected.value, expected.tolerance) + ", found " +
           format_double(found_value);
}

std::optional<std::string> check(const ExpectEvents& expected,
                                 std::span<const uint32_t> found_events) {
    // Passing both ends makes a different length a mismatch, so a missing or extra event counts,
    // as do order and repeats: expected 1 2, found 1 2 2 does not match.
    if (std::equal(expected.events.begin(), expected.events.end(), found_events.begin(),
                   found_events.end())) {
        return std::nullopt;
    }
    return "expected events " + event_list(expected.events) + ", found " + event_list(found_events);
}

std::optional<std::string> check(const ExpectHelp& expected, uint32_t found_help_id) {
    if (found_help_id == expected.help_id) return std::nullopt;
    auto name = [](uint32_t id) { return id == 0 ? std::string("none") : format_hex(id); };
    return "expected help " + name(expected.help_id) + ", found " + name(found_help_id);
}

std::optional<std::string> check(const ExpectCursor& expected, int32_t found_cursor) {
    if (found_cursor == expected.cursor) return std::nullopt;
    auto name = [](int32_t cursor) {
        return cursor == -1 ? std::string("none") : std::to_string(cursor);
    };
    return "expected cursor " + name(expected.cursor) + ", found " + name(found_cursor);
}

}  // namespace designer
