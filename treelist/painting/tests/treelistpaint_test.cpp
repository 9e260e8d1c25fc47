// Tree list painting: pixels and rectangles in memory bitmaps.
#include <gtest/gtest.h>

#include "treelist/tests/modeltreelist.h"

namespace {
TEST(TreeListPaint, Placeholder) { SUCCEED(); }
} // namespace
