// The lookup items of a text editor: the current item, the search that
// completes typed text, navigation through the items, and the list box
// that drop-down descendants show them in.
#pragma once

#include <cstdint>
#include <string>

#include "lookandfeel/classes/cxclasses.h"
#include "lookandfeel/popups/innerlistbox.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/event.h"
#include "platform/rtl/variant.h"
#include "editors/namespace.h"

class TWinControl;

namespace tarnel::editors {

class TcxCustomEditListBox;
class TcxCustomTextEdit;
class TcxCustomTextEditProperties;

// Directions of Navigate.
enum TcxEditLookupDataGoDirection : uint8_t {
  egdFirst, egdLast, egdNext, egdPrior, egdPageUp, egdPageDown
};

class IcxTextEditLookupData {
public:
  // Fits the list to a requested client size; false refuses it.
  virtual bool AdjustListSize(TSize& size) = 0;
  virtual void CloseUp() = 0;
  virtual void Deinitialize() = 0;
  virtual void DropDown() = 0;
  virtual void DroppedDown(const std::string& findText) = 0;
  virtual bool HasItemText(const std::string& text) = 0;
  virtual TWinControl* GetList() = 0;
  virtual Variant GetCurrentKey() = 0;
  virtual void GetIndexText(int key, std::string& text) = 0;
  virtual TNotifyEvent GetOnKeyChanged() = 0;
  virtual TNotifyEvent GetOnItemChosen() = 0;
  virtual TSize CalculateListSize(const TSize& initialSize) = 0;
  virtual void Navigate(TcxEditLookupDataGoDirection direction, bool cycle) = 0;
  virtual void InitializeListBox(TWinControl* parent) = 0;
  virtual bool IsEmpty() = 0;
  virtual bool IsMouseOverList(const TPoint& screenPoint) = 0;
  virtual bool Locate(std::string& text, std::string& tail, bool next) = 0;
  virtual void SetListBoxBounds(const TRect& r) = 0;
  virtual void ListChanged() = 0;
  virtual void SelectItem() = 0;
  virtual void SetCurrentKey(int key) = 0;
  virtual void SetOnKeyChanged(TNotifyEvent value) = 0;
  virtual void SetOnItemChosen(TNotifyEvent value) = 0;
  virtual void SyncCurrentKey() = 0;

protected:
  ~IcxTextEditLookupData() = default;
};

class TcxCustomTextEditLookupData : public TcxInterfacedPersistent, public IcxTextEditLookupData {
  DECLARE_CLASS(TcxCustomTextEditLookupData, TcxInterfacedPersistent)
public:
  using CreateArgType = TPersistent;
  explicit TcxCustomTextEditLookupData(TPersistent* owner);
  ~TcxCustomTextEditLookupData() override;
  TcxCustomTextEdit* Edit() const { return FOwner; }
  int CurrentKey() const { return FCurrentKey; }
  int HighlightedIndex() const { return FItemIndex; }
  TcxCustomEditListBox* List() const { return FList; }

  // --- The interface ------------------------------------------------------------------------
  bool AdjustListSize(TSize&) override { return true; }
  void CloseUp() override;
  void Deinitialize() override {}
  void DropDown() override {}
  void DroppedDown(const std::string&) override {}
  bool HasItemText(const std::string& text) override;
  TWinControl* GetList() override;
  Variant GetCurrentKey() override { return Variant(FCurrentKey); }
  void GetIndexText(int key, std::string& text) override;
  TNotifyEvent GetOnKeyChanged() override { return OnKeyChanged; }
  TNotifyEvent GetOnItemChosen() override { return OnItemChosen; }
  TSize CalculateListSize(const TSize&) override { return {0, 0}; }
  void Navigate(TcxEditLookupDataGoDirection direction, bool cycle) override;
  void InitializeListBox(TWinControl* parent) override;
  bool IsEmpty() override { return GetItemCount() == 0; }
  bool IsMouseOverList(const TPoint& screenPoint) override;
  bool Locate(std::string& text, std::string& tail, bool next) override;
  void SetListBoxBounds(const TRect& r) override;
  void ListChanged() override { UpdateListItemCount(); }
  void SelectItem() override;
  void SetCurrentKey(int key) override;
  void SetOnKeyChanged(TNotifyEvent value) override { OnKeyChanged = std::move(value); }
  void SetOnItemChosen(TNotifyEvent value) override { OnItemChosen = std::move(value); }
  void SyncCurrentKey() override;

  // --- For descendants ----------------------------------------------------------------------
  virtual std::string GetItem(int index);
  virtual int GetItemCount();
  virtual TClass GetListBoxClass() const { return nullptr; }
  virtual void ReadItemIndexFromList();
  // The search of typing: the first item after the start (the highlighted
  // one when fromCurrent) that begins with text, ignoring case.
  virtual bool LocateText(std::string& text, std::string& tail, bool fromCurrent, bool resetOnFail);
  virtual void UpdateListItemCount();
  void InternalSetCurrentKey(int key);
  void InternalSetHighlightIndex(int index);
  // The list is being freed by someone else (the window it sits on).
  void ListDestroyed(TcxCustomEditListBox* list) {
    if (FList == list) FList = nullptr;
  }

  TNotifyEvent OnKeyChanged;
  TNotifyEvent OnItemChosen;

protected:
  TcxCustomTextEditProperties* ActiveProperties() const;

private:
  TcxCustomTextEdit* FOwner;
  int FCurrentKey = -1;
  int FItemIndex = -1;
  TcxCustomEditListBox* FList = nullptr;
};
using TcxCustomTextEditLookupDataClass = const TMetaClass*;

// The owner-drawn list of lookup items: it holds empty strings and asks
// for each item's text when drawing, so it never copies the texts.
class TcxCustomEditListBox : public TcxCustomInnerListBox {
  DECLARE_CLASS(TcxCustomEditListBox, TcxCustomInnerListBox)
public:
  using CreateArgType = TComponent;
  explicit TcxCustomEditListBox(TComponent* owner);
  ~TcxCustomEditListBox() override;

  // The editor whose items are listed (set by the lookup data).
  TcxCustomTextEdit* Edit() const { return FEdit; }
  void SetEdit(TcxCustomTextEdit* value) { FEdit = value; }
  void SetItemCount(int count);
  virtual bool DoDrawItem(int, const TRect&, TOwnerDrawState) { return false; }
  virtual int GetHeightForRows(int rowCount);
  virtual std::string GetItemText(int index);
  virtual int GetItemHeight(int index);
  virtual void RecreateWindow() {}
  bool IsVisible();
  void Click() override;
  // The base's, then the select-item event.
  void SetItemIndex(int value);

  TNotifyEvent OnSelectItem;

protected:
  void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
  void MeasureItem(int index, int& height) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
  void WndProc(TMessage& message) override;

private:
  TcxCustomTextEdit* FEdit = nullptr;
};

}  // namespace tarnel::editors
