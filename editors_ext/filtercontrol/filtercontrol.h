// The filter control: a filter shown and edited as an outline of clickable
// texts (groups with their bool operator, conditions with item, operator
// and values), linked to a component that offers filterable items, with
// ".flt" files and applying the result back to that component.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/formats/formatcontroller.h"
#include "editors_ext/filtercontrol/filtercontrolrows.h"
#include "lookandfeel/control/cxcontrol.h"
#include "lookandfeel/control/mousetracking.h"
#include "editors_ext/namespace.h"

class TFont;
class TMenuItem;
class TPopupMenu;
class TStream;
class TStrings;

namespace tarnel::editors {
class TcxComboBox;
class TcxCustomEdit;
class TcxCustomEditStyle;
class TcxInplaceEditList;
class TcxTextEditProperties;
}

namespace tarnel::editors_ext {

class TcxFilterControlPainter;
class TcxFilterControlViewInfo;

// What lies under a point, and what is focused: the clickable parts of a
// row and the two captions below and beside the rows.
enum TcxFilterControlHitTest : uint8_t {
  fhtNone,
  fhtButton,
  fhtBoolOperator,
  fhtItem,
  fhtOperator,
  fhtValue,
  fhtAddCondition,
  fhtAddValue
};

struct TcxFilterControlHitInfo {
  TcxFilterControlHitTest HitTest = fhtNone;
  TPoint Pos{};
  TShiftState Shift;
  TcxCustomRowViewInfo* Row = nullptr;
  // The value under the point or focused; -1 when none.
  int ValueIndex = -1;
};

// What the user has open: nothing, the row menu, one of the three lists
// or a value editor.
enum TcxFilterControlState : uint8_t {
  fcsNormal,
  fcsRowMenu,
  fcsSelectingItem,
  fcsSelectingBoolOperator,
  fcsSelectingOperator,
  fcsEditingValue
};

// Implemented by a filter control a filter builder dialog can link to its
// component.
class IcxFilterControlDialog {
public:
  virtual void SetDialogLinkComponent(TComponent* component) = 0;

protected:
  ~IcxFilterControlDialog() = default;
};

class TcxCustomFilterControl : public TcxControl,
                               public IcxFilterControlHost,
                               public IcxFormatControllerListener,
                               public IcxMouseTrackingCaller {
  DECLARE_CLASS(TcxCustomFilterControl, TcxControl)
public:
  using CreateArgType = TComponent;
  explicit TcxCustomFilterControl(TComponent* owner);
  ~TcxCustomFilterControl() override;

  // --- Filter --------------------------------------------------------------------------------
  TcxFilterControlCriteria* Criteria() const { return FCriteria.get(); }
  TcxFilterControlRows* RowSet() const { return FRows.get(); }
  TcxGroupViewInfo* Root() const { return FRows->Root(); }
  int RowCount() const { return FRows->RowCount(); }
  TcxCustomRowViewInfo* Rows(int index) const { return FRows->Rows(index); }

  // Raises EcxFilterControlError "Can't build filter from source" without
  // link items. The file is read whole and checked before anything
  // changes: a malformed file, or one naming items the link does not
  // offer, raises and leaves the filter as it was.
  void LoadFromFile(const std::string& fileName);
  void LoadFromStream(TStream& stream);
  // The rows are written to the criteria first (when complete).
  void SaveToFile(const std::string& fileName);
  void SaveToStream(TStream& stream);
  // Writes the rows to the link's criteria, fires OnApplyFilter and shows
  // what the link kept.
  virtual void ApplyFilter();
  virtual void Clear();
  virtual bool AllRowsComplete() { return FRows->AllRowsComplete(); }
  virtual void GetFilterCaption(std::string& text);
  virtual void GetFilterText(std::string& text);
  std::string FilterCaption() { std::string t; GetFilterCaption(t); return t; }
  std::string FilterText() { std::string t; GetFilterText(t); return t; }

  void BeginUpdate() override;
  void EndUpdate() override;
  void LayoutChanged();
  // Texts of the menu, captions and operators read again.
  void RefreshTexts();

  // --- Settings ------------------------------------------------------------------------------
  TFont* FontBoolOperator() const { return FFontBoolOperator.get(); }
  void SetFontBoolOperator(TFont* value);
  TFont* FontCondition() const { return FFontCondition.get(); }
  void SetFontCondition(TFont* value);
  TFont* FontItem() const { return FFontItem.get(); }
  void SetFontItem(TFont* value);
  TFont* FontValue() const { return FFontValue.get(); }
  void SetFontValue(TFont* value);
  bool HotTrackOnUnfocused() const { return FHotTrackOnUnfocused; }
  void SetHotTrackOnUnfocused(bool value) { FHotTrackOnUnfocused = value; }
  const std::string& NullString() const { return FNullString; }
  void SetNullString(const std::string& value);
  bool ShowLevelLines() const { return FShowLevelLines; }
  void SetShowLevelLines(bool value);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool value);
  TNotifyEvent OnApplyFilter;

  // --- State the layout and tests read -------------------------------------------------------
  const TcxFilterControlHitInfo& FocusedInfo() const { return FFocused; }
  const TcxFilterControlHitInfo& HotInfo() const { return FHot; }
  TcxFilterControlState State() const { return FState; }
  TcxCustomEdit* ValueEditor() const { return FValueEditor; }
  TcxComboBox* DropDownList() const { return FDropDownList; }
  TPopupMenu* RowMenu() const { return FRowMenu; }
  TcxInplaceEditList* InplaceEditList() const { return FInplaceEditList.get(); }
  TcxCustomEditStyle* ValueStyle() const { return FValueStyle.get(); }
  TcxFilterControlViewInfo* ViewInfo() const { return FViewInfo.get(); }
  int TopRow() const { return FTopRow; }
  void SetTopRow(int value);
  int LeftOffset() const { return FLeftOffset; }
  void SetLeftOffset(int value);
  // Hot tracking is allowed: enabled, with link items, and focused or
  // HotTrackOnUnfocused.
  bool CanHotTrack();
  // The control or its value editor has the focus.
  bool IsControlFocused();
  // The control, its drop-down list or its value editor has the focus.
  bool HasFocusWithin();
  void HitTest(TShiftState shift, const TPoint& p, TcxFilterControlHitInfo& hit);

  // --- Interaction ---------------------------------------------------------------------------
  void SetFocusedKind(TcxFilterControlHitTest kind);
  void FocusRow(TcxCustomRowViewInfo* row);
  void FocusNext(bool tab);
  void FocusPrev(bool tab);
  void FocusDown(bool tab);
  void FocusUp(bool tab);
  // The focused value index for kind fhtValue.
  void SetFocusedValueIndex(int index) { FFocused.ValueIndex = index; }
  void MakeFocusedVisible();
  // nullptr: the last row.
  void AddCondition(TcxCustomRowViewInfo* row);
  void AddGroup();
  void AddValue();
  void RemoveFocused();
  void RemoveRow();
  void RemoveValue();
  virtual void ShowRowMenu();
  virtual void SelectBoolOperator();
  virtual void SelectOperator();
  virtual void SelectItem();
  // mode 0: plain, 1: typed `key`, 2: the focused click.
  virtual void EditValue(int mode, wchar_t key);
  virtual void FillItemList(TStrings* strings);
  virtual void FillOperatorList(TStrings* strings);
  void ShowDropDownList(const TRect& r, const std::string& text);
  void CreateValueEditor();
  // With accept, raises a silent abort when the editor refuses its value
  // and "Invalid value" when it does not fit the item (the editor stays).
  void EndValueEditing(bool accept);

  // Handlers of the menu, the list and the value editor.
  void MenuClick(TObject* sender);
  void DropDownListCloseUp(TObject* sender);
  void DropDownListExit(TObject* sender);
  void DropDownListKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void DropDownListKeyPress(TObject* sender, wchar_t& key);
  void DropDownListPopup(TObject* sender);
  void ValueEditorKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void ValueEditorAfterKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void ValueEditorExit(TObject* sender);
  void ValueEditorFocusChanged(TObject* sender) {}

  // --- The host side ---------------------------------------------------------------------------
  IcxFilterControl* GetFilterLink() override { return nullptr; }
  TcxCustomEditProperties* GetDefaultProperties() override;
  void CloseValueEditor() override;
  void DropValueEditor(TcxCustomEditProperties* properties) override;
  void RowsReset() override;
  void FormatChanged() override { LayoutChanged(); }
  void MouseLeave() override;

  // --- Overrides -------------------------------------------------------------------------------
  void Loaded() override;
  void SetEnabled(bool value) override;
  void SetParent(TWinControl* value) override;
  int GetBorderWidth() override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind kind, TScrollCode code, int& position) override;
  void BoundsChanged() override;
  void FocusChanged() override;
  void FontChanged() override;
  void SetScrollBarsParent() override;
  void LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues) override;
  void DoMouseEnter(TControl* control) override;
  void DoMouseLeave(TControl* control) override;

protected:
  void Paint() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;

  virtual void CreateInternalControls();
  virtual void DestroyInternalControls();

private:
  friend class TcxFilterControlViewInfo;
  void DoLayoutChanged();
  void RecalculateAndShow();
  void UpdateRowsAndFocus(TcxCustomRowViewInfo* focusRow, TcxFilterControlHitTest kind);
  void ActOnFocused(bool byMouse);
  TcxConditionViewInfo* FocusedCondition() const;
  TcxGroupViewInfo* FocusedGroup() const;
  TcxGroupViewInfo* NearestGroup(TcxCustomRowViewInfo* row) const;
  void FocusPrevRowEnd(TcxCustomRowViewInfo* target);
  // Tab forwards, Shift+Tab backwards.
  void FocusByTab(TShiftState shift);
  void SetFontDefaults(TFont* font, TColor color, bool underline);
  void InvalidateRowOf(TcxCustomRowViewInfo* row);
  void RefreshAddConditionState();
  void SetupMenuItems();

  TPopupMenu* FRowMenu = nullptr;       // owned as a component
  TcxComboBox* FDropDownList = nullptr; // owned as a component
  std::unique_ptr<TcxFilterControlCriteria> FCriteria;
  std::unique_ptr<TcxFilterControlRows> FRows;
  TcxFilterControlHitInfo FFocused;
  std::unique_ptr<TFont> FFontBoolOperator, FFontCondition, FFontItem, FFontValue;
  TcxFilterControlHitInfo FHot;
  std::unique_ptr<TcxInplaceEditList> FInplaceEditList;
  int32_t FLeftOffset = 0;
  int32_t FLockCount = 0;
  TcxFilterControlState FState = fcsNormal;
  std::unique_ptr<TcxTextEditProperties> FDefaultProperties;
  int32_t FTopRow = 0;
  TcxCustomEdit* FValueEditor = nullptr;
  std::unique_ptr<TcxCustomEditStyle> FValueStyle;
  std::unique_ptr<TcxFilterControlViewInfo> FViewInfo;
  bool FHotTrackOnUnfocused = true;
  std::string FNullString;
  bool FShowLevelLines = true;
  bool FWantTabs = false;
  bool FDestroying = false;
};

// The published control. Its link is any component that offers filterable
// items; the control hears when that component is destroyed and drops it.
class TcxFilterControl : public TcxCustomFilterControl, public IcxFilterControlDialog {
  DECLARE_CLASS(TcxFilterControl, TcxCustomFilterControl)
public:
  explicit TcxFilterControl(TComponent* owner);
  ~TcxFilterControl() override;

  TComponent* LinkComponent() const { return FLinkComponent; }
  // A component without filterable items is ignored (the link stays);
  // nullptr clears the link and the filter.
  void SetLinkComponent(TComponent* value);
  IcxFilterControl* GetFilterLink() override;
  void SetDialogLinkComponent(TComponent* component) override { SetLinkComponent(component); }

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TComponent* FLinkComponent = nullptr;
};

// The 8 x 8 checkerboard brush the level lines are drawn with; made by the
// filter control's start-up step.
HBRUSH cxFilterControlPatternBrush();
void cxInitializeFilterControl();
void cxFinalizeFilterControl();

}  // namespace tarnel::editors_ext
