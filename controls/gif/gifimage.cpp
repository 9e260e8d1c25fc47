// TGIFImage, its frames and extensions: the model, reading GIF files and
// decoding frames into bitmaps.
#include "controls/gif/gifimage.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "controls/gif/gif_internal.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/exceptions.h"

namespace tarnel::controls {

using namespace gif_detail;

namespace {
// Process-wide switch read at two moments: ReadImage consults it when a sub-block is cut short,
// and DecodeToDIB hands it to the decoder. A change therefore also affects frames that are loaded
// but not yet decoded.
bool GTolerance = true;
int GDefaultReduction = 0;

// Reads bytes of GIF data with every length checked against what is left.
class TByteReader {
public:
  // The position is held by reference, so the reader and its caller move one cursor. ReadGIF
  // relies on this: ReadImage advances the same pointer through a reader of its own, and the outer
  // reader then carries on behind the frame.
  TByteReader(const uint8_t*& pos, const uint8_t* end) : FPos(pos), FEnd(end) {}
  size_t Left() const { return static_cast<size_t>(FEnd - FPos); }
  bool AtEnd() const { return FPos >= FEnd; }
  // The check comes before the move, so a failed call leaves the cursor where it was. The result
  // points into the input buffer and lives only as long as that does.
  const uint8_t* Take(size_t count, const char* what) {
    if (Left() < count) Fail(std::string("GIF data end inside the ") + what);
    const uint8_t* p = FPos;
    FPos += count;
    return p;
  }
  uint8_t Byte(const char* what) { return *Take(1, what); }
  // The next block introducer: zero bytes are skipped; 0 at the end.
  uint8_t NextIntroducer() {
    while (FPos < FEnd && *FPos == 0) ++FPos;
    return FPos < FEnd ? *FPos++ : 0;
  }
  // Introducer after a block: ";" when the data are exhausted.
  uint8_t IntroducerOrTrailer() { return AtEnd() ? 0x3B : *FPos++; }
  // Data sub-blocks as lines, until a zero length or the end of the data;
  // a sub-block cut short contributes the bytes present.
  void SubBlocks(TStrings* lines) {
    while (FPos < FEnd) {
      uint8_t length = *FPos++;
      if (length == 0) break;
      size_t n = std::min<size_t>(length, Left());
      // The explicit length keeps zero bytes inside a line. With a null list the blocks are still
      // walked, which is how a plain-text extension is skipped.
      if (lines) lines->Add(std::string(reinterpret_cast<const char*>(FPos), n));
      FPos += n;
    }
  }

private:
  const uint8_t*& FPos;
  const uint8_t* FEnd;
};

// Expects 1 to 8 bits, which keeps the copy within the 768 bytes of Colors: 3 bits give 8 entries
// and 24 bytes. The table stays untouched when the data are too short.
void ReadTable(TByteReader& reader, TGIFColorTable& table, int bits, const char* what) {
  int count = 1 << bits;
  const uint8_t* p = reader.Take(static_cast<size_t>(count) * 3, what);
  table.Count = count;
  std::memcpy(table.Colors.data(), p, static_cast<size_t>(count) * 3);
}

// Reads three bytes unchecked, so the caller must have taken them already. Case is ignored:
// "gif89A" passes as a signature.
bool SameText3(const uint8_t* p, const char* text) {
  for (int i = 0; i < 3; ++i)
    if (std::tolower(p[i]) != std::tolower(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

unsigned GGIFClipboardFormat = 0;
} // namespace

bool GIFTolerance() { return GTolerance; }
void SetGIFTolerance(bool value) { GTolerance = value; }
int GIFDefaultReduction() { return GDefaultReduction; }
void SetGIFDefaultReduction(int method) { GDefaultReduction = method; }
unsigned CF_GIF() { return GGIFClipboardFormat; }
namespace gif_detail {
void SetClipboardFormat(unsigned format) { GGIFClipboardFormat = format; }

namespace {
// Smaller buffers the heap recycles well itself; larger ones are not kept.
constexpr size_t kSpareMinimum = size_t(256) << 10;
constexpr size_t kSpareMaximum = size_t(16) << 20;

// A single slot for one released buffer, so that decoding or loading large frames in turn need not
// allocate each time. Buffer may be touched only while Lock is held.
struct TSpare {
  std::mutex Lock;
  std::vector<uint8_t> Buffer;
};
TSpare& Spare() {
  static TSpare spare;
  return spare;
}
} // namespace

// Returns an empty vector with room for at least `size` bytes. Small requests never take the lock.
std::vector<uint8_t> TakeDataBuffer(size_t size) {
  std::vector<uint8_t> buffer;
  if (size >= kSpareMinimum) {
    TSpare& spare = Spare();
    std::lock_guard<std::mutex> guard(spare.Lock);
    // A spare much larger than asked for would hold its memory for a
    // small frame's whole life: it waits for a frame of its size.
    const size_t capacity = spare.Buffer.capacity();
    // A spare of 1 MiB serves requests from 512 KiB to 1 MiB. The swap leaves the slot empty, so a
    // buffer has one user at a time.
    if (capacity >= size && capacity / 2 <= size) buffer.swap(spare.Buffer);
  }
  buffer.clear();
  buffer.reserve(size);
  return buffer;
}

// The caller's vector ends up empty with its memory gone, whether the buffer was kept or not.
void GiveBackDataBuffer(std::vector<uint8_t>&& buffer) {
  const size_t capacity = buffer.capacity();
  if (capacity >= kSpareMinimum && capacity <= kSpareMaximum) {
    TSpare& spare = Spare();
    std::lock_guard<std::mutex> guard(spare.Lock);
    // The larger of the two stays: it fits more frames.
    if (capacity > spare.Buffer.capacity()) spare.Buffer.swap(buffer);
  }
  // Swapping with a temporary frees the memory, which clear() would not do. After a swap with the
  // slot this is the smaller buffer, and it is freed once the lock has been let go.
  std::vector<uint8_t>().swap(buffer);
}

void ReleaseSpareDataBuffer() {
  TSpare& spare = Spare();
  std::lock_guard<std::mutex> guard(spare.Lock);
  std::vector<uint8_t>().swap(spare.Buffer);
}
} // namespace gif_detail

// 16 gives 4 and 256 gives 8; counts such as 0, 1 or 3 match no power in the loop and raise.
int ColorCountToBits(int count) {
  for (int bits = 1; bits <= 8; ++bits)
    if (count == (1 << bits)) return bits;
  throw EInvalidGraphicOperation("Wrong number of colors; must be a power of 2");
}

// The index is not checked here; ReadImage and ReadGIF compare it with Count first.
TColor TableEntryToColor(const TGIFColorTable& table, int index) {
  const uint8_t* c = &table.Colors[static_cast<size_t>(index) * 3];
  return RGBToColor(c[0], c[1], c[2]);
}

std::array<uint8_t, 1024> TableToRGBQuads(const TGIFColorTable& table) {
  std::array<uint8_t, 1024> quads;
  quads.fill(0x80);
  // Turns R, G, B into the B, G, R, 0 order of a DIB palette: entry 1 of (255, 0, 10) becomes 10,
  // 0, 255, 0 at bytes 4 to 7. The limit of 256 keeps both arrays in bounds.
  for (int i = 0; i < std::min(table.Count, 256); ++i) {
    quads[static_cast<size_t>(i) * 4] = table.Colors[static_cast<size_t>(i) * 3 + 2];
    quads[static_cast<size_t>(i) * 4 + 1] = table.Colors[static_cast<size_t>(i) * 3 + 1];
    quads[static_cast<size_t>(i) * 4 + 2] = table.Colors[static_cast<size_t>(i) * 3];
    quads[static_cast<size_t>(i) * 4 + 3] = 0;
  }
  return quads;
}

// --- Shared data ----------------------------------------------------------------------

IMPLEMENT_CLASS(TGIFData)
TGIFData::TGIFData() : Comment(std::make_unique<TStringList>()) {}
// Defined here and not in the header, where TStringList is only forward-declared: the unique_ptr
// needs the complete type to delete it.
TGIFData::~TGIFData() = default;
void TGIFData::FreeHandle() { Comment->Clear(); }

IMPLEMENT_CLASS(TGIFItem)
void TGIFItem::FreeHandle() {
  // The LZW bytes go back to the spare slot, where the next large frame can pick up their memory.
  GiveBackDataBuffer(std::move(ImageData));
  ImageData.clear();
  HasData = false;
}

// --- Extensions -----------------------------------------------------------------------

IMPLEMENT_CLASS(TExtension)
TExtension::TExtension() = default;
TExtension::~TExtension() = default;

// Makes a deep copy: the lines are copied into a list of this object's own, and a source without a
// list leaves this one without a list too. Sources of another class are left to the base class.
void TExtension::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TExtension*>(source)) {
    if (other == this) return;
    ExtType = other->ExtType;
    Header = other->Header;
    if (other->Data) {
      if (!Data) Data = std::make_unique<TStringList>();
      Data->Assign(other->Data.get());
    } else {
      Data.reset();
    }
    return;
  }
  inherited::Assign(source);
}

uint8_t TExtension::Label(TGIFExtensionType type) {
  // Indexed by the enum's value, so the order must follow TGIFExtensionType: graphic control,
  // plain text, application, comment.
  static constexpr uint8_t labels[] = {0xF9, 0x01, 0xFF, 0xFE};
  return labels[static_cast<int>(type)];
}

namespace {
// A run of extensions: graphic control and comment extensions are kept,
// a plain-text extension drops the run so far, application extensions
// are looked at for the loop count and dropped.
TExtensionList ReadExtensionRun(TByteReader& reader, uint8_t& introducer, TGIFImage& image,
                                bool& looping, uint16_t& repeatCount) {
  TExtensionList list;
  // On entry the introducer has already been read. On return it holds the first one that is not an
  // extension, and the caller decides by it what comes next.
  while (introducer == 0x21) {
    uint8_t label = reader.Byte("extension label");
    auto ext = std::make_unique<TExtension>();
    switch (label) {
      case 0xF9: {
        ext->ExtType = TGIFExtensionType::GraphicControl;
        // Six bytes are the size byte, four data bytes and the terminator, so no sub-block walk
        // follows. ReadImage later finds the flags in byte 1, the delay in bytes 2 and 3 and the
        // transparent index in byte 4.
        std::memcpy(ext->Header.data(), reader.Take(6, "graphic control extension"), 6);
        // Six bytes were taken whatever size the file states, so the stored size is set to match
        // them.
        ext->Header[0] = 4;
        list.push_back(std::move(ext));
        break;
      }
      case 0xFE:
        ext->ExtType = TGIFExtensionType::Comment;
        ext->Data = std::make_unique<TStringList>();
        reader.SubBlocks(ext->Data.get());
        list.push_back(std::move(ext));
        break;
      case 0x01:
        ext->ExtType = TGIFExtensionType::PlainText;
        std::memcpy(ext->Header.data(), reader.Take(13, "plain text extension"), 13);
        reader.SubBlocks(nullptr);
        // In GIF a graphic control extension belongs to the next rendered block, here the text.
        // Keeping it would give its delay and transparency to the following frame.
        list.clear();
        break;
      case 0xFF: {
        ext->ExtType = TGIFExtensionType::Application;
        std::memcpy(ext->Header.data(), reader.Take(12, "application extension"), 12);
        TStringList lines;
        reader.SubBlocks(&lines);
        // Only 11 bytes follow the size byte in the header, so a larger stated size must not read
        // past them.
        size_t idLength = std::min<size_t>(ext->Header[0], 11);
        std::string id(reinterpret_cast<const char*>(&ext->Header[1]), idLength);
        // The names are compared over the stated length only, so a size of 8 matches on "NETSCAPE"
        // alone. A length of zero would match everything and is therefore ruled out.
        bool isLoop = (id == std::string("NETSCAPE2.0").substr(0, idLength) ||
                       id == std::string("ANIMEXTS1.0").substr(0, idLength)) &&
                      idLength > 0;
        if (isLoop && lines.Count() > 0) {
          std::string first = lines.Strings(0);
          // The sub-block is a 1 followed by a count, low byte first: 01 05 00 gives 5, and FF FF
          // is limited to 30000. A shorter block leaves both loop settings as they were.
          if (first.size() >= 3 && first[0] == 1) {
            looping = true;
            unsigned count = static_cast<uint8_t>(first[1]) | (static_cast<uint8_t>(first[2]) << 8);
            repeatCount = static_cast<uint16_t>(std::min(count, 30000u));
          }
        }
        break;
      }
      default: {
        char text[64];
        std::snprintf(text, sizeof text, "Unrecognized extension block: %.2x", label);
        throw EInvalidGraphicOperation(text);
      }
    }
    introducer = reader.IntroducerOrTrailer();
  }
  (void)image;
  return list;
}
} // namespace

// --- Frames -----------------------------------------------------------------------------

IMPLEMENT_CLASS(TGIFFrame)

TGIFFrame::TGIFFrame(TGIFImage* owner) : FOwner(owner) { NewImage(); }

TGIFFrame::~TGIFFrame() {
  if (FImage) FImage->Release();
}

// Takes a fresh data item instead of clearing the old one, because other frames may hold
// references to it and must keep their data. The owner stays the same.
void TGIFFrame::NewImage() {
  if (FImage) FImage->Release();
  FImage = new TGIFItem();
  FImage->Reference();
  FBitmap.reset();
  FExtensions.clear();
  FLeft = FTop = 0;
  FInterlaced = FCorrupted = FGrayScale = false;
  FTransparentColor = clNone;
  FDelay = 0;
  FDisposal = 0;
  FLocalColors = false;
}

// Has to run before ReadImage, which derives the transparent colour, delay and disposal from these
// extensions.
void TGIFFrame::SetExtensions(TExtensionList extensions) { FExtensions = std::move(extensions); }

// Unlike Bitmap(), this never starts a decode.
bool TGIFFrame::HasBitmap() const { return FBitmap && !FBitmap->Empty(); }

void TGIFFrame::SetOrigin(int left, int top) {
  FLeft = left;
  FTop = top;
  FOwner->UpdateScreenSize();
}

// The size comes from the bitmap, so the first call may decode the whole frame and raise on bad
// data. A frame with neither bitmap nor data answers 0 without creating one.
int TGIFFrame::Width() {
  if (!FBitmap && !FImage->HasData) return 0;
  return Bitmap()->Width();
}

int TGIFFrame::Height() {
  if (!FBitmap && !FImage->HasData) return 0;
  return Bitmap()->Height();
}

// Expects `pos` just behind the 0x2C introducer and leaves it behind the frame's data. On failure
// the item is emptied and the exception passed on, so ReadGIF never adds the frame.
void TGIFFrame::ReadImage(const uint8_t*& pos, const uint8_t* end) {
  TByteReader reader(pos, end);
  try {
    TGIFItem& item = *FImage;
    item.ImageData.clear();
    item.HasData = true;
    const uint8_t* d = reader.Take(9, "image descriptor");
    int left = Get16(d), top = Get16(d + 2), width = Get16(d + 4), height = Get16(d + 6);
    uint8_t packed = d[8];
    FInterlaced = (packed & 0x40) != 0;
    if (packed & 0x80) {
      // Replaces the depth ReadGIF preset from the global table: low bits of 2 mean 3 bits per
      // pixel and a table of 8 colours.
      item.BitsPerPixel = static_cast<uint8_t>((packed & 7) + 1);
      ReadTable(reader, item.ColorMap, item.BitsPerPixel, "local colour table");
      FLocalColors = true;
    } else {
      item.ColorMap = TGIFColorTable{};
      FLocalColors = false;
    }
    const uint8_t minimum = reader.Byte("minimum code size");
    // The sub-blocks up to their terminator are found first and then kept
    // in one copy; a block running past the end is left out.
    const uint8_t* blocks = pos;
    while (pos < end) {
      const uint8_t length = *pos;
      // A block takes its length byte plus its data: a length of 10 needs 11 bytes, so with 8 left
      // the frame is marked corrupted.
      if (length + size_t(1) > static_cast<size_t>(end - pos)) {
        FCorrupted = true;
        break;
      }
      pos += length + 1;
      if (length == 0) break;
    }
    // Room for the code size byte and all blocks is reserved at once, so the two steps below do
    // not reallocate.
    item.ImageData = TakeDataBuffer(1 + static_cast<size_t>(pos - blocks));
    item.ImageData.push_back(minimum);
    item.ImageData.insert(item.ImageData.end(), blocks, pos);
    // Behind a cut block no further boundary can be found. Moving to the end makes ReadGIF see a
    // trailer next and stop.
    if (FCorrupted) pos = end;
    if (FCorrupted && !GTolerance) Fail("Stream read error");
    if (width == 0) width = FOwner->FScreenWidth;
    if (height == 0) height = FOwner->FScreenHeight;
    FLeft = left;
    FTop = top;
    item.Width = width;
    item.Height = height;
    item.Packed = packed;
    // Must come before the loop over the extensions, which looks the transparent index up in this
    // table.
    if (!FLocalColors) item.ColorMap = FOwner->FData->ColorMap;
    FDelay = 0;
    // With several graphic control extensions the longest delay wins, while the disposal is that
    // of the last one. A transparent index outside the table leaves the colour as it was.
    for (auto& ext : FExtensions) {
      if (ext->ExtType != TGIFExtensionType::GraphicControl) continue;
      const auto& h = ext->Header;
      if (h[1] & 1) {
        if (h[4] < item.ColorMap.Count) FTransparentColor = TableEntryToColor(item.ColorMap, h[4]);
      } else {
        FTransparentColor = clNone;
      }
      // The file counts hundredths of a second: 7 becomes 70 ms. 6554 would give 65540 and is held
      // at 65535 to fit 16 bits.
      FDelay = std::max<uint16_t>(static_cast<uint16_t>(std::min(Get16(&h[2]) * 10, 0xFFFF)), FDelay);
      // Bits 2 to 4 hold the disposal method: flags of 0x09 give 2, with the transparency bit set
      // as well.
      FDisposal = static_cast<uint8_t>((h[1] >> 2) & 7);
    }
  } catch (...) {
    FImage->ImageData.clear();
    FImage->HasData = false;
    throw;
  }
}

void TGIFFrame::DecodeToDIB(std::vector<uint8_t>& dib) {
  const TGIFItem& item = *FImage;
  int bits = item.BitsPerPixel;
  // The DIB is written with 1, 4 or 8 bits per pixel, so a 3-bit frame is stored with 4.
  int dibBits;
  if (bits == 1) dibBits = 1;
  else if (bits >= 2 && bits <= 4) dibBits = 4;
  else if (bits >= 5 && bits <= 8) dibBits = 8;
  else Fail("Wrong number of colors; must be a power of 2");
  // 64-bit values keep the product below exact even for 65535 x 65535. The limit is tested before
  // the buffer is sized, so a tiny file cannot ask for a huge allocation.
  int64_t width = item.Width, height = item.Height;
  if (width <= 0 || height <= 0) Fail("GIF frame has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")");
  if (width * height > TGIFImage::MaxGIFPixels)
    Fail("GIF frame of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is too large");
  // DIB lines are padded to multiples of 4 bytes: 10 pixels of 4 bits are 40 bits, which take 8
  // bytes.
  size_t lineSize = static_cast<size_t>(((dibBits * width + 31) / 32) * 4);
  size_t imageSize = lineSize * static_cast<size_t>(height);
  size_t paletteSize = size_t(4) << dibBits;
  // 54 is the 14-byte file header plus the 40-byte info header; the palette follows, then the
  // pixels.
  size_t offset = 54 + paletteSize;
  // The decoder writes every pixel and line pad: the buffer is not cleared
  // first, only sized (a reused one keeps its memory).
  dib.resize(offset + imageSize);
  uint8_t* p = dib.data();
  // Header fields not set below, such as the compression, have to be zero, and a reused buffer may
  // hold old bytes.
  std::memset(p, 0, 54);
  // Copies bytewise because offsets such as 2 and 10 are not aligned for a 32-bit store.
  auto put32 = [](uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); };
  p[0] = 'B';
  p[1] = 'M';
  put32(p + 2, static_cast<uint32_t>(offset + imageSize));
  put32(p + 10, static_cast<uint32_t>(offset));
  put32(p + 14, 40);
  put32(p + 18, static_cast<uint32_t>(width));
  // A positive height means bottom-up lines, which is how TPixelWriter lays the rows down.
  put32(p + 22, static_cast<uint32_t>(height));
  p[26] = 1;
  p[28] = static_cast<uint8_t>(dibBits);
  put32(p + 34, static_cast<uint32_t>(imageSize));
  auto quads = TableToRGBQuads(item.ColorMap);
  std::memcpy(p + 54, quads.data(), paletteSize);

  TDecodeRequest request;
  // The request only borrows: Data points into the shared item and Pixels into `dib`, so neither
  // may be resized until DecodeLZW returns.
  request.Data = item.ImageData.data();
  request.Size = item.ImageData.size();
  request.Width = static_cast<int>(width);
  request.Height = static_cast<int>(height);
  request.DIBBits = dibBits;
  // The frame's own depth, not the DIB's: the decoder masks root codes with it, so a 3-bit frame
  // yields pixels 0 to 7 in 4-bit cells.
  request.FrameBits = bits;
  request.Interlaced = FInterlaced;
  request.Tolerant = GTolerance;
  request.Pixels = p + offset;
  request.LineSize = lineSize;
  TProgressSink sink;
  if (FOwner && FOwner->OnProgress)
    sink = [this](TProgressStage stage, uint8_t percent, const std::string& msg) {
      FOwner->ProgressFromFrame(stage, percent, msg);
    };
  // The call stands on the left so that it runs even when the frame is already marked corrupted;
  // the other way round, || would skip the decoding.
  FCorrupted = DecodeLZW(request, sink) || FCorrupted;
}

// The frame owns the result. An empty bitmap does not count as cached: the next call replaces it,
// and the earlier pointer is then no longer valid.
TBitmap* TGIFFrame::Bitmap() {
  if (FBitmap && !FBitmap->Empty()) return FBitmap.get();
  auto bitmap = std::make_unique<TBitmap>();
  if (FImage->HasData) {
    std::vector<uint8_t> dib;
    DecodeToDIB(dib);
    TPointerStream stream(dib.data(), static_cast<int64_t>(dib.size()));
    bitmap->LoadFromStream(stream);
  }
  // Stored only after decoding and loading went through, so after an exception the next call tries
  // again.
  FBitmap = std::move(bitmap);
  return FBitmap.get();
}

// Searches from the back, so a newly appended extension is the one found next time. Even a call
// meant for reading adds a comment extension when there is none.
TStrings* TGIFFrame::Comment() {
  for (auto it = FExtensions.rbegin(); it != FExtensions.rend(); ++it)
    if ((*it)->ExtType == TGIFExtensionType::Comment) {
      if (!(*it)->Data) (*it)->Data = std::make_unique<TStringList>();
      return (*it)->Data.get();
    }
  auto ext = std::make_unique<TExtension>();
  ext->ExtType = TGIFExtensionType::Comment;
  ext->Data = std::make_unique<TStringList>();
  FExtensions.push_back(std::move(ext));
  return FExtensions.back()->Data.get();
}

void TGIFFrame::SetComment(TStrings* value) { Comment()->Assign(value); }

// --- The image ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TGIFImage)

TGIFImage::TGIFImage() {
  NewImage();
  FTransparent = true;
}

TGIFImage::~TGIFImage() {
  FreeFrames();
  if (FData) FData->Release();
}

// Releases the shared data instead of clearing it, so images it was assigned to keep theirs.
// FTransparent is not reset here; the constructor sets it.
void TGIFImage::NewImage() {
  if (FData) FData->Release();
  FData = new TGIFData();
  FData->Reference();
  FreeFrames();
  FCorrupted = false;
  FFrameIndex = -1;
  FBackgroundColor = clNone;
  FRepeatCount = 1;
  FLooping = false;
  FVersion = 0;
  FScreenWidth = FScreenHeight = 0;
}

void TGIFImage::FreeFrames() { FFrames.clear(); }

void TGIFImage::Clear() { NewImage(); }

void TGIFImage::ProgressFromFrame(TProgressStage stage, uint8_t percent, const std::string& msg) {
  Progress(this, stage, percent, false, TRect{}, msg);
}

TStrings* TGIFImage::Comment() { return FData->Comment.get(); }

// -1 stands for no current frame: with 3 frames, -1 to 2 are accepted.
void TGIFImage::SetFrameIndex(int value) {
  if (value < -1 || value >= FrameCount())
    throw EInvalidGraphicOperation("GIF frame index " + std::to_string(value) + " out of range (" +
                                   std::to_string(FrameCount()) + " frames)");
  FFrameIndex = value;
}

// The screen only grows: a frame 100 wide at left 10 needs 110, but moving it back does not shrink
// the screen. The stored item sizes are used, so nothing is decoded.
void TGIFImage::UpdateScreenSize() {
  for (auto& f : FFrames) {
    FScreenWidth = std::max(FScreenWidth, f->FLeft + f->FImage->Width);
    FScreenHeight = std::max(FScreenHeight, f->FTop + f->FImage->Height);
  }
}

void TGIFImage::LoadFromStream(TStream& stream) {
  ReadGIFStream(stream.Size() - stream.Position(), stream, true);
}

void TGIFImage::ReadData(TStream& stream) {
  int32_t size = 0;
  stream.ReadBuffer(&size, 4);
  // Checked before ReadGIFStream allocates a buffer of this size.
  if (size < 0 || size > stream.Size() - stream.Position())
    Fail("GIF data of " + std::to_string(size) + " bytes does not fit the " +
         std::to_string(stream.Size() - stream.Position()) + " bytes left in the stream");
  ReadGIFStream(size, stream, true);
}

// The whole data are read into memory first. The buffer can go on return because the frames copy
// what they keep. A negative size counts as empty.
void TGIFImage::ReadGIFStream(int64_t size, TStream& stream, bool decodeFirst) {
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(size, 0)));
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  ReadGIF(bytes.data(), bytes.size(), decodeFirst);
}

void TGIFImage::ReadGIF(const uint8_t* data, size_t size, bool decodeFirst) {
  // The old picture is dropped before anything is checked, so a failed load does not bring it
  // back; frames completed before the failure remain.
  NewImage();
  if (size == 0) {
    Changed();
    return;
  }
  const uint8_t* pos = data;
  const uint8_t* end = data + size;
  TByteReader reader(pos, end);
  const uint8_t* signature = reader.Take(6, "signature");
  if (!SameText3(signature, "GIF")) Fail("Unknown GIF version");
  if (SameText3(signature + 3, "87a")) FVersion = 1;
  else if (SameText3(signature + 3, "89a")) FVersion = 2;
  else Fail("Unknown GIF version");
  const uint8_t* screen = reader.Take(7, "logical screen descriptor");
  FScreenWidth = Get16(screen);
  FScreenHeight = Get16(screen + 2);
  uint8_t packed = screen[4];
  uint8_t background = screen[5];
  FData->AspectRatio = screen[6];
  // Both depths are stored as one less: packed 0xF7 gives 8 bits per pixel and 8 bits of colour
  // resolution.
  FData->BitsPerPixel = static_cast<uint8_t>((packed & 7) + 1);
  FData->ColorResBits = static_cast<uint8_t>(((packed >> 4) & 7) + 1);
  if (packed & 0x80) {
    ReadTable(reader, FData->ColorMap, FData->BitsPerPixel, "global colour table");
    // An index outside the table leaves the background at clNone.
    if (background < FData->ColorMap.Count) FBackgroundColor = TableEntryToColor(FData->ColorMap, background);
  }

  uint8_t introducer = reader.NextIntroducer();
  while (introducer != 0 && introducer != 0x3B && !reader.AtEnd()) {
    TExtensionList extensions = ReadExtensionRun(reader, introducer, *this, FLooping, FRepeatCount);
    if (introducer == 0x2C) {
      auto frame = std::make_unique<TGIFFrame>(this);
      // Set before ReadImage, which changes the depth only when the frame has a local table.
      if (FData->ColorMap.Count > 0) frame->FImage->BitsPerPixel = static_cast<uint8_t>(ColorCountToBits(FData->ColorMap.Count));
      frame->SetExtensions(std::move(extensions));
      frame->ReadImage(pos, end);
      FCorrupted = FCorrupted || frame->FCorrupted;
      FFrames.push_back(std::move(frame));
      introducer = reader.IntroducerOrTrailer();
      // Stray bytes behind a complete frame end the reading quietly, and the frames so far are
      // kept.
      if (introducer != 0x21 && introducer != 0x2C && introducer != 0x3B) introducer = 0;
    } else if (FData->Comment->Count() == 0 && !extensions.empty()) {
      bool first = true;
      // These extensions had no frame behind them, so their comments become the image's own, with
      // blank lines between one comment and the next.
      for (auto& ext : extensions) {
        if (ext->ExtType != TGIFExtensionType::Comment || !ext->Data) continue;
        if (!first) FData->Comment->Add("\r\n\r\n");
        first = false;
        FData->Comment->AddStrings(ext->Data.get());
      }
    } else if (introducer != 0 && introducer != 0x3B) {
      // ReadExtensionRun has used up the 0x21 introducers, so what arrives here starts neither an
      // extension nor a frame.
      Fail("Stream read error");
    }
  }
  if (!FFrames.empty()) {
    FFrameIndex = 0;
    if (decodeFirst) {
      try {
        FFrames[0]->Bitmap();
      } catch (...) {
        // Only the frame that failed to decode is removed. The others stay usable with a valid
        // index, though the caller still gets the exception.
        FFrames.erase(FFrames.begin());
        FFrameIndex = FFrames.empty() ? -1 : 0;
        throw;
      }
    }
  }
  // Comes last, so that listeners see the finished picture; a failed load never gets this far.
  Changed();
}

}  // namespace tarnel::controls
