#pragma once

// How far a long run has got, as one line on standard error that is rewritten
// in place ("\r") and cleared when the run ends, so that nothing of it stays on
// the screen. Only on a terminal: redirected to a file or a pipe, standard error
// holds warnings and errors alone. A run that ends within the first moment
// prints nothing, and the line is rewritten at most ten times a second.

#include <chrono>
#include <cstdio>
#include <string>

namespace host {

class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;

    // `shown`: whether `out` is a terminal. The line first shows `delay` after
    // the start, then at most once per `interval`.
    ProgressLine(std::FILE* out, bool shown, Clock::duration delay = std::chrono::milliseconds(500),
                 Clock::duration interval = std::chrono::milliseconds(100));
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Whether show() would write now; a caller whose text is costly asks first.
    bool due() const;
    void show(const std::string& text);
    // Blanks the line and puts the cursor back at its start.
    void clear();

private:
    std::FILE* out_;
    bool shown_;
    Clock::duration interval_;
    Clock::time_point next_;
    size_t width_ = 0;  // of the text on the line now; 0: nothing there
};

}  // namespace host
