// Glyph lists, the shared glyph cache and the button glyph.
#include "editors_ext/buttons/buttonglyph.h"

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Turns a strip of button images into ready-to-draw image list entries and draws them with the
// caption. Draw first lays out glyph and text, then has CreateButtonGlyph supply the state's
// image, which is built once and remembered in FIndexes until Invalidate gives it back. The images
// live in lists that glyph objects of the same image size share through GGlyphCache, with freed
// slots reused. A change of the strip or of its image count goes through Invalidate before
// OnChange tells the button, so no stale image is drawn.
TcxGlyphCache* GGlyphCache = nullptr;

// The image kinds of a glyph strip, in strip order.
constexpr int gkUp = 0;
constexpr int gkDisabled = 1;
constexpr int gkDown = 2;

} // namespace

// --- TcxGlyphList -------------------------------------------------------------------

IMPLEMENT_CLASS(TcxGlyphList)

TcxGlyphList::TcxGlyphList(int width, int height) : TImageList(nullptr, width, height) {}

TcxGlyphList::~TcxGlyphList() = default;

// Takes the first clear bit of FUsed; when that lies past the list, the image is added and FUsed
// grows to match. With slots 0 to 2 in use and 1 freed, the next call returns 1 and Count() stays
// 3. A reused slot still holds its old image, which is why AddMasked replaces it afterwards.
int TcxGlyphList::AllocateIndex(TBitmap* image) {
  int index = FUsed.OpenBit();
  if (index >= Count()) {
    index = Add(image, nullptr);
    FUsed.SetSize(Count());
  }
  FUsed.SetBits(index, true);
  return index;
}

int TcxGlyphList::AddMasked(TBitmap* image, TColor maskColor) {
  int index = AllocateIndex(image);
  ReplaceMasked(index, image, maskColor);
  ++FCount;
  return index;
}

// Only the bit is cleared; the image stays until the slot is reused. The guard keeps a second
// Delete of one index from lowering FCount twice.
void TcxGlyphList::Delete(int index) {
  if (!IsUsed(index)) return;
  FUsed.SetBits(index, false);
  --FCount;
}

// --- TcxGlyphCache ------------------------------------------------------------------

IMPLEMENT_CLASS(TcxGlyphCache)

TcxGlyphCache::~TcxGlyphCache() = default;

TcxGlyphList* TcxGlyphCache::GetList(int width, int height) {
  for (auto it = FLists.rbegin(); it != FLists.rend(); ++it)
    if ((*it)->Width() == width && (*it)->Height() == height) return it->get();
  // Callers keep the raw pointer: growing the vector moves the unique_ptrs, not the lists they
  // hold.
  FLists.push_back(std::make_unique<TcxGlyphList>(width, height));
  return FLists.back().get();
}

void TcxGlyphCache::ReturnList(TcxGlyphList* list) {
  // Other buttons may still have images in the list; it goes with the last of them. The caller's
  // pointer may dangle afterwards, so Invalidate clears its own.
  if (!list || list->UsedCount() != 0) return;
  for (auto it = FLists.begin(); it != FLists.end(); ++it)
    if (it->get() == list) {
      FLists.erase(it);
      return;
    }
}

TcxGlyphCache* cxGlyphCache() { return GGlyphCache; }

// --- TcxButtonGlyph -------------------------------------------------------------------

IMPLEMENT_CLASS(TcxButtonGlyph)

TcxButtonGlyph::TcxButtonGlyph() : FOriginal(std::make_unique<TBitmap>()) {
  FOriginal->OnChange = [this](TObject* sender) { GlyphChanged(sender); };
  if (!GGlyphCache) GGlyphCache = new TcxGlyphCache();
}

TcxButtonGlyph::~TcxButtonGlyph() {
  // Cleared first, so that tearing down the bitmap cannot call back into this object.
  FOriginal->OnChange = nullptr;
  Invalidate();
  FOriginal.reset();
  // The cache goes once it holds no list, even if other glyph objects remain; CreateButtonGlyph
  // makes a new one when needed.
  if (GGlyphCache && GGlyphCache->Empty()) {
    delete GGlyphCache;
    GGlyphCache = nullptr;
  }
}

void TcxButtonGlyph::Invalidate() {
  // Slots first, then the list: ReturnList drops it only when no slot is in use.
  for (int& index : FIndexes) {
    if (index == -1) continue;
    if (FGlyphList) FGlyphList->Delete(index);
    index = -1;
  }
  if (FGlyphList && GGlyphCache) GGlyphCache->ReturnList(FGlyphList);
  FGlyphList = nullptr;
}

void TcxButtonGlyph::SetGlyph(TBitmap* value) {
  Invalidate();
  // The strip is taken over without telling the button twice.
  TNotifyEvent onChange = FOriginal->OnChange;
  FOriginal->OnChange = nullptr;
  if (value) {
    FOriginal->Assign(value);
  } else {
    FOriginal->SetSize(0, 0);
  }
  FOriginal->OnChange = onChange;
  if (value && FOriginal->Height() > 0 && FOriginal->Width() % FOriginal->Height() == 0) {
    // A 48 x 16 strip gives 3 images; 96 x 16 would give 6 and falls back to 1.
    int count = FOriginal->Width() / FOriginal->Height();
    FNumGlyphs = count < 5 && count > 0 ? count : 1;
  }
  GlyphChanged(FOriginal.get());
}

// Never 0, so callers can divide by it: an empty strip gives 1, as does a strip 3 pixels wide with
// FNumGlyphs at 4.
int TcxButtonGlyph::ImageCount() const {
  // A strip narrower than its images would make images no pixel wide: it
  // draws as one image.
  return FOriginal->Width() >= FNumGlyphs ? FNumGlyphs : 1;
}

void TcxButtonGlyph::SetNumGlyphs(int value) {
  if (value < 1)
    throw EInvalidOperation("NumGlyphs of a button glyph must be at least 1, not " + std::to_string(value));
  if (value == FNumGlyphs) return;
  // The image width follows from the count, so images cut with the old count are released before
  // it changes.
  Invalidate();
  FNumGlyphs = value;
  GlyphChanged(FOriginal.get());
}

void TcxButtonGlyph::GlyphChanged(TObject*) {
  Invalidate();
  if (OnChange) OnChange();
}

void TcxButtonGlyph::BuildDisabled(TBitmap& work, const TRect& source, const TRect& image) {
  const int width = image.Width(), height = image.Height();
  TCanvas* from = FOriginal->Canvas();
  TCanvas* to = work.Canvas();
  // The pixels of the source image that have `color`, as a mask.
  auto maskOf = [&](TCanvas* canvas, int left, int top, TColor color) {
    std::vector<bool> mask(static_cast<size_t>(width) * height);
    TColor rgb = ColorToRGB(color);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) mask[y * width + x] = ColorToRGB(canvas->Pixels(left + x, top + y)) == rgb;
    return mask;
  };
  auto paint = [&](const std::vector<bool>& mask, int dx, int dy, TColor color) {
    TColor rgb = ColorToRGB(color);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (mask[y * width + x] && x + dx < width && y + dy < height) to->SetPixels(x + dx, y + dy, rgb);
  };
  if (ImageCount() == 1) {
    // One image: its black drawing embossed, highlight one pixel below
    // right, shadow in place, on the button face. A monochrome strip draws
    // its set pixels.
    std::vector<bool> mask = maskOf(from, source.Left, source.Top, FOriginal->Monochrome() ? clWhite : clBlack);
    to->Brush()->SetColor(clBtnFace);
    to->FillRect(image);
    paint(mask, 1, 1, clBtnHighlight);
    // The shadow goes last, so it wins where the shifted highlight overlaps the drawing.
    paint(mask, 0, 0, clBtnShadow);
    return;
  }
  // The strip's own disabled image, its white, grey and transparent pixels
  // turned into the button's colours.
  to->CopyRect(image, from, source);
  const std::pair<TColor, TColor> passes[] = {
      {clWhite, clBtnHighlight}, {clGray, clBtnShadow}, {FTransparentColor, clBtnFace}};
  // Each mask is taken from the bitmap as the passes before it left it, so their order counts.
  for (const auto& [color, replacement] : passes) paint(maskOf(to, 0, 0, color), 0, 0, replacement);
}

int TcxButtonGlyph::CreateButtonGlyph(TcxButtonState state) {
  int kind = gkUp;
  if (state == cxbsPressed) kind = gkDown;
  if (state == cxbsDisabled) kind = gkDisabled;
  const int count = ImageCount();
  // Without a down image the up image serves, and shares its cached index. The hot and default
  // states use it too.
  if (kind == gkDown && count < 3) kind = gkUp;
  if (FIndexes[kind] != -1) return FIndexes[kind];
  if (FOriginal->Width() == 0 || FOriginal->Height() == 0) return -1;
  int width = FOriginal->Width() / count;
  int height = FOriginal->Height();
  if (!GGlyphCache) GGlyphCache = new TcxGlyphCache();
  if (!FGlyphList) FGlyphList = GGlyphCache->GetList(width, height);

  TBitmap work;
  work.SetSize(width, height);
  work.Canvas()->Brush()->SetColor(clBtnFace);
  TRect image = Rect(0, 0, width, height);
  int sourceIndex = kind < count ? kind : 0;
  TRect source = Rect(sourceIndex * width, 0, (sourceIndex + 1) * width, height);
  if (kind == gkDisabled) {
    BuildDisabled(work, source, image);
    // BuildDisabled has already turned the transparent colour into the button face, so it cannot
    // serve as the mask here.
    FIndexes[kind] = FGlyphList->AddMasked(&work, clDefault);
  } else {
    work.Canvas()->CopyRect(image, FOriginal->Canvas(), source);
    TColor mask = FOriginal->TransparentMode() == tmFixed ? FTransparentColor : clDefault;
    FIndexes[kind] = FGlyphList->AddMasked(&work, mask);
  }
  FOriginal->Dormant();
  return FIndexes[kind];
}

TcxButtonGlyphLayout TcxButtonGlyph::CalcButtonLayout(TCanvas* canvas, const TRect& client, const TPoint& offset,
                                                      const std::string& caption, TButtonLayout layout, int margin,
                                                      int spacing, unsigned biDiFlags) const {
  if (biDiFlags & DT_RIGHT) {
    if (layout == blGlyphLeft)
      layout = blGlyphRight;
    else if (layout == blGlyphRight)
      layout = blGlyphLeft;
  }
  TPoint clientSize{client.Width(), client.Height()};
  TPoint textSize{0, 0};
  TRect textBounds;
  if (!caption.empty()) {
    textBounds = Rect(0, 0, client.Width(), 0);
    canvas->DrawText(caption, textBounds, biDiFlags | DT_CALCRECT);
    textSize = {textBounds.Width(), textBounds.Height()};
  }
  TPoint glyphSize{FOriginal->Width() / ImageCount(), FOriginal->Height()};
  TPoint glyphPos, textPos;
  bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
  if (horizontal) {
    glyphPos.Y = (clientSize.Y - glyphSize.Y + 1) / 2;
    textPos.Y = (clientSize.Y - textSize.Y + 1) / 2;
  } else {
    glyphPos.X = (clientSize.X - glyphSize.X + 1) / 2;
    textPos.X = (clientSize.X - textSize.X + 1) / 2;
  }
  // With only one of the two present there is no gap, not even an automatic one.
  if (textSize.X == 0 || glyphSize.X == 0) spacing = 0;
  // Along the layout's axis.
  auto axis = [horizontal](const TPoint& p) -> int { return horizontal ? p.X : p.Y; };
  int clientLength = axis(clientSize);
  int glyphLength = axis(glyphSize);
  int textLength = axis(textSize);
  if (margin == -1) {
    if (spacing == -1) {
      // Both automatic: the free length is cut in three. Client 100, glyph 16 and text 40 leave
      // 44, so margin and spacing are both 14.
      int total = glyphLength + textLength;
      margin = (clientLength - total) / 3;
      spacing = margin;
    } else {
      int total = glyphLength + spacing + textLength;
      // The group is centred: with spacing 4 the same sizes make 60, so the margin is 20, the
      // glyph starts at 20 and the text at 40.
      margin = (clientLength - total + 1) / 2;
    }
  } else if (spacing == -1) {
    // A fixed margin of 10 leaves 34, and half of it, 17, goes between glyph and text.
    spacing = (clientLength - margin - glyphLength - textLength) / 2;
  }
  int glyphAt, textAt;
  if (layout == blGlyphLeft || layout == blGlyphTop) {
    glyphAt = margin;
    textAt = glyphAt + glyphLength + spacing;
  } else {
    // The margin counts from the far edge: 100 - 20 - 16 puts the glyph at 64, and the text lands
    // at 20.
    glyphAt = clientLength - margin - glyphLength;
    textAt = glyphAt - spacing - textLength;
  }
  (horizontal ? glyphPos.X : glyphPos.Y) = glyphAt;
  (horizontal ? textPos.X : textPos.Y) = textAt;

  TcxButtonGlyphLayout result;
  result.GlyphPos = {glyphPos.X + client.Left + offset.X, glyphPos.Y + client.Top + offset.Y};
  result.TextBounds = textBounds;
  OffsetRect(result.TextBounds, textPos.X + client.Left + offset.X, textPos.Y + client.Top + offset.Y);
  return result;
}

void TcxButtonGlyph::DrawButtonGlyph(TCanvas* canvas, const TPoint& pos, TcxButtonState state) {
  int index = CreateButtonGlyph(state);
  if (index < 0 || !FGlyphList) return;
  FGlyphList->Draw(canvas, pos.X, pos.Y, index, dsTransparent, itImage);
}

void TcxButtonGlyph::DrawButtonText(TCanvas* canvas, const std::string& caption, TRect bounds, TcxButtonState state,
                                    unsigned biDiFlags) {
  if (caption.empty()) return;
  TBrushStyle oldStyle = canvas->Brush()->Style();
  canvas->Brush()->SetStyle(bsClear);
  unsigned flags = biDiFlags | DT_CENTER | DT_VCENTER;
  if (state == cxbsDisabled) {
    TColor fontColor = canvas->Font()->Color();
    TRect shifted = bounds;
    OffsetRect(shifted, 1, 1);
    canvas->Font()->SetColor(clBtnHighlight);
    canvas->DrawText(caption, shifted, flags);
    canvas->Font()->SetColor(fontColor);
  }
  // Uses the font colour already on the canvas. For a disabled caption the highlight copy, one
  // pixel below right, is drawn first and this one goes over it.
  canvas->DrawText(caption, bounds, flags);
  canvas->Brush()->SetStyle(oldStyle);
}

void TcxButtonGlyph::Draw(TCanvas* canvas, const TRect& client, const TPoint& offset, const std::string& caption,
                          TButtonLayout layout, int margin, int spacing, TcxButtonState state, unsigned biDiFlags) {
  TcxButtonGlyphLayout placed =
      CalcButtonLayout(canvas, client, offset, caption, layout, margin, spacing, biDiFlags);
  DrawButtonGlyph(canvas, placed.GlyphPos, state);
  DrawButtonText(canvas, caption, placed.TextBounds, state, biDiFlags);
}

}  // namespace tarnel::editors_ext
