// The MRU editor: a pick editor whose list remembers the values the user
// confirmed, newest first, up to a maximum count; beside the drop-down
// button an ellipsis button (or Ctrl+Enter) fires OnButtonClick.
#pragma once

#include <string>

#include "inplace/lists/pickedit.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

class TdxMRUEditViewData : public TdxDropDownEditViewData {
  DECLARE_CLASS(TdxMRUEditViewData, TdxDropDownEditViewData)
public:
  bool ShowEllipsis = false;
};

// With sorted items the list keeps its order: a new value is inserted in
// its place and a known one stays where it is; trimming never drops the
// value just confirmed.
class TdxInplaceMRUEdit : public TdxInplacePickEdit {
  DECLARE_CLASS(TdxInplaceMRUEdit, TdxInplacePickEdit)
public:
  explicit TdxInplaceMRUEdit(TComponent* owner);

  // Fires OnButtonClick.
  virtual void DoEllipsisClick();
  // Puts `s` at the top of the items (moving a listed one, whose own
  // capitalisation stays) and trims them; nothing for an empty `s`.
  virtual void AddMRUItem(const std::string& s);

  int MaxItemCount() const { return FMaxItemCount; }
  // A negative value counts as 0 (keep every item).
  void SetMaxItemCount(int value);
  bool ShowEllipsis() const { return FShowEllipsis; }
  void SetShowEllipsis(bool value);
  // Deletes the last items while there are more than MaxItemCount (when it
  // is above 0).
  void TrimItems();

  TNotifyEvent OnButtonClick;

  // --- Protocol ----------------------------------------------------------------------------
  void ValidateEdit() override;
  TdxEditViewData* CreateViewData(bool fromData) override;
  TClass GetViewDataClass() const override { return &TdxMRUEditViewData::StaticClass(); }
  void CalcButtons(TdxDropDownEditViewData* viewData) override;
  void DoButtonDown(bool fromClientArea, int index) override;
  void DoButtonClick(int index) override;

protected:
  void KeyDown(uint16_t& key, TShiftState shift) override;

private:
  int FMaxItemCount = 7;
  bool FShowEllipsis = true;
};

}  // namespace tarnel::inplace
