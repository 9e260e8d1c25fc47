// Scroll bars: the range invariants, scrolling by lines, pages and the
// thumb with OnScroll able to change the new position, and a vertical bar.
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/controlmessages.h"
#include "platform/controls/scrollbar.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

TEST(ScrollBar, ScrollsByLinesPagesAndThumbWithinItsRange) {
  auto form = MakeForm<TForm>();
  auto* bar = new TScrollBar(form.get());
  bar->SetParent(form.get());
  bar->SetParams(10, 0, 50);
  bar->SetSmallChange(2);
  bar->SetLargeChange(10);
  form->Show();
  std::vector<TScrollCode> codes;
  int changes = 0;
  bar->OnChange = [&](TObject*) { ++changes; };
  bar->OnScroll = [&](TObject*, TScrollCode code, int& pos) {
    codes.push_back(code);
    if (code == scPageDown && pos > 40) pos = 40;  // the handler limits it
  };
  struct TStep {
    WPARAM Code;
    int Expected;
  };
  const TStep steps[] = {{SB_LINEDOWN, 12}, {SB_PAGEDOWN, 22}, {SB_PAGEDOWN, 32}, {SB_PAGEDOWN, 40},
                         {SB_LINEUP, 38},   {SB_TOP, 0},       {SB_LINEUP, 0},    {SB_BOTTOM, 50}};
  for (const auto& s : steps) {
    SendMessageW(form->Handle(), WM_HSCROLL, s.Code, reinterpret_cast<LPARAM>(bar->Handle()));
    EXPECT_EQ(bar->Position(), s.Expected);
    EXPECT_EQ(GetScrollPos(bar->Handle(), SB_CTL), s.Expected);
  }
  EXPECT_EQ(codes.size(), std::size(steps));
  EXPECT_EQ(changes, 7);  // the second line up found it at 0 already
  bar->SetPosition(70);   // clamped
  EXPECT_EQ(bar->Position(), 50);
  EXPECT_THROW(bar->SetParams(0, 10, 5), EInvalidOperation);
  bar->SetPageSize(20);
  EXPECT_THROW(bar->SetMax(15), EInvalidOperation);
  EXPECT_EQ(bar->Max(), 50);
  int width = bar->Width(), height = bar->Height();
  bar->SetKind(sbVertical);
  EXPECT_EQ(bar->Width(), height);
  EXPECT_EQ(bar->Height(), width);
  EXPECT_TRUE(GetWindowLongPtrW(bar->Handle(), GWL_STYLE) & SBS_VERT);
}
