// The popup column: cells that open a form holding any control the
// program gives it.
#pragma once

#include <string>

#include "inplace/editors/popupedit.h"
#include "treelist/columnclasses/dropdowncolumn.h"
#include "treelist/namespace.h"

// Declares a tree list column whose popup settings are kept on the column and copied into an
// in-place editor by InitEditor. The editor's events travel the other way, through virtual methods
// that raise the column's events. The popup control is referenced and not owned, and Notification
// clears the reference when the control is removed.
class TControl;

namespace tarnel::treelist {

class TdxInplaceTreeListPopupEdit : public TdxInplacePopupEdit {
  DECLARE_CLASS(TdxInplaceTreeListPopupEdit, TdxInplacePopupEdit)
public:
  explicit TdxInplaceTreeListPopupEdit(TComponent* owner) : TdxInplacePopupEdit(owner) {}
};

// Guarantees: PopupHeight is never below PopupMinHeight nor PopupWidth
// below PopupMinWidth, and neither minimum is negative; a freed popup
// control is forgotten.
class TdxTreeListPopupColumn : public TdxTreeListDropDownColumn {
  DECLARE_CLASS(TdxTreeListPopupColumn, TdxTreeListDropDownColumn)
public:
  explicit TdxTreeListPopupColumn(TComponent* owner) : TdxTreeListDropDownColumn(owner) {}
  ~TdxTreeListPopupColumn() override;

  // Changing a setting, directly or through a setter, does not reach an existing editor by itself;
  // the next InitEditor hands it over.
  bool HideEditCursor = false;
  bool PopupAutoSize = true;
  TControl* PopupControl() const { return FPopupControl; }
  void SetPopupControl(TControl* value);
  TdxPopupEditFormBorderStyle PopupFormBorderStyle = pbsDialog;
  std::string PopupFormCaption;
  bool PopupFormClientEdge = false;
  bool PopupFormFlatBorder = true;
  bool PopupFormSizeable = true;
  int PopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(int value);
  int PopupMinHeight() const { return FPopupMinHeight; }
  void SetPopupMinHeight(int value);
  int PopupMinWidth() const { return FPopupMinWidth; }
  void SetPopupMinWidth(int value);
  int PopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(int value);

  TdxPopupEditCloseQueryEvent OnCloseQuery;
  TdxPopupEditCloseUpEvent OnCloseUp;
  TNotifyEvent OnInitPopup;
  TdxPopupEditPopupEvent OnPopup;

  // An override can step in before the column's event is raised, and must call the inherited
  // method if handlers are still to run.
  virtual void EditorCloseQuery(TObject* sender, bool& canClose);
  virtual void EditorPopupCloseUp(TObject* sender, std::string& text, bool& accept);
  virtual void EditorInitPopup(TObject* sender);
  virtual void EditorPopup(TObject* sender, const std::string& editText);

  TClass GetEditorClass() override;
  void InitEditor(TdxInplaceEdit* editor) override;
  void RestoreDefaults() override;
  void Assign(TPersistent* source) override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TControl* FPopupControl = nullptr;
  // These starting values appear again in the published defaults and in RestoreDefaults. All three
  // must agree, or an untouched column would write settings to its form.
  int FPopupHeight = 200;
  int FPopupMinHeight = 100;
  int FPopupMinWidth = 100;
  int FPopupWidth = 250;
};

}  // namespace tarnel::treelist
