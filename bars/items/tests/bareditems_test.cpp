// Edit and combo items: their values and ranges, the combo's list and its
// matching of typed text, drop-down placement, and the edit window opened
// over the box on a tool bar: typed text reaches OnCurChange, Enter stores
// it whole, Escape drops it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/customizing/barcustomizingpopups.h"
#include "bars/painters/bardrawing.h"
#include "bars/itemcontrols/bareditcontrol.h"
#include "bars/manager/barhooks.h"
#include "bars/items/bareditems.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/popups/barsubmenu.h"
#include "bars/items/bartemporaryitems.h"
#include "bars/painters/itemcontrolpainter.h"
#include "lookandfeel/tests/faketheme.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/font.h"
#include "platform/rtl/strings.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::bars;

namespace {
// A form with a bar manager and a bar docked at the top, made afresh by each test that needs it.
// The bar holds the edit at index 0 and the combo at index 1, so Control(0) and Control(1) reach
// their controls, and an item a test adds later comes at index 2. The edit's events go into Log as
// text, which lets tests compare both what happened and in what order.
struct TEditBar {
  // Before the form: the form's going closes an open edit, whose events
  // still write here.
  std::vector<std::string> Log;
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TdxBarEdit* Edit = nullptr;
  TdxBarCombo* Combo = nullptr;
  TdxBar* Bar = nullptr;
  // The form is shown and the items are put on the bar before the bar is made visible; the pump at
  // the end handles what is still queued, so that tests can ask for item controls straight away.
  TEditBar() {
    // Other programs on the desktop may take the activation at any time.
    dxBarFollowActivation() = false;
    Form->SetBounds(30, 30, 500, 200);
    Form->Show();
    Manager = new TdxBarManager(Form.get());
    Edit = new TdxBarEdit(Form.get());
    Edit->SetCaption("&Find");
    Edit->SetShowCaption(true);
    // The handlers capture this, so the fixture has to stay where it was built. The combo gets no
    // handlers here; a test that wants its events sets them and writes to the same Log.
    Edit->OnChange = [this](TObject*) { Log.push_back("change " + Edit->Text()); };
    Edit->OnCurChange = [this](TObject*) { Log.push_back("typing " + Edit->GetCurText()); };
    Edit->OnEnter = [this](TObject*) { Log.push_back("enter"); };
    Edit->OnExit = [this](TObject*) { Log.push_back("exit"); };
    Combo = new TdxBarCombo(Form.get());
    // Rows are numbered from 0: Alpha 0, Beta 1, betamax 2, Gamma 3. "Beta" without regard to case
    // is also the beginning of "betamax", which gives the matching tests a whole match and a
    // prefix match that compete.
    Combo->Items()->SetText("Alpha\nBeta\nbetamax\nGamma\n");
    Bar = Manager->Bars()->Add();
    Bar->ItemLinks()->Add(Edit);
    Bar->ItemLinks()->Add(Combo);
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    PumpMessages();
  }
  // The flag belongs to the library, not to the fixture, so it has to be set back for later tests.
  // This body runs before the members are destroyed, so the form already goes with the flag on.
  ~TEditBar() { dxBarFollowActivation() = true; }
  // Gives null when the control at the index is of another class, such as the plain button an edit
  // becomes on a bar with turned captions. Tests use that both as a guard and as the thing they
  // check.
  TdxBarEditControl* Control(int i) const { return dynamic_cast<TdxBarEditControl*>(Bar->Control()->ItemControls(i)); }
  // A plain edit of the form, focused: the window an edit item's closing
  // should give the focus back to.
  HWND FocusOtherEdit() const {
    // The window belongs to no component, so tests that get it destroy it themselves with
    // DestroyWindow.
    HWND other = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 5, 100, 80, 20, Form->Handle(), nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    SetFocus(other);
    return other;
  }
  // Opens the edit the way a user does, with a press and release in the middle of the edit box. On
  // a combo with an editor this point is clear of the button, so the edit opens without its list.
  // It fails to open anything when the box is empty, hence the painting first.
  void Open(TdxBarEditControl* control) {
    TdxBarControl* window = Bar->Control();
    window->Repaint();
    RenderControl(window);  // painting places the edit box
    const TRect& r = control->EditRect();
    TPoint centre{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    MouseDown(window, mbLeft, centre);
    MouseUp(window, mbLeft, centre);
  }
};

} // namespace

TEST(EditItem, KeepsItsValuesInRange) {
  TEditBar t;
  // A width of 10 is raised to 20 and a MaxLength of -1 becomes 0, so callers may pass values out
  // of range and should read the property back.
  t.Edit->SetWidth(10);
  EXPECT_EQ(t.Edit->Width(), 20);
  t.Edit->SetMaxLength(-1);
  EXPECT_EQ(t.Edit->MaxLength(), 0);
  EXPECT_FALSE(t.Edit->CanClick());
  // Setting the text fires OnChange once; the same text again nothing.
  t.Edit->SetText("x");
  t.Edit->SetText("x");
  EXPECT_EQ(t.Log, (std::vector<std::string>{"change x"}));
}

TEST(EditItem, TypedTextIsStoredWholeOnEnterAndDroppedOnEscape) {
  TEditBar t;
  TdxBarEditControl* control = t.Control(0);
  ASSERT_TRUE(control);
  t.Open(control);
  ASSERT_TRUE(control->Focused());
  EXPECT_TRUE(IsWindowVisible(control->EditWindow()));
  EXPECT_EQ(GetFocus(), control->EditWindow());
  // A text longer than any fixed buffer, typed in one go.
  std::string long_text(300, 'q');
  // EM_REPLACESEL puts in all 300 characters with one message, so one "typing" entry is expected
  // for it, and a second one for the single WM_CHAR that follows.
  SendMessageW(control->EditWindow(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Utf8ToWide(long_text).c_str()));
  SendMessageW(control->EditWindow(), WM_CHAR, L'z', 1);
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_FALSE(control->Focused());
  EXPECT_FALSE(IsWindowVisible(control->EditWindow()));
  EXPECT_EQ(t.Edit->Text(), long_text + "z");
  // The size is a lower bound because the place of the "exit" entry is left open. That the change
  // is the last entry does fix one thing: an "exit" that was logged came before it.
  ASSERT_GE(t.Log.size(), 4u);
  EXPECT_EQ(t.Log[0], "enter");
  EXPECT_EQ(t.Log[1], "typing " + long_text);
  EXPECT_EQ(t.Log[2], "typing " + long_text + "z");
  EXPECT_EQ(t.Log.back(), "change " + long_text + "z");
  // Escape leaves the stored text as it was.
  t.Log.clear();
  t.Open(control);
  SendMessageW(control->EditWindow(), WM_CHAR, L'!', 1);
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_FALSE(control->Focused());
  EXPECT_EQ(t.Edit->Text(), long_text + "z");
  // The log was emptied before the edit was reopened, so a change entry here could only come from
  // the Escape storing the old text again.
  EXPECT_EQ(std::count(t.Log.begin(), t.Log.end(), "change " + long_text + "z"), 0);
}

// MaxLength counts characters: a character outside the basic plane is one,
// typed as two halves, pasted or put in place of the selection, and goes
// in whole or not at all.
TEST(EditItem, MaxLengthCountsCharactersAndNeverSplitsOne) {
  // One character that takes four bytes in UTF-8 and two wchar_t units in UTF-16. Counting units
  // instead of characters would make it use up two places of MaxLength.
  const std::string smile = "\xF0\x9F\x98\x80";
  const std::wstring smileWide = Utf8ToWide(smile);
  // Each case starts from Text under the limit MaxLength, lets Input act on the open edit window
  // with the caret at the end, presses Enter and compares the stored text with Expected.
  struct TCase {
    const char* name;
    int MaxLength;
    std::string Text;
    std::function<void(HWND)> Input;
    std::string Expected;
  };
  // Sends one WM_CHAR per UTF-16 unit, so the smile arrives as two messages. The edit has to hold
  // back judgement on the first half until it knows whether the whole character fits.
  auto type = [](HWND window, const std::wstring& text) {
    for (wchar_t c : text) SendMessageW(window, WM_CHAR, c, 1);
  };
  // Returns a function to run later, so the text is captured by value: the argument is a temporary
  // that is gone by the time the case runs.
  auto paste = [](const std::string& text) {
    return [text](HWND window) {
      Clipboard()->SetAsText(text);
      SendMessageW(window, WM_PASTE, 0, 0);
    };
  };
  // With a limit of 3, typing a, smile, b fills the three places and c is refused. Pasting x,
  // smile, y after "a" keeps x and the smile (1 + 2 = 3) and drops y. With a limit of 2, two
  // smiles pasted after "a" leave room for just the first.
  const TCase cases[] = {
      {"typed into the last place", 3, "ab", [&](HWND w) { type(w, smileWide); }, "ab" + smile},
      {"typed as the only character", 1, "", [&](HWND w) { type(w, smileWide); }, smile},
      {"typed with no place left", 3, "abc", [&](HWND w) { type(w, smileWide + L"x"); }, "abc"},
      {"typing stops at the limit", 3, "", [&](HWND w) { type(w, L"a" + smileWide + L"bc"); }, "a" + smile + "b"},
      {"pasted, cut after the last whole character", 3, "a", paste("x" + smile + "y"), "ax" + smile},
      {"pasted with one place left", 2, "a", paste(smile + smile), "a" + smile},
      {"pasted by Ctrl+V", 2, "a",
       [&](HWND w) {
         Clipboard()->SetAsText(smile + smile);
         // PressKey is given no window, so the two keyboard cases depend on the edit having the
         // focus, which the loop asserts before it calls Input.
         PressKey('V', TShiftState{ssCtrl});
       },
       "a" + smile},
      {"pasted by Shift+Insert", 2, "a",
       [&](HWND) {
         Clipboard()->SetAsText(smile + smile);
         PressKey(VK_INSERT, TShiftState{ssShift});
       },
       "a" + smile},
      {"a replacement of the selection", 2, "a",
       [&](HWND w) {
         const std::wstring text = smileWide + L"z";
         // The selection is empty at the end of "a", so the replacement is an insertion there: the
         // smile takes the second and last place and z is cut off.
         SendMessageW(w, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
       },
       "a" + smile},
  };
  TEditBar t;
  TdxBarEditControl* control = t.Control(0);
  ASSERT_TRUE(control);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The limit is set before the text, so that a starting text does not meet the limit of the
    // case before: "abc" follows a case whose limit was 1.
    t.Edit->SetMaxLength(c.MaxLength);
    t.Edit->SetText(c.Text);
    t.Open(control);
    ASSERT_TRUE(control->Focused());
    HWND window = control->EditWindow();
    // Both positions lie far past the text and are cut to its length, which puts the caret at the
    // end with nothing selected. Without this, text selected on opening would be replaced by the
    // input instead of added to.
    SendMessageW(window, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
    c.Input(window);
    SendMessageW(window, WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(t.Edit->Text(), c.Expected);
  }
}

TEST(EditItem, TheBoxShowsTheTextWhenClosed) {
  TEditBar t;
  t.Edit->SetText("WWWW");
  // The picture has to be made before the box is read, because painting is what places the edit
  // box; the assertion below stops the test when it is still empty.
  auto picture = RenderControl(t.Bar->Control());
  TdxBarEditControl* control = t.Control(0);
  ASSERT_FALSE(IsRectEmpty(control->EditRect()));
  // The box is in the bar window's client coordinates, while pixels are counted in those of the
  // picture, so it is converted first.
  TRect r = ClientOnPicture(t.Bar->Control(), control->EditRect());
  // Window colour around dark text pixels inside the box.
  EXPECT_GT(CountColor(*picture, r, ColorToRGB(clWindow)), 0);
  EXPECT_GT(CountColor(*picture, r, ColorToRGB(clWindowText)), 5);
}

TEST(ComboItem, ItemIndexAndTextFollowEachOther) {
  TEditBar t;
  t.Combo->OnChange = [&](TObject*) { t.Log.push_back("change " + t.Combo->Text()); };
  // Setting the index brings the row's text along, and setting a text that equals a row brings its
  // index. Index 7 in a list of four rows is not refused: it clears both, giving -1 and an empty
  // text.
  t.Combo->SetItemIndex(1);
  EXPECT_EQ(t.Combo->Text(), "Beta");
  t.Combo->SetItemIndex(7);  // beyond the items
  EXPECT_EQ(t.Combo->ItemIndex(), -1);
  EXPECT_EQ(t.Combo->Text(), "");
  t.Combo->SetText("Gamma");
  EXPECT_EQ(t.Combo->ItemIndex(), 3);
  // Removing rows past the index clears it.
  t.Combo->Items()->Delete(3);
  EXPECT_EQ(t.Combo->ItemIndex(), -1);
  // Four changes for four steps. The last, with an empty text, comes from deleting row 3: losing
  // the row clears the text together with the index, and the application hears of it.
  EXPECT_EQ(t.Log, (std::vector<std::string>{"change Beta", "change ", "change Gamma", "change "}));
}

TEST(ComboItem, FindItemMatchesTypedTextWithoutCase) {
  TEditBar t;
  struct TCase {
    const char* typed;
    int row;
  } cases[] = {{"bet", 1}, {"BETAM", 2}, {"gaz", 3}, {"alpha", 0}, {"x", -1}, {"", -1}};
  // "bet" begins both Beta and betamax, and the first of them wins; "BETAM" fits row 2 alone. No
  // row begins with "gaz", so the longest beginning that does match, "ga", leads to Gamma. "x"
  // shares no first letter with a row and gives -1, as does an empty text.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(t.Combo->FindItem(c.typed), c.row);
  }
}

TEST(ComboItem, OnlyListKeysGoToTheDropDownAndTheListOpensWhereThereIsRoom) {
  TEditBar t;
  // The combo with its own list passes on Down but neither Shift+Down nor Enter. The base class
  // below is more generous: it lets a letter through and holds back Tab, and its event can refuse
  // a key that was accepted.
  EXPECT_TRUE(t.Combo->CheckKeyForDropDownWindow(VK_DOWN, {}));
  EXPECT_FALSE(t.Combo->CheckKeyForDropDownWindow(VK_DOWN, TShiftState{ssShift}));
  EXPECT_FALSE(t.Combo->CheckKeyForDropDownWindow(VK_RETURN, {}));
  // A local that also has the form as its owner. It is declared after the fixture, so it is
  // destroyed before the form.
  TCustomdxBarCombo plain(t.Form.get());
  EXPECT_TRUE(plain.CheckKeyForDropDownWindow('A', {}));
  EXPECT_FALSE(plain.CheckKeyForDropDownWindow(VK_TAB, {}));
  plain.OnCheckKeyForDropDownWindow = [](TCustomdxBarCombo*, uint16_t, TShiftState, bool& accept) { accept = false; };
  EXPECT_FALSE(plain.CheckKeyForDropDownWindow('A', {}));
  TRect work = dxBarGetWorkArea({100, 100});
  // On the bottom edge with more room above: above the item.
  TPoint p = TCustomdxBarCombo::CalcDropDownPosition(100, work.Bottom - 5, {120, 200}, {80, 22}, false);
  // The point given is the item's lower edge, 5 pixels above the bottom of the work area, so a
  // window 200 high does not fit below. Going up by the item's height, 22, reaches its top edge,
  // and by another 200 the top of the window, whose bottom then touches the item.
  EXPECT_EQ(p.Y, work.Bottom - 5 - 22 - 200);
  // In a menu near the right edge: to the left of the item.
  p = TCustomdxBarCombo::CalcDropDownPosition(work.Right - 10, 100, {120, 200}, {150, 22}, true);
  // Here the point is the item's right edge, 10 pixels from the edge of the work area. The window,
  // 120 wide, goes to the far side: back over the item's 150 and then its own 120, so that its
  // right edge meets the item's left one.
  EXPECT_EQ(p.X, work.Right - 10 - 120 - 150);
}

TEST(ComboItem, F4DropsTheApplicationsWindowAndClosesItAgain) {
  TEditBar t;
  // A bare popup window stands in for the one an application would supply. The combo shows, places
  // and hides it, but the test made it and destroys it at the end.
  HWND list = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 120, 80, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  auto* combo = new TdxBarCombo(t.Form.get());
  // The window is handed over through the reference parameter when the combo asks for it.
  combo->OnGetDropDownWindow = [&](TCustomdxBarCombo*, HWND& window) { window = list; };
  combo->OnDropDown = [&](TObject*) { t.Log.push_back("dropdown"); };
  combo->OnCloseUp = [&](TObject*) { t.Log.push_back("closeup"); };
  t.Bar->ItemLinks()->Add(combo);
  PumpMessages();
  auto* control = t.Control(2);
  ASSERT_TRUE(control);
  t.Open(control);
  ASSERT_TRUE(control->Focused());
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_F4, 1);
  EXPECT_TRUE(control->DroppedDown());
  EXPECT_TRUE(IsWindowVisible(list));
  RECT r;
  GetWindowRect(list, &r);
  // The window's top has to meet the lower edge of the item's control; the bounds are client
  // coordinates of the bar and are turned into screen ones for the comparison with GetWindowRect.
  TPoint below = t.Bar->Control()->ClientToScreen({control->Bounds().Left, control->Bounds().Bottom});
  EXPECT_EQ(r.top, below.Y);
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_F4, 1);
  EXPECT_FALSE(control->DroppedDown());
  EXPECT_FALSE(IsWindowVisible(list));
  // A read-only combo never drops down.
  combo->SetReadOnly(true);
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_F4, 1);
  EXPECT_FALSE(control->DroppedDown());
  // No second "dropdown" entry: on a read-only combo F4 does not even fire the event.
  EXPECT_EQ(t.Log, (std::vector<std::string>{"dropdown", "closeup"}));
  // The edit is closed before the window is destroyed, so that the control is no longer in use
  // when its drop-down window goes.
  control->SetFocused(false);
  DestroyWindow(list);
}

TEST(ComboItem, ItsOwnListDropsWithDropDownCountRowsAndFollowsTheTypedText) {
  TEditBar t;
  for (int i = 0; i < 16; ++i) t.Combo->Items()->Add("Extra " + std::to_string(i));  // 20 rows
  TdxBarEditControl* control = t.Control(1);
  t.Open(control);
  ASSERT_TRUE(control->Focused());
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_F4, 1);
  HWND list = t.Combo->ListBox();
  ASSERT_TRUE(list);
  ASSERT_TRUE(IsWindowVisible(list));
  RECT r;
  GetWindowRect(list, &r);
  int rowHeight = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  // Eight of the 20 rows show, plus 4 pixels for the frame at top and bottom together. The rest
  // has to be scrolled to, which the checks of the top index below rely on.
  EXPECT_EQ(r.bottom - r.top, 4 + 8 * rowHeight);
  // The automatic width holds the box's width and the scroll bar.
  EXPECT_GE(r.right - r.left, t.Combo->Width() - 4 + 4);
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 20);
  // A prefix of "betamax" scrolls that row to the top without selecting
  // it; the whole row's text (in any case) selects it.
  SendMessageW(control->EditWindow(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"betam"));
  // "betam" is only a beginning of row 2, so nothing is selected and the row is merely brought to
  // the top. Selection stands for an exact match, so Enter cannot pick a row the user has not
  // fully typed.
  EXPECT_EQ(t.Combo->ListSelection(), -1);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 2);
  SendMessageW(control->EditWindow(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"BETAMAX"));
  EXPECT_EQ(t.Combo->ListSelection(), 2);
  SendMessageW(control->EditWindow(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Extra 15x"));
  EXPECT_EQ(t.Combo->ListSelection(), -1);
  // The closest row is "Extra 15", row 4 + 15 = 19. With 20 rows and 8 showing, the top row can be
  // at most 20 - 8 = 12, so the list stops there with row 19 at its bottom.
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 12);  // the closest row scrolled up (as far as it goes)
  // Down goes to the list; Enter takes its row.
  SendMessageW(control->EditWindow(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Beta"));
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_DOWN, 1);
  // The text "Beta" had selected row 1, so Down moves the selection to row 2.
  EXPECT_EQ(t.Combo->ListSelection(), 2);
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(t.Combo->Text(), "betamax");
  EXPECT_EQ(t.Combo->ItemIndex(), 2);
  // A click on a row of the open list takes it too.
  t.Open(control);
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_F4, 1);
  SendMessageW(list, LB_SETCURSEL, 3, 0);
  SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(5, 5 + 0));
  EXPECT_FALSE(control->DroppedDown());
  EXPECT_FALSE(control->Focused());
  // The release is at a fixed point of the window, and the row lying there depends on how far the
  // list is scrolled. The expected index is therefore read from the list itself instead of being
  // written as a number.
  EXPECT_EQ(t.Combo->ItemIndex(), SendMessageW(list, LB_GETCURSEL, 0, 0));
}

namespace {
// Counts the messages sent to one window (each send, nested or not) while
// it lives.
struct TSentMessages {
  // Static because a hook procedure is a plain function and its lambda can capture nothing. So one
  // recorder may live at a time: making a second would change the watched window and empty the
  // record of the first.
  static inline HWND Watched = nullptr;
  static inline std::vector<UINT> Seen;
  HHOOK Hook;
  explicit TSentMessages(HWND window) {
    Watched = window;
    Seen.clear();
    // WH_CALLWNDPROC runs before the window procedure for messages that are sent; posted ones do
    // not pass through it. Limiting it to the current thread lets the procedure live in the
    // program itself, with no module handle.
    Hook = SetWindowsHookExW(
        WH_CALLWNDPROC,
        [](int code, WPARAM w, LPARAM l) -> LRESULT {
          auto* m = reinterpret_cast<CWPSTRUCT*>(l);
          // A negative code must be passed on without being handled, so nothing is recorded for
          // it.
          if (code >= 0 && m->hwnd == Watched) Seen.push_back(m->message);
          return CallNextHookEx(nullptr, code, w, l);
        },
        nullptr, GetCurrentThreadId());
  }
  ~TSentMessages() { UnhookWindowsHookEx(Hook); }
  size_t Count(UINT msg) const { return static_cast<size_t>(std::count(Seen.begin(), Seen.end(), msg)); }
};
} // namespace

TEST(ComboItem, ItsListHandlesEachMessageOnceAndKeepsItsRowsWhileTheItemsStay) {
  TEditBar t;
  for (int i = 0; i < 16; ++i) t.Combo->Items()->Add("Extra " + std::to_string(i));
  TdxBarEditControl* control = t.Control(1);
  t.Open(control);
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_F4, 1);
  HWND list = t.Combo->ListBox();
  ASSERT_TRUE(list && IsWindowVisible(list));
  RECT row{};
  // The row's place is asked for before any recording starts, so that this question is not among
  // the counted messages.
  SendMessageW(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&row));
  struct TCase {
    const char* name;
    UINT msg;
    WPARAM w;
    LPARAM l;
  } cases[] = {
      {"a message the list ignores", WM_NULL, 0, 0},
      {"a question to the list", LB_GETCOUNT, 0, 0},
      {"a key", WM_KEYDOWN, VK_DOWN, 0},
      {"the pointer moving over a row", WM_MOUSEMOVE, 0, MAKELPARAM(row.left + 2, (row.top + row.bottom) / 2)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew in each round: its constructor empties the record and its destructor removes the
    // hook, so each case counts just its own messages.
    TSentMessages sent(list);
    SendMessageW(list, c.msg, c.w, c.l);
    // Drawing a row asks the list for its font, and a new selection is
    // read back once; the list never asks itself for its row count.
    std::string seen;
    for (UINT m : sent.Seen) seen += " " + std::to_string(m);
    // A count of 2 would mean that the list sent the message to itself again while handling it.
    // The numbers of all messages seen are printed on failure, to show where an extra one came
    // from.
    EXPECT_EQ(sent.Count(c.msg), 1u) << seen;
    EXPECT_EQ(sent.Count(LB_GETCOUNT), c.msg == LB_GETCOUNT ? 1u : 0u) << seen;
    EXPECT_LE(sent.Seen.size(), 8u) << seen;
  }
  EXPECT_EQ(t.Combo->ListSelection(), 3) << "the pointer still selects the row under it";
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_F4, 1);
  ASSERT_FALSE(IsWindowVisible(list));

  // Dropped again with the same items and a text that matches none: the
  // rows stay, shown from the top with nothing chosen.
  SendMessageW(list, LB_SETTOPINDEX, 10, 0);
  // A text without a match is needed here: one that led to a row would scroll the list to it, and
  // the check that the list starts from the top would show nothing.
  SendMessageW(control->EditWindow(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"zz"));
  {
    // The inner block ends the recording before the questions to the list that follow it.
    TSentMessages sent(list);
    SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_F4, 1);
    ASSERT_TRUE(IsWindowVisible(list));
    // Filling the list anew would send one reset and 20 additions. None of either shows that the
    // rows of the first drop were kept.
    EXPECT_EQ(sent.Count(LB_RESETCONTENT), 0u);
    EXPECT_EQ(sent.Count(LB_ADDSTRING), 0u);
  }
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 20);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_EQ(t.Combo->ListSelection(), -1);
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_F4, 1);

  // A changed list, or another row height, is filled again.
  struct TChange {
    const char* name;
    std::function<void()> change;
    int rows;
  } changes[] = {
      {"a row added", [&] { t.Combo->Items()->Add("Omega"); }, 21},
      {"a row renamed", [&] { t.Combo->Items()->SetStrings(0, "Aleph"); }, 21},
      {"another row height", [&] { t.Combo->SetItemHeight(30); }, 21},
  };
  // The changes add up, since the combo is shared by all rounds: 20 rows and one added make 21,
  // and the renaming and the new height leave that number as it is.
  for (const TChange& c : changes) {
    SCOPED_TRACE(c.name);
    c.change();
    // Recording starts after the change, so what is counted is what the drop itself sends.
    TSentMessages sent(list);
    SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_F4, 1);
    ASSERT_TRUE(IsWindowVisible(list));
    // One addition for each row proves a full refill, even when just one row was renamed or only
    // the height differs. Reading row 0 back then shows that the new text arrived, not the old
    // one.
    EXPECT_EQ(sent.Count(LB_ADDSTRING), static_cast<size_t>(c.rows));
    wchar_t first[32]{};
    SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_EQ(WideToUtf8(std::wstring(first)), t.Combo->Items()->Strings(0));
    // The height is compared only once the combo has one set, which the last change does with 30.
    if (t.Combo->ItemHeight() > 0) {
      EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 30);
    }
    SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_F4, 1);
  }
}

TEST(ComboItem, UpAndDownStepThroughTheRowsOfAClosedCombo) {
  TEditBar t;
  t.Combo->SetItemIndex(0);
  TdxBarEditControl* control = t.Control(1);
  t.Open(control);
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_UP, 1);  // row 0: nothing above
  EXPECT_EQ(control->GetText(), "Alpha");
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_DOWN, 1);
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_DOWN, 1);
  // Two steps down from Alpha: Beta, then betamax. The steps change the text in the edit alone;
  // the item keeps index 0 until Enter stores what is shown.
  EXPECT_EQ(control->GetText(), "betamax");
  EXPECT_EQ(t.Combo->ItemIndex(), 0);  // not taken before Enter
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(t.Combo->ItemIndex(), 2);
  EXPECT_EQ(t.Combo->Text(), "betamax");
}

TEST(ComboItem, AfterTypingUpAndDownStepOnFromTheRowTheTextLeadsTo) {
  TEditBar t;  // Alpha, Beta, betamax, Gamma
  TdxBarEditControl* control = t.Control(1);
  t.Open(control);
  struct TCase {
    const char* name;
    const wchar_t* typed;
    uint16_t key;
    const char* shown;
  } cases[] = {
      {"a whole row, then Down", L"Beta", VK_DOWN, "betamax"},
      {"a prefix, then Up", L"gam", VK_UP, "betamax"},
      {"the longest partial match, then Down", L"Alps", VK_DOWN, "Beta"},
      {"nothing matching, then Down", L"zz", VK_DOWN, "Alpha"},
  };
  // The start is the row the typed text leads to, and the key moves one on from there. "Beta" is
  // row 1, so Down gives 2; "gam" leads to 3, so Up gives 2; "Alps" shares "Alp" with row 0, so
  // Down gives 1. "zz" leads nowhere, and Down then begins with row 0 itself.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessageW(control->EditWindow(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typed));
    SendMessageW(control->EditWindow(), WM_KEYDOWN, c.key, 1);
    EXPECT_EQ(control->GetText(), c.shown);
  }
}

// --- Painting through the manager's painter ---------------------------------------------------------

TEST(EditItem, CombosDrawTheirButtonAndKeepTheTextClearOfIt) {
  TEditBar t;
  RenderControl(t.Bar->Control());
  TdxBarEditControl* combo = t.Control(1);
  ASSERT_TRUE(combo);
  TdxBarControl* window = t.Bar->Control();
  int button = window->ComboButtonWidth();
  ASSERT_GT(button, 0);
  // The text box has to end before the button and the painter's border beside it; otherwise the
  // edit window would cover part of the button.
  EXPECT_LE(combo->EditRect().Right, combo->Bounds().Right - button - window->Painter()->ComboTextBorder());
  // An edit has no button: its box reaches to its frame.
  TdxBarEditControl* edit = t.Control(0);
  EXPECT_GT(edit->EditRect().Right, edit->Bounds().Right - button);
  // The caption part takes the painter's width for the caption's text.
  TCanvas* canvas = window->Canvas();
  // The caption is "&Find", but the width is measured on "Find": the accelerator mark takes no
  // room.
  EXPECT_EQ(edit->CaptionWidth(canvas), window->Painter()->GetEditTextWidth(canvas->TextWidth("Find")));
}

TEST(EditItem, TheThemedLookDrawsEditAndComboPartsInTheirStates) {
  // Declared before the fixture so that it outlives it: the bar may still draw through the fake
  // theme until the form is gone.
  TFakeThemeLibrary library;
  TEditBar t;
  t.Manager->SetStyle(bmsXP);
  t.Combo->SetReadOnly(true);
  struct TCase {
    const char* name;
    bool enabled;
    int editState, buttonState;
  } cases[] = {{"enabled", true, 1, 1}, {"disabled", false, 4, 4}};
  // Enabled, the edit draws in state 1 and the read-only combo in state 6. Disabled, both draw in
  // state 4, so being disabled takes precedence over being read-only. The button follows the
  // enabled state alone.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    t.Edit->SetEnabled(c.enabled);
    t.Combo->SetEnabled(c.enabled);
    // Drawing recorded before this point, by the change of state or by the previous round, must
    // not be mixed with that of the one rendering below.
    library.Calls.clear();
    RenderControl(t.Bar->Control());
    std::vector<int> edits, buttons;
    for (const TThemeCall& call : library.CallsOf("DrawThemeBackground")) {
      if (call.ClassName == L"Edit") edits.push_back(call.State);
      if (call.ClassName == L"ComboBox" && call.Part == 1) buttons.push_back(call.State);
    }
    // The edit, then the read-only combo (read-only counts only while enabled).
    EXPECT_EQ(edits, (std::vector<int>{c.editState, c.enabled ? 6 : 4}));
    EXPECT_EQ(buttons, std::vector<int>{c.buttonState});
  }
}

TEST(EditItem, ABarThatTurnsItsCaptionsShowsEditsAsButtons) {
  TEditBar t;
  t.Edit->SetWidth(120);
  int clicks = 0;
  t.Edit->OnClick = [&](TObject*) { ++clicks; };
  t.Bar->SetDockingStyle(dsLeft);
  PumpMessages();
  TdxBarControl* window = t.Bar->Control();
  // The bar's window is fetched after the docking change and the pump, not before, so that the
  // check is made on the window the bar has now.
  ASSERT_TRUE(window && window->IsVertical());
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    TdxBarItemControl* c = window->ItemControls(i);
    EXPECT_EQ(c->ClassType(), &TdxBarButtonControl::StaticClass()) << "a plain button";
  }
  // Drawn as a button with its caption turned: no edit box.
  auto picture = RenderControl(window);
  TRect r = window->ItemControls(0)->Bounds();
  TRect onPicture = ClientOnPicture(window, r);
  EXPECT_LT(r.Width(), 120) << "lying along the bar, not the edit's width across it";
  // Not one pixel in the window colour means that no edit box was drawn, while the text colour
  // below shows that the caption was.
  EXPECT_EQ(CountColor(*picture, onPicture, ColorToRGB(clWindow)), 0);
  EXPECT_GT(CountColor(*picture, onPicture, ColorToRGB(clBtnText)), 5);
  // A click runs the item instead of opening an edit window.
  MouseClick(window, TPoint{r.Left + 3, r.Top + 3});
  EXPECT_EQ(clicks, 1);
  // Upright captions leave room for the edit box again.
  t.Bar->SetRotateWhenVertical(false);
  PumpMessages();
  // Control gives null for a plain button, so a pointer here says that the edit control is back.
  // The item controls are looked up again after each change of layout because their class depends
  // on it.
  EXPECT_TRUE(t.Control(0));
  t.Bar->SetDockingStyle(dsTop);
  t.Bar->SetRotateWhenVertical(true);
  PumpMessages();
  EXPECT_TRUE(t.Control(0)) << "a horizontal bar keeps its edits";
}

TEST(EditItem, OnAToolBarItIsTheWindowsEditHeightNotTheButtonHeight) {
  // The height of "0" plus the look's edit margin (6, the flat look 7);
  // a shown caption asks for the item text height ("0" + 6) at least.
  struct Case {
    const char* name;
    TdxBarManagerStyle style;
    bool showCaption;
    int margin;
  };
  const Case cases[] = {
      {"standard look, no caption", bmsStandard, false, 6},
      {"standard look, caption", bmsStandard, true, 6},
      {"flat look, no caption", bmsFlat, false, 7},
      {"flat look, caption above the text height", bmsFlat, true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditBar t;
    t.Manager->SetStyle(c.style);
    t.Edit->SetShowCaption(c.showCaption);
    PumpMessages();
    TdxBarControl* window = t.Bar->Control();
    ASSERT_TRUE(window);
    // The height of "0" is worked out backwards from the window's text size, which is that height
    // plus 6, so the expected values do not depend on the font in use.
    int zero = window->TextSize() - 6;
    // If "0" is 13 high, the standard look gives 13 + 6 = 19 with or without a caption, and the
    // flat look 13 + 7 = 20. The caption's minimum of 19 is then already met, so it adds nothing.
    int expected = std::max(zero + c.margin, c.showCaption ? zero + 6 : 0);
    TSize size = t.Control(0)->CalcSize(window->Canvas());
    EXPECT_EQ(size.cy, expected);
    if (!c.showCaption) {
      EXPECT_EQ(size.cy, window->EditHeight());
    }
    // Not stretched to the glyph buttons' height (16 + margin) of the bar.
    EXPECT_LT(size.cy, t.Manager->ButtonHeight());
  }
}

// --- Leaving the edit ------------------------------------------------------------------------------

TEST(EditItem, EnterCountsAUseOfTheLinkAndTabStoresTheTextAndMovesOn) {
  TEditBar t;
  TdxBarEditControl* control = t.Control(0);
  TdxBarItemLink* link = t.Bar->ItemLinks()->Items(0);
  int uses = link->UseCount();
  t.Open(control);
  SendMessageW(control->EditWindow(), WM_CHAR, L'a', 1);
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(t.Edit->Text(), "a");
  // Enter counts as one use of the link. The count is compared with the one taken at the start, so
  // earlier uses do not matter.
  EXPECT_EQ(link->UseCount(), uses + 1);
  // Tab keeps the text too, counts no use, and the bar window gets the key.
  std::vector<WPARAM> keys;
  HWND window = t.Bar->Control()->Handle();
  static std::vector<WPARAM>* seen;
  static WNDPROC old;
  seen = &keys;
  // The bar's window procedure is replaced for a while to see which keys reach it. The lambda must
  // become a plain function and can capture nothing, so it works through the two statics;
  // everything it sees is still passed to the old procedure.
  old = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_KEYDOWN) seen->push_back(w);
        return CallWindowProcW(old, h, m, w, l);
      })));
  t.Open(control);
  SendMessageW(control->EditWindow(), WM_CHAR, L'b', 1);
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_TAB, 1);
  // The old procedure is put back before the checks, so that the window does not go on writing to
  // a local vector that is about to disappear.
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  EXPECT_FALSE(control->Focused());
  // The result is "b" and not "ab": opening the edit selects the stored text, and the first
  // character typed replaces it.
  EXPECT_EQ(t.Edit->Text(), "b");
  EXPECT_EQ(link->UseCount(), uses + 1);
  EXPECT_EQ(keys, (std::vector<WPARAM>{VK_TAB}));
}

TEST(EditItem, AlwaysSaveTextKeepsWhatWasTypedUnlessEscapeClosesTheEdit) {
  struct TCase {
    const char* name;
    bool alwaysSave;
    bool escape;
    std::string expected;
  } cases[] = {
      {"focus moves away", true, false, "typed"},
      {"focus moves away without AlwaysSaveText", false, false, "old"},
      {"Escape", true, true, "old"},
  };
  // The edit is left without Enter or Tab in each case, so what is stored depends on
  // AlwaysSaveText alone, except after Escape, which drops the typed text even with the setting
  // on.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEditBar t;
    t.Manager->SetAlwaysSaveText(c.alwaysSave);
    t.Edit->SetText("old");
    TdxBarEditControl* control = t.Control(0);
    t.Open(control);
    ASSERT_TRUE(control->Focused());
    SendMessageW(control->EditWindow(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"typed"));
    if (c.escape)
      SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_ESCAPE, 1);
    else
      SetFocus(t.Form->Handle());
    EXPECT_FALSE(control->Focused());
    EXPECT_EQ(t.Edit->Text(), c.expected);
  }
}

TEST(EditItem, ARightPressInTheOpenEditReachesTheBarWindowAtTheSamePlace) {
  TEditBar t;
  TdxBarEditControl* control = t.Control(0);
  t.Open(control);
  ASSERT_TRUE(control->Focused());
  HWND window = t.Bar->Control()->Handle();
  static POINT pressed;
  static WNDPROC old;
  pressed = POINT{-1, -1};
  old = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // The press is noted and not passed on, so the bar does not act on it, for instance by
        // opening a popup in the middle of the test.
        if (m != WM_RBUTTONDOWN) return CallWindowProcW(old, h, m, w, l);
        // The halves are signed 16-bit numbers; without the casts a point left of or above the
        // window would become a large positive one.
        pressed = POINT{static_cast<int16_t>(LOWORD(l)), static_cast<int16_t>(HIWORD(l))};
        return 0;
      })));
  SendMessageW(control->EditWindow(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 4));
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  // The press at (3, 4) of the edit window must arrive in the bar's client coordinates, which is
  // the corner of the edit box plus (3, 4).
  EXPECT_EQ(pressed.x, control->EditRect().Left + 3);
  EXPECT_EQ(pressed.y, control->EditRect().Top + 4);
}

TEST(EditItem, AnEditWindowDestroyedFirstLeavesTheControlSafe) {
  TEditBar t;
  TdxBarEditControl* control = t.Control(0);
  t.Open(control);
  ASSERT_TRUE(control->Focused());
  // Destroys the window behind the control's back. The control must notice, forget the handle and
  // count as closed, since any later use of the old handle would go to a window that no longer
  // exists.
  DestroyWindow(control->EditWindow());
  EXPECT_EQ(control->EditWindow(), nullptr);
  EXPECT_FALSE(control->Focused());
  EXPECT_EQ(control->GetText(), "");
  t.Open(control);  // nothing to open: no crash, no focus
  EXPECT_FALSE(control->Focused());
}

TEST(EditItem, OnAToolBarOnlyAShownCaptionTakesItsAccelerator) {
  TEditBar t;
  TdxBarItemLink* link = t.Bar->ItemLinks()->Items(0);
  EXPECT_TRUE(t.Edit->CanSelectByAccel(link));
  t.Edit->SetShowCaption(false);
  EXPECT_FALSE(t.Edit->CanSelectByAccel(link));
  EXPECT_TRUE(t.Edit->CanSelectByAccel(nullptr)) << "in a menu the caption always shows";
}

TEST(ComboItem, ItsListTracksThePointerStartsKeysAtTheTopAndUsesTheBarsFont) {
  TEditBar t;
  TdxBarEditControl* control = t.Control(1);
  TdxBarItemLink* link = t.Bar->ItemLinks()->Items(1);
  int uses = link->UseCount();
  t.Open(control);
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_F4, 1);
  HWND list = t.Combo->ListBox();
  ASSERT_TRUE(list && IsWindowVisible(list));
  EXPECT_TRUE(t.Combo->IsDroppedDown());
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)),
            static_cast<HFONT>(t.Bar->Control()->Canvas()->Font()->Handle()));
  // The frame is the look's drop-down border.
  RECT outer{}, inner{};
  GetWindowRect(list, &outer);
  GetClientRect(list, &inner);
  int border = t.Manager->GetPainterClass()->GetDropDownBorderWidth();
  EXPECT_GT(border, 0);
  // The difference between the whole window and its client area is the frame on both sides, so it
  // is twice the border the painter class gives.
  EXPECT_EQ(outer.right - outer.left - inner.right, 2 * border);
  EXPECT_EQ(outer.bottom - outer.top - inner.bottom, 2 * border);
  // Nothing selected: a key starts from the top row shown.
  ASSERT_EQ(t.Combo->ListSelection(), -1);
  // Page Down is sent with no row selected. The row it ends on depends on the page size, so the
  // check asks just that some row is selected.
  SendMessageW(list, WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_GE(t.Combo->ListSelection(), 0);
  // The row under the pointer is selected as it moves.
  RECT row{};
  SendMessageW(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&row));
  SendMessageW(list, WM_MOUSEMOVE, 0, MAKELPARAM(row.left + 2, (row.top + row.bottom) / 2));
  EXPECT_EQ(t.Combo->ListSelection(), 3);
  // The release takes the row and counts a use of the link.
  SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(row.left + 2, (row.top + row.bottom) / 2));
  EXPECT_FALSE(t.Combo->IsDroppedDown());
  EXPECT_EQ(t.Combo->ItemIndex(), 3);
  EXPECT_EQ(t.Combo->Text(), "Gamma");
  EXPECT_EQ(link->UseCount(), uses + 1);
}

TEST(ComboItem, TheButtonOpensTheListOnThePressAndAPressInTheListKeepsTheEditFocused) {
  TEditBar t;
  TdxBarEditControl* control = t.Control(1);
  TdxBarControl* window = t.Bar->Control();
  window->Repaint();
  RenderControl(window);  // painting places the box and its button
  TRect box = control->Bounds();
  // Three pixels in from the right edge and halfway down, which lies on the combo's button and not
  // on its edit box.
  TPoint button{box.Right - 3, (box.Top + box.Bottom) / 2};
  MouseDown(window, mbLeft, button);
  EXPECT_TRUE(control->Focused()) << "the edit opens with its list";
  EXPECT_TRUE(control->DroppedDown());
  HWND list = t.Combo->ListBox();
  ASSERT_TRUE(list && IsWindowVisible(list));
  MouseUp(window, mbLeft, button);
  EXPECT_TRUE(control->DroppedDown()) << "the release that follows the opening press leaves it open";
  // A press and release on a row: the edit keeps the focus until the row
  // is taken.
  RECT row{};
  SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  LPARAM at = MAKELPARAM(row.left + 3, (row.top + row.bottom) / 2);
  SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  // If the press moved the focus to the list, the edit would lose it and close, and the list with
  // it, before the release could take the row.
  EXPECT_EQ(GetFocus(), control->EditWindow());
  EXPECT_TRUE(control->DroppedDown());
  SendMessageW(list, WM_LBUTTONUP, 0, at);
  EXPECT_FALSE(control->DroppedDown());
  EXPECT_EQ(t.Combo->ItemIndex(), 1);
  EXPECT_EQ(t.Combo->Text(), "Beta");
  // An open list closes on the release over the button, not on the press.
  t.Open(control);
  MouseDown(window, mbLeft, button);
  ASSERT_TRUE(control->DroppedDown());
  MouseUp(window, mbLeft, button);
  // Each press here is followed by its release. The first pair opens the list and leaves it open;
  // in the second the press changes nothing and the release closes the list. The edit stays open,
  // so the user can go on typing.
  MouseDown(window, mbLeft, button);
  EXPECT_TRUE(control->DroppedDown());
  MouseUp(window, mbLeft, button);
  EXPECT_FALSE(control->DroppedDown());
  EXPECT_TRUE(control->Focused());
}

TEST(ComboItem, WithTheButtonHeldTheListTakesTheMouseUntilThePointerComesIn) {
  TEditBar t;
  TdxBarEditControl* control = t.Control(1);
  TdxBarControl* window = t.Bar->Control();
  window->Repaint();
  RenderControl(window);
  TRect box = control->Bounds();
  TPoint button{box.Right - 3, (box.Top + box.Bottom) / 2};
  // The left button is held through the press.
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_LBUTTON] = 0x80;
  // Mouse messages that are sent do not change the keyboard state, so the button is marked as held
  // by hand: the high bit says that a key is down. It affects this thread's state and is cleared
  // again before the last release.
  SetKeyboardState(keys);
  MouseDown(window, mbLeft, button);
  HWND list = t.Combo->ListBox();
  ASSERT_TRUE(list && IsWindowVisible(list));
  EXPECT_EQ(GetCapture(), list);
  // Released over the bar, outside the list: it stays open, nothing chosen.
  SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(-5, -5));
  // The point (-5, -5) lies outside the list, so the release takes no row. It still ends the
  // capture, because otherwise the list would go on receiving the mouse for the whole thread.
  EXPECT_TRUE(control->DroppedDown());
  EXPECT_NE(GetCapture(), list);
  EXPECT_EQ(t.Combo->ItemIndex(), -1);
  // Again, this time dragged into the list and released on a row.
  control->SetDroppedDown(false);
  MouseUp(window, mbLeft, button);
  MouseDown(window, mbLeft, button);
  // The capture is back with the list after the second press, so the drag starts from the same
  // state as the first time.
  ASSERT_EQ(GetCapture(), list);
  RECT row{};
  SendMessageW(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
  LPARAM at = MAKELPARAM(row.left + 3, (row.top + row.bottom) / 2);
  SendMessageW(list, WM_MOUSEMOVE, MK_LBUTTON, at);
  EXPECT_EQ(t.Combo->ListSelection(), 2);
  keys[VK_LBUTTON] = 0;
  SetKeyboardState(keys);
  SendMessageW(list, WM_LBUTTONUP, 0, at);
  EXPECT_FALSE(control->DroppedDown());
  EXPECT_EQ(t.Combo->Text(), "betamax");
}

TEST(ComboItem, OnMeasureItemSizesTheRowsAndOnDrawItemDrawsThemAndTheTextOnTheBar) {
  TEditBar t;
  struct TDrawn {
    int index;
    bool text;
    bool selected;
  };
  std::vector<TDrawn> drawn;
  // The height arrives with the default already in it; a handler that leaves it alone keeps it, so
  // only row 1 changes.
  t.Combo->OnMeasureItem = [](TdxBarCustomCombo*, int index, int& height) {
    if (index == 1) height = 30;
  };
  t.Combo->OnDrawItem = [&](TdxBarCustomCombo* sender, int index, TRect& rect, TOwnerDrawState state) {
    // DrawingText tells the two uses of the event apart: true for the text on the bar, false for a
    // row of the list.
    drawn.push_back({index, sender->DrawingText(), state.Contains(odSelected)});
    ASSERT_NE(sender->GetCanvas(), nullptr);
    sender->GetCanvas()->Brush()->SetColor(clLime);
    sender->GetCanvas()->FillRect(rect);
  };
  // The text on the bar: the chosen row, drawn by the handler.
  t.Combo->SetItemIndex(2);
  TdxBarEditControl* control = t.Control(1);
  auto picture = RenderControl(t.Bar->Control());
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().index, 2);
  EXPECT_TRUE(drawn.back().text);
  TRect box = ClientOnPicture(t.Bar->Control(), control->EditRect());
  // The handler fills its whole rectangle, so every pixel of the box has to be lime. One missing
  // would mean that the rectangle was too small or that the combo drew over it.
  EXPECT_EQ(CountColor(*picture, box, ColorToRGB(clLime)), box.Width() * box.Height());
  // The list: row 1 is taller, the list as high as its rows.
  t.Open(control);
  drawn.clear();
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_F4, 1);
  HWND list = t.Combo->ListBox();
  ASSERT_TRUE(list && IsWindowVisible(list));
  int row0 = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 1, 0), 30);
  RECT r{};
  GetWindowRect(list, &r);
  // Rows 0, 2 and 3 have the default height and row 1 has 30, with 4 for the frame. A list sized
  // as four equal rows would cut off or overshoot the last one.
  EXPECT_EQ(r.bottom - r.top, 4 + 3 * row0 + 30);
  // Forces the list to paint at once, so that the handler has run before the records are looked
  // at.
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_GE(drawn.size(), 4u);
  bool selectedRowSeen = false;
  for (const TDrawn& d : drawn) {
    EXPECT_FALSE(d.text);
    // A row may be drawn more than once, and the state of its last drawing counts.
    if (d.index == 2) selectedRowSeen = d.selected;
  }
  EXPECT_TRUE(selectedRowSeen) << "the row of the text is drawn selected";
}

TEST(EditItem, LosingTheFocusElsewhereClosesTheEditAndLeavesMenuMode) {
  TEditBar t;
  TdxBarEditControl* control = t.Control(0);
  TdxBarControl* window = t.Bar->Control();
  t.Open(control);
  ASSERT_TRUE(control->Focused());
  window->SetActive(true);  // in menu mode, as after F10 and Right
  SetFocus(t.Form->Handle());
  EXPECT_FALSE(control->Focused());
  EXPECT_FALSE(window->Active());
  EXPECT_EQ(TCustomdxBarControl::ActiveBarControl(), nullptr);
}

TEST(EditItem, TheEditWindowIsStyledByTheLookAndShowsTextSetWhileItIsOpen) {
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    bool multiLine;
    bool reportsSetText;
  } cases[] = {
      {"standard", bmsStandard, false, false},
      {"flat", bmsFlat, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEditBar t;
    t.Manager->SetStyle(c.style);
    PumpMessages();
    // Fetched after the change of style and the pump, so that the control looked at is the one
    // made for the new look.
    TdxBarEditControl* control = t.Control(0);
    ASSERT_TRUE(control && control->EditWindow());
    EXPECT_EQ((GetWindowLongW(control->EditWindow(), GWL_STYLE) & ES_MULTILINE) != 0, c.multiLine);
    t.Open(control);
    ASSERT_TRUE(control->Focused());
    if (c.multiLine) {
      // The text keeps 2 pixels further inside than an edit's own.
      RECT format{}, client{}, plain{};
      SendMessageW(control->EditWindow(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
      GetClientRect(control->EditWindow(), &client);
      // A plain multi-line edit of the same size and, below, the same font serves as the measure.
      // Whatever margin the system gives is then in both, and the difference left is the look's
      // own 2 pixels on each side.
      HWND other = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_MULTILINE | ES_AUTOHSCROLL, 0, 0, client.right,
                                   client.bottom, t.Form->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
      SendMessageW(other, WM_SETFONT, SendMessageW(control->EditWindow(), WM_GETFONT, 0, 0), 0);
      SendMessageW(other, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&plain));
      DestroyWindow(other);
      EXPECT_EQ(format.left, plain.left + 2);
      EXPECT_EQ(format.right, plain.right - 2);
    }
    t.Log.clear();
    t.Edit->SetText("from the program");
    EXPECT_EQ(control->GetText(), "from the program");
    EXPECT_TRUE(control->Focused());
    // Setting the text from the program shows it in the open edit in both looks, but the flat one
    // also reports it once through OnCurChange. The log is cleared before, so nothing earlier is
    // counted.
    EXPECT_EQ(std::count(t.Log.begin(), t.Log.end(), "typing from the program"), c.reportsSetText ? 1 : 0);
    DWORD from = 0, to = 0;
    SendMessageW(control->EditWindow(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    // "from the program" has 16 characters, so a selection from 0 to 16 covers it all, and the
    // next character typed would replace it.
    EXPECT_EQ(to, 16u) << "the new text is selected";
  }
}

TEST(ComboItem, WithoutItsEditorTheBoxOpensTheListAndShowsTheRowSteppedTo) {
  TEditBar t;
  t.Combo->SetShowEditor(false);
  t.Combo->SetItemIndex(0);
  std::vector<int> textRows;
  t.Combo->OnDrawItem = [&](TdxBarCustomCombo* sender, int index, TRect&, TOwnerDrawState) {
    if (sender->DrawingText()) textRows.push_back(index);
  };
  TdxBarEditControl* control = t.Control(1);
  TdxBarControl* window = t.Bar->Control();
  window->Repaint();
  RenderControl(window);
  EXPECT_EQ(control->EditRect().Width(), 0) << "no edit window shows";
  // A press anywhere on the box drops the list.
  TRect box = control->Bounds();
  // Taken from the item's bounds and not from the edit box, whose width is 0 here; that is also
  // why Open cannot be used.
  TPoint centre{(box.Left + box.Right) / 2 + 10, (box.Top + box.Bottom) / 2};
  MouseDown(window, mbLeft, centre);
  MouseUp(window, mbLeft, centre);
  EXPECT_TRUE(control->DroppedDown());
  ASSERT_TRUE(control->Focused());
  EXPECT_TRUE(GetWindowLongW(control->EditWindow(), GWL_STYLE) & ES_READONLY) << "nothing can be typed";
  // With the list closed, Down steps to the next row and the box shows it.
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_F4, 1);
  ASSERT_FALSE(control->DroppedDown());
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_DOWN, 1);
  textRows.clear();
  RenderControl(window);
  ASSERT_FALSE(textRows.empty());
  // The box shows the row stepped to although it is not taken yet. The records are emptied before
  // the rendering, so the last entry comes from that drawing.
  EXPECT_EQ(textRows.back(), 1);
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(t.Combo->ItemIndex(), 1);
}

TEST(ComboItem, KeysMovingThroughTheOpenListShowEachRowInTheEdit) {
  TEditBar t;
  TdxBarEditControl* control = t.Control(1);
  t.Open(control);
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_F4, 1);
  ASSERT_TRUE(control->DroppedDown());
  std::vector<std::string> shown;
  for (int i = 0; i < 3; ++i) {
    SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_DOWN, 1);
    shown.push_back(control->GetText());
  }
  // Nothing selected: the top row is taken as the start, the key moves on.
  EXPECT_EQ(shown, (std::vector<std::string>{"Beta", "betamax", "Gamma"}));
  // The edit already shows "Gamma" at this point while the item still has its old, empty text: the
  // two are joined when Enter stores the row.
  EXPECT_EQ(t.Combo->Text(), "") << "nothing is taken before Enter";
  SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(t.Combo->ItemIndex(), 3);
}

TEST(EditItem, ASystemKeyClosesTheEditAndReachesTheBarsShortcutsButShiftF10StaysSwallowed) {
  struct TCase {
    bool shift;
    int clicks;
  } cases[] = {{false, 1}, {true, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.shift ? "Shift+F10" : "F10");
    TEditBar t;
    auto* button = new TdxBarButton(t.Form.get());
    button->SetShortCut(VK_F10);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    t.Bar->ItemLinks()->Add(button);
    PumpMessages();
    TdxBarEditControl* control = t.Control(0);
    t.Open(control);
    ASSERT_TRUE(control->Focused());
    BYTE keys[256]{};
    GetKeyboardState(keys);
    BYTE saved = keys[VK_SHIFT];
    keys[VK_SHIFT] = c.shift ? 0x80 : 0;
    // A sent key message says nothing about Shift, so the thread's key state is set for the call
    // and restored right after it.
    SetKeyboardState(keys);
    LRESULT r = SendMessageW(control->EditWindow(), WM_SYSKEYDOWN, VK_F10, 1);
    keys[VK_SHIFT] = saved;
    SetKeyboardState(keys);
    EXPECT_EQ(r, 0);
    EXPECT_FALSE(control->Focused()) << "the edit closes first";
    EXPECT_EQ(TCustomdxBarControl::ActiveBarControl(), nullptr);
    // The edit closes in both cases, but only plain F10 goes on to the button's shortcut.
    // Shift+F10 is answered with 0 and goes no further.
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST(EditItem, AltGoingDownLeavesTheEditOpen) {
  TEditBar t;
  TdxBarEditControl* control = t.Control(0);
  t.Open(control);
  ASSERT_TRUE(control->Focused());
  // Alt alone also arrives as a system key. In the last parameter the low word is a repeat count
  // of 1 and bit 29 says that Alt is down. It must not close the edit as F10 does, since Alt may
  // be the start of a combination.
  SendMessageW(control->EditWindow(), WM_SYSKEYDOWN, VK_MENU, 0x20000001);
  EXPECT_TRUE(control->Focused());
  EXPECT_EQ(GetFocus(), control->EditWindow());
}

TEST(EditItem, ClosingGivesTheFocusBackToTheWindowThatHadItElseToTheForm) {
  struct TCase {
    const char* name;
    bool hideBefore;  // the window that had the focus is hidden meanwhile
  } cases[] = {{"back where it was", false}, {"to the form", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEditBar t;
    // Takes the focus before the edit is opened, which makes it the window the closing should
    // return to.
    HWND other = t.FocusOtherEdit();
    TdxBarEditControl* control = t.Control(0);
    t.Open(control);
    ASSERT_TRUE(control->Focused());
    // A hidden window is no use as a place for the focus, so the closing has to check this when it
    // hands the focus back, not when it remembers the window.
    if (c.hideBefore) ShowWindow(other, SW_HIDE);
    SendMessageW(control->EditWindow(), WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_FALSE(control->Focused());
    EXPECT_EQ(GetFocus(), c.hideBefore ? t.Form->Handle() : other);
    DestroyWindow(other);
  }
}

TEST(EditItem, FocusComingBackIntoTheCustomizingWindowFindsItInFrontAndLeavesItOrdinary) {
  TEditBar t;
  t.Manager->SetCustomizingMode(true);
  TCustomForm* customizing = dxBarGetCustomizingForm();
  ASSERT_NE(customizing, nullptr);
  customizing->Show();
  SetFocus(customizing->Handle());
  PumpMessages();
  TdxBarEditControl* control = t.Control(0);
  t.Bar->Control()->Repaint();
  RenderControl(t.Bar->Control());
  // The edit is opened directly instead of through Open, whose mouse click would meet the bar in
  // customizing mode.
  control->SetFocused(true);
  ASSERT_TRUE(control->Focused());
  static HWND watched = nullptr;
  // Stays at -1 when the customizing window never gets the focus, so that this is told apart from
  // getting it while not topmost, which gives 0.
  static int topmostAtFocus = -1;
  watched = customizing->Handle();
  topmostAtFocus = -1;
  HHOOK hook = SetWindowsHookExW(
      WH_CALLWNDPROC,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        auto* m = reinterpret_cast<CWPSTRUCT*>(l);
        // The focus may go to the window itself or to a control in it. The hook runs before the
        // window handles the message, so the style read here is the one in force when the focus
        // arrives.
        if (code >= 0 && m->message == WM_SETFOCUS && (m->hwnd == watched || IsChild(watched, m->hwnd)))
          topmostAtFocus = (GetWindowLongW(watched, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        return CallNextHookEx(nullptr, code, w, l);
      },
      nullptr, GetCurrentThreadId());
  control->SetFocused(false);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(topmostAtFocus, 1);
  EXPECT_TRUE(GetFocus() == watched || IsChild(watched, GetFocus()));
  // (Whether it is ordinary again afterwards is not checked: Wine keeps an
  // owned window topmost once it was.)
  t.Manager->SetCustomizingMode(false);
}

TEST(EditItem, AClosedEditLosingTheFocusOutOfItsToolBarTakesTheBarOutOfMenuMode) {
  struct TCase {
    const char* name;
    bool toToolBar;
    bool activeAfter;
  } cases[] = {{"to the tool bar", true, true}, {"elsewhere", false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEditBar t;
    TdxBarEditControl* control = t.Control(0);
    TdxBarControl* window = t.Bar->Control();
    ASSERT_FALSE(control->Focused());
    window->SetActive(true);  // in menu mode, as after F10
    // The focus goes to the edit's window without the control being opened, so what follows is
    // handled by a control that does not count as focused.
    SetFocus(control->EditWindow());
    SetFocus(c.toToolBar ? window->Handle() : t.Form->Handle());
    EXPECT_EQ(window->Active(), c.activeAfter);
    // Menu mode is left by hand, because in the first case the bar is still active and would
    // otherwise be destroyed in that state.
    window->SetActive(false);
  }
}

// The name edit of a link's customizing popup, opened while the focus is in
// the customizing window: the key that closes it gives the focus back there,
// which activates that window and so closes the popup, freeing the edit's
// control inside its own closing. The typed name still reaches the link.
TEST(EditItem, TheCustomizingPopupsNameEditClosesSafelyWhenTheFocusGoingBackClosesThePopup) {
  struct TCase {
    const char* name;
    WPARAM key;  // none: the popup closes under the open edit
    const char* caption;
  } cases[] = {{"Enter", VK_RETURN, "Snip"},
               {"Tab", VK_TAB, "Snip"},
               {"Escape", VK_ESCAPE, "&Save"},
               {"the popup closed", 0, "&Save"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEditBar t;
    auto* save = new TdxBarButton(t.Form.get());
    save->SetBarManager(t.Manager);
    save->SetCaption("&Save");
    TdxBarItemLink* link = t.Bar->ItemLinks()->Add(save);
    PumpMessages();
    // The popup closes through the activation moving to the customizing
    // window.
    dxBarFollowActivation() = true;
    t.Manager->SetCustomizingMode(true);
    TCustomForm* customizing = dxBarGetCustomizingForm();
    ASSERT_NE(customizing, nullptr);
    customizing->Show();
    SetFocus(customizing->Handle());
    PumpMessages();
    bool opened = false, popupClosed = false;
    t.Manager->OnShowCustomizingPopup = [&](TdxBarManager*, TdxBarItemLinks*) {
      // Run later, once the popup is up: the event comes while it is being shown. The locals
      // caught by reference are still there, since the popup is opened by the messages sent below,
      // and the handler is taken off after them.
      RunLater([&] {
        TdxBarToolsPopup* popup = TdxBarToolsPopup::Current();
        TdxBarSubMenuControl* menu = popup ? popup->GetSubMenuControl() : nullptr;
        ASSERT_NE(menu, nullptr);
        TdxBarEditControl* control = nullptr;
        for (int i = 0; i < menu->ItemControlCount(); ++i)
          if (menu->ItemControls(i)->GetCaption() == "&Name:")
            control = dynamic_cast<TdxBarEditControl*>(menu->ItemControls(i));
        ASSERT_NE(control, nullptr);
        RenderControl(menu);  // painting places the edit box
        control->ControlClick(false);
        opened = control->Focused() && GetFocus() == control->EditWindow();
        // The handle is copied because the key may free the control during its own handling; after
        // the send neither the control nor the menu may be read.
        HWND editWindow = control->EditWindow();
        SetWindowTextW(editWindow, L"Snip");
        if (c.key)
          SendMessageW(editWindow, WM_KEYDOWN, c.key, 1);
        else
          menu->CloseAll();
        // IsAlive looks the pointer up instead of using it, so asking about a menu that has been
        // freed is allowed. A menu that is still open is closed, so that a failure does not leave
        // the popup behind.
        popupClosed = !TCustomdxBarControl::IsAlive(menu);
        if (!popupClosed) menu->CloseAll();
      });
    };
    const TRect& r = link->Control()->Bounds();
    TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    TFaultCount faults;
    SendMessageW(t.Bar->Control()->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.X, p.Y));
    SendMessageW(t.Bar->Control()->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
    t.Manager->OnShowCustomizingPopup = nullptr;
    EXPECT_EQ(faults.Faults(), 0);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(popupClosed) << "the focus going back closed the popup";
    // Enter and Tab store "Snip" in the link even though the popup is gone by then. Escape and a
    // popup closed from outside leave the caption as it was.
    EXPECT_EQ(link->GetCaption(), c.caption);
    if (c.key) {
      HWND focus = GetFocus();
      EXPECT_TRUE(focus == customizing->Handle() || IsChild(customizing->Handle(), focus)) << "the focus went back";
    }
    t.Manager->SetCustomizingMode(false);
    // The popup's own items are freed here; the function skips those whose links still have a
    // control.
    dxBarFreeTemporaryItems();
  }
}

// Whatever the focus hand-back runs may free the control of the edit being
// closed, or its item with it: the closing goes on without either, and the
// typed text still reaches an item that stays.
TEST(EditItem, ClosingSurvivesTheFocusHandBackFreeingTheControlOrTheItem) {
  struct TCase {
    const char* name;
    bool itemGoes;
    WPARAM key;
    const char* text;  // the item's text afterwards
  } cases[] = {{"the controls rebuilt, Enter", false, VK_RETURN, "typed"},
               {"the controls rebuilt, Tab", false, VK_TAB, "typed"},
               {"the controls rebuilt, Escape", false, VK_ESCAPE, "kept"},
               {"the item freed, Enter", true, VK_RETURN, nullptr},
               {"the item freed, Escape", true, VK_ESCAPE, nullptr}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEditBar t;
    // The closing stores the typed text itself too.
    t.Manager->SetAlwaysSaveText(true);
    t.Edit->SetText("kept");
    HWND other = t.FocusOtherEdit();
    TdxBarEditControl* control = t.Control(0);
    t.Open(control);
    ASSERT_TRUE(control->Focused());
    SetWindowTextW(control->EditWindow(), L"typed");
    static HWND watched = nullptr;
    static std::function<void()> onFocus;
    watched = other;
    // Runs in the middle of the closing, when the focus arrives at the other window. Depending on
    // the case it frees the item, or has the bar make its item controls anew, so that the control
    // being closed is gone.
    onFocus = [&] {
      if (c.itemGoes) {
        delete t.Edit;
        t.Edit = nullptr;
      } else {
        t.Bar->Control()->RebuildItemControls();
      }
    };
    HHOOK hook = SetWindowsHookExW(
        WH_CALLWNDPROC,
        [](int code, WPARAM w, LPARAM l) -> LRESULT {
          auto* m = reinterpret_cast<CWPSTRUCT*>(l);
          if (code >= 0 && m->message == WM_SETFOCUS && m->hwnd == watched && onFocus) {
            // Moved out and cleared before it runs, because what it does may cause further focus
            // messages; a second run would delete the item twice.
            auto run = std::move(onFocus);
            onFocus = nullptr;
            run();
          }
          return CallNextHookEx(nullptr, code, w, l);
        },
        nullptr, GetCurrentThreadId());
    TFaultCount faults;
    SendMessageW(control->EditWindow(), WM_KEYDOWN, c.key, 1);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(faults.Faults(), 0);
    // An empty function means the hook has run it. If it had not, the checks below would pass
    // without anything having been freed during the closing. It is cleared after that because it
    // is static and refers to locals of this round.
    bool ran = !onFocus;
    onFocus = nullptr;
    EXPECT_TRUE(ran) << "the focus went back to the window that had it";
    EXPECT_EQ(GetFocus(), other);
    if (c.text) {
      EXPECT_EQ(t.Edit->Text(), c.text);
      // The control is looked up again: the pointer from before the key belongs to the control
      // that the rebuilding replaced.
      EXPECT_FALSE(t.Control(0)->Focused());
    }
    DestroyWindow(other);
  }
}
