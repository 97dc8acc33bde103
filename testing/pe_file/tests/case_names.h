#pragma once

// Names for table-driven cases, from the description each case carries in `fault`.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

template <typename Case>
std::string fault_name(const testing::TestParamInfo<Case>& param_info) {
    std::string name;
    for (const char* c = param_info.param.fault; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}
