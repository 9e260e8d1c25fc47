// A create, paint and free loop of the text editor and the memo, standalone
// and in place, leaves no window, GDI object or timer behind.
#include <gtest/gtest.h>

#include "editors/core/editdatabinding.h"
#include "editors/core/inplaceeditlist.h"
#include "editors/memo/memo.h"
#include "editors/painting/solidbrushcache.h"
#include "editors/textedit/textedit.h"
#include "lookandfeel/control/mousetracking.h"
#include "platform/classes/stringlist.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

namespace {

// The round number varies the alignment, the scroll bars and the colour, so consecutive rounds
// take different branches: round 3 gives right alignment, both scroll bars and RGB(200, 200, 3).
void OneRound(int round) {
  auto form = MakeForm<TForm>();
  form->SetBounds(30, 30, 320, 240);
  auto* edit = new TcxTextEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(10, 10, 120, 21);
  edit->Properties()->LookupItems()->Add("Item");
  edit->Properties()->Alignment()->SetHorz(round % 2 ? taRightJustify : taLeftJustify);
  edit->Style()->SetColor(RGB(200, 200, round % 250));
  auto* memo = new TcxMemo(form.get());
  memo->SetParent(form.get());
  memo->SetBounds(10, 40, 150, 80);
  memo->Properties()->SetScrollBars(round % 2 ? ssBoth : ssVertical);
  TStringList lines;
  for (int i = 0; i < 40; ++i) lines.Add("line " + std::to_string(i));
  memo->SetLines(&lines);
  form->Show();
  PumpMessages();
  edit->SetFocus();
  TypeText("It");
  PumpMessages();
  MouseMove(edit, {60, 10});
  auto picture = RenderControl(form.get());
  TcxInplaceEditList list;
  TcxTextEditProperties column(nullptr);
  TcxCustomEdit* inplace = list.GetEdit(&column);
  inplace->SetParent(form.get());
  // ActivateByKey takes this pointer by reference and may fill it. The test owns what comes back
  // and deletes it once the list has been cleared; deleting null does nothing.
  TcxCustomEditData* data = nullptr;
  inplace->ActivateByKey(L'x', data);
  PumpMessages();
  list.Clear();
  delete data;
  form.reset();
  PumpMessages();
}

} // namespace

TEST(TextEditLeaks, CreatePaintFreeGivesEverythingBack) {
  // Three warm-up rounds put whatever is created once and kept into the baseline, so that only
  // growth per round can fail the test.
  for (int i = 0; i < 3; ++i) OneRound(i);
  int windows = ThreadWindowCount();
  // Later rounds use new colours, so the brush cache is emptied before both counts; otherwise its
  // brushes would look like leaks.
  cxResetSolidBrushCache();
  int gdi = GdiObjectCount();
  ASSERT_GT(gdi, 0);
  for (int i = 3; i < 15; ++i) OneRound(i);
  EXPECT_EQ(ThreadWindowCount(), windows);
  cxResetSolidBrushCache();
  // The count may drop below the baseline, but it must not rise.
  EXPECT_LE(GdiObjectCount(), gdi);
  EXPECT_EQ(cxMouseTrackingCount(), 0);
}
