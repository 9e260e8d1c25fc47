// Regions.
#include "platform/graphics/region.h"

#include <optional>
#include <utility>

#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

namespace {
HRGN NewRectRegion(const TRect& r) {
  HRGN region = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
  if (!region) RaiseLastOSError("CreateRectRgn");
  return region;
}
} // namespace

TRegion::TRegion() : FHandle(NewRectRegion(TRect{})) {}

TRegion::TRegion(const TRect& r) : FHandle(NewRectRegion(r)) {}

// Takes ownership of the handle and refuses null, so a region loses its handle only by being moved
// from or by ReleaseHandle. The other methods treat that state as empty.
TRegion::TRegion(HRGN handle) : FHandle(handle) {
  if (!FHandle) throw EInvalidOperation("A region needs a handle");
}

TRegion TRegion::Elliptic(const TRect& bounds) {
  HRGN region = CreateEllipticRgn(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
  if (!region) RaiseLastOSError("CreateEllipticRgn");
  return TRegion(region);
}

TRegion::~TRegion() {
  if (FHandle) DeleteObject(FHandle);
}

TRegion::TRegion(TRegion&& other) noexcept : FHandle(std::exchange(other.FHandle, nullptr)) {}

TRegion& TRegion::operator=(TRegion&& other) noexcept {
  if (this != &other) {
    if (FHandle) DeleteObject(FHandle);
    FHandle = std::exchange(other.FHandle, nullptr);
  }
  return *this;
}

// CombineRgn writes into an existing region, so an empty one is made first and then overwritten
// with the copy.
TRegion::TRegion(const TRegion& other) : TRegion() { Combine(other, TRegionOperation::Copy); }

TRegion& TRegion::operator=(const TRegion& other) {
  if (this != &other) Combine(other, TRegionOperation::Copy);
  return *this;
}

HRGN TRegion::ReleaseHandle() { return std::exchange(FHandle, nullptr); }

bool TRegion::IsEmpty() const {
  RECT r;
  return !FHandle || GetRgnBox(FHandle, &r) == NULLREGION;
}

TRect TRegion::BoundsRect() const {
  RECT r{};
  if (FHandle) GetRgnBox(FHandle, &r);
  return {r.left, r.top, r.right, r.bottom};
}

bool TRegion::Contains(const TPoint& p) const { return FHandle && PtInRegion(FHandle, p.X, p.Y); }

bool TRegion::operator==(const TRegion& other) const {
  // EqualRgn needs two handles; a region without one equals any empty region.
  if (!FHandle || !other.FHandle) return IsEmpty() && other.IsEmpty();
  return EqualRgn(FHandle, other.FHandle);
}

void TRegion::Combine(const TRegion& other, TRegionOperation operation) {
  if (!FHandle) FHandle = NewRectRegion(TRect{});
  HRGN second = other.FHandle;
  // Stands in for an operand without a handle; it is declared out here so that its region lives
  // until CombineRgn has run.
  std::optional<TRegion> empty;
  if (!second) second = empty.emplace().FHandle;
  int mode = RGN_COPY;
  switch (operation) {
    case TRegionOperation::Copy: mode = RGN_COPY; break;
    case TRegionOperation::Union: mode = RGN_OR; break;
    case TRegionOperation::Intersect: mode = RGN_AND; break;
    case TRegionOperation::Difference: mode = RGN_DIFF; break;
    case TRegionOperation::Xor: mode = RGN_XOR; break;
  }
  // The target is also the first operand, which CombineRgn allows. For example, (0, 0, 10, 10)
  // with the Difference of (5, 0, 15, 10) becomes (0, 0, 5, 10). An empty result is not an error.
  if (CombineRgn(FHandle, FHandle, second, mode) == ERROR) RaiseLastOSError("CombineRgn");
}

void TRegion::Offset(int dx, int dy) {
  if (FHandle) OffsetRgn(FHandle, dx, dy);
}
