// Transparent copies: masks made from a transparent colour and the masked
// (stretching) copy that leaves the destination showing where the mask is
// set. Include after "platform/win32.h".
#pragma once

#include "platform/graphics/geometry.h"
#include "platform/win32.h"

// A monochrome device bitmap of the image's size, 1 (white) where the
// image's pixel has exactly the RGB value `transparent`. The image must
// not be selected into a device context.
HBITMAP CreateMaskBitmap(HBITMAP image, COLORREF transparent);

// Copies `s` of `source` stretched to `d` of `dest`, except where the
// monochrome `mask` (in the source's coordinates) is 1. Colour sources are
// stretched by deleting scan lines, so the mask and the image always take
// the same pixels.
void TransparentStretchBlt(HDC dest, const TRect& d, HDC source, const TRect& s, HDC mask);
