// A list box in the family's look: a container with its borders and scroll
// bars hosting a native list box, bound to one value through a data binding
// (the selected item's text).
#pragma once

#include <memory>
#include <string>

#include "lookandfeel/containers/container.h"
#include "lookandfeel/popups/innerlistbox.h"
#include "editors/namespace.h"

namespace tarnel::datacontroller {
class TcxCustomDataBinding;
}

namespace tarnel::editors {

class TcxListBox;

using TcxListBoxDrawItemEvent = TEventHandler<void(TcxListBox* AControl, TcxCanvas* ACanvas, int AIndex,
                                                   const TRect& ARect, TOwnerDrawState AState)>;
using TcxListBoxMeasureItemEvent = TEventHandler<void(TcxListBox* AControl, int AIndex, int& Height)>;

// The native list box inside a TcxListBox. Clicks, selecting presses and
// actions go through the list box's binding.
class TcxInnerListBox : public TcxCustomInnerListBox {
  DECLARE_CLASS(TcxInnerListBox, TcxCustomInnerListBox)
public:
  explicit TcxInnerListBox(TComponent* owner) : TcxCustomInnerListBox(owner) {}

  bool ExecuteAction(TBasicAction* action) override;
  bool UpdateAction(TBasicAction* action) override;
  bool CanFocus() override;
  void Click() override;
  void WndProc(TMessage& message) override;

protected:
  void CreateWnd() override;
  void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
  void MeasureItem(int index, int& height) override;

private:
  friend class TcxListBox;
  TcxListBox* ListBox() const;
  bool EditModeRefused() const;
};

class TcxListBox : public TcxContainer {
  DECLARE_CLASS(TcxListBox, TcxContainer)
public:
  explicit TcxListBox(TComponent* owner);
  ~TcxListBox() override;
  void Loaded() override;

  TcxInnerListBox* InnerListBox() const { return FInnerListBox; }
  // Made on first use from GetDataBindingClass, so that descendants'
  // binding classes take effect.
  TcxCustomDataBinding* DataBinding();

  void Clear();
  int ItemAtPos(const TPoint& pos, bool existing);
  int ItemIndex();
  void SetItemIndex(int value);
  TStrings* Items() const;
  // Takes the strings over and then lets the selection follow the bound
  // value again.
  void SetItems(TStrings* value);
  int Count();
  void SetCount(int value);

  bool AutoComplete() const;
  void SetAutoComplete(bool value);
  int Columns() const;
  void SetColumns(int value);
  bool ExtendedSelect() const;
  void SetExtendedSelect(bool value);
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool value);
  int ItemHeight();
  void SetItemHeight(int value);
  TListBoxStyle ListStyle() const;
  void SetListStyle(TListBoxStyle value);
  bool MultiSelect() const;
  void SetMultiSelect(bool value);
  int ScrollWidth();
  void SetScrollWidth(int value);
  bool Sorted() const;
  void SetSorted(bool value);
  int TabWidth() const;
  void SetTabWidth(int value);

  // The virtual list's events live on the inner list box.
  TLBGetDataEvent& OnData();
  TLBFindDataEvent& OnDataFind();
  TLBGetDataObjectEvent& OnDataObject();

  TcxListBoxDrawItemEvent OnDrawItem;
  TcxListBoxMeasureItemEvent OnMeasureItem;

  void SetBounds(int left, int top, int width, int height) override;
  void DataChange() override;
  void UpdateData() override;
  void AdjustInnerControlBounds() override;
  bool IsInternalControl(TControl* control) override;
  void WndProc(TMessage& message) override;

  // The height the list box takes for `requested` at `width` when its
  // height follows whole rows; `requested` itself when it does not.
  int IntegralHeightFor(int width, int requested);

protected:
  virtual TClass GetDataBindingClass() const;
  // Makes the binding of class `cls`; descendants binding to other classes
  // make theirs here.
  virtual std::unique_ptr<TcxCustomDataBinding> CreateDataBinding(TClass cls);
  void DoExit() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;

private:
  bool UsesIntegralHeight();
  int RowHeight(int index);

  TcxInnerListBox* FInnerListBox = nullptr;
  std::unique_ptr<TcxCustomDataBinding> FDataBinding;
  bool FIntegralHeight = false;
  bool FIsExiting = false;
  bool FAdjustingHeight = false;
};

}  // namespace tarnel::editors
