// Regions: an owned Win32 region handle with the few operations clipping
// code needs (combine, move, test, bounds).
#pragma once

#include "platform/graphics/gdihandles.h"
#include "platform/graphics/geometry.h"

enum class TRegionOperation { Copy, Union, Intersect, Difference, Xor };

// An owned GDI region: copied by value, deleted with the object, combined
// with the usual operations.
class TRegion {
public:
  // The empty region.
  TRegion();
  explicit TRegion(const TRect& r);
  // Adopts `handle`; it is deleted with the object.
  explicit TRegion(HRGN handle);
  static TRegion Elliptic(const TRect& bounds);
  ~TRegion();
  TRegion(TRegion&& other) noexcept;
  TRegion& operator=(TRegion&& other) noexcept;
  TRegion(const TRegion& other);
  TRegion& operator=(const TRegion& other);

  HRGN Handle() const { return FHandle; }
  // Gives the handle up to the caller.
  HRGN ReleaseHandle();

  bool IsEmpty() const;
  TRect BoundsRect() const;
  bool Contains(const TPoint& p) const;
  bool operator==(const TRegion& other) const;

  // This region becomes the result of combining it with `other`
  // (Copy: becomes a copy of `other`; Difference: this minus `other`).
  void Combine(const TRegion& other, TRegionOperation operation);
  void Offset(int dx, int dy);

private:
  HRGN FHandle;
};
