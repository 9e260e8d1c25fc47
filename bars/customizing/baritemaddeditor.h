// The Add New Item dialog of the design editors, read from its form
// resource: a name, a caption, one of the item kinds offered to users and
// a category make a new item of the manager.
#pragma once

#include <functional>
#include <string>

#include "bars/customizing/barcustomizingdialog.h"
#include "bars/namespace.h"

class TEdit;
class TComboBox;

namespace tarnel::bars {

class TdxBarItem;
class TdxBarManager;

class TdxBarItemAddEditor : public TdxBarCustomizingDialog {
  DECLARE_CLASS(TdxBarItemAddEditor, TdxBarCustomizingDialog)
public:
  explicit TdxBarItemAddEditor(TComponent* owner);
  // Lists the manager's categories (selecting `categoryIndex`, else the
  // first) and the item kinds (selecting the first, which proposes a name).
  void Setup(TdxBarManager* manager, int categoryIndex);
  TEdit* NameEdit() const;
  TEdit* CaptionEdit() const;
  TComboBox* TypeList() const;
  TComboBox* CategoryList() const;
  TdxBarItem* CreatedItem() const { return FItem; }
  // The name becomes the chosen kind's name without its first letter and
  // the smallest number no item of the manager has.
  void ComboBox1Click(TObject* Sender);
  // Makes the item; when that fails the half-made item is gone, a fresh
  // name is proposed and the dialog stays open.
  void BOkClick(TObject* Sender);

private:
  TdxBarManager* FManager = nullptr;
  TdxBarItem* FItem = nullptr;
};

// Runs the dialog modally; the new item, or nullptr when cancelled.
TdxBarItem* dxBarShowItemAddEditor(TdxBarManager* manager, int categoryIndex);
// Tests (and hosts without dialogs) answer in its place.
using TdxBarItemAddEditorProc = std::function<TdxBarItem*(TdxBarManager* manager, int categoryIndex)>;
void dxBarSetItemAddEditorProc(TdxBarItemAddEditorProc proc);

}  // namespace tarnel::bars
