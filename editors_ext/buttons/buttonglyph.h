// A push button's glyph: the strip of up to four images (up, disabled,
// down, exclusive), the images built from it once per kind and kept in
// image lists that every button with glyphs of the same size shares, and
// the layout of glyph and caption inside the button.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lookandfeel/painters/painters.h"
#include "platform/classes/bits.h"
#include "platform/controls/speedbutton.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/imagelist.h"
#include "editors_ext/namespace.h"

class TBitmap;
class TCanvas;

namespace tarnel::editors_ext {

// An image list of one glyph size whose slots are reused: a freed slot is
// marked free and the next image takes the first free one.
class TcxGlyphList : public TImageList {
  DECLARE_CLASS(TcxGlyphList, TImageList)
public:
  TcxGlyphList(int width, int height);
  ~TcxGlyphList() override;

  // The first free slot; a slot beyond the list adds `image` as a new one.
  int AllocateIndex(TBitmap* image);
  // A slot holding `image` masked with `maskColor`.
  int AddMasked(TBitmap* image, TColor maskColor);
  // Frees a used slot; a free one is left alone.
  void Delete(int index);
  int UsedCount() const { return FCount; }
  bool IsUsed(int index) const { return index >= 0 && index < FUsed.Size() && FUsed.Bits(index); }

private:
  TBits FUsed;
  int FCount = 0;
};

// The process's glyph lists, one a size.
class TcxGlyphCache : public TObject {
  DECLARE_CLASS(TcxGlyphCache, TObject)
public:
  TcxGlyphCache() = default;
  ~TcxGlyphCache() override;
  TcxGlyphCache(const TcxGlyphCache&) = delete;
  TcxGlyphCache& operator=(const TcxGlyphCache&) = delete;

  // The list of that size (the last one made, when several exist), made
  // when there is none.
  TcxGlyphList* GetList(int width, int height);
  // Frees a list no image uses any more.
  void ReturnList(TcxGlyphList* list);
  bool Empty() const { return FLists.empty(); }
  int ListCount() const { return static_cast<int>(FLists.size()); }

private:
  std::vector<std::unique_ptr<TcxGlyphList>> FLists;
};

// The shared cache; nullptr while no glyph object lives.
TcxGlyphCache* cxGlyphCache();

// Where a glyph and a caption go inside a button.
struct TcxButtonGlyphLayout {
  TPoint GlyphPos;
  TRect TextBounds;
};

// One button's glyph.
class TcxButtonGlyph : public TObject {
  DECLARE_CLASS(TcxButtonGlyph, TObject)
public:
  TcxButtonGlyph();
  ~TcxButtonGlyph() override;
  TcxButtonGlyph(const TcxButtonGlyph&) = delete;
  TcxButtonGlyph& operator=(const TcxButtonGlyph&) = delete;

  TBitmap* Glyph() const { return FOriginal.get(); }
  // nullptr empties the glyph. A strip whose width is a whole multiple of
  // its height holds width / height images (1 past 4); any other strip
  // keeps the number it had.
  void SetGlyph(TBitmap* value);
  int NumGlyphs() const { return FNumGlyphs; }
  // The current number is ignored; below 1 raises EInvalidOperation. A
  // strip narrower than the number of images draws as one image.
  void SetNumGlyphs(int value);
  TColor TransparentColor() const { return FTransparentColor; }
  // Releases the built images.
  void Invalidate();

  // The image index of the state's image in List(), built on demand; -1
  // for an empty glyph.
  int CreateButtonGlyph(TcxButtonState state);
  TcxGlyphList* List() const { return FGlyphList; }

  TcxButtonGlyphLayout CalcButtonLayout(TCanvas* canvas, const TRect& client, const TPoint& offset,
                                        const std::string& caption, TButtonLayout layout, int margin, int spacing,
                                        unsigned biDiFlags) const;
  void Draw(TCanvas* canvas, const TRect& client, const TPoint& offset, const std::string& caption,
            TButtonLayout layout, int margin, int spacing, TcxButtonState state, unsigned biDiFlags);

  // Called after the glyph changed; the button repaints.
  std::function<void()> OnChange;

private:
  void GlyphChanged(TObject* sender);
  void DrawButtonGlyph(TCanvas* canvas, const TPoint& pos, TcxButtonState state);
  void DrawButtonText(TCanvas* canvas, const std::string& caption, TRect bounds, TcxButtonState state,
                      unsigned biDiFlags);
  void BuildDisabled(TBitmap& work, const TRect& source, const TRect& image);
  // The images the strip is cut into.
  int ImageCount() const;

  std::unique_ptr<TBitmap> FOriginal;
  TcxGlyphList* FGlyphList = nullptr;
  int FIndexes[4] = {-1, -1, -1, -1};
  TColor FTransparentColor = clOlive;
  int FNumGlyphs = 1;
};

}  // namespace tarnel::editors_ext
