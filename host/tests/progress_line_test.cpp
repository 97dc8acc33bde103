// The progress line: rewritten in place, blanks over a longer text before it,
// cleared at the end; nothing at all when not on a terminal or before its delay.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "progress_line.h"

namespace {

using namespace std::chrono_literals;

// What the line wrote into a file standing in for the terminal.
template <class F>
std::string written(bool shown, std::chrono::milliseconds delay, F&& use) {
    std::FILE* file = std::tmpfile();
    {
        host::ProgressLine line(file, shown, delay, 0ms);
        use(line);
    }
    std::string out;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) out += static_cast<char>(c);
    std::fclose(file);
    return out;
}

TEST(ProgressLine, RewritesItsLineAndClearsItAtTheEnd) {
    const std::string out = written(true, 0ms, [](host::ProgressLine& line) {
        line.show("row 1 of 20");
        line.show("row 10 of 20");
        line.show("done 2");
    });
    EXPECT_EQ(out,
              "\rrow 1 of 20"
              "\rrow 10 of 20"
              "\rdone 2      \rdone 2"
              "\r      \r");
}

TEST(ProgressLine, NothingOffATerminalOrWithinTheDelay) {
    const auto two_lines = [](host::ProgressLine& line) {
        line.show("row 1 of 20");
        line.clear();
        line.show("row 2 of 20");
    };
    EXPECT_EQ(written(false, 0ms, two_lines), "");
    EXPECT_EQ(written(true, 10s, two_lines), "");
    EXPECT_EQ(written(true, 0ms, two_lines),
              "\rrow 1 of 20\r           \r\rrow 2 of 20\r           \r");
    // Once the delay has passed it shows.
    EXPECT_EQ(written(true, 20ms,
                      [](host::ProgressLine& line) {
                          EXPECT_FALSE(line.due());
                          line.show("early");
                          std::this_thread::sleep_for(40ms);
                          EXPECT_TRUE(line.due());
                          line.show("late");
                      }),
              "\rlate\r    \r");
}

}  // namespace
