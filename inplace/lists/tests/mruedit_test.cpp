// The MRU editor: confirmed values move to the top of the list, which is
// cut to its maximum; sorted lists keep their order; the ellipsis button
// and Ctrl+Enter fire OnButtonClick.
#include "inplace/lists/mruedit.h"

#include <gtest/gtest.h>

#include "listfixture.h"
#include "platform/graphics/bitmap.h"

using namespace tarnel::inplace;

namespace {

// Drives a standalone MRU editor as a user would: a value is put in the text, marked modified and
// validated, and the resulting items are compared as one comma-separated string. The table-driven
// tests share one editor across their cases, so each case first sets the items, maximum or button
// settings it depends on. Button layout is read from freshly computed view data, while clicks and
// keys go to the control and are counted in OnButtonClick. A hosted fixture at the end repeats the
// Ctrl+Enter check inside a container.
class MRUEdit : public TStandaloneEditorTest<TdxInplaceMRUEdit> {
protected:
  // Types a value over the text and confirms it.
  void Confirm(const std::string& value) {
    Edit->SetText(value);
    // ValidateEdit leaves the list alone while the editor is unmodified, so the flag has to be set
    // before it runs.
    Edit->SetModified(true);
    Edit->ValidateEdit();
  }
  // Lays the editor out through CalcDrawInfo and returns the number of buttons. The view data is
  // destroyed on return, so the button records are copied to Buttons, which holds the layout of
  // the latest call.
  int ButtonCount() {
    std::unique_ptr<TdxEditViewData> vd(Edit->CreateViewData(false));
    TdxEditDrawInfo di;
    Edit->CalcDrawInfo(vd.get(), false, di);
    auto* data = static_cast<TdxDropDownEditViewData*>(vd.get());
    Buttons = data->Buttons;
    return data->ButtonCount;
  }
  TdxEditButtonInfos Buttons{};
};

TEST_F(MRUEdit, ConfirmedValuesGoToTheTopAndTheListIsCut) {
  struct Case {
    const char* name;
    const char* start;
    int max;
    std::vector<std::string> confirmed;
    const char* items;
  } cases[] = {
      {"eight new values keep the last seven", "", 7, {"1", "2", "3", "4", "5", "6", "7", "8"}, "8,7,6,5,4,3,2"},
      {"a listed value moves up, not doubled", "a,b,c", 7, {"c"}, "c,a,b"},
      {"other case moves the listed text", "ABC,x", 7, {"x", "abc"}, "ABC,x"},
      {"the top stays the top", "a,b", 7, {"a"}, "a,b"},
      {"an empty value changes nothing", "a,b", 7, {""}, "a,b"},
      {"0 keeps every value", "", 0, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "9,8,7,6,5,4,3,2,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Items()->SetCommaText(c.start);
    Edit->SetMaxItemCount(c.max);
    // Values are confirmed one after another on the same list. From ABC,x the value x gives x,ABC;
    // abc then finds ABC whatever its case and moves it up in its own spelling, giving ABC,x.
    for (const std::string& value : c.confirmed) Confirm(value);
    EXPECT_EQ(ListText(Edit->Items()), c.items);
  }
}

TEST_F(MRUEdit, AnUnmodifiedEditorLeavesTheListAlone) {
  Edit->Items()->SetCommaText("a,b");
  Edit->SetEditValue(Variant(std::string("b")));
  Edit->SetModified(false);
  Edit->ValidateEdit();
  EXPECT_EQ(ListText(Edit->Items()), "a,b");
}

TEST_F(MRUEdit, TheMaximumTrimsAtOnceAndNeverGoesNegative) {
  Edit->Items()->SetCommaText("1,2,3,4,5,6,7");
  Edit->SetMaxItemCount(3);
  EXPECT_EQ(ListText(Edit->Items()), "1,2,3");
  Edit->SetMaxItemCount(-5);
  EXPECT_EQ(Edit->MaxItemCount(), 0);
  // The -5 was stored as 0, which means no limit, so a fourth item fits where the earlier maximum
  // of 3 would have cut it.
  Confirm("new");
  EXPECT_EQ(ListText(Edit->Items()), "new,1,2,3");
}

TEST_F(MRUEdit, SortedItemsTakeNewValuesInOrder) {
  struct Case {
    const char* name;
    const char* start;
    int max;
    const char* confirmed;
    const char* items;
  } cases[] = {
      {"inserted in its place", "b,d", 7, "c", "b,c,d"},
      {"a listed value stays", "b,c,d", 7, "D", "b,c,d"},
      {"trimming keeps the new value", "a,b,c", 3, "z", "a,b,z"},
      {"trimming drops the last other", "b,c,d", 3, "a", "a,b,c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetItemsSorted(false);
    Edit->SetMaxItemCount(c.max);
    Edit->Items()->SetCommaText(c.start);
    Edit->SetItemsSorted(true);
    // The value goes to its sorted place and the cut spares it. With a,b,c and a maximum of 3, z
    // makes four items and stands last, yet c is the one dropped.
    EXPECT_NO_THROW(Confirm(c.confirmed));
    EXPECT_EQ(ListText(Edit->Items()), c.items);
  }
}

TEST_F(MRUEdit, TheEllipsisButtonFollowsTheDropDownButton) {
  TBitmap glyph;
  glyph.SetSize(12, 10);
  struct Case {
    const char* name;
    bool showEllipsis;
    bool withGlyph;
    int count;
    TdxEditButtonKind first, second;
  } cases[] = {
      {"ellipsis", true, false, 2, bkDown, bkEllipsis},
      {"the glyph moves to the second button", true, true, 2, bkDown, bkGlyph},
      {"no ellipsis", false, false, 1, bkDown, bkDown},
      {"no ellipsis, the glyph stays", false, true, 1, bkGlyph, bkGlyph},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetShowEllipsis(c.showEllipsis);
    Edit->SetButtonGlyph(c.withGlyph ? &glyph : nullptr);
    ASSERT_EQ(ButtonCount(), c.count);
    EXPECT_EQ(Buttons[0].Kind, c.first);
    EXPECT_EQ(Buttons[0].Glyph != nullptr, c.first == bkGlyph);
    // Rows with one button repeat the first kind just to fill the field; there is no second button
    // to compare.
    if (c.count < 2) continue;
    EXPECT_EQ(Buttons[1].Kind, c.second);
    EXPECT_EQ(Buttons[1].Glyph != nullptr, c.second == bkGlyph);
    EXPECT_EQ(Buttons[1].Index, 1);
    EXPECT_EQ(Buttons[1].LeftAlignment, Buttons[0].LeftAlignment);
    EXPECT_EQ(Buttons[0].Width, GetSystemMetrics(SM_CXVSCROLL)) << "the arrow's own width";
  }
}

TEST_F(MRUEdit, TheEllipsisButtonAndCtrlEnterFireTheEventWithoutOpeningTheList) {
  int clicks = 0;
  Edit->OnButtonClick = [&](TObject* sender) {
    EXPECT_EQ(sender, Edit);
    ++clicks;
  };
  Edit->Items()->SetCommaText("a,b");
  Edit->SetText("a");
  ClickButton(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(Shown(Edit->PickList())) << "the ellipsis opens no list";
  PressKey(VK_RETURN, TShiftState{ssCtrl});
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(Edit->GetText(), "a") << "no line break reached the text";
  EXPECT_FALSE(Shown(Edit->PickList()));
  ClickButton(0);
  EXPECT_TRUE(Shown(Edit->PickList())) << "the drop-down button still opens it";
  EXPECT_EQ(clicks, 2);
  Edit->SetShowEllipsis(false);
  // Escape comes first so that the list opened by button 0 is not what receives the Ctrl+Enter.
  PressKey(VK_ESCAPE);
  PressKey(VK_RETURN, TShiftState{ssCtrl});
  EXPECT_EQ(clicks, 2) << "no ellipsis, no event";
}

TEST_F(MRUEdit, TypingDoesNotOpenTheList) {
  Edit->Items()->SetCommaText("alpha,beta");
  TypeText("b");
  EXPECT_EQ(Edit->GetText(), "beta") << "still completes";
  EXPECT_FALSE(Shown(Edit->PickList()));
}

class HostedMRUEdit : public THostedEditorTest<TdxInplaceMRUEdit> {};

TEST_F(HostedMRUEdit, CtrlEnterFiresTheEventInPlaceToo) {
  int clicks = 0;
  Edit->OnButtonClick = [&](TObject*) { ++clicks; };
  Edit->ShowEdit(Rect(10, 10, 160, 32));
  PumpMessages();
  PressKey(VK_RETURN, TShiftState{ssCtrl});
  EXPECT_EQ(clicks, 1);
  PressKey(VK_RETURN);
  EXPECT_EQ(clicks, 1) << "Enter alone is the container's";
}

} // namespace
