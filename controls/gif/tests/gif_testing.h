// Building GIF files for tests with a plain reference encoder of our own,
// independent of the encoder under test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace giftest {

using Bytes = std::vector<uint8_t>;

struct LZWOptions {
  // Keeps coding with a full table instead of sending a clear code (what
  // some writers do).
  bool DeferClear = false;
  // Sends a clear code before the first pixel; some writers start straight
  // with the first code, which is just as valid.
  bool LeadingClear = true;
  size_t SubBlockSize = 255;
};

// A straightforward LZW encoder over a map.
Bytes EncodeLZWReference(const std::vector<uint8_t>& pixels, int minimumCodeSize, const LZWOptions& options = {});

struct Frame {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;         // row by row, top first, in display order
  std::vector<uint8_t> LocalTable;     // R,G,B triples; empty: none
  bool Interlaced = false;
  int MinimumCodeSize = 0;             // 0: from the table size
  bool DeferClear = false;
  bool LeadingClear = true;
  int Transparent = -1;                // a graphic control extension when >= 0 or Delay > 0
  int Delay = 0;                       // hundredths
  std::vector<std::string> Comments;   // comment extensions before the image
};

struct File {
  std::string Version = "89a";
  int Width = 0, Height = 0;
  std::vector<uint8_t> GlobalTable;    // R,G,B triples; empty: none
  int Background = 0;
  bool Loop = false;
  int LoopCount = 0;
  std::vector<Frame> Frames;
  std::vector<std::string> TrailingComments;
};

Bytes Build(const File& file);
// The rows of an interlaced image in the order they are stored.
std::vector<int> InterlacedOrder(int height);
// A table of `count` distinct greys-and-colours.
std::vector<uint8_t> Palette(int count);

} // namespace giftest
