// Header and band cells kept as pictures: a cell drawn with the same
// inputs as before is copied instead of drawn again, since the headers
// stay the same while the rows scroll under them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "treelist/painting/treelistdrawing.h"
#include "treelist/namespace.h"

class TBitmap;

namespace tarnel::treelist {

// Holds pictures of cells without glyphs, keyed by everything their
// drawing reads (sizes, look, states, text, colours as RGB, the font handle
// and the system colours of the edges). Font handles are reused after a
// font is freed, so the owner clears the cache whenever its fonts or
// metrics change.
class TdxHeaderCellCache {
public:
  TdxHeaderCellCache();
  ~TdxHeaderCellCache();
  TdxHeaderCellCache(const TdxHeaderCellCache&) = delete;
  TdxHeaderCellCache& operator=(const TdxHeaderCellCache&) = delete;

  // Draws the cell as dxDrawHeaderCell does; `brushColor` is the colour of
  // p.Brush. Cells with a glyph are drawn through `bitmap` every time.
  void Draw(HDC dc, TBitmap* bitmap, const TdxHeaderCellParams& p, TColor brushColor);
  void Clear();
  int Count() const { return static_cast<int>(FEntries.size()); }

private:
  struct TKey {
    int Width = 0;
    int Height = 0;
    int DropDownState = 0;
    TdxTreeListLook Look = TdxTreeListLook::Standard;
    int EdgeKind = 0;
    TdxTreeListColumnSort Sort = csNone;
    TAlignment Alignment = taLeftJustify;
    bool MultiLine = false;
    bool Pressed = false;
    std::string Text;
    COLORREF Brush = 0;
    HFONT Font = nullptr;
    COLORREF TextColor = 0;
    COLORREF SysColors[7] = {};
    bool operator==(const TKey&) const = default;
  };
  struct TEntry {
    TKey Key;
    std::unique_ptr<TBitmap> Picture;
  };
  std::vector<TEntry> FEntries;
};

}  // namespace tarnel::treelist
