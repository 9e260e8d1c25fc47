// Streams: the abstract stream, memory, file, handle, string and resource streams.
#include "platform/classes/streams.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/classes/filereplace.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

// Moves bytes between callers and memory blocks, Win32 file handles, strings and module resources
// behind one interface of Read, Write and Seek. The base class builds the rest on those three:
// exact transfers that raise on a shortfall, stream-to-stream copying, and a size found by
// seeking. Each stream carries one position, which transfers advance and which may lie past the
// end. The memory streams share a pointer, size and position, and differ in who owns the block and
// whether it can be written. File streams add opening and closing to the handle stream, whose
// position is kept by Windows.
IMPLEMENT_CLASS(TStream)
IMPLEMENT_CLASS(TCustomMemoryStream)
IMPLEMENT_CLASS(TMemoryStream)
IMPLEMENT_CLASS(TPointerStream)
IMPLEMENT_CLASS(THandleStream)
IMPLEMENT_CLASS(TFileStream)
IMPLEMENT_CLASS(TStringStream)
IMPLEMENT_CLASS(TResourceStream)

namespace {

// The position a seek asks for, or EStreamError when it lies before the start.
int64_t SeekTarget(const TStream& stream, int64_t offset, TSeekOrigin origin, int64_t position,
                   int64_t size) {
  // Both limits are tested before the addition, so a target past the int64_t range raises instead
  // of wrapping. From position 10, an offset of -20 raises because 10 < 20. A target past the end
  // is accepted.
  int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? position : size;
  if ((offset < 0 && base < -offset) || (offset > 0 && base > std::numeric_limits<int64_t>::max() - offset))
    throw EStreamError(stream.ClassName() + ": cannot seek to offset " + std::to_string(offset) +
                       " from " + std::to_string(base));
  return base + offset;
}

void CheckCount(const TStream& stream, int64_t count, const char* what) {
  if (count < 0)
    throw EStreamError(stream.ClassName() + "." + what + ": negative byte count " + std::to_string(count));
}

} // namespace

// --- TStream ----------------------------------------------------------------

int64_t TStream::Size() {
  // The size is found by moving to the end and back, so the position changes for a moment;
  // descendants that know their size override this.
  int64_t pos = Seek(0, soCurrent);
  int64_t size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::SetSize(int64_t newSize) {
  // Reached by streams that do not override SetSize, such as the pointer and resource streams.
  throw EStreamError(ClassName() + " cannot change its size");
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  CheckCount(*this, count, "ReadBuffer");
  // One call to Read must deliver everything; a short one raises, with the position already moved
  // past what was read. A zero count skips the call, so the buffer may then be null.
  if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  CheckCount(*this, count, "WriteBuffer");
  if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  CheckCount(*this, count, "CopyFrom");
  // Zero means the whole source from its start, while a positive count copies from the source's
  // current position. An empty source leaves count at 0 and nothing is copied.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  constexpr int64_t chunk = 64 * 1024;
  std::vector<char> buffer(static_cast<size_t>(std::min(count, chunk)));
  // 150000 bytes go as 65536, 65536 and 18928. If a piece fails, the earlier ones stay written.
  for (int64_t left = count; left > 0;) {
    int64_t n = std::min(left, chunk);
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return count;
}

// --- TCustomMemoryStream ------------------------------------------------------

int64_t TCustomMemoryStream::Read(void* buffer, int64_t count) {
  // The position may lie past the end after a seek, so the remaining size is computed only after
  // this test.
  if (count <= 0 || FPosition >= FSize) return 0;
  int64_t n = std::min(count, FSize - FPosition);
  TCustomMemoryStream::CopyBytes(buffer, static_cast<char*>(FMemory) + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

// Returning 0 makes WriteBuffer raise EWriteError for a read-only stream.
int64_t TCustomMemoryStream::Write(const void*, int64_t) { return 0; }

int64_t TCustomMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  // The position is assigned only after SeekTarget returns, so a refused seek leaves it unchanged.
  FPosition = SeekTarget(*this, offset, origin, FPosition, FSize);
  return FPosition;
}

// Saves the whole block whatever the position is, and does not move it.
void TCustomMemoryStream::SaveToStream(TStream& stream) { stream.WriteBuffer(FMemory, FSize); }

void TCustomMemoryStream::SaveToFile(const std::string& fileName) {
  // Through a file beside the old one: a failed write leaves it whole.
  WriteFileReplacing(fileName, std::string_view(static_cast<const char*>(FMemory), static_cast<size_t>(FSize)));
}

// Keeps the pointer without copying the bytes, freeing the former block or resetting the position.
// The memory must outlive its use by the stream.
void TCustomMemoryStream::SetPointer(void* memory, int64_t size) {
  FMemory = memory;
  FSize = size;
}

// --- TMemoryStream ------------------------------------------------------------

TMemoryStream::~TMemoryStream() { std::free(FMemory); }

// Changes only the block and FCapacity; callers must bring FSize and FPosition into line. Zero is
// handled apart because realloc with size 0 does not reliably free the block.
void TMemoryStream::SetCapacity(int64_t capacity) {
  if (capacity == FCapacity) return;
  if (capacity == 0) {
    std::free(FMemory);
    FMemory = nullptr;
    FCapacity = 0;
    return;
  }
  // The result goes to a local first: when realloc fails the old block is still valid and FMemory
  // must keep it.
  void* grown = static_cast<uint64_t>(capacity) <= std::numeric_limits<size_t>::max()
                    ? std::realloc(FMemory, static_cast<size_t>(capacity))
                    : nullptr;
  if (!grown)
    throw EOutOfMemory("Out of memory while expanding memory stream to " + std::to_string(capacity) +
                       " bytes");
  FMemory = grown;
  FCapacity = capacity;
}

// Grows in 8 KB blocks and by at least half the current capacity, so that
// writing a large stream in small pieces stays linear.
void TMemoryStream::Reserve(int64_t needed) {
  if (needed <= FCapacity) return;
  constexpr int64_t block = 8192;
  // With a capacity of 8192 and 8200 bytes needed, the target is 12288, rounded up to 16384.
  // Rounding is skipped near the top of the range, where it would overflow.
  int64_t target = std::max(needed, FCapacity + FCapacity / 2);
  if (target <= std::numeric_limits<int64_t>::max() - block) target = (target + block - 1) & ~(block - 1);
  SetCapacity(target);
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  if (FPosition > std::numeric_limits<int64_t>::max() - count)
    throw EOutOfMemory("Out of memory while expanding memory stream");
  int64_t end = FPosition + count;
  // Writing inside the current size overwrites in place. Reserve runs before the size or position
  // changes, so a failed allocation leaves the stream as it was.
  if (end > FSize) {
    Reserve(end);
    // A write after a seek past the end leaves zeros in the gap, not old heap bytes.
    if (FPosition > FSize)
      std::memset(static_cast<char*>(FMemory) + FSize, 0, static_cast<size_t>(FPosition - FSize));
    FSize = end;
  }
  TCustomMemoryStream::CopyBytes(static_cast<char*>(FMemory) + FPosition, buffer, static_cast<size_t>(count));
  FPosition = end;
  return count;
}

void TMemoryStream::SetSize(int64_t newSize) {
  if (newSize < 0) throw EStreamError("TMemoryStream: invalid size " + std::to_string(newSize));
  int64_t old = FSize;
  // Shrinking to a size above zero keeps the block for later growth; only zero frees it.
  if (newSize > FCapacity) Reserve(newSize);
  else if (newSize == 0) SetCapacity(0);
  // A block kept from earlier use may still hold old bytes, so growth clears them even when no
  // allocation took place.
  if (newSize > old) std::memset(static_cast<char*>(FMemory) + old, 0, static_cast<size_t>(newSize - old));
  FSize = newSize;
  if (FPosition > newSize) FPosition = newSize;
}

void TMemoryStream::Clear() {
  SetCapacity(0);
  FSize = 0;
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
  stream.SetPosition(0);
  int64_t count = stream.Size();
  SetSize(count);
  // SetSize keeps a position that still fits, so it is reset here for the caller to read from the
  // start.
  FPosition = 0;
  if (count != 0) stream.ReadBuffer(FMemory, count);
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  // Other programs may read the file meanwhile but not write to it, so its size cannot change
  // between measuring and reading.
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

// --- THandleStream ------------------------------------------------------------

// ReadFile and WriteFile take 32-bit counts; larger transfers go in pieces.
namespace {
constexpr int64_t MaxIoChunk = 0x40000000;
}

int64_t THandleStream::Read(void* buffer, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    DWORD want = static_cast<DWORD>(std::min(count - done, MaxIoChunk));
    DWORD got = 0;
    // A failed call ends the loop without raising; the caller sees a short count, which ReadBuffer
    // turns into EReadError.
    if (!ReadFile(FHandle, static_cast<char*>(buffer) + done, want, &got, nullptr)) break;
    done += got;
    // Fewer bytes than asked means the end of the file, or a pipe with no more to give just now.
    if (got < want) break;
  }
  return done;
}

int64_t THandleStream::Write(const void* buffer, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    DWORD want = static_cast<DWORD>(std::min(count - done, MaxIoChunk));
    DWORD put = 0;
    if (!WriteFile(FHandle, static_cast<const char*>(buffer) + done, want, &put, nullptr)) break;
    done += put;
    // A short write is not retried; the count returned tells how much was taken.
    if (put < want) break;
  }
  return done;
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
  // Indexed by TSeekOrigin, so the entries must follow the order of that enum.
  static const DWORD methods[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER result;
  if (!SetFilePointerEx(FHandle, distance, &result, methods[origin])) {
    // The code is fetched before the message is built, as other calls may overwrite it.
    DWORD code = GetLastError();
    throw EStreamError(ClassName() + ": cannot seek to offset " + std::to_string(offset) + ": " +
                       SysErrorMessage(code));
  }
  return result.QuadPart;
}

void THandleStream::SetSize(int64_t newSize) {
  if (newSize < 0) throw EStreamError(ClassName() + ": invalid size " + std::to_string(newSize));
  int64_t pos = Position();
  // SetEndOfFile cuts or extends the file at its current position, so the stream must move there
  // first. Afterwards the old position returns, limited to the new size: position 100 becomes 40
  // when the size is set to 40.
  Seek(newSize, soBeginning);
  if (!SetEndOfFile(FHandle)) {
    DWORD code = GetLastError();
    Seek(pos, soBeginning);
    throw EStreamError(ClassName() + ": cannot set the size to " + std::to_string(newSize) + ": " +
                       SysErrorMessage(code));
  }
  Seek(std::min(pos, newSize), soBeginning);
}

// --- TFileStream --------------------------------------------------------------

namespace {
std::string HexText(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "$%04X", value);
  return text;
}

void* OpenFileHandle(const std::string& fileName, unsigned mode) {
  // Indexed by the share digit of the mode. Digits 0 and 1 both share nothing; fmShareDenyWrite is
  // 0x20, so digit 2 lets others read.
  static const DWORD shareModes[] = {0, 0, FILE_SHARE_READ, FILE_SHARE_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE};
  // fmCreate has several bits, and all of them must be set to count as creating.
  bool create = (mode & fmCreate) == fmCreate;
  unsigned shareIndex = (mode & 0xF0) >> 4;
  unsigned accessIndex = mode & 0x0F;
  std::string badMode;
  // The access digit is ignored when creating, which opens for both reading and writing.
  // fmOpenRead | fmShareDenyWrite is 0x20: share digit 2, access digit 0.
  if (shareIndex >= std::size(shareModes) || (!create && accessIndex > 2) ||
      (mode & ~(fmCreate | 0xFFu)) != 0)
    badMode = "Invalid file mode " + HexText(mode) + ".";

  HANDLE h = INVALID_HANDLE_VALUE;
  DWORD code = ERROR_INVALID_PARAMETER;
  if (badMode.empty()) {
    static const DWORD accessModes[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
    DWORD access = create ? GENERIC_READ | GENERIC_WRITE : accessModes[accessIndex];
    // CREATE_ALWAYS empties a file that already exists, while OPEN_EXISTING fails when there is
    // none.
    h = CreateFileW(Utf8ToWide(fileName).c_str(), access, shareModes[shareIndex], nullptr,
                    create ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    code = GetLastError();
  }
  // A bad mode also arrives here, with the handle still invalid, so it raises the same exception
  // types as a failed open.
  if (h == INVALID_HANDLE_VALUE) {
    std::string reason = badMode.empty() ? SysErrorMessage(code) : badMode;
    std::string name = fileName.empty() ? fileName : ExpandFileName(fileName);
    if (create) throw EFCreateError("Cannot create file \"" + name + "\". " + reason);
    throw EFOpenError("Cannot open file \"" + name + "\". " + reason);
  }
  return h;
}
} // namespace

TFileStream::TFileStream(const std::string& fileName, unsigned mode)
    : THandleStream(OpenFileHandle(fileName, mode)), FFileName(fileName) {}

// Unlike THandleStream, this class opened the handle itself and so must close it.
TFileStream::~TFileStream() { CloseHandle(FHandle); }

// --- TStringStream ------------------------------------------------------------

int64_t TStringStream::Read(void* buffer, int64_t count) {
  int64_t size = static_cast<int64_t>(FData.size());
  if (count <= 0 || FPosition >= size) return 0;
  int64_t n = std::min(count, size - FPosition);
  std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TStringStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  size_t end = static_cast<size_t>(FPosition + count);
  // Growth fills any gap with zeros: writing 2 bytes at position 5 of a 3-byte string makes it 7
  // long, with bytes 3 and 4 zero.
  if (end > FData.size()) FData.resize(end, '\0');
  std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition += count;
  return count;
}

int64_t TStringStream::Seek(int64_t offset, TSeekOrigin origin) {
  FPosition = SeekTarget(*this, offset, origin, FPosition, static_cast<int64_t>(FData.size()));
  return FPosition;
}

void TStringStream::SetSize(int64_t newSize) {
  if (newSize < 0) throw EStreamError("TStringStream: invalid size " + std::to_string(newSize));
  FData.resize(static_cast<size_t>(newSize), '\0');
  if (FPosition > newSize) FPosition = newSize;
}

std::string TStringStream::ReadString(int64_t count) {
  CheckCount(*this, count, "ReadString");
  int64_t size = static_cast<int64_t>(FData.size());
  // At position 3 of a 5-byte string, a count of 10 gives the last 2 bytes and does not raise.
  int64_t n = FPosition >= size ? 0 : std::min(count, size - FPosition);
  std::string result = FData.substr(static_cast<size_t>(FPosition), static_cast<size_t>(n));
  FPosition += n;
  return result;
}

// Stores the bare bytes at the position, with no length or terminator.
void TStringStream::WriteString(std::string_view s) { Write(s.data(), static_cast<int64_t>(s.size())); }

// --- TResourceStream ----------------------------------------------------------

namespace {
void LoadResourceInto(void* instance, const wchar_t* name, const std::string& shownName,
                      const wchar_t* type, void*& memory, int64_t& size) {
  // A null instance means the program's executable, even when this code runs inside a DLL.
  HMODULE module = instance ? static_cast<HMODULE>(instance) : GetModuleHandleW(nullptr);
  HRSRC info = FindResourceW(module, name, type);
  if (!info) throw EResNotFound("Resource " + shownName + " not found");
  HGLOBAL data = LoadResource(module, info);
  void* bytes = data ? LockResource(data) : nullptr;
  if (!bytes) RaiseLastOSError("LoadResource " + shownName);
  // The bytes belong to the module: they must not be freed and stay valid only while it is loaded.
  memory = bytes;
  size = SizeofResource(module, info);
}
} // namespace

TResourceStream::TResourceStream(void* instance, const std::string& resourceName,
                                 const wchar_t* resourceType) {
  void* memory = nullptr;
  int64_t size = 0;
  LoadResourceInto(instance, Utf8ToWide(resourceName).c_str(), resourceName, resourceType, memory, size);
  SetPointer(memory, size);
}

TResourceStream::TResourceStream(void* instance, int resourceId, const wchar_t* resourceType) {
  void* memory = nullptr;
  int64_t size = 0;
  // An id travels as a fake pointer that cannot be read as text, so the number is passed
  // separately for messages.
  LoadResourceInto(instance, MAKEINTRESOURCEW(resourceId), std::to_string(resourceId), resourceType,
                   memory, size);
  SetPointer(memory, size);
}
