// Pictures and their formats, icons, metafiles and the clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/imagelist.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/raises.h"
#include "platform/win32.h"

namespace {
// Returns the whole stream from its start, wherever the position was, and leaves the position at
// the end. A caller who wants to read the stream again must set it back first.
std::string Bytes(TStream& stream) {
  std::string bytes(static_cast<size_t>(stream.Size()), '\0');
  stream.SetPosition(0);
  stream.ReadBuffer(bytes.data(), stream.Size());
  return bytes;
}

std::string SavedBytes(TGraphic& graphic) {
  TMemoryStream stream;
  graphic.SaveToStream(stream);
  return Bytes(stream);
}

void LoadBytes(TGraphic& graphic, const std::string& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing moved the position to the end, and loading starts from the current position.
  stream.SetPosition(0);
  graphic.LoadFromStream(stream);
}

// GetTempPathW returns a folder that ends in a backslash, so the name is appended directly. The
// names are fixed, so the tests delete their files after use.
std::string TempPath(const std::string& name) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  return WideToUtf8(std::wstring(folder)) + name;
}

// An icon of `size` pixels: a red square in its middle half, the rest transparent.
std::unique_ptr<TIcon> SquareIcon(int size) {
  // For a size of 16 the square covers pixels 4 to 11 and the fuchsia around it becomes
  // transparent. The list is freed on return, so the icon has to hold a handle of its own.
  TImageList list(nullptr, size, size);
  auto image = MakeBitmap(size, size, clFuchsia);
  image->Canvas()->Brush()->SetColor(clRed);
  image->Canvas()->FillRect(Rect(size / 4, size / 4, size * 3 / 4, size * 3 / 4));
  list.AddMasked(image.get(), clFuchsia);
  auto icon = std::make_unique<TIcon>();
  list.GetIcon(0, icon.get());
  return icon;
}

// Restores the standard picture formats after a test that changes them.
class PictureFormatsTest : public ::testing::Test {
protected:
  // The registrations are shared by the whole program: a .str format left behind would change the
  // filter texts that other tests compare.
  void TearDown() override { ResetGraphicFormats(); }
};

class TStripes : public TBitmap {
  DECLARE_CLASS(TStripes, TBitmap)
public:
  // Reads a bitmap and says how far it got, as decoders do.
  void LoadFromStream(TStream& stream) override {
    // Reports a start at 0 percent with an empty rectangle and, once the bitmap is read, an end at
    // 100 percent with the full size. If the read throws, the end is not reported.
    Progress(this, psStarting, 0, false, TRect{}, "");
    TBitmap::LoadFromStream(stream);
    Progress(this, psEnding, 100, true, Rect(0, 0, Width(), Height()), "");
  }
};

// A bitmap whose encoder fails half way, as one that runs out of room.
class THalfWritten : public TBitmap {
  DECLARE_CLASS(THalfWritten, TBitmap)
public:
  void SaveToStream(TStream& stream) override {
    // Some bytes are already written when the exception comes, so saving straight over an existing
    // file would damage it.
    stream.WriteBuffer("BM", 2);
    throw EInvalidGraphic("cannot encode the rest");
  }
};

// The count is kept outside the class because it is read after the image is gone. The test sets it
// to 0 before use.
int freedImages = 0;
class TCountedImage : public TSharedImage {
  DECLARE_CLASS(TCountedImage, TSharedImage)
protected:
  void FreeHandle() override { ++freedImages; }
};
} // namespace

IMPLEMENT_CLASS(TStripes)
IMPLEMENT_CLASS(THalfWritten)
IMPLEMENT_CLASS(TCountedImage)

TEST_F(PictureFormatsTest, FiltersAndExtensionsFollowTheRegistrations) {
  // With no class given, the filter covers the registered formats in their order: one joint entry
  // with the extensions, then an entry for each extension.
  EXPECT_EQ(GraphicFilter(nullptr),
            "All (*.bmp;*.ico;*.emf;*.wmf;*.jpg;*.jpeg)|*.bmp;*.ico;*.emf;*.wmf;*.jpg;*.jpeg|Bitmaps (*.bmp)|*.bmp|"
            "Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf|"
            "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg");
  // A class with a single extension gets no joint "All" entry, while the metafile class with two
  // extensions gets one.
  EXPECT_EQ(GraphicFilter(&TBitmap::StaticClass()), "Bitmaps (*.bmp)|*.bmp");
  EXPECT_EQ(GraphicFilter(&TMetafile::StaticClass()),
            "All (*.emf;*.wmf)|*.emf;*.wmf|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
  // Of the two metafile extensions, the one registered first is the answer.
  EXPECT_EQ(GraphicExtension(&TMetafile::StaticClass()), "emf");
  EXPECT_EQ(GraphicFileMask(&TGraphic::StaticClass()), "*.bmp;*.ico;*.emf;*.wmf;*.jpg;*.jpeg");
  EXPECT_EQ(GraphicClassOfExtension(".BMP"), &TBitmap::StaticClass());

  // The dot and the capital are dropped, so ".Str" is kept as "str". The bitmap filter then
  // includes it as well, because TStripes descends from TBitmap.
  TPicture::RegisterFileFormat(".Str", "Stripes", &TStripes::StaticClass());
  EXPECT_EQ(GraphicFilter(&TBitmap::StaticClass()), "All (*.bmp;*.str)|*.bmp;*.str|Bitmaps (*.bmp)|*.bmp|Stripes (*.str)|*.str");
  EXPECT_EQ(FindGraphicClass("tstripes"), &TStripes::StaticClass());
  TPicture::UnregisterGraphicClass(&TStripes::StaticClass());
  EXPECT_EQ(GraphicClassOfExtension("str"), nullptr);
  // A pen is not a graphic, and the next line has no extension to register under; both are refused
  // with an exception.
  EXPECT_THROW(TPicture::RegisterFileFormat("x", "Pens", &TPen::StaticClass()), EInvalidGraphic);
  EXPECT_THROW(TPicture::RegisterFileFormat("", "Nothing", &TBitmap::StaticClass()), EInvalidGraphic);
}

TEST(Picture, LoadsFilesByTheirExtension) {
  auto bitmap = MakeBitmap(3, 2, clBlue);
  // The upper-case extension checks that the choice of class ignores case.
  std::string file = TempPath("graphics_picture.BMP");
  bitmap->SaveToFile(file);
  TPicture picture;
  int changes = 0;
  picture.OnChange = [&changes](TObject*) { ++changes; };
  picture.LoadFromFile(file);
  // The file is deleted before the first ASSERT, which would leave the test on failure and the
  // file behind.
  DeleteFileW(Utf8ToWide(file).c_str());
  ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 3);
  EXPECT_EQ(picture.Bitmap()->Canvas()->Pixels(2, 1), clBlue);
  // Loading a file counts as one change, however many steps the graphic takes inside.
  EXPECT_EQ(changes, 1);
  picture.Bitmap()->Canvas()->SetPixels(0, 0, clRed);  // the graphic's changes reach the picture
  EXPECT_EQ(changes, 2);

  // The folder name has a dot too, so the extension must be taken from the file name alone. In the
  // next case the dot in the folder must not count as an extension at all.
  EXPECT_RAISES(EInvalidGraphic, picture.LoadFromFile("C:\\pictures.d\\image.xyz"),
                "Unknown picture file extension (.xyz) of C:\\pictures.d\\image.xyz");
  EXPECT_THROW(picture.LoadFromFile("C:\\pictures.d\\noextension"), EInvalidGraphic);
  // The extension is known here, so the failure comes from opening the file and has a different
  // exception class.
  EXPECT_THROW(picture.LoadFromFile(TempPath("no such picture.bmp")), EFOpenError);
  EXPECT_EQ(picture.Width(), 3);  // a failed load keeps the picture
}

TEST(Picture, AFailedSaveLeavesTheOldFile) {
  std::string file = TempPath("graphics_failed_save.bmp");
  MakeBitmap(3, 2, clBlue)->SaveToFile(file);
  // Reads the file anew at each call, so the two results compare what is on disk before and after.
  auto contents = [&] {
    TMemoryStream m;
    m.LoadFromFile(file);
    return std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
  };
  const std::string before = contents();
  THalfWritten broken;
  broken.SetSize(2, 2);
  // SaveToFile goes through the overridden SaveToStream, which writes two bytes and throws. The
  // exception must reach the caller while the file keeps its former contents.
  EXPECT_RAISES(EInvalidGraphic, broken.SaveToFile(file), "cannot encode the rest");
  EXPECT_EQ(contents(), before);
  DeleteFileW(Utf8ToWide(file).c_str());
}

TEST_F(PictureFormatsTest, ProgressOfTheGraphicReachesThePicture) {
  TPicture::RegisterFileFormat("str", "Stripes", &TStripes::StaticClass());
  std::string file = TempPath("graphics_progress.str");
  // The file holds an ordinary bitmap; the .str extension alone makes the picture read it as
  // TStripes.
  MakeBitmap(2, 3, clRed)->SaveToFile(file);
  TPicture picture;
  std::vector<std::string> heard;
  // Notes stage, percent and the bottom of the rectangle. A "?" is added if the sender is not the
  // picture's graphic, except while the picture has none yet, as can be the case during the first
  // load.
  picture.OnProgress = [&heard, &picture](TObject* sender, TProgressStage stage, uint8_t percent, bool,
                                          const TRect& r, const std::string&) {
    heard.push_back(std::to_string(stage) + ":" + std::to_string(percent) + ":" + std::to_string(r.Bottom) +
                    (sender == picture.Graphic() || !picture.Graphic() ? "" : "?"));
  };
  picture.LoadFromFile(file);
  DeleteFileW(Utf8ToWide(file).c_str());
  // Stage 0 is the start; stage 2 is the end, with 100 percent and a bottom of 3, the height of
  // the bitmap.
  EXPECT_EQ(heard, (std::vector<std::string>{"0:0:0", "2:100:3"}));
  EXPECT_EQ(picture.Graphic()->ClassType(), &TStripes::StaticClass());
}

TEST(SharedImage, TheLastReleaseFreesTheImage) {
  freedImages = 0;
  // No delete follows, because the references own the object. After the second Release the pointer
  // must not be used again.
  auto* image = new TCountedImage;
  image->Reference();
  image->Reference();
  EXPECT_EQ(image->RefCount(), 2);
  image->Release();
  EXPECT_EQ(freedImages, 0);
  image->Release();
  EXPECT_EQ(freedImages, 1);
}

TEST(Picture, HoldsOneGraphicOfTheAskedClass) {
  TPicture picture;
  EXPECT_EQ(picture.Graphic(), nullptr);
  // Asking an empty picture for its icon creates one. ReleaseHandle takes the handle away from the
  // temporary icon, which would otherwise destroy it at the end of the statement.
  picture.Icon()->SetHandle(SquareIcon(8)->ReleaseHandle());
  EXPECT_EQ(picture.Width(), 8);
  TBitmap* bitmap = picture.Bitmap();  // replaces the icon by an empty bitmap
  EXPECT_TRUE(bitmap->Empty());
  EXPECT_EQ(picture.Graphic(), bitmap);

  auto source = MakeBitmap(2, 2, clRed);
  picture.SetGraphic(source.get());
  EXPECT_NE(picture.Graphic(), source.get());  // a copy
  // The image travels from picture to picture and then into a plain bitmap, so Assign is tested in
  // both directions between the classes.
  TPicture other;
  other.Assign(&picture);
  EXPECT_EQ(other.Bitmap()->Canvas()->Pixels(1, 1), clRed);
  TBitmap out;
  out.Assign(&other);
  EXPECT_EQ(out.Canvas()->Pixels(0, 0), clRed);
  other.Assign(nullptr);
  EXPECT_EQ(other.Graphic(), nullptr);
}

TEST(Picture, DataIsTheClassNameThenTheGraphicsData) {
  TPicture picture;
  picture.SetGraphic(MakeBitmap(2, 1, clLime).get());
  TMemoryStream data;
  picture.WriteData(data);
  std::string bytes = Bytes(data);
  // The prefix alone takes 14 bytes up to the signature: a length byte, the seven letters of
  // TBitmap, four bytes of size and "BM".
  ASSERT_GT(bytes.size(), 14u);
  EXPECT_EQ(bytes.substr(0, 8), "\x07TBitmap");
  int32_t size;
  std::memcpy(&size, bytes.data() + 8, 4);
  // The stored size counts only the bitmap file that follows, so the 8 bytes of the name and the 4
  // of the size itself are taken off.
  EXPECT_EQ(size, static_cast<int32_t>(bytes.size() - 12));
  EXPECT_EQ(bytes.substr(12, 2), "BM");

  data.SetPosition(0);
  TPicture read;
  read.ReadData(data);
  EXPECT_EQ(read.Bitmap()->Canvas()->Pixels(1, 0), clLime);

  TMemoryStream unknown;
  // A well-formed name, length 5 and five letters, that belongs to no registered class.
  unknown.WriteBuffer("\x05TJunk", 6);
  unknown.SetPosition(0);
  EXPECT_RAISES(EInvalidGraphic, read.ReadData(unknown), "Unknown picture format TJunk");
  // The refused data leaves the bitmap read before, 2 pixels wide, in place.
  EXPECT_EQ(read.Width(), 2);

  TMemoryStream none;
  // A name of length zero stands for a picture without a graphic, so reading it empties the
  // picture and is not an error.
  none.WriteBuffer("\0", 1);
  none.SetPosition(0);
  read.ReadData(none);
  EXPECT_EQ(read.Graphic(), nullptr);
}

TEST(Icon, FilesRoundTripAndPickTheSystemSize) {
  auto small = SquareIcon(16);
  auto large = SquareIcon(32);
  std::string smallFile = SavedBytes(*small), largeFile = SavedBytes(*large);

  TIcon loaded;
  LoadBytes(loaded, smallFile);
  EXPECT_EQ(loaded.Width(), 16);
  EXPECT_EQ(SavedBytes(loaded), smallFile);  // the file as it was read
  auto target = MakeBitmap(16, 16, clGreen);
  target->Canvas()->Draw(0, 0, &loaded);
  EXPECT_EQ(target->Canvas()->Pixels(8, 8), clRed);
  // In a 16-pixel icon the red square covers 4 to 11, so (1, 1) is transparent and must show the
  // green below.
  EXPECT_EQ(target->Canvas()->Pixels(1, 1), clGreen);
  EXPECT_TRUE(loaded.Transparent());

  // One file of both: the directory, then the images after it.
  auto entry = [](const std::string& file, uint32_t offset) {
    std::string e = file.substr(6, 16);
    std::memcpy(e.data() + 12, &offset, 4);
    return e;
  };
  // In a file with one icon, the image starts at 6 + 16 = 22.
  std::string smallImage = smallFile.substr(22), largeImage = largeFile.substr(22);
  // The header says type 1, an icon, and two images. With two entries the first image starts at 6
  // + 2 * 16 = 38, and the second follows right after it.
  std::string both = std::string("\0\0\1\0\2\0", 6) + entry(smallFile, 38) +
                     entry(largeFile, static_cast<uint32_t>(38 + smallImage.size())) + smallImage + largeImage;
  TIcon pick;
  LoadBytes(pick, both);
  EXPECT_EQ(pick.Width(), GetSystemMetrics(SM_CXICON));
  // One of the images is shown, but saving must return the whole file with both.
  EXPECT_EQ(SavedBytes(pick), both);
  // The size of an icon comes from its image and cannot be set.
  EXPECT_THROW(pick.SetWidth(3), EInvalidGraphicOperation);

  // Overwrites a field in a copy of the valid file. The type is at 2 and the image count at 4; the
  // entry starts at 6, which puts its image size at 14 and its image offset at 18.
  auto patched = [&smallFile](size_t offset, uint32_t value, size_t bytes) {
    std::string s = smallFile;
    std::memcpy(s.data() + offset, &value, bytes);
    return s;
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"a cursor", patched(2, 2, 2), "holds a cursor"},
      {"no images", patched(4, 0, 2), "0 images"},
      {"empty image", patched(14, 0, 4), "has size 0"},
      {"image in the directory", patched(18, 6, 4), "at offset 6"},
      {"cut short", smallFile.substr(0, smallFile.size() - 10), "the images need"},
      {"not an icon", std::string("BM") + smallFile.substr(2), "does not start with an icon directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TIcon icon;
    EXPECT_TRUE(RaisesContaining<EInvalidGraphic>([&] { LoadBytes(icon, c.bytes); }, c.message));
    // Each case starts from a new icon, which must still be empty after the refused load.
    EXPECT_TRUE(icon.Empty());
  }
}

TEST(Metafile, RecordsPlaysAndRoundTripsBothFileKinds) {
  TMetafile metafile;
  metafile.SetWidth(20);
  metafile.SetHeight(10);
  {
    // The canvas records what is drawn on it and hands the recording over when it is destroyed at
    // the end of this block. The metafile may be used only after that.
    TMetafileCanvas canvas(&metafile, nullptr, "test");
    canvas.Brush()->SetColor(clRed);
    canvas.FillRect(Rect(0, 0, 10, 10));
    canvas.Brush()->SetColor(clBlue);
    canvas.FillRect(Rect(10, 0, 20, 10));
  }
  ASSERT_FALSE(metafile.Empty());
  // The frame is stored in units of a hundredth of a millimetre, so converting back to pixels may
  // be off by one.
  EXPECT_NEAR(metafile.Width(), 20, 1);
  // Plays the recording at twice its size, so the border between the colours falls at x = 20. The
  // samples at 8 and 32 stay well away from it and allow for a size that is off by a pixel.
  auto play = [](TMetafile& m) {
    auto target = MakeBitmap(40, 20, clWhite);
    target->Canvas()->StretchDraw(Rect(0, 0, 40, 20), &m);
    return std::make_pair(target->Canvas()->Pixels(8, 10), target->Canvas()->Pixels(32, 10));
  };
  EXPECT_EQ(play(metafile), std::make_pair(clRed, clBlue));

  std::string emf = SavedBytes(metafile);
  TMetafile fromEmf;
  LoadBytes(fromEmf, emf);
  EXPECT_TRUE(fromEmf.Enhanced());
  EXPECT_EQ(SavedBytes(fromEmf), emf);
  EXPECT_EQ(play(fromEmf), std::make_pair(clRed, clBlue));

  // From here the same recording is saved as a Windows metafile, and the file read back must
  // report that kind.
  metafile.SetEnhanced(false);
  std::string wmf = SavedBytes(metafile);
  uint32_t key;
  std::memcpy(&key, wmf.data(), 4);
  // The key that opens the placeable header in front of a Windows metafile.
  EXPECT_EQ(key, 0x9AC6CDD7u);
  TMetafile fromWmf;
  LoadBytes(fromWmf, wmf);
  EXPECT_FALSE(fromWmf.Enhanced());
  EXPECT_NEAR(fromWmf.Width(), 20, 1);
  EXPECT_EQ(play(fromWmf), std::make_pair(clRed, clBlue));

  TMetafile bad;
  EXPECT_THROW(LoadBytes(bad, std::string(40, 'x')), EInvalidGraphic);
  // Half a file still has a valid header, so the refusal must come from comparing it with the data
  // present.
  EXPECT_THROW(LoadBytes(bad, emf.substr(0, emf.size() / 2)), EInvalidGraphic);
  EXPECT_TRUE(bad.Empty());
}

namespace {

// Overwrites four bytes in place, low byte first on Windows. The string must already reach to at +
// 4, as nothing is extended here.
void PutU32(std::string& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// A 340-byte enhanced metafile made by hand: the header, eight 24-byte
// rectangles (record 2 the first of them), a pixel and the end-of-file
// record.
std::string HandMadeEnhancedMetafile() {
  // The sizes add up as 108 for the header, 8 * 24 for the rectangles, 20 for the pixel and 20 for
  // the end: 340 bytes in 11 records. Both totals are written into the header as constants and
  // must be changed along with the records.
  std::string bytes;
  // Appends a record: its type, its size in bytes including these first eight, then the fields.
  // Four fields give 8 + 4 * 4 = 24.
  auto record = [&](uint32_t type, std::initializer_list<uint32_t> fields) {
    size_t at = bytes.size();
    bytes.resize(at + 8 + 4 * fields.size());
    PutU32(bytes, at, type);
    PutU32(bytes, at + 4, static_cast<uint32_t>(8 + 4 * fields.size()));
    size_t p = at + 8;
    for (uint32_t f : fields) {
      PutU32(bytes, p, f);
      p += 4;
    }
  };
  // Bounds, frame (hundredths of a millimetre), signature, version, bytes,
  // records, handles, description, palette, device and millimetre sizes,
  // pixel format, OpenGL flag and micrometres.
  record(EMR_HEADER, {0, 0, 9, 9, 0, 0, 254, 254, ENHMETA_SIGNATURE, 0x10000, 340, 11, 1, 0, 0, 0, 1024, 768,
                      320, 240, 0, 0, 0, 320000, 240000});
  for (uint32_t i = 0; i < 8; ++i) record(EMR_RECTANGLE, {i, i, i + 2, i + 2});
  record(EMR_SETPIXELV, {4, 4, 0x0000FF});
  // The last field repeats the record's own size, 20, as the format requires at the end of the
  // file.
  record(EMR_EOF, {0, 16, 20});
  return bytes;
}

// Reads a metafile into a picture as a stored picture ("Data") holds it.
void ReadPicture(TPicture& picture, const std::string& metafile) {
  // The length byte 9 matches "TMetafile". Unlike the stored bitmap, no four-byte size comes
  // between the name and the data.
  std::string stored = std::string(1, '\x09') + "TMetafile" + metafile;
  TMemoryStream data;
  data.WriteBuffer(stored.data(), static_cast<int64_t>(stored.size()));
  data.SetPosition(0);
  picture.ReadData(data);
}

} // namespace

TEST(Metafile, RecordsThatWouldStopThePlayerAreRefused) {
  // Every record steps to the next by its own size; GDI's player never
  // returned from a record of size 0, and painting the picture hung.
  std::string emf = HandMadeEnhancedMetafile();
  // The byte positions 108 and 132 used below depend on this layout, so a change to the hand-made
  // file must stop the test here.
  ASSERT_EQ(emf.size(), 340u);
  TMetafile recorded;
  recorded.SetWidth(8);
  recorded.SetHeight(8);
  { TMetafileCanvas(&recorded, nullptr).FillRect(Rect(0, 0, 8, 8)); }
  recorded.SetEnhanced(false);
  std::string wmf = SavedBytes(recorded);
  // After the 22-byte placeable header and the 18-byte metafile header.
  const size_t firstWmfRecord = 22 + 18;
  // The bytes are passed by value, so the intact files stay available for the other cases and for
  // the loads at the end.
  auto patched = [](std::string bytes, size_t at, uint32_t value) {
    PutU32(bytes, at, value);
    return bytes;
  };
  // The end-of-file record cut off and the size in the header made to fit.
  std::string emfWithoutEof = emf.substr(0, emf.size() - 20);
  // The header keeps the file's length at byte 48. With the old length still there, the file would
  // be refused as cut short before the missing end record was noticed.
  PutU32(emfWithoutEof, 48, static_cast<uint32_t>(emfWithoutEof.size()));
  std::string wmfWithoutEof = wmf.substr(0, wmf.size() - 6);
  // The end record of a Windows metafile is 6 bytes. The length at byte 6 of the metafile header
  // counts 16-bit words and leaves out the 22-byte placeable header, hence the subtraction and the
  // halving.
  PutU32(wmfWithoutEof, 22 + 6, static_cast<uint32_t>(wmfWithoutEof.size() - 22) / 2);
  // In the enhanced file, record 2 starts at 108 and record 3 at 108 + 24 = 132, with the size
  // four bytes further on. A size of 22 is not a multiple of four, and 400 from byte 132 runs past
  // 340. For the Windows file the messages count from the metafile header, so its first record is
  // at byte 18.
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"an enhanced record of size 0", patched(emf, 108 + 4, 0), "record 2 at byte 108 has size 0"},
      {"an enhanced record of an odd size", patched(emf, 132 + 4, 22), "record 3 at byte 132 has size 22"},
      {"an enhanced record past the data", patched(emf, 132 + 4, 400), "has size 400, past the 340 bytes"},
      {"an enhanced header record too small", patched(emf, 4, 40), "the header record has size 40"},
      {"enhanced records without an end", emfWithoutEof, "not the end-of-file record"},
      {"a Windows record of size 0", patched(wmf, firstWmfRecord, 0), "record 1 at byte 18 has size 0"},
      {"a Windows record past the data", patched(wmf, firstWmfRecord, 0x10000), "past the"},
      {"Windows records without an end", wmfWithoutEof, "not the end-of-file record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPicture picture;
    EXPECT_TRUE(RaisesContaining<EInvalidGraphic>([&] { ReadPicture(picture, c.bytes); }, c.message));
    // The picture must not keep a half-read metafile, since painting it would start the player.
    EXPECT_EQ(picture.Graphic(), nullptr);
  }
  // The intact files load as pictures and paint.
  for (const std::string* bytes : {&emf, &wmf}) {
    TPicture picture;
    ReadPicture(picture, *bytes);
    ASSERT_NE(picture.Metafile(), nullptr);
    auto target = MakeBitmap(20, 20, clWhite);
    target->Canvas()->StretchDraw(Rect(0, 0, 20, 20), picture.Graphic());
  }
}

namespace {
// Every test of this suite works on a clipboard of its own.
class ClipboardTest : public ::testing::Test {
protected:
  // Order matters: the override refers to this clipboard, so it is declared after it and is
  // destroyed first.
  TMemoryClipboard Memory;
  TServiceOverride<TClipboardService> Use{Memory};
};
} // namespace

TEST_F(ClipboardTest, TextRoundTrips) {
  // Cyrillic letters would be lost in a conversion through a narrow code page, so getting them
  // back shows that the Unicode format is used.
  Clipboard()->SetAsText("Головна & more");
  EXPECT_TRUE(Clipboard()->HasFormat(CF_UNICODETEXT));
  EXPECT_FALSE(Clipboard()->HasFormat(CF_PICTURE()));
  EXPECT_EQ(Clipboard()->AsText(), "Головна & more");
  Clipboard()->Clear();
  EXPECT_EQ(Clipboard()->AsText(), "");
  EXPECT_EQ(Clipboard()->FormatCount(), 0);
}

TEST_F(ClipboardTest, PicturesGoOnAndComeBack) {
  TPicture picture;
  picture.SetGraphic(MakeBitmap(3, 3, clTeal).get());
  Clipboard()->Assign(&picture);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  // CF_PICTURE is reported although a single format is on the clipboard, so it answers whether a
  // picture can be had and is not stored as an entry of its own.
  EXPECT_TRUE(Clipboard()->HasFormat(CF_PICTURE()));
  EXPECT_EQ(Clipboard()->FormatCount(), 1);  // writing emptied what was there

  TPicture pasted;
  pasted.Assign(Clipboard());
  EXPECT_EQ(pasted.Bitmap()->Canvas()->Pixels(2, 2), clTeal);
  TBitmap bitmap;
  bitmap.Assign(Clipboard());
  EXPECT_EQ(bitmap.Width(), 3);

  TMetafile metafile;
  metafile.SetWidth(4);
  metafile.SetHeight(4);
  { TMetafileCanvas(&metafile, nullptr).FillRect(Rect(0, 0, 4, 4)); }
  // The metafile takes the place of the bitmap, so a picture can still be pasted while a bitmap
  // can no longer be.
  Clipboard()->Assign(&metafile);
  EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));
  pasted.Assign(Clipboard());
  EXPECT_NE(dynamic_cast<TMetafile*>(pasted.Graphic()), nullptr);
  EXPECT_THROW(bitmap.Assign(Clipboard()), EInvalidGraphic);  // no bitmap there

  TIcon icon;
  icon.SetHandle(SquareIcon(8)->ReleaseHandle());
  // A bitmap and a metafile can be put on the clipboard; an icon is refused with an exception.
  EXPECT_THROW(Clipboard()->Assign(&icon), EInvalidGraphic);
  Clipboard()->SetAsText("text only");
  EXPECT_RAISES(EInvalidGraphic, pasted.Assign(Clipboard()), "The clipboard holds no picture");
  EXPECT_NE(dynamic_cast<TMetafile*>(pasted.Graphic()), nullptr);  // unchanged
}

TEST(SystemClipboard, TextRoundTrips) {
  // This test and the others of its suite use the real system clipboard, so they replace what the
  // user had on it.
  Clipboard()->SetAsText("через систему");
  EXPECT_TRUE(Clipboard()->HasFormat(CF_UNICODETEXT));
  EXPECT_EQ(Clipboard()->AsText(), "через систему");
  Clipboard()->Clear();
}

TEST_F(ClipboardTest, WatchesHearOfEachChangeOnceItIsClosed) {
  std::vector<std::string> heard;
  TClipboardWatch first([&] { heard.push_back("first"); });
  Clipboard()->AsText();
  EXPECT_TRUE(heard.empty());  // reading changes nothing
  Clipboard()->SetAsText("один");
  EXPECT_EQ(heard, std::vector<std::string>{"first"});

  // Writes inside one opening are one change, told when it closes.
  heard.clear();
  {
    TClipboardWatch second([&] { heard.push_back("second"); });
    // The two writes run inside this opening, so ending a write must not yet count as closing. The
    // watches hear of the change at the matching Close, once and in the order they were made.
    Clipboard()->Open();
    Clipboard()->SetAsText("два");
    Clipboard()->SetAsText("три");
    EXPECT_TRUE(heard.empty());
    Clipboard()->Close();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
  }
  heard.clear();
  // The second watch ended with its block, so only the first is left to be told.
  Clipboard()->Clear();
  EXPECT_EQ(heard, std::vector<std::string>{"first"});
}

TEST_F(ClipboardTest, AFailingOrLeavingWatchDoesNotStopTheOthers) {
  std::vector<std::string> errors;
  // An exception thrown by a watch goes to the application's handler and not out of the write, so
  // the handler collects the messages here.
  TExceptionHandler previous = SetApplicationExceptionHandler([&](TObject*, std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const Exception& ex) {
      errors.push_back(ex.Message());
    }
  });
  int later = 0;
  // Declared ahead of dropper, whose callback resets it, but filled after dropper is made. Its
  // turn would therefore come after it has been dropped.
  std::unique_ptr<TClipboardWatch> leaving;
  TClipboardWatch failing([] { throw EInvalidOperation("paste button gone"); });
  TClipboardWatch dropper([&] { leaving.reset(); });
  leaving = std::make_unique<TClipboardWatch>([&] { ++later; });
  TClipboardWatch counting([&] { ++later; });
  Clipboard()->SetAsText("x");
  // The handler refers to local variables of this test, so the earlier one must be back before
  // they go out of scope.
  SetApplicationExceptionHandler(std::move(previous));
  EXPECT_EQ(errors, std::vector<std::string>{"paste button gone"});
  EXPECT_EQ(later, 1);  // the one dropped before its turn was not told
}

TEST(ClipboardWatch, AWatchMayOutliveItsService) {
  // The watch is made while the override is in force and returned from the function. The override
  // and the clipboard are destroyed on the way out, and the watch remains.
  auto watch = [] {
    TMemoryClipboard memory;
    TServiceOverride<TClipboardService> use(memory);
    return std::make_unique<TClipboardWatch>([] {});
  }();
  watch.reset();  // the service went first: nothing to leave
}

TEST(SystemClipboard, AWatchHearsOfChangesThroughTheSystem) {
  int heard = 0;
  TClipboardWatch watch([&] { ++heard; });
  Clipboard()->SetAsText("системний");
  // The system tells through the message queue.
  DWORD start = GetTickCount();
  // Handles messages until the watch is called or five seconds have passed. The unsigned
  // subtraction stays correct even when the tick count wraps around to zero.
  while (heard == 0 && GetTickCount() - start < 5000) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
  // At least one call is asked for, not exactly one, because the system clipboard can change more
  // than once while the loop runs.
  EXPECT_GE(heard, 1);
  Clipboard()->Clear();
}

// The system's clipboard, held for a moment by another thread (as another
// program would): opening waits for it; held for good, opening reports it
// busy once the wait is over.
TEST(SystemClipboard, OpeningWaitsAMomentForAnotherHolderThenReportsItBusy) {
  for (bool releasedSoon : {true, false}) {
    SCOPED_TRACE(releasedSoon ? "released soon" : "held for good");
    // Both events are manual-reset and start unset: held tells that the thread has the clipboard,
    // and release lets it go.
    HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
      ASSERT_TRUE(OpenClipboard(nullptr));
      SetEvent(held);
      // In the first case nobody sets the event, so the wait ends by itself after 30 milliseconds
      // and the clipboard is freed while the main thread is still trying. In the second the thread
      // holds on until told.
      WaitForSingleObject(release, releasedSoon ? 30 : INFINITE);
      CloseClipboard();
    });
    // Without this wait the main thread could open the clipboard before the other one does, and
    // nothing would be tested.
    WaitForSingleObject(held, INFINITE);
    TClipboard clipboard;
    if (releasedSoon) {
      EXPECT_NO_THROW(clipboard.Open());
      clipboard.Close();
    } else {
      EXPECT_RAISES(EInvalidOperation, clipboard.Open(), "Cannot open the clipboard: another program is using it");
      // Set only after the refusal was checked, so the clipboard stays taken for the whole
      // attempt. The thread would otherwise wait forever and the join below with it.
      SetEvent(release);
    }
    // The thread may still be waiting on the events, so it must end before the handles are closed.
    holder.join();
    CloseHandle(held);
    CloseHandle(release);
  }
}
