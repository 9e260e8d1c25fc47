// The editor base in use: buttons under the real mouse, activation in
// place by key and by click, sizing, painting and the shared routines.
#include "editors/core/customedit.h"

#include <gtest/gtest.h>

#include "editors/core/tests/testedit.h"
#include "editors/viewinfo/editviewinfo.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "editors/core/inneredit.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/edit.h"
#include "platform/controls/menus.h"
#include "platform/graphics/bitmap.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

namespace {

// A shown form with a 100 x 21 standalone editor carrying one button.
class EditActivationTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(0, 0, 300, 200);
    Edit = new TTestEdit(Form.get());
    // Switched off before SetBounds, because an auto-sized editor would not keep the height of 21.
    Edit->SetAutoSize(false);
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 100, 21);
    Edit->Props()->Buttons()->Add()->SetWidth(15);
    // Clicks go into the same list as the "down" and "up" entries, so a test can compare the order
    // of all three.
    Edit->Props()->OnButtonClick = [this](TObject* sender, int index) {
      EXPECT_EQ(sender, Edit);
      Edit->ButtonLog.push_back("click " + std::to_string(index));
    };
    Form->Show();
    PumpMessages();
    // Comes after the button is added and the form is shown, since ButtonCentre reads the button's
    // bounds from the view info.
    Edit->RefreshAtCursor();
  }
  // The point is in the editor's own coordinates and is worked out anew at each call. Where form
  // coordinates are wanted, the caller adds the editor's position, 10 and 10.
  TPoint ButtonCentre() {
    const TRect& b = Edit->EditViewInfo()->Button(0)->Bounds;
    return {(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
  }
  TFormPtr<TForm> Form;
  TTestEdit* Edit = nullptr;
};

using Strings = std::vector<std::string>;

// A press on the button with a release at (10, 10), away from it, logs "down" and "up" but no
// click. Pressing and releasing in the same place adds the click after the "up".
TEST_F(EditActivationTest, AButtonClicksOnlyWhenReleasedOverIt) {
  ASSERT_EQ(Edit->EditViewInfo()->ButtonCount(), 1);
  MousePressRelease(Edit, ButtonCentre(), {10, 10});
  EXPECT_EQ(Edit->ButtonLog, (Strings{"down 0", "up 0"}));
  Edit->ButtonLog.clear();
  MouseClick(Edit, ButtonCentre());
  EXPECT_EQ(Edit->ButtonLog, (Strings{"down 0", "up 0", "click 0"}));
}

// The second button is the default one, so its index 1 is logged, although button 0 comes first.
// The key clicks it directly: no "down" or "up" is logged.
TEST_F(EditActivationTest, ClickKeyClicksTheDefaultButton) {
  Edit->Props()->Buttons()->Add()->SetDefault(true);
  Edit->RefreshAtCursor();
  uint16_t key = VK_RETURN;
  Edit->KeyDown(key, {ssCtrl});
  EXPECT_EQ(key, 0);
  EXPECT_EQ(Edit->ButtonLog, (Strings{"click 1"}));
}

TEST_F(EditActivationTest, PaintsItsFrameAndButton) {
  std::unique_ptr<TBitmap> picture = RenderControl(Edit);
  // Ultra-flat by default: a one-pixel frame, highlighted while focused,
  // window inside, the button's face at its centre.
  ASSERT_TRUE(Edit->Focused());
  // Row 10 is the middle of the 21 rows, well away from the top and bottom frame lines, so only
  // the side frame is met.
  EXPECT_EQ(picture->Canvas()->Pixels(1, 10), ColorToRGB(clHighlight));
  EXPECT_EQ(picture->Canvas()->Pixels(20, 10), ColorToRGB(clWindow));
  TPoint c = ButtonCentre();
  EXPECT_EQ(picture->Canvas()->Pixels(c.X, c.Y - 5), ColorToRGB(clBtnFace));
}

TEST_F(EditActivationTest, AutoSizeFitsATallGlyphAndIsIgnoredInPlace) {
  TcxEditButton* glyph = Edit->Props()->Buttons()->Items(0);
  glyph->SetKind(bkGlyph);
  glyph->SetWidth(0);
  glyph->Glyph()->SetSize(16, 40);
  Edit->SetAutoSize(true);
  // The glyph's 40 pixels and 6 around it make 46, the height the next test expects as well.
  EXPECT_EQ(Edit->Height(), 2 + 40 + 2 + 2);

  std::unique_ptr<TcxCustomEdit> inplace(TcxCustomEdit::CreateInplace(&TTestEdit::StaticClass(), nullptr));
  // An in-place editor does not take the setting: AutoSize still answers false.
  inplace->SetAutoSize(true);
  EXPECT_FALSE(inplace->AutoSize());
}

// With auto size on, the content decides: asking for 100 or for 10 gives 46 both times. With it
// off, the 100 asked for is kept. The rows share one editor, so the last one also shows that a
// fixed height works again after auto size.
TEST_F(EditActivationTest, AnAutoSizedEditorKeepsItsHeightWhateverIsAsked) {
  TcxEditButton* glyph = Edit->Props()->Buttons()->Items(0);
  glyph->SetKind(bkGlyph);
  glyph->SetWidth(0);
  glyph->Glyph()->SetSize(16, 40);
  struct Case {
    const char* name;
    bool autoSize;
    int asked;
    int expected;
  };
  const Case cases[] = {
      {"taller, auto size", true, 100, 46},
      {"lower, auto size", true, 10, 46},
      {"taller, fixed size", false, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the bounds, so that SetBounds already works under the row's setting.
    Edit->SetAutoSize(c.autoSize);
    Edit->SetBounds(10, 10, 150, c.asked);
    EXPECT_EQ(Edit->Height(), c.expected);
    EXPECT_EQ(Edit->Width(), 150);  // the width is free
  }
}

TEST_F(EditActivationTest, SettingTheRegionLeavesTheFrameAlone) {
  MSG pending;
  // Empties the queue of such messages from the set-up, so that one found at the end can only come
  // from the shadow.
  while (PeekMessageW(&pending, Edit->Handle(), CM_NCSIZECHANGED, CM_NCSIZECHANGED, PM_REMOVE)) {
  }
  // A shadow changes the window region.
  Edit->Style()->SetShadow(true);
  Edit->RefreshAtCursor();
  // GetWindowRgn copies into a region that must already exist, and returns ERROR for a window that
  // has none.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(Edit->Handle(), region), ERROR);
  DeleteObject(region);
  EXPECT_FALSE(PeekMessageW(&pending, Edit->Handle(), CM_NCSIZECHANGED, CM_NCSIZECHANGED, PM_NOREMOVE));
}

// A menu that counts its end.
class TCountedMenu : public TPopupMenu {
public:
  // The counter is held by reference and written in the destructor, so it has to outlive the menu.
  explicit TCountedMenu(int& freed) : TPopupMenu(nullptr), FFreed(freed) {}
  ~TCountedMenu() override { ++FFreed; }

private:
  int& FFreed;
};

// An editor whose default menu is a counted one.
class TMenuEdit : public TTestEdit {
public:
  TMenuEdit(TComponent* owner, int& made, int& freed) : TTestEdit(owner), FMade(made), FFreed(freed) {}

protected:
  // Makes a new menu without an owner at each call. The base editor has to free it, which the
  // counts in the test below check.
  TPopupMenu* GetDefaultPopupMenu() override {
    ++FMade;
    return new TCountedMenu(FFreed);
  }

private:
  int& FMade;
  int& FFreed;
};

TEST_F(EditActivationTest, TheDefaultMenuServesUntilAMenuIsAssigned) {
  int made = 0, freed = 0;
  // Held by pointer so that the editor can be destroyed within the test and the counter read
  // afterwards.
  auto edit = std::make_unique<TMenuEdit>(nullptr, made, freed);
  EXPECT_NE(edit->GetPopupMenu(), nullptr);
  EXPECT_NE(edit->GetPopupMenu(), nullptr);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(freed, 1);  // the one made before goes first
  TPopupMenu assigned(nullptr);
  edit->SetPopupMenu(&assigned);
  EXPECT_EQ(edit->GetPopupMenu(), &assigned);
  // An assigned menu is returned without asking for a default one, so the count stays at 2.
  EXPECT_EQ(made, 2);
  edit->SetPopupMenu(nullptr);
  edit.reset();
  EXPECT_EQ(freed, 2);  // and the last one with the editor
  EXPECT_EQ(Edit->GetPopupMenu(), nullptr);  // the base offers none
}

// A real text box as an editor's inner control.
class TTestInnerEdit : public TEdit, public IcxCustomInnerEdit {
  DECLARE_CLASS(TTestInnerEdit, TEdit)
public:
  explicit TTestInnerEdit(TComponent* owner) : TEdit(owner) {}
  TWinControl* GetControl() override { return this; }
  // The host is simply the parent, so the answer is right only once SetParent has been called.
  TWinControl* GetControlContainer() override { return Parent(); }
  void GetEditValue(Variant& value) override { value = Variant(Text()); }
  TNotifyEvent GetOnChange() override { return OnChange; }
  bool GetReadOnly() override { return ReadOnly(); }
  void LockBounds(bool) override {}
  void SafelySetFocus() override {
    // SetFocus can raise for a control that is hidden or disabled, and the contract forbids that.
    if (CanFocus()) SetFocus();
  }
  void SetEditValue(const Variant& value) override { SetText(value.AsString()); }
  // The call names TEdit because an unqualified one would come straight back to this override.
  void SetParent(TWinControl* parent) override { TEdit::SetParent(parent); }
  void SetOnChange(TNotifyEvent value) override { OnChange = std::move(value); }
  void SetReadOnly(bool value) override { TEdit::SetReadOnly(value); }
};

class TInnerTestEdit : public TTestEdit {
public:
  // Called from this constructor and not left to the base: while a base constructor runs, a
  // virtual call does not reach this class, so GetInnerEditClass would not yet name the test's
  // text box.
  explicit TInnerTestEdit(TComponent* owner) : TTestEdit(owner) { ConstructInnerEdit(); }
  TClass GetInnerEditClass() const override { return &TTestInnerEdit::StaticClass(); }
  TWinControl* Inner() { return InnerEdit()->GetControl(); }
};

// The editor and its inner box must act as one stop. Moving on from the inner box has to reach the
// neighbour on either side, not the host editor around it.
TEST(EditorTabOrder, TheInnerControlTakesTheEditorsPlace) {
  auto form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  form->SetBounds(0, 0, 300, 200);
  auto place = [&](TWinControl* control, int top) {
    control->SetParent(form.get());
    control->SetBounds(10, top, 120, 21);
  };
  auto* before = new TEdit(form.get());
  place(before, 10);
  auto* edit = new TInnerTestEdit(form.get());
  edit->SetAutoSize(false);
  place(edit, 40);
  auto* after = new TEdit(form.get());
  place(after, 70);
  form->Show();
  PumpMessages();
  struct Case {
    const char* name;
    bool forward;
    TWinControl* expected;
  };
  const Case cases[] = {{"backward", false, before}, {"forward", true, after}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit->SetFocus();
    PumpMessages();
    // Focusing the editor passes the focus on to its inner box, which is where both moves start.
    ASSERT_EQ(form->ActiveControl(), edit->Inner());
    form->SelectNext(form->ActiveControl(), c.forward, true);
    PumpMessages();
    EXPECT_EQ(form->ActiveControl(), c.expected);
  }
  // Without the focus inside, the editor keeps its own place.
  std::vector<TWinControl*> list;
  // The last row moved the focus to the box after the editor, so the editor is listed once, as an
  // ordinary stop.
  form->GetTabOrderList(list);
  EXPECT_EQ(std::count(list.begin(), list.end(), edit), 1);
}

TEST_F(EditActivationTest, InPlaceActivationByKeyTypesUnlessRefused) {
  std::unique_ptr<TcxCustomEdit> owned(TcxCustomEdit::CreateInplace(&TTestEdit::StaticClass(), nullptr));
  auto* edit = static_cast<TTestEdit*>(owned.get());
  // Starts hidden, as a grid keeps its editors, so that the check below shows activation making it
  // visible.
  edit->SetVisible(false);
  edit->SetParent(Form.get());
  edit->SetBounds(10, 50, 100, 21);
  std::string typed;
  // Records what reaches the key handler; the cast to char is enough for the plain letters used
  // here.
  edit->OnKeyPress = [&](TObject*, wchar_t& key) { typed += static_cast<char>(key); };
  TcxCustomEditData* data = nullptr;
  edit->ActivateByKey(L'a', data);
  EXPECT_TRUE(edit->Visible());
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(typed, "a");
  EXPECT_EQ(edit->SelectAlls, 1);  // AutoSelect
  EXPECT_FALSE(edit->Modified());
  // The editor refuses this key, so the second activation types nothing and the record stays at
  // "a".
  edit->RefusedKey = L'b';
  edit->ActivateByKey(L'b', data);
  EXPECT_EQ(typed, "a");
}

// The press that activates the editor counts as the first of a double click. The second press at
// the same place then fires OnDblClick, unless it lands on a button, which takes it as an ordinary
// click.
TEST_F(EditActivationTest, ASecondClickSoonAfterMouseActivationIsADoubleClick) {
  int doubleClicks = 0;
  Edit->OnDblClick = [&](TObject*) { ++doubleClicks; };
  TcxCustomEditData* data = nullptr;
  // The point is in the form's client coordinates.
  Edit->ActivateByMouse({ssLeft}, 10 + 20, 10 + 10, data);
  // Ends the activating press, so that the next one is a click of its own. The point is now in the
  // editor's coordinates: (20, 10), where activation was given (30, 20).
  Edit->Perform(WM_LBUTTONUP, MK_LBUTTON, MAKELPARAM(20, 10));
  MouseDown(Edit, mbLeft, {20, 10});
  MouseUp(Edit, mbLeft, {20, 10});
  EXPECT_EQ(doubleClicks, 1);
  // On a button the second click is the button's.
  Edit->ActivateByMouse({ssLeft}, 10 + ButtonCentre().X, 10 + ButtonCentre().Y, data);
  Edit->Perform(WM_LBUTTONUP, 0, MAKELPARAM(ButtonCentre().X, ButtonCentre().Y));
  // Drops what the activating press may have logged, so that only the second click is compared.
  Edit->ButtonLog.clear();
  MouseClick(Edit, ButtonCentre());
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(Edit->ButtonLog, (Strings{"down 0", "up 0", "click 0"}));
}

TEST(EditRoutines, MouseKeysAndButtons) {
  struct Case {
    TShiftState shift;
    uintptr_t keys;
  };
  const Case cases[] = {{{}, 0},
                        {{ssShift, ssLeft}, MK_SHIFT | MK_LBUTTON},
                        {{ssCtrl, ssRight, ssMiddle}, MK_CONTROL | MK_RBUTTON | MK_MBUTTON},
                        {{ssAlt}, 0}};
  // Windows has no mouse key flag for Alt, so a set with only ssAlt gives 0; the other members are
  // combined bit by bit.
  for (const Case& c : cases) EXPECT_EQ(cxShiftStateToMouseKeys(c.shift), c.keys);
  // The numbers run left, right, middle from 1, and 0 gives the empty set.
  EXPECT_EQ(cxMouseButtonToShiftState(0), TShiftState{});
  EXPECT_EQ(cxMouseButtonToShiftState(1), TShiftState{ssLeft});
  EXPECT_EQ(cxMouseButtonToShiftState(2), TShiftState{ssRight});
  EXPECT_EQ(cxMouseButtonToShiftState(3), TShiftState{ssMiddle});
  EXPECT_EQ(cxMouseButtonToShift(mbMiddle), TShiftState{ssMiddle});
  TSize size{3, 9};
  // Each side is compared on its own: 3 against 5 gives 5, and 9 against 2 keeps 9.
  cxSizeMax(size, {5, 2});
  EXPECT_EQ(size, (TSize{5, 9}));
  TcxRegion empty, box(0, 0, 4, 4);
  EXPECT_TRUE(cxIsRegionEmpty(&empty));
  // The result goes into the first region, which therefore stops being empty.
  cxRegionUnion(&empty, &box);
  EXPECT_FALSE(cxIsRegionEmpty(&empty));
}

} // namespace

IMPLEMENT_CLASS(TTestInnerEdit)
