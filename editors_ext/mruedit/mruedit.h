// The MRU edit: a combo box whose items are the texts used last, the newest
// on top, cut to a most count; an ellipsis button beside the drop-down one.
#pragma once

#include <string>

#include "editors/combobox/combobox.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

class TcxCustomMRUEditProperties : public TcxCustomComboBoxProperties {
  DECLARE_CLASS(TcxCustomMRUEditProperties, TcxCustomComboBoxProperties)
public:
  explicit TcxCustomMRUEditProperties(TPersistent* owner);
  // Inside one update: the combo settings, MaxItemCount, ShowEllipsis and
  // OnButtonClick.
  void Assign(TPersistent* source) override;
  // Another MRU properties object gets a copy of the items.
  void CopyItemsTo(TcxCustomEditProperties* target) override;
  TClass GetEditClass() const override;

  int MaxItemCount() const { return FMaxItemCount; }
  // Negative becomes 0 (no limit); a lower limit cuts the list.
  void SetMaxItemCount(int value);
  bool ShowEllipsis() const { return FShowEllipsis; }
  // Shows or hides the ellipsis button; the glyph goes with it or back to
  // the drop-down button.
  void SetShowEllipsis(bool value);
  // Deletes the last items while there are more than MaxItemCount.
  void CutItems();

  TNotifyEvent OnButtonClick;

private:
  int FMaxItemCount = 0;
  bool FShowEllipsis = true;
};

class TcxMRUEditProperties : public TcxCustomMRUEditProperties {
  DECLARE_CLASS(TcxMRUEditProperties, TcxCustomMRUEditProperties)
public:
  using TcxCustomMRUEditProperties::TcxCustomMRUEditProperties;
};

// Texts left in the editor or posted move to the top of the items.
class TcxCustomMRUEdit : public TcxCustomComboBox {
  DECLARE_CLASS(TcxCustomMRUEdit, TcxCustomComboBox)
public:
  explicit TcxCustomMRUEdit(TComponent* owner);
  TcxCustomMRUEditProperties* ActiveProperties() {
    return static_cast<TcxCustomMRUEditProperties*>(TcxCustomComboBox::ActiveProperties());
  }
  TClass GetPropertiesClass() const override;
  // Nothing for an empty text; a text the items hold (in any letter case)
  // moves to the top, a new one goes in on top and the list is cut. Sorted
  // items take a new text at its place and keep a known one where it is.
  virtual void AddItem(const std::string& text);
  bool Deactivate() override;
  void DoButtonClick(int buttonVisibleIndex) override;

protected:
  void DoEnter() override;
  void DoExit() override;
  void BeginPosting() override;
  void PropertiesChanged(TObject* sender) override;

private:
  void AddChangedText();
  std::string FEnterText;
};

}  // namespace tarnel::editors_ext
