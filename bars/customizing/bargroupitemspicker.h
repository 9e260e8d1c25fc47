// The Add Group Items picker of the design editors, read from its form
// resource: the manager's other groups and its commands by category, to
// choose members of a group from.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bars/customizing/barcustomizingdialog.h"
#include "platform/controls/listbox.h"
#include "bars/namespace.h"

class TListBox;

namespace tarnel::bars {

class TdxBarGroup;

// One entry of the picker: a heading ("~" before its text, no object), a
// group or an item.
struct TdxBarGroupPickerEntry {
  std::string Text;
  TComponent* Object = nullptr;
};
// The entries for `group`: when the manager has more than one group, the
// heading "~< Groups >" and every other group by name; then for each
// category with commands, the heading "~" + its name and its commands by
// caption.
std::vector<TdxBarGroupPickerEntry> dxBarGroupPickerEntries(const TdxBarGroup* group);

class TfrmAddGroupItems : public TdxBarCustomizingDialog {
  DECLARE_CLASS(TfrmAddGroupItems, TdxBarCustomizingDialog)
public:
  explicit TfrmAddGroupItems(TComponent* owner);
  void FillList(TdxBarGroup* group);
  TListBox* List() const;
  // The chosen entries' objects in list order (nullptr for headings).
  std::vector<TComponent*> Chosen() const;
  // Headings on the button face; members already in the group greyed; an
  // item's name in the right half after a line.
  void lbGroupItemsDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  const std::vector<TComponent*>& Result() const { return FResult; }

protected:
  void Loaded() override;

private:
  TdxBarGroup* FGroup = nullptr;
  std::vector<TComponent*> FResult;
};

// Runs the picker modally; true when closed with OK, `result` then holds
// the chosen items and groups (nullptr for chosen headings).
bool dxBarShowAddGroupItems(TdxBarGroup* group, std::vector<TComponent*>& result);
using TdxBarAddGroupItemsProc = std::function<bool(TdxBarGroup* group, std::vector<TComponent*>& result)>;
void dxBarSetAddGroupItemsProc(TdxBarAddGroupItemsProc proc);

}  // namespace tarnel::bars
