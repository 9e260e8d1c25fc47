// Colour reduction of true-colour bitmaps: popularity histogram, median
// cut, two colour cubes, the triple pattern and grayscale.
#include "controls/gif/colorreduction.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "controls/system/systemfacts.h"
#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

namespace tarnel::controls {

namespace {

// Turns a bitmap into the bytes of a DIB file, working out palette and pixel indexes itself when 8
// bits are asked for. ConvertBitmapToDIB saves the bitmap as it is if it already has the wanted
// format and grayscale is not asked for, and leaves the other depths to the platform. For 8 bits
// Read24 fetches 24-bit lines and ReduceColors hands them to one reducer, which fills palette and
// indexes in place through a TPixelGrid. Only the cubes need the nearest-level tables, which are
// shared between calls and filled on first use at the latest.
constexpr uint8_t Levels4[] = {0, 85, 170, 255};
constexpr uint8_t Levels6[] = {0, 51, 102, 153, 204, 255};
constexpr uint8_t Levels7[] = {0, 43, 85, 128, 170, 213, 255};
constexpr uint8_t Levels8[] = {0, 36, 73, 109, 146, 182, 219, 255};

struct TLevelTables {
  uint8_t Near4[256], Near6[256], Near7[256], Near8[256];
};
TLevelTables GLevels;
bool GLevelsReady = false;

// Maps each byte value to the position of its closest level, not to the level itself. The
// comparison is strict, so a tie keeps the lower level: 64 is 21 away from both 43 and 85 in
// Levels7 and gets position 1.
template <size_t N>
void FillNearest(uint8_t (&table)[256], const uint8_t (&levels)[N]) {
  for (int v = 0; v < 256; ++v) {
    int best = 0;
    for (int i = 1; i < static_cast<int>(N); ++i)
      if (std::abs(v - levels[i]) < std::abs(v - levels[best])) best = i;
    table[v] = static_cast<uint8_t>(best);
  }
}

const TLevelTables& Levels() {
  if (!GLevelsReady) InitColorReduction();
  return GLevels;
}

// A view of the source and target buffers; it owns neither. Both line sizes include the padding at
// the end of a line, so they can exceed Width * 3 and Width. Coordinates are not checked, and y =
// 0 is the bottom line.
struct TPixelGrid {
  const uint8_t* Pixels;
  size_t Line24;
  uint8_t* Indexes;
  size_t Line8;
  int Width;
  int Height;
  const uint8_t* Pixel(int x, int y) const { return Pixels + static_cast<size_t>(y) * Line24 + static_cast<size_t>(x) * 3; }
  uint8_t& Index(int x, int y) const { return Indexes[static_cast<size_t>(y) * Line8 + static_cast<size_t>(x)]; }
};

// --- Popularity histogram ------------------------------------------------------------

constexpr int HistogramSlots = 5191;
// Keeps the table at most about 40 percent full (2049 of 5191 slots), so a probe in Find meets an
// empty slot and ends. Entry numbers also stay far below the empty mark 0xFFFF.
constexpr int HistogramMax = 2049;

struct THistEntry {
  uint8_t Blue, Green, Red;
  int32_t Count;
  uint8_t PaletteIndex;
};

// An open-addressed hash table: FSlots holds positions in FEntries, and FEntries keeps the colours
// in the order they were first seen. Clear must reset both, or slots would point at entries that
// are gone.
class THistogram {
public:
  THistogram() : FSlots(HistogramSlots, 0xFFFF) { FEntries.reserve(HistogramMax); }
  void Clear() {
    std::fill(FSlots.begin(), FSlots.end(), uint16_t(0xFFFF));
    FEntries.clear();
  }
  // The entry of a masked colour; -1 when the table is full.
  int Find(uint8_t r, uint8_t g, uint8_t b, bool add) {
    // The product is at most 510 * 510 * 510 = 132651000, which fits an int. It is the same for
    // any order of the three values, so such colours collide and are told apart by the probing
    // below.
    unsigned h = static_cast<unsigned>(((r + g) * (b + g) * (r + b)) % HistogramSlots);
    while (FSlots[h] != 0xFFFF) {
      THistEntry& e = FEntries[FSlots[h]];
      if (e.Red == r && e.Green == g && e.Blue == b) return FSlots[h];
      if (++h == HistogramSlots) h = 0;
    }
    // An absent colour also gives -1 when `add` is false. A colour already stored is found above
    // even when the table is full.
    if (!add || static_cast<int>(FEntries.size()) >= HistogramMax) return -1;
    FSlots[h] = static_cast<uint16_t>(FEntries.size());
    FEntries.push_back(THistEntry{b, g, r, 0, 0});
    return FSlots[h];
  }
  std::vector<THistEntry>& Entries() { return FEntries; }

private:
  std::vector<uint16_t> FSlots;
  std::vector<THistEntry> FEntries;
};

// Counts masked colours, makes the 256 most frequent the palette and maps the remaining ones to
// their nearest palette colour. The result 0 means that no number of colours is reported.
int ReduceByHistogram(const TPixelGrid& grid, TReducedPalette& palette) {
  const int wanted = 256;
  uint8_t maskR = 255, maskG = 255, maskB = 255;
  THistogram histogram;
  // Starts over with coarser colours until all distinct ones fit. It ends at the latest with 4
  // bits of red, 4 of green and 3 of blue, since these give 2048 colours and the table holds 2049.
  for (;;) {
    bool full = false;
    for (int y = 0; y < grid.Height && !full; ++y)
      for (int x = 0; x < grid.Width; ++x) {
        const uint8_t* p = grid.Pixel(x, y);
        int e = histogram.Find(p[2] & maskR, p[1] & maskG, p[0] & maskB, true);
        if (e < 0) {
          full = true;
          break;
        }
        ++histogram.Entries()[static_cast<size_t>(e)].Count;
      }
    if (!full) break;
    // Drops one low bit per pass in the order blue, red, green. From 255 for all three, blue
    // becomes 254 first, then red, because blue is now below it, then green, because red is below
    // it; after that blue's turn comes again.
    if (maskR < maskG) maskG = static_cast<uint8_t>(maskG << 1);
    else if (maskB < maskR) maskR = static_cast<uint8_t>(maskR << 1);
    else maskB = static_cast<uint8_t>(maskB << 1);
    histogram.Clear();
  }
  auto& entries = histogram.Entries();
  int chosen = 0;
  // Each turn takes the entry with the highest count and sets its count to 0, which marks it as
  // chosen for the searches and the mapping below. Equal counts go to the colour seen first. With
  // fewer than 256 colours the loop stops early.
  for (; chosen < wanted; ++chosen) {
    int best = -1;
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].Count > 0 && (best < 0 || entries[i].Count > entries[static_cast<size_t>(best)].Count))
        best = static_cast<int>(i);
    if (best < 0) break;
    THistEntry& e = entries[static_cast<size_t>(best)];
    palette[static_cast<size_t>(chosen)] = TPaletteQuad{e.Blue, e.Green, e.Red, 0};
    e.Count = 0;
    e.PaletteIndex = static_cast<uint8_t>(chosen);
  }
  for (int i = chosen; i < 256; ++i) palette[static_cast<size_t>(i)] = TPaletteQuad{128, 128, 128, 0};
  for (auto& e : entries) {
    if (e.Count == 0) continue;
    int best = 0;
    long bestDistance = -1;
    // Searches the chosen colours only, so the gray filler behind them is never assigned to a
    // pixel.
    for (int i = 0; i < chosen; ++i) {
      const TPaletteQuad& q = palette[static_cast<size_t>(i)];
      long dr = e.Red - q.Red, dg = e.Green - q.Green, db = e.Blue - q.Blue;
      long d = dr * dr + dg * dg + db * db;
      if (bestDistance < 0 || d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    e.PaletteIndex = static_cast<uint8_t>(best);
  }
  for (int y = 0; y < grid.Height; ++y)
    for (int x = 0; x < grid.Width; ++x) {
      const uint8_t* p = grid.Pixel(x, y);
      // The masks must be those of the last counting pass; with them each pixel finds the entry it
      // was counted under.
      int e = histogram.Find(p[2] & maskR, p[1] & maskG, p[0] & maskB, false);
      grid.Index(x, y) = e >= 0 ? entries[static_cast<size_t>(e)].PaletteIndex : 0;
    }
  return 0;
}

// --- Median cut --------------------------------------------------------------------------

struct TCell {
  uint8_t Value[3];  // red, green, blue: the top four bits
  int32_t Count = 0;
  int Box = 0;
};

// Lower and Extent are on the 0 to 255 scale, while cell values run from 0 to 15, hence the factor
// 16 where a box is split. Cells holds positions in the table of 4096 cells.
struct TBox {
  int Lower[3] = {0, 0, 0};
  int Extent[3] = {255, 255, 255};
  int32_t PixelCount = 0;
  std::vector<int> Cells;
};

// Sorts the positions from `begin` up to but not including `end` by one colour component:
// insertion for fewer than 8 cells, otherwise partition and recursion. Cells of equal value do not
// keep their order.
void SortCells(std::vector<int>& cells, int begin, int end, const std::vector<TCell>& all, int axis) {
  int n = end - begin;
  if (n < 2) return;
  auto value = [&](int pos) { return all[static_cast<size_t>(cells[static_cast<size_t>(pos)])].Value[axis]; };
  if (n < 8) {
    // Each cell goes before the earlier cells whose value is not below it.
    for (int i = begin + 1; i < end; ++i) {
      int cell = cells[static_cast<size_t>(i)];
      uint8_t v = all[static_cast<size_t>(cell)].Value[axis];
      int j = i;
      while (j > begin && value(j - 1) >= v) {
        cells[static_cast<size_t>(j)] = cells[static_cast<size_t>(j - 1)];
        --j;
      }
      cells[static_cast<size_t>(j)] = cell;
    }
    return;
  }
  // Both scans also stop at cells equal to the pivot, which keeps the parts even when many cells
  // share a value: eight equal cells are split four and four.
  uint8_t pivot = value(begin + n / 2);
  int i = begin, j = end - 1;
  for (;;) {
    while (value(i) < pivot) ++i;
    while (value(j) > pivot) --j;
    if (j <= i) break;
    std::swap(cells[static_cast<size_t>(i)], cells[static_cast<size_t>(j)]);
    ++i;
    --j;
  }
  // `i` is still at `begin` only if the first cell holds the pivot and all others are greater.
  // Without this step the second call would get the same range again and never end.
  if (i == begin) i = begin + 1;  // both parts must shrink
  SortCells(cells, begin, i, all, axis);
  SortCells(cells, i, end, all, axis);
}

// Groups the pixels into 4096 cells by the top four bits of each component, then splits boxes of
// cells until there are 256 or none has two cells left. Each box gives one palette colour.
int ReduceByMedianCut(const TPixelGrid& grid, TReducedPalette& palette) {
  const int wanted = 256;
  std::vector<TCell> cells(4096);
  for (int i = 0; i < 4096; ++i) {
    cells[static_cast<size_t>(i)].Value[0] = static_cast<uint8_t>(i >> 8);
    cells[static_cast<size_t>(i)].Value[1] = static_cast<uint8_t>((i >> 4) & 15);
    cells[static_cast<size_t>(i)].Value[2] = static_cast<uint8_t>(i & 15);
  }
  auto cellOf = [](const uint8_t* p) { return ((p[2] >> 4) << 8) | ((p[1] >> 4) << 4) | (p[0] >> 4); };
  for (int y = 0; y < grid.Height; ++y)
    for (int x = 0; x < grid.Width; ++x) ++cells[static_cast<size_t>(cellOf(grid.Pixel(x, y)))].Count;
  std::vector<TBox> boxes(1);
  for (int i = 0; i < 4096; ++i)
    if (cells[static_cast<size_t>(i)].Count > 0) {
      boxes[0].Cells.push_back(i);
      boxes[0].PixelCount += cells[static_cast<size_t>(i)].Count;
    }
  while (static_cast<int>(boxes.size()) < wanted) {
    // Takes the longest side among the boxes that can still be split. Ties go to the earlier box,
    // then to red before green before blue.
    int bestBox = -1, bestAxis = 0, bestExtent = -1;
    for (size_t b = 0; b < boxes.size(); ++b) {
      if (boxes[b].Cells.size() < 2) continue;
      for (int axis = 0; axis < 3; ++axis)
        if (boxes[b].Extent[axis] > bestExtent) {
          bestExtent = boxes[b].Extent[axis];
          bestBox = static_cast<int>(b);
          bestAxis = axis;
        }
    }
    if (bestBox < 0) break;
    TBox& box = boxes[static_cast<size_t>(bestBox)];
    SortCells(box.Cells, 0, static_cast<int>(box.Cells.size()), cells, bestAxis);
    int32_t half = box.PixelCount / 2;
    // Cuts near half of the pixels but leaves at least one cell on either side. Counts of 10, 5, 5
    // and 20 have a half of 20, so the first three cells stay and the last one moves to the new
    // box.
    size_t split = 1;
    int32_t running = cells[static_cast<size_t>(box.Cells[0])].Count;
    while (split + 1 < box.Cells.size() && running + cells[static_cast<size_t>(box.Cells[split])].Count <= half) {
      running += cells[static_cast<size_t>(box.Cells[split])].Count;
      ++split;
    }
    TBox upper;
    upper.Cells.assign(box.Cells.begin() + static_cast<ptrdiff_t>(split), box.Cells.end());
    box.Cells.resize(split);
    upper.PixelCount = box.PixelCount - running;
    box.PixelCount = running;
    std::copy(std::begin(box.Lower), std::end(box.Lower), upper.Lower);
    std::copy(std::begin(box.Extent), std::end(box.Extent), upper.Extent);
    int bound = 16 * cells[static_cast<size_t>(upper.Cells.front())].Value[bestAxis];
    // Needs the old extent of `box`, so it must run before that is overwritten below. If the first
    // box is cut on red between values 7 and 8, the bound is 128, the upper extent 255 - 128 = 127
    // and the lower one 7 * 16 = 112.
    upper.Extent[bestAxis] = std::max(0, box.Lower[bestAxis] + box.Extent[bestAxis] - bound);
    upper.Lower[bestAxis] = bound;
    box.Extent[bestAxis] = std::max(0, 16 * cells[static_cast<size_t>(box.Cells.back())].Value[bestAxis] - box.Lower[bestAxis]);
    // May move the boxes in memory, after which the reference `box` is no longer valid; nothing
    // may use it from here on.
    boxes.push_back(std::move(upper));
  }
  for (size_t b = 0; b < 256; ++b) palette[b] = TPaletteQuad{0, 0, 0, 0};
  for (size_t b = 0; b < boxes.size(); ++b) {
    const TBox& box = boxes[b];
    if (box.Cells.empty()) continue;  // an image without pixels: no mean to take
    int sum[3] = {0, 0, 0};
    for (int c : box.Cells) {
      cells[static_cast<size_t>(c)].Box = static_cast<int>(b);
      for (int a = 0; a < 3; ++a) sum[a] += cells[static_cast<size_t>(c)].Value[a];
    }
    int n = static_cast<int>(box.Cells.size());
    int mean[3];
    // Averages the cells without regard to their pixel counts. The 15 lets a single cell of value
    // 15 reach 255; a single cell of value 0 gives 15, which the next line turns into black.
    for (int a = 0; a < 3; ++a) mean[a] = ((sum[a] * 16) | 15) / n;
    if (mean[0] <= 16 && mean[1] <= 16 && mean[2] <= 16) mean[0] = mean[1] = mean[2] = 0;
    palette[b] = TPaletteQuad{static_cast<uint8_t>(std::min(mean[2], 255)), static_cast<uint8_t>(std::min(mean[1], 255)),
                              static_cast<uint8_t>(std::min(mean[0], 255)), 0};
  }
  for (int y = 0; y < grid.Height; ++y)
    for (int x = 0; x < grid.Width; ++x)
      grid.Index(x, y) = static_cast<uint8_t>(cells[static_cast<size_t>(cellOf(grid.Pixel(x, y)))].Box);
  // The first box exists even without pixels, so an empty image has to report 0 here.
  return grid.Width > 0 && grid.Height > 0 ? static_cast<int>(boxes.size()) : 0;
}

// --- Fixed palettes --------------------------------------------------------------------------

int ReduceByCube(const TPixelGrid& grid, TReducedPalette& palette, bool cube784) {
  const TLevelTables& t = Levels();
  for (auto& q : palette) q = TPaletteQuad{128, 128, 128, 0};
  if (cube784) {
    for (int r = 0; r < 7; ++r)
      for (int g = 0; g < 8; ++g)
        for (int b = 0; b < 4; ++b) palette[static_cast<size_t>(r * 32 + g * 4 + b)] = TPaletteQuad{Levels4[b], Levels8[g], Levels7[r], 0};
  } else {
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) palette[static_cast<size_t>(r * 36 + g * 6 + b)] = TPaletteQuad{Levels6[b], Levels6[g], Levels6[r], 0};
  }
  for (int y = 0; y < grid.Height; ++y)
    for (int x = 0; x < grid.Width; ++x) {
      const uint8_t* p = grid.Pixel(x, y);
      // The weights must match the palette layout above. Red 200, green 100 and blue 50 give
      // positions 5, 3 and 1 in the 7-8-4 cube, so index 5 * 32 + 3 * 4 + 1 = 173, which shows
      // 213, 109, 85.
      grid.Index(x, y) = cube784 ? static_cast<uint8_t>(t.Near7[p[2]] * 32 + t.Near8[p[1]] * 4 + t.Near4[p[0]])
                                 : static_cast<uint8_t>(t.Near6[p[2]] * 36 + t.Near6[p[1]] * 6 + t.Near6[p[0]]);
    }
  return cube784 ? 224 : 216;
}

// Keeps a single component of each pixel, so three neighbours in a line together show red, green
// and blue. A red of 201 becomes index 50, which shows 200; entries from 192 on stay black and
// unused.
int ReduceByTriple(const TPixelGrid& grid, TReducedPalette& palette) {
  for (auto& q : palette) q = TPaletteQuad{0, 0, 0, 0};
  for (int k = 0; k < 64; ++k) {
    auto v = static_cast<uint8_t>(4 * k);
    palette[static_cast<size_t>(k)] = TPaletteQuad{0, 0, v, 0};
    palette[static_cast<size_t>(64 + k)] = TPaletteQuad{0, v, 0, 0};
    palette[static_cast<size_t>(128 + k)] = TPaletteQuad{v, 0, 0, 0};
  }
  for (int y = 0; y < grid.Height; ++y)
    for (int x = 0; x < grid.Width; ++x) {
      const uint8_t* p = grid.Pixel(x, y);
      switch ((x + y) % 3) {
        case 0: grid.Index(x, y) = static_cast<uint8_t>(p[2] >> 2); break;
        case 1: grid.Index(x, y) = static_cast<uint8_t>(64 + (p[1] >> 2)); break;
        default: grid.Index(x, y) = static_cast<uint8_t>(128 + (p[0] >> 2)); break;
      }
    }
  return 0;
}

int ReduceToGray(const TPixelGrid& grid, TReducedPalette& palette) {
  for (int i = 0; i < 256; ++i) {
    auto v = static_cast<uint8_t>(i);
    palette[static_cast<size_t>(i)] = TPaletteQuad{v, v, v, 0};
  }
  for (int y = 0; y < grid.Height; ++y)
    for (int x = 0; x < grid.Width; ++x) {
      const uint8_t* p = grid.Pixel(x, y);
      // The weights add up to 256, so white stays 255 after the shift. Red 200, green 100 and blue
      // 50 give 31850, which is gray 124.
      grid.Index(x, y) = static_cast<uint8_t>((77 * p[2] + 150 * p[1] + 29 * p[0]) >> 8);
    }
  return 0;
}

void TMemoryStreamBytes(TBitmap* bitmap, std::vector<uint8_t>& out) {
  TMemoryStream stream;
  bitmap->SaveToStream(stream);
  const auto* p = static_cast<const uint8_t*>(stream.Memory());
  out.assign(p, p + stream.Size());
}

[[noreturn]] void InvalidBitmap() { throw EInvalidGraphic("Bitmap image is not valid"); }

// The bitmap's pixels as bottom-up 24-bit lines.
std::vector<uint8_t> Read24(TBitmap* bitmap, int& width, int& height, size_t& line) {
  HBITMAP handle = bitmap->Handle();
  BITMAP info{};
  if (!handle || GetObjectW(handle, sizeof info, &info) == 0) InvalidBitmap();
  width = info.bmWidth;
  height = info.bmHeight;
  // Must equal the 32-bit aligned line size GetDIBits writes, or the lines would shift: 5 pixels
  // are 120 bits, rounded up to 128, so 16 bytes.
  line = static_cast<size_t>(ScanLineBytes(width, 24, 32));
  std::vector<uint8_t> pixels(line * static_cast<size_t>(height));
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  // A positive height asks for bottom-up lines, the order the reducers and the DIB file use.
  bi.bmiHeader.biHeight = height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  HDC dc = CreateCompatibleDC(nullptr);
  int lines = GetDIBits(dc, handle, 0, static_cast<UINT>(height), pixels.data(), &bi, DIB_RGB_COLORS);
  // Released before the result is checked, so a failed read does not leak the device context.
  DeleteDC(dc);
  if (lines == 0 && height > 0) InvalidBitmap();
  return pixels;
}

} // namespace

// The flag is set after all four tables are filled. Calling this again writes the same values.
void InitColorReduction() {
  FillNearest(GLevels.Near4, Levels4);
  FillNearest(GLevels.Near6, Levels6);
  FillNearest(GLevels.Near7, Levels7);
  FillNearest(GLevels.Near8, Levels8);
  GLevelsReady = true;
}

// The masking works only for an alignment that is a power of two. 10 pixels of 1 bit aligned to 32
// give 41, masked to 32, so 4 bytes; the 64-bit sum keeps wide lines from overflowing before the
// division.
int ScanLineBytes(int pixels, int bits, int alignment) {
  int64_t total = int64_t(pixels) * bits + alignment - 1;
  total &= ~int64_t(alignment - 1);
  return static_cast<int>(total / 8);
}

int ReduceColors(const uint8_t* pixels24, size_t line24, int width, int height, uint8_t* indexes, size_t line8,
                 TReductionMethod method, TReducedPalette& palette) {
  TPixelGrid grid{pixels24, line24, indexes, line8, width, height};
  switch (method) {
    case TReductionMethod::Histogram: return ReduceByHistogram(grid, palette);
    case TReductionMethod::MedianCut: return ReduceByMedianCut(grid, palette);
    case TReductionMethod::Cube784: return ReduceByCube(grid, palette, true);
    case TReductionMethod::Cube666: return ReduceByCube(grid, palette, false);
    case TReductionMethod::Triple: return ReduceByTriple(grid, palette);
    case TReductionMethod::Grayscale: return ReduceToGray(grid, palette);
  }
  // Reached only by a value outside the enumeration, as a cast from a number can produce.
  throw EInvalidOperation("Unknown colour reduction method " + std::to_string(static_cast<int>(method)));
}

std::vector<uint8_t> ConvertBitmapToDIB(TBitmap* bitmap, TPixelFormat format, TReductionMethod method) {
  if (!bitmap || !bitmap->HandleAllocated() || bitmap->Empty()) InvalidBitmap();
  std::vector<uint8_t> out;
  // Grayscale cannot take this shortcut, because an 8-bit bitmap may still hold colours. Any other
  // method has no effect on a bitmap already in the wanted format.
  if (bitmap->PixelFormat() == format && method != TReductionMethod::Grayscale) {
    TMemoryStreamBytes(bitmap, out);
    return out;
  }
  if (format != pf1bit && format != pf4bit && format != pf8bit && format != pf24bit) StopNotImplemented();
  int width = 0, height = 0;
  size_t line24 = 0;
  std::vector<uint8_t> pixels = Read24(bitmap, width, height, line24);
  int bits = format == pf1bit ? 1 : format == pf4bit ? 4 : format == pf8bit ? 8 : 24;
  if (bits != 8) {
    // The system reduces the colours for 1 and 4 bits.
    TBitmap copy;
    copy.Assign(bitmap);
    copy.SetPixelFormat(format);
    TMemoryStreamBytes(&copy, out);
    return out;
  }
  size_t line8 = static_cast<size_t>(ScanLineBytes(width, 8, 32));
  size_t imageSize = line8 * static_cast<size_t>(height);
  size_t headerSize = 40 + 4 * 256;
  // The zero fill supplies the fields not set below, among them the compression (none) and the
  // padding of each line. An image of 5 x 2 takes 14 + 1064 + 2 * 8 = 1094 bytes.
  out.assign(14 + headerSize + imageSize, 0);
  TReducedPalette palette{};
  int used = ReduceColors(pixels.data(), line24, width, height, out.data() + 14 + headerSize, line8, method, palette);
  uint8_t* p = out.data();
  // Copies bytes because the fields at 2, 10 and so on are not aligned for a 32-bit write.
  auto put32 = [](uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); };
  p[0] = 'B';
  p[1] = 'M';
  put32(p + 2, static_cast<uint32_t>(out.size()));
  put32(p + 10, static_cast<uint32_t>(14 + headerSize));
  put32(p + 14, 40);
  put32(p + 18, static_cast<uint32_t>(width));
  put32(p + 22, static_cast<uint32_t>(height));
  p[26] = 1;
  p[28] = 8;
  put32(p + 34, static_cast<uint32_t>(imageSize));
  // This is the count of important colours, where 0 means all. The count of used colours at 46
  // stays 0, which stands for the full 256 entries, so the pixels start at 1078 whatever the
  // method returns.
  put32(p + 50, static_cast<uint32_t>(used));
  std::memcpy(p + 54, palette.data(), 1024);
  return out;
}

}  // namespace tarnel::controls
