// The drop-down editor: button widths and layout, pressing and clicking
// buttons by mouse, opening and closing its popup by buttons and keys,
// and where the popup goes.
#include "inplace/editors/dropdownedit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "inplace/container/popupcontrol.h"
#include "inplace/drawing/workarea.h"
#include "opencontainer.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

namespace {

// A drop-down editor with a plain popup of its own that records what
// happens to it.
class TPopupEdit : public TdxInplaceDropDownEdit {
public:
  // The popup gets the same owner as the editor and is held by a raw pointer, since this class
  // never deletes it itself.
  explicit TPopupEdit(TComponent* owner) : TdxInplaceDropDownEdit(owner), Popup(new TdxInplacePopupControl(owner)) {
    Popup->SetIsPopup(true);
    Popup->SetOwnerEdit(this);
    // A width of 60 is less than the 150-pixel rectangle the fixture opens the editor in, so the
    // popup starts out narrower than the editor it drops from.
    Popup->SetBounds(0, 0, 60, 80);
  }
  void DropDown() override {
    // The popup is placed before it is shown: the later SetWindowPos passes SWP_NOMOVE and
    // SWP_NOSIZE, so the bounds that SetPopupBounds gives it are the ones that appear on the
    // screen.
    DoEditButtonClick();
    SetPopupBounds(Popup, true);
    SetActiveList(Popup);
    SetListVisible(true);
    // Shown without taking the focus: the keys stay with the editor.
    SetWindowPos(Popup->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Counts calls rather than a state, so a test can tell a popup opened a second time from one
    // that simply stayed open.
    ++Opened;
  }
  void CloseUp(bool accept) override {
    // A call while nothing is open records nothing, so Closes holds real closings alone and tests
    // may call CloseUp as a clean-up without knowing whether the popup ever opened.
    if (!ListVisible()) return;
    Closes.push_back(accept);
    Popup->ClosePopup(accept);
  }
  // Replaces the inherited handling and just notes the index, so Clicks shows which button was
  // clicked and how often.
  void DoButtonClick(int index) override { Clicks.push_back(index); }
  using TdxInplaceDropDownEdit::SetRouteKeysToList;
  TdxInplacePopupControl* Popup;
  int Opened = 0;
  std::vector<bool> Closes;
  std::vector<int> Clicks;
};

class DropDownEdit : public THostedEditorTest<TPopupEdit> {
protected:
  void SetUp() override {
    // The base fixture has to run first, because the editor used on the next line comes from it.
    THostedEditorTest::SetUp();
    Edit->ShowEdit(Rect(10, 10, 160, 32));
    PumpMessages();
  }
  // The middle of button 0 in screen coordinates.
  TPoint ButtonCentre() {
    // The layout is computed afresh on each call, from the editor's current style and size,
    // instead of being remembered from an earlier one.
    std::unique_ptr<TdxEditViewData> vd(Edit->CreateViewData(false));
    TdxEditDrawInfo di;
    Edit->CalcDrawInfo(vd.get(), false, di);
    auto* data = static_cast<TdxDropDownEditViewData*>(vd.get());
    std::array<TRect, dxMaxEditButtons> rects{};
    dxCalcEditButtonRects(di, data->Buttons, data->ButtonCount, rects);
    RECT w;
    GetWindowRect(Edit->Handle(), &w);
    // The button rectangles count from the corner of the whole window, not of its client area, so
    // the window's screen origin is added. With a window at 100 and a button from 130 to 150 the
    // result is 240.
    return TPoint{w.left + (rects[0].Left + rects[0].Right) / 2, w.top + (rects[0].Top + rects[0].Bottom) / 2};
  }
  LPARAM At(TPoint p) { return MAKELPARAM(p.X, p.Y); }
  // Hit-tests and presses at a screen point, as the system would.
  void PressAt(TPoint p) {
    // The editor's own hit test supplies the code sent with the press. A hit test that fails to
    // recognise the button therefore makes the press fail as well, as it would with a real mouse.
    const LRESULT hit = SendMessageW(Edit->Handle(), WM_NCHITTEST, 0, At(p));
    SendMessageW(Edit->Handle(), WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), At(p));
  }
  void MoveTo(TPoint p) {
    // The real cursor moves along with the message, so code that asks the system for the cursor
    // position sees the same point.
    SetCursorPos(p.X, p.Y);
    const TPoint client = Edit->ScreenToClient(p);
    // After a press the editor holds the capture, so moves arrive as client messages even over the
    // non-client button. MK_LBUTTON says that the button is still held down.
    SendMessageW(Edit->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.X, client.Y));
  }
  void ReleaseAt(TPoint p) {
    const TPoint client = Edit->ScreenToClient(p);
    SendMessageW(Edit->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(client.X, client.Y));
  }
};

TEST_F(DropDownEdit, ButtonWidthsFollowKindAndStyle) {
  TBitmap glyph;
  glyph.SetSize(16, 10);
  struct Case {
    const char* name;
    bool withGlyph;
    TdxEditButtonViewStyle style;
    // A 16-pixel glyph gains 4 pixels in 3-D, 3 when flat or simple and 2 when hot flat. The arrow
    // takes the width of a system scroll bar, less 1 when flat, so its expected width is read from
    // the system.
    int width;
  } cases[] = {
      {"glyph, 3-D", true, bts3D, 20},
      {"glyph, flat", true, btsFlat, 19},
      {"glyph, simple", true, btsSimple, 19},
      {"glyph, hot flat", true, btsHotFlat, 18},
      {"arrow, 3-D", false, bts3D, GetSystemMetrics(SM_CXVSCROLL)},
      {"arrow, flat", false, btsFlat, GetSystemMetrics(SM_CXVSCROLL) - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetButtonGlyph(c.withGlyph ? &glyph : nullptr);
    Edit->Style()->SetButtonStyle(c.style);
    std::unique_ptr<TdxEditViewData> vd(Edit->CreateViewData(false));
    auto* data = static_cast<TdxDropDownEditViewData*>(vd.get());
    TdxEditDrawInfo di;
    Edit->CalcDrawInfo(vd.get(), false, di);
    ASSERT_EQ(data->ButtonCount, 1);
    EXPECT_EQ(data->Buttons[0].Kind, c.withGlyph ? bkGlyph : bkDown);
    EXPECT_EQ(data->Buttons[0].Width, c.width);
    TdxEditDrawInfo plain;
    // The qualified call bypasses the drop-down's override and lays out the same view data as a
    // plain mask editor. The distance between the two right edges is thus the space given up to
    // the button, 20 pixels for the 3-D glyph.
    Edit->TdxInplaceMaskEdit::CalcDrawInfo(vd.get(), false, plain);
    EXPECT_EQ(plain.ClientRect.Right - di.ClientRect.Right, c.width) << "the text never runs under the button";
  }
  TBitmap empty;
  // A bitmap without a size is a different input from the null pointer used in the loop, but has
  // to end in the same state.
  Edit->SetButtonGlyph(&empty);
  std::unique_ptr<TdxEditViewData> vd(Edit->CreateViewData(false));
  EXPECT_EQ(static_cast<TdxDropDownEditViewData*>(vd.get())->ButtonGlyph, nullptr) << "an empty glyph frees it";
}

TEST_F(DropDownEdit, HiddenInactiveButtonsLeaveTheWholeWidthToTheText) {
  // A second editor is needed because the fixture's own one has already been shown, and the style
  // tested here hides buttons on inactive editors.
  auto* idle = new TdxInplaceDropDownEdit(Container);  // neither hot nor focused
  idle->SetParent(Container);
  idle->Style()->SetButtonTransparence(ebtHideInactive);
  std::unique_ptr<TdxEditViewData> vd(idle->CreateViewData(false));
  TdxEditDrawInfo di, plain;
  idle->CalcDrawInfo(vd.get(), false, di);
  idle->TdxInplaceMaskEdit::CalcDrawInfo(vd.get(), false, plain);
  EXPECT_EQ(static_cast<TdxDropDownEditViewData*>(vd.get())->ButtonCount, 0);
  EXPECT_EQ(di.ClientRect, plain.ClientRect);
}

TEST_F(DropDownEdit, AButtonClicksOnlyWhenReleasedOverIt) {
  struct Case {
    const char* name;
    // The two flags describe the path between press and release; comeBack matters after leave
    // alone, as the pointer is otherwise still on the button.
    bool leave, comeBack;
    size_t clicks;
  } cases[] = {
      {"released over it", false, false, 1},
      {"released elsewhere", true, false, 0},
      {"moved back before releasing", true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Clicks.clear();
    const TPoint button = ButtonCentre();
    // Client point 2, 2 lies in the text area at the left, inside the editor but off the button.
    const TPoint away = Edit->ClientToScreen(TPoint{2, 2});
    PressAt(button);
    // Buttons count from 0 and -1 means none, so the first button reads as 0 while held.
    EXPECT_EQ(Edit->PressedButton(), 0);
    EXPECT_EQ(GetCapture(), Edit->Handle());
    if (c.leave) MoveTo(away);
    if (c.comeBack) MoveTo(button);
    ReleaseAt(c.leave && !c.comeBack ? away : button);
    EXPECT_EQ(Edit->PressedButton(), -1);
    EXPECT_EQ(Edit->Clicks.size(), c.clicks);
    PumpMessages();  // the posted drop-down request
    // Closes the popup a completed click has opened. Left open, it would turn the next case's
    // press into a cancel.
    Edit->CloseUp(false);
    PumpMessages();
  }
}

TEST_F(DropDownEdit, ThePopupOpensBelowAndPressingAgainCancelsIt) {
  int buttonClicks = 0, dropDowns = 0;
  Edit->OnEditButtonClick = [&](TObject*) { ++buttonClicks; };
  Edit->OnDropDown = [&](TObject*) { ++dropDowns; };
  PressAt(ButtonCentre());
  ReleaseAt(ButtonCentre());
  // The click merely posts the request to open, so without this the popup would still be closed at
  // the checks below.
  PumpMessages();
  ASSERT_EQ(Edit->Opened, 1) << "the request is posted, then served";
  EXPECT_TRUE(Edit->IsPopupActive());
  EXPECT_EQ(buttonClicks, 1);
  EXPECT_EQ(dropDowns, 1);
  RECT edit, popup;
  GetWindowRect(Edit->Handle(), &edit);
  GetWindowRect(Edit->Popup->Handle(), &popup);
  // Two pixels of overlap with the editor's bottom edge are allowed.
  EXPECT_GE(popup.top, edit.bottom - 2) << "below the editor";
  EXPECT_GE(popup.right - popup.left, 60) << "widened to the editor";
  PressAt(ButtonCentre());
  ReleaseAt(ButtonCentre());
  PumpMessages();
  // Comparing the whole vector checks two things at once: there was exactly one closing, and it
  // did not accept.
  EXPECT_EQ(Edit->Closes, std::vector<bool>{false});
  EXPECT_EQ(Edit->Opened, 1) << "not opened again";
  EXPECT_FALSE(Edit->ListVisible());
}

TEST_F(DropDownEdit, KeysOpenAndCloseThePopup) {
  struct Case {
    const char* name;
    uint16_t key;
    TShiftState shift;
    int opened;
    std::vector<bool> closes;
  } cases[] = {
      {"F4 opens", VK_F4, {}, 1, {}},
      {"Alt+Down opens", VK_DOWN, TShiftState{ssAlt}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The editor is shared by all cases, so counts left by the previous one would spoil the
    // comparison.
    Edit->Opened = 0;
    Edit->Closes.clear();
    PressKey(c.key, c.shift);
    EXPECT_EQ(Edit->Opened, c.opened);
    Edit->CloseUp(false);
    PumpMessages();
  }
  struct Closing {
    const char* name;
    uint16_t key;
    bool accept;
  } closing[] = {{"F4 closes accepting", VK_F4, true}, {"Enter accepts", VK_RETURN, true},
                 {"Esc cancels", VK_ESCAPE, false}};
  for (const Closing& c : closing) {
    SCOPED_TRACE(c.name);
    Edit->SetEditValue(Variant(std::string("abc")));
    // An empty selection at the end of the text means that a stray character would be added to
    // "abc" and show up in the last check.
    Edit->SetSelection(3, 3);
    PressKey(VK_F4);
    ASSERT_TRUE(Edit->ListVisible());
    // Cleared after opening, so that just the key under test can contribute an entry.
    Edit->Closes.clear();
    PressKey(c.key);
    // A character message made from the key waits in the queue. It has to be delivered before the
    // text is compared, or a leak into the editor would go unseen.
    PumpMessages();
    EXPECT_EQ(Edit->Closes, std::vector<bool>{c.accept});
    EXPECT_FALSE(Edit->ListVisible());
    EXPECT_EQ(Edit->GetText(), "abc") << "no character of the key reached the text";
  }
}

TEST_F(DropDownEdit, ThePopupFollowsTheAlignmentAndStaysOnTheWorkArea) {
  // At 200 pixels the popup is wider than the 150-pixel editor, so the three alignments give
  // different left edges and any narrowing would show.
  Edit->Popup->SetBounds(0, 0, 200, 50);
  RECT edit;
  GetWindowRect(Edit->Handle(), &edit);
  struct Case {
    const char* name;
    TAlignment alignment;
    // The left edge before any correction for the screen. For an editor from 300 to 450 these are
    // 300 for left, 250 for right and 275 for centre.
    int left;
  } cases[] = {
      {"left", taLeftJustify, edit.left},
      {"right", taRightJustify, edit.right - 200},
      {"centre", taCenter, (edit.left + edit.right) / 2 - 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetPopupAlignment(c.alignment);
    Edit->SetPopupBounds(Edit->Popup, false);
    TPoint expected{c.left, edit.bottom};
    // The expected point gets the same work area correction, so the test does not depend on where
    // the form happens to stand.
    dxAdjustPopupPosition(expected, 200, 50, edit.bottom - edit.top);
    EXPECT_EQ(Edit->Popup->Left(), expected.X);
    EXPECT_EQ(Edit->Popup->Width(), 200) << "never narrowed";
  }
}

TEST_F(DropDownEdit, ThePopupBorderFollowsTheBorderStyleStandalone) {
  auto form = MakeForm<TForm>();
  auto* edit = new TdxInplaceDropDownEdit(form.get());
  struct Case {
    TdxEditBorderStyle border;
    TdxPopupBorder popup;
  } cases[] = {{xbsSingle, pbSingle}, {xbs3D, pbSingle}, {xbsFlat, pbFlat}, {xbsNone, pbFrame3D},
               {xbsThick, pbFrame3D}};
  for (const Case& c : cases) {
    edit->Style()->SetBorderStyle(c.border);
    EXPECT_EQ(edit->GetPopupBorder(), c.popup) << static_cast<int>(c.border);
  }
  // The loop ends on a style that gives pbFrame3D, so reading pbFlat afterwards proves that a
  // border set explicitly wins over the style.
  edit->SetPopupBorder(pbFlat);
  EXPECT_EQ(edit->GetPopupBorder(), pbFlat);
  EXPECT_EQ(Edit->GetPopupBorder(), pbFrame3D) << "in place the container decides";
}

} // namespace
