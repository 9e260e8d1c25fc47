// The memo control: defaults, the text rectangle, scrolling (bars, wheel,
// top line), keeping the caret visible, the font rule, the caret and its
// blink while keys are held.
#include <gtest/gtest.h>

#include "memo/memo.h"
#include "memo/memoundo.h"
#include "memo/tests/memotesting.h"
#include "platform/controls/caret.h"
#include "platform/controls/controlmessages.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

using namespace tarnel::memo;

TEST(Memo, DefaultsAfterConstruction) {
  TMemoForm f;
  TAdvMemo* memo = f.Memo;
  EXPECT_EQ(memo->Lines()->Count(), 1);
  EXPECT_EQ(memo->Lines()->Strings(0), "");
  EXPECT_EQ(memo->GutterWidth(), 45);
  EXPECT_EQ(memo->RightMargin(), 80);
  EXPECT_EQ(memo->RightMarginColor(), 0xE2E2E2);
  EXPECT_EQ(memo->TabSize(), 4);
  EXPECT_EQ(memo->UndoLimit(), 100);
  EXPECT_EQ(memo->SelBkColor(), clNavy);
  EXPECT_EQ(memo->ScrollBars(), ssBoth);
  EXPECT_TRUE(memo->AutoIndent());
  EXPECT_TRUE(memo->UrlAware());
  EXPECT_EQ(memo->Font()->Height(), -13);
  EXPECT_EQ(memo->VersionText(), "1.4.0.1 August, 2003");
  EXPECT_EQ(memo->Perform(WM_GETDLGCODE), 131);
  memo->SetWantTab(false);
  EXPECT_EQ(memo->Perform(WM_GETDLGCODE), 129);
  EXPECT_GT(memo->CharWidth(), 0);
  EXPECT_GT(memo->CharHeight(), 0);
}

TEST(Memo, TextRectangleFollowsBorderAndGutter) {
  struct TCase {
    const char* name;
    TBorderStyle border;
    bool ctl3d;
    int left;
  };
  const TCase cases[] = {{"single, 3D", bsSingle, true, 4}, {"single, flat", bsSingle, false, 3}, {"none", bsNone, false, 2}};
  TMemoForm f;
  f.Memo->SetGutterWidth(0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.Memo->SetBorderStyle(c.border);
    f.Memo->SetCtl3D(c.ctl3d);
    EXPECT_EQ(f.Memo->TextRect().Left, c.left);
  }
  f.Memo->SetBorderStyle(bsSingle);
  f.Memo->SetCtl3D(false);
  f.Memo->SetGutterWidth(45);
  EXPECT_EQ(f.Memo->TextRect().Left, 45 + 2 + 2 - 1);
  EXPECT_EQ(f.Memo->Gutter()->Left(), 1);
}

TEST(Memo, ScrollBarsFollowTheText) {
  TMemoForm f;
  TAdvMemo* memo = f.Memo;
  EXPECT_FALSE(memo->VertScrollBar()->Visible());
  memo->Lines()->Clear();
  for (int i = 0; i < 200; ++i) memo->Lines()->Add("line " + std::to_string(i));
  EXPECT_TRUE(memo->VertScrollBar()->Visible());
  EXPECT_EQ(memo->VertScrollBar()->Max(), 200);
  EXPECT_EQ(memo->VertScrollBar()->PageSize(), memo->VisibleRows() + 1);
  EXPECT_FALSE(memo->HorzScrollBar()->Visible());

  // Wheel: four lines a notch; past the end the last line stays near the middle.
  memo->Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint32_t>(-WHEEL_DELTA) << 16), 0);
  EXPECT_EQ(memo->TopLine(), 4);
  memo->SetTopLine(10000);
  EXPECT_EQ(memo->TopLine(), 200 - memo->VisibleRows() / 2);
  int top = memo->TopLine();
  memo->Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint32_t>(-WHEEL_DELTA) << 16), 0);
  EXPECT_EQ(memo->TopLine(), top);  // no further down
  memo->SetTopLine(100);
  memo->Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(WHEEL_DELTA << 16), 0);
  EXPECT_EQ(memo->TopLine(), 96);
  EXPECT_EQ(memo->CaretLine(), 0);  // the wheel never moves the caret

  // Scrolling by the bar moves the top line by the bar's step.
  memo->SetTopLine(0);
  memo->UpdateScrollBars();
  SendMessageW(memo->Handle(), WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(memo->VertScrollBar()->Handle()));
  EXPECT_EQ(memo->TopLine(), 1);
  SendMessageW(memo->Handle(), WM_VSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(memo->VertScrollBar()->Handle()));
  EXPECT_EQ(memo->TopLine(), 1 + memo->VisibleRows());

  // A long line brings the horizontal bar; when the text fits again it
  // goes only while the caret column is inside the visible columns.
  memo->Lines()->Add(std::string(300, 'x'));
  EXPECT_TRUE(memo->HorzScrollBar()->Visible());
  memo->Lines()->Delete(memo->Lines()->Count() - 1);
  memo->SetCaretLine(0);
  memo->SetCaretColumn(0);
  memo->UpdateScrollBars();
  EXPECT_FALSE(memo->HorzScrollBar()->Visible());
}

TEST(Memo, CaretStaysVisibleByScrollingOrIsHeldInStrictMode) {
  TMemoForm f;
  TAdvMemo* memo = f.Memo;
  memo->SetReadOnly(true);  // no padding: only the view matters here
  memo->Lines()->Clear();
  for (int i = 0; i < 100; ++i) memo->Lines()->Add(std::string(200, 'a'));
  memo->SetCaretColumn(150);
  EXPECT_EQ(memo->CaretColumn(), 150);
  EXPECT_GT(memo->LeftColumn(), 0);
  EXPECT_LE(memo->LeftColumn(), 150);
  memo->SetCaretLine(90);
  EXPECT_GT(memo->TopLine(), 0);

  memo->SetScrollBars(ssNone);
  memo->SetScrollMode(smStrict);
  memo->SetLeftColumn(0);
  memo->SetTopLine(0);
  memo->SetCaretLine(0);
  memo->SetCaretColumn(0);
  memo->SetCaretColumn(180);
  EXPECT_LT(memo->CaretColumn(), memo->VisibleColumns());
  memo->SetCaretLine(95);
  EXPECT_LT(memo->CaretLine(), memo->VisibleRows());
  EXPECT_EQ(memo->TopLine(), 0);
}

TEST(Memo, TheBarFollowsTheViewWhenASizeChangeBringsTheCaretBack) {
  TMemoForm f;
  TAdvMemo* memo = f.Memo;
  memo->Lines()->Clear();
  for (int i = 0; i < 500; ++i) memo->Lines()->Add("x");
  memo->SetTopLine(300);
  EXPECT_EQ(memo->VertScrollBar()->Position(), 300);
  memo->SetBounds(0, 0, 500, 300);  // the caret (line 0) is brought into view
  EXPECT_EQ(memo->TopLine(), 0);
  EXPECT_EQ(memo->VertScrollBar()->Position(), 0);
}

TEST(Memo, AProportionalFontIsRefusedSilently) {
  TMemoForm f;
  std::string before = f.Memo->Font()->Name();
  TFont font;
  font.SetName("Liberation Sans");
  font.SetSize(12);
  try {
    f.Memo->SetFont(&font);
    FAIL() << "no exception";
  } catch (const EAbort& e) {
    EXPECT_STREQ(e.what(), "Monospace font required");
  }
  EXPECT_EQ(f.Memo->Font()->Name(), before);
  font.SetName("Courier New");
  f.Memo->SetFont(&font);
  EXPECT_EQ(f.Memo->Font()->Name(), "Courier New");
  // A proportional name set on the font object itself is refused the same way.
  EXPECT_THROW(f.Memo->Font()->SetName("Liberation Sans"), EAbort);
}

TEST(Memo, CaretShowsWithTheFocusAndStopsBlinkingWhileKeysAreHeld) {
  TRecordingCaret caret;
  caret.BlinkTime = 530;
  TMemoForm f;
  TAdvMemo* memo = f.Memo;
  memo->SetFocus();
  PumpMessages();
  EXPECT_TRUE(caret.Exists);
  EXPECT_TRUE(caret.Visible);
  EXPECT_EQ(caret.Width, 2);
  EXPECT_EQ(caret.Height, memo->CharHeight() - 2);
  EXPECT_EQ(caret.X, memo->TextRect().Left);

  uint16_t key = VK_RIGHT;
  memo->Perform(WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(caret.BlinkTime, static_cast<uint32_t>(-1));
  memo->Perform(WM_KEYDOWN, VK_RIGHT, 0);  // auto-repeat: the saved time stays 530
  memo->Perform(WM_KEYUP, VK_RIGHT, 0);
  (void)key;
  EXPECT_EQ(caret.BlinkTime, 530u);
  EXPECT_EQ(caret.X, memo->TextRect().Left + 2 * memo->CharWidth());

  memo->SetHiddenCaret(true);
  EXPECT_FALSE(caret.Visible);
  memo->SetHiddenCaret(false);
  EXPECT_TRUE(caret.Visible);

  memo->Perform(WM_KEYDOWN, VK_RIGHT, 0);
  f.Form->FocusControl(nullptr);
  SetFocus(f.Form->Handle());
  PumpMessages();
  EXPECT_FALSE(caret.Exists);
  EXPECT_EQ(caret.BlinkTime, 530u);  // losing the focus gives the blink back
}
