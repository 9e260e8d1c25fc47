// A create, paint and free loop of every editor leaves no window, GDI
// object, brush or timer behind.
#include <gtest/gtest.h>

#include "editors/checkbox/checkbox.h"
#include "editors/combobox/combobox.h"
#include "editors/core/inplaceeditlist.h"
#include "editors/listbox/listbox.h"
#include "editors/masks/maskedit.h"
#include "editors/memo/memo.h"
#include "editors/popupedit/popupedit.h"
#include "platform/controls/panel.h"
#include "editors/spin/spinedit.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/timerservice.h"
#include "editors/core/tests/testedit.h"
#include "editors/painting/solidbrushcache.h"
#include "lookandfeel/control/mousetracking.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

namespace {

void OneRound(int round) {
  auto form = MakeForm<TForm>();
  form->SetBounds(30, 30, 320, 240);
  auto* edit = new TTestEdit(form.get());
  edit->SetAutoSize(false);
  edit->SetParent(form.get());
  edit->SetBounds(10, 10, 120, 21);
  edit->Props()->Buttons()->Add()->SetKind(bkEllipsis);
  TcxEditButton* glyph = edit->Props()->Buttons()->Add();
  glyph->SetKind(bkGlyph);
  glyph->Glyph()->SetSize(8, 8);
  // A colour of its own each round makes the brush cache work.
  edit->Style()->SetColor(RGB(200, 200, round % 250));
  edit->Style()->SetButtonStyle(round % 2 ? btsHotFlat : bts3D);
  form->Show();
  PumpMessages();
  MouseMove(edit, {115, 10});  // hot button, mouse tracking
  auto picture = RenderControl(form.get());
  // The other editors of the library, each painted hot and focused.
  auto* box = new TcxCheckBox(form.get());
  box->SetParent(form.get());
  box->SetBounds(10, 40, 120, 21);
  box->Properties()->SetCaption("Check");
  box->Style()->LookAndFeel()->SetKind(static_cast<TcxLookAndFeelKind>(round % 3));
  box->SetState(static_cast<TcxCheckBoxState>(round % 3));
  auto* listBox = new TcxListBox(form.get());
  listBox->SetParent(form.get());
  listBox->SetBounds(140, 10, 120, 90);
  for (int i = 0; i < 20; ++i) listBox->Items()->Add("Item " + std::to_string(i));
  listBox->SetItemIndex(round % 20);
  auto* memo = new TcxMemo(form.get());
  memo->SetParent(form.get());
  memo->SetBounds(10, 110, 120, 60);
  memo->SetText("one\ntwo\nthree");
  auto* spin = new TcxSpinEdit(form.get());
  spin->SetParent(form.get());
  spin->SetBounds(140, 110, 120, 21);
  auto* masked = new TcxMaskEdit(form.get());
  masked->SetParent(form.get());
  masked->SetBounds(140, 140, 120, 21);
  // A combo box whose list was opened and closed, and a popup edit whose
  // popup is still open (with its hosted panel) as the form goes.
  auto* combo = new TcxComboBox(form.get());
  combo->SetParent(form.get());
  combo->SetBounds(140, 170, 120, 21);
  for (int i = 0; i < 30; ++i) combo->Properties()->Items()->Add("Row " + std::to_string(i));
  combo->Properties()->SetDropDownSizeable(round % 2 == 0);
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(0, 0, 100, 60);
  panel->SetVisible(false);
  auto* popupEdit = new TcxPopupEdit(form.get());
  popupEdit->SetParent(form.get());
  popupEdit->SetBounds(10, 180, 120, 21);
  popupEdit->Properties()->SetPopupControl(panel);
  popupEdit->PopupWindow()->SetModalLoop(false);
  PumpMessages();
  combo->SetFocus();
  combo->DropDown();
  PumpUntil([&] { return combo->HasPopupWindow(); });
  picture = RenderControl(combo->PopupWindow());
  combo->CloseUp(true);
  box->SetFocus();
  MouseMove(box, {30, 10});
  MouseMove(listBox, {30, 30});
  // A spin button held while the form goes: its repeat timer goes too.
  spin->SetFocus();
  MouseDown(spin, mbLeft, {115, 5});
  EXPECT_NE(spin->RepeatTimer(), nullptr);
  picture = RenderControl(form.get());
  TcxInplaceEditList list;
  TTestEditorProperties column(nullptr);
  TcxCustomEdit* inplace = list.GetEdit(&column);
  inplace->SetParent(form.get());
  TcxCustomEditData* data = nullptr;
  inplace->ActivateByMouse({ssLeft}, 50, 100, data);
  PumpMessages();
  popupEdit->SetFocus();
  popupEdit->DropDown();
  EXPECT_TRUE(PumpUntil([&] { return popupEdit->HasPopupWindow(); }));
  list.Clear();
  form.reset();
  PumpMessages();
}

} // namespace

TEST(EditorLeaks, CreatePaintFreeGivesEverythingBack) {
  // Timers are counted as they start and stop.
  TManualTimers timers;
  for (int i = 0; i < 3; ++i) OneRound(i);
  int windows = ThreadWindowCount();
  for (int i = 0; i < 10; ++i) OneRound(i);
  // Cached brushes are the cache's, not leaks: count without them.
  cxResetSolidBrushCache();
  int gdi = GdiObjectCount();
  ASSERT_GT(gdi, 0);
  for (int i = 10; i < 20; ++i) OneRound(i);
  EXPECT_EQ(ThreadWindowCount(), windows);
  cxResetSolidBrushCache();
  EXPECT_LE(GdiObjectCount(), gdi);
  EXPECT_EQ(cxMouseTrackingCount(), 0);
  EXPECT_EQ(timers.RunningCount(), 0);
  EXPECT_EQ(timers.WindowTimerCount(), 0);
}
