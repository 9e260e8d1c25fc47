// A font's character advances on a device context, kept so that plain
// texts are measured without asking the device for each one.
#pragma once

#include <string_view>

#include "platform/win32.h"

// The advances of the characters U+0020..U+04FF (Latin and Cyrillic) in
// one font on one device context, taken from the device a block at a time
// on first need. The device's extent of a text is the sum of its
// characters' advances plus what it adds once to any text (the overhang of
// a synthesized font): the extents given here are the numbers the device
// gives. That holds under MM_TEXT without character extra, outside the
// advanced graphics mode (where a world transform may turn a text) and
// without justification set: the keeper of a table checks the first three
// (Measurable) and vouches for the last. A device whose extents prove to be
// no such sums makes the table unusable: every answer is then "ask the
// device".
class TTextAdvances {
public:
  static bool Measurable(HDC dc);
  // Whether the table is of `font` on `dc`: a font handle's value made
  // again since the table was taken is another font.
  bool Holds(HDC dc, HFONT font) const;
  void Reset(HDC dc, HFONT font);
  // Whether the table can answer, taking its first block if it has not yet
  // (the font must be selected into the context).
  bool Usable();
  // What the device adds once to every text.
  int Overhang() const { return FOverhang; }
  // The advance of `ch`; -1 when it lies beyond the table or the table is
  // unusable. The font must be selected into the context.
  int Advance(wchar_t ch) {
    if (FUnusable || ch < kFirst || ch > kLast) return -1;
    const int i = ch - kFirst;
    if (!FTaken[i / kBlock] && !Take(i / kBlock)) return -1;
    return FAdvances[i];
  }
  // The extent of `text`, whose characters must all be in the table; false
  // otherwise.
  bool Extent(std::wstring_view text, SIZE& size);

private:
  static constexpr wchar_t kFirst = 0x20;
  static constexpr wchar_t kLast = 0x4FF;
  static constexpr int kBlock = 64;
  static constexpr int kBlocks = (kLast - kFirst + kBlock) / kBlock;
  bool Take(int block);
  HDC FDC = nullptr;
  HFONT FFont = nullptr;
  unsigned FGeneration = 0;
  bool FUnusable = false;
  int FOverhang = 0;
  int FHeight = 0;
  bool FTaken[kBlocks]{};
  int FAdvances[kBlocks * kBlock]{};
};
