// The drop-down editor: its settings, opening and closing by keys, the
// button and typing, the popup's size and place, resizing by the user and
// where the chosen size is kept.
#include "editors/dropdown/dropdownedit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/dropdown/editpopupwindow.h"
#include "editors/viewinfo/editviewinfo.h"
#include "lookandfeel/classes/windowhelpers.h"
#include "platform/controls/application.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/layeredwindow.h"
#include "platform/graphics/bitmap.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

// A drop-down editor whose popup content is a fixed size.
class TTestDropDownEdit : public TcxCustomDropDownEdit {
  DECLARE_CLASS(TTestDropDownEdit, TcxCustomDropDownEdit)
public:
  using TcxCustomDropDownEdit::TcxCustomDropDownEdit;
  // Setting Droppable to false lets a test try an opening that is refused for lack of content.
  bool CanDropDown() override { return Droppable; }
  // A fixed size lets SizeAndPlace expect exact numbers: 180 and 90 plus the popup's borders.
  TSize GetPopupContentSize() override { return {180, 90}; }
  bool Droppable = true;
};
IMPLEMENT_CLASS(TTestDropDownEdit)

// Properties whose popup takes the focus while it is open.
class TTestCapturingProperties : public TcxCustomDropDownEditProperties {
  DECLARE_CLASS(TTestCapturingProperties, TcxCustomDropDownEditProperties)
public:
  using TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties;
  bool PopupWindowCapturesFocus() const override { return true; }
};
IMPLEMENT_CLASS(TTestCapturingProperties)

class TTestCapturingDropDownEdit : public TTestDropDownEdit {
  DECLARE_CLASS(TTestCapturingDropDownEdit, TTestDropDownEdit)
public:
  using TTestDropDownEdit::TTestDropDownEdit;
  // The editor's properties are made from this class, which is how PopupWindowCapturesFocus
  // returns true for this editor alone.
  TClass GetPropertiesClass() const override { return &TTestCapturingProperties::StaticClass(); }
};
IMPLEMENT_CLASS(TTestCapturingDropDownEdit)

namespace {

// Checks how the width and height setters work with their minimums, whichever of the two is set
// first, and then the defaults of untouched properties.
TEST(DropDownEditProperties, PopupSizesAndMinimums) {
  struct Case {
    const char* name;
    int minWidth;
    int width;
    int expectedWidth;
  };
  const Case cases[] = {
      {"below the minimum: raised", 100, 50, 100},
      {"0 stays: the editor's width", 100, 0, 0},
      {"negative becomes 0", 100, -5, 0},
      {"above the minimum: kept", 100, 150, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxCustomDropDownEditProperties p(nullptr);
    // The minimum goes in first, so the width setter has to apply it: 50 against 100 becomes 100.
    // The value 0 is exempt, because it stands for the editor's width.
    p.SetPopupMinWidth(c.minWidth);
    p.SetPopupWidth(c.width);
    EXPECT_EQ(p.PopupWidth(), c.expectedWidth);
  }
  TcxCustomDropDownEditProperties p(nullptr);
  p.SetPopupHeight(40);
  // The height is already 40 here; a negative minimum is stored as 0 and so cannot raise it.
  p.SetPopupMinHeight(-3);
  EXPECT_EQ(p.PopupMinHeight(), 0);
  // A new minimum re-applies the size.
  p.SetPopupMinHeight(60);
  // Raising the minimum from 0 to 60 lifts the stored height of 40 with it, without another call
  // to SetPopupHeight.
  EXPECT_EQ(p.PopupHeight(), 60);
  p.SetPopupWidth(80);
  p.SetPopupMinWidth(120);
  EXPECT_EQ(p.PopupWidth(), 120);
  // Defaults.
  TcxCustomDropDownEditProperties d(nullptr);
  EXPECT_TRUE(d.ImmediateDropDown());
  EXPECT_FALSE(d.ImmediatePopup());
  EXPECT_TRUE(d.PopupAutoSize());
  EXPECT_EQ(d.PopupAlignment(), taLeftJustify);
  ASSERT_EQ(d.Buttons()->Count(), 1);
  EXPECT_EQ(d.Buttons()->Items(0)->Kind(), bkDown);
}

TEST(DropDownEditProperties, GlyphTurnsTheButtonIntoAGlyphButtonAndBack) {
  TcxCustomDropDownEditProperties p(nullptr);
  int changes = 0;
  // Only the fact of a notification is checked later, not how many a single setter sends.
  p.SetOnPropertiesChanged([&](TObject*) { ++changes; });
  TBitmap glyph;
  glyph.SetSize(8, 8);
  p.SetButtonGlyph(&glyph);
  EXPECT_EQ(p.Buttons()->Items(0)->Kind(), bkGlyph);
  EXPECT_TRUE(p.IsButtonGlyphStored());
  EXPECT_GT(changes, 0);
  // Moving the glyph to another button returns the first to an arrow.
  p.Buttons()->Add()->SetKind(bkEllipsis);
  p.SetGlyphButtonIndex(1);
  EXPECT_EQ(p.Buttons()->Items(0)->Kind(), bkDown);
  EXPECT_EQ(p.Buttons()->Items(1)->Kind(), bkGlyph);
  // Without a glyph the button becomes an arrow, not the ellipsis it was before: the earlier kind
  // is not remembered.
  p.SetButtonGlyph(nullptr);
  EXPECT_EQ(p.Buttons()->Items(1)->Kind(), bkDown);
  EXPECT_FALSE(p.IsButtonGlyphStored());
  // Assign copies the popup settings and the events.
  TcxCustomDropDownEditProperties q(nullptr);
  p.SetPopupSizeable(true);
  p.SetPopupAlignment(taRightJustify);
  p.SetPopupMinWidth(90);
  p.SetPopupWidth(200);
  p.OnPopup = [](TObject*) {};
  q.Assign(&p);
  EXPECT_TRUE(q.PopupSizeable());
  EXPECT_EQ(q.PopupAlignment(), taRightJustify);
  EXPECT_EQ(q.PopupWidth(), 200);
  EXPECT_EQ(q.PopupMinWidth(), 90);
  EXPECT_TRUE(static_cast<bool>(q.OnPopup));
}

// Gives each test a visible form with one focused editor, 140 wide, whose popup events are
// recorded in the order they fire. Tests open the popup through keys, the mouse or DropDown and
// then pump messages until Open() reports it.
class DropDownEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(100, 100, 400, 300);
    Edit = new TTestDropDownEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 20, 140, 21);
    TcxCustomDropDownEditProperties* p = Edit->Properties();
    p->OnInitPopup = [this](TObject*) { Events.push_back("init"); };
    p->OnPopup = [this](TObject*) { Events.push_back("popup"); };
    p->OnCloseUp = [this](TObject*) { Events.push_back("closeup"); };
    Form->Show();
    // PressKey and TypeText name no target control, so the editor must hold the focus before a
    // test uses them.
    Edit->SetFocus();
    PumpMessages();
  }
  bool Open() { return Edit->HasPopupWindow(); }
  // The popup's BoundsRect is in screen coordinates, so the editor's rectangle is converted before
  // the two are compared.
  TRect EditorOnScreen() {
    TPoint a = Edit->ClientToScreen({0, 0});
    return Bounds(a.X, a.Y, Edit->Width(), Edit->Height());
  }
  TcxCustomEditPopupWindow* Popup() { return Edit->PopupWindow(); }
  // The centre of the first button in the editor's own coordinates, as the mouse helpers take it.
  TPoint DropDownButton() {
    TcxCustomEditViewInfo* vi = Edit->EditViewInfo();
    const TRect& r = vi->Button(0)->Bounds;
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // The events the editor's handlers record outlive the form: freeing the
  // form can still close an open popup, and its handler records that.
  std::vector<std::string> Events;
  // Keep this below Events: members are destroyed in reverse order of declaration, so the form
  // goes while the vector its handlers write to still exists.
  TFormPtr<TForm> Form;
  TTestDropDownEdit* Edit = nullptr;
};

// Runs each pair of opening and closing keys on the same editor. A row has to leave the popup
// closed, since the next one starts by opening it.
TEST_F(DropDownEditTest, KeysOpenAndClose) {
  struct Case {
    const char* name;
    uint16_t openKey;
    TShiftState openShift;
    uint16_t closeKey;
    TShiftState closeShift;
  };
  const Case cases[] = {
      {"F4 opens, F4 closes", VK_F4, {}, VK_F4, {}},
      {"Alt+Down opens, Alt+Up closes", VK_DOWN, {ssAlt}, VK_UP, {ssAlt}},
      {"Alt+Down opens, Esc closes", VK_DOWN, {ssAlt}, VK_ESCAPE, {}},
      {"F4 opens, Enter closes", VK_F4, {}, VK_RETURN, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Events.clear();
    PressKey(c.openKey, c.openShift);
    ASSERT_TRUE(PumpUntil([&] { return Open(); }));
    // The whole list is compared, which fixes the order too: OnInitPopup fires before OnPopup, and
    // neither fires twice.
    EXPECT_EQ(Events, (std::vector<std::string>{"init", "popup"}));
    EXPECT_TRUE(Edit->DroppedDown());
    PressKey(c.closeKey, c.closeShift);
    PumpMessages();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Events.back(), "closeup");
  }
  // Without anything to show the popup stays closed; OnInitPopup still fires.
  Edit->Droppable = false;
  Events.clear();
  PressKey(VK_F4);
  PumpMessages();
  EXPECT_FALSE(Open());
  // The single entry shows that the refusal comes after OnInitPopup and before OnPopup, and that a
  // popup that never opened reports no closing.
  EXPECT_EQ(Events, (std::vector<std::string>{"init"}));
}

TEST_F(DropDownEditTest, TheButtonOpensAndTypingOpens) {
  MouseDown(Edit, mbLeft, DropDownButton(), {ssLeft});
  MouseUp(Edit, mbLeft, DropDownButton());
  ASSERT_TRUE(PumpUntil([&] { return Open(); }));
  // Closing here gives the typing part below a closed popup to open.
  Edit->CloseUp(false);
  EXPECT_FALSE(Open());
  // ImmediateDropDown: a typed letter opens the popup and is typed too.
  TypeText("q");
  ASSERT_TRUE(PumpUntil([&] { return Open(); }));
  EXPECT_EQ(Edit->Text(), "q");
  Edit->SetDroppedDown(false);
  Edit->Properties()->SetImmediateDropDown(false);
  TypeText("w");
  PumpMessages();
  EXPECT_FALSE(Open());
  // The second letter joins the "q" kept from the first part, so typing still reaches the text
  // when it no longer opens the popup.
  EXPECT_EQ(Edit->Text(), "qw");
}

// Without ImmediateDropDown a closed popup that would take the focus must
// not swallow what is typed into the editor.
TEST_F(DropDownEditTest, TypingIntoAClosedFocusTakingPopupReachesTheEdit) {
  auto* edit = new TTestCapturingDropDownEdit(Form.get());
  edit->SetParent(Form.get());
  edit->SetBounds(20, 60, 140, 21);
  // The test pumps the messages itself.
  edit->PopupWindow()->SetModalLoop(false);
  edit->SetFocus();
  PumpMessages();
  // Once opened and closed, the popup keeps its window.
  edit->DropDown();
  // The popup must really open once: the closed window that remains afterwards is the state this
  // test is about.
  ASSERT_TRUE(PumpUntil([&] { return edit->HasPopupWindow(); }));
  edit->CloseUp(false);
  PumpMessages();
  ASSERT_FALSE(edit->HasPopupWindow());
  // Makes sure the precondition holds. Without a window left over, the typing below would pass
  // without testing anything.
  ASSERT_TRUE(edit->PopupWindow()->HandleAllocated());
  edit->SetFocus();
  PumpMessages();
  // With the setting on, the first letter would open the popup and the typing would no longer meet
  // a closed one.
  edit->Properties()->SetImmediateDropDown(false);
  TypeText("ab");
  PumpMessages();
  EXPECT_FALSE(edit->HasPopupWindow());
  EXPECT_EQ(edit->Text(), "ab");
}

// Opens the same editor with different size and alignment settings and compares the popup's
// rectangle with the editor's, both on the screen.
TEST_F(DropDownEditTest, SizeAndPlace) {
  struct Case {
    const char* name;
    bool autoSize;
    int width;
    int height;
    TAlignment alignment;
  };
  const Case cases[] = {
      {"auto size, left", true, 0, 0, taLeftJustify},
      {"width 0: the editor's width", false, 0, 120, taLeftJustify},
      {"explicit, right-aligned", false, 260, 150, taRightJustify},
      {"explicit, centred", false, 260, 150, taCenter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxCustomDropDownEditProperties* p = Edit->Properties();
    p->SetPopupAutoSize(c.autoSize);
    p->SetPopupWidth(c.width);
    p->SetPopupHeight(c.height);
    p->SetPopupAlignment(c.alignment);
    // The settings are in place before the opening, because the popup window takes its copies from
    // the editor each time it opens.
    Edit->DropDown();
    ASSERT_TRUE(PumpUntil([&] { return Open(); }));
    TSize borders = Popup()->GetBordersSize();
    TRect popup = Popup()->BoundsRect();
    TRect editor = EditorOnScreen();
    if (c.autoSize) {
      // Auto size adds the borders around the content, whereas the explicit sizes below are outer
      // sizes that already include them.
      EXPECT_EQ(popup.Width(), 180 + borders.cx);
      EXPECT_EQ(popup.Height(), 90 + borders.cy);
    } else {
      EXPECT_EQ(popup.Width(), c.width == 0 ? Edit->Width() : c.width);
      EXPECT_EQ(popup.Height(), c.height);
    }
    // The popup touches the editor without a gap, since Bottom is exclusive. This expects enough
    // room under the form.
    EXPECT_EQ(popup.Top, editor.Bottom);
    if (c.alignment == taLeftJustify) { EXPECT_EQ(popup.Left, editor.Left); }
    if (c.alignment == taRightJustify) { EXPECT_EQ(popup.Right, editor.Right); }
    // Comparing the sums of the edges compares the centres without halving. A popup 260 wide over
    // the 140 wide editor starts 60 to its left and ends 60 to its right.
    if (c.alignment == taCenter) { EXPECT_EQ(popup.Left + popup.Right, editor.Left + editor.Right); }
    // The content fills the client area the view info computed.
    TRect client = Popup()->CalculateViewInfo();
    EXPECT_EQ(client.Width(), popup.Width() - borders.cx);
    Edit->CloseUp(false);
  }
}

TEST_F(DropDownEditTest, ANearlyFullScreenBelowOpensAbove) {
  TRect work = cxGetMonitorWorkArea(EditorOnScreen().TopLeft());
  // The form starts 80 above the work area's bottom and the editor ends at least 41 below the
  // form's top, so at most 39 pixels remain underneath, far too few for the popup's 200.
  Form->SetBounds(100, work.Bottom - 80, 400, 60);
  PumpMessages();
  Edit->Properties()->SetPopupAutoSize(false);
  Edit->Properties()->SetPopupHeight(200);
  // The grip sits in the system panel, so both settings are needed for the checks on the grip row
  // and the panel.
  Edit->Properties()->SetPopupSizeable(true);
  Edit->Properties()->SetPopupSysPanelStyle(true);
  Edit->DropDown();
  ASSERT_TRUE(PumpUntil([&] { return Open(); }));
  EXPECT_EQ(Popup()->BoundsRect().Bottom, EditorOnScreen().Top);
  // Above the editor the grip is in the top row.
  EXPECT_FALSE(Popup()->EditViewInfo()->GripAtBottom());
  // With the grip on top the panel moves above the content as well, away from the editor.
  EXPECT_LT(Popup()->EditViewInfo()->SysPanelRect.Top, Popup()->EditViewInfo()->ClientRect.Top);
}

// Drags the grip with real mouse messages, then follows the new size from the popup window into
// the editor's properties when the popup closes.
TEST_F(DropDownEditTest, DraggingTheGripResizesAndTheSizeIsKept) {
  TcxCustomDropDownEditProperties* p = Edit->Properties();
  p->SetPopupAutoSize(false);
  p->SetPopupWidth(200);
  p->SetPopupHeight(150);
  p->SetPopupSizeable(true);
  p->SetPopupSysPanelStyle(true);
  Edit->DropDown();
  ASSERT_TRUE(PumpUntil([&] { return Open(); }));
  TcxCustomEditPopupWindow* popup = Popup();
  // Taken as a copy, since the layout changes while the popup is being dragged.
  const TRect grip = popup->EditViewInfo()->SizeGripSizingRect;
  ASSERT_FALSE(IsRectEmpty(grip));
  TPoint from{(grip.Left + grip.Right) / 2, (grip.Top + grip.Bottom) / 2};
  MouseDown(popup, mbLeft, from, {ssLeft});
  EXPECT_TRUE(popup->IsSizing());
  // The popup grows by the pointer's movement since the press: 200 + 40 = 240 wide and 150 + 30 =
  // 180 high. The move is long enough to leave the popup, so the rule that holds outward edges
  // does not stop it.
  MouseMove(popup, {from.X + 40, from.Y + 30}, {ssLeft});
  EXPECT_TRUE(Edit->PopupResized());
  MouseUp(popup, mbLeft, {from.X + 40, from.Y + 30});
  EXPECT_FALSE(popup->IsSizing());
  EXPECT_EQ(popup->Width(), 240);
  EXPECT_EQ(popup->Height(), 180);
  // Smaller than the minimum is refused: the minimum holds.
  popup->MinWidth = 230;
  int w = 10, h = 10;
  // CanResize corrects its arguments in place: the width of 10 becomes 230 through MinWidth, the
  // height rises to the window's own minimum.
  EXPECT_TRUE(popup->CanResize(w, h));
  EXPECT_EQ(w, 230);
  EXPECT_EQ(h, popup->GetMinSize().cy);
  // A standalone editor keeps the size in its properties.
  Edit->CloseUp(true);
  // The CanResize call above changed only local variables, so the size stored on closing is still
  // the dragged one.
  EXPECT_EQ(p->PopupWidth(), 240);
  EXPECT_EQ(p->PopupHeight(), 180);
}

TEST_F(DropDownEditTest, TheCloseButtonClosesWhenTheQueryAllows) {
  TcxCustomDropDownEditProperties* p = Edit->Properties();
  p->SetPopupAutoSize(false);
  p->SetPopupWidth(200);
  p->SetPopupHeight(150);
  p->SetPopupSysPanelStyle(true);
  bool allow = false;
  // The handler reads allow through a reference, so changing the variable later changes the answer
  // without a new handler.
  p->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allow; };
  Edit->DropDown();
  ASSERT_TRUE(PumpUntil([&] { return Open(); }));
  TcxCustomEditPopupWindow* popup = Popup();
  const TRect r = popup->EditViewInfo()->CloseButtonRect;
  ASSERT_FALSE(IsRectEmpty(r));
  TPoint centre{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  // The states checked here are 2 with the pointer over the button and 3 while it is held down.
  MouseMove(popup, centre);
  EXPECT_EQ(popup->EditViewInfo()->CloseButtonState, 2);
  MouseDown(popup, mbLeft, centre, {ssLeft});
  EXPECT_EQ(popup->EditViewInfo()->CloseButtonState, 3);
  MouseUp(popup, mbLeft, centre);
  // Releasing the button asks OnCloseQuery. A refusal leaves the popup open and the button back in
  // state 2, as the pointer has not moved away.
  EXPECT_TRUE(Open());
  EXPECT_EQ(popup->EditViewInfo()->CloseButtonState, 2);
  allow = true;
  MouseDown(popup, mbLeft, centre, {ssLeft});
  MouseUp(popup, mbLeft, centre);
  EXPECT_FALSE(Open());
}

TEST_F(DropDownEditTest, InPlaceTheResizedSizeGoesToTheEditData) {
  auto* inplace = static_cast<TTestDropDownEdit*>(TcxCustomEdit::CreateInplace(&TTestDropDownEdit::StaticClass(), Form.get()));
  inplace->SetParent(Form.get());
  inplace->SetBounds(20, 100, 140, 21);
  inplace->Properties()->SetPopupSizeable(true);
  inplace->Properties()->SetPopupAutoSize(false);
  inplace->Properties()->SetPopupWidth(200);
  inplace->Properties()->SetPopupHeight(150);
  TcxCustomEditData* data = nullptr;
  // Activate takes the pointer by reference and fills it with the data object for this editor
  // kind. The test deletes that object itself at the end.
  inplace->Activate(data);
  ASSERT_NE(dynamic_cast<TcxCustomDropDownEditData*>(data), nullptr);
  inplace->DropDown();
  ASSERT_TRUE(PumpUntil([&] { return inplace->HasPopupWindow(); }));
  inplace->PopupWindow()->SetBounds(inplace->PopupWindow()->Left(), inplace->PopupWindow()->Top(), 260, 170);
  // SetBounds alone is not a resize by the user, so the flag a drag would set is set by hand
  // before closing.
  inplace->SetPopupResized(true);
  inplace->CloseUp(true);
  auto* dropData = static_cast<TcxCustomDropDownEditData*>(data);
  EXPECT_TRUE(dropData->PopupSizeChanged);
  EXPECT_EQ(dropData->Width, 260);
  EXPECT_EQ(dropData->Height, 170);
  // The properties keep 200 while the edit data holds 260: in place, a resize belongs to the
  // edited value and not to the settings.
  EXPECT_EQ(inplace->Properties()->PopupWidth(), 200);
  // The next opening takes the stored size.
  inplace->DropDown();
  ASSERT_TRUE(PumpUntil([&] { return inplace->HasPopupWindow(); }));
  // The stored 260 takes precedence over the 200 still in the properties.
  EXPECT_EQ(inplace->PopupWindow()->Width(), 260);
  inplace->Deactivate();
  EXPECT_FALSE(inplace->HasPopupWindow());
  delete inplace;
  delete data;
}

TEST_F(DropDownEditTest, LosingTheFocusClosesWithoutAccepting) {
  auto* other = new TTestDropDownEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(20, 60, 140, 21);
  PumpMessages();
  Edit->DropDown();
  ASSERT_TRUE(PumpUntil([&] { return Open(); }));
  // Moving the focus to a second editor on the same form is the only trigger here; nothing calls
  // CloseUp.
  other->SetFocus();
  PumpMessages();
  EXPECT_FALSE(Open());
}

} // namespace

namespace {

TEST_F(DropDownEditTest, AShadowShapesThePopupsWindowRegion) {
  Edit->Style()->SetShadow(true);
  Edit->Properties()->SetPopupAutoSize(false);
  Edit->Properties()->SetPopupWidth(200);
  Edit->Properties()->SetPopupHeight(100);
  PumpMessages();
  Edit->DropDown();
  ASSERT_TRUE(PumpUntil([&] { return Open(); }));
  // The shadow is set on the editor's style, so this confirms that it reached the popup before its
  // region is examined.
  ASSERT_TRUE(Popup()->Shadow);
  // GetWindowRgn copies into an existing region, so an empty one is created first. It returns
  // ERROR for a window without a region.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(Popup()->Handle(), region), ERROR);
  // The shadow's corners stay outside: top right and bottom left.
  EXPECT_TRUE(PtInRegion(region, 1, 1));
  EXPECT_TRUE(PtInRegion(region, 198, 98));
  EXPECT_FALSE(PtInRegion(region, 198, 1));
  EXPECT_FALSE(PtInRegion(region, 1, 98));
  DeleteObject(region);
}

} // namespace

namespace {

// In place with the popup open, keys outside the character range are the
// editor's alone: the container does not see them, and they still edit.
TEST_F(DropDownEditTest, InPlaceWithThePopupOpenBackspaceStillEdits) {
  auto* inplace = static_cast<TTestDropDownEdit*>(TcxCustomEdit::CreateInplace(&TTestDropDownEdit::StaticClass(), Form.get()));
  inplace->SetParent(Form.get());
  inplace->SetBounds(20, 100, 140, 21);
  int containerKeys = 0;
  // Stands in for the container: a key the editor passes on would be counted here.
  inplace->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { ++containerKeys; };
  TcxCustomEditData* data = nullptr;
  inplace->Activate(data);
  inplace->SetFocus();
  inplace->SetText("abc");
  inplace->SelectAll();
  // End drops the selection and puts the caret behind the "c". With "abc" still selected,
  // Backspace would clear the whole text instead of leaving "ab".
  PressKey(VK_END);
  inplace->DropDown();
  ASSERT_TRUE(PumpUntil([&] { return inplace->HasPopupWindow(); }));
  // Reset because End was pressed while the popup was closed and may have been counted.
  containerKeys = 0;
  PressKey(VK_BACK);
  PumpMessages();
  EXPECT_EQ(inplace->Text(), "ab");
  EXPECT_EQ(containerKeys, 0);
  inplace->Deactivate();
  delete inplace;
  delete data;
}

} // namespace

namespace {

// Releasing Alt drops what is still queued for the text: Alt+Down on the
// numeric keypad would otherwise type the character its code composes.
TEST_F(DropDownEditTest, ReleasingAltDropsQueuedCharacters) {
  // The letter of the second row would otherwise open the popup as well.
  Edit->Properties()->SetImmediateDropDown(false);
  TWinControl* inner = Edit->InnerTextEdit()->GetControl();
  struct Case {
    const char* name;
    uint16_t released;
    std::string expected;
  };
  const Case cases[] = {
      {"Alt released: dropped", VK_MENU, ""},
      {"another key released: typed", VK_CONTROL, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from an empty text, so a letter left by an earlier row cannot pass for a new
    // one.
    Edit->SetText("");
    // The character is posted and waits in the queue, while the key release is sent and handled at
    // once. The release therefore comes first and can still remove the character before
    // PumpMessages delivers it.
    PostMessageW(inner->Handle(), WM_CHAR, L'x', 1);
    SendMessageW(inner->Handle(), WM_KEYUP, c.released, 0xC0000001);
    PumpMessages();
    EXPECT_EQ(Edit->Text(), c.expected);
  }
}

TEST_F(DropDownEditTest, NoHintWhileThePopupIsOpen) {
  Edit->SetHint("tip");
  Edit->SetShowHint(true);
  // A nonzero answer to CM_HINTSHOW refuses the hint. Perform returns only once the message is
  // handled, so passing the address of the local info is enough.
  auto refused = [](TControl* control) {
    THintInfo info;
    info.HintControl = control;
    info.HintStr = "tip";
    return control->Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&info)) != 0;
  };
  TControl* inner = Edit->InnerTextEdit()->GetControl();
  // Both controls allow the hint while the popup is closed, so the refusals below can only come
  // from opening it. The inner text control is asked separately because it gets hint requests of
  // its own.
  EXPECT_FALSE(refused(Edit));
  EXPECT_FALSE(refused(inner));
  Edit->DropDown();
  ASSERT_TRUE(PumpUntil([&] { return Open(); }));
  EXPECT_TRUE(refused(Edit));
  EXPECT_TRUE(refused(inner));
  Edit->CloseUp(false);
  EXPECT_FALSE(refused(inner));
}

TEST_F(DropDownEditTest, ThePopupFollowsTheEditorsReadingOrder) {
  Edit->SetBiDiMode(bdRightToLeft);
  // The popup window can be reached without ever having been opened, and it takes the new reading
  // order at once.
  EXPECT_EQ(Popup()->BiDiMode(), bdRightToLeft);
  Edit->SetBiDiMode(bdLeftToRight);
  EXPECT_EQ(Popup()->BiDiMode(), bdLeftToRight);
}

TEST_F(DropDownEditTest, ThePopupShowsThroughAsItsFormDoes) {
  struct Case {
    const char* name;
    TLayeredWindowSettings form;
  };
  const Case cases[] = {
      {"half transparent", {true, 128, false, 0}},
      {"a transparent colour", {false, 255, true, RGB(255, 0, 255)}},
      {"both", {true, 200, true, RGB(0, 128, 0)}},
      {"plain again", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLayeredWindowSettings(Form->Handle(), c.form);
    // Confirms that the form took the settings, so a mismatch below points to the popup.
    ASSERT_EQ(GetLayeredWindowSettings(Form->Handle()), c.form);
    Edit->DropDown();
    ASSERT_TRUE(PumpUntil([&] { return Open(); }));
    // The popup is compared while open, because the form's settings changed after the previous row
    // had closed it.
    EXPECT_EQ(GetLayeredWindowSettings(Popup()->Handle()), c.form);
    Edit->CloseUp(false);
  }
}

} // namespace
