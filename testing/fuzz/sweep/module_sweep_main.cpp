// One module's callback sweep: MODULE_sweep [--calls N] [--seed S] [--gauge I]
// N random calls per callback after the special values (default 100000), from
// seed S (default 1), for every gauge or only gauge I of the gauge table.
// MODULE_sweep --count prints the number of gauges. Prints one line per callback and the totals; exits 1 when
// any text buffer was overrun or left without its zero.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include MODULE_HEADER
#include "module_exports.h"

#include "callback_sweep.h"
#include "module_thresholds.h"

int main(int argc, char** argv) {
    int gauges = 0;
    while (Linkage.gauge_table[gauges] != nullptr) ++gauges;
    if (argc == 2 && std::strcmp(argv[1], "--count") == 0) {
        std::printf("%d\n", gauges);
        return 0;
    }
    sweep::Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        const unsigned long long value = std::strtoull(argv[i + 1], nullptr, 10);
        if (flag == "--calls") {
            options.random_calls = value;
        } else if (flag == "--seed") {
            options.seed = value;
        } else if (flag == "--gauge" && value < static_cast<unsigned long long>(gauges)) {
            options.only_gauge = static_cast<int>(value);
        } else {
            std::fprintf(stderr, "usage: %s [--calls N] [--seed S] [--gauge 0..%d] | --count\n",
                         argv[0], gauges - 1);
            return 2;
        }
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
