#include "Lookup.h"

#include <gtest/gtest.h>

TEST(AsciiUpper, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(AsciiUpper("abz AZ 09 \xE9"), "ABZ AZ 09 \xE9");
}
