// BLOB values in piece chains: reading and writing by range, the backup of
// cached mode, text forms and line-end rewriting.
#include "dataaccess/store/blob.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "dataaccess/store/dataaccess_internal.h"
#include "platform/classes/streams.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

namespace tarnel::dataaccess {

// Keeps a value as a doubly linked chain of malloc'ed pieces, whose Used bytes joined in chain
// order are the value. Reads and writes walk the chain with a running offset, and the text forms
// go through the same two routines. In cached mode the first change through Write, Clear or
// Truncate moves the chain into a second blob, FRollbackBlob, which Cancel swaps back and Commit
// releases. Whoever moves a chain must also reset each piece's Blob pointer, because unlinking
// checks it.
IMPLEMENT_CLASS(TBlob)

TBlob::TBlob(bool isUnicode) : FIsUnicode(isUnicode) {}

TBlob::~TBlob() {
  FTest = 0;
  FNeedRollback = false;
  FreeAllPieces();
  // A backup that was not taken, committed or cancelled still holds the old value, so its
  // reference is dropped here.
  if (FRollbackBlob) FRollbackBlob->Release();
}

void TBlob::CheckValid() const {
  if (!IsValid()) throw Exception("Invalid BLOB.");
}

// The base class holds its value in memory and has nothing to fetch. Readers call this before they
// ask for the size, since GetSize merely sums the pieces already linked.
void TBlob::CheckValue() {}

uint32_t TBlob::GetSize() {
  uint64_t size = 0;
  // Used is summed rather than Size, so spare capacity does not count. The cost grows with the
  // number of pieces, which is why callers keep the result in a local.
  for (TPiece* p = FFirstPiece; p; p = p->Next) size += p->Used;
  return static_cast<uint32_t>(size);
}

// --- Pieces -----------------------------------------------------------------------

void TBlob::AllocPiece(TPiece*& piece, uint32_t size) {
  DA_ASSERT(size > 0, "Assertion failure: piece of size 0", "MemData");
  // Header and data share one block, so a single std::free releases both. The piece starts
  // unlinked with Used at 0, and its data bytes are uninitialised until the caller fills them and
  // sets Used.
  auto* p = static_cast<TPiece*>(std::malloc(sizeof(TPiece) + size));
  if (!p) throw std::bad_alloc();
  *p = TPiece{nullptr, size, 0, nullptr, nullptr};
  piece = p;
}

void TBlob::ReallocPiece(TPiece*& piece, uint32_t size) {
  if (size == 0) {
    FreePiece(piece);
    piece = nullptr;
    return;
  }
  // This must be worked out before realloc, because the old address may no longer be used
  // afterwards.
  const bool wasFirst = piece->Blob && FFirstPiece == piece;
  auto* p = static_cast<TPiece*>(std::realloc(piece, sizeof(TPiece) + size));
  // When realloc fails the old block is still allocated and linked, and the caller's pointer has
  // not been changed.
  if (!p) throw std::bad_alloc();
  p->Size = size;
  if (p->Used > size) p->Used = size;
  // The header moved along with the data, but the neighbours and the chain head still hold the old
  // address. An unlinked piece has nothing to repair.
  if (p->Blob) {
    if (p->Prev) p->Prev->Next = p;
    if (p->Next) p->Next->Prev = p;
    if (wasFirst) FFirstPiece = p;
  }
  piece = p;
}

void TBlob::FreePiece(TPiece* piece) {
  if (!piece) return;
  // Unlinking has to come before the free, or the neighbours would keep pointers to released
  // memory.
  if (piece->Blob) DeletePiece(piece);
  std::free(piece);
}

// Takes ownership of an unlinked piece. The end is found by walking from the head, as no tail
// pointer is kept.
void TBlob::AppendPiece(TPiece* piece) {
  piece->Blob = this;
  piece->Next = nullptr;
  if (!FFirstPiece) {
    piece->Prev = nullptr;
    FFirstPiece = piece;
    return;
  }
  TPiece* last = FFirstPiece;
  while (last->Next) last = last->Next;
  last->Next = piece;
  piece->Prev = last;
}

// Unlinks without freeing: the piece belongs to the caller afterwards and can be appended to a
// blob again.
void TBlob::DeletePiece(TPiece* piece) {
  DA_ASSERT(piece->Blob == this, "Assertion failure: piece of another blob", "MemData");
  if (piece->Prev)
    piece->Prev->Next = piece->Next;
  else
    FFirstPiece = piece->Next;
  if (piece->Next) piece->Next->Prev = piece->Prev;
  piece->Blob = nullptr;
  piece->Prev = piece->Next = nullptr;
}

// An empty piece has Used 0, so this frees it and sets the caller's pointer to nullptr.
void TBlob::CompressPiece(TPiece*& piece) { ReallocPiece(piece, piece->Used); }

void TBlob::FreeAllPieces() {
  TPiece* p = FFirstPiece;
  FFirstPiece = nullptr;
  while (p) {
    TPiece* next = p->Next;
    std::free(p);
    p = next;
  }
}

// Overwrites the head without freeing anything, so the caller must first have freed or saved this
// blob's own chain.
void TBlob::TakeChain(TBlob& other) {
  FFirstPiece = other.FFirstPiece;
  other.FFirstPiece = nullptr;
  for (TPiece* p = FFirstPiece; p; p = p->Next) p->Blob = this;
}

void TBlob::Compress() {
  TPiece* p = FFirstPiece;
  while (p) {
    // The successor is read first because compressing may move or free p.
    TPiece* next = p->Next;
    CompressPiece(p);
    p = next;
  }
}

// --- Reading and writing ----------------------------------------------------------

uint32_t TBlob::Read(uint32_t position, uint32_t count, void* dest) {
  CheckValid();
  CheckValue();
  const uint32_t size = GetSize();
  if (count == 0) count = size;
  if (position >= size || count == 0) return 0;
  // The sum is made in 64 bits so that a large count cannot wrap around; the range is then cut at
  // the size.
  const uint64_t end = std::min<uint64_t>(uint64_t(position) + count, size);
  auto* out = static_cast<char*>(dest);
  uint64_t offset = 0, copied = 0;
  for (TPiece* p = FFirstPiece; p && offset < end; p = p->Next) {
    const uint64_t pieceEnd = offset + p->Used;
    // Copies the part of the range that lies in this piece. With pieces of 100 and 50 bytes,
    // reading 20 bytes at 90 takes bytes 90 to 99 from the first and the first 10 bytes of the
    // second.
    if (pieceEnd > position) {
      const uint64_t from = std::max<uint64_t>(position, offset);
      const uint64_t to = std::min(end, pieceEnd);
      std::memcpy(out + copied, PieceData(p) + (from - offset), static_cast<size_t>(to - from));
      copied += to - from;
    }
    offset = pieceEnd;
  }
  return static_cast<uint32_t>(copied);
}

void TBlob::Write(uint32_t position, uint32_t count, const void* source) {
  CheckValid();
  if (count == 0) return;
  uint32_t size = GetSize();
  position = std::min(position, size);
  // Only what the write leaves in place is copied back. For a size of 10, writing 3 bytes at 4
  // ends inside the value and keeps all 10, while writing 8 bytes at 4 replaces the rest and keeps
  // just 4.
  if (FNeedRollback && !FRollbackBlob)
    BackupBeforeChange(uint64_t(position) + count >= size ? position : size);
  const uint64_t end = uint64_t(position) + count;
  const char* in = static_cast<const char*>(source);
  uint64_t offset = 0;  // the value's offset of the current piece
  uint64_t done = position;
  TPiece* last = nullptr;
  for (TPiece* p = FFirstPiece; p && done < end; p = p->Next) {
    last = p;
    // A piece's spare capacity takes new bytes only when no later piece
    // holds data, or the bytes would land in front of that data.
    const bool tail = !p->Next || p->Next->Used == 0;
    // For a last piece with Size 100 and Used 60, a write of 50 bytes at 60 puts 40 into the spare
    // room and leaves 10 for a new piece.
    const uint64_t limit = offset + (tail ? p->Size : p->Used);
    if (limit > done) {
      const uint64_t start = done - offset;
      DA_ASSERT(start <= p->Used, "Assertion failure: write beyond a piece's data", "MemData");
      const uint64_t n = std::min(limit, end) - done;
      std::memcpy(PieceData(p) + start, in + (done - position), static_cast<size_t>(n));
      p->Used = static_cast<uint32_t>(std::max<uint64_t>(p->Used, start + n));
      done += n;
    }
    offset += p->Used;
  }
  while (done < end) {
    const uint64_t n = std::min<uint64_t>(FPieceSize, end - done);
    TPiece* piece;
    AllocPiece(piece, static_cast<uint32_t>(n));
    std::memcpy(PieceData(piece), in + (done - position), static_cast<size_t>(n));
    piece->Used = static_cast<uint32_t>(n);
    if (last) {
      // Linking behind the last piece seen saves walking the chain again.
      piece->Blob = this;
      piece->Prev = last;
      piece->Next = last->Next;
      if (last->Next) last->Next->Prev = piece;
      last->Next = piece;
    } else {
      AppendPiece(piece);
    }
    last = piece;
    done += n;
  }
}

void TBlob::LoadFromStream(TStream& stream) {
  // In cached mode this moves the old value into the backup, so Cancel can still restore it if the
  // stream fails midway.
  Clear();
  int64_t size = stream.Seek(0, soEnd);
  stream.Seek(0, soBeginning);
  while (size > 0) {
    const uint32_t n = static_cast<uint32_t>(std::min<int64_t>(FPieceSize, size));
    TPiece* piece;
    AllocPiece(piece, n);
    if (stream.Read(PieceData(piece), n) != n) {
      // The piece is not linked yet and has to be freed here. Pieces read before it stay in the
      // value.
      std::free(piece);
      throw EReadError("Stream read error");
    }
    piece->Used = n;
    AppendPiece(piece);
    size -= n;
  }
}

void TBlob::SaveToStream(TStream& stream) {
  CheckValid();
  CheckValue();
  stream.SetSize(0);
  stream.Seek(0, soBeginning);
  for (TPiece* p = FFirstPiece; p; p = p->Next)
    if (p->Used && stream.Write(PieceData(p), p->Used) != p->Used) throw EWriteError("Stream write error");
}

// --- Backup -----------------------------------------------------------------------

void TBlob::SaveToRollback() {
  if (!FNeedRollback) throw Exception("Blob must be in cached mode.");
  // Calling this again replaces an earlier backup with the current value. Either way the blob
  // itself is left empty, because its chain moves rather than being copied.
  if (FRollbackBlob) FRollbackBlob->Release();
  FRollbackBlob = new TBlob(FIsUnicode);
  FRollbackBlob->TakeChain(*this);
}

void TBlob::CopyFrom(TBlob& source, uint32_t limit) {
  uint32_t copied = 0;
  for (TPiece* p = source.FFirstPiece; p && copied < limit; p = p->Next) {
    const uint32_t n = std::min(p->Used, limit - copied);
    // Empty pieces are skipped because AllocPiece refuses a size of 0.
    if (n == 0) continue;
    TPiece* piece;
    AllocPiece(piece, n);
    std::memcpy(PieceData(piece), PieceData(p), n);
    piece->Used = n;
    AppendPiece(piece);
    copied += n;
  }
}

void TBlob::BackupBeforeChange(uint32_t keep) {
  SaveToRollback();
  // The backup took the whole chain; a change that leaves part of the old
  // value in place starts from a copy of that part.
  if (keep > 0) CopyFrom(*FRollbackBlob, keep);
}

// Cached mode stays on, so the next change after this takes a fresh backup.
TBlob* TBlob::TakeRollbackBlob() {
  TBlob* backup = FRollbackBlob;
  FRollbackBlob = nullptr;
  return backup;
}

void TBlob::TakeValueOf(TBlob& other) {
  // Without this test a blob given itself would free its own value before taking it.
  if (&other == this) return;
  if (FRollbackBlob) {
    FRollbackBlob->Release();
    FRollbackBlob = nullptr;
  }
  FNeedRollback = false;
  FreeAllPieces();
  TakeChain(other);
}

void TBlob::Commit() {
  if (FRollbackBlob) {
    FRollbackBlob->Release();
    FRollbackBlob = nullptr;
  }
  FNeedRollback = false;
}

void TBlob::Cancel() {
  if (FRollbackBlob) {
    // The chains are swapped: the backup receives the changed value, and releasing it disposes of
    // those pieces. Without a backup nothing was changed through the cached path, and just the
    // mode is switched off.
    TPiece* current = FFirstPiece;
    TakeChain(*FRollbackBlob);
    FRollbackBlob->FFirstPiece = current;
    for (TPiece* p = current; p; p = p->Next) p->Blob = FRollbackBlob;
    FRollbackBlob->Release();
    FRollbackBlob = nullptr;
  }
  FNeedRollback = false;
}

void TBlob::Clear() {
  CheckValid();
  // Once a backup exists, the current chain is merely an intermediate value and can be freed.
  if (FNeedRollback && !FRollbackBlob)
    SaveToRollback();
  else
    FreeAllPieces();
}

void TBlob::Truncate(uint32_t size) {
  CheckValid();
  if (size == 0) {
    Clear();
    return;
  }
  if (FNeedRollback && !FRollbackBlob) {
    BackupBeforeChange(size);
    return;
  }
  uint64_t offset = 0;
  for (TPiece* p = FFirstPiece; p; p = p->Next) {
    // Truncating pieces of 100, 50 and 50 bytes to 120 leaves Used at 100, 20 and 0. The memory
    // stays allocated until Compress, and a later Write can fill it again.
    if (offset + p->Used > size) p->Used = static_cast<uint32_t>(size > offset ? size - offset : 0);
    offset += p->Used;
  }
}

void TBlob::SetIsUnicode(bool value) {
  if (value == FIsUnicode) return;
  // The flag decides how the stored bytes are interpreted, and changing it converts nothing.
  if (GetSize() > 0) throw Exception("Cannot change IsUnicode if Size > 0");
  FIsUnicode = value;
}

// --- Text forms -------------------------------------------------------------------

std::string TBlob::GetAsString() {
  CheckValid();
  CheckValue();
  const uint32_t size = GetSize();
  if (FIsUnicode) {
    std::u16string wide(size / 2, u'\0');
    Read(0, static_cast<uint32_t>(wide.size() * 2), wide.data());
    return Utf16ToUtf8(wide);
  }
  std::string text(size, '\0');
  Read(0, size, text.data());
  return text;
}

void TBlob::SetAsString(const std::string& value) {
  // Clearing first takes any backup needed by moving the chain, so the Write below has no old
  // bytes to copy. An empty string ends here, as Write ignores a count of 0.
  Clear();
  if (FIsUnicode) {
    std::u16string wide = Utf8ToUtf16(value);
    Write(0, static_cast<uint32_t>(wide.size() * 2), wide.data());
  } else {
    Write(0, static_cast<uint32_t>(value.size()), value.data());
  }
}

std::wstring TBlob::GetAsWideString() {
  CheckValid();
  CheckValue();
  const uint32_t size = GetSize();
  if (FIsUnicode) {
    DA_ASSERT(size % 2 == 0, "Assertion failure: odd size of a Unicode value", "MemData");
    std::wstring wide(size / 2, L'\0');
    Read(0, size, wide.data());
    return wide;
  }
  std::string text(size, '\0');
  Read(0, size, text.data());
  return Utf8ToWide(text);
}

void TBlob::SetAsWideString(const std::wstring& value) {
  Clear();
  if (FIsUnicode) {
    Write(0, static_cast<uint32_t>(value.size() * sizeof(wchar_t)), value.data());
  } else {
    std::string text = WideToUtf8(value);
    Write(0, static_cast<uint32_t>(text.size()), text.data());
  }
}

// --- Line ends --------------------------------------------------------------------

namespace {

// Fills a new piece chain unit by unit; a full piece is closed and the
// next one sized by the caller's rule.
template <class Unit>
class TPieceWriter {
public:
  template <class SizeRule>
  void Put(Unit unit, SizeRule rule) {
    if (!FPiece || FPiece->Used + sizeof(Unit) > FPiece->Size) {
      TPiece* piece;
      // The rule is evaluated only when a piece is needed. Its result may be 0, as when a final
      // held CR is written with no input remaining, so room for one unit is the minimum.
      TBlob::AllocPiece(piece, std::max<uint32_t>(rule(), sizeof(Unit)));
      if (FPiece) {
        FPiece->Next = piece;
        piece->Prev = FPiece;
      } else {
        FFirst = piece;
      }
      FPiece = piece;
    }
    std::memcpy(TBlob::PieceData(FPiece) + FPiece->Used, &unit, sizeof(Unit));
    FPiece->Used += sizeof(Unit);
  }
  TPiece* First() const { return FFirst; }

private:
  TPiece* FFirst = nullptr;
  TPiece* FPiece = nullptr;
};

} // namespace

template <class Unit>
void TBlob::RewriteLineEnds(bool addCR) {
  CheckValid();
  CheckValue();
  constexpr Unit CR = 13, LF = 10;
  const uint32_t pieceSize = FPieceSize;
  // Input still to be processed, counting the unit being handled.
  uint64_t remaining = GetSize();
  // At worst each remaining unit is an LF that gains a CR, so twice the remaining bytes is enough:
  // 100 bytes left ask for a 200-byte piece.
  auto addRule = [&] {
    return static_cast<uint32_t>(remaining < pieceSize / 2 ? 2 * remaining : pieceSize);
  };
  auto removeRule = [&] { return static_cast<uint32_t>(std::min<uint64_t>(pieceSize, remaining)); };

  TPieceWriter<Unit> out;
  TPiece* old = FFirstPiece;
  FFirstPiece = nullptr;
  // This and pendingCR live outside the piece loop, so a CR LF pair split over two pieces is still
  // recognised.
  Unit previous = 0;
  bool pendingCR = false;
  // A unit split over two pieces (an odd piece of UTF-16) is joined here.
  unsigned char partial[sizeof(Unit)];
  size_t partialBytes = 0;
  try {
    while (old) {
      const unsigned char* data = reinterpret_cast<unsigned char*>(PieceData(old));
      for (uint32_t i = 0; i < old->Used; ++i) {
        partial[partialBytes++] = data[i];
        if (partialBytes < sizeof(Unit)) continue;
        partialBytes = 0;
        Unit c;
        std::memcpy(&c, partial, sizeof(Unit));
        if (addCR) {
          if (c == LF && previous != CR) out.Put(CR, addRule);
          out.Put(c, addRule);
          previous = c;
        } else if (pendingCR) {
          // A CR is held back until the next unit shows whether it belongs to a line end. CR CR LF
          // therefore becomes CR LF: the second CR releases the first, and the LF drops the
          // second.
          pendingCR = false;
          if (c != LF) out.Put(CR, removeRule);
          if (c == CR)
            pendingCR = true;
          else
            out.Put(c, removeRule);
        } else if (c == CR) {
          pendingCR = true;
        } else {
          out.Put(c, removeRule);
        }
        remaining -= sizeof(Unit);
      }
      TPiece* next = old->Next;
      // Each old piece is freed once consumed, so the old and new chains do not both exist in
      // full.
      std::free(old);
      old = next;
    }
    // A CR at the very end has no LF after it and is kept.
    if (pendingCR) out.Put(CR, removeRule);
  } catch (...) {
    // Out of memory: the old pieces still unread and the new ones are freed
    // together, leaving an empty value rather than a broken chain.
    while (old) {
      TPiece* next = old->Next;
      std::free(old);
      old = next;
    }
    for (TPiece* p = out.First(); p;) {
      TPiece* next = p->Next;
      std::free(p);
      p = next;
    }
    throw;
  }
  // The writer leaves its pieces without an owner; they need one before DeletePiece or
  // ReallocPiece can handle them as linked.
  for (TPiece* p = out.First(); p; p = p->Next) p->Blob = this;
  FFirstPiece = out.First();
  // A trailing odd byte of a Unicode value is kept as it was.
  if (partialBytes) {
    TPiece* piece;
    AllocPiece(piece, static_cast<uint32_t>(partialBytes));
    std::memcpy(PieceData(piece), partial, partialBytes);
    piece->Used = static_cast<uint32_t>(partialBytes);
    AppendPiece(piece);
  }
}

// Working on single bytes suits UTF-8, where the values 13 and 10 do not occur inside a multi-byte
// character. UTF-16 needs whole units, since either byte of a unit may have those values.
void TBlob::AddCR() {
  if (FIsUnicode)
    RewriteLineEnds<char16_t>(true);
  else
    RewriteLineEnds<unsigned char>(true);
}

void TBlob::RemoveCR() {
  if (FIsUnicode)
    RewriteLineEnds<char16_t>(false);
  else
    RewriteLineEnds<unsigned char>(false);
}

}  // namespace tarnel::dataaccess
