// What an editor looks like in one state: the computed rectangles, colours
// and button states (view info), and the short-lived object that computes
// them from properties, style and value (view data).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "editors/styles/editbuttons.h"
#include "editors/styles/editstyle.h"
#include "lookandfeel/containers/container.h"
#include "lookandfeel/painters/painters.h"
#include "platform/classes/shiftstate.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/variant.h"
#include "editors/namespace.h"

class TBitmap;
class TWinControl;

namespace tarnel::lookandfeel {
class TcxCanvas;
class TcxRegion;
}

namespace tarnel::editors {

class TcxCustomEdit;
class TcxCustomEditProperties;
class TcxCustomEditViewInfo;
class IcxCustomInnerEdit;

// A button's state: 0 disabled, 1 normal, 2 pressed, 3 hot.
enum TcxEditButtonState : uint8_t { ebsDisabled, ebsNormal, ebsPressed, ebsSelected };

// The size limits an editor's size is computed within.
struct TcxEditSizeProperties {
  int32_t MaxLineCount = 0;
  int32_t Width = -1;  // -1: no width limit
};

// Paint options an in-place container sets.
enum : uint32_t {
  cxEditPaintEmptyTakesNoHeight = 1,
  cxEditPaintMultiRow = 2,
  cxEditPaintEndEllipsis = 4,
};

// One visible button.
class TcxEditButtonViewInfo : public TPersistent {
  DECLARE_CLASS(TcxEditButtonViewInfo, TPersistent)
public:
  TcxEditButtonViewInfo();
  ~TcxEditButtonViewInfo() override;
  // The look that decides repainting, with Bounds, Kind and ButtonIndex.
  void Assign(TPersistent* source) override;
  // Empty when the look equals `old`'s, else the bounds. Owned by the caller.
  virtual TcxRegion* GetUpdateRegion(TcxEditButtonViewInfo* old);
  // Invalidates the bounds (moved by offset) when the look differs.
  virtual bool Repaint(TWinControl* control, TcxEditButtonViewInfo* old, const TPoint& offset);
  bool LooksLike(const TcxEditButtonViewInfo& other) const;

  TRect Bounds;
  TRect VisibleBounds;
  TColor BackgroundColor = clBtnFace;
  bool Default = false;
  bool IsInplace = false;
  TcxEditButtonKind Kind = bkDown;
  bool LeftAlignment = false;
  bool FirstMark = false;  // leftmost of its group of buttons
  bool LastMark = false;   // rightmost of its group of buttons
  bool NativeStyle = false;
  TcxEditButtonState State = ebsNormal;
  TcxEditButtonStyle Style = btsDefault;
  bool Transparent = false;
  bool NativeBackgroundPartiallyTransparent = false;
  bool IsSingleDropDown = false;
  int NativePart = 0;
  int NativeState = 0;
  TBitmap* Glyph = nullptr;  // the button's picture, not owned
  bool NeedsEraseBackground = false;
  int ButtonIndex = 0;
  int Width = 0;
};

class TcxCustomEditViewInfo : public TcxContainerViewInfo {
  DECLARE_CLASS(TcxCustomEditViewInfo, TcxContainerViewInfo)
public:
  TcxCustomEditViewInfo();
  ~TcxCustomEditViewInfo() override;
  // From another edit view info: border, native state, buttons, pressed
  // and hot indexes, then the container part.
  void Assign(TcxContainerViewInfo* source) override;
  void Offset(int dx, int dy) override;
  // The container's region, plus what changed against `old`: the buttons'
  // update regions when the frame is alike, else the whole bounds.
  TcxRegion* CreateRegion(TcxContainerViewInfo* old);
  // Invalidates what changed against `old`; true when it invalidated.
  virtual bool Repaint(TWinControl* control, TcxCustomEditViewInfo* old, const TRect& innerEditRect);
  virtual TClass GetButtonViewInfoClass() const;
  // Background, border and buttons.
  void Paint(TcxCanvas* canvas) override;
  virtual void DrawButton(TcxCanvas* canvas, int buttonVisibleIndex);
  virtual void DrawButtonBorder(TcxCanvas* canvas, int buttonVisibleIndex, const TRect& r,
                                TcxEditButtonStyle buttonStyle);
  virtual void DrawButtonContent(TcxCanvas* canvas, int buttonVisibleIndex, TColor brushColor, TColor penColor,
                                 const TRect& r);
  virtual bool HasHotButton() const;
  virtual bool GetHintInfo(TcxCanvas* canvas, const TPoint& p, std::string& text, bool& isMultiLine, TRect& textRect);
  bool NeedsHint(TcxCanvas* canvas, const TPoint& p, bool isMouseEvent, std::string& text, bool& isMultiLine,
                 TRect& textRect);
  void SetButtonCount(int count);
  int ButtonCount() const { return static_cast<int>(ButtonsInfo.size()); }
  TcxEditButtonViewInfo* Button(int index) const { return ButtonsInfo[static_cast<size_t>(index)].get(); }

  TRect ClientExtent;
  TcxContainerBorderStyle HotStateBorderStyle = cbsNone;
  std::vector<std::unique_ptr<TcxEditButtonViewInfo>> ButtonsInfo;
  int NativeState = 0;
  TcxContainerState EditState;
  bool Enabled = true;
  bool Focused = false;
  TFont* Font = nullptr;
  bool NeedsEraseBackground = false;
  bool InnerEditShown = false;
  int HotTrackState = 0;  // 0 none, 1 possible, 2 active
  TRect InnerEditRect;
  bool IsButtonPressed = false;
  bool IsInplace = false;
  bool HasContentOffset = false;
  uint32_t PaintOptions = 0;
  TcxEditPopupBorderStyle PopupBorderStyle = epbsDefault;
  int PressedButton = -1;
  int HotButton = -1;
  TRect BorderRect;
  TRect ContentRect;  // Bounds less the client extent
  TColor TextColor = clWindowText;
  bool Transparent = false;
  HWND WindowHandle = nullptr;
  bool Selected = false;
  int MaxRowCount = 0;
  // The painter of the style's look and feel (arrows of drop-down buttons).
  TcxCustomLookAndFeelPainterClass Painter = nullptr;
};

// The layout of one state of an editor. Made by the properties'
// CreateViewData (construction, then Prepare); the caller frees it.
class TcxCustomEditViewData : public TPersistent {
  DECLARE_CLASS(TcxCustomEditViewData, TPersistent)
public:
  using CreateArgType = TcxCustomEditProperties;
  explicit TcxCustomEditViewData(TcxCustomEditProperties* properties);
  ~TcxCustomEditViewData() override;
  // Takes the style and the in-place flag, Initialize, the two in-place
  // colours clDefault, CacheStyleAndProperties.
  void Prepare(TcxCustomEditStyle* style, bool isInplace);

  virtual bool CanPressButton(TcxCustomEditViewInfo*, int) { return true; }
  virtual TcxContainerBorderStyle GetContainerBorderStyle(int hotState) const;
  virtual void Initialize();
  virtual void CacheStyleAndProperties();
  virtual void CalculateConstantPartSize(TcxCanvas* canvas, bool isInplace, TSize& size,
                                         TcxCustomEditViewInfo* viewInfo, TSize& minContentSize,
                                         const TcxEditSizeProperties& sizeProperties);
  virtual bool IsButtonPressed(TcxCustomEditViewInfo*, int) { return false; }
  virtual void CalculateButtonNativeInfo(TcxEditButtonViewInfo* button);
  // shift: the keys and buttons held; button: the cx code of the button
  // that caused a mouse event (0 none, 1 left, 2 right, 3 middle).
  virtual void Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent, TcxCustomEditViewInfo* viewInfo,
                         TShiftState shift, int button, const TPoint& p);
  virtual void CalculateButtonBounds(TcxCanvas* canvas, TcxCustomEditViewInfo* viewInfo, TRect& room, int visibleIndex);
  virtual void CalculateButtonsViewInfo(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent,
                                        TcxCustomEditViewInfo* viewInfo, TShiftState shift, int button,
                                        const TPoint& p);
  virtual void CalculateButtonViewInfo(TcxCanvas* canvas, TcxCustomEditViewInfo* viewInfo, TRect& room,
                                       int visibleIndex);
  virtual void EditValueToDrawValue(TcxCanvas*, const Variant&, TcxCustomEditViewInfo*) {}
  virtual TRect GetClientExtent() const;
  virtual TRect GetButtonsAndClientExtent(TcxCustomEditViewInfo* viewInfo) const;
  virtual void GetConstantPartSize(TcxCanvas* canvas, const TcxEditSizeProperties& sizeProperties,
                                   TSize& minContentSize, TcxCustomEditViewInfo* viewInfo, TSize& size);
  virtual TSize GetContentSize(TcxCanvas* canvas, const Variant& editValue,
                               const TcxEditSizeProperties& sizeProperties);
  TSize GetEditSize(TcxCanvas* canvas, const Variant& editValue, const TcxEditSizeProperties& sizeProperties,
                    TcxCustomEditViewInfo* viewInfo = nullptr);
  // A new view info of the properties' view info class; the caller frees it.
  TcxCustomEditViewInfo* NewViewInfo() const;
  // The border extent buttons are placed inside.
  TRect GetBorderExtent() const;
  // Where the mouse makes the editor hot.
  TRect GetHotTrackArea(const TRect& bounds) const;

  bool IsInplace = false;
  int LeftButtonFirst = -1, LeftButtonLast = -1, RightButtonFirst = -1, RightButtonLast = -1;
  TcxCustomEditProperties* Properties;
  TcxCustomEditStyle* Style = nullptr;
  TcxEditBorderStyle BorderStyle = ebsNone;
  int VisibleButtonCount = 0;
  TRect Bounds;
  TRect ContentOffset;
  TcxCustomEdit* Edit = nullptr;
  HWND WindowHandle = nullptr;
  TcxContainerState EditState;
  bool Enabled = true;
  bool Focused = false;
  bool HScrollBarVisible = false;
  bool VScrollBarVisible = false;
  TSize ScrollBarSize;
  IcxCustomInnerEdit* InnerEdit = nullptr;
  bool IsDesigning = false;
  TAlignment HorzAlignment = taLeftJustify;
  uint8_t VertAlignment = 0;
  bool NativeStyle = false;
  bool ValueIsDataValue = true;
  uint32_t PaintOptions = 0;
  int MaxRowCount = 0;
  bool Selected = false;
  bool IsSelected = false;
  TColor InplaceBackgroundColor = clDefault;
  TColor InplaceTextColor = clDefault;
  // The editor is auto-sizing (its minimum height counts glyph buttons).
  bool AutoSizing = false;
};

// Border width of a container border style.
int cxGetEditBorderWidth(TcxContainerBorderStyle style);
// The container border style of an edit border style in a hot-track state.
TcxContainerBorderStyle cxEditBorderStyleForState(TcxEditBorderStyle style, int hotState);
// Horizontal and vertical button border (both sides) of a button style.
int cxEditButtonBorderWidth(TcxEditButtonStyle style);
int cxEditButtonBorderHeight(TcxEditButtonStyle style);

}  // namespace tarnel::editors
