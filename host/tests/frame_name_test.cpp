// Frames of a played trace are named so that they sort in playing order.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "trace_player.h"

namespace {

// Rows count from 0 and names from 1. The width is that of the row count, but at least four: 9999
// rows keep four digits, while 10000 rows turn row 0 into 00001.
TEST(FrameName, AtLeastFourDigitsAndAsManyAsTheLastRowNeeds) {
    const struct {
        size_t row;
        size_t rows;
        const char* name;
        // clang-format off
    } cases[] = {
        {0, 1, "frame-0001.png"},         {0, 3, "frame-0001.png"},        {9998, 9999, "frame-9999.png"},
        {0, 10000, "frame-00001.png"},    {9999, 10000, "frame-10000.png"}, {9998, 10000, "frame-09999.png"},
        {0, 123456, "frame-000001.png"},  {123455, 123456, "frame-123456.png"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(host::frame_name(c.row, c.rows), c.name) << c.row << " of " << c.rows;
}

TEST(FrameName, NamesSortInPlayingOrderPastTenThousandRows) {
    // Just past the step to five digits. With four, "frame-10000.png" would sort before
    // "frame-9999.png", as '1' precedes '9'.
    const size_t rows = 10050;
    std::vector<std::string> names;
    for (size_t row = 0; row < rows; ++row) names.push_back(host::frame_name(row, rows));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

}  // namespace
