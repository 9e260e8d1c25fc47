// Memory, file, string and resource streams.
#include "platform/classes/streams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "platform/testing/tempfolder.h"
#include "platform/win32.h"

namespace {

// Takes the bytes from memory with an explicit length, so zeros inside are kept and the position
// of the stream does not matter.
std::string StreamContents(TCustomMemoryStream& s) {
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

TEST(MemoryStream, ManySmallWritesKeepEveryByte) {
  TMemoryStream s;
  std::string expected;
  for (int i = 0; i < 50000; ++i) {
    // A letter followed by the low and high byte of i, so a piece that is lost or misplaced shows
    // up. For i = 300 it is 'o', 0x2C, 0x01.
    char piece[3] = {char('a' + i % 26), char(i & 0xFF), char(i >> 8)};
    s.WriteBuffer(piece, 3);
    expected.append(piece, 3);
  }
  EXPECT_EQ(s.Size(), 150000);
  EXPECT_EQ(s.Position(), 150000);
  EXPECT_EQ(StreamContents(s), expected);

  // The writes left the position at the end, so reading has to start over from 0.
  s.SetPosition(0);
  std::vector<char> back(expected.size());
  s.ReadBuffer(back.data(), static_cast<int64_t>(back.size()));
  EXPECT_EQ(std::string(back.begin(), back.end()), expected);
}

// Short pieces are copied by the stream itself, by size class; a piece of
// every length up to past the largest class, appended and then read back,
// must keep each byte and nothing beside it.
TEST(MemoryStream, PiecesOfEveryShortLengthKeepTheirBytes) {
  TMemoryStream s;
  s.Reserve(4096);  // appended in place, without growing
  std::string expected;
  for (int n = 0; n <= 40; ++n) {
    std::string piece;
    // The letters run from 'A' to 'z', 58 codes, and start at a different place for each length: n
    // = 2 gives "OP". None of them is '#', the filler used below.
    for (int i = 0; i < n; ++i) piece += char('A' + (n * 7 + i) % 58);
    s.WriteBuffer(piece.data(), n);
    expected += piece;
  }
  // Stops here if the writes went wrong, since the reads below would then fail for the same
  // reason.
  ASSERT_EQ(StreamContents(s), expected);
  s.SetPosition(0);
  size_t offset = 0;
  for (int n = 0; n <= 40; ++n) {
    SCOPED_TRACE(n);
    // Must be longer than the longest piece, because back[40] is checked as well.
    char back[48];
    std::memset(back, '#', sizeof back);
    s.ReadBuffer(back, n);
    EXPECT_EQ(std::string(back, static_cast<size_t>(n)), expected.substr(offset, static_cast<size_t>(n)));
    // The byte just after the piece must still be the filler, or the read has written too far.
    EXPECT_EQ(back[n], '#');
    offset += static_cast<size_t>(n);
  }
}

TEST(MemoryStream, SizeChangesZeroFillAndClampThePosition) {
  TMemoryStream s;
  s.WriteBuffer("abcdef", 6);
  s.SetSize(3);
  // The position was 6 and lay beyond the new end, so it is pulled back to 3. Growing to 5
  // afterwards leaves it there.
  EXPECT_EQ(s.Position(), 3);
  EXPECT_EQ(StreamContents(s), "abc");
  s.SetSize(5);
  EXPECT_EQ(StreamContents(s), std::string("abc\0\0", 5));
  EXPECT_EQ(s.Position(), 3);

  // A write after seeking past the end leaves zeros in the gap.
  s.Seek(3, soEnd);
  // The seek went to 5 + 3 = 8, so this byte makes the size 9, with bytes 5 to 7 filled with
  // zeros.
  s.WriteBuffer("Z", 1);
  EXPECT_EQ(StreamContents(s), std::string("abc\0\0\0\0\0Z", 9));

  s.Clear();
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Position(), 0);
}

// The first case aims at 3 - 4 = -1. Each refusal must be an EStreamError, and the final size
// check shows that the stream kept its three bytes.
TEST(Stream, BadCountsAndPositionsAreRefused) {
  TMemoryStream m;
  m.WriteBuffer("xyz", 3);
  char buffer[8];
  struct Case {
    const char* name;
    std::function<void()> action;
  } cases[] = {
      {"seek before the start", [&] { m.Seek(-4, soEnd); }},
      {"negative read count", [&] { m.ReadBuffer(buffer, -1); }},
      {"negative size", [&] { m.SetSize(-1); }},
      {"negative copy count", [&] { m.CopyFrom(m, -2); }},
      {"string stream seek before the start", [&] { TStringStream("ab").Seek(-1, soBeginning); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(c.action(), EStreamError);
  }
  EXPECT_EQ(m.Size(), 3);
}

TEST(Stream, ReadBufferAndWriteBufferRaiseOnShortTransfers) {
  TMemoryStream m;
  m.WriteBuffer("abc", 3);
  m.SetPosition(1);
  char buffer[4];
  // From position 1 two bytes are left, so asking for three must raise and not deliver a short
  // read in silence.
  EXPECT_TRUE(Raises<EReadError>([&] { m.ReadBuffer(buffer, 3); }, "Stream read error"));

  const char data[] = "fixed";
  // A stream over memory that it did not allocate: it has a fixed size of 5 and refuses both
  // writing and resizing.
  TPointerStream fixed(data, 5);
  EXPECT_TRUE(Raises<EWriteError>([&] { fixed.WriteBuffer("x", 1); }, "Stream write error"));
  EXPECT_THROW(fixed.SetSize(2), EStreamError);
  EXPECT_EQ(fixed.Size(), 5);
}

TEST(Stream, CopyFromWholeSourceOrCount) {
  TStringStream source("0123456789");
  // This position must not matter to the copy below, since a count of 0 goes back to the start.
  source.SetPosition(7);
  TMemoryStream all;
  EXPECT_EQ(all.CopyFrom(source, 0), 10);  // 0: the whole source from its start
  EXPECT_EQ(StreamContents(all), "0123456789");

  source.SetPosition(2);
  TMemoryStream part;
  // A count above zero starts at the current position: 5 bytes from 2 are "23456", and the source
  // then stands at 7.
  EXPECT_EQ(part.CopyFrom(source, 5), 5);
  EXPECT_EQ(StreamContents(part), "23456");
  EXPECT_EQ(source.Position(), 7);

  source.SetPosition(8);
  // Only "89" is left from position 8, so a copy of 5 raises.
  EXPECT_THROW(part.CopyFrom(source, 5), EReadError);
}

TEST(StringStream, WritesOverwriteAndExtend) {
  TStringStream s("hello");
  s.Seek(-2, soEnd);
  // Two bytes before the end is position 3, so "lo" is overwritten and the length stays 5. The
  // next write starts at the end and extends the string.
  s.WriteString("p!");
  EXPECT_EQ(s.DataString(), "help!");
  s.WriteString("?");
  EXPECT_EQ(s.DataString(), "help!?");
  s.SetPosition(1);
  EXPECT_EQ(s.ReadString(3), "elp");
  // Unlike ReadBuffer, ReadString returns what is left and does not raise when fewer bytes remain.
  EXPECT_EQ(s.ReadString(100), "!?");
  EXPECT_EQ(s.ReadString(1), "");
  s.SetSize(2);
  EXPECT_EQ(s.DataString(), "he");
  EXPECT_EQ(s.Position(), 2);
}

TEST(FileStream, WritesReadsAndResizesAFileWithAUnicodeName) {
  TTempFolder dir;
  std::string name = dir / "дані ✓.bin";
  {
    // The inner block closes the file before it is loaded again; a file being created is held
    // exclusively.
    TFileStream f(name, fmCreate);
    f.WriteBuffer("0123456789", 10);
    EXPECT_EQ(f.Size(), 10);
    f.SetPosition(4);
    // The position 4 lies within the new size of 6 and therefore stays.
    f.SetSize(6);
    EXPECT_EQ(f.Size(), 6);
    EXPECT_EQ(f.Position(), 4);
    EXPECT_EQ(f.FileName(), name);
  }
  TMemoryStream m;
  m.LoadFromFile(name);
  EXPECT_EQ(StreamContents(m), "012345");

  {
    // This mode keeps the existing contents, so after the seek to the end the two bytes are
    // appended.
    TFileStream f(name, fmOpenReadWrite);
    f.Seek(0, soEnd);
    f.WriteBuffer("xy", 2);
  }
  // Loading replaces what the memory stream held before and sets the position to 0.
  m.LoadFromFile(name);
  EXPECT_EQ(StreamContents(m), "012345xy");
  EXPECT_EQ(m.Position(), 0);

  m.SaveToFile(dir / "copy.bin");
  TFileStream copy(dir / "copy.bin", fmOpenRead);
  char buffer[8];
  copy.ReadBuffer(buffer, 8);
  EXPECT_EQ(std::string(buffer, 8), "012345xy");
  EXPECT_THROW(copy.ReadBuffer(buffer, 1), EReadError);
}

TEST(FileStream, FailuresNameTheFileAndTheReason) {
  TTempFolder dir;
  std::string missing = dir / "missing.txt";
  std::string inMissingFolder = dir / "no-such-folder\\new.txt";

  EXPECT_TRUE(RaisesWith<EFOpenError>([&] { TFileStream f(missing, fmOpenRead); }, [&](const EFOpenError& e) {
    // rfind with a start of 0 tests whether the message begins with the text. What follows depends
    // on the system and its language, so it is not compared.
    EXPECT_EQ(e.Message().rfind("Cannot open file \"" + missing + "\". ", 0), 0u) << e.Message();
    // The fixed words around the file name take 21 characters, so a longer message must carry a
    // reason.
    EXPECT_GT(e.Message().size(), missing.size() + 22) << "the system's reason follows";
  }));
  const std::string createText = "Cannot create file \"" + inMissingFolder + "\". ";
  EXPECT_TRUE(RaisesWith<EFCreateError>([&] { TFileStream f(inMissingFolder, fmCreate); }, [&](const EFCreateError& e) {
    EXPECT_EQ(e.Message().rfind(createText, 0), 0u) << e.Message();
  }));
  // 3 is not one of the open modes. The file is missing too, yet the message has to name the mode.
  EXPECT_TRUE(RaisesContaining<EFOpenError>([&] { TFileStream f(missing, 3); }, "Invalid file mode $0003"));
}

TEST(FileStream, ShareModesDecideWhoElseMayOpen) {
  TTempFolder dir;
  // The temporary stream closes at the end of the statement and leaves a file for the cases to
  // open.
  std::string name = dir / "shared.txt";
  { TFileStream(name, fmCreate).WriteBuffer("x", 1); }
  struct Case {
    const char* name;
    unsigned first;
    unsigned second;
    bool secondOpens;
  } cases[] = {
      {"exclusive keeps readers out", fmOpenRead | fmShareExclusive, fmOpenRead | fmShareDenyNone, false},
      {"deny write lets readers in", fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, true},
      {"deny write keeps writers out", fmOpenRead | fmShareDenyWrite, fmOpenReadWrite | fmShareDenyNone, false},
      {"deny none lets writers in", fmOpenReadWrite | fmShareDenyNone, fmOpenWrite | fmShareDenyNone, true},
      {"a file being created is exclusive", fmCreate, fmOpenRead | fmShareDenyNone, false},
      {"created with deny write lets readers in", fmCreate | fmShareDenyWrite, fmOpenRead | fmShareDenyNone, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays open until the end of the round, so the second open meets its share mode. Windows
    // compares both ways: the access of the second with the sharing of the first, and the reverse.
    TFileStream first(name, c.first);
    if (c.secondOpens) EXPECT_NO_THROW(TFileStream(name, c.second));
    else EXPECT_THROW(TFileStream(name, c.second), EFOpenError);
  }
}

TEST(ResourceStream, ReadsAModuleResourceAndNamesAMissingOne) {
  // The version block of a system library: its first word is its own length.
  void* kernel = GetModuleHandleW(L"kernel32.dll");
  // Resource type 16 is the version block and 1 its number. GetModuleHandleW takes no reference to
  // the library, so nothing has to be released.
  TResourceStream version(kernel, 1, MAKEINTRESOURCEW(16));
  uint16_t length = 0;
  version.ReadBuffer(&length, 2);
  EXPECT_EQ(length, version.Size());
  EXPECT_THROW(version.WriteBuffer("x", 1), EWriteError);

  // A resource can be asked for by name or by number, and the message must show whichever was
  // used.
  EXPECT_TRUE(Raises<EResNotFound>([] { TResourceStream r(nullptr, "NO_SUCH_FORM", MAKEINTRESOURCEW(10)); },
                                   "Resource NO_SUCH_FORM not found"));
  EXPECT_TRUE(Raises<EResNotFound>([] { TResourceStream r(nullptr, 4711, MAKEINTRESOURCEW(10)); },
                                   "Resource 4711 not found"));
}

} // namespace
