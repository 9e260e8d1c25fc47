// Radio measures, the radio pixel map, the radio image cache and its
// colour-change receiver.
#include "editors_ext/radiogroup/radioimages.h"

#include "editors/painting/editpainting.h"
#include "lookandfeel/canvas/blendcolors.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/controls/application.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/windowproc.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// The system's strip of check-box and radio images (an OEM bitmap).
constexpr int cxObmCheckBoxes = 32759;

// Owned here: made by cxInitializeRadioImages, deleted by cxFinalizeRadioImages and null outside
// that span, so users of cxRadioImageList test for null.
TcxRadioImageList* GImages = nullptr;
TcxRadioButtonColorChangeEventReceiver* GReceiver = nullptr;

// ColorToRGB resolves system colours first, and the mask drops the top byte so that only red,
// green and blue count.
bool IsBlack(TCanvas* canvas, int x, int y) { return (ColorToRGB(canvas->Pixels(x, y)) & 0xFFFFFF) == 0; }

// A system radio glyph drawn into a black-filled bitmap of the image size.
std::unique_ptr<TBitmap> DrawRadioGlyph(const TSize& size, UINT kind) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(size.cx, size.cy);
  // The black fill matters to the measuring: pixels the system leaves undrawn read as black.
  bitmap->Canvas()->Brush()->SetColor(clBlack);
  bitmap->Canvas()->FillRect(Rect(0, 0, size.cx, size.cy));
  RECT r{0, 0, size.cx, size.cy};
  DrawFrameControl(bitmap->Canvas()->Handle(), &r, DFC_BUTTON, kind | DFCS_FLAT | DFCS_CHECKED);
  return bitmap;
}

// The columns and rows that hold a black pixel; empty when none or all do.
TRect BlackBounds(TBitmap& bitmap) {
  TCanvas* canvas = bitmap.Canvas();
  int left = -1, right = -1, top = -1, bottom = -1;
  int count = 0;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      if (!IsBlack(canvas, x, y)) continue;
      ++count;
      // Rows are scanned top to bottom, so the first hit fixes the top and the latest one the
      // bottom, while left and right must be compared. Right and bottom are one past the last
      // black pixel.
      if (left < 0 || x < left) left = x;
      if (x + 1 > right) right = x + 1;
      if (top < 0) top = y;
      bottom = y + 1;
    }
  if (count == 0 || count == bitmap.Width() * bitmap.Height()) return {};
  return Rect(left, top, right, bottom);
}

// Below the diagonal from the top-right to the bottom-left corner.
int DiagonalSide(const TSize& size, int column, int row) {
  // Compares by cross-multiplying, which avoids division and its rounding; long long leaves room
  // for the products. In a 13 by 13 image, the top-left cell gives 144 against 0 and returns -1,
  // the bottom-right gives 0 against 144 and returns 1, and the centre gives 72 against 72 and
  // returns 0.
  long long a = static_cast<long long>(size.cy - 1) * (size.cx - column - 1);
  long long b = static_cast<long long>(row) * (size.cx - 1);
  return a < b ? 1 : (a > b ? -1 : 0);
}

} // namespace

TcxRadioMetrics cxMeasureRadioMetrics() {
  TcxRadioMetrics metrics;
  metrics.ImageSize = {13, 13};
  if (HBITMAP strip = LoadBitmapW(nullptr, MAKEINTRESOURCEW(cxObmCheckBoxes))) {
    BITMAP info{};
    // The strip is taken as 4 images across and 3 down, so 52 by 39 yields 13 by 13. The minimum
    // sizes keep either quotient from being zero; otherwise 13 by 13 stands.
    if (GetObjectW(strip, sizeof(info), &info) && info.bmWidth >= 4 && info.bmHeight >= 3)
      metrics.ImageSize = {info.bmWidth / 4, info.bmHeight / 3};
    DeleteObject(strip);
  }
  const TSize size = metrics.ImageSize;
  auto mask = DrawRadioGlyph(size, DFCS_BUTTONRADIOMASK);
  metrics.Circle = BlackBounds(*mask);
  // With no readable outline, the whole image serves as the circle, so later sizes are not empty.
  if (IsRectEmpty(metrics.Circle)) metrics.Circle = Rect(0, 0, size.cx, size.cy);
  const TRect& c = metrics.Circle;

  // The dot: the black run around the circle's centre of the checked image.
  auto image = DrawRadioGlyph(size, DFCS_BUTTONRADIOIMAGE);
  TCanvas* canvas = image->Canvas();
  int cx = c.Left + c.Width() / 2 - 1;
  int cy = c.Top + c.Height() / 2 - 1;
  // Points outside the image count as not black, which ends the runs below at its edges.
  auto black = [&](int x, int y) { return x >= 0 && y >= 0 && x < size.cx && y < size.cy && IsBlack(canvas, x, y); };
  TRect dot;
  // Walks up from near the centre to the first non-black pixel, then down from there. In a circle
  // 12 high starting at 0, the walk starts at row 4; if rows 4 to 7 are black, it stops at 3, so
  // the dot runs from 4 up to but not including 8.
  int y = c.Top + c.Height() / 2 - 2;
  while (black(cx, y)) --y;
  dot.Top = y + 1;
  y = dot.Top + 1;
  while (black(cx, y)) ++y;
  dot.Bottom = y;
  int x = c.Left + c.Width() / 2 - 2;
  while (black(x, cy)) --x;
  dot.Left = x + 1;
  x = dot.Left + 1;
  while (black(x, cy)) ++x;
  dot.Right = x;
  // A run of one pixel means no dot was found, and one as large as the circle means the walk
  // escaped it. For a circle 12 wide the replacement is 12 / 3 + 1 = 5 wide, set in by 3.
  if (dot.Width() <= 1 || dot.Height() <= 1 || dot.Width() >= c.Width() || dot.Height() >= c.Height()) {
    // A glyph without a readable dot: a third of the circle, centred.
    int w = c.Width() / 3 + 1, h = c.Height() / 3 + 1;
    dot = Bounds(c.Left + (c.Width() - w) / 2, c.Top + (c.Height() - h) / 2, w, h);
  }
  metrics.Dot = dot;
  return metrics;
}

// Gives each cell a code for its part of the radio, indexed by row and then column, with the dot
// in the map's own coordinates. The steps depend on their order: the fill stops at the outline,
// the inner edge is picked from the fill, and the dot overwrites what lies under it.
TcxRadioPixelMap cxBuildRadioPixelMap(const TSize& size, const TRect& dot) {
  const int w = size.cx, h = size.cy;
  TcxRadioPixelMap map(h, std::vector<uint8_t>(w, rpOutside));
  // Too small to hold an inside, so the map stays wholly outside.
  if (w < 3 || h < 3) return map;

  // (1) The outline, light above the diagonal and dark below it.
  TBitmap outline;
  outline.SetPixelFormat(pf32bit);
  outline.SetSize(w, h);
  TCanvas* oc = outline.Canvas();
  oc->Brush()->SetColor(clWhite);
  oc->FillRect(Rect(0, 0, w, h));
  oc->Pen()->SetColor(clBlack);
  oc->Brush()->SetStyle(bsClear);
  oc->RoundRect(0, 0, w, h, w - 1, h - 1);
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      if (IsBlack(oc, col, row)) map[row][col] = DiagonalSide(size, col, row) > 0 ? rpOuterDark : rpOuterLight;

  // (2) The inside, from the centre outwards to the outline.
  const int centreCol = w / 2, centreRow = h / 2;
  // The first and last rows are skipped because they can hold only outline. Filling from the
  // centre and stopping at the first taken cell leaves the corners beyond the outline as
  // rpOutside.
  for (int row = 1; row <= h - 2; ++row) {
    for (int col = centreCol; col >= 0 && map[row][col] == rpOutside; --col) map[row][col] = rpInside;
    for (int col = centreCol + 1; col < w && map[row][col] == rpOutside; ++col) map[row][col] = rpInside;
  }

  // (3) The inner edge: the last inside cell before the outline on every
  // row and column, and the whole first and last inside rows and columns.
  std::vector<std::vector<bool>> marked(h, std::vector<bool>(w, false));
  auto isOutline = [&](int row, int col) { return map[row][col] == rpOuterLight || map[row][col] == rpOuterDark; };
  int firstRow = -1, lastRow = -1;
  for (int row = 1; row <= h - 2; ++row)
    if (map[row][centreCol] == rpInside) {
      if (firstRow < 0) firstRow = row;
      lastRow = row;
    }
  for (int row = 1; row <= h - 2; ++row) {
    bool whole = row == firstRow || row == lastRow;
    for (int step : {-1, 1}) {
      int col = centreCol, last = -1;
      while (col >= 0 && col < w && !isOutline(row, col)) {
        if (map[row][col] == rpInside) {
          last = col;
          if (whole) marked[row][col] = true;
        }
        col += step;
      }
      if (last >= 0) marked[row][last] = true;
    }
  }
  // The same search by columns catches edge cells along the flat top and bottom, which the row
  // pass alone can miss.
  int firstCol = -1, lastCol = -1;
  for (int col = 1; col <= w - 2; ++col)
    if (map[centreRow][col] == rpInside) {
      if (firstCol < 0) firstCol = col;
      lastCol = col;
    }
  for (int col = 1; col <= w - 2; ++col) {
    bool whole = col == firstCol || col == lastCol;
    for (int step : {-1, 1}) {
      int row = centreRow, last = -1;
      while (row >= 0 && row < h && !isOutline(row, col)) {
        if (map[row][col] == rpInside) {
          last = row;
          if (whole) marked[row][col] = true;
        }
        row += step;
      }
      if (last >= 0) marked[last][col] = true;
    }
  }
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      // Marks are applied only now: recoding cells during the scans would hide them from the later
      // tests for rpInside.
      if (!marked[row][col]) continue;
      int side = DiagonalSide(size, col, row);
      // Cells exactly on the diagonal are split by column: at a width of 13, columns 6 and up are
      // light and the others dark.
      if (side == 0) side = col > w / 2 - 1 ? -1 : 1;
      map[row][col] = side > 0 ? rpInnerDark : rpInnerLight;
    }

  // (4) The dot.
  TBitmap dotBitmap;
  dotBitmap.SetPixelFormat(pf32bit);
  dotBitmap.SetSize(w, h);
  TCanvas* dc = dotBitmap.Canvas();
  dc->Brush()->SetColor(clWhite);
  dc->FillRect(Rect(0, 0, w, h));
  dc->Brush()->SetColor(clBlack);
  dc->Pen()->SetColor(clBlack);
  dc->RoundRect(dot.Left, dot.Top, dot.Right, dot.Bottom, dot.Width(), dot.Height());
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      if (IsBlack(dc, col, row)) map[row][col] = rpDot;
  return map;
}

// --- TcxRadioImageList ------------------------------------------------------------------

IMPLEMENT_CLASS(TcxRadioImageList)

TcxRadioImageList::TcxRadioImageList(const TcxRadioMetrics& metrics, TcxRadioPixelMap map)
    : FMetrics(metrics), FMap(std::move(map)) {
  // Images have the circle's size, not that of the whole system glyph.
  const int w = FMetrics.Circle.Width(), h = FMetrics.Circle.Height();
  FImages = std::make_unique<TCustomImageList>(nullptr, w, h);
  FMask = std::make_unique<TBitmap>();
  FMask->SetSize(w, h);
  TCanvas* mc = FMask->Canvas();
  // In the mask, white is see-through and black is opaque, so only the ellipse shows.
  mc->Brush()->SetColor(clWhite);
  mc->FillRect(Rect(0, 0, w, h));
  mc->Brush()->SetColor(clBlack);
  mc->Pen()->SetColor(clBlack);
  mc->Ellipse(0, 0, w, h);
  // Fills the 48 slots with placeholders, 2 focus states by 3 kinds by 2 checks by 4 states,
  // because BuildImage replaces an existing entry.
  for (int i = 0; i < 48; ++i) FImages->Add(FMask.get(), FMask.get());
}

TcxRadioImageList::~TcxRadioImageList() = default;

int TcxRadioImageList::SlotOf(bool focused, TcxLookAndFeelKind kind, bool checked, TcxRadioImageState state) {
  // Relies on the kind running from 0 to 2 and the state from 0 to 3, or slots would collide.
  // Focused, kind 1, checked, state 2 gives 24 + 8 + 4 + 2 = 38.
  return (focused ? 24 : 0) + static_cast<int>(kind) * 8 + (checked ? 4 : 0) + static_cast<int>(state);
}

TColor TcxRadioImageList::PixelColor(uint8_t code, TcxLookAndFeelKind kind, bool designing, bool focused,
                                     bool checked, TcxRadioImageState state) {
  auto fill = [&]() -> TColor {
    if (state == risDisabled) return clBtnFace;
    if (kind == lfUltraFlat) {
      if (state == risPressed) return cxGetPressedBlendColor();
      if (state == risHot) return cxGetHotBlendColor();
      return clWindow;
    }
    return state == risPressed ? clBtnFace : clWindow;
  };
  switch (code) {
  case rpOuterLight:
  case rpOuterDark:
    // Ultra-flat has a one-colour outline, highlighted when focused, hot or designing unless
    // disabled; the other kinds shade the two sides for a sunken look.
    if (kind == lfUltraFlat)
      return (focused || state == risHot || designing) && state != risDisabled ? clHighlight : clBtnShadow;
    return code == rpOuterLight ? clBtnShadow : clBtnHighlight;
  case rpInnerLight:
  case rpInnerDark:
    if (kind == lfUltraFlat) return fill();
    if (kind == lfFlat) return cl3DLight;
    return code == rpInnerLight ? cl3DDkShadow : cl3DLight;
  case rpInside: return fill();
  case rpDot:
    // An unchecked radio paints the dot's cells like the inside around them, so one map serves
    // both forms.
    if (!checked) return fill();
    return state == risDisabled ? clBtnShadow : clBtnText;
  default: return clNone;
  }
}

void TcxRadioImageList::BuildImage(int slot, bool designing, bool focused, bool checked, TcxRadioImageState state,
                                   TcxLookAndFeelKind kind) {
  const int w = FMetrics.Circle.Width(), h = FMetrics.Circle.Height();
  TBitmap image;
  image.SetPixelFormat(pf24bit);
  image.SetSize(w, h);
  TCanvas* canvas = image.Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(Rect(0, 0, w, h));
  for (int row = 0; row < h && row < static_cast<int>(FMap.size()); ++row)
    for (int col = 0; col < w && col < static_cast<int>(FMap[row].size()); ++col) {
      TColor color = PixelColor(FMap[row][col], kind, designing, focused, checked, state);
      // System colours are turned into fixed RGB values here, which is why a change of system
      // colours must lead to Reset.
      if (color != clNone) canvas->SetPixels(col, row, ColorToRGB(color));
    }
  FImages->Replace(slot, &image, FMask.get());
  FBuilt[slot] = true;
}

void TcxRadioImageList::Draw(TcxCanvas* canvas, int x, int y, bool transparent, TColor backgroundColor,
                             bool designing, bool focused, bool checked, TcxRadioImageState state,
                             TcxLookAndFeelKind kind) {
  int slot = SlotOf(focused, kind, checked, state);
  // Images are built on first use, so combinations that are not drawn cost nothing beyond their
  // placeholder.
  if (!FBuilt[slot]) BuildImage(slot, designing, focused, checked, state, kind);
  if (transparent) {
    FImages->Draw(canvas->Canvas(), x, y, slot);
    return;
  }
  TSize size = ImageSize();
  cxDrawEditImage(canvas, FImages.get(), slot, nullptr, backgroundColor, true, Bounds(x, y, size.cx, size.cy));
}

void TcxRadioImageList::Reset() {
  // Only the flags are cleared; the old pictures stay in the list until Draw next needs their slot
  // and rebuilds it.
  for (bool& built : FBuilt) built = false;
}

TSize TcxRadioImageList::ImageSize() const { return {FMetrics.Circle.Width(), FMetrics.Circle.Height()}; }

// --- TcxRadioButtonColorChangeEventReceiver --------------------------------------------

IMPLEMENT_CLASS(TcxRadioButtonColorChangeEventReceiver)

TcxRadioButtonColorChangeEventReceiver::TcxRadioButtonColorChangeEventReceiver() {
  // A window of its own lets this object hear colour changes without belonging to a control. The
  // handler captures this, so the destructor must free the window.
  FWindow = AllocateHWnd([this](TMessage& message) { WndProc(message); });
}

TcxRadioButtonColorChangeEventReceiver::~TcxRadioButtonColorChangeEventReceiver() {
  if (FWindow) DeallocateHWnd(FWindow);
}

void TcxRadioButtonColorChangeEventReceiver::WndProc(TMessage& message) {
  CallDefaultWindowProc(FWindow, message);
  if (message.Msg != CM_SYSCOLORCHANGE && message.Msg != WM_SYSCOLORCHANGE) return;
  message.Result = 0;
  // An exception must not escape a window procedure into the system code that called it, so it
  // goes to the application's handler.
  try {
    if (GImages) GImages->Reset();
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
}

TcxRadioImageList* cxRadioImageList() { return GImages; }
TcxRadioButtonColorChangeEventReceiver* cxRadioColorChangeReceiver() { return GReceiver; }

void cxInitializeRadioImages() {
  TcxRadioMetrics metrics = cxMeasureRadioMetrics();
  TRect dot = metrics.Dot;
  // The dot was measured in the whole glyph, but the map covers only the circle. With the circle
  // starting at 1, a dot at 4 moves to 3.
  OffsetRect(dot, -metrics.Circle.Left, -metrics.Circle.Top);
  TSize circle{metrics.Circle.Width(), metrics.Circle.Height()};
  GImages = new TcxRadioImageList(metrics, cxBuildRadioPixelMap(circle, dot));
  GReceiver = new TcxRadioButtonColorChangeEventReceiver();
}

void cxFinalizeRadioImages() {
  // The receiver goes first, so no colour message can arrive while the list it resets is being
  // deleted.
  delete GReceiver;
  GReceiver = nullptr;
  delete GImages;
  GImages = nullptr;
}

}  // namespace tarnel::editors_ext
