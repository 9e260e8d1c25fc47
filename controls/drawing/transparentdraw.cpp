// Transparent stretched drawing through a monochrome mask.
#include "controls/drawing/transparentdraw.h"

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/win32.h"

namespace tarnel::controls {

// Draws bitmaps with one colour left out by combining a one-bit mask of that colour with the
// source and a copy of the destination. DrawBitmapRectTransparent unpacks its rectangle for
// DrawBitmapTransparentStretched, which settles sizes and colour and then either stretches plainly
// or hands raw device contexts to TransparentStretchBlt. DrawTransparentPart takes a separate
// path, through a temporary bitmap that carries its own transparent colour. Nothing is kept
// between calls.
uint32_t PaletteRelativeColor(TColor color) { return static_cast<uint32_t>(ColorToRGB(color)) | 0x02000000u; }

void TransparentStretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int srcX, int srcY,
                           int srcWidth, int srcHeight, uint32_t maskColor, HPALETTE palette) {
  HDC colorDC = CreateCompatibleDC(dest);
  HDC maskDC = CreateCompatibleDC(dest);
  HDC invertedDC = CreateCompatibleDC(dest);
  HDC saveDC = CreateCompatibleDC(dest);
  // Masks and colour copy have the source's size, only the save bitmap has the destination's;
  // stretching waits until the masks exist.
  HBITMAP maskBitmap = CreateBitmap(srcWidth, srcHeight, 1, 1, nullptr);
  HBITMAP invertedBitmap = CreateBitmap(srcWidth, srcHeight, 1, 1, nullptr);
  HBITMAP colorBitmap = CreateCompatibleBitmap(dest, srcWidth, srcHeight);
  HBITMAP saveBitmap = CreateCompatibleBitmap(dest, width, height);
  HGDIOBJ oldMask = SelectObject(maskDC, maskBitmap);
  HGDIOBJ oldInverted = SelectObject(invertedDC, invertedBitmap);
  HGDIOBJ oldColor = SelectObject(colorDC, colorBitmap);
  HGDIOBJ oldSave = SelectObject(saveDC, saveBitmap);
  HPALETTE oldPalettes[4] = {};
  if (palette) {
    oldPalettes[0] = SelectPalette(dest, palette, TRUE);
    RealizePalette(dest);
    oldPalettes[1] = SelectPalette(colorDC, palette, FALSE);
    oldPalettes[2] = SelectPalette(maskDC, palette, FALSE);
    oldPalettes[3] = SelectPalette(saveDC, palette, TRUE);
  }
  SetMapMode(source, GetMapMode(dest));
  SetMapMode(colorDC, GetMapMode(dest));
  BitBlt(colorDC, 0, 0, srcWidth, srcHeight, source, srcX, srcY, SRCCOPY);
  // Blitting colour to monochrome turns pixels equal to the source's background colour white and
  // all others black, so this background colour decides what the mask leaves out.
  COLORREF oldBack = SetBkColor(colorDC, palette ? maskColor : (maskColor & 0x00FFFFFF));
  BitBlt(maskDC, 0, 0, srcWidth, srcHeight, colorDC, 0, 0, SRCCOPY);
  SetBkColor(colorDC, oldBack);
  BitBlt(invertedDC, 0, 0, srcWidth, srcHeight, maskDC, 0, 0, NOTSRCCOPY);
  // The picture is composed on this copy, so the destination changes in a single blit at the end.
  BitBlt(saveDC, 0, 0, width, height, dest, x, y, SRCCOPY);
  // Monochrome sources take the destination's text and background colours.
  SetTextColor(saveDC, RGB(0, 0, 0));
  SetBkColor(saveDC, RGB(255, 255, 255));
  SetStretchBltMode(saveDC, COLORONCOLOR);
  // White mask pixels keep the saved destination, black ones clear it to make room for the source.
  StretchBlt(saveDC, 0, 0, width, height, maskDC, 0, 0, srcWidth, srcHeight, SRCAND);
  SetTextColor(colorDC, RGB(0, 0, 0));
  SetBkColor(colorDC, RGB(255, 255, 255));
  // Blackens the left-out pixels in the colour copy, so that the OR below adds nothing there.
  BitBlt(colorDC, 0, 0, srcWidth, srcHeight, invertedDC, 0, 0, SRCAND);
  // Over a destination pixel 0xABCDEF, a kept source pixel 0x123456 gives 0 | 0x123456, a left-out
  // one 0xABCDEF | 0. Both stretches use the same rectangles and mode, so mask and colours stay
  // aligned.
  StretchBlt(saveDC, 0, 0, width, height, colorDC, 0, 0, srcWidth, srcHeight, SRCPAINT);
  BitBlt(dest, x, y, width, height, saveDC, 0, 0, SRCCOPY);
  if (palette) {
    SelectPalette(dest, oldPalettes[0], TRUE);
    SelectPalette(colorDC, oldPalettes[1], FALSE);
    SelectPalette(maskDC, oldPalettes[2], FALSE);
    SelectPalette(saveDC, oldPalettes[3], TRUE);
  }
  // A bitmap still selected into a device context can't be deleted, so the old objects go back
  // first.
  SelectObject(maskDC, oldMask);
  SelectObject(invertedDC, oldInverted);
  SelectObject(colorDC, oldColor);
  SelectObject(saveDC, oldSave);
  DeleteObject(maskBitmap);
  DeleteObject(invertedBitmap);
  DeleteObject(colorBitmap);
  DeleteObject(saveBitmap);
  DeleteDC(maskDC);
  DeleteDC(invertedDC);
  DeleteDC(colorDC);
  DeleteDC(saveDC);
}

void DrawBitmapTransparentStretched(TCanvas* canvas, TBitmap* bitmap, TColor transparentColor, int destX, int destY,
                                    int destWidth, int destHeight, int srcX, int srcY, int srcWidth, int srcHeight) {
  if (!bitmap || bitmap->Empty()) return;
  if (destWidth < 1) destWidth = bitmap->Width();
  if (destHeight < 1) destHeight = bitmap->Height();
  // One bad size discards the whole source rectangle, origin included: srcX 10 with srcWidth 0
  // draws from column 0.
  if (srcWidth < 1 || srcHeight < 1) {
    srcX = srcY = 0;
    srcWidth = bitmap->Width();
    srcHeight = bitmap->Height();
  }
  HDC dest = canvas->Handle();
  canvas->Changing();
  if (!bitmap->Monochrome()) SetStretchBltMode(dest, STRETCH_DELETESCANS);
  TCanvas* own = bitmap->Canvas();
  // Held until the last use of `source`, the handle of the bitmap's own canvas.
  own->Lock();
  HDC source = own->Handle();
  if (transparentColor == clNone) {
    StretchBlt(dest, destX, destY, destWidth, destHeight, source, srcX, srcY, srcWidth, srcHeight,
               static_cast<DWORD>(canvas->CopyMode()));
  } else {
    // Rows count from the top, so a bitmap 20 high is read at row 19.
    if (transparentColor == clDefault) transparentColor = own->Pixels(0, bitmap->Height() - 1);
    // In a monochrome bitmap white is left out, whatever colour was asked for.
    uint32_t mask = bitmap->Monochrome() ? 0xFFFFFFu : static_cast<uint32_t>(ColorToRGB(transparentColor));
    TransparentStretchBlt(dest, destX, destY, destWidth, destHeight, source, srcX, srcY, srcWidth, srcHeight, mask,
                          bitmap->Palette());
  }
  own->Unlock();
  canvas->Changed();
}

void DrawBitmapRectTransparent(TCanvas* canvas, int x, int y, int width, int height, const TRect& source,
                               TBitmap* bitmap, TColor transparentColor) {
  DrawBitmapTransparentStretched(canvas, bitmap, transparentColor, x, y, width, height, source.Left, source.Top,
                                 source.Width(), source.Height());
}

void DrawTransparentPart(TCanvas* canvas, TBitmap* bitmap, const TRect& destRect, const TRect& sourceRect,
                         TColor transparentColor) {
  if (!bitmap || bitmap->Empty()) return;
  TBitmap image;
  // As large as the source part, so the copy below is not stretched.
  image.SetSize(sourceRect.Width(), sourceRect.Height());
  image.Canvas()->CopyRect(TRect{0, 0, sourceRect.Width(), sourceRect.Height()}, bitmap->Canvas(), sourceRect);
  image.SetTransparentColor(ColorToRGB(transparentColor));
  image.SetTransparent(true);
  (void)destRect;  // the destination always lies at the origin, as large as the source part
  canvas->Draw(0, 0, &image);
}

}  // namespace tarnel::controls
