// Edit buttons and the button editor: the default button, the limit of
// eight, clicks reported by collection index, buttons-only layout, the
// click key, and the buttons streamed with their editor.
#include "inplace/editors/buttonedit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "opencontainer.h"
#include "platform/classes/filer.h"
#include "platform/controls/forms.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

// A button editor on a form of its own.
class TStandaloneButtonEdit : public TdxInplaceButtonEdit {
  // The streaming test registers the class through its StaticClass, so that the reader can create
  // the editor from the class name in the form text.
  DECLARE_CLASS(TStandaloneButtonEdit, TdxInplaceButtonEdit)
public:
  // While the base constructor runs, a virtual call to IsInplace still gets the base's answer.
  // From this body on it gets false, so the placement settings are applied here and not left to
  // the base.
  explicit TStandaloneButtonEdit(TComponent* owner) : TdxInplaceButtonEdit(owner) { ApplyPlacementSettings(); }
  bool IsInplace() override { return false; }
};
IMPLEMENT_CLASS(TStandaloneButtonEdit)

namespace {

// Hosts the editor and records the clicks it reports. Edit comes from the base fixture and already
// holds one button when a test starts.
class ButtonEdit : public THostedEditorTest<TdxInplaceButtonEdit> {
protected:
  // The base SetUp must run first, because it provides Edit. The handler is in place before the
  // editor is shown.
  void SetUp() override {
    THostedEditorTest::SetUp();
    Edit->OnButtonClick = [this](TObject*, int index) { Clicked.push_back(index); };
    Edit->ShowEdit(Rect(10, 10, 200, 32));
    PumpMessages();
  }
  // The indices OnButtonClick reported, in order. A test that runs several cases clears it before
  // each.
  std::vector<int> Clicked;
};

TEST_F(ButtonEdit, ASingleButtonIsTheDefaultAndDefaultIsExclusive) {
  TdxEditButtons* buttons = Edit->Buttons();
  ASSERT_EQ(buttons->Count(), 1);
  EXPECT_TRUE(buttons->Items(0)->Default());
  buttons->Add();
  EXPECT_TRUE(buttons->Items(0)->Default()) << "the first stays default";
  EXPECT_FALSE(buttons->Items(1)->Default());
  buttons->Items(1)->SetDefault(true);
  EXPECT_FALSE(buttons->Items(0)->Default());
  EXPECT_TRUE(buttons->Items(1)->Default());
  // The kind and width are moved off their defaults, so that RestoreDefaults has something to
  // undo. Being the default button is not one of the settings it resets.
  buttons->Items(1)->SetKind(bkDown);
  buttons->Items(1)->SetWidth(30);
  buttons->RestoreDefaults();
  EXPECT_EQ(buttons->Items(1)->Kind(), bkEllipsis);
  EXPECT_EQ(buttons->Items(1)->Width(), 0);
  EXPECT_TRUE(buttons->Items(1)->Default()) << "restoring defaults keeps the default button";
}

TEST_F(ButtonEdit, ACollectionHoldsAtMostEightButtons) {
  TdxEditButtons* buttons = Edit->Buttons();
  while (buttons->Count() < 8) buttons->Add();
  // The loop stops at eight, so this is the ninth. The count checked afterwards shows that the
  // refused Add left no half-made button in the collection.
  EXPECT_RAISES(Exception, buttons->Add(), "Too many buttons ( >= 8)");
  EXPECT_EQ(buttons->Count(), 8);
}

// DoButtonClick takes an index among the visible buttons, while OnButtonClick reports the index in
// the collection. With button 0 of three hidden, visible 0 is button 1, visible 1 is button 2, and
// visible 2 does not exist and gives -1.
TEST_F(ButtonEdit, ClicksReportCollectionIndices) {
  TdxEditButtons* buttons = Edit->Buttons();
  buttons->Add();
  buttons->Add();
  buttons->Items(0)->SetVisible(false);
  EXPECT_EQ(buttons->VisibleCount(), 2);
  EXPECT_EQ(buttons->VisibleIndexToIndex(0), 1);
  EXPECT_EQ(buttons->VisibleIndexToIndex(2), -1);
  int dropDowns = 0;
  Edit->OnDropDown = [&](TObject*) { ++dropDowns; };
  Edit->DoButtonClick(0);
  Edit->DoButtonClick(1);
  // There is no visible button 5, so OnButtonClick stays silent, yet OnDropDown still fires. That
  // is why two indices are recorded but three drop-downs are counted.
  Edit->DoButtonClick(5);
  EXPECT_EQ(Clicked, (std::vector<int>{1, 2}));
  EXPECT_EQ(dropDowns, 3) << "every click also fires OnDropDown";
  std::unique_ptr<TdxEditViewData> vd(Edit->CreateViewData(false));
  TdxEditDrawInfo di;
  // CalcDrawInfo fills the view data as well as the draw info, so the button count can be read
  // only after this call.
  Edit->CalcDrawInfo(vd.get(), false, di);
  EXPECT_EQ(static_cast<TdxDropDownEditViewData*>(vd.get())->ButtonCount, 2) << "invisible buttons take no room";
}

TEST_F(ButtonEdit, TheClickKeyClicksTheDefaultButtonOnly) {
  struct Case {
    const char* name;
    int defaultButton;  // -1: none
    std::vector<int> clicked;
  } cases[] = {{"default button 1", 1, {1}}, {"no default button", -1, {}}};
  Edit->Buttons()->Add();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the flag on both buttons explicitly. With -1 no index matches, so the collection is
    // left without a default button.
    for (int i = 0; i < 2; ++i) Edit->Buttons()->Items(i)->SetDefault(i == c.defaultButton);
    Edit->SetEditValue(Variant(std::string("text")));
    Clicked.clear();
    // Ctrl+Enter is the click key here. Windows also makes a control character from it, which must
    // not reach the text, whether or not a button was clicked.
    PressKey(VK_RETURN, TShiftState{ssCtrl});
    PumpMessages();
    EXPECT_EQ(Clicked, c.clicked);
    EXPECT_EQ(Edit->GetText(), "text") << "no character either way";
  }
}

TEST_F(ButtonEdit, ButtonsOnlyFillTheWholeWidth) {
  Edit->SetButtonViewMode(TdxButtonViewMode::ButtonsOnly);
  EXPECT_FALSE(Edit->HasEditWindow());
  std::unique_ptr<TdxEditViewData> vd(Edit->CreateViewData(false));
  TdxEditDrawInfo di, plain;
  // The qualified call skips the button editor's override and gives the client area before buttons
  // take their share. The second call, on the same view data, then lays out the buttons, and the
  // two results are compared.
  Edit->TdxInplaceMaskEdit::CalcDrawInfo(vd.get(), false, plain);
  Edit->CalcDrawInfo(vd.get(), false, di);
  auto* data = static_cast<TdxButtonEditViewData*>(vd.get());
  ASSERT_EQ(data->ButtonCount, 1);
  EXPECT_EQ(data->Buttons[0].Width, plain.ClientRect.Width());
  EXPECT_EQ(di.ClientRect.Width(), 0) << "no text area";
  wchar_t className[64] = {};
  // The class name of the editor's own window is a second check, independent of what HasEditWindow
  // answers.
  GetClassNameW(Edit->Handle(), className, 64);
  EXPECT_EQ(std::wstring(className).find(L"RichEdit"), std::wstring::npos) << "no edit window";
}

TEST(ButtonEditStreaming, TheStreamedButtonsAreExactlyTheOnesRead) {
  RegisterClasses({&TStandaloneButtonEdit::StaticClass()});
  struct Case {
    const char* name;
    int buttons;
  } cases[] = {{"two buttons", 2}, {"no buttons", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = MakeForm<TForm>();
    auto* edit = new TStandaloneButtonEdit(form.get());
    edit->SetName("Edit1");
    edit->SetParent(form.get());
    // Drops the button an editor starts with, so the collection holds just what the case adds.
    edit->Buttons()->Clear();
    // The first button is bkDown and a later one bkGlyph. Neither is the default bkEllipsis, so a
    // kind lost in streaming would show.
    for (int i = 0; i < c.buttons; ++i) edit->Buttons()->Add()->SetKind(i ? bkGlyph : bkDown);
    const std::string text = WriteComponentText(form.get());
    // The marker is written only when there are buttons. Without it the reader must still end up
    // with an empty collection, not with the button a new editor starts with.
    EXPECT_EQ(text.find("ExistButtons = True") != std::string::npos, c.buttons > 0) << text;
    auto copy = MakeForm<TForm>();
    ReadComponentText(text, copy.get());
    auto* read = dynamic_cast<TStandaloneButtonEdit*>(copy->FindComponent("Edit1"));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Buttons()->Count(), c.buttons);
    for (int i = 0; i < c.buttons; ++i) EXPECT_EQ(read->Buttons()->Items(i)->Kind(), i ? bkGlyph : bkDown);
  }
  UnRegisterClass(&TStandaloneButtonEdit::StaticClass());
}

} // namespace
