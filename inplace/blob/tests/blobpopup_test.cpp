// The blob popup: its button panel and placement beside the editor, when
// it saves and when it drops the value, memo typing, and the picture's
// scrolling and commands.
#include "inplace/blob/blobpopup.h"

#include <gtest/gtest.h>

#include <functional>

#include "inplace/drawing/workarea.h"
#include "inplace/editors/textedit.h"
#include "inplace/graphic/pictureblob.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/testing/uitesting.h"

#include <richedit.h>

#include <windowsx.h>

using namespace tarnel::inplace;

namespace {

// These tests drive a real popup window with messages and typed keys, then read its state back.
// SetUp gives each test a shown form with a text editor and a popup tied to that editor. Open
// places, shows and focuses the popup, so later keys reach it, and tests choose the kind, size or
// limit before calling it. ButtonPoint and PressPanel work the panel in screen points. The save
// handler shares Saves and Saved with the tests, which tells a saving close from one that drops
// the value.
class BlobPopup : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(100, 100, 400, 300);
    Edit = new TdxInplaceTextEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 150, 22);
    Form->Show();
    PumpMessages();
    Popup = new TCustomdxBlobPopup(Form.get());
    Popup->SetOwnerEdit(Edit);
    // KeptText is read at the moment of the request, so Saved holds the value the popup offered
    // then, not what it holds after closing.
    Popup->OnSaveRequest = [this](TObject*) {
      ++Saves;
      Saved = Popup->KeptText();
    };
  }
  // Drops the popup below the editor and focuses it.
  void Open(int width = 200, int height = 120) {
    // The popup is placed in screen coordinates: client point (0, 22), the bottom left of the 22
    // pixel high editor, is converted first.
    const TPoint below = Edit->ClientToScreen(Point(0, Edit->Height()));
    Popup->PlaceBlobPopup(below, width, height);
    // The window must exist before the focus call below, because keys typed by a test go to the
    // window with the focus.
    Popup->HandleNeeded();
    Popup->ShowPopup();
    ::SetFocus(Popup->Handle());
    PumpMessages();
  }
  // A panel button's centre on the screen.
  POINT ButtonPoint(int button) {
    // Panel rectangles are measured from the window's corner, not from its client area, so the
    // window's own position is added to the button's centre.
    RECT w;
    GetWindowRect(Popup->Handle(), &w);
    const TRect b = Popup->PanelButtonRect(button);
    return POINT{w.left + (b.Left + b.Right) / 2, w.top + (b.Top + b.Bottom) / 2};
  }
  // Presses a panel button at `from` and releases it at `to` (screen points).
  void PressPanel(POINT from, POINT to) {
    HWND h = Popup->Handle();
    // The panel lies outside the client area, so the press arrives as a non-client message with
    // screen coordinates. The move and the release are client messages and need client
    // coordinates. On the panel these can be negative: MAKELPARAM keeps the low 16 bits, so -5
    // travels as 0xFFFB and reads back as -5 when taken as signed.
    SendMessageW(h, WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(from.x, from.y));
    POINT client = to;
    ::ScreenToClient(h, &client);
    SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    PumpMessages();
  }

  // Members are destroyed in reverse order: the form goes first, then the override, and last the
  // service it refers to. Keep the service above the override.
  TMemoryClipboard ClipboardService;
  TServiceOverride<TClipboardService> UseClipboard{ClipboardService};
  std::string Saved;
  TFormPtr<TForm> Form;
  // Both controls are created with Form as their owner, which frees them; the fixture must not
  // delete them.
  TdxInplaceTextEdit* Edit = nullptr;
  TCustomdxBlobPopup* Popup = nullptr;
  int Saves = 0;
};

TEST_F(BlobPopup, ThePanelHoldsItsButtonsAndTheMinimumSizeFitsThem) {
  Open();
  const TdxBlobPanelMetrics m = Popup->GetButtonPanelMetrics();
  EXPECT_EQ(m.Count, 2) << "OK and Cancel";
  EXPECT_EQ(Popup->ButtonPanelHeight(), 2 * m.Margin + m.Edge + m.ButtonHeight);
  int width = 0, height = 0;
  Popup->GetMinPopupSize(width, height);
  // Two buttons have one gap between them, so the last gap is taken off again. With a grip of 10,
  // buttons of 50 and a gap of 5 this gives 20 + 110 - 5 + 2 = 127.
  EXPECT_EQ(width, 2 * m.GripWidth + (m.ButtonWidth + m.Gap) * 2 - m.Gap + 2);
  // The memo or picture keeps at least three scroll bar heights above the panel.
  EXPECT_EQ(height, 3 * GetSystemMetrics(SM_CYHSCROLL) + Popup->ButtonPanelHeight());
  // Cancel is the rightmost button, OK left of it.
  EXPECT_LT(Popup->PanelButtonRect(dxBlobButton::OK).Right, Popup->PanelButtonRect(dxBlobButton::Cancel).Left);
  EXPECT_EQ(Popup->PanelButtonAt(ButtonPoint(dxBlobButton::Cancel).x, ButtonPoint(dxBlobButton::Cancel).y),
            dxBlobButton::Cancel);
  Popup->SetReadOnly(true);
  // HandleNeeded does nothing while the window exists and makes it again if the switch to
  // read-only dropped it.
  Popup->HandleNeeded();
  EXPECT_EQ(Popup->GetButtonPanelMetrics().Count, 1) << "read-only: Close alone";
  EXPECT_FALSE(IsRectEmpty(Popup->PanelButtonRect(dxBlobButton::Close)));
  EXPECT_TRUE(IsRectEmpty(Popup->PanelButtonRect(dxBlobButton::OK)));
}

TEST_F(BlobPopup, NearTheBottomItOpensAboveWithThePanelOnTop) {
  const TRect area = dxGetWorkArea(Edit->ClientToScreen(Point(0, 0)));
  // The form starts 80 pixels above the bottom of the work area and the editor lies inside it, so
  // fewer than 80 pixels remain below the editor. The popup, 150 high, cannot fit there and has to
  // go above.
  Form->SetBounds(Form->Left(), area.Bottom - 80, 400, 70);
  PumpMessages();
  Open(200, 150);
  const TPoint top = Edit->ClientToScreen(Point(0, 0));
  RECT w;
  GetWindowRect(Popup->Handle(), &w);
  RECT e;
  GetWindowRect(Edit->Handle(), &e);
  EXPECT_EQ(w.bottom, e.top) << "ends at the editor's top";
  EXPECT_EQ(Popup->SizingCorner(), 1);
  // The rectangle is measured from the window's top, so a top smaller than the panel's height puts
  // the button inside a panel that starts at the upper edge.
  EXPECT_LT(Popup->PanelButtonRect(dxBlobButton::OK).Top, Popup->ButtonPanelHeight()) << "panel at the top";
  (void)top;
}

TEST_F(BlobPopup, AutoSizeGivesThePicturesClientSize) {
  Popup->SetBlobEditKind(bekPict);
  Popup->SetAutoSize(true);
  TBitmap bitmap;
  bitmap.SetSize(300, 80);
  Popup->GetPicture()->SetGraphic(&bitmap);
  // The 20 by 20 asked for is overruled: with auto-size on, the client area takes the picture's
  // 300 by 80.
  Open(20, 20);
  EXPECT_EQ(Popup->ClientWidth(), 300);
  EXPECT_EQ(Popup->ClientHeight(), 80);
  // Wider than the screen: scaled down, keeping its proportions.
  const TRect area = dxGetWorkArea(Edit->ClientToScreen(Point(0, 0)));
  // Twice the work area's width halves both sides: on an area 1920 wide, 3840 by 160 becomes 1920
  // by 80.
  bitmap.SetSize(area.Width() * 2, 160);
  Popup->GetPicture()->SetGraphic(&bitmap);
  Open(20, 20);
  EXPECT_EQ(Popup->ClientWidth(), area.Width());
  EXPECT_EQ(Popup->ClientHeight(), 80);
}

TEST_F(BlobPopup, OKIsGreyedUntilModifiedAndSavesOnlyWhenReleasedOnIt) {
  Open();
  EXPECT_FALSE(Popup->OKEnabled());
  PressPanel(ButtonPoint(dxBlobButton::OK), ButtonPoint(dxBlobButton::OK));
  EXPECT_TRUE(IsWindowVisible(Popup->Handle())) << "a greyed OK does nothing";
  TypeText("note");
  PumpMessages();
  EXPECT_TRUE(Popup->OKEnabled());
  // A point 60 pixels above the centre of OK is off the button, so the press starts on OK and ends
  // elsewhere.
  POINT away = ButtonPoint(dxBlobButton::OK);
  away.y -= 60;
  PressPanel(ButtonPoint(dxBlobButton::OK), away);
  EXPECT_TRUE(IsWindowVisible(Popup->Handle())) << "released away: still open";
  PressPanel(ButtonPoint(dxBlobButton::OK), ButtonPoint(dxBlobButton::OK));
  EXPECT_FALSE(IsWindowVisible(Popup->Handle()));
  // One save in all: neither the greyed press nor the one released away counted.
  EXPECT_EQ(Saves, 1);
  EXPECT_EQ(Saved, "note");
}

TEST_F(BlobPopup, WhichWaysOfClosingSave) {
  struct Case {
    const char* name;
    bool alwaysSave;
    bool wantReturns;
    uint16_t key;
    TShiftState shift;
    int saves;
  } cases[] = {
      {"Esc never", true, true, VK_ESCAPE, {}, 0},
      {"F4 with always-save", true, true, VK_F4, {}, 1},
      {"F4 without", false, true, VK_F4, {}, 0},
      {"Ctrl+Enter always", false, true, VK_RETURN, TShiftState{ssCtrl}, 1},
      {"Enter without want-returns", false, false, VK_RETURN, {}, 1},
      {"Alt+C cancels", true, true, 'C', TShiftState{ssAlt}, 0},
  };
  // Esc and Alt+C drop the text even with always-save on, and F4 saves only with it. Ctrl+Enter
  // saves although plain Enter would type a line break; Enter itself saves once want-returns is
  // off.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case closes the popup, so the count, the settings, the kept text and the window are set
    // up anew for the next one.
    Saves = 0;
    Popup->SetAlwaysSaveText(c.alwaysSave);
    Popup->SetWantReturns(c.wantReturns);
    Popup->SetKeptText("");
    Open();
    TypeText("x");
    PumpMessages();
    // Without a change in the memo, a count of 0 would prove nothing about the key.
    ASSERT_TRUE(Popup->GetModified());
    PressKey(c.key, c.shift);
    PumpMessages();
    // HandleAllocated is asked first because Handle() would create a window that closing had
    // destroyed. Hidden and destroyed both pass as closed.
    EXPECT_FALSE(Popup->HandleAllocated() && IsWindowVisible(Popup->Handle()));
    EXPECT_EQ(Saves, c.saves);
  }
}

TEST_F(BlobPopup, UpperCaseStoresUpperCaseTextEvenWhenPasted) {
  Popup->SetCharCase(ecUpperCase);
  Open();
  // A character outside the basic plane goes in whole: its halves are not
  // recased one by one.
  TypeText("a\xF0\x9F\x98\x80");
  PumpMessages();
  EXPECT_EQ(Popup->GetText(), "A\xF0\x9F\x98\x80");
  SetWindowTextW(Popup->Handle(), L"");
  TypeText("abc ");
  PumpMessages();
  // The control pastes from the system's clipboard itself.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // Eight bytes hold four 16-bit characters: "def" and its terminating null.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 8);
  wcscpy(static_cast<wchar_t*>(GlobalLock(memory)), L"def");
  GlobalUnlock(memory);
  // After this call the system owns the memory block, so the test must not free it.
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
  EXPECT_EQ(Popup->GetText(), "ABC ");
  // Position 4 is the end of "ABC " with nothing selected, so the replacement below inserts its
  // text there.
  Popup->SetSelStart(4);
  SendMessageW(Popup->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"xyz "));
  EXPECT_EQ(Popup->GetText(), "ABC XYZ ");
  SendMessageW(Popup->Handle(), WM_PASTE, 0, 0);
  PumpMessages();
  // Wine's control may paste over the whole text; either way the pasted
  // letters come out upper-case.
  const std::string text = Popup->GetText();
  EXPECT_NE(text.find("DEF"), std::string::npos) << text;
  // Comparing the text with its own upper-case form holds whether the paste was added at the end
  // or replaced everything.
  EXPECT_EQ(text, AnsiUpperCase(text));
}

// The memo's MaxLength counts characters: a character outside the basic
// plane is one, typed as two halves, pasted (by the command or its keys) or
// put in place of the selection, and goes in whole or not at all; a line
// break counts two, as the value holds it.
TEST_F(BlobPopup, MaxLengthCountsCharactersAndNeverSplitsOne) {
  // One character, four bytes in UTF-8 and two halves in UTF-16, so a limit that counted bytes or
  // halves would give other results below.
  const std::string smile = "\xF0\x9F\x98\x80";
  struct TCase {
    const char* name;
    int MaxLength;
    std::string Text;
    std::function<void()> Input;
    std::string Expected;
  };
  // Returns an action that fills the clipboard when the case runs, not when the table is built, so
  // one case cannot overwrite another's text. The text and the way of pasting are captured by
  // value because the action outlives this call.
  auto paste = [this](const std::string& text, std::function<void()> how) {
    return [this, text, how] {
      Clipboard()->SetAsText(text);
      how();
    };
  };
  auto byCommand = [this] { Popup->PasteFromClipboard(); };
  // Each row gives the limit, the starting text, the input and the result. In the row cut after
  // the last whole character, "a" uses one of three places, "x" and the smile take the other two,
  // and "y" is dropped.
  const TCase cases[] = {
      {"typed into the last place", 3, "ab", [&] { TypeText(smile); }, "ab" + smile},
      {"typed as the only character", 1, "", [&] { TypeText(smile); }, smile},
      {"typed with no place left", 3, "abc", [&] { TypeText(smile + "x"); }, "abc"},
      {"typing stops at the limit", 3, "", [&] { TypeText("a" + smile + "bc"); }, "a" + smile + "b"},
      {"pasted, cut after the last whole character", 3, "a", paste("x" + smile + "y", byCommand), "ax" + smile},
      {"pasted with one place left", 2, "a", paste(smile + smile, byCommand), "a" + smile},
      {"pasted by Ctrl+V", 2, "a", paste(smile + smile, [] { PressKey('V', TShiftState{ssCtrl}); }), "a" + smile},
      {"pasted by Shift+Insert", 2, "a", paste(smile + smile, [] { PressKey(VK_INSERT, TShiftState{ssShift}); }),
       "a" + smile},
      {"pasted as a chosen format", 2, "a",
       paste(smile + smile, [this] { SendMessageW(Popup->Handle(), EM_PASTESPECIAL, CF_UNICODETEXT, 0); }), "a" + smile},
      {"a replacement of the selection", 2, "a",
       [&] {
         // SendMessageW returns only after the control has handled the text, so this local string
         // lives long enough. One place is left: the smile fills it and "z" is dropped.
         const std::wstring text = Utf8ToWide(smile + "z");
         SendMessageW(Popup->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
       },
       "a" + smile},
      {"a line break needs two places", 3, "ab", [&] { PressKey(VK_RETURN); }, "ab"},
      {"a pasted line break needs two places", 3, "ab", paste("\r\nc", byCommand), "ab"},
      {"a line break takes two places", 3, "a",
       [&] {
         // "a" takes one of the three places and the break the other two, so nothing of "xy" goes
         // in.
         PressKey(VK_RETURN);
         TypeText("xy");
       },
       "a\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Popup->SetMaxLength(c.MaxLength);
    Open();
    SetWindowTextW(Popup->Handle(), Utf8ToWide(c.Text).c_str());
    // The caret goes to the end, as after typing. The starting texts are plain ASCII, so "ab"
    // gives 2 in any unit.
    Popup->SetSelStart(static_cast<int>(Utf8Length(c.Text)));
    c.Input();
    PumpMessages();
    // For a text of "a\r" the loop below finds the '\r' at 1, inserts '\n' at 2 and goes on from
    // 3, past the pair it has just made.
    std::string text = Popup->GetText();
    // The control may give a break as a lone '\r'.
    if (text.find("\r\n") == std::string::npos)
      for (size_t i = text.find('\r'); i != std::string::npos; i = text.find('\r', i + 2)) text.insert(i + 1, "\n");
    EXPECT_EQ(text, c.Expected);
    // Closed after each case so that the next limit is set while the popup is down.
    Popup->ClosePopup(false);
  }
}

TEST_F(BlobPopup, APictureScrollsWithinItsExtent) {
  Popup->SetBlobEditKind(bekPict);
  TBitmap bitmap;
  bitmap.SetSize(600, 400);
  Popup->GetPicture()->SetGraphic(&bitmap);
  Open(200, 150);
  HWND h = Popup->Handle();
  const int page = Popup->ClientWidth();
  // The line, page, top and bottom codes have the same values for both directions, so the vertical
  // names serve here too. One line step is as wide as a scroll bar arrow.
  SendMessageW(h, WM_HSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(Popup->LeftCoord(), GetSystemMetrics(SM_CXHSCROLL));
  SendMessageW(h, WM_HSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(Popup->LeftCoord(), GetSystemMetrics(SM_CXHSCROLL) + page);
  SendMessageW(h, WM_HSCROLL, SB_BOTTOM, 0);
  // The offset stops where the picture's right edge meets the client area's: with a page of 183
  // that is 417, not 600.
  EXPECT_EQ(Popup->LeftCoord(), 600 - page) << "no empty space at the right";
  SendMessageW(h, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(Popup->TopCoord(), 400 - Popup->ClientHeight());
  SendMessageW(h, WM_HSCROLL, SB_TOP, 0);
  EXPECT_EQ(Popup->LeftCoord(), 0);
}

TEST_F(BlobPopup, PictureCommandsMarkItModifiedAndFollowReadOnly) {
  Popup->SetBlobEditKind(bekPict);
  Open();
  TBitmap bitmap;
  bitmap.SetSize(8, 8);
  Clipboard()->Assign(&bitmap);
  ::SetFocus(Popup->Handle());
  PressKey(VK_INSERT, TShiftState{ssShift});
  PumpMessages();
  // The checks below need a picture: in an empty popup, the failure to delete one could not be
  // seen.
  ASSERT_FALSE(dxIsPictureEmpty(Popup->GetPicture()));
  EXPECT_TRUE(Popup->OKEnabled());
  TPopupMenu* menu = Popup->BuildEditPopupMenu();
  // The items are checked by position: 0 is cut, 2 is paste and 4 is a separator, so a changed
  // order has to be followed here.
  ASSERT_EQ(menu->Items()->Count(), 7);
  EXPECT_TRUE(menu->Items()->Items(0)->Enabled()) << "cut";
  EXPECT_EQ(menu->Items()->Items(4)->Tag(), 2147483647) << "separator";
  Popup->SetReadOnly(true);
  // The command is called directly, past the menu, so the method itself has to respect read-only.
  Popup->ClearPicture();
  EXPECT_FALSE(dxIsPictureEmpty(Popup->GetPicture())) << "read-only: nothing deleted";
  menu = Popup->BuildEditPopupMenu();
  EXPECT_FALSE(menu->Items()->Items(0)->Enabled());
  EXPECT_FALSE(menu->Items()->Items(2)->Enabled()) << "paste";
}

} // namespace
