// The button edit: its one ellipsis button, the click key and clicks that
// fire OnButtonClick, HideCursor, the style values it uses, streaming and
// registration.
#include "editors_ext/buttonedit/buttonedit.h"

#include <gtest/gtest.h>

#include <vector>

#include "editors/properties/registeredproperties.h"
#include "editors/styles/editbuttons.h"
#include "editors/styles/editstyle.h"
#include "editors/viewinfo/editviewinfo.h"
#include "platform/classes/filer.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Drives a button edit on a shown form with simulated keys and mouse clicks and checks what
// reaches OnButtonClick, then what survives a trip through form text, and finally the registry
// entry. The fixture's handler records the index of each clicked button in Clicks, which the tests
// compare after pumping messages, so that queued input has been handled. The form is shown and the
// edit focused before a test sends keys.
class ButtonEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetName("ButtonEditForm");
    Form->SetBounds(0, 0, 300, 200);
    // The form owns the edit, so Edit is a plain pointer that the fixture must not delete.
    Edit = new TcxButtonEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetName("ButtonEdit1");
    Edit->SetBounds(10, 10, 150, 21);
    Edit->Properties()->OnButtonClick = [this](TObject* sender, int index) {
      EXPECT_EQ(sender, Edit);
      Clicks.push_back(index);
    };
    Form->Show();
    Edit->SetFocus();
    PumpMessages();
  }
  TPoint ButtonCentre(int visibleIndex) {
    // Halfway between the edges, in the edit's own coordinates, as MouseClick is given them.
    const TRect& r = Edit->EditViewInfo()->Button(visibleIndex)->Bounds;
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // Declared before Form and so destroyed after it: the vector is still there while the form and
  // its edit go down.
  std::vector<int> Clicks;
  TFormPtr<TForm> Form;
  TcxButtonEdit* Edit = nullptr;
};

TEST_F(ButtonEditTest, OneEllipsisButtonFiredByItsClickKeyAndByTheMouse) {
  ASSERT_EQ(Edit->Properties()->Buttons()->Count(), 1);
  EXPECT_EQ(Edit->Properties()->Buttons()->Items(0)->Kind(), bkEllipsis);
  EXPECT_TRUE(Edit->Properties()->Buttons()->Items(0)->Default());
  // 16397 is 16384 for Ctrl plus 13, the code of VK_RETURN; the key pressed below is the same
  // combination.
  EXPECT_EQ(Edit->Properties()->ClickKey(), 16397);
  PressKey(VK_RETURN, {ssCtrl});
  PumpMessages();
  EXPECT_EQ(Clicks, std::vector<int>{0});
  MouseClick(Edit, ButtonCentre(0));
  PumpMessages();
  EXPECT_EQ(Clicks, (std::vector<int>{0, 0}));
  // A click in the text is no button click.
  MouseClick(Edit, {5, 10});
  PumpMessages();
  EXPECT_EQ(Clicks.size(), 2u);
}

TEST_F(ButtonEditTest, HideCursorRefusesTypingButTheButtonsStillWork) {
  Edit->SetText("abc");
  Edit->Properties()->SetHideCursor(true);
  EXPECT_EQ(Edit->ActiveProperties()->GetEditingStyle(), esNoEdit);
  TypeText("xyz");
  PumpMessages();
  EXPECT_EQ(Edit->Text(), "abc");
  Edit->SetFocus();
  PumpMessages();
  PressKey(VK_RETURN, {ssCtrl});
  PumpMessages();
  // Clicks adds up over the test: one from the key, then a second from the mouse.
  EXPECT_EQ(Clicks.size(), 1u);
  MouseClick(Edit, ButtonCentre(0));
  PumpMessages();
  EXPECT_EQ(Clicks.size(), 2u);
}

TEST_F(ButtonEditTest, TheButtonLooksApplyAndThePopupBorderDoesNot) {
  EXPECT_EQ(TcxButtonEdit::StaticClass().GetUnusedStyleValues().Bits(), 1u << cxEditStylePopupBorderStyle);
  EXPECT_EQ(Edit->ClassType(), &TcxButtonEdit::StaticClass());
}

TEST_F(ButtonEditTest, ButtonsAndMaskSurviveAFormResource) {
  Edit->Properties()->Buttons()->Add()->SetKind(bkDown);
  Edit->Properties()->SetEditMask("000;1;_");
  Edit->Properties()->OnButtonClick = nullptr;  // a handler of no form streams nowhere
  std::string text = WriteComponentText(Form.get());
  auto copy = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  ReadComponentText(text, copy.get());
  auto* read = dynamic_cast<TcxButtonEdit*>(copy->FindComponent("ButtonEdit1"));
  ASSERT_NE(read, nullptr);
  // The edit being read already has the constructor's ellipsis button; a count of two, not three,
  // shows that reading replaced it.
  ASSERT_EQ(read->Properties()->Buttons()->Count(), 2);
  EXPECT_EQ(read->Properties()->Buttons()->Items(0)->Kind(), bkEllipsis);
  EXPECT_EQ(read->Properties()->Buttons()->Items(1)->Kind(), bkDown);
  EXPECT_EQ(read->Properties()->EditMask(), "000;1;_");
  // Reading applies the style's font: from the copy on, the text is a fixed point.
  std::string again = WriteComponentText(copy.get());
  // A third form is read from the second text, and writing it must give that text again unchanged.
  auto third = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  ReadComponentText(again, third.get());
  EXPECT_EQ(WriteComponentText(third.get()), again);
}

TEST(ButtonEditRegistration, RegisteredWithItsText) {
  TcxRegisteredClasses* list = cxGetRegisteredEditProperties();
  int index = list->GetIndexByClass(&TcxButtonEditProperties::StaticClass());
  // The class must be found before its index is used to fetch the description.
  ASSERT_GE(index, 0);
  EXPECT_EQ(list->GetDescription(index), "ButtonEdit|Represents an edit control with embedded buttons");
  EXPECT_EQ(GetClass("TcxButtonEdit"), &TcxButtonEdit::StaticClass());
}

} // namespace
