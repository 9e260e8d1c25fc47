// BLOB values: piece arithmetic of reads and writes, truncation, the
// backup of cached mode, Unicode text and line-end rewriting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dataaccess/store/blob.h"
#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

using namespace tarnel::dataaccess;

namespace {

// Follows the Next chain and collects the bytes in use, not the capacity. A piece emptied by a
// truncation still appears, as a 0.
std::vector<uint32_t> PieceUse(const TBlob& blob) {
  std::vector<uint32_t> used;
  for (TPiece* p = blob.GetFirstPiece(); p; p = p->Next) used.push_back(p->Used);
  return used;
}

// Collects the allocated capacity, which can exceed what PieceUse gives once a value has been
// truncated.
std::vector<uint32_t> PieceSizes(const TBlob& blob) {
  std::vector<uint32_t> sizes;
  for (TPiece* p = blob.GetFirstPiece(); p; p = p->Next) sizes.push_back(p->Size);
  return sizes;
}

// The pattern repeats after 23 bytes, which divides none of the piece sizes used here, so data
// shifted by a whole piece shows up: byte 65514 is 'k' (65514 % 23 = 10), while byte 0 is 'a'.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 23);
  return s;
}

// The buffer is as large as the whole value, so whatever part Read delivers fits; the result is
// then cut to the byte count that Read returned.
std::string ReadAll(TBlob& blob, uint32_t position = 0, uint32_t count = 0) {
  std::string out(blob.GetSize(), '\0');
  out.resize(blob.Read(position, count, out.data()));
  return out;
}

// Releases the test's reference at the end of a scope.
struct BlobRef {
  explicit BlobRef(bool unicode = false) : blob(new TBlob(unicode)) {}
  // Gives the reference back instead of deleting, since a TBlob is reference counted. Being a
  // destructor, it also runs when a failed ASSERT leaves the test early.
  ~BlobRef() { blob->Release(); }
  TBlob* operator->() const { return blob; }
  TBlob& operator*() const { return *blob; }
  TBlob* blob;
};

} // namespace

TEST(BlobTest, LargeValueSpansPieces) {
  BlobRef blob;
  const std::string value = Pattern(100000);
  blob->Write(0, 100000, value.data());
  // A single write fills the first piece with 65514 bytes and puts the remaining 100000 - 65514 =
  // 34486 in a second one.
  EXPECT_EQ(PieceUse(*blob), (std::vector<uint32_t>{65514, 34486}));
  EXPECT_EQ(blob->GetSize(), 100000u);
  EXPECT_EQ(ReadAll(*blob), value);

  // The boundary row takes 14 bytes from the first piece (65500 to 65513) and 16 from the second.
  // The row at 99990 asks for 50 bytes, of which 10 exist.
  struct Row {
    const char* name;
    uint32_t position, count;
    size_t expected;  // bytes read
  } rows[] = {
      {"inside the first piece", 10, 100, 100},
      {"across the piece boundary", 65500, 30, 30},
      {"inside the second piece", 70000, 1000, 1000},
      {"count beyond the end", 99990, 50, 10},
      {"count 0 reads to the end", 99000, 0, 1000},
      {"position at the end", 100000, 5, 0},
      {"position beyond the end", 200000, 5, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string out(r.expected + 8, '#');
    EXPECT_EQ(blob->Read(r.position, r.count, out.data()), r.expected);
    // The start is clamped because substr throws when it begins beyond the end of the string, as
    // it would for position 200000.
    EXPECT_EQ(out.substr(0, r.expected), value.substr(std::min<size_t>(r.position, value.size()), r.expected));
    EXPECT_EQ(out.substr(r.expected), std::string(8, '#'));  // nothing written beyond
  }
}

TEST(BlobTest, WritesOverwriteAppendAndAllocateBySize) {
  BlobRef blob;
  blob->Write(0, 10, "0123456789");
  EXPECT_EQ(PieceSizes(*blob), (std::vector<uint32_t>{10}));
  // No gap is left: the text lands at offset 10, the current end, and the size becomes 13.
  blob->Write(50, 3, "abc");  // beyond the end: appended
  EXPECT_EQ(ReadAll(*blob), "0123456789abc");
  // Offsets 8 and 9 lie in the first piece, 10 and 11 in the second, so "89" and "ab" are replaced
  // and the final 'c' survives.
  blob->Write(8, 4, "WXYZ");  // across the piece boundary
  EXPECT_EQ(ReadAll(*blob), "01234567WXYZc");
  blob->Write(12, 3, "def");  // overwrites the last byte and grows
  EXPECT_EQ(ReadAll(*blob), "01234567WXYZdef");
  EXPECT_EQ(blob->GetSize(), 15u);

  BlobRef small;
  // With a limit of 4 bytes a piece, ten bytes need pieces of 4, 4 and 2.
  small->SetPieceSize(4);
  small->Write(0, 10, "0123456789");
  EXPECT_EQ(PieceUse(*small), (std::vector<uint32_t>{4, 4, 2}));
  EXPECT_EQ(ReadAll(*small, 3, 5), "34567");
}

TEST(BlobTest, TruncateAndCompress) {
  BlobRef blob;
  blob->SetPieceSize(8);
  blob->Write(0, 20, Pattern(20).data());
  // The 20 bytes lie in pieces of 8, 8 and 4. Truncating lowers the used counts but keeps the
  // memory, so the third piece stays in the chain with 0 bytes used.
  blob->Truncate(12);  // inside the second piece
  EXPECT_EQ(PieceUse(*blob), (std::vector<uint32_t>{8, 4, 0}));
  EXPECT_EQ(ReadAll(*blob), Pattern(12));
  blob->Write(12, 6, "UVWXYZ");  // fills the kept memory again
  EXPECT_EQ(ReadAll(*blob), Pattern(12) + "UVWXYZ");
  blob->Truncate(5);
  // Truncate alone leaves spare capacity behind; Compress reduces the chain to one piece of
  // exactly the 5 bytes in use.
  blob->Compress();
  EXPECT_EQ(PieceSizes(*blob), (std::vector<uint32_t>{5}));
  blob->Truncate(0);
  EXPECT_EQ(blob->GetSize(), 0u);
  EXPECT_EQ(blob->GetFirstPiece(), nullptr);
}

TEST(BlobTest, CachedModeKeepsABackup) {
  // The changes give the same result when run twice, which lets the loop apply each of them again
  // and still compare with one expected text.
  struct Row {
    const char* name;
    void (*change)(TBlob&);
    std::string changed;
  } rows[] = {
      {"write over the whole value", [](TBlob& b) { b.Write(0, 9, "new value"); }, "new value"},
      // A partial change keeps the rest of the value.
      {"write in the middle", [](TBlob& b) { b.Write(2, 2, "XY"); }, "olXYvalue"},
      {"write appending", [](TBlob& b) { b.Write(9, 3, "!!!"); }, "old value!!!"},
      {"truncate", [](TBlob& b) { b.Truncate(3); }, "old"},
      {"clear", [](TBlob& b) { b.Clear(); }, ""},
      {"text", [](TBlob& b) { b.SetAsString("new"); }, "new"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    for (bool commit : {false, true}) {
      BlobRef blob;
      blob->SetAsString("old value");
      blob->EnableRollback();
      r.change(*blob);
      r.change(*blob);  // a second change keeps the first backup
      // Must be an ASSERT: the next line dereferences the backup.
      ASSERT_NE(blob->RollbackBlob(), nullptr);
      EXPECT_EQ(blob->RollbackBlob()->GetAsString(), "old value");
      EXPECT_EQ(blob->GetAsString(), r.changed);
      if (commit) {
        blob->Commit();
        EXPECT_EQ(blob->GetAsString(), r.changed);
      } else {
        blob->Cancel();
        EXPECT_EQ(blob->GetAsString(), "old value");
      }
      EXPECT_EQ(blob->RollbackBlob(), nullptr);
      EXPECT_FALSE(blob->NeedRollback());
      // Commit and Cancel both end cached mode as well as dropping the backup, so a later write
      // changes the value directly.
      blob->Write(0, 1, "Z");  // no longer cached: no backup
      EXPECT_EQ(blob->RollbackBlob(), nullptr);
    }
  }
  BlobRef blob;
  EXPECT_RAISES(Exception, blob->SaveToRollback(), "Blob must be in cached mode.");
}

TEST(BlobTest, UnicodeValues) {
  BlobRef blob(true);
  blob->SetAsString("Ab");
  EXPECT_EQ(blob->GetSize(), 4u);
  EXPECT_EQ(blob->GetAsString(), "Ab");
  // Four Cyrillic letters take 8 bytes in UTF-8 as well as in UTF-16, so the size alone would not
  // tell the encodings apart; the wide read does.
  blob->SetAsString("\u0416\u0438\u0442\u043e");
  EXPECT_EQ(blob->GetSize(), 8u);
  EXPECT_EQ(blob->GetAsWideString(), L"\u0416\u0438\u0442\u043e");
  // The encoding is fixed while the value holds data; the narrow BLOB below may switch because it
  // is empty.
  EXPECT_RAISES(Exception, blob->SetIsUnicode(false), "Cannot change IsUnicode if Size > 0");
  blob->Write(8, 1, "x");  // an odd byte count cannot be UTF-16
  EXPECT_THROW(blob->GetAsWideString(), EAssertionFailed);

  BlobRef narrow;
  narrow->SetIsUnicode(true);  // empty: allowed
  narrow->SetIsUnicode(false);
  narrow->SetAsWideString(L"\u0416!");
  EXPECT_EQ(narrow->GetAsString(), "\u0416!");
  EXPECT_EQ(narrow->GetSize(), 3u);  // UTF-8 bytes
}

TEST(BlobTest, LineEnds) {
  struct Row {
    const char* name;
    uint32_t pieceSize;
    std::string text, withCR, withLF;
  } rows[] = {
      {"lone LF", 100, "a\nb", "a\r\nb", "a\nb"},
      {"CR LF kept", 100, "a\r\nb", "a\r\nb", "a\nb"},
      {"LF last byte of a piece", 2, "a\nbc", "a\r\nbc", "a\nbc"},
      {"CR ending a piece, LF starting the next", 2, "a\r\nbc\n", "a\r\nbc\r\n", "a\nbc\n"},
      {"lone CR stays", 3, "a\rb\n\n", "a\rb\r\n\r\n", "a\rb\n\n"},
      {"empty", 10, "", "", ""},
  };
  for (const Row& r : rows) {
    for (bool unicode : {false, true}) {
      SCOPED_TRACE(std::string(r.name) + (unicode ? " (UTF-16)" : ""));
      BlobRef blob(unicode);
      // The table gives piece sizes in characters. Doubling them for UTF-16 makes the piece
      // boundaries fall between the same characters in both encodings.
      blob->SetPieceSize(unicode ? 2 * r.pieceSize : r.pieceSize);
      blob->SetAsString(r.text);
      blob->AddCR();
      EXPECT_EQ(blob->GetAsString(), r.withCR);
      // Works on the result of AddCR, not on the original text, so withLF is the text after both
      // rewrites. A CR with no LF after it survives both.
      blob->RemoveCR();
      EXPECT_EQ(blob->GetAsString(), r.withLF);
    }
  }
  // A rewrite of a large value keeps it whole.
  BlobRef blob;
  std::string text;
  // 30000 lines of 5 bytes make 150000 bytes, too many for one piece; a CR for each line brings
  // the size to 180000.
  for (int i = 0; i < 30000; ++i) text += "line\n";
  blob->SetAsString(text);
  blob->AddCR();
  EXPECT_EQ(blob->GetSize(), 180000u);
  blob->RemoveCR();
  EXPECT_EQ(blob->GetAsString(), text);
}

TEST(BlobTest, PieceOperations) {
  BlobRef blob;
  TPiece* piece;
  // AllocPiece only provides memory. The caller fills the data and sets the used count before
  // AppendPiece hands the piece to the BLOB.
  TBlob::AllocPiece(piece, 16);
  std::memcpy(TBlob::PieceData(piece), "abcdef", 6);
  *TBlob::PieceUsedPtr(piece) = 6;
  blob->AppendPiece(piece);
  TPiece* second;
  TBlob::AllocPiece(second, 4);
  std::memcpy(TBlob::PieceData(second), "ghij", 4);
  second->Used = 4;
  blob->AppendPiece(second);
  // The call updates the pointer passed to it, because the memory may move; other copies of the
  // old pointer must not be used afterwards.
  blob->ReallocPiece(piece, 100);  // moved: the chain follows it
  EXPECT_EQ(blob->GetFirstPiece(), piece);
  EXPECT_EQ(piece->Next, second);
  EXPECT_EQ(second->Prev, piece);
  EXPECT_EQ(ReadAll(*blob), "abcdefghij");
  blob->ReallocPiece(piece, 3);  // used bytes follow a smaller size
  EXPECT_EQ(ReadAll(*blob), "abcghij");

  BlobRef other;
  // A BLOB refuses to delete a piece that is not in its own chain. The piece stays with the BLOB
  // it was appended to.
  EXPECT_THROW(other->DeletePiece(second), EAssertionFailed);
  EXPECT_THROW(TBlob::AllocPiece(piece, 0), EAssertionFailed);
  EXPECT_EQ(TBlob::PieceData(nullptr), nullptr);
}

TEST(BlobTest, Streams) {
  const std::string value = Pattern(100000);
  TStringStream source(value);
  source.Seek(500, soBeginning);  // loading starts at the stream's start anyway
  BlobRef blob;
  blob->SetAsString("replaced");
  blob->LoadFromStream(source);
  EXPECT_EQ(PieceUse(*blob), (std::vector<uint32_t>{65514, 34486}));
  EXPECT_EQ(ReadAll(*blob), value);

  TMemoryStream target;
  const std::string longer(200000, 'z');
  target.WriteBuffer(longer.data(), static_cast<int64_t>(longer.size()));
  blob->SaveToStream(target);  // the stream is emptied first
  // Must be an ASSERT, so that memcmp does not read past the end of a stream that came out too
  // short.
  ASSERT_EQ(target.Size(), 100000);
  EXPECT_EQ(std::memcmp(target.Memory(), value.data(), value.size()), 0);

  TStringStream empty;
  blob->LoadFromStream(empty);
  EXPECT_EQ(blob->GetSize(), 0u);
}
