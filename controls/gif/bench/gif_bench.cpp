// Decoding speed of large GIFs beside giflib (compiled from Debian's source
// package) and a plain floor, on the same bytes in the same run. Run by
// hand: gif_bench.exe [rounds]. The pictures are made here with our encoder:
// one photo-like frame of 1600 x 1200 and an animation of 200 frames. Both
// decoders do the same work: every frame decoded, one after the other, into
// one buffer used again for each (ours a device-independent bitmap, giflib
// its raster of colour indices).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "controls/controlsmodule.h"
#include "controls/gif/gifimage.h"
#include "platform/classes/streams.h"
#include "platform/controls/platformstartup.h"
#include "platform/graphics/bitmap.h"
#include "platform/testing/benchclock.h"

using namespace tarnel::controls;

extern "C" {
#include "gif_lib.h"
}

namespace {
using Clock = std::chrono::steady_clock;

std::vector<uint8_t> Save(TGIFImage& image) {
  TMemoryStream stream;
  image.SaveToStream(stream);
  const auto* p = static_cast<const uint8_t*>(stream.Memory());
  return std::vector<uint8_t>(p, p + stream.Size());
}

// Smooth gradients with grain, as a photograph reduced to 256 colours.
std::vector<uint8_t> PhotoLike() {
  const int w = 1600, h = 1200;
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf8bit);
  bitmap.SetSize(w, h);
  uint32_t seed = 7;
  for (int y = 0; y < h; ++y) {
    auto* line = static_cast<uint8_t*>(bitmap.ScanLine(y));
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      int v = (x * 3 + y * 2) / 25 + static_cast<int>((seed >> 28) & 7);
      line[x] = static_cast<uint8_t>(v & 255);
    }
  }
  TGIFImage image;
  image.AppendFrame(&bitmap);
  return Save(image);
}

std::vector<uint8_t> ManyFrames() {
  const int w = 320, h = 240, frames = 200;
  TGIFImage image;
  for (int f = 0; f < frames; ++f) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf8bit);
    bitmap.SetSize(w, h);
    for (int y = 0; y < h; ++y) {
      auto* line = static_cast<uint8_t*>(bitmap.ScanLine(y));
      for (int x = 0; x < w; ++x) line[x] = static_cast<uint8_t>(((x + f * 3) / 8 + (y / 16)) & 63);
    }
    image.AppendFrame(&bitmap);
  }
  image.SetLooping(true);
  return Save(image);
}

size_t OursDecode(const std::vector<uint8_t>& gif) {
  TGIFImage image;
  image.ReadGIF(gif.data(), gif.size(), false);
  size_t total = 0;
  std::vector<uint8_t> dib;
  for (int i = 0; i < image.FrameCount(); ++i) {
    image.Frames(i)->DecodeToDIB(dib);
    total += dib.size();
  }
  return total;
}

struct TMemoryInput {
  const uint8_t* Data;
  size_t Size;
  size_t Pos;
};

int ReadMemory(GifFileType* file, GifByteType* buffer, int count) {
  auto* in = static_cast<TMemoryInput*>(file->UserData);
  size_t n = std::min(static_cast<size_t>(count), in->Size - in->Pos);
  std::memcpy(buffer, in->Data + in->Pos, n);
  in->Pos += n;
  return static_cast<int>(n);
}

// Frame by frame through giflib's record calls, each frame's raster into
// the one buffer; extensions read past. (DGifSlurp would keep every frame's
// raster instead.)
size_t GiflibDecode(const std::vector<uint8_t>& gif) {
  TMemoryInput input{gif.data(), gif.size(), 0};
  int error = 0;
  GifFileType* file = DGifOpen(&input, ReadMemory, &error);
  if (!file) return 0;
  size_t total = 0;
  std::vector<GifByteType> raster;
  GifRecordType type = TERMINATE_RECORD_TYPE;
  do {
    if (DGifGetRecordType(file, &type) == GIF_ERROR) break;
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(file) == GIF_ERROR) break;
      const size_t pixels = static_cast<size_t>(file->Image.Width) * static_cast<size_t>(file->Image.Height);
      raster.resize(pixels);
      if (DGifGetLine(file, raster.data(), static_cast<int>(pixels)) == GIF_ERROR) break;
      total += pixels;
    } else if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* extension = nullptr;
      if (DGifGetExtension(file, &code, &extension) == GIF_ERROR) break;
      while (extension)
        if (DGifGetExtensionNext(file, &extension) == GIF_ERROR) break;
    }
  } while (type != TERMINATE_RECORD_TYPE);
  DGifCloseFile(file, &error);
  return total;
}

size_t OursReadOnly(const std::vector<uint8_t>& gif) {
  TGIFImage image;
  image.ReadGIF(gif.data(), gif.size(), false);
  return static_cast<size_t>(image.FrameCount());
}

// The bytes copied into fresh memory, as the image keeps its frames'
// compressed data: what a first touch of that much memory costs.
size_t FreshCopy(const std::vector<uint8_t>& gif) {
  std::vector<uint8_t> copy(gif.begin(), gif.end());
  return copy.size();
}

size_t Floor(const std::vector<uint8_t>& gif) {
  size_t sum = 0;
  for (uint8_t b : gif) sum += b;
  return sum;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One decode by `f`, in milliseconds.
template <class F>
double Once(F f, const std::vector<uint8_t>& gif) {
  static volatile size_t sink = 0;
  auto start = Clock::now();
  sink = sink + f(gif);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
} // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  Startup({WindowControlsModule()});
  struct Case {
    const char* name;
    std::vector<uint8_t> gif;
  };
  std::vector<Case> cases{{"photo-like 1600x1200", PhotoLike()}, {"200 frames 320x240", ManyFrames()}};
  // Ours, giflib and the floor take turns round by round; each side's
  // median over the rounds counts.
  std::printf("medians of %d rounds, sides interleaved; load %s\n", rounds, LoadAverage().c_str());
  std::printf("%-22s %10s %12s %12s %12s %8s\n", "GIF", "bytes", "ours ms", "giflib ms", "floor ms", "ratio");
  const bool parts = std::getenv("GIF_BENCH_PARTS") != nullptr;
  for (const Case& c : cases) {
    std::vector<double> ours, giflib, floor, reading, copying;
    for (int r = 0; r < rounds; ++r) {
      ours.push_back(Once(OursDecode, c.gif));
      giflib.push_back(Once(GiflibDecode, c.gif));
      floor.push_back(Once(Floor, c.gif));
      if (parts) {
        reading.push_back(Once(OursReadOnly, c.gif));
        copying.push_back(Once(FreshCopy, c.gif));
      }
    }
    std::printf("%-22s %10zu %12.2f %12.2f %12.3f %8.2f\n", c.name, c.gif.size(), Median(ours), Median(giflib),
                Median(floor), Median(ours) / Median(giflib));
    std::printf("  load %s\n", LoadAverage().c_str());
    if (parts)
      std::printf("  of which reading the file structure: %.2f ms (a copy of the file into fresh memory: %.2f ms)\n",
                  Median(reading), Median(copying));
  }
  Shutdown();
  return 0;
}
