// A push button that paints itself through the look-and-feel painters:
// per-state colours, a glyph beside the caption, hot tracking, and a
// drop-down menu opened from the whole button or from an arrow part at
// its right edge.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "editors_ext/buttons/buttonglyph.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "lookandfeel/control/mousetracking.h"
#include "platform/controls/buttons.h"
#include "platform/rtl/sets.h"
#include "editors_ext/namespace.h"

class TControlCanvas;
class TFont;
class TPopupMenu;

namespace tarnel::lookandfeel {
class TcxCanvas;
class TdxThemeChangedNotificator;
}

namespace tarnel::editors_ext {

class TcxCustomButton;

using TcxButtonAssignedColors = TSet<TcxButtonState>;

// The face colour of each button state; clDefault leaves the painter's.
class TcxButtonColors : public TPersistent {
  DECLARE_CLASS(TcxButtonColors, TPersistent)
public:
  explicit TcxButtonColors(TcxCustomButton* owner);
  // Another button's colours: the five colours and the assigned set.
  void Assign(TPersistent* source) override;

  TColor GetColor(TcxButtonState state) const { return FColors[state]; }
  // clNone and clDefault reset the state to clDefault and unassign it.
  void SetColor(TcxButtonState state, TColor value);
  TcxButtonAssignedColors AssignedColors() const { return FAssignedColors; }
  // Acts only while the button is designed.
  void SetAssignedColors(TcxButtonAssignedColors value);

  TColor Default() const { return GetColor(cxbsDefault); }
  void SetDefault(TColor value) { SetColor(cxbsDefault, value); }
  TColor Normal() const { return GetColor(cxbsNormal); }
  void SetNormal(TColor value) { SetColor(cxbsNormal, value); }
  TColor Hot() const { return GetColor(cxbsHot); }
  void SetHot(TColor value) { SetColor(cxbsHot, value); }
  TColor Pressed() const { return GetColor(cxbsPressed); }
  void SetPressed(TColor value) { SetColor(cxbsPressed, value); }
  TColor Disabled() const { return GetColor(cxbsDisabled); }
  void SetDisabled(TColor value) { SetColor(cxbsDisabled, value); }
  bool IsColorStored(TcxButtonState state) const { return FAssignedColors.Contains(state); }

private:
  TcxCustomButton* FButton;
  TcxButtonAssignedColors FAssignedColors;
  TColor FColors[5] = {clDefault, clDefault, clDefault, clDefault, clDefault};
};

enum TcxButtonKind : uint8_t { cxbkStandard, cxbkDropDown, cxbkDropDownButton };
DECLARE_ENUM_INFO(TcxButtonKind)

using TcxButtonGetDrawParamsEvent =
    std::function<void(TcxCustomButton* sender, TcxButtonState state, TColor& color, TFont* font)>;

// The messages a button posts itself around its drop-down menu.
constexpr uint32_t CM_CXBUTTONDROPDOWN = 0x8000 + 300;
constexpr uint32_t CM_CXBUTTONCLOSEUP = 0x8000 + 301;

// The width of the arrow part of a cxbkDropDownButton.
constexpr int cxButtonArrowPartWidth = 15;

class TcxCustomButton : public TButton, public IcxMouseTrackingCaller {
  DECLARE_CLASS(TcxCustomButton, TButton)
public:
  explicit TcxCustomButton(TComponent* owner);
  ~TcxCustomButton() override;

  TcxButtonColors* Colors() const { return FColors.get(); }
  void SetColors(TcxButtonColors* value) { FColors->Assign(value); }
  bool IsColorsStored() const { return !FColors->AssignedColors().Empty(); }
  TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* value);
  TBitmap* Glyph() const { return FGlyph->Glyph(); }
  // A bitmap also turns system painting off.
  void SetGlyph(TBitmap* value);
  TcxButtonKind Kind() const { return FKind; }
  void SetKind(TcxButtonKind value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout value);
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* value) { FLookAndFeel->Assign(value); }
  // -1 centres; values below -1 are ignored.
  int Margin() const { return FMargin; }
  void SetMargin(int value);
  // 1..4; larger values become 4, 0 is ignored.
  int NumGlyphs() const { return FGlyph->NumGlyphs(); }
  void SetNumGlyphs(int value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int value);
  bool UseSystemPaint() const { return FUseSystemPaint; }
  void SetUseSystemPaint(bool value);
  TcxButtonGetDrawParamsEvent OnGetDrawParams;

  virtual TcxCustomLookAndFeelPainterClass GetPainterClass() const;
  // The system draws the button: a standard kind without a glyph, with
  // system paint on and the native or the standard look.
  virtual bool IsSystemPainted() const;
  bool CanHotTrack() const;
  // Requests the menu: it opens from a posted message.
  void DropDown();
  void Click() override;

  // The state the next paint uses.
  TcxButtonState GetDrawState() const;
  bool IsHot() const { return FIsHot; }
  bool IsMenuVisible() const { return FMenuVisible; }
  bool IsDropDownPending() const { return FDropDownPending; }
  TcxButtonGlyph* ButtonGlyph() const { return FGlyph.get(); }
  // The arrow part of a cxbkDropDownButton in client coordinates.
  TRect ArrowPartRect();
  // The height the menu is expected to take.
  int EstimatedMenuHeight() const;
  // Where the menu opens (screen coordinates) for a menu of `menuHeight`.
  TPoint MenuPosition(int menuHeight);

  // IcxMouseTrackingCaller
  void MouseLeave() override;

protected:
  void Notification(TComponent* component, TOperation operation) override;
  void CreateHandle() override;
  void CreateParams(TCreateParams& params) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void ActionChange(TObject* sender, bool checkDefaults) override;
  void WndProc(TMessage& message) override;
  virtual void DrawButton(TcxCanvas* canvas, const TRect& bounds);

private:
  void LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changed);
  bool IsCursorOver();
  void CNDrawItem(TMessage& m);
  void CNMeasureItem(TMessage& m);
  void CMMouseEnter(TMessage& m);
  void CMMouseLeave(TMessage& m);
  void CMEnabledChanged(TMessage& m);
  void CMFontChanged(TMessage& m);
  void CMFocusChanged(TMessage& m);
  void WMCaptureChanged(TMessage& m);
  void CMDropDown(TMessage& m);
  void CMCloseUp(TMessage& m);

  bool FIsPressed = false;
  bool FIsFocused = false;
  std::unique_ptr<TControlCanvas> FControlCanvas;
  std::unique_ptr<TcxCanvas> FCanvas;
  std::unique_ptr<TcxButtonColors> FColors;
  bool FDropDownPending = false;
  std::unique_ptr<TdxThemeChangedNotificator> FThemeNotificator;
  TPopupMenu* FDropDownMenu = nullptr;
  bool FShowsAsDefault = false;
  TcxButtonKind FKind = cxbkStandard;
  bool FSkipNextClick = false;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  bool FUseSystemPaint = true;
  std::unique_ptr<TcxButtonGlyph> FGlyph;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  bool FMenuVisible = false;
  bool FIsHot = false;
  int FSpacing = 4;
};

class TcxButton : public TcxCustomButton {
  DECLARE_CLASS(TcxButton, TcxCustomButton)
public:
  using TcxCustomButton::TcxCustomButton;
};

}  // namespace tarnel::editors_ext
