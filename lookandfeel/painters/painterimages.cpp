// Indicator images, scroll-bar track patterns and the radio-button cache.
#include "lookandfeel/painters/painterimages.h"

#include <algorithm>

#include "lookandfeel/canvas/blendcolors.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/windowproc.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/win32.h"

namespace tarnel::lookandfeel {

// Makes and keeps the images that the painters share, held in one state object that is created on
// first use and emptied by cxFinalizePainterImages. Start-up loads the row indicators and paints
// the track patterns, while the radio images wait for the first cxGetRadioButtonImageList call.
// That call measures the system's glyph into a map of pixel classes, and BuildImages turns the map
// into coloured images by looking each class up in a small colour table. A system colour change
// empties the images but keeps the map, so the next BuildImages repaints without measuring again.
IMPLEMENT_CLASS(TcxRadioButtonImageList)

namespace {

// Pixel classes of the radio glyph.
enum TRadioPixel : uint8_t { rpOutside, rpOuterLight, rpOuterDark, rpInnerLight, rpInnerDark, rpInterior, rpDot };

// Glyph and Dot use cell coordinates, while Map starts at the glyph's own top left corner, so
// going from one to the other means subtracting Glyph.Left and Glyph.Top.
struct TRadioGeometry {
  TRect Glyph;  // inside the system's check-box cell
  TRect Dot;    // inside the cell
  std::vector<uint8_t> Map;  // Glyph.Width() x Glyph.Height() pixel classes
  // Row-major lookup without a range check: callers keep x and y inside the glyph. With a glyph 12
  // pixels wide, (3, 2) is entry 2 * 12 + 3 = 27.
  uint8_t At(int x, int y) const { return Map[static_cast<size_t>(y * Glyph.Width() + x)]; }
  uint8_t& At(int x, int y) { return Map[static_cast<size_t>(y * Glyph.Width() + x)]; }
};

// The brushes are declared after the patterns they are set to, so the reverse order of destruction
// frees them first, as cxFinalizePainterImages does explicitly.
struct TImagesState {
  std::unique_ptr<TCustomImageList> Indicators;
  std::unique_ptr<TBitmap> Patterns[2];
  std::unique_ptr<TBrush> PatternBrushes[2];
  std::unique_ptr<TcxRadioButtonImageList> RadioImages;
  std::unique_ptr<TRadioGeometry> Geometry;
  HWND Listener = nullptr;
};

// A function-local static is constructed at the first call, so callers do not depend on the
// initialisation order of other static objects.
TImagesState& ImagesState() {
  static TImagesState state;
  return state;
}

bool IsBlack(TBitmap& bitmap, int x, int y) { return (ColorToRGB(bitmap.Canvas()->Pixels(x, y)) & 0xFFFFFF) == 0; }

// Leaves the canvas brush solid and in this colour; code that wants an outline alone must set
// bsClear afterwards.
void FillBitmap(TBitmap& bitmap, TColor color) {
  bitmap.Canvas()->Brush()->SetStyle(bsSolid);
  bitmap.Canvas()->Brush()->SetColor(color);
  bitmap.Canvas()->FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
}

// The GDI call bypasses the canvas's own drawing methods, so Changing and Changed are called
// around it by hand.
void DrawFrameControlOn(TBitmap& bitmap, UINT state) {
  RECT r{0, 0, bitmap.Width(), bitmap.Height()};
  bitmap.Canvas()->Changing();
  DrawFrameControl(bitmap.Canvas()->Handle(), &r, DFC_BUTTON, state);
  bitmap.Canvas()->Changed();
}

// Measures the system's radio glyph and computes the pixel classes.
std::unique_ptr<TRadioGeometry> MeasureRadioGlyph() {
  auto g = std::make_unique<TRadioGeometry>();
  // The size used when the system bitmap cannot be loaded or queried.
  int cellWidth = 13;
  int cellHeight = 13;
  if (HBITMAP boxes = LoadBitmapW(nullptr, MAKEINTRESOURCEW(32759 /* OBM_CHECKBOXES */))) {
    BITMAP bm{};
    if (GetObjectW(boxes, sizeof bm, &bm) == sizeof bm) {
      // The bitmap is a grid of 4 columns by 3 rows, so one cell is a quarter of its width and a
      // third of its height; 52 x 39 gives 13 x 13.
      cellWidth = std::max(1, static_cast<int>(bm.bmWidth) / 4);
      cellHeight = std::max(1, static_cast<int>(bm.bmHeight) / 3);
    }
    DeleteObject(boxes);
  }
  TBitmap cell;
  cell.SetSize(cellWidth, cellHeight);
  FillBitmap(cell, clBlack);
  DrawFrameControlOn(cell, DFCS_BUTTONRADIOMASK | DFCS_CHECKED | DFCS_FLAT);
  int left = -1, right = -1, top = -1, bottom = -1;
  for (int x = 0; x < cellWidth; ++x)
    for (int y = 0; y < cellHeight; ++y)
      if (IsBlack(cell, x, y)) {
        // Columns are visited from left to right, so the first hit fixes left and the latest hit
        // is right. Rows start again in each column, so top and bottom need real comparisons.
        if (left < 0) left = x;
        right = x;
        if (top < 0 || y < top) top = y;
        bottom = std::max(bottom, y);
      }
  // With no black pixel found the glyph becomes the single pixel at 0, 0, which keeps the width
  // and height at 1 or more for the code below.
  if (left < 0) left = right = top = bottom = 0;
  g->Glyph = Rect(left, top, right + 1, bottom + 1);
  int w = g->Glyph.Width();
  int h = g->Glyph.Height();

  // The dot: the black pixels of the drawn glyph inside its rings. Where
  // the system centres its dot differs between systems, so the box is
  // found as the extent of those pixels rather than from a fixed point.
  FillBitmap(cell, clBlack);
  DrawFrameControlOn(cell, DFCS_BUTTONRADIOIMAGE | DFCS_CHECKED | DFCS_FLAT);
  // The box starts inside out, so dotRight stays at or below dotLeft when no pixel is found. The
  // search keeps two pixels away from each edge to skip the outer and inner rings.
  int dotLeft = cellWidth, dotTop = cellHeight, dotRight = 0, dotBottom = 0;
  for (int py = top + 2; py < top + h - 2; ++py)
    for (int px = left + 2; px < left + w - 2; ++px)
      if (IsBlack(cell, px, py)) {
        dotLeft = std::min(dotLeft, px);
        dotTop = std::min(dotTop, py);
        dotRight = std::max(dotRight, px + 1);
        dotBottom = std::max(dotBottom, py + 1);
      }
  if (dotRight <= dotLeft) {
    // No dot found: a third of the glyph in its middle.
    dotLeft = left + w / 3;
    // For a glyph 12 pixels high this gives rows 4 to 7 below top: 12 / 3 = 4 and 12 - 4 = 8, the
    // bottom being exclusive.
    dotTop = top + h / 3;
    dotRight = left + w - w / 3;
    dotBottom = top + h - h / 3;
  }
  g->Dot = Rect(dotLeft, dotTop, dotRight, dotBottom);

  // The outer ring, split by the anti-diagonal.
  g->Map.assign(static_cast<size_t>(w * h), rpOutside);
  // FillBitmap leaves a solid brush, so bsClear is set before RoundRect; otherwise the shape would
  // be filled and not just outlined.
  TBitmap shape;
  shape.SetSize(w, h);
  FillBitmap(shape, clWhite);
  shape.Canvas()->Pen()->SetColor(clBlack);
  shape.Canvas()->Brush()->SetStyle(bsClear);
  shape.Canvas()->RoundRect(0, 0, w, h, w - 1, h - 1);
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px)
      if (IsBlack(shape, px, py))
        g->At(px, py) = (h - 1) * (w - px - 1) < py * (w - 1) ? rpOuterDark : rpOuterLight;
  auto isRing = [&](int px, int py) { return g->At(px, py) == rpOuterLight || g->At(px, py) == rpOuterDark; };
  // The interior.
  for (int py = 1; py <= h - 2; ++py) {
    // Each row is filled from the middle outwards until a ring pixel stops it. The bounds test
    // comes first because w / 2 - 1 is -1 for a glyph one pixel wide.
    for (int px = w / 2 - 1; px >= 0 && g->At(px, py) == rpOutside; --px) g->At(px, py) = rpInterior;
    for (int px = w / 2; px < w && g->At(px, py) == rpOutside; ++px) g->At(px, py) = rpInterior;
  }
  // The inner ring: the last non-ring pixel before the ring on every walk
  // from the middle, and everything walked over on the outermost walks.
  std::vector<uint8_t> inner(static_cast<size_t>(w * h), 0);
  auto mark = [&](int px, int py) { inner[static_cast<size_t>(py * w + px)] = 1; };
  auto walk = [&](int x0, int y0, int dx, int dy, bool all) {
    int px = x0, py = y0, lastX = -1, lastY = -1;
    // A walk that starts on the ring or outside the map never enters the loop, so lastX stays -1
    // and nothing is marked.
    while (px >= 0 && py >= 0 && px < w && py < h && !isRing(px, py)) {
      if (all) mark(px, py);
      lastX = px;
      lastY = py;
      px += dx;
      py += dy;
    }
    if (lastX >= 0) mark(lastX, lastY);
  };
  for (int py = 1; py <= h - 2; ++py) {
    bool all = py == 1 || py == h - 2;
    walk(w / 2 - 1, py, -1, 0, all);
    walk(w / 2, py, 1, 0, all);
  }
  for (int px = 1; px <= w - 2; ++px) {
    bool all = px == 1 || px == w - 2;
    walk(px, h / 2 - 1, 0, -1, all);
    walk(px, h / 2, 0, 1, all);
  }
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) {
      if (!inner[static_cast<size_t>(py * w + px)]) continue;
      // Same anti-diagonal as the outer ring, but ties are split at the middle column. In a 12 x
      // 12 glyph the pixels with px + py = 11 are light up to px = 5 and dark from px = 6.
      int a = (h - 1) * (w - px - 1);
      int b = (w - 1) * py;
      bool dark = a < b || (a == b && px > w / 2 - 1);
      g->At(px, py) = dark ? rpInnerDark : rpInnerLight;
    }
  // The dot.
  TBitmap dot;
  dot.SetSize(w, h);
  FillBitmap(dot, clWhite);
  dot.Canvas()->Pen()->SetColor(clBlack);
  dot.Canvas()->Brush()->SetColor(clBlack);
  TRect d = g->Dot;
  // Dot was measured in the cell, but this bitmap covers just the glyph. The dot is classed last,
  // so it overwrites interior or ring classes beneath it.
  OffsetRect(d, -left, -top);
  dot.Canvas()->RoundRect(d.Left, d.Top, d.Right, d.Bottom, d.Width() - 1, d.Height() - 1);
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px)
      if (IsBlack(dot, px, py)) g->At(px, py) = rpDot;
  return g;
}

// A DIB pixel (blue in the low byte) of a colour.
uint32_t DibPixel(TColor color) {
  // ColorToRGB resolves system colours first. Red sits in the low byte of a TColor, so 0x0000FF
  // becomes 0xFF0000 here.
  TColor rgb = ColorToRGB(color);
  return static_cast<uint32_t>(GetBValue(rgb) | (GetGValue(rgb) << 8) | (GetRValue(rgb) << 16));
}

// Default handling runs first, then the cache is emptied. Nothing is rebuilt here: the next
// BuildImages does that with the new colours.
void ListenerProc(TMessage& m) {
  HWND window = ImagesState().Listener;
  if (m.Msg == CM_SYSCOLORCHANGE || m.Msg == WM_SYSCOLORCHANGE) {
    CallDefaultWindowProc(window, m);
    m.Result = 0;
    if (ImagesState().RadioImages) ImagesState().RadioImages->Reset();
    return;
  }
  CallDefaultWindowProc(window, m);
}

} // namespace

TCustomImageList* cxIndicatorImages() { return ImagesState().Indicators.get(); }

TBitmap* cxScrollBarPatterns(int index) {
  if (index < 0 || index > 1) return nullptr;
  return ImagesState().Patterns[index].get();
}

TBrush* cxScrollBarPatternBrush(int index) {
  if (index < 0 || index > 1) return nullptr;
  return ImagesState().PatternBrushes[index].get();
}

// Existing bitmaps are repainted in place, so pointers from cxScrollBarPatterns stay valid across
// a refresh.
void cxRefreshScrollBarPatterns() {
  TImagesState& s = ImagesState();
  for (auto& pattern : s.Patterns)
    if (!pattern) {
      pattern = std::make_unique<TBitmap>();
      pattern->SetSize(8, 8);
    }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Neighbouring pixels alternate: (0, 0) takes the second colour and (1, 0) the first. The
      // even size lets the tiles join without a seam.
      bool odd = (x % 2) != (y % 2);
      s.Patterns[0]->Canvas()->SetPixels(x, y, ColorToRGB(odd ? clBtnHighlight : clBtnFace));
      s.Patterns[1]->Canvas()->SetPixels(x, y, ColorToRGB(odd ? cl3DDkShadow : clBlack));
    }
  for (int i = 0; i < 2; ++i) {
    if (!s.PatternBrushes[i]) s.PatternBrushes[i] = std::make_unique<TBrush>();
    // The bitmap is set again after its pixels have changed, so the brush is renewed along with
    // the pattern.
    s.PatternBrushes[i]->SetBitmap(s.Patterns[i].get());
  }
}

// --- Radio-button images ---------------------------------------------------------------------------

TcxRadioButtonImageList::TcxRadioButtonImageList() {
  TImagesState& s = ImagesState();
  // Must come before GlyphSize, which reads Geometry without a null check. The measurement is kept
  // in the shared state, so a later list reuses it.
  if (!s.Geometry) s.Geometry = MeasureRadioGlyph();
  TSize size = GlyphSize();
  FImages = std::make_unique<TCustomImageList>(nullptr, std::max(1, size.cx), std::max(1, size.cy));
  FWorkBitmap = std::make_unique<TBitmap>();
  FWorkBitmap->SetSize(size.cx, size.cy);
  FMask = std::make_unique<TBitmap>();
  FMask->SetSize(size.cx, size.cy);
  // White marks the transparent part and black the glyph. The RoundRect arguments match those of
  // the outer ring in MeasureRadioGlyph, so the mask edge and the ring coincide.
  FillBitmap(*FMask, clWhite);
  FMask->Canvas()->Pen()->SetColor(clBlack);
  FMask->Canvas()->Brush()->SetColor(clBlack);
  FMask->Canvas()->RoundRect(0, 0, size.cx, size.cy, size.cx - 1, size.cy - 1);
}

// Defined here because the header just forward-declares the bitmap and image list types, and
// unique_ptr needs them complete to delete them.
TcxRadioButtonImageList::~TcxRadioButtonImageList() = default;

TSize TcxRadioButtonImageList::GlyphSize() const {
  const TRect& glyph = ImagesState().Geometry->Glyph;
  return {glyph.Width(), glyph.Height()};
}

int TcxRadioButtonImageList::Count() const { return FImages->Count(); }

void TcxRadioButtonImageList::BuildImages(bool highlightRing) {
  // Images are kept until Reset, so highlightRing takes effect on the call that fills the cache.
  if (FImages->Count() > 0) return;
  const TRadioGeometry& g = *ImagesState().Geometry;
  int w = g.Glyph.Width();
  int h = g.Glyph.Height();
  if (w <= 0 || h <= 0) return;
  TBitmap image;
  image.SetSize(w, h);
  static const int states[] = {1, 2, 3, 4};
  // The nesting order fixes the image index that DrawRadioButton computes. Focused, style 1,
  // checked, state 3 is image 24 + 8 + 4 + 2 = 38.
  for (int focused = 0; focused < 2; ++focused)
    for (int style = 0; style < 3; ++style)
      for (int checked = 0; checked < 2; ++checked)
        for (int state : states) {
          bool disabled = state == 4;
          bool hot = state == 2;
          bool pressed = state == 3;
          TColor interior;
          if (disabled)
            interior = clBtnFace;
          else if (style == 2)
            interior = pressed ? cxGetPressedBlendColor() : hot ? cxGetHotBlendColor() : clWindow;
          else
            interior = pressed ? clBtnFace : clWindow;
          // In the order of the pixel classes: outer light, outer dark, inner light, inner dark.
          // Style 2 gives the inner pair the interior colour, so one ring remains visible.
          TColor ring[4];
          if (style == 0) {
            ring[0] = clBtnShadow, ring[1] = clBtnHighlight, ring[2] = cl3DLight, ring[3] = cl3DLight;
          } else if (style == 1) {
            ring[0] = clBtnShadow, ring[1] = clBtnHighlight, ring[2] = cl3DDkShadow, ring[3] = cl3DLight;
          } else {
            TColor outer = focused || hot || (highlightRing && !disabled) ? clHighlight : clBtnShadow;
            ring[0] = ring[1] = outer;
            ring[2] = ring[3] = interior;
          }
          TColor dot = checked ? (disabled ? clBtnShadow : clBtnText) : interior;
          // Indexed by TRadioPixel, so the order must follow that enum. Outside pixels are black,
          // as masked drawing needs beneath the transparent part; an unchecked dot takes the
          // interior colour and disappears.
          uint32_t pixels[7] = {DibPixel(clBlack), DibPixel(ring[0]), DibPixel(ring[1]), DibPixel(ring[2]),
                                DibPixel(ring[3]), DibPixel(interior), DibPixel(dot)};
          image.Canvas()->Changing();
          for (int y = 0; y < h; ++y) {
            auto* row = static_cast<uint32_t*>(image.ScanLine(y));
            for (int x = 0; x < w; ++x) row[x] = pixels[g.At(x, y)];
          }
          image.Canvas()->Changed();
          FImages->Add(&image, FMask.get());
        }
}

void TcxRadioButtonImageList::DrawImage(TcxCanvas* canvas, int index, TColor backgroundColor, int left, int top) {
  if (backgroundColor == clDefault) {
    FImages->Draw(canvas->Canvas(), left, top, index, true);
    return;
  }
  // The image is composed over the background in the work bitmap first, so the target receives one
  // finished rectangle.
  FillBitmap(*FWorkBitmap, backgroundColor);
  FImages->Draw(FWorkBitmap->Canvas(), 0, 0, index, true);
  canvas->Draw(left, top, FWorkBitmap.get());
}

void TcxRadioButtonImageList::Reset() { FImages->Clear(); }

// The listener window is made before the list, so a colour change after the first use finds a
// receiver. Reset empties the list but keeps the object, and the pointer stays good until
// cxFinalizePainterImages.
TcxRadioButtonImageList* cxGetRadioButtonImageList() {
  TImagesState& s = ImagesState();
  if (!s.RadioImages) {
    if (!s.Listener) s.Listener = AllocateHWnd(&ListenerProc);
    s.RadioImages = std::make_unique<TcxRadioButtonImageList>();
  }
  return s.RadioImages.get();
}

HWND cxSysColorChangeListenerWindow() { return ImagesState().Listener; }

// --- Start-up -------------------------------------------------------------------------------------------

void cxInitializePainterImages() {
  TImagesState& s = ImagesState();
  // The order sets the image numbers: DrawRowIndicatorImage draws kind k from position k - 1.
  static const char* const names[] = {"CX_ARROWBITMAP", "CX_EDITBITMAP", "CX_INSERTBITMAP", "CX_MULTIDOTBITMAP",
                                      "CX_MULTIARROWBITMAP"};
  TBitmap bitmap;
  for (const char* name : names) {
    bitmap.LoadFromResourceName(nullptr, name);
    // The first bitmap sets the image size for the whole list. White pixels of each bitmap become
    // transparent.
    if (!s.Indicators) s.Indicators = std::make_unique<TCustomImageList>(nullptr, bitmap.Width(), bitmap.Height());
    s.Indicators->AddMasked(&bitmap, clWhite);
  }
  cxRefreshScrollBarPatterns();
}

void cxFinalizePainterImages() {
  TImagesState& s = ImagesState();
  s.Indicators.reset();
  // Brushes go before the patterns they were set to, and the radio list before Geometry, which its
  // GlyphSize reads.
  for (auto& brush : s.PatternBrushes) brush.reset();
  for (auto& pattern : s.Patterns) pattern.reset();
  s.RadioImages.reset();
  HWND listener = s.Listener;
  s.Listener = nullptr;
  DeallocateHWnd(listener);
  s.Geometry.reset();
}

}  // namespace tarnel::lookandfeel
