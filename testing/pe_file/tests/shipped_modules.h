#pragma once

// The shipped modules, each in its folder of the release: the five in gauges/,
// the live feed's optional sender in extras/.

#include <string>

#include <gtest/gtest.h>

struct ShippedModule {
    const char* name;
    const char* folder;
};

inline constexpr ShippedModule SHIPPED_MODULES[] = {
    {"climb", "gauges"},  {"engine", "gauges"},      {"modepanel", "gauges"},
    {"talvik", "gauges"}, {"throttlearm", "gauges"}, {"panelfeed", "extras"},
};

inline std::string shipped_module_file(const std::string& dist_dir, const ShippedModule& m) {
    return dist_dir + "/" + m.folder + "/" + m.name + ".gau";
}

inline std::string module_case_name(const testing::TestParamInfo<ShippedModule>& m) {
    return m.param.name;
}
