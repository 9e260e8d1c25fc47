// The blob editor: its texts, the keys that close its popup, its settings,
// the popup of each blob kind with its buttons, saving and discarding, and
// hostile picture values.
#include "editors_ext/blobedit/blobedit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "editors/properties/defaultvaluesprovider.h"
#include "editors/properties/registeredproperties.h"
#include "editors_ext/blobedit/blobeditview.h"
#include "editors_ext/buttons/cxbutton.h"
#include "editors_ext/image/picturevalue.h"
#include "editors_ext/image/tests/picturetesting.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Checks the blob editor at two levels. The first tests call the text, key and settings code on
// objects without a window. The BlobEditTest fixture then shows a real form, opens the popup,
// drives it with simulated keys and clicks, and reads the outcome back through EditValue. Popups
// open and close while messages are handled, so the tests pump messages after such input before
// they look at the result. Tables in the fixture run on one shared editor, so each case first sets
// the value it depends on.
TEST(BlobTextTest, TextsByKindStyleAndValue) {
  struct Case {
    const char* name;
    TcxBlobEditKind kind;
    TcxBlobPaintStyle style;
    Variant value;
    bool editing;
    std::string text;
  };
  // Three blanks before 85 letters show the order of work: leading blanks are dropped first, then
  // the text is cut. Cutting first would leave 77 letters instead of the expected 80.
  const std::string longMemo = "   " + std::string(85, 'a');
  // In the default style the letter case tells whether there is a value: lower case for Null,
  // upper case otherwise, while OLE gives an empty text. In the text style the CR LF pair turns
  // into two blanks. Editing overrides the paint style and returns the text untouched, tab and
  // leading blanks included.
  const Case cases[] = {
      {"null memo, default", bekMemo, bpsDefault, Null(), false, "(memo)"},
      {"memo, default", bekMemo, bpsDefault, Variant("x"), false, "(MEMO)"},
      {"null picture, default", bekPict, bpsDefault, Null(), false, "(picture)"},
      {"picture, default", bekPict, bpsDefault, Variant("BM"), false, "(PICTURE)"},
      {"OLE, default", bekOle, bpsDefault, Variant("x"), false, ""},
      {"null memo, text", bekMemo, bpsText, Null(), false, ""},
      {"memo with blanks and a break", bekMemo, bpsText, Variant("  one\r\ntwo"), false, "one  two"},
      {"long memo cut to 80", bekMemo, bpsText, Variant(longMemo), false, std::string(80, 'a')},
      {"memo, icon", bekMemo, bpsIcon, Variant("x"), false, ""},
      {"editing a memo: the text itself", bekMemo, bpsIcon, Variant("  a\tb"), true, "  a\tb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New properties for each case, so no setting carries over from the one before.
    TcxBlobEditProperties p(nullptr);
    p.SetBlobEditKind(c.kind);
    p.SetBlobPaintStyle(c.style);
    EXPECT_EQ(cxGetBlobText(c.value, &p, c.editing), c.text);
  }
  TcxBlobEditProperties p(nullptr);
  p.SetBlobEditKind(bekMemo);
  p.SetBlobPaintStyle(bpsText);
  // Characters, never bytes: no letter is split.
  std::string cyrillic;
  // This letter takes two bytes in UTF-8, so the limit of 80 characters is 160 bytes; a cut at 80
  // bytes would keep only 40 letters.
  for (int i = 0; i < 90; ++i) cyrillic += "я";
  EXPECT_EQ(cxGetBlobText(Variant(cyrillic), &p, false), cyrillic.substr(0, 160));
}

TEST(BlobTextTest, KeysThatCloseThePopup) {
  struct Case {
    const char* name;
    uint16_t key;
    TShiftState shift;
    bool wantsReturns;
    bool alwaysSaveData;
    TModalResult result;
  };
  // F4 and Alt with an arrow follow AlwaysSaveData: mrOk when it is set, otherwise mrCancel. Enter
  // saves even without it, but where the memo wants returns Ctrl has to be held. mrNone means that
  // the key does not close the popup.
  const Case cases[] = {
      {"F4 saves", VK_F4, {}, true, true, mrOk},
      {"F4 without AlwaysSaveData", VK_F4, {}, true, false, mrCancel},
      {"Alt+F4 is not ours", VK_F4, {ssAlt}, true, true, mrNone},
      {"Esc discards", VK_ESCAPE, {}, true, true, mrCancel},
      {"Alt+Up", VK_UP, {ssAlt}, true, true, mrOk},
      {"Alt+Down", VK_DOWN, {ssAlt}, true, false, mrCancel},
      {"Up alone", VK_UP, {}, true, true, mrNone},
      {"Enter in a memo that wants returns", VK_RETURN, {}, true, true, mrNone},
      {"Ctrl+Enter in such a memo", VK_RETURN, {ssCtrl}, true, true, mrOk},
      {"Enter in a picture", VK_RETURN, {}, false, false, mrOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cxBlobPopupKeyResult(c.key, c.shift, c.wantsReturns, c.alwaysSaveData), c.result);
  }
}

// A provider that answers one blob kind.
class TBlobKindProvider : public TcxCustomEditDefaultValuesProvider {
public:
  explicit TBlobKindProvider(TcxBlobEditKind kind) : TcxCustomEditDefaultValuesProvider(nullptr), FKind(kind) {}
  TcxBlobEditKind DefaultBlobKind() override { return FKind; }

private:
  TcxBlobEditKind FKind;
};

TEST(BlobEditPropertiesTest, DefaultsKindsAndDisplayTexts) {
  TcxBlobEditProperties p(nullptr);
  EXPECT_TRUE(p.AlwaysSaveData());
  EXPECT_EQ(p.BlobEditKind(), bekAuto);
  EXPECT_EQ(p.BlobPaintStyle(), bpsIcon);
  EXPECT_TRUE(p.ImmediatePopup());
  EXPECT_EQ(p.PopupWidth(), 250);
  EXPECT_EQ(p.PopupHeight(), 200);
  EXPECT_EQ(p.PopupMinWidth(), 160);
  EXPECT_EQ(p.PopupMinHeight(), 140);
  EXPECT_TRUE(p.MemoWantReturns());
  EXPECT_TRUE(p.MemoWantTabs());
  EXPECT_TRUE(p.MemoWordWrap());
  EXPECT_TRUE(p.PictureAutoSize());
  EXPECT_TRUE(p.DropDownOnClick());
  EXPECT_EQ(p.GetEditCapabilities(), cxEditCapabilityButtons);
  // Two control bytes, neither readable text nor a picture, still pass: a blob may hold any
  // content.
  Variant anything(std::string("\x01\x02"));
  EXPECT_TRUE(p.IsEditValueValid(anything, false));
  // Memos and pictures drop down; other kinds show an ellipsis.
  const struct {
    TcxBlobEditKind kind;
    TcxEditButtonKind button;
    const char* display;
  } kinds[] = {{bekMemo, bkDown, "(MEMO)"}, {bekPict, bkDown, "(PICTURE)"}, {bekOle, bkEllipsis, "OLE"},
               {bekBlob, bkEllipsis, "BLOB"}};
  p.SetBlobPaintStyle(bpsDefault);
  // GetDisplayText differs from cxGetBlobText here: OLE gives its kind name rather than an empty
  // text, and Null gives an empty text for these four kinds instead of a lower-case word.
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.display);
    p.SetBlobEditKind(k.kind);
    EXPECT_EQ(p.Buttons()->Items(0)->Kind(), k.button);
    EXPECT_EQ(p.GetDisplayText(Variant("v")), k.display);
    EXPECT_EQ(p.GetDisplayText(Null()), "");
  }
  // Pictures on properties of no editor read bitmaps.
  EXPECT_EQ(p.PictureGraphicClassName(), "TBitmap");
  // bekAuto follows the data's blob kind.
  TcxBlobEditProperties automatic(nullptr);
  // With no provider there is no data to ask, so bekAuto falls back to bekBlob.
  EXPECT_EQ(automatic.ResolveAutoKind(), bekBlob);
  for (TcxBlobEditKind kind : {bekMemo, bekPict, bekOle, bekBlob}) {
    TBlobKindProvider provider(kind);
    automatic.SetDefaultValuesProvider(&provider);
    EXPECT_EQ(automatic.ResolveAutoKind(), kind);
    // The provider lives for one pass of the loop, so it is detached before it goes out of scope
    // and the properties are not left pointing at it.
    automatic.DropDefaultValuesProvider();
  }
  // The entry is made by the blob editor's start-up step through cxRegisterEditor, so this part
  // needs the module steps to have run before the tests.
  TcxRegisteredClasses* list = cxGetRegisteredEditProperties();
  const int index = list->GetIndexByClass(&TcxBlobEditProperties::StaticClass());
  ASSERT_GE(index, 0);
  EXPECT_EQ(list->GetDescription(index), "BlobEdit|Represents the BLOB editor");
}

TEST(BlobEditPropertiesTest, AssignCopiesEverySetting) {
  // Where the defaults test names a default, the value set here differs from it, for example a
  // popup width of 300 against 250. A setting that Assign left out would therefore show up as its
  // default.
  TcxBlobEditProperties source(nullptr);
  source.SetAlwaysSaveData(false);
  source.SetBlobEditKind(bekMemo);
  source.SetBlobPaintStyle(bpsText);
  source.SetMemoAutoReplace(true);
  source.SetMemoCharCase(ecUpperCase);
  source.SetMemoMaxLength(12);
  source.SetMemoScrollBars(ssBoth);
  source.SetMemoWantReturns(false);
  source.SetPictureFilter("*.bmp");
  source.SetPictureGraphicClassName("");
  source.SetPictureGraphicClass(&TBitmap::StaticClass());
  source.SetPictureTransparency(gtOpaque);
  source.SetShowExPopupItems(false);
  source.SetShowPicturePopup(false);
  source.SetPopupWidth(300);
  int assigned = 0;
  source.OnAssignPicture = [&](TObject*, TPicture*) { ++assigned; };
  TcxBlobEditProperties target(nullptr);
  target.Assign(&source);
  EXPECT_FALSE(target.AlwaysSaveData());
  EXPECT_EQ(target.BlobEditKind(), bekMemo);
  EXPECT_EQ(target.BlobPaintStyle(), bpsText);
  EXPECT_TRUE(target.MemoAutoReplace());
  EXPECT_EQ(target.MemoCharCase(), ecUpperCase);
  EXPECT_EQ(target.MemoMaxLength(), 12);
  EXPECT_EQ(target.MemoScrollBars(), ssBoth);
  EXPECT_FALSE(target.MemoWantReturns());
  EXPECT_EQ(target.PictureFilter(), "*.bmp");
  EXPECT_EQ(target.PictureGraphicClass(), &TBitmap::StaticClass());
  EXPECT_EQ(target.PictureTransparency(), gtOpaque);
  EXPECT_FALSE(target.ShowExPopupItems());
  EXPECT_FALSE(target.ShowPicturePopup());
  EXPECT_EQ(target.PopupWidth(), 300);
  ASSERT_TRUE(target.OnAssignPicture);
  // Calling the target's handler proves that the handler itself was copied: the counter belongs to
  // the source's lambda and goes from 0 to 1.
  target.OnAssignPicture(nullptr, nullptr);
  EXPECT_EQ(assigned, 1);
}

class BlobEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(40, 40, 420, 360);
    // The form is passed as the owner, so Edit is a plain pointer that the fixture does not
    // delete; it must not be used once Form is gone.
    Edit = new TcxCustomBlobEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 20, 160, 21);
    Edit->ActiveProperties()->OnEditValueChanged = [this](TObject*) { ++ValueChanges; };
    // A window that is not visible cannot take the focus, so the form is shown and its messages
    // are handled before SetFocus.
    Form->Show();
    PumpMessages();
    Edit->SetFocus();
    PumpMessages();
    // The popup's own message loop would hold the test.
    Edit->PopupWindow()->SetModalLoop(false);
  }
  bool Open() { return Edit->HasPopupWindow(); }
  void DropDown() {
    Edit->DropDown();
    // The popup may appear only after further messages, hence the wait. A failed ASSERT returns
    // from this helper alone; the calling test runs on.
    ASSERT_TRUE(PumpUntil([&] { return Open(); }));
  }
  // Null both when no popup editor exists and when the popup holds the control of another kind, so
  // a check for null also checks the kind.
  TcxPopupMemo* Memo() { return dynamic_cast<TcxPopupMemo*>(Edit->PopupEditor()); }
  TcxPopupImage* Image() { return dynamic_cast<TcxPopupImage*>(Edit->PopupEditor()); }
  // Members are destroyed in reverse order: the form with its editor goes first, then the
  // override, and last the clipboard that the override was given. Keep Memory declared before the
  // other two.
  TMemoryClipboard Memory;
  TServiceOverride<TClipboardService> UseMemory{Memory};
  TFormPtr<TForm> Form;
  TcxCustomBlobEdit* Edit = nullptr;
  int ValueChanges = 0;
};

TEST_F(BlobEditTest, TheIconOfEachKind) {
  struct Case {
    const char* name;
    TcxBlobEditKind kind;
    Variant value;
    int image;
  };
  const Case cases[] = {
      {"empty blob", bekBlob, Null(), 0}, {"blob", bekBlob, Variant("b"), 1},
      {"empty memo", bekMemo, Null(), 2}, {"memo", bekMemo, Variant("m"), 3},
      {"empty picture", bekPict, Null(), 4}, {"picture", bekPict, Variant(PictureValueOf(SolidBitmap(2, 2, clRed).get())), 5},
      {"empty OLE", bekOle, Null(), 6},   {"OLE", bekOle, Variant("o"), 7},
  };
  ASSERT_NE(cxBlobImages(), nullptr);
  // Four kinds with an empty and a filled icon each make eight, so the highest index in the table,
  // 7, is still inside the list.
  EXPECT_EQ(cxBlobImages()->Count(), 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Properties()->SetBlobEditKind(c.kind);
    Edit->SetEditValue(c.value);
    // No messages are pumped in this loop, so the view info has to be up to date as soon as
    // SetEditValue returns.
    auto* vi = dynamic_cast<TcxBlobEditViewInfo*>(Edit->EditViewInfo());
    ASSERT_NE(vi, nullptr);
    EXPECT_EQ(vi->ImageIndex, c.image);
    EXPECT_TRUE(vi->Text.empty());
    // Centred in the client area.
    EXPECT_EQ(vi->ImageRect.Left, vi->ClientRect.Left + (vi->ClientRect.Width() - 18) / 2);
  }
  // The value is still the OLE one from the last pass. It is not Null, so the text is the
  // upper-case word, and the index must fall back to -1 or Paint would take its icon branch.
  Edit->Properties()->SetBlobPaintStyle(bpsDefault);
  Edit->Properties()->SetBlobEditKind(bekMemo);
  auto* vi = dynamic_cast<TcxBlobEditViewInfo*>(Edit->EditViewInfo());
  EXPECT_EQ(vi->ImageIndex, -1);
  EXPECT_EQ(vi->Text, "(MEMO)");
}

TEST_F(BlobEditTest, MemoPopupSavesWithOKAndDiscardsWithEsc) {
  Edit->Properties()->SetBlobEditKind(bekMemo);
  Edit->SetEditValue(Variant("first"));
  DropDown();
  ASSERT_NE(Memo(), nullptr);
  EXPECT_EQ(Memo()->Lines()->Text(), "first");
  ASSERT_NE(Edit->OKButton(), nullptr);
  ASSERT_NE(Edit->CancelButton(), nullptr);
  EXPECT_EQ(Edit->OKButton()->Caption(), "&OK");
  EXPECT_EQ(Edit->CancelButton()->Caption(), "&Cancel");
  // OK stays disabled until something in the popup changes; the typing below enables it.
  EXPECT_FALSE(Edit->OKButton()->Enabled());
  // Both buttons stand in the sizing panel, OK left of Cancel.
  const TRect panel = Edit->PopupWindow()->EditViewInfo()->SysPanelRect;
  EXPECT_GE(Edit->OKButton()->Top(), panel.Top);
  EXPECT_LE(Edit->CancelButton()->BoundsRect().Bottom, panel.Bottom);
  EXPECT_LT(Edit->OKButton()->BoundsRect().Right, Edit->CancelButton()->Left());
  TypeText(" more");
  EXPECT_TRUE(Edit->OKButton()->Enabled());
  // The text is read back rather than spelled out, so the test does not depend on where the caret
  // stood. It is also the value that OK must store.
  const std::string typed = Memo()->Lines()->Text();
  EXPECT_NE(typed.find("more"), std::string::npos);
  // Clicked as the user does: the focus leaves the memo for the button.
  MouseClick(Edit->OKButton(), {5, 5});
  PumpMessages();
  EXPECT_FALSE(Open());
  EXPECT_EQ(VarToStr(Edit->EditValue()), typed);
  EXPECT_TRUE(Edit->ModifiedAfterEnter());
  // Exactly one change: setting the value from code before the popup opened did not raise the
  // event, saving from the popup did.
  EXPECT_EQ(ValueChanges, 1);
  // The popup's controls went with it.
  EXPECT_EQ(Edit->PopupEditor(), nullptr);
  EXPECT_EQ(Edit->OKButton(), nullptr);

  DropDown();
  TypeText("lost");
  PressKey(VK_ESCAPE);
  PumpMessages();
  EXPECT_FALSE(Open());
  // Esc must leave the value that OK stored in the first round, without the text typed since.
  EXPECT_EQ(VarToStr(Edit->EditValue()), typed);

  // F4 saves while AlwaysSaveData is set.
  DropDown();
  TypeText("!");
  PressKey(VK_F4);
  PumpMessages();
  EXPECT_FALSE(Open());
  EXPECT_NE(VarToStr(Edit->EditValue()).find('!'), std::string::npos);
}

TEST_F(BlobEditTest, StyleChangesWhileOpenReachThePopup) {
  Edit->Properties()->SetBlobEditKind(bekMemo);
  Edit->SetEditValue(Variant("text"));
  DropDown();
  ASSERT_NE(Memo(), nullptr);
  Edit->Style()->SetColor(clYellow);
  EXPECT_EQ(Memo()->Style()->Color(), clYellow);
  TFont font;
  // Starting from the style's own font makes the size the only difference, so the colour check
  // further down is about the font change alone.
  font.Assign(Edit->Style()->Font());
  font.SetSize(15);
  Edit->Style()->SetFont(&font);
  EXPECT_EQ(Memo()->Style()->Font()->Size(), 15);
  EXPECT_EQ(Memo()->Style()->Color(), clYellow) << "a font change keeps the colour";
  // The buttons are not part of the memo and take the new font separately, so they are checked one
  // by one.
  for (TcxButton* button : {Edit->OKButton(), Edit->CancelButton()}) {
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Font()->Size(), 15);
  }
  PressKey(VK_ESCAPE);
  PumpMessages();
  ASSERT_FALSE(Open());
  // Closed, the next popup starts from the style as it is now.
  Edit->Style()->SetColor(clAqua);
  DropDown();
  EXPECT_EQ(Memo()->Style()->Color(), clAqua);
  EXPECT_EQ(Memo()->Style()->Font()->Size(), 15);
  PressKey(VK_ESCAPE);
  PumpMessages();
}

TEST_F(BlobEditTest, AReadOnlyPopupHasOnlyClose) {
  Edit->Properties()->SetBlobEditKind(bekMemo);
  Edit->Properties()->SetReadOnly(true);
  Edit->SetEditValue(Variant("kept"));
  DropDown();
  // A read-only popup has no OK button at all, not a disabled one. The other button remains but
  // reads Close, since there is nothing to cancel.
  EXPECT_EQ(Edit->OKButton(), nullptr);
  ASSERT_NE(Edit->CancelButton(), nullptr);
  EXPECT_EQ(Edit->CancelButton()->Caption(), "&Close");
  EXPECT_TRUE(Memo()->ActiveProperties()->ReadOnly());
  Edit->CancelButton()->Click();
  PumpMessages();
  EXPECT_FALSE(Open());
  EXPECT_EQ(VarToStr(Edit->EditValue()), "kept");
}

TEST_F(BlobEditTest, AMemoThePopupCannotShowWholeIsOnlyLookedAt) {
  Edit->Properties()->SetBlobEditKind(bekMemo);
  struct Case {
    const char* name;
    std::string value;
    bool editable;
  };
  // The explicit length of 5 keeps the NUL and the bytes after it, which a plain literal would
  // lose. The literal with the FF byte is split because the letters c and d are hex digits and
  // would otherwise be read as part of the escape.
  const Case cases[] = {
      {"bytes after a NUL", std::string("ab\0cd", 5), false},
      {"a byte that is no UTF-8", "ab\xFF" "cd", false},
      {"a cut UTF-8 sequence at the end", "ab\xD0", false},
      {"Cyrillic text", "дані", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetEditValue(Variant(c.value));
    DropDown();
    ASSERT_NE(Memo(), nullptr);
    EXPECT_EQ(Memo()->ActiveProperties()->ReadOnly(), !c.editable);
    EXPECT_EQ(Edit->OKButton() != nullptr, c.editable);
    // The same typing and saving key are used for each case. AlwaysSaveData is on by default, so
    // F4 asks to save, and only the read-only memo keeps the damaged values from being rewritten.
    TypeText("!");
    PressKey(VK_F4);
    PumpMessages();
    ASSERT_FALSE(Open());
    // For a value that is only looked at, whole strings are compared, so the bytes behind the NUL
    // count as well.
    if (c.editable)
      EXPECT_NE(VarToStr(Edit->EditValue()).find('!'), std::string::npos);
    else
      EXPECT_EQ(Edit->EditValue().AsString(), c.value) << "not a byte changed";
  }
}

TEST_F(BlobEditTest, PicturePopupTakesAPastedPicture) {
  Edit->Properties()->SetBlobEditKind(bekPict);
  const std::string red = PictureValueOf(SolidBitmap(30, 20, clRed).get());
  Edit->SetEditValue(Variant(red));
  DropDown();
  ASSERT_NE(Image(), nullptr);
  EXPECT_EQ(Image()->Picture()->Width(), 30);
  EXPECT_TRUE(Image()->Properties()->Stretch());
  EXPECT_FALSE(Image()->Properties()->ShowFocusRect());
  // Auto-sized to the picture plus 4 in each direction.
  EXPECT_EQ(Edit->GetPopupContentSize(), (TSize{34, 24}));
  TBitmap blue;
  blue.SetSize(12, 8);
  blue.Canvas()->Brush()->SetColor(clBlue);
  blue.Canvas()->FillRect({0, 0, 12, 8});
  // This goes to the fixture's in-memory clipboard, so the paste below reads this bitmap and the
  // user's own clipboard is left alone.
  Clipboard()->Assign(&blue);
  PressKey('V', {ssCtrl});
  // The width goes from 30 to 12, which shows that the paste replaced the red picture.
  EXPECT_EQ(Image()->Picture()->Width(), 12);
  EXPECT_TRUE(Edit->OKButton()->Enabled());
  // Enter without Ctrl is enough here, because a picture popup has no use for line breaks.
  PressKey(VK_RETURN);
  PumpMessages();
  EXPECT_FALSE(Open());
  TPicture saved;
  // The editor holds the picture as encoded bytes, so it is loaded into a new TPicture to prove
  // that what was saved can be read again.
  cxLoadPicture(&saved, nullptr, Edit->EditValue());
  EXPECT_EQ(saved.Width(), 12);
  EXPECT_EQ(Edit->LastGraphicClass(), &TBitmap::StaticClass());
}

TEST_F(BlobEditTest, PictureMenuFollowsTheSettings) {
  Edit->Properties()->SetBlobEditKind(bekPict);
  // The settings are changed while the popup is closed, and a popup opened afterwards is checked.
  // Without the extra items the four editing commands remain; with ShowPicturePopup off the menu
  // has no items at all.
  Edit->Properties()->SetShowExPopupItems(false);
  DropDown();
  EXPECT_EQ(Image()->Properties()->PopupMenuLayout()->MenuItems(),
            (TcxPopupMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete}));
  PressKey(VK_ESCAPE);
  PumpMessages();
  Edit->Properties()->SetShowPicturePopup(false);
  DropDown();
  EXPECT_TRUE(Image()->Properties()->PopupMenuLayout()->MenuItems().Empty());
}

TEST_F(BlobEditTest, AHostilePictureValueOpensEmptyAndStays) {
  Edit->Properties()->SetBlobEditKind(bekPict);
  // The value begins with the bitmap signature, but what follows is no usable header, so it looks
  // like a bitmap and then fails to load.
  const std::string hostile = "BM" + std::string(40, '\x7F');
  Edit->SetEditValue(Variant(hostile));
  DropDown();
  ASSERT_NE(Image(), nullptr);
  // A failed load must leave the picture empty and raise nothing, so the popup still opens.
  EXPECT_EQ(Image()->Picture()->Graphic(), nullptr);
  PressKey(VK_F4);  // saves only what was changed: nothing
  PumpMessages();
  EXPECT_FALSE(Open());
  // Had F4 stored the empty picture, the original bytes would be lost. Nothing was changed in the
  // popup, so the value stays as it was.
  EXPECT_EQ(VarToStr(Edit->EditValue()), hostile);
}

TEST_F(BlobEditTest, OtherKindsHaveNoPopup) {
  // bekAuto belongs here because without a data provider it resolves to bekBlob, which has no
  // popup either.
  for (TcxBlobEditKind kind : {bekOle, bekBlob, bekAuto}) {
    Edit->Properties()->SetBlobEditKind(kind);
    Edit->SetEditValue(Variant("raw"));
    // Called on the editor directly: the fixture's own DropDown waits for a popup and would fail
    // here.
    Edit->DropDown();
    PumpMessages();
    EXPECT_FALSE(Open());
    EXPECT_EQ(VarToStr(Edit->EditValue()), "raw");
  }
  int clicks = 0;
  Edit->Properties()->OnButtonClick = [&](TObject*, int index) {
    EXPECT_EQ(index, 0);
    ++clicks;
  };
  // With no popup to open, a click on the button is passed to OnButtonClick along with the
  // button's index.
  Edit->DoButtonClick(0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(BlobEditTest, MemoAutoReplaceTakesTheTypedCharacter) {
  Edit->Properties()->SetBlobEditKind(bekMemo);
  Edit->Properties()->SetMemoAutoReplace(true);
  Edit->SetEditValue(Variant("old text"));
  DropDown();
  // This hands the popup the character whose typing would open it. With MemoAutoReplace the
  // character takes the place of the whole text, so "old text" becomes "Z" and the caret stands
  // after it, at 1.
  Edit->PopupWindow()->ForwardKeyChar(L'Z');
  EXPECT_EQ(Memo()->Lines()->Text(), "Z");
  EXPECT_EQ(Memo()->SelStart(), 1);
  // Ctrl is needed because MemoWantReturns is on by default; Enter alone would not close the
  // popup.
  PressKey(VK_RETURN, {ssCtrl});
  PumpMessages();
  EXPECT_EQ(VarToStr(Edit->EditValue()), "Z");
}

// A character beyond the first plane arrives as two key messages; the first
// opens the popup. The second may come after the popup took the focus (typed
// keys go where the focus is), or be queued for the editor with the first
// (one key that makes both halves). A half without its partner is dropped.
TEST_F(BlobEditTest, ACharacterTypedAsTwoHalvesOpensThePopupWhole) {
  const std::string smile = "\xF0\x9F\x98\x80";
  // The four UTF-8 bytes become two 16-bit units in a Windows wide string, a surrogate pair, and
  // WM_CHAR carries one unit per message.
  const std::wstring halves = Utf8ToWide(smile);
  ASSERT_EQ(halves.size(), 2u);
  // The first half is followed by an ordinary letter instead of its partner; the half must vanish
  // and the letter must still arrive.
  const std::wstring loneHalf{halves[0], L'x'};
  const auto typeWhereTheFocusIs = [](const std::wstring& units) {
    for (wchar_t unit : units) {
      // The focus is asked for again before each unit, and messages are handled in between. Once
      // the first half has opened the popup, the second goes to whichever window has the focus by
      // then.
      PostMessageW(GetFocus(), WM_CHAR, unit, 1);
      PumpMessages();
    }
  };
  const auto queueAllForTheEditor = [](const std::wstring& units) {
    // The window is fixed before anything is posted, so both units are already in the editor's
    // queue when the first one opens the popup.
    const HWND editor = GetFocus();
    for (wchar_t unit : units) PostMessageW(editor, WM_CHAR, unit, 1);
    PumpMessages();
  };
  struct Case {
    const char* name;
    bool autoReplace;
    std::function<void(const std::wstring&)> type;
    std::wstring units;
    std::string memo;
  };
  // The memo opens with its caret at the start.
  const Case cases[] = {
      {"replacing, halves typed where the focus is", true, typeWhereTheFocusIs, halves, smile},
      {"replacing, halves queued for the editor", true, queueAllForTheEditor, halves, smile},
      {"replacing, a lone first half", true, queueAllForTheEditor, loneHalf, "x"},
      {"inserting, halves typed where the focus is", false, typeWhereTheFocusIs, halves, smile + "old"},
      {"inserting, halves queued for the editor", false, queueAllForTheEditor, halves, smile + "old"},
      {"inserting, a lone first half", false, queueAllForTheEditor, loneHalf, "xold"},
  };
  Edit->Properties()->SetBlobEditKind(bekMemo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Properties()->SetMemoAutoReplace(c.autoReplace);
    Edit->SetEditValue(Variant("old"));
    // The previous case may have left the focus elsewhere, and both typing helpers use GetFocus to
    // find their target.
    Edit->SetFocus();
    PumpMessages();
    c.type(c.units);
    ASSERT_TRUE(Open());
    ASSERT_NE(Memo(), nullptr);
    EXPECT_EQ(Memo()->Lines()->Text(), c.memo);
    PressKey(VK_RETURN, {ssCtrl});
    PumpMessages();
    EXPECT_FALSE(Open());
    // The saved value is compared as well as the memo, so a pair split or lost on the way back
    // into the editor would also be noticed.
    EXPECT_EQ(VarToStr(Edit->EditValue()), c.memo);
  }
}

} // namespace
