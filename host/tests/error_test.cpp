// The one formatter of the host's errors: every message a user reads goes
// through it.

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "error.h"

namespace {

TEST(Error, FormatNamesFileAndLineWhereThereAreSome) {
    const struct {
        host::Error error;
        const char* shown;
    } cases[] = {
        {{.file = "hdg.script", .line = 7, .message = "expected \"on\" or \"off\""},
         "hdg.script:7: expected \"on\" or \"off\""},
        {{.file = "panel.cfg", .line = 0, .message = "cannot read the file"},
         "panel.cfg: cannot read the file"},
        {{.file = "", .line = 0, .message = "--out needs a value"}, "--out needs a value"},
        // A line without a file names nothing a user could open, so it is not shown.
        {{.file = "", .line = 3, .message = "no window yet"}, "no window yet"},
        {{.file = "C:/gauges/climb.gau", .line = 0, .message = "not a gauge module"},
         "C:/gauges/climb.gau: not a gauge module"},
        {{.file = "a.script", .line = 4294967295u, .message = "m"}, "a.script:4294967295: m"},
        {{.file = "a.script", .line = 2, .message = "panel.cfg:4: unknown module \"x\""},
         "a.script:2: panel.cfg:4: unknown module \"x\""},
    };
    for (const auto& c : cases) EXPECT_EQ(host::format_error(c.error), c.shown);
}

// std::bad_alloc's own text names a type, not a cause; nothing says pictures,
// since running out may be anything.
TEST(Error, TheStandardLibrarysExceptionsReadAsTheirCause) {
    EXPECT_EQ(host::exception_message(std::bad_alloc()), "not enough memory");
    EXPECT_EQ(host::exception_message(std::bad_array_new_length()), "not enough memory");
    EXPECT_EQ(host::exception_message(std::length_error("vector::reserve")), "not enough memory");
    EXPECT_EQ(host::exception_message(std::runtime_error("no such port")), "no such port");
    EXPECT_EQ(host::exception_message(std::out_of_range("stoi")), "stoi");
}

TEST(Error, AnErrorIsAFailureUnlessItSaysOtherwise) {
    const host::Error plain{.file = "x", .message = "m"};
    EXPECT_EQ(plain.exit_code, host::EXIT_FAILED);
    EXPECT_EQ(plain.line, 0u);
    EXPECT_EQ(static_cast<int>(host::EXIT_DONE), 0);
    EXPECT_EQ(static_cast<int>(host::EXIT_FAILED), 1);
    EXPECT_EQ(static_cast<int>(host::EXIT_USAGE), 2);
}

}  // namespace
