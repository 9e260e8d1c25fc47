// Option groups, background bitmaps and view styles.
#include "grid/options/gridoptions.h"

#include <algorithm>

#include "grid/control/gridcontrol.h"
#include "grid/site/gridsite.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/rtl/classcast.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Holds the shared behaviour of a view's option groups, its background bitmaps and its style set.
// Groups add themselves to the view on construction and report changes back to it as layout
// changes, while a style change asks for a size change. The two sides meet in the background: a
// bitmap group that holds no picture of its own asks the view's styles for one. Assign runs down
// the class chain, each level copying what it recognises before the base decides whether the
// source is acceptable.
IMPLEMENT_CLASS(TcxCustomGridOptions)
IMPLEMENT_CLASS(TcxCustomGridOptionsSelection)
IMPLEMENT_CLASS(TcxCustomGridOptionsView)
IMPLEMENT_CLASS(TcxCustomGridBackgroundBitmaps)
IMPLEMENT_CLASS(TcxCustomGridStyles)
IMPLEMENT_CLASS(TcxCustomGridViewStyles)

// --- Option groups ----------------------------------------------------------------------------------------

TcxCustomGridOptions::TcxCustomGridOptions(TcxCustomGridView* gridView) : FGridView(gridView) {
  FGridView->AddOptions(this);
}

// The destructor calls into the view, so the view must still exist when a group is destroyed.
TcxCustomGridOptions::~TcxCustomGridOptions() { FGridView->RemoveOptions(this); }

TPersistent* TcxCustomGridOptions::GetOwner() { return FGridView; }

void TcxCustomGridOptions::Assign(TPersistent* source) {
  if (dynamic_cast<TcxCustomGridOptions*>(source)) return;
  TPersistent::Assign(source);
}

void TcxCustomGridOptionsView::Assign(TPersistent* source) {
  // Scroll bars are read from the source view's site and written to this view's site. A group of
  // another kind skips this step and is then accepted by the base without effect.
  if (auto* options = dynamic_cast<TcxCustomGridOptionsView*>(source)) SetScrollBars(options->ScrollBars());
  TcxCustomGridOptions::Assign(source);
}

TScrollStyle TcxCustomGridOptionsView::ScrollBars() { return GridView()->GetSite()->ScrollBars(); }
void TcxCustomGridOptionsView::SetScrollBars(TScrollStyle value) { GridView()->GetSite()->SetScrollBars(value); }

// --- Background bitmaps -------------------------------------------------------------------------------------

TcxCustomGridBackgroundBitmaps::~TcxCustomGridBackgroundBitmaps() = default;

void TcxCustomGridBackgroundBitmaps::Assign(TPersistent* source) {
  // GetByIndex creates a missing entry in the source too, so a source that never had a background
  // hands over an empty bitmap, and this group falls back to its style.
  if (auto* other = dynamic_cast<TcxCustomGridBackgroundBitmaps*>(source)) SetByIndex(0, other->GetByIndex(0));
  TcxCustomGridOptions::Assign(source);
}

TBitmap* TcxCustomGridBackgroundBitmaps::GetDefaultBitmap(int index) {
  int styleIndex = GetBitmapStyleIndex(index);
  return styleIndex == -1 ? nullptr : GridView()->Styles()->GetBitmap(styleIndex);
}

TBitmap* TcxCustomGridBackgroundBitmaps::GetBitmap(int index) {
  // Looks up without growing the list, unlike GetByIndex: with one bitmap held, index 1 gives null
  // here and goes on to the default.
  TBitmap* held = index >= 0 && index < Count() ? FBitmaps[static_cast<size_t>(index)].get() : nullptr;
  if (held && !held->Empty()) return held;
  return GetDefaultBitmap(index);
}

TBitmap* TcxCustomGridBackgroundBitmaps::GetByIndex(int index) {
  // Index 2 on an empty list adds three bitmaps. The vector holds pointers, so bitmaps handed out
  // earlier stay where they are when it grows. The index must not be negative.
  while (Count() <= index) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->OnChange = [this](TObject*) { Changed(); };
    FBitmaps.push_back(std::move(bitmap));
  }
  return FBitmaps[static_cast<size_t>(index)].get();
}

void TcxCustomGridBackgroundBitmaps::SetByIndex(int index, TBitmap* value) { GetByIndex(index)->Assign(value); }

// --- Styles -----------------------------------------------------------------------------------------------------

void TcxCustomGridStyles::ValueChanged(int index) {
  TcxStyles::ValueChanged(index);
  if (TcxCustomGridView* view = GetGridView()) {
    view->UpdateFakeLinks();
    view->SizeChanged(false, false);
  }
}

void TcxCustomGridStyles::GetDefaultStyleParams(int index, TObject* data, TcxStyleDrawParams& params) {
  TcxStyles::GetDefaultStyleParams(index, data, params);
  TcxCustomGridView* view = GetGridView();
  if (!view) return;
  // Runs after the inherited defaults so that this font replaces theirs.
  if (TcxGridControl* grid = view->GridControl())
    params.Font = grid->Font();
  else
    params.Font = view->Painter()->GetCanvas()->GetFont();
}

void TcxCustomGridStyles::GetFakeComponentLinks(std::vector<TComponent*>& list) {
  TcxCustomGridView* view = GetGridView();
  for (int i = 0; i < GetCount(); ++i) {
    TcxCustomStyle* style = GetItem(i).second;
    TComponent* owner = style ? style->Owner() : nullptr;
    // Styles without an owner give nothing to link to. The search covers whatever the caller
    // already had in the list, which is not cleared first: two styles from one owner add a single
    // entry.
    if (!owner || (view && owner == view->Owner())) continue;
    if (std::find(list.begin(), list.end(), owner) == list.end()) list.push_back(owner);
  }
}

TcxCustomLookAndFeelPainterClass TcxCustomGridStyles::GetLookAndFeelPainter() {
  TcxCustomGridView* view = GetGridView();
  return view ? view->GetLookAndFeelPainter() : &TcxStandardLookAndFeelPainter::StaticClass();
}

// Asked several times for each painted cell (fonts, colours, look and feel):
// the class chain, not a dynamic_cast.
TcxCustomGridView* TcxCustomGridViewStyles::GetGridView() { return ClassCast<TcxCustomGridView>(GetOwner()); }

void TcxCustomGridViewStyles::GetDefaultStyleParams(int index, TObject* data, TcxStyleDrawParams& params) {
  TcxCustomGridStyles::GetDefaultStyleParams(index, data, params);
  if (index == vsBackground) params.Color = GetLookAndFeelPainter()->DefaultContentColor();
}

void TcxCustomGridViewStyles::Assign(TPersistent* source) {
  TcxCustomGridStyles::Assign(source);
  auto* other = dynamic_cast<TcxCustomStyles*>(source);
  // The base call above has already dealt with a source that is not a style set.
  if (!other) return;
  // The base takes the sheet only; the view styles copy the references too.
  for (int i = 0; i < other->GetCount(); ++i) {
    // The loop counter is a position in the source's list, not a style index, so the slot has to
    // come from the item itself.
    auto [slot, style] = other->GetItem(i);
    SetStyle(slot, style);
  }
  if (auto* styles = dynamic_cast<TcxStyles*>(other)) SetValue(vsBackground, styles->GetValue(vsBackground));
}

}  // namespace tarnel::grid
