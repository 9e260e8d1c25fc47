// TGIFImage and TGIFFrame: writing GIF files, encoding frames from bitmaps,
// assignment, drawing, the clipboard and the format's registration.
#include <algorithm>
#include <cstring>

#include "controls/gif/colorreduction.h"
#include "controls/gif/gif_internal.h"
#include "controls/gif/gifimage.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

namespace tarnel::controls {

using namespace gif_detail;

namespace gif_detail {
void SetClipboardFormat(unsigned format);
}

namespace {
// Smallest number of bits, from 1 to 8, whose range covers count entries. A count of 1 or 2 gives
// 1, 5 gives 3 because 1 << 2 is still less than 5, and 256 gives 8. The GIF size field stores
// this value minus one.
int BitsForCount(int count) {
  int b = 1;
  while ((1 << b) < count && b < 8) ++b;
  return b;
}

// Resolves the colour with ColorToRGB before comparing, so system colours can match too. Returns
// the first match when the table holds duplicates and -1 when the colour is absent; callers must
// handle -1 before storing a byte.
int FindColor(const TGIFColorTable& table, TColor color) {
  TColor rgb = ColorToRGB(color);
  for (int i = 0; i < table.Count; ++i)
    if (TableEntryToColor(table, i) == rgb) return i;
  return -1;
}

// Writes each line as a GIF data sub-block, a length byte followed by the bytes, and closes with a
// zero byte. A single line "abc" becomes 03 61 62 63 00. A null list still writes the terminator,
// so the block stays well formed.
void WriteSubBlocks(std::vector<uint8_t>& out, TStrings* lines) {
  if (lines)
    for (int i = 0; i < lines->Count(); ++i) {
      std::string line = lines->Strings(i);
      // A zero length byte is the terminator, so writing an empty line would end the extension
      // early.
      if (line.empty()) continue;
      // The length must fit in one byte, so only the first 255 bytes of a line are written.
      size_t n = std::min<size_t>(line.size(), 255);
      out.push_back(static_cast<uint8_t>(n));
      out.insert(out.end(), line.begin(), line.begin() + static_cast<ptrdiff_t>(n));
    }
  out.push_back(0);
}

// The stored Header begins with its own block size byte, which is why it is copied out without
// adding a length. The fixed counts include that byte: 13 is a size of 12 plus 12 bytes, and 12 is
// a size of 11 plus 11 bytes.
void WriteExtension(std::vector<uint8_t>& out, const TExtension& ext) {
  out.push_back(0x21);
  out.push_back(TExtension::Label(ext.ExtType));
  switch (ext.ExtType) {
    case TGIFExtensionType::GraphicControl:
      // The six bytes are the size byte, four bytes of data and the block terminator, so no
      // sub-blocks follow.
      out.insert(out.end(), ext.Header.begin(), ext.Header.begin() + 6);
      break;
    case TGIFExtensionType::PlainText:
      out.insert(out.end(), ext.Header.begin(), ext.Header.begin() + 13);
      WriteSubBlocks(out, ext.Data.get());
      break;
    case TGIFExtensionType::Application:
      out.insert(out.end(), ext.Header.begin(), ext.Header.begin() + 12);
      WriteSubBlocks(out, ext.Data.get());
      break;
    case TGIFExtensionType::Comment:
      WriteSubBlocks(out, ext.Data.get());
      break;
  }
}

// Reads a bitmap header field in the machine's byte order, which on Windows matches the
// little-endian file. The copy through memcpy is needed because fields such as the one at offset
// 10 are not aligned to four bytes.
uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
  if (at + 4 > b.size()) Fail("GIF image encoding error");
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
} // namespace

// --- Frames: extensions, encoding, assignment, drawing ------------------------------------

void TGIFFrame::UpdateExtensions() {
  TExtension* control = nullptr;
  for (auto& ext : FExtensions)
    if (ext->ExtType == TGIFExtensionType::GraphicControl) control = ext.get();
  // A frame with no delay, transparency or disposal gets no new block, but a block that is already
  // there is still updated below.
  if (!control && (FDelay != 0 || FTransparentColor != clNone || FDisposal != 0)) {
    auto ext = std::make_unique<TExtension>();
    ext->ExtType = TGIFExtensionType::GraphicControl;
    ext->Header[0] = 4;
    control = ext.get();
    FExtensions.push_back(std::move(ext));
  }
  if (control) {
    auto& h = control->Header;
    // GIF counts delays in hundredths of a second, low byte first. A FDelay of 3000 gives 300, or
    // 0x012C, stored as 2C 01; values below 10 become 0.
    unsigned delay = FDelay / 10u;
    h[2] = static_cast<uint8_t>(delay);
    h[3] = static_cast<uint8_t>(delay >> 8);
    // If the colour is not in the frame's table the index is -1 and the transparency flag is
    // cleared, so no unrelated entry becomes transparent.
    int index = FTransparentColor == clNone ? -1 : FindColor(FImage->ColorMap, FTransparentColor);
    if (index >= 0) {
      h[4] = static_cast<uint8_t>(index);
      h[1] |= 1;
    } else {
      h[1] &= static_cast<uint8_t>(~1);
    }
    // Disposal occupies bits 2 to 4 of the flags; the other bits are kept. Disposal 2 with
    // transparency gives 0x09.
    h[1] = static_cast<uint8_t>((h[1] & ~0x1C) | ((FDisposal & 7) << 2));
  }
  std::erase_if(FExtensions, [](const std::unique_ptr<TExtension>& e) {
    return e->ExtType == TGIFExtensionType::Comment && (!e->Data || e->Data->Count() == 0);
  });
  // Extension blocks belong to GIF89a, so having even one raises the whole image to version 2.
  if (!FExtensions.empty()) FOwner->FVersion = 2;
}

// Turns FBitmap into an in-memory BMP file and passes it to EncodeDIB. Bitmaps of 1, 4 or 8 bits
// keep their own palette; other formats are first reduced to 8 bits, in greyscale if FGrayScale is
// set, otherwise by the default method.
void TGIFFrame::EncodeBitmap() {
  if (!FBitmap || FBitmap->Empty()) Fail("No GIF Data to write");
  std::vector<uint8_t> dib;
  TPixelFormat format = FBitmap->PixelFormat();
  if (format == pf1bit || format == pf4bit || format == pf8bit) {
    TMemoryStream stream;
    FBitmap->SaveToStream(stream);
    const auto* p = static_cast<const uint8_t*>(stream.Memory());
    dib.assign(p, p + stream.Size());
  } else {
    int method = FGrayScale ? static_cast<int>(TReductionMethod::Grayscale) : GIFDefaultReduction();
    dib = ConvertBitmapToDIB(FBitmap.get(), pf8bit, static_cast<TReductionMethod>(method));
    // The default method may itself be greyscale, so the flag is updated to match what was done.
    if (method == static_cast<int>(TReductionMethod::Grayscale)) FGrayScale = true;
  }
  EncodeDIB(dib);
}

// Expects a full BMP file: the 14-byte file header, the info header, the palette, then the pixels.
// It checks the layout, copies the palette, compresses the pixels into FImage and decides whether
// the table becomes global or local.
void TGIFFrame::EncodeDIB(const std::vector<uint8_t>& dib) {
  uint32_t offset = Read32(dib, 10);
  uint32_t headerSize = Read32(dib, 14);
  int32_t width = static_cast<int32_t>(Read32(dib, 18));
  int32_t height = static_cast<int32_t>(Read32(dib, 22));
  if (dib.size() < 30) Fail("GIF image encoding error");
  int bits = dib[28];
  int colors;
  switch (bits) {
    case 1: colors = 2; break;
    case 4: colors = 16; break;
    case 8: colors = 256; break;
    default: Fail("GIF image encoding error");
  }
  // A negative height marks a DIB stored from the top row down. Such rows are reversed further on,
  // so the encoder receives bottom-up rows in both cases.
  bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || int64_t(width) * height > TGIFImage::MaxGIFPixels)
    Fail("GIF image encoding error");
  // DIB rows are padded to a multiple of four bytes. At 4 bits and a width of 10, (40 + 31) / 32
  // is 2, giving 8 bytes.
  size_t lineSize = static_cast<size_t>(((bits * int64_t(width) + 31) / 32) * 4);
  // Testing the offset first keeps the unsigned subtraction from wrapping around.
  if (offset > dib.size() || dib.size() - offset < lineSize * static_cast<size_t>(height))
    Fail("GIF image encoding error");
  // The palette follows the info header (which may be longer than 40 bytes).
  size_t paletteAt = 14 + headerSize;
  TGIFColorTable table;
  table.Count = colors;
  for (int i = 0; i < colors; ++i) {
    size_t q = paletteAt + static_cast<size_t>(i) * 4;
    // The palette may hold fewer entries than the bit depth allows, and it must end before the
    // pixels. An 8-bit DIB with a 40-byte header and pixels at offset 118 stops at entry 16, since
    // 54 + 64 + 3 exceeds 118, so Count is 16. The test also keeps the reads inside the buffer.
    if (q + 3 > offset) {
      table.Count = i;
      break;
    }
    // DIB entries are stored as blue, green, red; the GIF table wants red first.
    table.Colors[static_cast<size_t>(i) * 3] = dib[q + 2];
    table.Colors[static_cast<size_t>(i) * 3 + 1] = dib[q + 1];
    table.Colors[static_cast<size_t>(i) * 3 + 2] = dib[q];
  }
  if (table.Count == 0) Fail("GIF image encoding error");
  std::vector<uint8_t> flipped;
  const uint8_t* pixels = dib.data() + offset;
  if (topDown) {
    flipped.resize(lineSize * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
      std::memcpy(&flipped[static_cast<size_t>(height - 1 - y) * lineSize], pixels + static_cast<size_t>(y) * lineSize,
                  lineSize);
    pixels = flipped.data();
  }
  // The encode request carries no interlacing, and WriteGIF copies this flag into the image
  // descriptor, so it has to be cleared to match the new data.
  FInterlaced = false;
  FImage->ColorMap = table;
  FImage->ImageData.clear();
  FImage->HasData = true;
  TEncodeRequest request;
  request.Pixels = pixels;
  request.LineSize = lineSize;
  request.Width = width;
  request.Height = height;
  request.Bits = bits;
  TProgressSink sink;
  if (FOwner->OnProgress)
    sink = [this](TProgressStage stage, uint8_t percent, const std::string& msg) {
      FOwner->ProgressFromFrame(stage, percent, msg);
    };
  // An aborted encode must not leave partial data behind that WriteGIF would take for a finished
  // frame, so the item is replaced by a new one before the exception goes on.
  try {
    EncodeLZW(request, FImage->ImageData, sink);
  } catch (const EAbort&) {
    FImage->Release();
    FImage = new TGIFItem();
    FImage->Reference();
    throw;
  }
  FImage->BitsPerPixel = static_cast<uint8_t>(BitsForCount(table.Count));
  TGIFData& data = *FOwner->FData;
  // The first frame encoded while the image has no global table donates its own. Frames encoded
  // after that keep a local table, even if its colours are identical.
  if (data.ColorMap.Count > 0) {
    FLocalColors = true;
  } else {
    data.ColorMap = table;
    data.BitsPerPixel = FImage->BitsPerPixel;
    FLocalColors = false;
  }
  FImage->Width = width;
  FImage->Height = height;
  FOwner->UpdateScreenSize();
}

// Accepts null, another frame, an image (its current frame, or frame 0 if none is selected) or a
// graphic. Encoded data is shared by reference between frames, while the bitmap is copied.
void TGIFFrame::Assign(TPersistent* source) {
  if (!source) {
    NewImage();
  } else if (auto* frame = dynamic_cast<TGIFFrame*>(source)) {
    if (frame == this) return;
    // The new reference is taken before the old one is released, because both frames may already
    // share the same item.
    frame->FImage->Reference();
    FImage->Release();
    FImage = frame->FImage;
    // Under another owner the global table may differ, so the frame has to carry its own colours.
    // TGIFImage::Assign sets the flag back where the global table is shared as well.
    FLocalColors = frame->FOwner == FOwner ? frame->FLocalColors : true;
    FLeft = frame->FLeft;
    FTop = frame->FTop;
    FInterlaced = frame->FInterlaced;
    if (frame->FBitmap) {
      FBitmap = std::make_unique<TBitmap>();
      FBitmap->Assign(frame->FBitmap.get());
    } else {
      FBitmap.reset();
    }
    FTransparentColor = frame->FTransparentColor;
    FDelay = frame->FDelay;
    FDisposal = frame->FDisposal;
    FGrayScale = frame->FGrayScale;
    FCorrupted = frame->FCorrupted;
    // Only non-empty comments are carried over. The graphic control block is rebuilt from the
    // copied fields by UpdateExtensions when the image is written.
    FExtensions.clear();
    for (auto& ext : frame->FExtensions)
      if (ext->ExtType == TGIFExtensionType::Comment && ext->Data && ext->Data->Count() > 0)
        Comment()->Assign(ext->Data.get());
  } else if (auto* image = dynamic_cast<TGIFImage*>(source)) {
    if (image->FrameCount() == 0) {
      Assign(nullptr);
    } else {
      int index = image->FrameIndex() >= 0 ? image->FrameIndex() : 0;
      Assign(image->Frames(index));
    }
  } else if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
    if (graphic->Empty()) {
      Assign(nullptr);
    } else {
      NewImage();
      FBitmap = std::make_unique<TBitmap>();
      // A graphic that cannot be assigned to a bitmap is drawn onto one instead. The brush is
      // fuchsia, the same colour that is recorded below as transparent for a transparent graphic
      // that is not a bitmap.
      try {
        FBitmap->Assign(graphic);
      } catch (const Exception&) {
        FBitmap = std::make_unique<TBitmap>();
        FBitmap->Canvas()->Brush()->SetColor(clFuchsia);
        FBitmap->SetSize(graphic->Width(), graphic->Height());
        FBitmap->Canvas()->Draw(0, 0, graphic);
      }
      if (graphic->Transparent()) {
        if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) FTransparentColor = bitmap->TransparentColor();
        else FTransparentColor = clFuchsia;
      }
    }
  } else {
    inherited::Assign(source);
    return;
  }
  if (FOwner) FOwner->UpdateScreenSize();
}

// Frames and images do the copying in their own Assign. Other graphics receive the rendered
// bitmap, and only a TBitmap also receives the transparent colour.
void TGIFFrame::AssignTo(TPersistent* dest) {
  if (dynamic_cast<TGIFFrame*>(dest) || dynamic_cast<TGIFImage*>(dest)) {
    dest->Assign(this);
    return;
  }
  auto* graphic = dynamic_cast<TGraphic*>(dest);
  if (!graphic) {
    inherited::AssignTo(dest);
    return;
  }
  graphic->Assign(Bitmap());
  if (auto* bitmap = dynamic_cast<TBitmap*>(dest); bitmap && FTransparentColor != clNone) {
    bitmap->SetTransparentColor(ColorToRGB(FTransparentColor));
    bitmap->SetTransparent(true);
  }
}

void TGIFFrame::Draw(TCanvas& canvas, const TRect& rect, bool transparent) {
  TBitmap* bitmap = Bitmap();
  if (bitmap->Empty()) return;
  if (transparent && FTransparentColor != clNone) {
    // Transparency is set on a temporary copy, so the frame's own bitmap keeps its settings.
    TBitmap copy;
    copy.Assign(bitmap);
    copy.SetTransparentColor(ColorToRGB(FTransparentColor));
    copy.SetTransparent(true);
    canvas.StretchDraw(rect, &copy);
  } else {
    canvas.StretchDraw(rect, bitmap);
  }
}

// --- The image: writing ------------------------------------------------------------------------

void TGIFImage::WriteGIF(TStream& stream, bool withSize) {
  if (FFrames.empty()) Fail("No GIF Data to write");
  // The order matters: encoding fills the colour tables that UpdateExtensions searches, and both
  // the extensions and the comment can raise FVersion before the signature is chosen. Frames that
  // already hold encoded data are not compressed again.
  for (auto& f : FFrames)
    if (!f->FImage->HasData || f->FImage->ImageData.empty()) f->EncodeBitmap();
  for (auto& f : FFrames) f->UpdateExtensions();
  if (FData->Comment->Count() > 0) FVersion = 2;
  if (FVersion == 0) FVersion = 1;

  std::vector<uint8_t> out;
  const char* version = FVersion == 2 ? "GIF89a" : "GIF87a";
  out.insert(out.end(), version, version + 6);
  // Cleared first so that the old screen size does not influence the one UpdateScreenSize works
  // out.
  FScreenWidth = FScreenHeight = 0;
  UpdateScreenSize();
  Put16(out, static_cast<unsigned>(FScreenWidth));
  Put16(out, static_cast<unsigned>(FScreenHeight));
  const TGIFColorTable& global = FData->ColorMap;
  uint8_t packed = 0, background = 0;
  if (global.Count > 0) {
    int bpp = std::max<int>(FData->BitsPerPixel, 1);
    packed = static_cast<uint8_t>(0x80 + ((ColorCountToBits(global.Count) - 1) << 4) + (bpp - 1));
    if (FBackgroundColor != clNone) {
      int index = FindColor(global, FBackgroundColor);
      // A background colour missing from the global table falls back to entry 0.
      background = static_cast<uint8_t>(std::max(index, 0));
    }
  }
  out.push_back(packed);
  out.push_back(background);
  out.push_back(FData->AspectRatio);
  if (global.Count > 0) out.insert(out.end(), global.Colors.begin(), global.Colors.begin() + global.Count * 3);
  // The looping block is written only for more than one frame. Its 16 fixed bytes end with a
  // sub-block length of 3 and the value 1; the two-byte repeat count completes that sub-block and
  // the zero closes the extension. The count is passed to insert explicitly so the string's
  // closing null is left out.
  if (FLooping && FFrames.size() > 1) {
    static const char loop[] = "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
    out.insert(out.end(), loop, loop + 16);
    Put16(out, FRepeatCount);
    out.push_back(0);
  }
  for (auto& f : FFrames) {
    // A graphic control block applies to the image that follows it, so extensions go before the
    // descriptor, which starts with 0x2C.
    for (auto& ext : f->FExtensions) WriteExtension(out, *ext);
    out.push_back(0x2C);
    Put16(out, static_cast<unsigned>(f->FLeft));
    Put16(out, static_cast<unsigned>(f->FTop));
    Put16(out, static_cast<unsigned>(f->FImage->Width));
    Put16(out, static_cast<unsigned>(f->FImage->Height));
    uint8_t framePacked = 0;
    const TGIFColorTable& local = f->FImage->ColorMap;
    if (f->FLocalColors) {
      // With 5 colours b is 3 and the packed byte is 0x82, which promises 8 entries: 15 bytes of
      // colours are followed by 9 bytes of padding.
      int b = BitsForCount(local.Count);
      f->FImage->BitsPerPixel = static_cast<uint8_t>(b);
      framePacked = static_cast<uint8_t>(0x80 + b - 1);
    }
    if (f->FInterlaced) framePacked |= 0x40;
    out.push_back(framePacked);
    if (f->FLocalColors) {
      // A table written with fewer entries than its size field promises
      // would shift everything after it: pad it with black.
      int b = f->FImage->BitsPerPixel;
      out.insert(out.end(), local.Colors.begin(), local.Colors.begin() + local.Count * 3);
      out.insert(out.end(), static_cast<size_t>((1 << b) - local.Count) * 3, 0);
    }
    // Nothing is added around ImageData, so it must already contain the LZW code size byte, the
    // sub-blocks and their terminator.
    out.insert(out.end(), f->FImage->ImageData.begin(), f->FImage->ImageData.end());
  }
  if (FData->Comment->Count() > 0) {
    out.push_back(0x21);
    out.push_back(0xFE);
    WriteSubBlocks(out, FData->Comment.get());
  }
  out.push_back(0x3B);
  // The prefix counts the GIF bytes only, not its own four. LoadFromClipboardFormat relies on
  // this.
  if (withSize) {
    auto size = static_cast<int32_t>(out.size());
    stream.WriteBuffer(&size, 4);
  }
  stream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

void TGIFImage::SaveToStream(TStream& stream) { WriteGIF(stream, false); }

void TGIFImage::WriteData(TStream& stream) { WriteGIF(stream, true); }

// --- The image: frames and assignment ------------------------------------------------------------

int TGIFImage::AppendFrame(TGraphic* graphic) {
  FFrames.push_back(std::make_unique<TGIFFrame>(this));
  FFrameIndex = FrameCount() - 1;
  FFrames.back()->Assign(graphic);
  if (FVersion == 0) FVersion = 1;
  if (FFrames.size() > 1) FVersion = 2;
  return FFrameIndex;
}

// Copying from another image shares FData and the encoded frames by reference. A single frame or a
// bitmap instead produces a new one-frame image.
void TGIFImage::Assign(TPersistent* source) {
  if (!source) {
    NewImage();
    Changed();
  } else if (auto* image = dynamic_cast<TGIFImage*>(source)) {
    // Without this test FreeFrames would destroy the very frames about to be copied.
    if (image == this) return;
    image->FData->Reference();
    FData->Release();
    FData = image->FData;
    FVersion = image->FVersion;
    FBackgroundColor = image->FBackgroundColor;
    FRepeatCount = image->FRepeatCount;
    FLooping = image->FLooping;
    FCorrupted = image->FCorrupted;
    FreeFrames();
    for (auto& f : image->FFrames) {
      auto frame = std::make_unique<TGIFFrame>(this);
      frame->FImage->BitsPerPixel = f->FImage->BitsPerPixel;
      frame->Assign(f.get());
      // The frame's Assign sees a different owner and forces local colours on. Both images now
      // share the global table, so the source's own setting is correct again.
      frame->FLocalColors = f->FLocalColors;
      FFrames.push_back(std::move(frame));
    }
    FScreenWidth = image->FScreenWidth;
    FScreenHeight = image->FScreenHeight;
    FFrameIndex = image->FFrameIndex;
    Changed();
  } else if (auto* frame = dynamic_cast<TGIFFrame*>(source)) {
    NewImage();
    // The global settings are copied by value here, so the new image does not share FData with the
    // frame's owner.
    const TGIFData& from = *frame->Owner()->FData;
    FData->AspectRatio = from.AspectRatio;
    FData->BitsPerPixel = from.BitsPerPixel;
    FData->ColorResBits = from.ColorResBits;
    FData->ColorMap = from.ColorMap;
    FFrames.push_back(std::make_unique<TGIFFrame>(this));
    FFrames.back()->Assign(frame);
    FFrameIndex = 0;
    if (FVersion == 0) FVersion = 1;
    Changed();
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
    NewImage();
    AppendFrame(bitmap);
    Changed();
  } else {
    inherited::Assign(source);
  }
}

void TGIFImage::AssignTo(TPersistent* dest) {
  if (auto* image = dynamic_cast<TGIFImage*>(dest)) {
    image->Assign(this);
    return;
  }
  auto* graphic = dynamic_cast<TGraphic*>(dest);
  if (!graphic) {
    inherited::AssignTo(dest);
    return;
  }
  if (Empty()) graphic->Assign(nullptr);
  else if (FFrameIndex < 0 || FFrameIndex >= FrameCount()) graphic->Assign(Bitmap());
  else FFrames[static_cast<size_t>(FFrameIndex)]->AssignTo(dest);
}

// An image without frames gets an empty one here, so this call can change FrameCount and
// FFrameIndex. An index out of range falls back to frame 0, whereas Width, Height and Draw treat
// it as nothing selected.
TBitmap* TGIFImage::Bitmap() {
  if (FFrames.empty()) {
    TBitmap empty;
    AppendFrame(&empty);
  }
  int index = FFrameIndex >= 0 && FFrameIndex < FrameCount() ? FFrameIndex : 0;
  return FFrames[static_cast<size_t>(index)]->Bitmap();
}

// A frame counts as filled if it has either a bitmap or encoded data. Const, and unlike Bitmap it
// never adds a frame.
bool TGIFImage::Empty() const {
  if (FFrames.empty()) return true;
  int index = FFrameIndex >= 0 && FFrameIndex < FrameCount() ? FFrameIndex : 0;
  const TGIFFrame& f = *FFrames[static_cast<size_t>(index)];
  if (f.FBitmap) return false;
  return !f.FImage->HasData || f.FImage->ImageData.empty();
}

int TGIFImage::Width() const {
  if (Empty() || FFrameIndex < 0 || FFrameIndex >= FrameCount()) return 0;
  return FFrames[static_cast<size_t>(FFrameIndex)]->Width();
}

int TGIFImage::Height() const {
  if (Empty() || FFrameIndex < 0 || FFrameIndex >= FrameCount()) return 0;
  return FFrames[static_cast<size_t>(FFrameIndex)]->Height();
}

void TGIFImage::SetWidth(int) { Fail("Cannot change the Size of a GIF image"); }
void TGIFImage::SetHeight(int) { Fail("Cannot change the Size of a GIF image"); }

// Needs both the image's own flag and at least one frame with a transparent colour. Draw then
// checks each frame's own colour again.
bool TGIFImage::Transparent() const {
  if (!FTransparent) return false;
  return std::any_of(FFrames.begin(), FFrames.end(),
                     [](const std::unique_ptr<TGIFFrame>& f) { return f->FTransparentColor != clNone; });
}

// The test for frames avoids Bitmap's side effect of adding one.
HPALETTE TGIFImage::Palette() { return FFrames.empty() ? nullptr : Bitmap()->Palette(); }

// Compares identity, not content: images are equal when they share one FData, as after Assign. Two
// images with the same pixels but separate FData are not.
bool TGIFImage::Equals(TGraphic* other) {
  auto* image = dynamic_cast<TGIFImage*>(other);
  return image && image->FData == FData;
}

void TGIFImage::Draw(TCanvas& canvas, const TRect& rect) {
  if (FFrameIndex < 0 || FFrameIndex >= FrameCount()) return;
  FFrames[static_cast<size_t>(FFrameIndex)]->Draw(canvas, rect, Transparent());
}

// --- Clipboard and registration ----------------------------------------------------------------------

void TGIFImage::LoadFromClipboardFormat(unsigned format, void* data, HPALETTE palette) {
  if (format == CF_GIF() && data) {
    auto* memory = static_cast<const uint8_t*>(GlobalLock(data));
    if (!memory) Fail("GIF clipboard data cannot be read");
    // GlobalSize can report more than was requested, so the true length comes from the four-byte
    // prefix. A block of 112 bytes accepts a size of up to 108.
    SIZE_T available = GlobalSize(data);
    try {
      int32_t size = 0;
      if (available < 4) Fail("GIF clipboard data is too short");
      std::memcpy(&size, memory, 4);
      if (size < 0 || static_cast<SIZE_T>(size) > available - 4)
        Fail("GIF clipboard data of " + std::to_string(size) + " bytes does not fit its block");
      ReadGIF(memory + 4, static_cast<size_t>(size), false);
    } catch (...) {
      GlobalUnlock(data);
      throw;
    }
    GlobalUnlock(data);
    if (!FFrames.empty()) FFrameIndex = 0;
    return;
  }
  TBitmap bitmap;
  bitmap.LoadFromClipboardFormat(format, data, palette);
  Assign(&bitmap);
}

void TGIFImage::SaveToClipboardFormat(unsigned& format, void*& data, HPALETTE& palette) {
  if (FFrames.empty()) Fail("No GIF Data to write");
  bool allData = std::all_of(FFrames.begin(), FFrames.end(), [](const std::unique_ptr<TGIFFrame>& f) {
    return f->FImage->HasData && !f->FImage->ImageData.empty();
  });
  // If some frame is not yet encoded, or the GIF format has no number, only the first frame goes
  // out, as a bitmap. Copying therefore does not trigger a compression run.
  if (!allData || CF_GIF() == 0) {
    FFrames[0]->Bitmap()->SaveToClipboardFormat(format, data, palette);
    return;
  }
  TMemoryStream stream;
  WriteGIF(stream, true);
  // The clipboard requires movable memory. The handle is passed back through data and is not freed
  // here.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(stream.Size()));
  if (!memory) Fail("Out of memory for the GIF clipboard data");
  void* p = GlobalLock(memory);
  std::memcpy(p, stream.Memory(), static_cast<size_t>(stream.Size()));
  GlobalUnlock(memory);
  format = CF_GIF();
  data = memory;
  palette = nullptr;
}

void RegisterGIFImage() {
  // Must come first, since the last step depends on CF_GIF. Windows returns 0 when registration
  // fails, in which case the clipboard format is left unregistered while file support still works.
  SetClipboardFormat(RegisterClipboardFormatW(L"GIF Image"));
  RegisterClasses({&TGIFFrame::StaticClass(), &TGIFImage::StaticClass()});
  TPicture::RegisterFileFormat("gif", "CompuServe GIF Image", &TGIFImage::StaticClass());
  if (CF_GIF()) TPicture::RegisterClipboardFormat(CF_GIF(), &TGIFImage::StaticClass());
}

// Undoes the registration in reverse, dropping the picture formats before the classes they refer
// to.
void UnregisterGIFImage() {
  TPicture::UnregisterGraphicClass(&TGIFImage::StaticClass());
  UnRegisterClass(&TGIFImage::StaticClass());
  UnRegisterClass(&TGIFFrame::StaticClass());
  ReleaseSpareDataBuffer();
}

}  // namespace tarnel::controls
