/*
 * Rewrites one line in place, using the length of the last text to know how many blanks wipe out
 * its rest; the destructor clears what is left.
 */
#include "progress_line.h"

namespace host {

ProgressLine::ProgressLine(std::FILE* out, bool shown, Clock::duration delay,
                           Clock::duration interval)
    : out_(out), shown_(shown), interval_(interval), next_(Clock::now() + delay) {}

ProgressLine::~ProgressLine() { clear(); }

bool ProgressLine::due() const { return shown_ && Clock::now() >= next_; }

void ProgressLine::show(const std::string& text) {
    if (!due()) return;
    next_ = Clock::now() + interval_;
    // Blanks over what a longer text before left.
    const size_t pad = width_ > text.size() ? width_ - text.size() : 0;
    // A 7-character text after one of 10 gives pad = 3, and "%*s" widens the empty string to 3
    // blanks.
    std::fprintf(out_, "\r%s%*s", text.c_str(), static_cast<int>(pad), "");
    if (pad > 0) std::fprintf(out_, "\r%s", text.c_str());
    std::fflush(out_);
    width_ = text.size();
}

void ProgressLine::clear() {
    if (width_ == 0) return;
    std::fprintf(out_, "\r%*s\r", static_cast<int>(width_), "");
    std::fflush(out_);
    width_ = 0;
}

}  // namespace host
