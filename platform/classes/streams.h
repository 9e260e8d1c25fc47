// Streams: the abstract stream with raising ReadBuffer/WriteBuffer, and the
// memory, file, handle, string and resource streams.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/rtl/object.h"

enum TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

// A sequence of bytes with a position. Read and Write move as far as they
// can and say how far; ReadBuffer and WriteBuffer move exactly or raise.
// Positions are 64-bit; seeking past the end is allowed and a write there
// fills the gap with zeros.
class TStream : public TObject {
  DECLARE_CLASS(TStream, TObject)
public:
  // Reads up to `count` bytes; returns how many were read (0 at the end).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes up to `count` bytes; returns how many were written.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Returns the new position. A position before the start raises EStreamError;
  // one past the end is allowed, and a write there fills the gap with zeros.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, soBeginning); }
  virtual int64_t Size();
  // Raises EStreamError for streams of a fixed size. Growing fills with zeros;
  // a position beyond the new end moves to it.
  virtual void SetSize(int64_t newSize);

  // Exactly `count` bytes or EReadError "Stream read error".
  void ReadBuffer(void* buffer, int64_t count);
  // Exactly `count` bytes or EWriteError "Stream write error".
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies `count` bytes from `source` (all of it from the start when 0).
  int64_t CopyFrom(TStream& source, int64_t count);
};

// A stream over a block of memory it does not own (SetPointer) or owns.
class TCustomMemoryStream : public TStream {
  DECLARE_CLASS(TCustomMemoryStream, TStream)
public:
  // Reading and seeking are those of memory in every descendant, so a
  // parser may use Take and Peek in their place.
  int64_t Read(void* buffer, int64_t count) final;
  int64_t Write(const void* buffer, int64_t count) override;  // fails: read-only
  int64_t Seek(int64_t offset, TSeekOrigin origin) final;
  int64_t Size() override { return FSize; }
  void* Memory() const { return FMemory; }
  // The next `count` bytes in place, the position moving past them; null,
  // and the position unmoved, when fewer are left. For parsers that take a
  // tag or a number at a time (the component reader).
  const char* Take(int64_t count) {
    if (count < 0 || FPosition > FSize || FSize - FPosition < count) return nullptr;
    const char* p = static_cast<const char*>(FMemory) + FPosition;
    FPosition += count;
    return p;
  }
  // The position, as Seek(0, soCurrent) gives it, without the calls: a
  // parser notes it at every item for its messages.
  int64_t Offset() const { return FPosition; }
  // The byte at the position, or -1 at the end; the position stays.
  int Peek() const {
    return FPosition < FSize ? static_cast<const unsigned char*>(FMemory)[FPosition] : -1;
  }
  void SaveToStream(TStream& stream);
  void SaveToFile(const std::string& fileName);

  // Streaming moves a value tag, a number or a short name at a time. A
  // memcpy of a size known only at run time is a call into the C library,
  // whose handling of a few bytes costs more than the copy, so sizes up to
  // 16 are copied here (two overlapping moves of a fixed size).
  static void CopyBytes(void* to, const void* from, size_t n) {
    auto* d = static_cast<char*>(to);
    auto* s = static_cast<const char*>(from);
    if (n >= 8 && n <= 16) {
      std::memcpy(d, s, 8);
      std::memcpy(d + n - 8, s + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(d, s, 4);
      std::memcpy(d + n - 4, s + n - 4, 4);
    } else if (n < 4) {
      for (size_t i = 0; i < n; ++i) d[i] = s[i];
    } else {
      std::memcpy(d, s, n);
    }
  }

protected:
  void SetPointer(void* memory, int64_t size);
  void* FMemory = nullptr;
  int64_t FSize = 0;
  int64_t FPosition = 0;
};

// A growable stream in memory.
class TMemoryStream : public TCustomMemoryStream {
  DECLARE_CLASS(TMemoryStream, TCustomMemoryStream)
public:
  TMemoryStream() = default;
  ~TMemoryStream() override;
  int64_t Write(const void* buffer, int64_t count) override;
  void SetSize(int64_t newSize) override;
  void Clear();
  // Empties the stream but keeps its block, for a buffer filled over and
  // over that should stay in the cache.
  void EmptyKeepingBlock() { FSize = FPosition = 0; }
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);
  // Room for `needed` bytes, neither filled nor counted in the size: a
  // writer that knows about how much it will write grows the block once.
  void Reserve(int64_t needed);
  // Writes at the end when the block has room for it, without a call
  // through the stream: a writer that adds a tag or a number at a time
  // (the component writer) takes this first and falls back to Write.
  bool Append(const void* buffer, int64_t count) {
    if (FPosition != FSize || count <= 0 || FCapacity - FSize < count) return false;
    CopyBytes(static_cast<char*>(FMemory) + FSize, buffer, static_cast<size_t>(count));
    FSize += count;
    FPosition = FSize;
    return true;
  }

private:
  void SetCapacity(int64_t capacity);
  int64_t FCapacity = 0;
};

// A read-only stream over memory owned elsewhere (a resource, a buffer).
class TPointerStream : public TCustomMemoryStream {
  DECLARE_CLASS(TPointerStream, TCustomMemoryStream)
public:
  TPointerStream(const void* memory, int64_t size) { SetPointer(const_cast<void*>(memory), size); }
};

// A stream over a Win32 file handle it does not own.
class THandleStream : public TStream {
  DECLARE_CLASS(THandleStream, TStream)
public:
  explicit THandleStream(void* handle) : FHandle(handle) {}
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t newSize) override;
  void* Handle() const { return FHandle; }

protected:
  void* FHandle;
};

// File modes, combinable as in the classic runtime.
constexpr unsigned fmCreate = 0xFF00;
constexpr unsigned fmOpenRead = 0x0000;
constexpr unsigned fmOpenWrite = 0x0001;
constexpr unsigned fmOpenReadWrite = 0x0002;
constexpr unsigned fmShareCompat = 0x0000;
constexpr unsigned fmShareExclusive = 0x0010;
constexpr unsigned fmShareDenyWrite = 0x0020;
constexpr unsigned fmShareDenyRead = 0x0030;
constexpr unsigned fmShareDenyNone = 0x0040;

// A file opened by name (UTF-8). Failures raise EFCreateError
// "Cannot create file "<full name>". <reason>" or EFOpenError
// "Cannot open file "<full name>". <reason>". fmCreate may be combined with a
// share mode; alone it keeps the file to itself while open.
class TFileStream : public THandleStream {
  DECLARE_CLASS(TFileStream, THandleStream)
public:
  TFileStream(const std::string& fileName, unsigned mode);
  ~TFileStream() override;
  const std::string& FileName() const { return FFileName; }

private:
  std::string FFileName;
};

// A stream over a string's bytes.
class TStringStream : public TStream {
  DECLARE_CLASS(TStringStream, TStream)
public:
  explicit TStringStream(std::string data = {}) : FData(std::move(data)) {}
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t newSize) override;
  const std::string& DataString() const { return FData; }
  std::string ReadString(int64_t count);
  void WriteString(std::string_view s);

private:
  std::string FData;
  int64_t FPosition = 0;
};

// A read-only stream over a resource of a module (nullptr: the program).
// Raises EResNotFound "Resource <name> not found" when absent.
class TResourceStream : public TCustomMemoryStream {
  DECLARE_CLASS(TResourceStream, TCustomMemoryStream)
public:
  TResourceStream(void* instance, const std::string& resourceName, const wchar_t* resourceType);
  TResourceStream(void* instance, int resourceId, const wchar_t* resourceType);
};
