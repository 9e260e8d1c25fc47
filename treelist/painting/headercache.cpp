// The header cell pictures of a tree list.
#include "treelist/painting/headercache.h"

#include <algorithm>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

namespace {
// Past this many pictures the cache starts again: the cells of a tree list
// number a few dozen, hot and pressed states included.
constexpr size_t kMaxEntries = 128;
// The system colours the edges, the drop-down buttons and the sort arrows
// are drawn in.
constexpr int kSysColors[] = {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_3DDKSHADOW,
                              COLOR_3DLIGHT,      COLOR_BTNTEXT,   COLOR_WINDOW};
} // namespace

TdxHeaderCellCache::TdxHeaderCellCache() = default;
TdxHeaderCellCache::~TdxHeaderCellCache() = default;

void TdxHeaderCellCache::Clear() { FEntries.clear(); }

void TdxHeaderCellCache::Draw(HDC dc, TBitmap* bitmap, const TdxHeaderCellParams& p, TColor brushColor) {
  const TRect& r = p.Rect;
  if (r.Width() <= 0 || r.Height() <= 0) return;
  if (p.Glyph) {
    dxDrawHeaderCell(dc, bitmap, p);
    return;
  }
  TKey key;
  key.Width = r.Width();
  key.Height = r.Height();
  key.DropDownState = p.DropDownState;
  key.Look = p.Look;
  key.EdgeKind = p.EdgeKind;
  key.Sort = p.Sort;
  key.Alignment = p.Alignment;
  key.MultiLine = p.MultiLine;
  key.Pressed = p.Pressed;
  key.Text = p.Text;
  key.Brush = ColorToRGB(brushColor);
  key.Font = p.Font;
  key.TextColor = ColorToRGB(p.TextColor);
  for (size_t i = 0; i < std::size(kSysColors); ++i) key.SysColors[i] = GetSysColor(kSysColors[i]);
  auto found = std::find_if(FEntries.begin(), FEntries.end(), [&](const TEntry& e) { return e.Key == key; });
  if (found == FEntries.end()) {
    if (FEntries.size() >= kMaxEntries) FEntries.clear();
    TEntry entry{std::move(key), std::make_unique<TBitmap>()};
    entry.Picture->SetPixelFormat(pf32bit);
    entry.Picture->SetSize(r.Width(), r.Height());
    HDC mem = entry.Picture->Canvas()->Handle();
    // Drawn at the cell's own coordinates, as the cell is drawn directly.
    SetWindowOrgEx(mem, r.Left, r.Top, nullptr);
    dxPaintHeaderCell(mem, p);
    SetWindowOrgEx(mem, 0, 0, nullptr);
    FEntries.push_back(std::move(entry));
    found = FEntries.end() - 1;
  }
  TRect c;
  if (!IntersectRect(c, p.Clip, r)) return;
  BitBlt(dc, c.Left, c.Top, c.Width(), c.Height(), found->Picture->Canvas()->Handle(), c.Left - r.Left,
         c.Top - r.Top, SRCCOPY);
  if (p.Look != TdxTreeListLook::Standard && p.Pressed)
    PatBlt(dc, c.Left, c.Top, c.Width(), c.Height(), DSTINVERT);
}

}  // namespace tarnel::treelist
