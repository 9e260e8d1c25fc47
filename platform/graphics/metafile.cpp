// Metafiles and the canvas that records them.
#include "platform/graphics/metafile.h"

#include <cstring>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/font.h"
#include "platform/graphics/gdi_internal.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace {
// Loads, keeps, converts and saves metafiles, holding the drawing as an enhanced metafile handle
// whichever file kind it came from. LoadFromStream tells the kinds apart by their first bytes,
// checks sizes and records before GDI gets them, and turns a Windows metafile into an enhanced one
// by playing it into a new recording. New handles go through Replace, which frees the old one,
// takes the size from the frame and reports the change. TMetafileCanvas records into a device
// context of its own and hands the result to its metafile when destroyed, so the drawing arrives
// there no sooner.
constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr size_t PlaceableHeaderSize = 22;
constexpr size_t WmfHeaderSize = 18;
constexpr uint32_t MaxMetafileBytes = 256u << 20;

[[noreturn]] void InvalidMetafile(const std::string& what) { throw EInvalidGraphic("Invalid metafile: " + what); }

// One Read may deliver less than asked, so the loop goes on from where the last one stopped. A
// result of 0 or less before count bytes are in raises EInvalidGraphic.
void ReadMetafileExact(TStream& stream, void* buffer, size_t count) {
  auto* p = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < count) {
    int64_t n = stream.Read(p + done, static_cast<int64_t>(count - done));
    if (n <= 0) InvalidMetafile("the stream ends " + std::to_string(count - done) + " bytes early");
    done += static_cast<size_t>(n);
  }
}

// Called before the buffer is allocated, so a damaged size field cannot ask for far more memory
// than the stream can fill. The limit is tested first, so needed is small by the time it is
// converted to a signed number.
void CheckAvailable(TStream& stream, uint64_t needed) {
  int64_t left = stream.Size() - stream.Position();
  if (needed > MaxMetafileBytes || int64_t(needed) > left)
    InvalidMetafile(std::to_string(needed) + " more bytes announced, " + std::to_string(left) + " present");
}

// GDI's players step from record to record by each record's own size and
// stop only at the end-of-file record, so a record of size 0 makes them
// loop for ever and one that runs past the data reads beyond it. The walk
// checks what they rely on before the bits reach GDI.
void CheckEnhancedRecords(const std::string& data) {
  // The walk has to land exactly on the end of the data: a header of 88 bytes and a closing record
  // of 20 take at from 0 to 88 to 108, which ends the loop if the data has 108 bytes. type then
  // still holds the last record's type for the final test.
  size_t at = 0;
  uint32_t type = 0;
  for (int number = 1; at < data.size(); ++number) {
    auto where = [&] { return "record " + std::to_string(number) + " at byte " + std::to_string(at); };
    if (data.size() - at < 8) InvalidMetafile(where() + " is cut off by the end of the data");
    type = GetField<uint32_t>(reinterpret_cast<const uint8_t*>(data.data() + at));
    uint32_t size = GetField<uint32_t>(reinterpret_cast<const uint8_t*>(data.data() + at + 4));
    if (size < 8 || size % 4 != 0)
      InvalidMetafile(where() + " has size " + std::to_string(size) + " (at least 8 and a multiple of 4)");
    // Compared with the bytes left instead of adding size to at, a sum that could wrap around and
    // pass.
    if (size > data.size() - at)
      InvalidMetafile(where() + " has size " + std::to_string(size) + ", past the " + std::to_string(data.size()) +
              " bytes of the data");
    if (number == 1 && size < 88) InvalidMetafile("the header record has size " + std::to_string(size) + " (at least 88)");
    at += size;
  }
  if (type != EMR_EOF) InvalidMetafile("the last record is of type " + std::to_string(type) + ", not the end-of-file record");
}

// The same walk over a Windows metafile: sizes count 16-bit words, a
// record holds at least its size and function (3 words), and the last one
// is the end-of-file record (function 0).
void CheckWindowsRecords(const std::string& bits) {
  size_t at = WmfHeaderSize;
  // Starts as something other than the end-of-file function, so data with no record after the
  // header fails the test below the loop.
  unsigned function = 1;
  for (int number = 1; at < bits.size(); ++number) {
    auto where = [&] { return "record " + std::to_string(number) + " at byte " + std::to_string(at); };
    if (bits.size() - at < 6) InvalidMetafile(where() + " is cut off by the end of the data");
    // Widened before doubling: 0x80000003 words give 4294967302 bytes, which the check against the
    // remaining data refuses. In 32 bits the product would wrap to 6 and pass as a minimal record.
    uint64_t size = uint64_t(GetField<uint32_t>(reinterpret_cast<const uint8_t*>(bits.data() + at))) * 2;
    function = GetField<uint16_t>(reinterpret_cast<const uint8_t*>(bits.data() + at + 4));
    if (size < 6) InvalidMetafile(where() + " has size " + std::to_string(size) + " bytes (at least 6)");
    if (size > bits.size() - at)
      InvalidMetafile(where() + " has size " + std::to_string(size) + ", past the " + std::to_string(bits.size()) +
              " bytes of the data");
    at += static_cast<size_t>(size);
  }
  if (function != 0)
    InvalidMetafile("the last record has function " + std::to_string(function) + ", not the end-of-file record");
}

// Records an enhanced metafile that plays the Windows metafile `bits`,
// scaled from `bounds` (its own units, when known) to a frame of the given
// size in hundredths of a millimetre. SetWinMetaFileBits would do the
// same, but leaks a GDI object per call on some systems.
HENHMETAFILE FromWindowsMetafile(const std::string& bits, const RECT* bounds, int mmWidth, int mmHeight) {
  HMETAFILE windowsMetafile = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), reinterpret_cast<const BYTE*>(bits.data()));
  if (!windowsMetafile) InvalidMetafile("the Windows metafile records do not load");
  TScreenDC screen;
  RECT frame{0, 0, mmWidth, mmHeight};
  HDC dc = CreateEnhMetaFileW(screen, nullptr, bounds ? &frame : nullptr, nullptr);
  if (!dc) {
    // Read before the clean-up, since DeleteMetaFile may overwrite the thread's last error.
    DWORD error = GetLastError();
    DeleteMetaFile(windowsMetafile);
    throw EOSError("CreateEnhMetaFileW (converting a Windows metafile)", error);
  }
  // The window is the metafile's own bounds and the viewport is the frame in screen pixels, so the
  // played records fill the frame. A frame 2540 wide on a screen of 1920 pixels and 480 mm gives
  // 2540 * 1920 / 48000, rounded to 102 pixels. Without bounds no mapping is set, and GDI works
  // out the frame from what is drawn.
  if (bounds) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, bounds->left, bounds->top, nullptr);
    SetWindowExtEx(dc, bounds->right - bounds->left, bounds->bottom - bounds->top, nullptr);
    SetViewportExtEx(dc, MulDiv(mmWidth, GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, HORZSIZE) * 100),
                     MulDiv(mmHeight, GetDeviceCaps(screen, VERTRES), GetDeviceCaps(screen, VERTSIZE) * 100), nullptr);
  }
  PlayMetaFile(dc, windowsMetafile);
  DeleteMetaFile(windowsMetafile);
  HENHMETAFILE handle = CloseEnhMetaFile(dc);
  if (!handle) RaiseLastOSError("CloseEnhMetaFile (converting a Windows metafile)");
  return handle;
}
} // namespace

IMPLEMENT_CLASS(TMetafile)

TMetafile::TMetafile() = default;

TMetafile::~TMetafile() {
  if (FHandle) DeleteEnhMetaFile(FHandle);
}

// Takes ownership of handle and deletes the one held before, unless they are the same. The frame
// is in hundredths of a millimetre, the unit of the size fields, so its extent is copied unscaled.
// Changed comes last, when listeners can already read the new handle and size.
void TMetafile::Replace(HENHMETAFILE handle) {
  if (FHandle && FHandle != handle) DeleteEnhMetaFile(FHandle);
  FHandle = handle;
  if (handle) {
    ENHMETAHEADER header{};
    if (GetEnhMetaFileHeader(handle, sizeof header, &header)) {
      FMMWidth = header.rclFrame.right - header.rclFrame.left;
      FMMHeight = header.rclFrame.bottom - header.rclFrame.top;
    }
  } else {
    FMMWidth = FMMHeight = 0;
  }
  Changed();
}

void TMetafile::Assign(TPersistent* source) {
  if (!source) {
    Clear();
    return;
  }
  if (auto* metafile = dynamic_cast<TMetafile*>(source)) {
    if (metafile == this) return;
    HENHMETAFILE copy = nullptr;
    if (metafile->FHandle) {
      copy = CopyEnhMetaFileW(metafile->FHandle, nullptr);
      if (!copy) RaiseLastOSError("CopyEnhMetaFileW");
    }
    FEnhanced = metafile->FEnhanced;
    Replace(copy);
    // Replace has just set the size from the copy's frame. The source's size may have been changed
    // since by SetMMWidth or SetMMHeight, which leave the frame alone, so it is carried over
    // separately.
    FMMWidth = metafile->FMMWidth;
    FMMHeight = metafile->FMMHeight;
    return;
  }
  inherited::Assign(source);
}

// An inch is 2540 hundredths of a millimetre, and MulDiv rounds to the nearest. At 96 pixels per
// inch SetWidth(100) stores 2646, and Width turns that back into 100.
int TMetafile::Width() const { return MulDiv(FMMWidth, ScreenPixelsPerInch(), 2540); }
int TMetafile::Height() const { return MulDiv(FMMHeight, ScreenPixelsPerInch(), 2540); }
void TMetafile::SetWidth(int value) { SetMMWidth(MulDiv(value, 2540, ScreenPixelsPerInch())); }
void TMetafile::SetHeight(int value) { SetMMHeight(MulDiv(value, 2540, ScreenPixelsPerInch())); }

// Changes the stated size without touching the recorded drawing. The value lasts until Replace
// takes in another handle or clears the metafile; a TMetafileCanvas made meanwhile uses it for its
// frame.
void TMetafile::SetMMWidth(int value) {
  if (value < 0) throw EInvalidGraphicOperation("Invalid metafile width " + std::to_string(value));
  if (value == FMMWidth) return;
  FMMWidth = value;
  Changed();
}

void TMetafile::SetMMHeight(int value) {
  if (value < 0) throw EInvalidGraphicOperation("Invalid metafile height " + std::to_string(value));
  if (value == FMMHeight) return;
  FMMHeight = value;
  Changed();
}

// Picks the format SaveToStream writes; the handle in memory stays an enhanced metafile either
// way.
void TMetafile::SetEnhanced(bool value) {
  if (value == FEnhanced) return;
  FEnhanced = value;
  Changed();
}

// Passing the handle already held does nothing, not even a change report. Any other value goes to
// Replace, so the caller must no longer delete it.
void TMetafile::SetHandle(HENHMETAFILE value) {
  if (value == FHandle) return;
  Replace(value);
}

// The field is cleared before Replace runs, so Replace finds nothing to delete and just zeroes the
// size and reports the change. The caller then owns the handle and has to delete it.
HENHMETAFILE TMetafile::ReleaseHandle() {
  HENHMETAFILE handle = FHandle;
  FHandle = nullptr;
  Replace(nullptr);
  return handle;
}

void TMetafile::Clear() { Replace(nullptr); }

// Eight bytes are enough to choose between an enhanced metafile, a placeable header and a bare
// Windows metafile, and they are kept because the stream is not rewound. The current drawing is
// replaced after the new data has loaded.
void TMetafile::LoadFromStream(TStream& stream) {
  uint8_t head[PlaceableHeaderSize]{};
  ReadMetafileExact(stream, head, 8);
  // A bare Windows metafile of type 1 with a 9-word header reads as 0x00090001 here, so it is not
  // mistaken for EMR_HEADER, which is 1.
  if (GetField<uint32_t>(head) == EMR_HEADER) {
    uint8_t rest[80];
    ReadMetafileExact(stream, rest, sizeof rest);
    // rest begins at byte 8 of the file, so these are the header fields at bytes 40 and 48.
    uint32_t signature = GetField<uint32_t>(rest + 32), bytes = GetField<uint32_t>(rest + 40);
    if (signature != ENHMETA_SIGNATURE) InvalidMetafile("an enhanced metafile header without its signature");
    // Also keeps the unsigned bytes - 88 below from wrapping around.
    if (bytes < 88) InvalidMetafile("an enhanced metafile of " + std::to_string(bytes) + " bytes");
    CheckAvailable(stream, bytes - 88);
    std::string data(bytes, '\0');
    // The parts already read are put back in front, since both the record walk and
    // SetEnhMetaFileBits want the file whole.
    std::memcpy(data.data(), head, 8);
    std::memcpy(data.data() + 8, rest, sizeof rest);
    ReadMetafileExact(stream, data.data() + 88, bytes - 88);
    CheckEnhancedRecords(data);
    HENHMETAFILE handle = SetEnhMetaFileBits(bytes, reinterpret_cast<const BYTE*>(data.data()));
    if (!handle) InvalidMetafile("the enhanced metafile records do not play");
    FEnhanced = true;
    Replace(handle);
    return;
  }
  RECT bounds{};
  bool placeable = false;
  int mmWidth = 0, mmHeight = 0;
  uint8_t wmfHeader[WmfHeaderSize];
  if (GetField<uint32_t>(head) == PlaceableKey) {
    ReadMetafileExact(stream, head + 8, PlaceableHeaderSize - 8);
    // The bounds are signed: a drawing may begin left of or above its origin.
    bounds = {GetField<int16_t>(head + 6), GetField<int16_t>(head + 8), GetField<int16_t>(head + 10), GetField<int16_t>(head + 12)};
    int inch = GetField<uint16_t>(head + 14);
    if (inch == 0) InvalidMetafile("a placeable header with 0 units per inch");
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) InvalidMetafile("a placeable header with empty bounds");
    // Units per inch become hundredths of a millimetre: bounds 1440 wide at 1440 units per inch
    // give 2540, which is one inch. The zero check above keeps inch a valid divisor.
    mmWidth = MulDiv(bounds.right - bounds.left, 2540, inch);
    mmHeight = MulDiv(bounds.bottom - bounds.top, 2540, inch);
    placeable = true;
    ReadMetafileExact(stream, wmfHeader, WmfHeaderSize);
  } else {
    // With no placeable header the eight bytes already read are the start of the Windows header
    // itself, so ten more complete it.
    std::memcpy(wmfHeader, head, 8);
    ReadMetafileExact(stream, wmfHeader + 8, WmfHeaderSize - 8);
  }
  unsigned type = GetField<uint16_t>(wmfHeader), headerWords = GetField<uint16_t>(wmfHeader + 2);
  uint32_t bytes = GetField<uint32_t>(wmfHeader + 6) * 2;
  if ((type != 1 && type != 2) || headerWords != 9)
    InvalidMetafile("the data is neither an enhanced nor a Windows metafile");
  if (bytes < WmfHeaderSize) InvalidMetafile("a Windows metafile of " + std::to_string(bytes) + " bytes");
  CheckAvailable(stream, bytes - WmfHeaderSize);
  std::string bits(bytes, '\0');
  std::memcpy(bits.data(), wmfHeader, WmfHeaderSize);
  ReadMetafileExact(stream, bits.data() + WmfHeaderSize, bytes - WmfHeaderSize);
  CheckWindowsRecords(bits);
  FEnhanced = false;
  Replace(FromWindowsMetafile(bits, placeable ? &bounds : nullptr, mmWidth, mmHeight));
  // The size stated in the placeable header takes the place of the one Replace read from the
  // recording's frame. Without such a header the frame's size stands.
  if (placeable) {
    FMMWidth = mmWidth;
    FMMHeight = mmHeight;
  }
}

// An empty metafile writes nothing at all. Otherwise GDI is asked twice, first for the size and
// then for the bits, and the data reaches the stream once it is complete.
void TMetafile::SaveToStream(TStream& stream) {
  if (!FHandle) return;
  std::string data;
  if (FEnhanced) {
    UINT size = GetEnhMetaFileBits(FHandle, 0, nullptr);
    data.resize(size);
    if (size == 0 || GetEnhMetaFileBits(FHandle, size, reinterpret_cast<BYTE*>(data.data())) != size)
      RaiseLastOSError("GetEnhMetaFileBits");
  } else {
    TScreenDC screen;
    UINT size = GetWinMetaFileBits(FHandle, 0, nullptr, MM_ANISOTROPIC, screen);
    std::string bits(size, '\0');
    if (size == 0 || GetWinMetaFileBits(FHandle, size, reinterpret_cast<BYTE*>(bits.data()), MM_ANISOTROPIC, screen) != size)
      RaiseLastOSError("GetWinMetaFileBits");
    // The placeable header: bounds in screen pixels at the screen's resolution.
    uint16_t words[11] = {};
    // The key fills the first two words. Words 3 and 4 stay 0, so the bounds start at the origin
    // and the next two words are both the far edges and the size.
    std::memcpy(words, &PlaceableKey, 4);
    words[5] = static_cast<uint16_t>(Width());
    words[6] = static_cast<uint16_t>(Height());
    words[7] = static_cast<uint16_t>(ScreenPixelsPerInch());
    // The last word is the XOR of the ten before it. For 100 by 50 pixels at 96 per inch that is
    // 0xCDD7 ^ 0x9AC6 ^ 100 ^ 50 ^ 96 = 0x5727, so it has to be computed after the other words are
    // set.
    for (int i = 0; i < 10; ++i) words[10] ^= words[i];
    data.assign(reinterpret_cast<const char*>(words), PlaceableHeaderSize);
    data += bits;
  }
  stream.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
}

// The handle belongs to the clipboard, so the metafile keeps a copy that it may delete later.
void TMetafile::LoadFromClipboardFormat(unsigned format, void* data, HPALETTE) {
  if (format != CF_ENHMETAFILE || !data)
    throw EInvalidGraphic("A metafile cannot be read from clipboard format " + std::to_string(format));
  HENHMETAFILE copy = CopyEnhMetaFileW(static_cast<HENHMETAFILE>(data), nullptr);
  if (!copy) RaiseLastOSError("CopyEnhMetaFileW (clipboard)");
  FEnhanced = true;
  Replace(copy);
}

// The caller receives a copy of its own to pass on, because the clipboard takes over what it is
// given while this metafile keeps using its handle.
void TMetafile::SaveToClipboardFormat(unsigned& format, void*& data, HPALETTE& palette) {
  if (!FHandle) throw EInvalidGraphicOperation("An empty metafile cannot go to the clipboard");
  HENHMETAFILE copy = CopyEnhMetaFileW(FHandle, nullptr);
  if (!copy) RaiseLastOSError("CopyEnhMetaFileW (clipboard)");
  format = CF_ENHMETAFILE;
  data = copy;
  palette = nullptr;
}

void TMetafile::Draw(TCanvas& canvas, const TRect& rect) {
  if (!FHandle) return;
  RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  PlayEnhMetaFile(canvas.Handle(), FHandle, &r);
}

// --- TMetafileCanvas ------------------------------------------------------------------------

IMPLEMENT_CLASS(TMetafileCanvas)

TMetafileCanvas::TMetafileCanvas(TMetafile* metafile, HDC referenceDevice, const std::string& description)
    : FMetafile(metafile) {
  // The pointer is kept without ownership and used again in the destructor, so the metafile has to
  // outlive the canvas.
  if (!metafile) throw EInvalidOperation("A metafile canvas needs a metafile");
  // Both sides must be above 0 to count as a size. Otherwise no frame is passed and GDI derives it
  // from the drawing.
  RECT frame{0, 0, metafile->MMWidth(), metafile->MMHeight()};
  bool sized = frame.right > 0 && frame.bottom > 0;
  // The description is "creator\0title\0\0"; ours names only the title.
  std::wstring text;
  if (!description.empty()) {
    // The leading zero stands for an empty creator: "Plan" becomes a zero, the four letters and
    // two closing zeros.
    text = L'\0' + Utf8ToWide(description);
    text.push_back(L'\0');
    text.push_back(L'\0');
  }
  HDC dc = CreateEnhMetaFileW(referenceDevice, nullptr, sized ? &frame : nullptr, text.empty() ? nullptr : text.c_str());
  if (!dc) RaiseLastOSError("CreateEnhMetaFileW");
  SetHandle(dc);
}

// Closing the device context is what yields the recording. The canvas lets go of it first, so it
// does not keep a context that CloseEnhMetaFile has ended.
TMetafileCanvas::~TMetafileCanvas() {
  HDC dc = Handle();
  SetHandle(nullptr);
  HENHMETAFILE recording = CloseEnhMetaFile(dc);
  try {
    // The metafile now owns the recording, drops its earlier drawing and takes its size from the
    // new frame.
    FMetafile->SetHandle(recording);
  } catch (...) {
    // The metafile holds the recording; only a change listener failed,
    // and a destructor has nobody to tell.
  }
}
