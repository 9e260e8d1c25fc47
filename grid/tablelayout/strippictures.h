// The pixels of the table view's fixed strips (the group-by box, the
// header) as last painted, with everything their painting was made from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "grid/namespace.h"

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::grid {

class TcxCustomGridPartViewInfo;

// The header and the group-by box paint a few hundred device calls a frame
// while a scrolled view moves only its rows. Once painted whole into a
// bitmap, a strip is kept as pixels together with a key of what drew them:
// bounds, texts, colours (as the device saw them, system colours
// included), fonts, states, borders and the look-and-feel painter of the
// strip and of each header and header area. A later paint whose key
// matches copies the pixels instead of painting. Strips that run custom
// drawing, tile a background bitmap or show a header glyph (whose pixels
// can change in place) are always painted, and so is every strip on a
// device that is not a plain bitmap of 24 or 32 bits a pixel in one-to-one
// mapping: only there does a copy give back exactly what was painted.
class TcxGridStripPictures {
public:
  TcxGridStripPictures() = default;
  TcxGridStripPictures(const TcxGridStripPictures&) = delete;
  TcxGridStripPictures& operator=(const TcxGridStripPictures&) = delete;
  ~TcxGridStripPictures();

  // Paints `strip` on `canvas` with `paint` (which paints it and keeps it
  // out of the clip area), or copies its kept pixels and keeps it out of
  // the clip area the same way. A strip painted whole is kept afterwards.
  template <class Paint>
  void Draw(TcxCustomGridPartViewInfo* strip, lookandfeel::TcxCanvas* canvas, Paint&& paint) {
    if (DrawKept(strip, canvas)) return;
    paint();
    Keep(strip, canvas);
  }
  // Forgets every kept strip.
  void Clear();
  // How many strips were copied instead of painted, for tests.
  int CopiedCount() const { return FCopied; }

private:
  struct TPicture {
    const TcxCustomGridPartViewInfo* Strip = nullptr;
    std::string Key;
    HDC Dc = nullptr;
    HBITMAP Bitmap = nullptr;
    HGDIOBJ OldBitmap = nullptr;
    int Width = 0, Height = 0, BitsPerPixel = 0;
    uint64_t LastUse = 0;
  };
  // A view shows a few strips; a strip made anew (a new layout) takes the
  // place of the one used longest ago, so pictures do not pile up.
  static constexpr size_t cMaxPictures = 4;
  // Copies the kept pixels when the key matches; otherwise works out
  // whether the coming paint can be kept.
  bool DrawKept(TcxCustomGridPartViewInfo* strip, lookandfeel::TcxCanvas* canvas);
  void Keep(TcxCustomGridPartViewInfo* strip, lookandfeel::TcxCanvas* canvas);
  static void Free(TPicture& picture);

  std::vector<TPicture> FPictures;
  // The key of the strip about to be painted and whether its paint, seen
  // whole by the device, can be kept.
  std::string FKey;
  const TcxCustomGridPartViewInfo* FKeyStrip = nullptr;
  bool FKeepable = false;
  int FBitsPerPixel = 0;
  int FCopied = 0;
  uint64_t FUseClock = 0;
};

}  // namespace tarnel::grid
