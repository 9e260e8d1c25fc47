// A font's character advances taken from the device a block at a time.
#include "platform/graphics/textadvances.h"

#include <algorithm>

#include "platform/graphics/fonthandlegeneration.h"

bool TTextAdvances::Measurable(HDC dc) {
  return GetMapMode(dc) == MM_TEXT && GetTextCharacterExtra(dc) == 0 && GetGraphicsMode(dc) != GM_ADVANCED;
}

bool TTextAdvances::Holds(HDC dc, HFONT font) const {
  return FDC == dc && FFont == font && FGeneration == FontHandleGeneration();
}

void TTextAdvances::Reset(HDC dc, HFONT font) {
  *this = TTextAdvances{};
  FDC = dc;
  FFont = font;
  FGeneration = FontHandleGeneration();
}

// One run of the block's characters after a blank, whose first extent is
// the overhang and the blank's advance; the first block puts the blank
// twice at its head, which tells the two apart. A later block must agree
// with the first on both and on the height, or the device's extents are
// no sums of advances.
bool TTextAdvances::Take(int block) {
  if (block > 0 && !FTaken[0] && !Take(0)) return false;
  wchar_t run[kBlock + 1];
  int extents[kBlock + 1];
  run[0] = kFirst;
  for (int i = 0; i < kBlock; ++i) run[i + 1] = static_cast<wchar_t>(kFirst + block * kBlock + i);
  SIZE size{};
  FUnusable = true;
  if (!GetTextExtentExPointW(FDC, run, kBlock + 1, 0, nullptr, extents, &size)) return false;
  int* advances = FAdvances + block * kBlock;
  if (block == 0) {
    advances[0] = extents[1] - extents[0];
    FOverhang = extents[0] - advances[0];
    FHeight = size.cy;
  } else if (extents[0] != FOverhang + FAdvances[0] || size.cy != FHeight) {
    return false;
  }
  for (int i = block == 0 ? 1 : 0; i < kBlock; ++i) advances[i] = extents[i + 1] - extents[i];
  if (FOverhang < 0 || std::any_of(advances, advances + kBlock, [](int a) { return a < 0; })) return false;
  FUnusable = false;
  FTaken[block] = true;
  return true;
}

bool TTextAdvances::Usable() { return !FUnusable && (FTaken[0] || Take(0)); }

bool TTextAdvances::Extent(std::wstring_view text, SIZE& size) {
  if (!Usable()) return false;
  int x = FOverhang;
  for (const wchar_t ch : text) {
    const int advance = Advance(ch);
    if (advance < 0) return false;
    x += advance;
  }
  size = SIZE{x, FHeight};
  return true;
}
