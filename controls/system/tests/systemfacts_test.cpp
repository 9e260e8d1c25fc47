// System facts of the family: file versions, the "not yet implemented"
// stop, and the start-up's registrations.
#include "controls/system/systemfacts.h"

#include <gtest/gtest.h>

#include "controls/gif/colorreduction.h"
#include "controls/gif/gifimage.h"
#include "platform/controls/screen.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/object.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::controls;

TEST(SystemFacts, FileVersionsAndVersionFacts) {
  TFileVersion version;
  EXPECT_TRUE(ReadFileVersion("C:\\windows\\system32\\comctl32.dll", version));
  EXPECT_GT(version.MS, 0u);
  EXPECT_FALSE(ReadFileVersion("C:\\no\\such\\file.dll", version));
  EXPECT_TRUE(PlatformIsNT());
}

TEST(SystemFacts, StopShowsTheMessageAndAbortsQuietly) {
  TMessageBoxRecorder boxes;
  EXPECT_THROW(StopNotImplemented(), EAbort);
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Text, "Function not yet implemented");
  // Asking for a depth the reduction does not make stops the same way.
  TBitmap bitmap;
  bitmap.SetSize(4, 4);
  EXPECT_THROW(ConvertBitmapToDIB(&bitmap, pf16bit, TReductionMethod::Histogram), EAbort);
  EXPECT_EQ(boxes.Boxes.size(), 2u);
}

TEST(SystemFacts, StartUpRegistrations) {
  EXPECT_NE(CF_ICON(), 0u);
  EXPECT_NE(CF_IDLIST(), 0u);
  EXPECT_NE(CF_GIF(), 0u);
  EXPECT_NE(Screen->Cursors(crRxHand), Screen->Cursors(crDefault));
  EXPECT_NE(GetClass("TRzCheckTree"), nullptr);
  EXPECT_NE(GetClass("TGIFImage"), nullptr);
  EXPECT_GE(HoverMetrics().Time, 1u);
}
