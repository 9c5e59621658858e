#include <gtest/gtest.h>
#include "text/text.h"
TEST(Scale, Basic) { EXPECT_EQ(ScaleCoord(0.25f), 250); }
