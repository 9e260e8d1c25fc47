// BLOB and memo values kept as chains of memory pieces.
#pragma once

#include <cstdint>
#include <string>

#include "dataaccess/store/fielddesc.h"

class TStream;

namespace tarnel::dataaccess {

class TBlob;

// One piece of a value: this header, then Size bytes of which Used hold data.
struct TPiece {
  TBlob* Blob;  // owner; nullptr while unlinked
  uint32_t Size;
  uint32_t Used;
  TPiece* Prev;
  TPiece* Next;
};

// The value of one BLOB or memo field of one record. Values are kept in
// pieces of about 64 KB so that appending never copies the value, and reads
// and writes touch only the pieces their range overlaps.
//
// In cached mode (EnableRollback) the first change keeps the old value as a
// backup; Commit drops it, Cancel restores it. A Unicode value is UTF-16
// text, sized and positioned in bytes (two per character); 8-bit text is
// UTF-8.
class TBlob : public TSharedObject {
  DECLARE_CLASS(TBlob, TSharedObject)
public:
  // The default capacity of new pieces: a piece with the 32-bit layout's
  // 22-byte header then filled exactly 64 KB.
  static constexpr uint32_t DefaultPieceSize = 65514;

  explicit TBlob(bool isUnicode = false);
  ~TBlob() override;

  // Called before the value is read; back ends fetch a deferred value here.
  virtual void CheckValue();
  virtual uint32_t GetSize();
  // Copies up to `count` bytes (0: to the end) from `position`; returns how
  // many were copied.
  virtual uint32_t Read(uint32_t position, uint32_t count, void* dest);
  // Writes at `position`, limited to the size (writing past the end appends).
  virtual void Write(uint32_t position, uint32_t count, const void* source);
  // Replaces the value with the stream's whole content.
  virtual void LoadFromStream(TStream& stream);
  // Empties the stream and writes the value into it.
  virtual void SaveToStream(TStream& stream);
  virtual void Commit();
  virtual void Cancel();

  void Clear();
  void Truncate(uint32_t size);
  void Compress();
  void EnableRollback() { FNeedRollback = true; }
  // Raises "Blob must be in cached mode." unless cached.
  void SaveToRollback();

  bool IsUnicode() const { return FIsUnicode; }
  // Raises "Cannot change IsUnicode if Size > 0" for a non-empty value.
  void SetIsUnicode(bool value);
  bool NeedRollback() const { return FNeedRollback; }
  TBlob* RollbackBlob() const { return FRollbackBlob; }
  // Hands the backup over to the caller (who then owns its reference).
  TBlob* TakeRollbackBlob();
  // Takes over `other`'s value (which is left empty), dropping its own
  // value and backup: an object whose class or server locator must stay
  // (a record going back to its old version) gets an old value this way.
  void TakeValueOf(TBlob& other);
  uint32_t PieceSize() const { return FPieceSize; }
  void SetPieceSize(uint32_t value) { FPieceSize = value; }
  // False once the object is destroyed.
  bool IsValid() const { return FTest == 0xDD; }

  std::string GetAsString();
  void SetAsString(const std::string& value);
  std::wstring GetAsWideString();
  void SetAsWideString(const std::wstring& value);

  // Rewrite the value with CR LF line ends / with LF line ends, piece by
  // piece, in bytes or UTF-16 units as IsUnicode says.
  void AddCR();
  void RemoveCR();

  // Piece primitives for back ends that fill values directly.
  static void AllocPiece(TPiece*& piece, uint32_t size);
  // Resizes; a size of 0 frees the piece. Neighbours and the chain head
  // follow the moved piece.
  void ReallocPiece(TPiece*& piece, uint32_t size);
  void FreePiece(TPiece* piece);
  void AppendPiece(TPiece* piece);
  void DeletePiece(TPiece* piece);
  void CompressPiece(TPiece*& piece);
  TPiece* GetFirstPiece() const { return FFirstPiece; }
  static char* PieceData(TPiece* piece) {
    return piece ? reinterpret_cast<char*>(piece) + sizeof(TPiece) : nullptr;
  }
  static uint32_t* PieceUsedPtr(TPiece* piece) { return piece ? &piece->Used : nullptr; }

protected:
  // Raises "Invalid BLOB." for a destroyed object.
  void CheckValid() const;

private:
  void FreeAllPieces();
  void TakeChain(TBlob& other);
  // Appends copies of the first `limit` bytes of `source`'s value.
  void CopyFrom(TBlob& source, uint32_t limit);
  // Takes the backup in cached mode; a partial change keeps the rest of
  // the value by copying the first `keep` bytes back.
  void BackupBeforeChange(uint32_t keep);
  template <class Unit> void RewriteLineEnds(bool addCR);

  TPiece* FFirstPiece = nullptr;
  bool FNeedRollback = false;
  TBlob* FRollbackBlob = nullptr;
  bool FIsUnicode = false;
  uint32_t FPieceSize = DefaultPieceSize;
  uint8_t FTest = 0xDD;
};

}  // namespace tarnel::dataaccess
