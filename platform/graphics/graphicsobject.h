// Drawing tools: the base of fonts, pens and brushes, and the pen and the
// brush. Each tool keeps its settings and makes its Win32 handle on first
// use; a change drops the handle (after telling OnChange, so that a canvas
// can deselect it first) and the next use makes a new one.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/classes/component.h"
#include "platform/rtl/event.h"
#include "platform/rtl/sets.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/gdihandles.h"

class TBitmap;

// A font, pen or brush: settings and a GDI handle made from them on need.
// A change of a setting drops the handle (made again on next use) and fires
// OnChange after listeners had their chance to deselect the old one.
class TGraphicsObject : public TPersistent {
  DECLARE_CLASS(TGraphicsObject, TPersistent)
public:
  TGraphicsObject();
  ~TGraphicsObject() override;
  TGraphicsObject(const TGraphicsObject&) = delete;

  bool HandleAllocated() const { return FHandle != nullptr; }
  // Fired after every change of a setting.
  TNotifyEvent OnChange;

protected:
  // Tells OnChange; with `handleAffected` the current handle is dropped
  // first and deleted after the listeners had their chance to deselect it.
  void Changed(bool handleAffected = true);
  // The current handle, made by CreateHandle when there is none.
  void* GetHandle();
  // Replaces the handle by one made elsewhere; the object then owns it.
  void AdoptHandle(void* handle);
  // Hands the current handle (or nullptr) over to the caller, who then owns
  // it, without telling OnChange; the next use makes a new one.
  void* TakeHandle();
  virtual void* CreateHandle() = 0;

private:
  void* FHandle = nullptr;
};

enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// How the pen's colour combines with what is there (the R2_* operations).
enum TPenMode : uint8_t {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
DECLARE_ENUM_INFO(TPenStyle)
DECLARE_ENUM_INFO(TPenMode)

class TPen : public TGraphicsObject {
  DECLARE_CLASS(TPen, TGraphicsObject)
public:
  TPen() = default;
  void Assign(TPersistent* source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle value);
  int Width() const { return FWidth; }
  // Widths below 1 are taken as 1.
  void SetWidth(int value);
  HPEN Handle() { return static_cast<HPEN>(GetHandle()); }
  void SetHandle(HPEN value);

protected:
  void* CreateHandle() override;

private:
  TColor FColor = clBlack;
  TPenMode FMode = pmCopy;
  TPenStyle FStyle = psSolid;
  int FWidth = 1;
};

enum TBrushStyle : uint8_t {
  bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross
};
DECLARE_ENUM_INFO(TBrushStyle)

// A solid, hatched or clear brush, or a pattern brush made from a bitmap.
// Setting Bitmap copies its pattern at once: the brush never reads the
// bitmap again, so the caller may change or free it afterwards (set it
// again to take up changes). Bitmap() answers the bitmap last set.
class TBrush : public TGraphicsObject {
  DECLARE_CLASS(TBrush, TGraphicsObject)
public:
  TBrush();
  ~TBrush() override;
  void Assign(TPersistent* source) override;

  TColor Color() const { return FColor; }
  // A colour makes a clear brush solid again.
  void SetColor(TColor value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle value);
  TBitmap* Bitmap() const { return FBitmap; }
  // nullptr (or an empty bitmap) removes the pattern.
  void SetBitmap(TBitmap* value);
  HBRUSH Handle() { return static_cast<HBRUSH>(GetHandle()); }
  void SetHandle(HBRUSH value);

protected:
  void* CreateHandle() override;

private:
  // A handle this brush made for earlier settings. A few are kept so that
  // a canvas going back and forth between some colours (a header's face,
  // light and shadow) makes and deletes no brush at each change.
  struct TSpareHandle {
    HBRUSH Handle = nullptr;
    uint32_t Color = 0;  // the RGB it was made with; 0 for a clear brush
    TBrushStyle Style = bsSolid;
  };
  static constexpr int SpareHandleCount = 4;

  // Before a change: moves the current handle to the spares when it is a
  // plain (not pattern, not adopted) one of our making; the oldest spare
  // is deleted when there is no room.
  void KeepHandle();

  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TBitmap* FBitmap = nullptr;
  HBITMAP FPattern = nullptr;  // our own copy of the bitmap's pixels
  bool FHandlePlain = false;   // the current handle is a plain one made by CreateHandle
  uint32_t FHandleColor = 0;   // and was made with this RGB
  TSpareHandle FSpares[SpareHandleCount];
};
