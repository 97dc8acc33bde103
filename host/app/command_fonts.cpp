// panelhost fonts: the font file each face name resolves to.

#include <cstdio>

#include "command_support.h"
#include "fonts.h"

namespace host {

int fonts_command(const CommandLine& c, const CommandHost& host) {
    FontLibrary library(options_for(c, host).font_dirs);
    std::vector<std::string> names = c.positional;
    // The two names used when none are given differ in case alone.
    if (names.empty()) names = {"MS Serif", "ms serif"};
    int missing = 0;
    for (const std::string& name : names) {
        const std::string file = library.file_for(name);
        std::printf("%s: %s\n", name.c_str(), file.empty() ? "no font file found" : file.c_str());
        // An empty result counts as 1, so two names with one unresolved leave missing at 1 and the
        // command returns 1.
        missing += file.empty();
    }
    // Printed on standard error after the lookups; these warnings leave the exit code alone, which
    // depends on missing.
    for (const std::string& problem : library.broken_files()) {
        std::fprintf(stderr, "panelhost: warning: %s (passed over)\n", problem.c_str());
    }
    return missing == 0 ? 0 : 1;
}

}  // namespace host
