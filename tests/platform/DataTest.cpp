#include "platform/toolkit/Data.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ToolkitData, BlockCopyTakesTheDestinationFirstAndAllowsOverlap) {
    Client c;
    c.code = 99;
    char buffer[] = "abcdefgh";
    UDBLKCOPY(c, buffer + 2, buffer, 5);  // upward over itself
    EXPECT_STREQ(buffer, "ababcdeh");
    EXPECT_EQ(c.code, 0);
    UDBLKCOPY(c, buffer, buffer + 3, 5);  // downward over itself
    EXPECT_STREQ(buffer, "bcdehdeh");
    UDBLKCOPY(c, nullptr, nullptr, 0);
}

}  // namespace
