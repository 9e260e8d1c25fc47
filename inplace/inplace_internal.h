// What the in-place editors' rooms share about GDI: rectangle conversion
// and a device context whose selections and colours come back on every path.
#pragma once

#include "platform/graphics/geometry.h"
#include "platform/win32.h"

namespace inplace_detail {

inline RECT ToRECT(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }
inline TRect FromRECT(const RECT& r) { return TRect{r.left, r.top, r.right, r.bottom}; }

// A memory device context compatible with `dc` holding a new bitmap of
// the given size; both are released by the destructor.
class TMemoryImage {
public:
  TMemoryImage(HDC dc, int width, int height, bool monochrome = false)
      : FDC(CreateCompatibleDC(dc)),
        FBitmap(monochrome ? CreateBitmap(width, height, 1, 1, nullptr) : CreateCompatibleBitmap(dc, width, height)),
        FOld(SelectObject(FDC, FBitmap)) {}
  ~TMemoryImage() {
    SelectObject(FDC, FOld);
    DeleteObject(FBitmap);
    DeleteDC(FDC);
  }
  TMemoryImage(const TMemoryImage&) = delete;
  TMemoryImage& operator=(const TMemoryImage&) = delete;
  HDC DC() const { return FDC; }

private:
  HDC FDC;
  HBITMAP FBitmap;
  HGDIOBJ FOld;
};

} // namespace inplace_detail
