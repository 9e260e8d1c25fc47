// Every editor of this room hosted, shown, painted and freed again leaves
// no window and no GDI object behind.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "inplace/editors/buttonedit.h"
#include "inplace/editors/checkedit.h"
#include "inplace/editors/dateedit.h"
#include "inplace/editors/hyperlinkedit.h"
#include "inplace/editors/memoedit.h"
#include "inplace/editors/popupedit.h"
#include "opencontainer.h"
#include "platform/graphics/bitmap.h"
#include "platform/testing/graphicstesting.h"

using namespace tarnel::inplace;

namespace {

TEST(EditorLeaks, HostingPaintingAndFreeingEveryEditorLeavesNothingBehind) {
  auto form = MakeForm<TForm>();
  form->SetBounds(0, 0, 300, 200);
  form->Show();
  PumpMessages();
  using TMake = std::function<TdxInplaceEdit*(TComponent*)>;
  // Each entry sets up its editor with something that may hold a resource, such as a mask, a
  // glyph, a button or a font colour, where it has one to set. A new editor class is covered by
  // adding an entry here.
  const std::vector<TMake> editors = {
      [](TComponent* o) { return new TdxInplaceTextEdit(o); },
      [](TComponent* o) {
        auto* e = new TdxInplaceMaskEdit(o);
        e->SetEditMask("00/00;1;_");
        return e;
      },
      [](TComponent* o) { return new TdxInplaceMemoEdit(o); },
      [](TComponent* o) {
        auto* e = new TdxInplaceCheckEdit(o);
        TBitmap glyph;
        glyph.SetSize(30, 10);
        e->SetGlyph(&glyph);
        e->SetGlyphCount(3);
        return e;
      },
      [](TComponent* o) { return new TdxInplaceDropDownEdit(o); },
      [](TComponent* o) {
        auto* e = new TdxInplaceButtonEdit(o);
        e->Buttons()->Add()->SetKind(bkDown);
        return e;
      },
      [](TComponent* o) {
        auto* e = new TdxInplaceDateEdit(o);
        e->SetUseEditMask(true);
        return e;
      },
      [](TComponent* o) {
        auto* e = new TdxInplaceHyperLinkEdit(o);
        e->SetEditFontColor(clRed);
        return e;
      },
      [](TComponent* o) {
        auto* e = new TdxInplacePopupEdit(o);
        e->SetHideEditCursor(true);
        return e;
      },
  };
  auto cycle = [&] {
    for (const TMake& make : editors) {
      auto* container = new TOpenContainer(form.get());
      container->SetParent(form.get());
      container->SetBounds(0, 0, 200, 150);
      TdxInplaceEdit* edit = make(container);
      edit->SetParent(container);
      edit->Style()->SetShadow(true);
      edit->ShowEdit(Rect(10, 10, 150, 40));
      // The date editor's calendar goes with it too.
      if (auto* date = dynamic_cast<TdxInplaceDateEdit*>(edit)) date->DropDown();
      auto picture = RenderControl(form.get());
      // Messages posted by hiding are delivered while the editor still exists; the second pump
      // handles what the deletion posts.
      edit->HideEdit();
      PumpMessages();
      // The container is both owner and parent of the editor, which therefore goes with it and
      // must not be deleted separately.
      delete container;
      PumpMessages();
    }
  };
  cycle();  // first use makes what lives for the program
  // The baseline is taken after a full round, so objects made once and kept do not count as leaks.
  const int windows = ThreadWindowCount(), gdi = GdiObjectCount();
  // Repeating makes a steady loss add up: one object lost per round would put the count 3 above
  // the baseline.
  for (int i = 0; i < 3; ++i) cycle();
  EXPECT_EQ(ThreadWindowCount(), windows);
  EXPECT_EQ(GdiObjectCount(), gdi);
}

} // namespace
