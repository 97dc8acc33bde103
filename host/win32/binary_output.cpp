// Standard output and standard error in binary mode, set before main runs: in
// the C runtime's text mode every line would end in CR LF, which shows as a
// stray CR at the end of each line on Linux, where the host runs under Wine.
// A Windows console shows lines ended by LF alone just as well.

#include <fcntl.h>
#include <io.h>
#include <stdio.h>

namespace {

[[maybe_unused]] const bool output_is_binary = [] {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}();

}  // namespace
