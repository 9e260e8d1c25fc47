// Scroll bars: the system's "SCROLLBAR" control with a range, a position, a
// page size and line and page steps, reporting each scroll before it moves
// the position. Also the scroll kinds and styles other controls share.
#pragma once

#include <cstdint>

#include "platform/controls/wincontrol.h"

enum TScrollBarKind : uint8_t { sbHorizontal, sbVertical };
enum TScrollCode : uint8_t {
  scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll
};
// Which scroll bars a memo or list shows.
enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
DECLARE_ENUM_INFO(TScrollBarKind)
DECLARE_ENUM_INFO(TScrollCode)
DECLARE_ENUM_INFO(TScrollStyle)

using TScrollEvent = TEventHandler<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

// Invariants: Min <= Position <= Max and PageSize <= Max; a change that
// breaks them raises EInvalidOperation "Scrollbar property out of range"
// and changes nothing (positions outside the range are clamped instead).
class TScrollBar : public TWinControl {
  DECLARE_CLASS(TScrollBar, TWinControl)
public:
  explicit TScrollBar(TComponent* owner);

  TScrollBarKind Kind() const { return FKind; }
  // Swaps width and height (outside loading).
  void SetKind(TScrollBarKind value);
  int Min() const { return FMin; }
  void SetMin(int value) { SetParams(FPosition, value, FMax); }
  int Max() const { return FMax; }
  void SetMax(int value) { SetParams(FPosition, FMin, value); }
  int Position() const { return FPosition; }
  void SetPosition(int value) { SetParams(value, FMin, FMax); }
  void SetParams(int position, int min, int max);
  int PageSize() const { return FPageSize; }
  void SetPageSize(int value);
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int value) { FSmallChange = value; }
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int value) { FLargeChange = value; }

  // After every change of Position.
  TNotifyEvent OnChange;
  // Before a scroll moves the position; the handler may change the new
  // position (ScrollPos).
  TScrollEvent OnScroll;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  virtual void Change();
  virtual void Scroll(TScrollCode scrollCode, int& scrollPos);

private:
  void CNScroll(TMessage& m);
  void WMPaint(TMessage& m);
  [[noreturn]] void RangeError(const std::string& what) const;

  TScrollBarKind FKind = sbHorizontal;
  int FPosition = 0;
  int FMin = 0;
  int FMax = 100;
  int FPageSize = 0;
  int FSmallChange = 1;
  int FLargeChange = 1;
};
