// The blob editor: the images and text its cells show, its buttons, the
// popup it drops down for memos and pictures, what it writes back, and the
// size the popup keeps.
#include "inplace/blob/blobedit.h"

#include <gtest/gtest.h>

#include <memory>

#include "inplace/drawing/bitmapdrawing.h"
#include "inplace/editors/tests/opencontainer.h"
#include "inplace/graphic/pictureblob.h"
#include "inplace/graphic/tests/picturebytes.h"
#include "inplace/resources/editorresources.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/imagelist.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"

using namespace tarnel::inplace;

namespace {

// Fixture with a live editor in a switchable container. Tests put a blob in through Open, act on
// the popup with keys or direct calls, and then check what came back in BlobData, GetModified and
// the Changes counter. PumpMessages has to follow posted work such as key presses before the
// outcome is read.
class BlobEdit : public THostedEditorTest<TdxInplaceBlobEdit, TSwitchedContainer> {
protected:
  void SetUp() override {
    THostedEditorTest::SetUp();
    Edit->OnChange = [this](TObject*) { ++Changes; };
    Edit->ShowEdit(Rect(10, 10, 200, 32));
    PumpMessages();
  }
  // Opens the popup by F4 on the blob `data`.
  TCustomdxBlobPopup* Open(const std::string& data) {
    Edit->SetEditValue(Variant(data));
    // The modified flag and the counter are reset after the value is set, so a test sees just what
    // the popup itself causes.
    Edit->SetModified(false);
    Changes = 0;
    // F4 goes to the window with the focus, so the editor must have it first.
    Edit->SetFocus();
    PressKey(VK_F4);
    PumpMessages();
    return Edit->Popup();
  }
  // The popup object outlives its closing, so a non-null pointer does not mean it is open; the
  // window must exist and be visible too.
  bool Shown() { return Edit->Popup() && Edit->Popup()->HandleAllocated() && IsWindowVisible(Edit->Popup()->Handle()); }
  // Draws an inactive cell of the editor on a white bitmap.
  std::unique_ptr<TBitmap> DrawCell(bool fromData = false) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(60, 40);
    bitmap->Canvas()->Brush()->SetColor(clWhite);
    bitmap->Canvas()->FillRect(Rect(0, 0, 60, 40));
    std::unique_ptr<TdxEditViewData> viewData(Edit->CreateViewData(fromData));
    Edit->Draw(bitmap->Canvas()->Handle(), Rect(0, 0, 60, 40), false, viewData.get());
    return bitmap;
  }

  // An in-memory clipboard keeps the tests away from the desktop's. It is declared before the
  // override that refers to it, so it is destroyed after it.
  TMemoryClipboard ClipboardService;
  TServiceOverride<TClipboardService> UseClipboard{ClipboardService};
  int Changes = 0;
};

// The loops run over the size of a, so b should be the same size: a pixel outside b reads as
// CLR_INVALID, and extra pixels of b would go unseen.
bool SamePixels(TBitmap& a, TBitmap& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (GetPixel(a.Canvas()->Handle(), x, y) != GetPixel(b.Canvas()->Handle(), x, y)) return false;
  return true;
}

TEST_F(BlobEdit, ACellShowsTheImageOfItsKindAndWhetherItIsEmpty) {
  struct Case {
    const char* name;
    TdxBlobEditKind kind;
    const char* data;
    int image;
  } cases[] = {
      {"an empty memo", bekMemo, "", 2},
      {"a memo", bekMemo, "text", 3},
      {"an empty picture", bekPict, "", 4},
      {"a picture", bekPict, "bytes", 5},
      {"an empty object", bekOle, "", 6},
      {"an object", bekOle, "x", 7},
      {"an empty blob", bekBlob, "", 0},
      {"a blob", bekBlob, "x", 1},
  };
  TCustomImageList* images = dxBlobImages();
  ASSERT_NE(images, nullptr);
  // Each of the four kinds has a pair of images, the even index for an empty value and the odd one
  // for a filled value, such as 2 and 3 for a memo.
  ASSERT_EQ(images->Count(), 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dxBlobImageIndex(c.kind, *c.data == 0), c.image);
    Edit->SetBlobEditKind(c.kind);
    Edit->SetEditValue(Variant(std::string(c.data)));
    auto cell = DrawCell();
    // The same image drawn by hand in the middle of the cell.
    TBitmap expected;
    expected.SetSize(60, 40);
    expected.Canvas()->Brush()->SetColor(Edit->Color());
    expected.Canvas()->FillRect(Rect(0, 0, 60, 40));
    // Integer division fixes the centre: a 16 by 16 image would be put at 22, 12 in the 60 by 40
    // cell.
    dxDrawImage(expected.Canvas()->Handle(), (60 - images->Width()) / 2, (40 - images->Height()) / 2, images, c.image);
    EXPECT_TRUE(SamePixels(*cell, expected));
  }
}

TEST_F(BlobEdit, TextCellsWrapAndEndWithAnEllipsis) {
  Edit->SetBlobPaintStyle(bpsText);
  Edit->AssignText("one two three four five six seven eight nine ten eleven twelve");
  EXPECT_EQ(Changes, 0) << "the editor's own text is no change";
  std::unique_ptr<TdxEditViewData> viewData(Edit->CreateViewData(false));
  auto* blob = dynamic_cast<TdxBlobEditViewData*>(viewData.get());
  ASSERT_NE(blob, nullptr);
  // A cell painted as text carries no image list, which tells the two paint styles apart.
  EXPECT_EQ(blob->ImageList, nullptr);
  TBitmap bitmap;
  bitmap.SetSize(60, 40);
  Edit->Draw(bitmap.Canvas()->Handle(), Rect(0, 0, 60, 40), false, blob);
  EXPECT_EQ(blob->VertPlacement, 3) << "word-wrapped";
  EXPECT_TRUE(blob->EndEllipsis);
}

TEST_F(BlobEdit, ObjectAndOtherBlobsHaveAnEllipsisThatOpensNothing) {
  struct Case {
    const char* name;
    TdxBlobEditKind kind;
    TdxEditButtonKind button;
  } cases[] = {
      {"memo", bekMemo, bkDown},
      {"picture", bekPict, bkDown},
      {"object", bekOle, bkEllipsis},
      {"blob", bekBlob, bkEllipsis},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetBlobEditKind(c.kind);
    std::unique_ptr<TdxEditViewData> viewData(Edit->CreateViewData(false));
    auto* blob = dynamic_cast<TdxBlobEditViewData*>(viewData.get());
    Edit->CalcButtons(blob);
    ASSERT_EQ(blob->ButtonCount, 1);
    EXPECT_EQ(blob->Buttons[0].Kind, c.button);
  }
  // Dropping down still raises both events once for these kinds, but no popup is created, not even
  // a hidden one. The counters start at zero for each kind.
  for (TdxBlobEditKind kind : {bekOle, bekBlob}) {
    Edit->SetBlobEditKind(kind);
    int clicks = 0, dropDowns = 0;
    Edit->OnEditButtonClick = [&](TObject*) { ++clicks; };
    Edit->OnDropDown = [&](TObject*) { ++dropDowns; };
    Edit->DropDown();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(dropDowns, 1);
    EXPECT_EQ(Edit->Popup(), nullptr);
    EXPECT_FALSE(Edit->ListVisible());
  }
}

TEST_F(BlobEdit, AMemoIsEditedInThePopupAndWrittenBackOnlyWhenConfirmed) {
  struct Case {
    const char* name;
    bool alwaysSave;
    uint16_t key;
    TShiftState shift;
    const char* blob;
  } cases[] = {
      {"Ctrl+Enter saves", false, VK_RETURN, TShiftState{ssCtrl}, "old!"},
      {"Esc drops it", true, VK_ESCAPE, {}, "old"},
      {"F4 saves with always-save", true, VK_F4, {}, "old!"},
      {"F4 drops it without", false, VK_F4, {}, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetAlwaysSaveText(c.alwaysSave);
    TCustomdxBlobPopup* popup = Open("old");
    ASSERT_TRUE(Shown());
    EXPECT_EQ(popup->GetText(), "old");
    EXPECT_FALSE(popup->GetModified());
    EXPECT_EQ(popup->Buttons(), dxBlobButton::OKBit | dxBlobButton::CancelBit);
    // Ctrl+End puts the caret after the text, so the typed mark gives "old!" and not "!old".
    PressKey(VK_END, TShiftState{ssCtrl});
    TypeText("!");
    PressKey(c.key, c.shift);
    PumpMessages();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Edit->BlobData(), c.blob);
    // The expected blob alone tells whether the row saves. A saved text counts as one change, made
    // on writing back, and typing in the popup adds none.
    const bool saved = std::string(c.blob) != "old";
    EXPECT_EQ(Edit->GetModified(), saved);
    EXPECT_EQ(Changes, saved ? 1 : 0);
    Variant value;
    Edit->GetEditValue(value);
    EXPECT_EQ(VarToStr(value), c.blob);
  }
  Edit->SetEditValue(Null());
  Variant value;
  Edit->GetEditValue(value);
  EXPECT_TRUE(VarIsNull(value)) << "an empty memo reads as Null";
}

TEST_F(BlobEdit, AReadOnlyCellOpensWithCloseAloneAndKeepsItsValue) {
  Edit->SetReadOnly(true);
  TCustomdxBlobPopup* popup = Open("old");
  ASSERT_TRUE(Shown());
  EXPECT_EQ(popup->Buttons(), dxBlobButton::CloseBit);
  EXPECT_TRUE(popup->ReadOnly());
  // Saving is asked for directly, past the keys and buttons, to show that the read-only state
  // itself protects the value.
  popup->SaveText();
  popup->ClosePopup(true);
  PumpMessages();
  EXPECT_EQ(Edit->BlobData(), "old");

  Edit->SetReadOnly(false);
  // Here the editor is writable but its container refuses changes, so the popup opens and the text
  // is turned down on the way back.
  Container->Modify = false;
  popup = Open("old");
  ASSERT_TRUE(Shown());
  TypeText("new");
  PressKey(VK_RETURN, TShiftState{ssCtrl});
  PumpMessages();
  EXPECT_EQ(Edit->BlobData(), "old") << "a value that cannot change drops the result";
  EXPECT_FALSE(Edit->GetModified());
}

TEST_F(BlobEdit, AMemoThePopupCannotShowWholeOpensReadOnlyAndIsNeverWrittenBack) {
  struct Case {
    const char* name;
    std::string blob;
    bool readOnly;
  } cases[] = {
      {"bytes after a NUL", std::string("ab\0cd", 5), true},
      {"a byte that is no UTF-8", "ab\xFF" "cd", true},
      {"a cut UTF-8 sequence", "ab\xD0", true},
      {"UTF-8 text is edited", "\xD0\xB6\xD1\x83\xD0\xBA", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With always-save on, closing in any way would write the text back, so an unchanged blob
    // proves that the read-only popup holds it off.
    Edit->SetAlwaysSaveText(true);
    TCustomdxBlobPopup* popup = Open(c.blob);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(popup->ReadOnly(), c.readOnly);
    PressKey(VK_END, TShiftState{ssCtrl});
    TypeText("!");
    PressKey(VK_RETURN, TShiftState{ssCtrl});
    PumpMessages();
    // Ctrl+Enter may leave a read-only popup open, so it is closed here with a request to save,
    // and the blob must survive that as well.
    if (Shown()) popup->ClosePopup(true);
    PumpMessages();
    EXPECT_EQ(Edit->BlobData(), c.readOnly ? c.blob : c.blob + "!");
    EXPECT_EQ(Changes, c.readOnly ? 0 : 1);
  }
}

TEST_F(BlobEdit, APictureTravelsAsItsBytes) {
  Edit->SetBlobEditKind(bekPict);
  const std::string red = BitmapBytes(12, 8, clRed);
  TCustomdxBlobPopup* popup = Open(red);
  ASSERT_TRUE(Shown());
  ASSERT_FALSE(dxIsPictureEmpty(popup->GetPicture()));
  EXPECT_EQ(popup->GetPicture()->Width(), 12);
  // A new picture pasted in and confirmed.
  TBitmap blue;
  blue.SetSize(5, 7);
  popup->GetPicture()->SetGraphic(&blue);
  // The picture was put in by code and not by the user, so the popup is marked as modified by hand
  // before it is confirmed.
  popup->SetModified(true);
  PressKey(VK_RETURN, TShiftState{ssCtrl});
  PumpMessages();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Edit->PictureGraphicClass(), &TBitmap::StaticClass());
  Variant value;
  Edit->GetEditValue(value);
  // A picture's value is read as a pointer to its graphic, carried in the variant as an integer.
  // The size of 5 by 7, against 12 by 8 before, shows that it is the new picture.
  auto* graphic = reinterpret_cast<TGraphic*>(static_cast<intptr_t>(value.AsInt64()));
  ASSERT_NE(graphic, nullptr);
  EXPECT_EQ(graphic->Width(), 5);
  EXPECT_EQ(graphic->Height(), 7);

  // Cleared and confirmed: no bytes and no class.
  popup = Open(Edit->BlobData());
  // The blob now holds the confirmed picture, so clearing starts from a real image and the empty
  // result comes from ClearPicture.
  popup->ClearPicture();
  PressKey(VK_RETURN, TShiftState{ssCtrl});
  PumpMessages();
  EXPECT_EQ(Edit->BlobData(), "");
  EXPECT_EQ(Edit->PictureGraphicClass(), nullptr);
}

TEST_F(BlobEdit, APictureThatCannotBeReadKeepsThePopupClosed) {
  Edit->SetBlobEditKind(bekPict);
  std::string broken = BitmapBytes(12, 8);
  // Half the bytes are enough to look like a bitmap's start but cannot be read as a whole one.
  broken.resize(broken.size() / 2);
  Edit->SetEditValue(Variant(broken));
  EXPECT_THROW(Edit->DropDown(), EInvalidGraphic);
  EXPECT_FALSE(Shown());
  // The popup is created before the picture is read, so after the failure it exists but is hidden
  // and empty. Reading the value fails in the same way, and the raw bytes stay as they were.
  ASSERT_NE(Edit->Popup(), nullptr);
  EXPECT_TRUE(dxIsPictureEmpty(Edit->Popup()->GetPicture()));
  Variant value;
  EXPECT_THROW(Edit->GetEditValue(value), EInvalidGraphic);
  EXPECT_EQ(Edit->BlobData(), broken) << "the value is kept";
}

TEST_F(BlobEdit, ThePopupsSizeIsKeptForTheNextDropDown) {
  int notices = 0;
  Edit->OnPopupSize = [&](TObject*) { ++notices; };
  Edit->SetPopupWidth(220);
  Edit->SetPopupHeight(150);
  TCustomdxBlobPopup* popup = Open("text");
  ASSERT_TRUE(Shown());
  EXPECT_EQ(popup->Width(), 220);
  EXPECT_EQ(popup->Height(), 150);
  // Stands in for the user dragging the popup to another size. Closing, even by Esc, then stores
  // the size in the editor and gives one notice.
  popup->SetBounds(popup->Left(), popup->Top(), 260, 170);
  PressKey(VK_ESCAPE);
  PumpMessages();
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(Edit->PopupWidth(), 260);
  EXPECT_EQ(Edit->PopupHeight(), 170);
  popup = Open("text");
  EXPECT_EQ(popup->Width(), 260);
  EXPECT_EQ(popup->Height(), 170);
  PressKey(VK_ESCAPE);
  PumpMessages();
}

// A memo is laid out in the popup's window once: the window is made at the
// popup's place and size, keeps its text rectangle inside the client area,
// and opening again reuses it with the new text instead of making it anew.
TEST_F(BlobEdit, TheMemoPopupKeepsItsWindowFromOneOpeningToTheNext) {
  std::string text;
  // Four hundred lines are far more than a popup 160 pixels high can show, so the text rectangle
  // is checked on a memo that has to scroll.
  for (int i = 0; i < 400; ++i) text += "Line " + std::to_string(i) + " of an ordinary memo\r\n";
  Edit->SetPopupWidth(240);
  Edit->SetPopupHeight(160);
  TCustomdxBlobPopup* popup = Open(text);
  ASSERT_TRUE(Shown());
  // The handle is kept for comparison after the second opening; a window made anew would have a
  // different one.
  const HWND window = popup->Handle();
  EXPECT_EQ(popup->GetText(), text);
  auto checkTextRect = [&] {
    RECT client{}, format{};
    ::GetClientRect(window, &client);
    SendMessageW(window, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    // The text rectangle should end one pixel inside the client area at the right and bottom, for
    // the long text and again for the short one.
    EXPECT_EQ(format.right, client.right - 1);
    EXPECT_EQ(format.bottom, client.bottom - 1);
  };
  checkTextRect();
  PressKey(VK_ESCAPE);
  PumpMessages();
  popup = Open("short");
  ASSERT_TRUE(Shown());
  EXPECT_EQ(popup->Handle(), window) << "the window was made anew";
  EXPECT_EQ(popup->GetText(), "short");
  checkTextRect();
  PressKey(VK_ESCAPE);
  PumpMessages();
}

TEST_F(BlobEdit, DeleteOnAClosedCellDoesNothing) {
  Edit->SetEditValue(Variant(std::string("keep")));
  Edit->SetFocus();
  PressKey(VK_DELETE);
  // A typed letter is tried as well as Delete: with the popup closed, neither may change the blob
  // or open the popup.
  TypeText("x");
  PumpMessages();
  EXPECT_EQ(Edit->BlobData(), "keep");
  EXPECT_FALSE(Edit->GetModified());
  EXPECT_FALSE(Shown());
}

// Characters that reach the editor while its empty memo popup has the focus
// (typed before the popup took it) start the memo. A character beyond the
// first plane comes as two key messages, together or with its first half
// already handled: it goes in whole; a first half without its partner goes
// nowhere, and the memo saved holds no replacement mark.
TEST_F(BlobEdit, TheCharacterThatStartsAnEmptyMemoGoesInWhole) {
  const std::string smile = "\xF0\x9F\x98\x80";
  // The character is four bytes in UTF-8 and becomes two UTF-16 units, the high surrogate first,
  // so each half can be sent as its own message.
  const std::wstring halves = Utf8ToWide(smile);
  struct Case {
    const char* name;
    std::wstring units;
    bool handledOneByOne;
    std::string text;
  };
  const Case cases[] = {
      {"halves queued together", halves, false, smile},
      {"the second half after the first was handled", halves, true, smile},
      {"a first half, then a letter", std::wstring{halves[0], L'x'}, true, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCustomdxBlobPopup* popup = Open("");
    ASSERT_TRUE(Shown());
    ASSERT_EQ(GetFocus(), popup->Handle());
    for (wchar_t unit : c.units) {
      // Posted to the editor's window although the popup has the focus, as happens with a key that
      // was already on its way when the focus moved.
      PostMessageW(Edit->Handle(), WM_CHAR, unit, 1);
      // Pumping after each unit makes the editor handle the first half before the second exists.
      // Without it both wait in the queue and can be taken together.
      if (c.handledOneByOne) PumpMessages();
    }
    PumpMessages();
    EXPECT_EQ(popup->GetText(), c.text);
    PressKey(VK_RETURN, TShiftState{ssCtrl});
    PumpMessages();
    // The saved blob is checked besides the popup's text, since a lone half could still turn into
    // a replacement mark when the text is converted to UTF-8.
    EXPECT_EQ(Edit->BlobData(), c.text);
  }
}

} // namespace
