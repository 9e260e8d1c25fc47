// The memo: long texts with the family's scroll bars over the native ones,
// its display text, length limit and the Enter rules in place.
#include "editors/memo/memo.h"

#include <gtest/gtest.h>

#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/control/cxscrollbar.h"
#include "editors/styles/editstyle.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/clipboard.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/buttons.h"
#include "platform/rtl/strings.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

namespace {

// Drives a live memo on a visible form with messages, keys and mouse clicks, then compares the
// native inner window with what the editor and its scroll bars report. The fixture builds a new
// form and memo for each test that uses it, and messages are pumped after an action so that posted
// work, such as the scroll bar update, is done before the checks. Most tests walk a table of named
// cases, with the name added to the failure trace. The in-place tests create further memos on the
// same form, and the closing test needs no window: it paints a value into a bitmap through the
// view classes.
TPoint CentreOf(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

class MemoTest : public ::testing::Test {
protected:
  // Builds the form before the memo, which needs it as owner and parent, and pumps messages so the
  // windows are settled before a test starts. One test calls this again to replace the form.
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(0, 0, 400, 300);
    Memo = new TcxMemo(Form.get());
    Memo->SetParent(Form.get());
    Memo->SetBounds(10, 10, 200, 150);
    Form->Show();
    PumpMessages();
  }
  // Asks for the handle each time instead of keeping it, because changing the scroll bars makes a
  // new inner window.
  HWND Inner() { return Memo->InnerMemo()->Handle(); }
  int FirstVisibleLine() { return static_cast<int>(SendMessageW(Inner(), EM_GETFIRSTVISIBLELINE, 0, 0)); }
  TFormPtr<TForm> Form;
  // Owned by Form, so the pointer is good no longer than the form is.
  TcxMemo* Memo = nullptr;
};

TEST_F(MemoTest, TenThousandLinesScrollThroughTheOverlayBar) {
  Memo->Properties()->SetScrollBars(ssVertical);
  TStringList lines;
  lines.BeginUpdate();
  for (int i = 0; i < 10000; ++i) lines.Add("Рядок " + std::to_string(i));
  lines.EndUpdate();
  Memo->SetLines(&lines);
  // Puts the caret at the start and scrolls to it, so the line counts below begin from a known 0.
  SendMessageW(Inner(), EM_SETSEL, 0, 0);
  SendMessageW(Inner(), EM_SCROLLCARET, 0, 0);
  PumpMessages();
  EXPECT_EQ(FirstVisibleLine(), 0);
  EXPECT_GE(SendMessageW(Inner(), EM_GETLINECOUNT, 0, 0), 10000);  // the last break opens an empty line
  TcxScrollBar* bar = Memo->VScrollBar();
  ASSERT_TRUE(bar->Visible());
  EXPECT_FALSE(Memo->HScrollBar()->Visible());
  // Exactly over the native bar: at the inner memo's right edge, its full height.
  TRect inner = Memo->InnerMemo()->BoundsRect();
  EXPECT_EQ(bar->BoundsRect().Right, inner.Right);
  EXPECT_EQ(bar->BoundsRect().Top, inner.Top);
  EXPECT_EQ(bar->BoundsRect().Bottom, inner.Bottom);
  // The overlay must be as wide as the system's own bar, or part of the native one would show.
  EXPECT_EQ(bar->BoundsRect().Width(), GetSystemMetrics(SM_CXVSCROLL));
  SCROLLINFO si{};
  // GetScrollInfo needs the structure's size filled in before the call.
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(Inner(), SB_VERT, &si));
  EXPECT_EQ(bar->Max(), si.nMax);
  EXPECT_EQ(bar->PageSize(), static_cast<int>(si.nPage));
  // The family's bar moves the memo, and the memo's keys move the bar.
  MouseClick(bar, CentreOf(bar->PartRect(sbpLineDown)));
  PumpMessages();
  EXPECT_EQ(FirstVisibleLine(), 1);
  bar->ScrollBy(scPageDown);
  PumpMessages();
  EXPECT_GT(FirstVisibleLine(), 2);
  EXPECT_EQ(bar->Position(), GetScrollPos(Inner(), SB_VERT));
  Memo->SetFocus();
  PressKey(VK_END, {ssCtrl});
  PumpMessages();
  // Ctrl+End goes to the last line. A memo 150 pixels high shows far fewer than 100 lines, so the
  // first visible one lies beyond 9900.
  EXPECT_GT(FirstVisibleLine(), 9900);
  EXPECT_EQ(bar->Position(), GetScrollPos(Inner(), SB_VERT));
}

TEST_F(MemoTest, BothBarsShowAlongTheirEdges) {
  Memo->Properties()->SetScrollBars(ssBoth);
  // Wrapping would leave nothing to scroll sideways. Unwrapped, 100 letters overrun the 200 pixel
  // width and 50 lines overrun the 150 pixel height, so both bars have work.
  Memo->Properties()->SetWordWrap(false);
  TStringList lines;
  for (int i = 0; i < 50; ++i) lines.Add(std::string(100, 'x'));
  Memo->SetLines(&lines);
  PumpMessages();
  ASSERT_TRUE(Memo->VScrollBar()->Visible());
  ASSERT_TRUE(Memo->HScrollBar()->Visible());
  TRect inner = Memo->InnerMemo()->BoundsRect();
  TRect v = Memo->VScrollBar()->BoundsRect(), h = Memo->HScrollBar()->BoundsRect();
  EXPECT_EQ(v.Right, inner.Right);
  EXPECT_EQ(h.Bottom, inner.Bottom);
  EXPECT_EQ(h.Left, inner.Left);
  // Neither runs into the corner square the other leaves.
  EXPECT_LE(v.Bottom, h.Top + 1);
  // The extra 1 allows the two bars to share a single pixel at the corner, no more.
  EXPECT_LE(h.Right, v.Left + 1);
}

TEST_F(MemoTest, ChangingTheBarsMakesBothWindowsAgainAndKeepsTextSelectionAndFocus) {
  TStringList lines;
  for (int i = 0; i < 40; ++i) lines.Add("Рядок " + std::to_string(i));
  Memo->SetLines(&lines);
  Memo->SetFocus();
  PumpMessages();
  // Taken once before the cases, so each later window is compared with the first text and a loss
  // in an earlier case still shows.
  const std::string text = Memo->InnerMemo()->GetText();
  struct Case {
    const char* name;
    TScrollStyle bars;
    bool vertical, horizontal;
  };
  const Case cases[] = {
      {"vertical", ssVertical, true, false},
      {"both", ssBoth, true, true},
      {"none again", ssNone, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set afresh in each case, because the Page Down at the end of the previous one moves the
    // caret and drops the selection.
    Memo->InnerMemo()->SetSelStart(8);
    Memo->InnerMemo()->SetSelLength(5);
    // Both handles are read before the change; comparing them afterwards proves that the outer and
    // inner windows were made again and not just restyled.
    HWND outerBefore = Memo->Handle(), innerBefore = Inner();
    Memo->Properties()->SetScrollBars(c.bars);
    PumpMessages();
    EXPECT_NE(Memo->Handle(), outerBefore);
    EXPECT_NE(Inner(), innerBefore);
    // The new inner window must hang under the new outer one, not under the one that went away.
    EXPECT_EQ(GetParent(Inner()), Memo->Handle());
    LONG_PTR style = GetWindowLongPtrW(Inner(), GWL_STYLE);
    EXPECT_EQ((style & WS_VSCROLL) != 0, c.vertical);
    EXPECT_EQ((style & WS_HSCROLL) != 0, c.horizontal);
    EXPECT_EQ(Memo->InnerMemo()->GetText(), text);
    EXPECT_EQ(Memo->InnerMemo()->SelStart(), 8);
    EXPECT_EQ(Memo->InnerMemo()->SelLength(), 5);
    EXPECT_EQ(GetFocus(), Inner());
    // The family's bars follow the new windows, and keep following them.
    EXPECT_EQ(Memo->VScrollBar()->Visible(), c.vertical);
    PressKey(VK_NEXT);
    PumpMessages();
    // With ssNone there is no native vertical bar whose position could be compared.
    if (c.vertical) {
      EXPECT_EQ(Memo->VScrollBar()->Position(), GetScrollPos(Inner(), SB_VERT));
    }
  }
}

TEST_F(MemoTest, DisplayTextIsTheFirstLineUpTo250Characters) {
  std::string longLine, first250;
  // A two-byte letter in UTF-8, so a limit counted in bytes would stop after 125 letters and fail
  // the first case.
  for (int i = 0; i < 300; ++i) longLine += "ж";
  for (int i = 0; i < 250; ++i) first250 += "ж";
  struct Case {
    const char* name;
    std::string value;
    bool fullText;
    std::string text;
  };
  const Case cases[] = {
      {"a long single line", longLine, false, first250},
      {"two lines", "first\r\nsecond", false, "first"},
      {"a line feed alone ends the line", "first\nsecond", false, "first"},
      {"the full text", "first\r\nsecond", true, "first\r\nsecond"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Memo->Properties()->GetDisplayText(Variant(c.value), c.fullText), c.text);
  }
}

TEST_F(MemoTest, PastingStopsAtMaxLength) {
  Memo->Properties()->SetMaxLength(5);
  Memo->SetEditValue(Variant("abcd"));
  Memo->SetFocus();
  PumpMessages();
  // Four of the five places are taken and the caret stands at the end, so of "xyz" just the "x"
  // fits.
  Memo->InnerMemo()->SetSelStart(4);
  TMemoryClipboard memory;
  // Swaps in a clipboard held in memory, so the test neither reads nor overwrites the system's.
  // The previous service is put back before memory goes out of scope.
  TClipboardService* previous = SetService<TClipboardService>(&memory);
  Clipboard()->SetAsText("xyz");
  Memo->Perform(WM_PASTE);
  SetService<TClipboardService>(previous);
  EXPECT_EQ(Memo->InnerMemo()->GetText(), "abcdx");
}

// A character outside the basic plane is one of MaxLength's characters,
// typed as its two halves or pasted, and never goes in split.
TEST_F(MemoTest, MaxLengthKeepsCharactersOutsideTheBasicPlaneWhole) {
  // One character made of four UTF-8 bytes and two UTF-16 units, so counting in either unit would
  // give a wrong length.
  const std::string smile = "\xF0\x9F\x98\x80";
  struct Case {
    const char* name;
    int maxLength;
    std::string text;
    int caret;
    std::string input;
    bool paste;
    std::string expected;
  };
  // Existing text counts too: in the last case "ab" fills two of three places, so the pasted
  // character goes in whole and the "x" is dropped. In the first, three characters fit although
  // they take four UTF-16 units.
  const Case cases[] = {
      {"typed into the last place", 3, "", 0, "ab" + smile, false, "ab" + smile},
      {"typed as the only character", 1, "", 0, smile, false, smile},
      {"typed with no place left", 2, "ab", 2, smile, false, "ab"},
      {"pasted into the last place", 3, "ab", 2, smile + "c", true, "ab" + smile},
      {"pasted into two places", 3, "a", 1, smile + smile, true, "a" + smile + smile},
      {"pasted before text that takes the other places", 3, "ab", 0, smile + "x", true, smile + "ab"},
  };
  // Declared outside the loop because it serves all the cases and must outlive its use as the
  // clipboard service.
  TMemoryClipboard memory;
  TClipboardService* previous = SetService<TClipboardService>(&memory);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Memo->Properties()->SetMaxLength(c.maxLength);
    Memo->SetEditValue(Variant(c.text));
    Memo->SetFocus();
    PumpMessages();
    Memo->InnerMemo()->SetSelStart(c.caret);
    if (c.paste) {
      Clipboard()->SetAsText(c.input);
      Memo->Perform(WM_PASTE);
    } else {
      TypeText(c.input);
    }
    PumpMessages();
    EXPECT_EQ(Memo->InnerMemo()->GetText(), c.expected);
  }
  SetService<TClipboardService>(previous);
}

// Text put in by a program or pasted from the system's clipboard keeps
// every line break it had, and each becomes one CR LF pair.
TEST_F(MemoTest, InsertedAndPastedTextKeepsItsLineBreaks) {
  struct Case {
    const char* name;
    std::string inserted;
    std::string text;
  };
  // Just a carriage return followed by a line feed counts as one break; in the other order they
  // are two. The mixed case has five breaks, CR LF, LF, CR, CR LF and LF, and so comes out with
  // five pairs.
  const Case cases[] = {
      {"an empty line between two", "a\r\n\r\nb", "a\r\n\r\nb"},
      {"two empty lines", "a\r\n\r\n\r\nb", "a\r\n\r\n\r\nb"},
      {"a trailing break", "a\r\n", "a\r\n"},
      {"only breaks", "\r\n\r\n", "\r\n\r\n"},
      {"lone line feeds", "a\n\nb\n", "a\r\n\r\nb\r\n"},
      {"lone carriage returns", "a\r\rb", "a\r\n\r\nb"},
      {"a line feed before a carriage return", "a\n\rb", "a\r\n\r\nb"},
      {"mixed", "a\r\nb\nc\rd\r\n\ne", "a\r\nb\r\nc\r\nd\r\n\r\ne"},
  };
  Memo->SetFocus();
  PumpMessages();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool paste : {false, true}) {
      SCOPED_TRACE(paste ? "pasted from the clipboard" : "EM_REPLACESEL");
      // Emptied before each way in, or the second run would add to the text of the first.
      Memo->SetEditValue(Variant(std::string()));
      if (paste) {
        // No in-memory service is set here, and the message goes straight to the inner window, so
        // this covers the native paste and not the outer memo's Perform.
        Clipboard()->SetAsText(c.inserted);
        SendMessageW(Inner(), WM_PASTE, 0, 0);
      } else {
        std::wstring wide = Utf8ToWide(c.inserted);
        // SendMessageW returns after the edit has handled the text, so the pointer into wide need
        // only last for the call. TRUE makes the replacement undoable.
        SendMessageW(Inner(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
      }
      PumpMessages();
      EXPECT_EQ(Memo->InnerMemo()->GetText(), c.text);
      // The edit value must follow the window's text, not just the text itself be right.
      EXPECT_EQ(Memo->EditValue().AsString(), c.text);
    }
  }
}

TEST_F(MemoTest, InPlaceEnterBreaksTheLineOrGoesToTheHost) {
  struct Case {
    const char* name;
    bool wantReturns;
    TShiftState shift;
    bool lineBreak;
  };
  const Case cases[] = {
      {"Enter with WantReturns", true, {}, true},
      {"Ctrl+Enter with WantReturns", true, {ssCtrl}, false},
      {"Enter without WantReturns", false, {}, false},
      {"Ctrl+Enter without WantReturns", false, {ssCtrl}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Created without an owner, so the unique_ptr destroys it at the end of each case, while the
    // form that parents it is still alive.
    std::unique_ptr<TcxCustomEdit> owned(TcxCustomEdit::CreateInplace(&TcxMemo::StaticClass(), nullptr));
    auto* memo = static_cast<TcxMemo*>(owned.get());
    memo->SetParent(Form.get());
    memo->SetBounds(220, 10, 150, 80);
    memo->Properties()->SetWantReturns(c.wantReturns);
    bool toHost = false;
    // Stands in for the host: a Return seen here was not used up as a line break.
    memo->OnAfterKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
      if (key == VK_RETURN) toHost = true;
    };
    memo->SetEditValue(Variant("ab"));
    TcxCustomEditData* data = nullptr;
    memo->Activate(data);
    memo->InnerMemo()->SetSelStart(1);
    PressKey(VK_RETURN, c.shift);
    PumpMessages();
    // With the caret after the "a", a break splits "ab" into two lines; without one the count
    // stays at 1.
    EXPECT_EQ(memo->Lines()->Count() == 2, c.lineBreak);
    EXPECT_EQ(toHost, !c.lineBreak);
  }
}

// A host that closes the in-place memo on a key it gets takes the memo's
// window away with its parent: the key ends there, no window is made again
// without a parent and nothing is reported to the user.
TEST_F(MemoTest, AHostThatTakesTheMemoAwayOnAKeyEndsTheKeyCleanly) {
  struct Case {
    const char* name;
    bool wantReturns;
    uint16_t key;
    TShiftState shift;
  };
  const Case cases[] = {
      {"Enter without WantReturns", false, VK_RETURN, {}},
      {"Ctrl+Enter with WantReturns", true, VK_RETURN, {ssCtrl}},
      {"Esc", true, VK_ESCAPE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One recorder for each case, so a message box is reported under the case that raised it.
    TMessageBoxRecorder boxes;
    std::unique_ptr<TcxCustomEdit> owned(TcxCustomEdit::CreateInplace(&TcxMemo::StaticClass(), nullptr));
    auto* memo = static_cast<TcxMemo*>(owned.get());
    memo->SetParent(Form.get());
    memo->SetBounds(220, 10, 150, 80);
    memo->Properties()->SetWantReturns(c.wantReturns);
    // As a grid does: the key the editor hands over closes it there.
    int closes = 0;
    // Matches key and modifiers exactly, then removes the parent while the key is still being
    // handled. Setting key to 0 tells the callers that it is used up.
    memo->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState shift) {
      if (key != c.key || shift != c.shift) return;
      ++closes;
      memo->SetParent(nullptr);
      key = 0;
    };
    memo->SetEditValue(Variant("ab"));
    TcxCustomEditData* data = nullptr;
    memo->Activate(data);
    // With everything selected, a key that still reached the text would replace "ab", and the
    // value check below would catch it.
    memo->SelectAll();
    EXPECT_NO_THROW(PressKey(c.key, c.shift));
    PumpMessages();
    // Exactly one call: the key must arrive, and must not be handed over again after the memo has
    // lost its parent.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(memo->Parent(), nullptr);
    // A handle here would mean that some later step of the key handling had made the window again.
    EXPECT_FALSE(memo->HandleAllocated());
    EXPECT_EQ(memo->EditValue().AsString(), "ab");
    for (const auto& box : boxes.Boxes) ADD_FAILURE() << "message box: " << box.Text;
  }
}

// On a form, a memo without WantReturns leaves Enter to the form: its
// default button closes it with the memo's text as it was; with
// WantReturns the memo breaks the line and the form stays.
TEST_F(MemoTest, OnAFormEnterGoesToTheDefaultButtonUnlessTheMemoWantsIt) {
  for (bool wantReturns : {false, true}) {
    SCOPED_TRACE(wantReturns ? "with WantReturns" : "without WantReturns");
    // Each pass needs a form that has not been closed, so SetUp runs again; the first time it
    // replaces the form the fixture had just made. The macro stops the test if that setup fails
    // fatally.
    ASSERT_NO_FATAL_FAILURE(SetUp());
    TMessageBoxRecorder boxes;
    auto* ok = new TButton(Form.get());
    ok->SetParent(Form.get());
    ok->SetBounds(220, 200, 80, 24);
    ok->SetDefault(true);
    int clicks = 0;
    ok->OnClick = [&](TObject*) {
      ++clicks;
      Form->Close();
    };
    Memo->Properties()->SetWantReturns(wantReturns);
    Memo->SetEditValue(Variant("ab"));
    Memo->SetFocus();
    PumpMessages();
    // Moves the caret behind "ab", so a line break is added at the end and gives "ab\r\n".
    PressKey(VK_END);
    PressKey(VK_RETURN);
    PumpMessages();
    EXPECT_EQ(clicks, wantReturns ? 0 : 1);
    EXPECT_EQ(Form->Visible(), wantReturns);
    EXPECT_EQ(Memo->Text(), wantReturns ? "ab\r\n" : "ab");
    for (const auto& box : boxes.Boxes) ADD_FAILURE() << "message box: " << box.Text;
    // Destroys the form together with its memo and button, so Memo must not be used again until
    // the next SetUp.
    Form.reset();
  }
}

} // namespace

namespace {

// A memo's value drawn by its view info alone, as a grid cell shows it:
// the frame of each look around word-wrapped rows.
TEST(MemoViewInfo, PaintsWrappedRowsInEveryLook) {
  struct Case {
    const char* name;
    TcxLookAndFeelKind kind;
    TColor outer;
  };
  const Case cases[] = {
      {"standard", lfStandard, clBtnShadow},
      {"flat", lfFlat, clBtnShadow},
      {"ultra-flat", lfUltraFlat, clWindow},
  };
  // One set of properties and one style serve all the looks; just the look's kind changes between
  // cases.
  TcxMemoProperties properties(nullptr);
  TcxEditStyle style(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    style.LookAndFeel()->SetKind(c.kind);
    // The order matters from here: the view data makes the view info, fills in its value,
    // calculates the layout for the bounds, and then the info can paint.
    std::unique_ptr<TcxCustomEditViewData> data(properties.CreateViewData(&style, false));
    std::unique_ptr<TcxCustomEditViewInfo> owned(data->NewViewInfo());
    auto* vi = static_cast<TcxCustomMemoViewInfo*>(owned.get());
    TBitmap bitmap;
    bitmap.SetSize(120, 80);
    TcxCanvas canvas(bitmap.Canvas());
    data->EditValueToDrawValue(&canvas, Variant("Перший рядок тексту, що переноситься\r\nдругий"), vi);
    data->Calculate(&canvas, {0, 0, 120, 80}, false, vi, {}, 0, {-1, -1});
    vi->Paint(&canvas);
    // The leftmost column at half of the 80 pixel height, where the outer edge of the frame is
    // drawn, clear of the corners.
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 40), ColorToRGB(c.outer));
    // Follows from the starting settings: WordWrap is on and there are no scroll bars.
    EXPECT_TRUE(vi->TextFlags & cxtoWordBreak);
    // The value has two lines, so a third row can come only from wrapping at 120 pixels.
    ASSERT_GE(vi->RowCount, 3);  // the first line wraps
    int height = vi->TextParams.RowHeight;
    for (int row = 0; row < 3; ++row) {
      // Row n covers the pixels from Top + n * height up to the start of the next row, so each of
      // the first three rows must hold text of its own.
      TRect band{vi->TextRect.Left, vi->TextRect.Top + row * height, vi->TextRect.Right,
                 vi->TextRect.Top + (row + 1) * height};
      EXPECT_GT(CountColor(bitmap, band, clWindowText), 0) << "row " << row;
    }
    // The space from the last counted row to the bottom must hold no text pixels, so RowCount may
    // not fall short of what was painted.
    TRect below{vi->TextRect.Left, vi->TextRect.Top + vi->RowCount * height, vi->TextRect.Right, vi->TextRect.Bottom};
    EXPECT_EQ(CountColor(bitmap, below, clWindowText), 0);
  }
}

} // namespace
