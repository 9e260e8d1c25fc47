// Colour reduction: a bitmap as a DIB file image at a chosen depth, and the
// six ways of reducing true-colour pixels to 256 palette colours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics/bitmap.h"

namespace tarnel::controls {

enum class TReductionMethod : uint8_t { Histogram, MedianCut, Cube784, Cube666, Triple, Grayscale };

// One palette entry as a DIB stores it.
struct TPaletteQuad {
  uint8_t Blue = 0, Green = 0, Red = 0, Reserved = 0;
};
using TReducedPalette = std::array<TPaletteQuad, 256>;

// Reduces bottom-up 24-bit lines (blue, green, red) to 8-bit indexes.
// The palette gets 256 entries; the result is the number of colours the
// method says it used (0 when it does not say).
int ReduceColors(const uint8_t* pixels24, size_t line24, int width, int height, uint8_t* indexes, size_t line8,
                 TReductionMethod method, TReducedPalette& palette);

// The DIB file image (file header, info header, palette, pixels) of a
// bitmap at 1, 4, 8 or 24 bits per pixel. A bitmap without an image
// raises EInvalidGraphic "Bitmap image is not valid"; another depth shows
// "Function not yet implemented" and aborts silently.
std::vector<uint8_t> ConvertBitmapToDIB(TBitmap* bitmap, TPixelFormat format, TReductionMethod method);

// The bytes of one scan line: Pixels * Bits rounded up to Alignment bits.
int ScanLineBytes(int pixels, int bits, int alignment);

// Start-up: the nearest-level tables of the colour cubes.
void InitColorReduction();

}  // namespace tarnel::controls
