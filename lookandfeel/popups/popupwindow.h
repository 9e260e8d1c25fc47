// The borderless, stay-on-top form the family drops down beside a control:
// placed beside or below its owner's rectangle, flipped to the side with
// more room and kept on the monitor, sized to its children, framed, and
// closed when it or the application loses activation.
#pragma once

#include <memory>

#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/controls/forms.h"

namespace tarnel::lookandfeel {

enum TcxPopupHorzPlacement : uint8_t { phpLeft, phpCenter, phpRight };
enum TcxPopupVertPlacement : uint8_t { pvpTop, pvpCenter, pvpBottom };
enum TcxPopupPlacementDirection : uint8_t { pdrHorizontal, pdrVertical };
enum TcxPopupFrameStyle : uint8_t { pfsNone, pfsSingle, pfsFlat, pfs3D };

class TcxPopupWindow : public TForm {
  DECLARE_CLASS(TcxPopupWindow, TForm)
public:
  // No owner and no form resource.
  TcxPopupWindow();
  ~TcxPopupWindow() override;

  // Published; true on creation. Descendants that place or size
  // themselves read it.
  bool Adjustable() const { return FAdjustable; }
  void SetAdjustable(bool value) { FAdjustable = value; }
  bool AutoFitContents() const { return FAutoFitContents; }
  void SetAutoFitContents(bool value) { FAutoFitContents = value; }
  TcxPopupHorzPlacement HorzPlacement() const { return FHorzPlacement; }
  void SetHorzPlacement(TcxPopupHorzPlacement value) { FHorzPlacement = value; }
  TcxPopupVertPlacement VertPlacement() const { return FVertPlacement; }
  void SetVertPlacement(TcxPopupVertPlacement value) { FVertPlacement = value; }
  TcxPopupPlacementDirection PlacementDirection() const { return FPlacementDirection; }
  void SetPlacementDirection(TcxPopupPlacementDirection value) { FPlacementDirection = value; }
  TcxPopupFrameStyle PopupBorderStyle() const { return FPopupBorderStyle; }
  // Moves the children back by the shift CalculateSize gave them before
  // storing the new style.
  void SetPopupBorderStyle(TcxPopupFrameStyle value);
  int BorderGap() const { return FBorderGap; }
  void SetBorderGap(int value) { FBorderGap = value; }
  TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor value) { FFrameColor = value; }
  // In OwnerControl's client coordinates.
  TRect OwnerRect() const { return FOwnerRect; }
  void SetOwnerRect(const TRect& value) { FOwnerRect = value; }
  TControl* OwnerControl() const { return FOwnerControl; }
  void SetOwnerControl(TControl* value) { FOwnerControl = value; }
  HWND ActivatedFrom() const { return FActivatedFrom; }
  TcxCanvas* CxCanvas() const { return FCxCanvas.get(); }

  virtual void CalculatePosition(TPoint& p);
  virtual void CalculateSize();
  virtual int GetBorderWidth(TcxBorder side);
  virtual int GetFrameWidth(TcxBorder side);
  virtual void InitPopup();
  virtual void DrawFrame();
  virtual void ClosePopup();
  // InitPopup, CalculateSize, CalculatePosition, then shown there.
  virtual void Popup();
  int GetHorzBorderWidth();

protected:
  void Paint() override;
  void Deactivate() override;
  // After every visibility change; empty here.
  virtual void VisibleChanged() {}

private:
  void ShiftChildren(int dx, int dy);
  void WMActivate(TMessage& m);
  void WMActivateApp(TMessage& m);
  void CMVisibleChanged(TMessage& m);

  bool FAdjustable = true;
  bool FAutoFitContents = true;
  TcxPopupHorzPlacement FHorzPlacement = phpLeft;
  TcxPopupVertPlacement FVertPlacement = pvpBottom;
  TcxPopupPlacementDirection FPlacementDirection = pdrVertical;
  TcxPopupFrameStyle FPopupBorderStyle = pfsNone;
  int FBorderGap = 0;
  TColor FFrameColor = clWindowText;
  std::unique_ptr<TcxCanvas> FCxCanvas;
  TRect FOwnerRect;
  TControl* FOwnerControl = nullptr;
  HWND FActivatedFrom = nullptr;
  // The offset CalculateSize last gave the children.
  TPoint FChildShift;
};

}  // namespace tarnel::lookandfeel
