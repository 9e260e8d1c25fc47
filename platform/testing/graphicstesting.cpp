// What the graphics tests share.
#include "platform/testing/graphicstesting.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/graphicsobject.h"
#include "platform/win32.h"

#include <winternl.h>

// Gives graphics tests numbers to check: how many GDI objects the process holds, and where or how
// often a colour appears in a bitmap. A test draws on a bitmap filled with a known colour, and the
// scanning functions then read it back pixel by pixel through its canvas. They share no state, and
// their rectangles leave out the right and bottom edges.
int GdiObjectCount() {
  int count = static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
  if (count > 0) return count;
  // Wine answers 0 above. Its GDI handle table is shared with the process
  // where Windows keeps it (PEB GdiSharedHandleTable): 24-byte entries
  // whose type byte (offset 14) is non-zero while the object lives.
#ifdef _WIN64
  constexpr size_t TableOffset = 0xF8;
#else
  constexpr size_t TableOffset = 0x94;
#endif
  constexpr size_t EntrySize = 24, TypeOffset = 14, Entries = 0x10000;
  auto* peb = reinterpret_cast<const uint8_t*>(NtCurrentTeb()->ProcessEnvironmentBlock);
  auto* table = *reinterpret_cast<const uint8_t* const*>(peb + TableOffset);
  // -1 means that no count could be had, which keeps it apart from a real count of 0.
  if (!table) return -1;
  count = 0;
  // Walks the whole table, free entries included; entry 2 has its type byte at 2 * 24 + 14 = 62.
  for (size_t i = 0; i < Entries; ++i)
    if (table[i * EntrySize + TypeOffset]) ++count;
  return count;
}

std::unique_ptr<TBitmap> MakeBitmap(int width, int height, TColor fill, TPixelFormat format) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(format);
  bitmap->SetSize(width, height);
  bitmap->Canvas()->Brush()->SetColor(fill);
  bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
  return bitmap;
}

TRect InkBounds(TBitmap& bitmap, TColor background) {
  TColor bg = ColorToRGB(background);
  // The box starts inside out, with left and top at their largest and right and bottom at 0, so
  // the first differing pixel sets all four sides.
  TRect box{bitmap.Width(), bitmap.Height(), 0, 0};
  TCanvas* canvas = bitmap.Canvas();
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (canvas->Pixels(x, y) != bg) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        // One is added because the right edge is exclusive: a lone pixel at (3, 5) gives the box
        // 3, 5, 4, 6.
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  // Without any differing pixel the box is still inside out, so a zero rectangle is returned in
  // its place.
  return IsRectEmpty(box) ? TRect{} : box;
}

int CountPixels(TBitmap& bitmap, TColor color) {
  // System colours are turned into plain RGB first, as the comparison with a pixel is exact.
  TColor rgb = ColorToRGB(color);
  int count = 0;
  TCanvas* canvas = bitmap.Canvas();
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (canvas->Pixels(x, y) == rgb) ++count;
  return count;
}

int InkOutside(TBitmap& bitmap, const TRect& area, const TRect& kept, TColor background) {
  const TColor bg = ColorToRGB(background);
  int count = 0;
  TCanvas* canvas = bitmap.Canvas();
  // The area is not clipped to the bitmap, so callers pass one that lies within it.
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) {
      const bool inside = x >= kept.Left && x < kept.Right && y >= kept.Top && y < kept.Bottom;
      if (!inside && canvas->Pixels(x, y) != bg) ++count;
    }
  return count;
}

void SaveForLooking(TBitmap& bitmap, const std::string& name) {
  const char* folder = std::getenv("TARNEL_GRAPHICS_OUT");
  // An empty value counts as unset, so ordinary runs write no files.
  if (!folder || !*folder) return;
  bitmap.SaveToFile(std::string(folder) + "\\" + name + ".bmp");
}
