// The Add Group Items picker.
#include "bars/customizing/bargroupitemspicker.h"

#include "bars/customizing/barcustomizing.h"
#include "bars/customizing/bardialogs_internal.h"
#include "bars/customizing/barcustomizingformpainters.h"
#include "bars/items/bargroup.h"
#include "bars/items/baritem.h"
#include "bars/manager/barmanager.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/typinfo.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// Turns a group's manager into a flat list of headings, groups and items, shows it in a list box
// and hands back the objects behind the selected rows. Text and object travel together from entry
// to row, and a leading "~" with no object marks a heading. FillList has to run before the list is
// drawn, because drawing tests membership against the group stored there. Closing with OK copies
// the selection into FResult, which is read after the modal loop ends. An installed procedure
// replaces the whole dialog.
std::vector<TdxBarGroupPickerEntry> dxBarGroupPickerEntries(const TdxBarGroup* group) {
  std::vector<TdxBarGroupPickerEntry> entries;
  TdxBarManager* manager = group->BarManager();
  if (!manager) return entries;
  // A sole group would leave the heading with nothing under it. With three groups the section is
  // the heading and the other two.
  if (manager->GroupCount() > 1) {
    entries.push_back({"~< Groups >", nullptr});
    for (int i = 0; i < manager->GroupCount(); ++i)
      if (TdxBarGroup* other = manager->Groups(i); other != group) entries.push_back({other->Name(), other});
  }
  for (int c = 0; c < manager->Categories()->Count(); ++c) {
    std::vector<TdxBarItem*> items;
    manager->CollectVisibleCategoryItems(c, items);
    // Tested before the heading is added, so a category with nothing visible leaves no bare
    // heading.
    if (items.empty()) continue;
    entries.push_back({"~" + manager->Categories()->Strings(c), nullptr});
    for (TdxBarItem* item : items) entries.push_back({item->Caption(), item});
  }
  return entries;
}

// The form resource refers to its handlers by these strings, so renaming one here alone breaks the
// link.
IMPLEMENT_PUBLISHED_CLASS(TfrmAddGroupItems) {
  p.Method("lbGroupItemsDrawItem", &TfrmAddGroupItems::lbGroupItemsDrawItem);
  p.Method("FormCloseQuery", &TfrmAddGroupItems::FormCloseQuery);
}

TfrmAddGroupItems::TfrmAddGroupItems(TComponent* owner) : TdxBarCustomizingDialog(owner) {}

void TfrmAddGroupItems::Loaded() {
  TForm::Loaded();
  // Below the last entry the list shows the button face.
  if (TListBox* list = List()) dxBarCustomizingFormEraseBelowEntries(list, [] { return clBtnFace; });
}

TListBox* TfrmAddGroupItems::List() const { return dynamic_cast<TListBox*>(FindComponent("lbGroupItems")); }

void TfrmAddGroupItems::FillList(TdxBarGroup* group) {
  FGroup = group;
  TListBox* list = List();
  // Rows follow the font in use: a text height of 13 gives rows of 15.
  list->SetItemHeight(list->Canvas()->TextHeight("Qq") + 2);
  list->Items()->Clear();
  for (const TdxBarGroupPickerEntry& entry : dxBarGroupPickerEntries(group))
    list->Items()->AddObject(entry.Text, entry.Object);
}

// Row objects were stored as TComponent pointers by FillList, which is what makes the cast back
// valid. Callers must expect nullptr where a heading was selected.
std::vector<TComponent*> TfrmAddGroupItems::Chosen() const {
  std::vector<TComponent*> chosen;
  TListBox* list = List();
  for (int i = 0; i < list->Items()->Count(); ++i)
    if (list->Selected(i)) chosen.push_back(static_cast<TComponent*>(list->Items()->Objects(i)));
  return chosen;
}

void TfrmAddGroupItems::lbGroupItemsDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State) {
  TListBox* list = List();
  TCanvas* canvas = list->Canvas();
  std::string text = list->Items()->Strings(Index);
  auto* object = static_cast<TComponent*>(list->Items()->Objects(Index));
  // Headings are told by their text, lose the mark when drawn and return early, so they never show
  // as selected.
  if (!text.empty() && text[0] == '~') {
    dxBarCustomizingFormFill(canvas, Rect, clBtnFace);
    canvas->Font()->SetColor(clBtnText);
    dxBarCustomizingFormDrawText(canvas, Rect, text.substr(1));
    return;
  }
  bool selected = State.Contains(odSelected);
  bool member = FGroup && object && FGroup->IndexOf(object) >= 0;
  bool isItem = dynamic_cast<TdxBarItem*>(object) != nullptr;
  dxBarCustomizingFormFill(canvas, Rect, selected ? clHighlight : clWindow);
  // Membership wins over selection: a selected member keeps its grey text on the highlight.
  canvas->Font()->SetColor(member ? clBtnFace : selected ? clHighlightText : clWindowText);
  // In a row from 0 to 200 an item's caption ends at 100, the line fills 100 to 101 and the name
  // starts at 104. A group has no second column and gets the full width.
  int half = isItem ? (Rect.Left + Rect.Right) / 2 : Rect.Right;
  dxBarCustomizingFormDrawText(canvas, TRect{Rect.Left, Rect.Top, half, Rect.Bottom}, "   " + text);
  if (!isItem) return;
  dxBarCustomizingFormFill(canvas, TRect{half, Rect.Top, half + 1, Rect.Bottom},
                           selected ? clHighlightText : clWindowText);
  dxBarCustomizingFormDrawText(canvas, TRect{half + 4, Rect.Top, Rect.Right, Rect.Bottom}, object->Name());
}

// Never refuses to close. Without OK, FResult stays as it was.
void TfrmAddGroupItems::FormCloseQuery(TObject*, bool&) {
  if (ModalResult() == mrOk) FResult = Chosen();
}

namespace {
TdxBarAddGroupItemsProc& PickerProc() {
  static TdxBarAddGroupItemsProc proc;
  return proc;
}
} // namespace

void dxBarSetAddGroupItemsProc(TdxBarAddGroupItemsProc proc) { PickerProc() = std::move(proc); }

// `result` is left untouched when the dialog is cancelled.
bool dxBarShowAddGroupItems(TdxBarGroup* group, std::vector<TComponent*>& result) {
  if (PickerProc()) return PickerProc()(group, result);
  return dxBarRunDialog<TfrmAddGroupItems>([&](TfrmAddGroupItems* d) { d->FillList(group); },
                                           [&](TfrmAddGroupItems* d) { result = d->Result(); });
}

}  // namespace tarnel::bars
