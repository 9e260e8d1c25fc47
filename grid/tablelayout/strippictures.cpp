// The kept pixels of the table view's fixed strips.
#include "grid/tablelayout/strippictures.h"

#include <cstdint>

#include "grid/tablepainters/partpainters.h"
#include "grid/tableparts/columnheaders.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"
#include "grid/namespace.h"

namespace tarnel::grid {

namespace {

// The system colours a look-and-feel painter may draw a strip in: a
// change of any of them repaints.
constexpr int cSystemColorCount = COLOR_MENUBAR + 1;

// Appends the things a strip's pixels are made from to one string, so
// that two paints compare in one go.
class TKeyWriter {
public:
  explicit TKeyWriter(std::string& key) : FKey(key) { FKey.clear(); }
  void Int(int64_t value) { FKey.append(reinterpret_cast<const char*>(&value), sizeof value); }
  void Pointer(const void* p) { Int(static_cast<int64_t>(reinterpret_cast<intptr_t>(p))); }
  void Rect(const TRect& r) {
    Int(r.Left);
    Int(r.Top);
    Int(r.Right);
    Int(r.Bottom);
  }
  void Text(const std::string& text) {
    Int(static_cast<int64_t>(text.size()));
    FKey.append(text);
  }
  // Colours as the device gets them: a system colour counts by its value.
  void Color(TColor color) { Int(ColorToRGB(color)); }
  void Font(TFont* font) {
    Pointer(font);
    if (!font) return;
    Pointer(font->Handle());
    Color(font->Color());
  }

private:
  std::string& FKey;
};

// A cell's own part of the key; false when the cell paints through
// something the key cannot hold (custom drawing, a background bitmap).
bool WriteCell(TKeyWriter& key, TcxCustomGridCellViewInfo* cell) {
  if (cell->HasCustomDraw() || cell->HasCustomDrawBackground() || cell->GetBackgroundBitmap() ||
      cell->Params.Bitmap)
    return false;
  key.Pointer(cell->ClassType());
  key.Pointer(cell->GetPainterClass());
  key.Int(cell->Calculated);
  key.Int(cell->Visible);
  key.Int(cell->GetVisible());
  key.Rect(cell->Bounds);
  key.Int(static_cast<int64_t>(cell->State()));
  key.Int(static_cast<int64_t>(cell->Borders.Bits()));
  for (TcxBorder side : {bLeft, bTop, bRight, bBottom}) {
    key.Color(cell->GetBorderColor(side));
    key.Int(cell->GetBorderWidth(side));
  }
  key.Color(cell->Params.Color);
  key.Color(cell->Params.TextColor);
  key.Font(cell->Params.Font);
  key.Text(cell->Text);
  key.Int(cell->AlignmentHorz);
  key.Int(cell->AlignmentVert);
  key.Int(cell->MultiLine);
  key.Int(cell->MultiLinePainting);
  key.Int(cell->GetShowEndEllipsis());
  key.Int(static_cast<int64_t>(cell->GetTextAttributes(true)));
  TRect text;
  cell->GetTextAreaBounds(text);
  key.Rect(text);
  return true;
}

bool WriteHeader(TKeyWriter& key, TcxGridColumnHeaderViewInfo* header) {
  if (!WriteCell(key, header)) return false;
  key.Rect(header->TextAreaBounds());
  key.Int(static_cast<int64_t>(header->Neighbors().Bits()));
  key.Int(header->IsPressed());
  key.Int(header->AreaViewInfoCount());
  for (int i = 0; i < header->AreaViewInfoCount(); ++i) {
    TcxGridColumnHeaderAreaViewInfo* area = header->AreaViewInfos(i);
    if (!WriteCell(key, area)) return false;
    if (auto* button = dynamic_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(area))
      key.Int(button->Active());
    else if (auto* mark = dynamic_cast<TcxGridColumnHeaderSortingMarkViewInfo*>(area))
      key.Int(mark->SortAscending());
    else if (area->GetPainterClass())
      return false;  // a glyph, or an area whose pixels the key does not follow
  }
  return true;
}

// The bits a pixel of the bitmap `dc` draws on when a copy of it gives
// back exactly what was painted there; 0 otherwise.
int CopyableBitsPerPixel(HDC dc) {
  if (GetObjectType(dc) != OBJ_MEMDC || GetMapMode(dc) != MM_TEXT || GetGraphicsMode(dc) == GM_ADVANCED ||
      GetLayout(dc) != 0)
    return 0;
  BITMAP bitmap{};
  if (!GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof bitmap, &bitmap)) return 0;
  return bitmap.bmBitsPixel == 32 || bitmap.bmBitsPixel == 24 ? bitmap.bmBitsPixel : 0;
}

// Whether all of `r` (logical units) lies on the bitmap of `dc` and in its
// clip region, which after strips and the indicator were kept out of it is
// often no longer a rectangle.
bool PaintsWhole(HDC dc, const TRect& r) {
  POINT corners[2] = {{r.Left, r.Top}, {r.Right, r.Bottom}};
  BITMAP bitmap{};
  if (!LPtoDP(dc, corners, 2) || !GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof bitmap, &bitmap) ||
      corners[0].x < 0 || corners[0].y < 0 || corners[1].x > bitmap.bmWidth || corners[1].y > bitmap.bmHeight)
    return false;
  // The clip region is in device units.
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  HRGN area = CreateRectRgn(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
  bool whole = false;
  if (clip && area) {
    const int hasClip = GetClipRgn(dc, clip);
    whole = hasClip == 0 || (hasClip == 1 && CombineRgn(area, area, clip, RGN_DIFF) == NULLREGION);
  }
  if (clip) DeleteObject(clip);
  if (area) DeleteObject(area);
  return whole;
}

}  // namespace

TcxGridStripPictures::~TcxGridStripPictures() { Clear(); }

void TcxGridStripPictures::Free(TPicture& picture) {
  if (picture.Dc) {
    if (picture.OldBitmap) SelectObject(picture.Dc, picture.OldBitmap);
    DeleteDC(picture.Dc);
  }
  if (picture.Bitmap) DeleteObject(picture.Bitmap);
  picture = TPicture{};
}

void TcxGridStripPictures::Clear() {
  for (TPicture& picture : FPictures) Free(picture);
  FPictures.clear();
  FKeyStrip = nullptr;
  FKeepable = false;
}

bool TcxGridStripPictures::DrawKept(TcxCustomGridPartViewInfo* strip, lookandfeel::TcxCanvas* canvas) {
  FKeyStrip = nullptr;
  FKeepable = false;
  const TRect& bounds = strip->Bounds;
  // Only the strips whose painting the key follows: a footer, for one,
  // draws a separator in a colour of the view's options.
  const bool followed = (strip->ClassType() == &TcxGridHeaderViewInfo::StaticClass() &&
                         strip->GetPainterClass() == &TcxGridHeaderPainter::StaticClass()) ||
                        (strip->ClassType() == &TcxGridGroupByBoxViewInfo::StaticClass() &&
                         strip->GetPainterClass() == &TcxGridGroupByBoxPainter::StaticClass());
  auto* container = static_cast<TcxGridColumnContainerViewInfo*>(strip);
  if (!followed || bounds.Right <= bounds.Left || bounds.Bottom <= bounds.Top) return false;
  HDC dc = canvas->GetHandle();
  FBitsPerPixel = CopyableBitsPerPixel(dc);
  if (!FBitsPerPixel) return false;
  TKeyWriter key(FKey);
  key.Int(FBitsPerPixel);
  key.Pointer(strip->GetLookAndFeelPainter());
  // A pressed header shows its pressed look on the view's own canvas only.
  key.Int(canvas == strip->GetCanvas());
  // As painting reads them: kept by the platform until the system says they changed.
  for (int i = 0; i < cSystemColorCount; ++i) key.Color(colors_detail::System(i));
  if (!WriteCell(key, strip)) return false;
  key.Int(container->Count());
  for (int i = 0; i < container->Count(); ++i)
    if (!WriteHeader(key, container->Items(i))) return false;
  FKeyStrip = strip;
  for (TPicture& picture : FPictures) {
    if (picture.Strip != strip || picture.Key != FKey) continue;
    picture.LastUse = ++FUseClock;
    if (canvas->RectVisible(bounds)) {
      BitBlt(dc, bounds.Left, bounds.Top, picture.Width, picture.Height, picture.Dc, 0, 0, SRCCOPY);
      // As the strip's painter leaves it.
      canvas->ExcludeClipRect(bounds);
    }
    ++FCopied;
    return true;
  }
  // Only a paint the device lets through whole can be kept.
  FKeepable = PaintsWhole(dc, bounds);
  return false;
}

void TcxGridStripPictures::Keep(TcxCustomGridPartViewInfo* strip, lookandfeel::TcxCanvas* canvas) {
  if (!FKeepable || FKeyStrip != strip) return;
  FKeepable = false;
  TPicture* picture = nullptr;
  for (TPicture& p : FPictures)
    if (p.Strip == strip) picture = &p;
  if (!picture && FPictures.size() < cMaxPictures) picture = &FPictures.emplace_back();
  if (!picture) {
    picture = &FPictures.front();
    for (TPicture& p : FPictures)
      if (p.LastUse < picture->LastUse) picture = &p;
  }
  const int width = strip->Bounds.Width(), height = strip->Bounds.Height();
  if (picture->Width != width || picture->Height != height || picture->BitsPerPixel != FBitsPerPixel) {
    Free(*picture);
    HDC dc = canvas->GetHandle();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(FBitsPerPixel);
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    picture->Dc = CreateCompatibleDC(dc);
    picture->Bitmap = picture->Dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!picture->Bitmap) {
      // Without one the strip is simply painted each time.
      Free(*picture);
      return;
    }
    picture->OldBitmap = SelectObject(picture->Dc, picture->Bitmap);
    picture->Width = width;
    picture->Height = height;
    picture->BitsPerPixel = FBitsPerPixel;
  }
  picture->Strip = strip;
  picture->LastUse = ++FUseClock;
  if (!BitBlt(picture->Dc, 0, 0, width, height, canvas->GetHandle(), strip->Bounds.Left, strip->Bounds.Top,
              SRCCOPY)) {
    picture->Key.clear();
    picture->Strip = nullptr;
    return;
  }
  picture->Key = FKey;
}

}  // namespace tarnel::grid
