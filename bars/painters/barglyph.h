// The glyph routine every painter draws bar glyphs with: an image of a list
// or an item's own bitmap, stretched to its rectangle, drawn transparently
// in the looks the painters ask for (faded, raised over a shadow, tinted,
// grey, or embossed when disabled).
#pragma once

#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"
#include "bars/namespace.h"

class TBitmap;
class TCanvas;
class TCustomImageList;

namespace tarnel::bars {

// What the painter asks of one glyph.
struct TdxBarGlyphOptions {
  // Disabled glyphs keep their shape in shades of the tint colour (the
  // Office11 look) instead of being embossed.
  bool Tinted = false;
  TColor TintColor = clNone;
  // The cell keeps what is under it; otherwise it is filled with the
  // background colour first.
  bool KeepBackground = false;
  // A selected glyph that is not down is raised one pixel up and left
  // over a shadow in the button-shadow colour (with FadeAllowed).
  bool ShadowAllowed = false;
  bool Down = false;
  bool Selected = false;
  // Idle glyphs are lightened by 30 percent towards white on screens of
  // more than 8 bits, unless NoFade.
  bool FadeAllowed = false;
  bool NoFade = false;
  // Each pixel becomes the mean of its channels.
  bool Grayed = false;
  // The glyph in its own colours; otherwise embossed (a button-shadow
  // silhouette over a button-highlight copy one pixel down and right, the
  // silhouette alone with FadeAllowed).
  bool Enabled = true;
};

// Draws the glyph into `glyphRect` (stretched from the image's size) and
// repaints the whole `cell` with it in one copy. The bitmap wins over the
// image list when it is not empty; its pixels of the colour of its
// bottom-left pixel are transparent. An image of a list keeps the list's
// own transparency. Nothing happens without an image.
void dxBarDrawGlyph(TCanvas* canvas, TColor background, const TRect& cell, const TdxBarGlyphOptions& options,
                    TCustomImageList* images, int index, TBitmap* glyph, const TRect& glyphRect);

// The size of the glyph's image (the bitmap's, else the list's); 0 x 0
// without one.
TSize dxBarGlyphImageSize(TCustomImageList* images, int index, TBitmap* glyph);

// Bits per pixel of the screen (no fading at 8 or fewer); tests replace it.
int dxBarScreenDepth();
void dxBarSetScreenDepthForTesting(int bits);

}  // namespace tarnel::bars
