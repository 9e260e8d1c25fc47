// What the in-place editors' rooms share about GDI: rectangle conversion
// and a device context whose selections and colours come back on every path.
#pragma once

#include "platform/graphics/geometry.h"
#include "platform/win32.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

namespace inplace_detail {

inline RECT ToRECT(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }
inline TRect FromRECT(const RECT& r) { return TRect{r.left, r.top, r.right, r.bottom}; }

inline void FillWith(HDC dc, const TRect& r, HBRUSH brush) {
  RECT rc = ToRECT(r);
  FillRect(dc, &rc, brush);
}

// Frames `r` with the brush and leaves `r` on the inside of the frame.
inline void FrameWith(HDC dc, TRect& r, HBRUSH brush) {
  RECT rc = ToRECT(r);
  FrameRect(dc, &rc, brush);
  r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
}

// DrawEdge on a TRect; with BF_ADJUST, `r` shrinks to what the edge leaves.
inline void Edge(HDC dc, TRect& r, UINT edge, UINT flags) {
  RECT rc = ToRECT(r);
  DrawEdge(dc, &rc, edge, flags);
  if (flags & BF_ADJUST) r = FromRECT(rc);
}

// The raised edge of a 3-D button, or its pressed form: a thin light edge
// at the bottom right and a sunken one at the top left. `middle` is
// BF_MIDDLE where the face is filled as well.
inline void Edge3DButton(HDC dc, TRect& r, bool pressed, UINT middle) {
  if (pressed) {
    Edge(dc, r, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM | BF_ADJUST | middle);
    Edge(dc, r, BDR_SUNKENOUTER, BF_LEFT | BF_TOP | BF_ADJUST);
  } else {
    Edge(dc, r, EDGE_RAISED, BF_RECT | BF_ADJUST | middle);
  }
}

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

}  // namespace tarnel::inplace
