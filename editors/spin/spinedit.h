// The spin editor: a number typed or stepped by its buttons (held buttons
// repeat on a timer), by Up, Down, Page Up and Page Down and by the wheel,
// within MinValue and MaxValue.
#pragma once

#include <cstdint>
#include <memory>

#include "editors/spin/spineditproperties.h"
#include "editors/masks/maskedit.h"
#include "editors/namespace.h"

class TTimer;

namespace tarnel::editors {

class TcxCustomSpinEdit : public TcxCustomMaskEdit {
  DECLARE_CLASS(TcxCustomSpinEdit, TcxCustomMaskEdit)
public:
  explicit TcxCustomSpinEdit(TComponent* owner);
  ~TcxCustomSpinEdit() override;

  TcxCustomSpinEditProperties* ActiveProperties() {
    return static_cast<TcxCustomSpinEditProperties*>(TcxCustomMaskEdit::ActiveProperties());
  }
  TcxCustomSpinEditProperties* Properties() {
    return static_cast<TcxCustomSpinEditProperties*>(TcxCustomMaskEdit::Properties());
  }
  TClass GetPropertiesClass() const override;

  // A step that would leave the bounds stops at the bound.
  virtual bool ClampsValueOnSpin() { return true; }
  // The step of an action: LargeIncrement for the fast ones, else
  // Increment; whole (halves to even) for integers; negative downwards.
  virtual double GetIncrement(int action);
  // The number shown (focused) or held, always of the value type; what is
  // no number gives MinValue.
  virtual Variant GetValue();
  // Null is ignored; focused the text shows it, else it becomes the value
  // when valid.
  virtual void SetValue(const Variant& value);
  // One step; true when the text changed.
  virtual bool DoIncrement(int action);
  Variant Value() { return GetValue(); }

  // Ends a held button or key: no button pressed, no repeat timer, no
  // mouse capture.
  void StopSpin();
  // The button a held key presses: 0 none, else its step + 1.
  int PressedByKey() const { return FPressedByKey; }
  // The repeat timer while a button is held; nullptr otherwise.
  TTimer* RepeatTimer() const { return FRepeatTimer.get(); }

  void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool editFocused) override;
  void InitializeViewData(TcxCustomEditViewData* viewData) override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  bool RefreshContainer(const TPoint& p, int button, TShiftState shift, bool isMouseEvent) override;

protected:
  // Without constructInner a descendant makes the inner edit itself, by
  // ConstructSpinEdit at the end of its constructor, once its own
  // properties class answers.
  TcxCustomSpinEdit(TComponent* owner, bool constructInner);
  void ConstructSpinEdit();
  void DoEditKeyDown(uint16_t& key, TShiftState shift) override;
  void DoEditKeyUp(uint16_t& key, TShiftState shift) override;
  void DoEditKeyPress(wchar_t& key) override;
  bool IsValidChar(wchar_t key) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
  void DoButtonDown(int buttonVisibleIndex) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DblClick() override;
  void FocusChanged() override;
  void PropertiesChanged(TObject* sender) override;
  // The bounds are kept by PropertiesChanged alone (after an edit).
  void CheckValueBounds() override {}
  void ClampValueToBounds() override;

private:
  void SetPressedByKey(int value);
  void RepeatTick();
  int FPressedByKey = 0;
  std::unique_ptr<TTimer> FRepeatTimer;
};

class TcxSpinEdit : public TcxCustomSpinEdit {
  DECLARE_CLASS(TcxSpinEdit, TcxCustomSpinEdit)
public:
  explicit TcxSpinEdit(TComponent* owner) : TcxCustomSpinEdit(owner) {}
  TcxSpinEditProperties* Properties() {
    return static_cast<TcxSpinEditProperties*>(TcxCustomSpinEdit::Properties());
  }
  void SetProperties(TcxSpinEditProperties* value) { TcxCustomMaskEdit::SetProperties(value); }
  TClass GetPropertiesClass() const override;
  bool IsValueStored() const { return const_cast<TcxSpinEdit*>(this)->GetValue().AsDouble() != 0; }
};

}  // namespace tarnel::editors
