// Shared between the GIF reader, decoder and encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/graphic.h"

namespace tarnel::controls {

namespace gif_detail {

// Reports percentages while a frame is decoded or encoded.
using TProgressSink = std::function<void(TProgressStage stage, uint8_t percent, const std::string& msg)>;

struct TDecodeRequest {
  const uint8_t* Data = nullptr;  // minimum code size byte, then sub-blocks
  size_t Size = 0;
  int Width = 0;
  int Height = 0;
  int DIBBits = 8;     // 1, 4 or 8
  int FrameBits = 8;   // bits per pixel of the colour table
  bool Interlaced = false;
  bool Tolerant = true;
  uint8_t* Pixels = nullptr;  // bottom-up DIB lines; every byte gets written
  size_t LineSize = 0;
};

// Decodes the LZW data into the pixel buffer; true when the data were
// found corrupted (tolerant mode). Raises EInvalidGraphicOperation.
bool DecodeLZW(const TDecodeRequest& request, const TProgressSink& progress);

struct TEncodeRequest {
  const uint8_t* Pixels = nullptr;  // bottom-up DIB lines
  size_t LineSize = 0;
  int Width = 0;
  int Height = 0;
  int Bits = 8;  // 1, 4 or 8
  bool Interlaced = false;
};

// Appends the minimum code size byte and the data sub-blocks.
void EncodeLZW(const TEncodeRequest& request, std::vector<uint8_t>& out, const TProgressSink& progress);

// The raw bytes of a GIF file from an image's frames and data.
[[noreturn]] void Fail(const std::string& message);

// Buffers for frames' data: a large buffer given back when its frame data
// are freed is handed to the next large frame read, since touching fresh
// memory costs more than copying into it. Taken buffers are empty with at
// least `size` bytes of capacity.
std::vector<uint8_t> TakeDataBuffer(size_t size);
void GiveBackDataBuffer(std::vector<uint8_t>&& buffer);
// Frees the kept buffer (shut-down, tests).
void ReleaseSpareDataBuffer();

// Little-endian helpers.
inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void Put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

} // namespace gif_detail

}  // namespace tarnel::controls
