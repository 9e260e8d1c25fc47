// The drop shadow of menus and floating bars: up to five small popup
// windows along the right and bottom edges of a bar window and of the item
// that opened it. With per-pixel alpha (UpdateLayeredWindow and more than
// 8 bits per pixel) they are 4 pixels thick and fade out; otherwise 2-pixel
// strips in the button-shadow colour. They never take the mouse.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/controls/wincontrol.h"
#include "platform/graphics/geometry.h"
#include "bars/namespace.h"

class TBitmap;

namespace tarnel::bars {

class TdxBarShadow;

enum : uint8_t { dxShadowCornerLeft = 1, dxShadowCornerRight = 2, dxShadowCornerTop = 4 };

// One part of the outline: kind 0 runs along a bottom edge, 1 along a
// right edge; corners fade its ends.
struct TdxBarShadowPartInfo {
  TRect Bounds;
  uint8_t Corners;
  int Kind;
};

// The outline for the owner rectangle (empty when none) and the window,
// in screen coordinates, with shadow size `size`.
std::vector<TdxBarShadowPartInfo> dxBarCalcShadowParts(const TRect& ownerRect, const TRect& windowRect, int size);
// The owner rectangle when it touches the window on one edge and overlaps
// it along that edge (its shadow then joins the window's), else empty.
TRect dxBarAdjacentOwnerRect(const TRect& ownerRect, const TRect& windowRect);
// Alpha of each pixel of a part's image, row by row (top-down).
std::vector<uint8_t> dxBarShadowAlpha(const TdxBarShadowPartInfo& part, int size);

class TdxBarShadowPart : public TCustomControl {
  DECLARE_CLASS(TdxBarShadowPart, TCustomControl)
public:
  TdxBarShadowPart(TdxBarShadow* shadow, const TdxBarShadowPartInfo& info);
  ~TdxBarShadowPart() override;
  const TdxBarShadowPartInfo& Info() const { return FInfo; }
  bool IsValidSize() const;
  void SetBoundsAndShow();
  void ShowPart();
  // Hides the part and lets its window go.
  void HidePart();

protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
  void WndProc(TMessage& message) override;

private:
  void BuildImage();
  TdxBarShadow* FShadow;
  TdxBarShadowPartInfo FInfo;
  std::unique_ptr<TBitmap> FImage;
};

class TdxBarShadow {
public:
  explicit TdxBarShadow(TWinControl* ownerWindow);
  ~TdxBarShadow();
  TWinControl* OwnerWindow() const { return FOwnerWindow; }
  static int GetShadowSize();
  // UpdateLayeredWindow is there and the screen has more than 8 bits per pixel.
  static bool GetTransparent();
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  bool Horizontal() const { return FHorizontal; }
  void SetRects(const TRect& ownerRect, const TRect& windowRect);
  const TRect& WindowRect() const { return FWindowRect; }
  void Refresh();
  int PartCount() const { return static_cast<int>(FParts.size()); }
  TdxBarShadowPart* Parts(int index) const { return FParts[index].get(); }

private:
  TWinControl* FOwnerWindow;
  bool FVisible = false;
  bool FHorizontal = true;
  TRect FOwnerRect, FWindowRect;
  std::vector<std::unique_ptr<TdxBarShadowPart>> FParts;
};

// The shadow of a bar window that keeps no shadow of its own (a floating
// tool bar): made, moved and shown with the window while `wanted`, hidden
// otherwise; freed with the window (its destruction or its handle's).
void dxBarUpdateWindowShadow(TWinControl* window, bool wanted);
void dxBarFreeWindowShadow(TWinControl* window);
// The window's shadow, nullptr while it has none.
TdxBarShadow* dxBarWindowShadow(const TWinControl* window);

}  // namespace tarnel::bars
