#include "text/text.h"

#include <gtest/gtest.h>
TEST(Scale, Basic) { EXPECT_EQ(ScaleCoord(0.25f), 250); }
