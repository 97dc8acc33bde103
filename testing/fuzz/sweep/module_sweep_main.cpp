// One module's callback sweep: MODULE_sweep [--calls N] [--seed S] [--part P --parts K]
// N random calls per callback after the special values (default 100000), from
// seed S (default 1), for every callback or only part P of K (0 <= P < K). Prints one line per callback and the totals; exits 1 when
// any text buffer was overrun or left without its zero.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include MODULE_HEADER
#include "module_exports.h"

#include "callback_sweep.h"
#include "module_thresholds.h"

int main(int argc, char** argv) {
    sweep::Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        const unsigned long long value = std::strtoull(argv[i + 1], nullptr, 10);
        if (flag == "--calls") {
            options.random_calls = value;
        } else if (flag == "--seed") {
            options.seed = value;
        } else if (flag == "--part" && value < 1000) {
            options.part = static_cast<uint32_t>(value);
        } else if (flag == "--parts" && value >= 1 && value <= 1000) {
            options.parts = static_cast<uint32_t>(value);
        } else {
            std::fprintf(stderr, "usage: %s [--calls N] [--seed S] [--part P --parts K]\n", argv[0]);
            return 2;
        }
    }
    if (options.part >= options.parts) {
        std::fprintf(stderr, "%s: --part must be below --parts\n", argv[0]);
        return 2;
    }
    options.thresholds = sweep::thresholds_of(MODULE_NAME);
    for (double t : sweep::scale_values(Linkage.gauge_table)) options.thresholds.push_back(t);

    std::printf("%s: %llu random calls per callback after the special values, seed %llu\n",
                MODULE_NAME, static_cast<unsigned long long>(options.random_calls),
                static_cast<unsigned long long>(options.seed));
    const sweep::Report report = sweep::sweep_module(Linkage.gauge_table, ImportTable, options);
    sweep::print_report(report, stdout);
    return report.overruns() == 0 && report.overlong() == 0 ? 0 : 1;
}
