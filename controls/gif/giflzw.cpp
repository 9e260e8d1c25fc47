// The LZW decoder and encoder of GIF frames, with their code reader, pixel
// writer and bit packer.
#include "controls/gif/gif_internal.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "controls/gif/gifimage.h"
#include "platform/rtl/exceptions.h"

namespace tarnel::controls {

namespace gif_detail {

void Fail(const std::string& message) { throw EInvalidGraphicOperation(message); }

namespace {

constexpr uint16_t EndOfData = 0xFFFF;
constexpr int MaxCodes = 4096;

// Reads variable-length codes least significant bit first straight from
// the data sub-blocks, a byte at a time into a bit buffer. The data end at
// the terminating empty block or at the end of the bytes; a block running
// past the end gives what is there. Codes that would run past the data
// answer the end-of-data marker.
class TCodeReader {
public:
  TCodeReader(const uint8_t* pos, const uint8_t* end) : FStart(pos), FPos(pos), FEnd(end) {}

  void SetCodeSize(int size) {
    FCodeSize = size;
    FMask = (1u << size) - 1;
  }
  uint16_t Next() {
    if (FCount < FCodeSize) {
      Refill();
      if (FCount < FCodeSize) return EndOfData;
    }
    auto code = static_cast<uint16_t>(FBits & FMask);
    FBits >>= FCodeSize;
    FCount -= FCodeSize;
    FRead += static_cast<size_t>(FCodeSize);
    return code;
  }
  // Per cent of the codes read.
  int Percent() {
    if (FTotalBits == SIZE_MAX) {
      size_t bytes = 0;
      for (const uint8_t* pos = FStart; pos < FEnd && *pos != 0;) {
        size_t n = std::min<size_t>(*pos, static_cast<size_t>(FEnd - pos - 1));
        bytes += n;
        pos += n + 1;
      }
      FTotalBits = bytes * 8;
    }
    return FTotalBits ? static_cast<int>(std::min(FRead, FTotalBits) * 100 / FTotalBits) : 100;
  }

private:
  void Refill() {
    while (FCount <= 56) {
      if (FLeft == 0) {
        if (FPos >= FEnd || *FPos == 0) return;
        FLeft = std::min<size_t>(*FPos, static_cast<size_t>(FEnd - FPos - 1));
        ++FPos;
        if (FLeft == 0) return;
      }
      FBits |= static_cast<uint64_t>(*FPos++) << FCount;
      FCount += 8;
      --FLeft;
    }
  }

  const uint8_t* FStart;
  const uint8_t* FPos;
  const uint8_t* FEnd;
  size_t FLeft = 0;      // bytes left in the current sub-block
  uint64_t FBits = 0;    // unread bits, the next code in the lowest
  int FCount = 0;        // how many
  size_t FRead = 0;      // bits of codes read
  size_t FTotalBits = SIZE_MAX;
  int FCodeSize = 0;
  uint32_t FMask = 0;
};

// Writes pixels row by row into bottom-up DIB lines, following the
// interlaced row order when asked to. Each line's pad is cleared as the row
// starts, and Finish clears what the data did not reach, so the lines need
// no clearing beforehand.
class TPixelWriter {
public:
  explicit TPixelWriter(const TDecodeRequest& r) : FR(r), FFast(r.DIBBits == 8 && !r.Interlaced) { SelectLine(); }

  bool Done() const { return FRow >= FR.Height; }

  // Clears the rest of the rows the data did not reach.
  void Finish() {
    while (FRow < FR.Height) {
      const size_t used = RowBytes();
      const size_t from = FR.DIBBits == 8 ? static_cast<size_t>(FColumn)
                          : FR.DIBBits == 4 ? static_cast<size_t>(FColumn + 1) / 2
                                            : static_cast<size_t>(FColumn + 7) / 8;
      if (from < used) std::memset(FLine + from, 0, used - from);
      FColumn = 0;
      FRow = FR.Interlaced ? NextInterlacedRow(FRow, FR.Height, FPass) : FRow + 1;
      SelectLine();
    }
  }

  void Put(uint8_t pixel) {
    if (FRow >= FR.Height) return;
    switch (FR.DIBBits) {
      case 8: FLine[FColumn] = pixel; break;
      case 4:
        if ((FColumn & 1) == 0) FLine[FColumn >> 1] = static_cast<uint8_t>(pixel << 4);
        else FLine[FColumn >> 1] |= static_cast<uint8_t>(pixel & 0x0F);
        break;
      default:
        if ((FColumn & 7) == 0) FLine[FColumn >> 3] = 0;
        FLine[FColumn >> 3] |= static_cast<uint8_t>((pixel & 1) << (7 - (FColumn & 7)));
        break;
    }
    if (++FColumn >= FR.Width) {
      FColumn = 0;
      FRow = FR.Interlaced ? NextInterlacedRow(FRow, FR.Height, FPass) : FRow + 1;
      SelectLine();
    }
  }

  // A whole string written at once into the current row of an 8-bit,
  // non-interlaced image: room for `length` pixels in the row.
  bool HasRoom(int length) const { return FFast && FColumn + length <= FR.Width; }
  uint8_t* At() const { return FLine + FColumn; }
  void Advance(int length) {
    FColumn += length;
    if (FColumn >= FR.Width) {
      FColumn = 0;
      ++FRow;
      SelectLine();
    }
  }

private:
  // The bytes of a line the pixels take; the rest is its pad.
  size_t RowBytes() const { return (static_cast<size_t>(FR.Width) * static_cast<size_t>(FR.DIBBits) + 7) / 8; }
  void SelectLine() {
    if (FRow >= FR.Height) return;
    FLine = FR.Pixels + static_cast<size_t>(FR.Height - 1 - FRow) * FR.LineSize;
    const size_t used = RowBytes();
    if (used < FR.LineSize) std::memset(FLine + used, 0, FR.LineSize - used);
  }
  const TDecodeRequest& FR;
  const bool FFast;  // rows of 8-bit pixels in order: strings go in whole
  uint8_t* FLine = nullptr;
  int FRow = 0;
  int FColumn = 0;
  int FPass = 0;
};

} // namespace

bool DecodeLZW(const TDecodeRequest& r, const TProgressSink& progress) {
  bool corrupted = false;
  if (progress) progress(psStarting, 0, {});
  try {
    if (r.Size == 0) Fail("Stream read error");
    int minimum = r.Data[0];
    if (minimum < 2 || minimum > 9) {
      if (!r.Tolerant) Fail("GIF code size not in range 2 to 9");
      corrupted = true;
      minimum = std::clamp(minimum, 2, 9);
    }
    std::unique_ptr<uint16_t[]> prefix(new uint16_t[MaxCodes]());
    std::unique_ptr<uint8_t[]> suffix(new uint8_t[MaxCodes]());
    std::unique_ptr<uint16_t[]> stack(new uint16_t[MaxCodes + 1]());
    // The length of each code's string where it is known to follow the
    // prefix chain (0: unknown); strings of known length are written
    // straight into the row.
    std::unique_ptr<uint16_t[]> length(new uint16_t[MaxCodes]());

    const uint16_t clearCode = static_cast<uint16_t>(1u << minimum);
    const uint16_t endCode = static_cast<uint16_t>(clearCode + 1);
    const int firstFree = clearCode + 2;
    const uint16_t pixelMask = static_cast<uint16_t>((1u << std::clamp(r.FrameBits, 1, 8)) - 1);
    for (int c = 0; c <= pixelMask; ++c) length[c] = 1;
    int codeSize = minimum + 1;
    int capacity = 1 << codeSize;
    int nextFree = firstFree;
    bool tableFull = false;
    uint16_t oldCode = 0;
    uint16_t firstPixel = 0;
    // The first code of the data, like the first after a clear code, has no
    // string before it to extend: it adds no dictionary entry. Writers may
    // leave out the leading clear code, so this holds at the start too.
    bool haveOld = false;

    TCodeReader reader(r.Data + 1, r.Data + r.Size);
    reader.SetCodeSize(codeSize);
    TPixelWriter writer(r);
    int lastPercent = -1;
    const bool reporting = static_cast<bool>(progress);

    uint16_t code = reader.Next();
    while (code != endCode && code != EndOfData && !writer.Done()) {
      if (code == clearCode) {
        codeSize = minimum + 1;
        capacity = 1 << codeSize;
        nextFree = firstFree;
        reader.SetCodeSize(codeSize);
        tableFull = false;
        haveOld = false;
      } else if (!haveOld) {
        // With an empty dictionary only a root code has a string.
        if (code >= firstFree) {
          if (!r.Tolerant) Fail("GIF encoded data is corrupt");
          corrupted = true;
          break;
        }
        oldCode = code;
        firstPixel = static_cast<uint16_t>(code & pixelMask);
        writer.Put(static_cast<uint8_t>(firstPixel));
        haveOld = true;
      } else {
        // The fast way: a string of known length that fits the row is
        // written from its end by following the chain; any surprise on the
        // way (a root too early or too late) falls back to the stack walk,
        // which rewrites the same pixels.
        bool kwkwk = code >= nextFree;
        uint16_t start = kwkwk ? oldCode : code;
        int len = length[start] ? length[start] + (kwkwk ? 1 : 0) : 0;
        bool done = false;
        if (len > 0 && len <= MaxCodes && writer.HasRoom(len)) {
          uint8_t* out = writer.At();
          int pos = len - 1;
          if (kwkwk) out[pos--] = static_cast<uint8_t>(firstPixel);
          uint16_t current = start;
          bool ok = true;
          while (pos > 0) {
            if (current <= pixelMask) {
              ok = false;
              break;
            }
            out[pos--] = static_cast<uint8_t>(suffix[current]);
            current = prefix[current];
          }
          if (ok && current <= pixelMask) {
            firstPixel = static_cast<uint16_t>(current & pixelMask);
            out[0] = static_cast<uint8_t>(firstPixel);
            writer.Advance(len);
            done = true;
          }
        }
        if (!done) {
          int top = 0;
          uint16_t current = start;
          if (kwkwk) stack[top++] = firstPixel;
          while (current > pixelMask) {
            if (top >= MaxCodes) {
              if (!r.Tolerant) Fail("GIF encoded data is corrupt");
              corrupted = true;
              break;
            }
            stack[top++] = suffix[current];  // widened
            current = prefix[current];
          }
          if (corrupted) break;
          firstPixel = static_cast<uint16_t>(current & pixelMask);
          stack[top++] = firstPixel;
          while (top > 0) writer.Put(static_cast<uint8_t>(stack[--top]));
        }
        if (!tableFull) {
          prefix[nextFree] = oldCode;
          suffix[nextFree] = static_cast<uint8_t>(firstPixel);
          length[nextFree] = length[oldCode] ? static_cast<uint16_t>(length[oldCode] + 1) : 0;
          if (++nextFree >= capacity) {
            if (codeSize < 12) {
              ++codeSize;
              capacity <<= 1;
              reader.SetCodeSize(codeSize);
            } else {
              tableFull = true;
            }
          }
        }
        oldCode = code;
      }
      code = reader.Next();
      if (reporting) {
        int percent = std::min(reader.Percent(), 100);
        if (percent != lastPercent) {
          lastPercent = percent;
          progress(psRunning, static_cast<uint8_t>(percent), {});
        }
      }
    }
    if (code == EndOfData && !corrupted && !writer.Done()) Fail("Stream read error");
    writer.Finish();
  } catch (const Exception& e) {
    if (progress) progress(psEnding, 0, e.Message());
    throw;
  }
  if (progress) progress(psEnding, 100, {});
  return corrupted;
}

// --- Encoder -------------------------------------------------------------------------

namespace {

constexpr int HashSize = 17777;
constexpr int EncoderMaxCode = 4094;

// Packs codes least significant bit first into 255-byte sub-blocks.
class TBitPacker {
public:
  explicit TBitPacker(std::vector<uint8_t>& out) : FOut(out) {}
  void Put(unsigned code, int size) {
    FAcc |= static_cast<uint64_t>(code) << FBits;
    FBits += size;
    while (FBits >= 8) {
      FBlock[FCount++] = static_cast<uint8_t>(FAcc);
      FAcc >>= 8;
      FBits -= 8;
      if (FCount == 255) FlushBlock();
    }
  }
  void Finish() {
    if (FBits > 0) {
      FBlock[FCount++] = static_cast<uint8_t>(FAcc);
      FAcc = 0;
      FBits = 0;
      if (FCount == 255) FlushBlock();
    }
    if (FCount > 0) FlushBlock();
    FOut.push_back(0);
  }

private:
  void FlushBlock() {
    FOut.push_back(static_cast<uint8_t>(FCount));
    FOut.insert(FOut.end(), FBlock, FBlock + FCount);
    FCount = 0;
  }
  std::vector<uint8_t>& FOut;
  uint8_t FBlock[255];
  int FCount = 0;
  uint64_t FAcc = 0;
  int FBits = 0;
};

struct THashEntry {
  uint16_t Prefix;
  uint16_t Code;  // 0: empty slot
  uint8_t Suffix;
};

} // namespace

void EncodeLZW(const TEncodeRequest& r, std::vector<uint8_t>& out, const TProgressSink& progress) {
  if (progress) progress(psStarting, 0, {});
  try {
    const int minimum = r.Bits == 1 ? 2 : r.Bits;
    out.push_back(static_cast<uint8_t>(minimum));
    const unsigned clearCode = 1u << minimum;
    const unsigned endCode = clearCode + 1;
    unsigned lastCode = endCode;
    int codeSize = minimum + 1;
    unsigned capacity = 1u << codeSize;
    std::vector<THashEntry> table(HashSize, THashEntry{0, 0, 0});
    TBitPacker packer(out);
    packer.Put(clearCode, codeSize);

    auto pixelAt = [&](const uint8_t* line, int x) -> uint8_t {
      switch (r.Bits) {
        case 8: return line[x];
        case 4: return static_cast<uint8_t>((x & 1) ? (line[x >> 1] & 0x0F) : (line[x >> 1] >> 4));
        default: return static_cast<uint8_t>((line[x >> 3] >> (7 - (x & 7))) & 1);
      }
    };

    bool havePrefix = false;
    unsigned prefix = 0;
    int pass = 0;
    int row = 0;
    for (int done = 0; done < r.Height; ++done) {
      const uint8_t* line = r.Pixels + static_cast<size_t>(r.Height - 1 - row) * r.LineSize;
      for (int x = 0; x < r.Width; ++x) {
        uint8_t pixel = pixelAt(line, x);
        if (!havePrefix) {
          prefix = pixel;
          havePrefix = true;
          continue;
        }
        // Hash of (prefix, pixel): slots probe linearly.
        unsigned slot = ((prefix << 8) ^ pixel ^ (prefix * 301u)) % HashSize;
        bool found = false;
        while (table[slot].Code != 0) {
          if (table[slot].Prefix == prefix && table[slot].Suffix == pixel) {
            found = true;
            break;
          }
          if (++slot == HashSize) slot = 0;
        }
        if (found) {
          prefix = table[slot].Code;
          continue;
        }
        packer.Put(prefix, codeSize);
        unsigned code = ++lastCode;
        table[slot] = THashEntry{static_cast<uint16_t>(prefix), static_cast<uint16_t>(code), pixel};
        prefix = pixel;
        if (code >= capacity) {
          ++codeSize;
          capacity <<= 1;
        } else if (code >= EncoderMaxCode) {
          // A full dictionary starts over: the pending one-pixel string
          // goes out first, then the clear code at the current size.
          packer.Put(prefix, codeSize);
          packer.Put(clearCode, codeSize);
          std::fill(table.begin(), table.end(), THashEntry{0, 0, 0});
          codeSize = minimum + 1;
          capacity = 1u << codeSize;
          lastCode = endCode;
          havePrefix = false;
        }
      }
      row = r.Interlaced ? NextInterlacedRow(row, r.Height, pass) : row + 1;
      if (progress) progress(psRunning, static_cast<uint8_t>((done + 1) * 100 / r.Height), {});
    }
    if (havePrefix) packer.Put(prefix, codeSize);
    packer.Put(endCode, codeSize);
    packer.Finish();
  } catch (const Exception& e) {
    if (progress) progress(psEnding, 0, e.Message());
    throw;
  }
  if (progress) progress(psEnding, 100, {});
}

} // namespace gif_detail

int NextInterlacedRow(int row, int height, int& pass) {
  int next = row + (pass <= 1 ? 8 : pass == 2 ? 4 : 2);
  if (next < height) return next;
  // Short images fall through the passes they have no rows for.
  if (pass == 0) {
    pass = 1;
    if (height > 4) return 4;
  }
  if (pass == 1) {
    pass = 2;
    if (height > 2) return 2;
  }
  if (pass == 2) {
    pass = 3;
    if (height > 1) return 1;
  }
  pass = 4;
  return height;
}

}  // namespace tarnel::controls
