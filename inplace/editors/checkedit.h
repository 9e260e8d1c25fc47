// The check editor: a check box with an optional caption that edits a
// three-state value (unchecked, checked, grayed) held as an integer. It
// draws the system check box or cells of a glyph strip, and toggles on
// Space, on a click inside it, on its caption's accelerator and when the
// host forwards the release of the click that opened it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "inplace/core/inplaceedit.h"
#include "inplace/namespace.h"

class TBitmap;

namespace tarnel::inplace {

enum TdxCheckBoxState : uint8_t { cbsUnchecked, cbsChecked, cbsGrayed };
DECLARE_ENUM_INFO(TdxCheckBoxState)
// How the system check box shows the grayed state.
enum TdxShowNullFieldStyle : uint8_t { nsUnchecked, nsInactive, nsGrayedChecked };
DECLARE_ENUM_INFO(TdxShowNullFieldStyle)

// The check editor's paint snapshot; the state travels as the value.
class TdxCheckEditViewData : public TdxEditViewData {
  DECLARE_CLASS(TdxCheckEditViewData, TdxEditViewData)
public:
  std::string Caption;
  bool FocusRectHugsText = true;
  TBitmap* Glyph = nullptr;  // the editor's, not owned
  int GlyphCount = 6;
  TdxShowNullFieldStyle NullStyle = nsGrayedChecked;
  bool Pressed = false;
};

// Splits `contentRect` into the width x height check box and the caption
// area left beside it (returned in `contentRect`): centred with taCenter,
// else 2 pixels in and at the left or right edge with 3 pixels to the caption.
void CalcCheckRect(int width, int height, TRect& glyphRect, TRect& contentRect, TAlignment alignment);

class TdxInplaceCheckEdit : public TdxInplaceEdit {
  DECLARE_CLASS(TdxInplaceCheckEdit, TdxInplaceEdit)
public:
  explicit TdxInplaceCheckEdit(TComponent* owner);
  ~TdxInplaceCheckEdit() override;

  // Unchecked to checked (or grayed with AllowGrayed), checked to
  // unchecked, grayed to checked; only when the value may change.
  virtual void Toggle();

  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool value) { FAllowGrayed = value; }
  bool FullFocusRect() const { return FFullFocusRect; }
  void SetFullFocusRect(bool value);
  // Created on first read.
  TBitmap* Glyph();
  // nullptr frees the glyph; otherwise the glyph takes a copy.
  void SetGlyph(TBitmap* value);
  int GlyphCount() const { return FGlyphCount; }
  void SetGlyphCount(int value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool value);
  TdxShowNullFieldStyle ShowNullFieldStyle() const { return FShowNullFieldStyle; }
  void SetShowNullFieldStyle(TdxShowNullFieldStyle value);
  TdxCheckBoxState State() const { return FState; }
  // A change repaints the box and, unless loading, fires Click.
  void SetState(TdxCheckBoxState value);
  bool Pressed() const { return FPressed; }
  // Repaints the check box alone.
  void InvalidateGlyph();

  // The value is the state as an integer; setting it is no user change.
  void SetEditValue(const Variant& value) override;
  void GetDrawValue(Variant& value, bool fromData) override;
  void GetEditValue(Variant& value) override;
  TdxEditViewData* CreateViewData(bool fromData) override;
  TClass GetEditStyleClass() const override;
  void DoHostMouseUp() override { Toggle(); }
  bool Draw(HDC dc, const TRect& r, bool windowPaint, TdxEditViewData* viewData) override;
  int GetEditHeight(TdxEditViewData* viewData) override;
  TClass GetViewDataClass() const override { return &TdxCheckEditViewData::StaticClass(); }
  void Click() override;

protected:
  // The state is the value Esc puts back.
  void KeepStartValue() override { FStartState = FState; }
  bool RestoreStartValue() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  void WMCancelMode(TMessage& m);
  void WMGetDlgCode(TMessage& m);
  void CMDialogChar(TMessage& m);
  void CMTextChanged(TMessage& m);
  void UpdatePressed(int x, int y);
  void StopTracking();

  bool FAllowGrayed = false;
  bool FFullFocusRect = false;
  std::unique_ptr<TBitmap> FGlyph;
  int FGlyphCount = 6;
  bool FMultiLine = false;
  TdxShowNullFieldStyle FShowNullFieldStyle = nsGrayedChecked;
  bool FPressed = false;
  TdxCheckBoxState FState = cbsUnchecked;
  TdxCheckBoxState FStartState = cbsUnchecked;
  bool FTracking = false;
};

}  // namespace tarnel::inplace
