// The filter popup of the column headers: the entries it lists, what
// picking each kind of entry does to the filter, its size, keys and mouse
// through the list box's window, and its link to the filter button.
#include "grid/filterbar/tests/filterfixture.h"

#include <algorithm>
#include <functional>

#include "editors/listbox/listbox.h"
#include "grid/site/gridsite.h"
#include "lookandfeel/control/cxscrollbar.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/edit.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;
using namespace tarnel::grid;

namespace {

using FilterPopup = FilterViewTest;
using Strings = std::vector<std::string>;

// Opens the popup from a header button, picks entries and checks what each pick leaves in the
// filter. The tests look an entry up by its text and pass the index to ApplyEntry, or send keys
// and mouse messages to the list's window instead. The index has to be taken while the popup is
// open, because closing empties the list. Column 0 has a blank and so four special entries before
// its values; column 2 has two. A text that is not listed gives -1, which ApplyEntry treats as no
// entry.
int IndexOf(TcxGridFilterPopup* popup, const std::string& text) {
  const Strings& texts = popup->Texts();
  auto it = std::find(texts.begin(), texts.end(), text);
  return it == texts.end() ? -1 : static_cast<int>(it - texts.begin());
}

// Reads the items back from the control, to compare with the popup's own Texts(). The two must
// agree in order, since an index found in one is used on the other.
Strings ListBoxItems(TcxListBox* box) {
  Strings result;
  for (int i = 0; i < box->Count(); ++i) result.push_back(box->Items()->Strings(i));
  return result;
}

TEST_F(FilterPopup, ListsTheColumnsValuesAfterTheSpecialEntries) {
  struct Case {
    const char* name;
    int column;
    Strings texts;
  } cases[] = {
      {"a column with a blank", 0, {"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", "<Ann>", "<Bob>", "<Cid>"}},
      {"a column without blanks", 2, {"(All)", "(Custom...)", "<Kyiv>", "<Lviv>", "<Odesa>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxGridFilterPopup* popup = OpenPopupFor(c.column);
    EXPECT_TRUE(popup->IsVisiblePopup());
    EXPECT_EQ(popup->Texts(), c.texts);
    EXPECT_EQ(ListBoxItems(popup->ListBox()), c.texts);
    // Without a condition on the column nothing is selected.
    EXPECT_EQ(popup->ListBox()->ItemIndex(), -1);
    // The next case opens the same view's popup for another column, so this one is closed first
    // and its list must be left empty.
    popup->CloseUp();
    EXPECT_FALSE(popup->IsVisiblePopup());
    EXPECT_EQ(popup->ListBox()->Count(), 0);
  }
}

TEST_F(FilterPopup, ReopenedItSelectsTheEntryOfTheColumnsCondition) {
  TcxGridFilterPopup* popup = OpenPopupFor(0);
  // Applying also closes the popup, so the selection is checked after opening it again.
  popup->ApplyEntry(IndexOf(popup, "<Bob>"));
  popup = OpenPopupFor(0);
  EXPECT_EQ(popup->ListBox()->ItemIndex(), IndexOf(popup, "<Bob>"));
  popup->ApplyEntry(IndexOf(popup, "(NonBlanks)"));
  popup = OpenPopupFor(0);
  EXPECT_EQ(popup->ListBox()->ItemIndex(), IndexOf(popup, "(NonBlanks)"));
  popup->CloseUp();

  // A condition the list cannot name selects "(Custom...)".
  AddCondition(Name, fokGreater, Variant(std::string("B")), "B");
  popup = OpenPopupFor(0);
  // "Greater than B" is neither equal to a listed value nor a test for blanks, so index 1 is
  // expected.
  EXPECT_EQ(popup->ListBox()->ItemIndex(), IndexOf(popup, "(Custom...)"));
}

TEST_F(FilterPopup, ShowsTheTextsTheColumnsEventsGive) {
  // The handler replaces the whole text, brackets included. "Robert" stays between "<Ann>" and
  // "<Cid>", so the order follows the value "Bob" and not the text shown.
  Name->OnGetFilterDisplayText = [](TcxCustomGridTableItem*, const Variant& value, std::string& text) {
    if (VarToStr(value) == "Bob") text = "Robert";
  };
  // Runs on a list that already holds the column's values, so "<Dan>" comes last.
  Name->OnGetFilterValues = [](TcxCustomGridTableItem*, TcxDataFilterValueList* list) {
    list->Add(fvkValue, Variant(std::string("Dan")), false, "<Dan>");
  };
  TcxGridFilterPopup* popup = OpenPopupFor(0);
  EXPECT_EQ(popup->Texts(),
            (Strings{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", "<Ann>", "Robert", "<Cid>", "<Dan>"}));
}

TEST_F(FilterPopup, PickingAnEntryChangesOnlyThatColumnsConditions) {
  TObject* dialogItem = nullptr;
  // Answering false sends "(Custom...)" to the single column's dialog, which the next hook
  // replaces with a recorder.
  cxGridFilterDialogs().IsFilterControlDialogNeeded = [](TcxFilterCriteria*) { return false; };
  cxGridFilterDialogs().ExecuteFilterDialog = [&](TcxFilterCriteria*, TObject* item, TcxCustomEditProperties*,
                                                  TcxLookAndFeel*, TcxValueTypeClass, const std::string&) {
    dialogItem = item;
    // False stands for a dialog that was cancelled: the "Cid" condition must stay and the filter
    // must remain inactive.
    return false;
  };
  struct Case {
    const char* name;
    const char* entry;
    // False means the column must end without a condition; kind, value and displayValue are then
    // not looked at.
    bool nameCondition;
    TcxFilterOperatorKind kind;
    Variant value;
    std::string displayValue;
    // Whether the filter is active after the pick. Picking a value, blanks or non-blanks turns it
    // on, while "(All)" and a cancelled dialog leave it off.
    bool active;
    bool dialog;
  } cases[] = {
      {"all removes the column's conditions", "(All)", false, fokEqual, Null(), "", false, false},
      {"a value replaces the condition", "<Bob>", true, fokEqual, Variant(std::string("Bob")), "<Bob>", true, false},
      {"blanks", "(Blanks)", true, fokEqual, Null(), "blank", true, false},
      {"non-blanks", "(NonBlanks)", true, fokNotEqual, Null(), "blank", true, false},
      {"custom runs the column's dialog", "(Custom...)", true, fokEqual, Variant(std::string("Cid")), "Cid", false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Filter().Clear();
    // Starts each case inactive, so that an active filter at the end can only come from the pick.
    Filter().SetActive(false);
    // Both columns get a condition: the one on Name is there to be replaced or removed, the one on
    // City must survive every pick.
    AddCondition(Name, fokEqual, Variant(std::string("Cid")), "Cid");
    AddCondition(City, fokEqual, Variant(std::string("Kyiv")), "Kyiv");
    dialogItem = nullptr;
    TcxGridFilterPopup* popup = OpenPopupFor(0);
    int index = IndexOf(popup, c.entry);
    ASSERT_GE(index, 0);
    popup->ApplyEntry(index);
    EXPECT_FALSE(popup->IsVisiblePopup());
    TcxFilterCriteriaItem* item = Name->DataBinding()->GetFilterCriteriaItem();
    ASSERT_EQ(item != nullptr, c.nameCondition);
    if (item) {
      EXPECT_EQ(item->OperatorKind(), c.kind);
      // Compares as variants so that the Null of the two blank entries matches Null.
      EXPECT_TRUE(VarSameValue(item->Value(), c.value)) << VarToStr(item->Value());
      EXPECT_EQ(item->DisplayValue(), c.displayValue);
    }
    EXPECT_NE(City->DataBinding()->GetFilterCriteriaItem(), nullptr);
    EXPECT_EQ(Filter().Active(), c.active);
    // The dialog must receive the column itself, and must not run at all for the other entries.
    EXPECT_EQ(dialogItem, c.dialog ? static_cast<TObject*>(Name) : nullptr);
  }
}

TEST_F(FilterPopup, UserDefinedEntryOnlyFiresTheColumnsEvent) {
  Name->OnGetFilterValues = [](TcxCustomGridTableItem*, TcxDataFilterValueList* list) {
    // The value and text of this entry are meant for the handler only; they must not turn into a
    // condition.
    list->Add(fvkUserDefined, Variant(21), true, "Over 21");
  };
  Variant firedValue;
  std::string firedText;
  Name->OnUserFiltering = [&](TcxGridColumn*, const Variant& value, const std::string& text) {
    firedValue = value;
    firedText = text;
  };
  AddCondition(City, fokEqual, Variant(std::string("Kyiv")), "Kyiv");
  // Taken with the City condition in place, so the later comparison also shows that other columns
  // are left alone.
  std::string before = Filter().FilterText();
  TcxGridFilterPopup* popup = OpenPopupFor(0);
  int index = IndexOf(popup, "Over 21");
  ASSERT_GE(index, 0);
  popup->ApplyEntry(index);
  EXPECT_EQ(VarToStr(firedValue), "21");
  EXPECT_EQ(firedText, "Over 21");
  EXPECT_EQ(Filter().FilterText(), before);
  // The kind still activates the filter, as every kind past "(Custom...)".
  EXPECT_TRUE(Filter().Active());
}

// The view changes under the open popup: a popup whose column went closes
// and applies nothing; otherwise its entries still apply to its column.
TEST_F(FilterPopup, SurvivesColumnsAndRecordsChangingWhileOpen) {
  struct Case {
    const char* name;
    // Captures this, not the column, so it reads Name, City and View when it runs and acts on the
    // objects of the latest SetUp.
    std::function<void()> change;
    bool staysOpen;
    // The filter expected after the pick. With the records gone it is still (Name = 'Bob'),
    // because the open popup keeps the entries it listed.
    const char* filterText;
  };
  const Case cases[] = {
      {"its column deleted", [this] { delete Name; }, false, ""},
      {"another column deleted", [this] { delete City; }, true, "(Name = 'Bob')"},
      {"the records going", [this] { View->DataController()->SetRecordCount(0); }, true, "(Name = 'Bob')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The test framework has already called SetUp once; calling it again gives each case a fresh
    // view, as the changes delete columns or records.
    ASSERT_NO_FATAL_FAILURE(SetUp());
    TcxGridFilterPopup* popup = OpenPopupFor(0);
    ASSERT_TRUE(popup->IsVisiblePopup());
    // Looked up before the change, because a popup that closes has no entries left to search.
    const int bob = IndexOf(popup, "<Bob>");
    ASSERT_GE(bob, 0);
    c.change();
    // Lets work posted by the change run before the popup's state is checked.
    PumpMessages();
    EXPECT_EQ(popup->IsVisiblePopup(), c.staysOpen);
    popup->ApplyEntry(bob);
    EXPECT_FALSE(popup->IsVisiblePopup());
    EXPECT_EQ(Filter().FilterText(), c.filterText);
    TearDown();
  }
}

TEST_F(FilterPopup, WithoutAnEntryOrAButtonApplyingOnlyCloses) {
  AddCondition(City, fokEqual, Variant(std::string("Kyiv")), "Kyiv");
  std::string before = Filter().FilterText();
  // One index below the list and one past its seven entries.
  for (int index : {-1, 99}) {
    SCOPED_TRACE(index);
    TcxGridFilterPopup* popup = OpenPopupFor(0);
    popup->ApplyEntry(index);
    EXPECT_FALSE(popup->IsVisiblePopup());
    EXPECT_EQ(Filter().FilterText(), before);
  }
  // A header rebuilt while the popup is open takes its button along: the
  // popup forgets it and a pick changes nothing.
  TcxGridFilterPopup* popup = OpenPopupFor(0);
  int bob = IndexOf(popup, "<Bob>");
  // Destroys the button the popup was opened from. The next OpenPopupFor lays out a new header
  // with a new button.
  Header.reset();
  EXPECT_EQ(popup->FilterButtonViewInfo(), nullptr);
  popup->ApplyEntry(bob);
  EXPECT_FALSE(popup->IsVisiblePopup());
  EXPECT_EQ(Filter().FilterText(), before);

  // A column that leaves the view while its popup is open takes no pick.
  popup = OpenPopupFor(0);
  bob = IndexOf(popup, "<Bob>");
  // No messages are pumped here, so the pick comes straight after the deletion. Name dangles from
  // now on and must not be used.
  delete Name;
  popup->ApplyEntry(bob);
  EXPECT_FALSE(popup->IsVisiblePopup());
  EXPECT_EQ(Filter().FilterText(), before);
}

TEST_F(FilterPopup, ListSizeFollowsTheEntriesTheOptionsAndTheHeader) {
  struct Case {
    const char* name;
    // Added to the seven entries the column has by itself: 33 more make 40.
    int extraValues;
    // Zero lets the list fit its texts; another value sets the width directly.
    int dropDownWidth;
    // The rows shown at once: all seven for the short list, but 15 of the 40.
    int rows;
    bool scrollBar;
    bool headerWide;
  } cases[] = {
      {"few short entries: as wide as the header", 0, 0, 7, false, true},
      {"40 entries: 15 rows and a scroll bar", 33, 0, 15, true, false},
      {"a set drop-down width", 0, 300, 7, false, false},
  };
  TcxScreenCanvas canvas;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View->Filtering()->SetDropDownWidth(c.dropDownWidth);
    Name->OnGetFilterValues = [&c](TcxCustomGridTableItem*, TcxDataFilterValueList* list) {
      for (int i = 0; i < c.extraValues; ++i)
        list->Add(fvkValue, Variant(1000 + i), false, "a rather long value number " + std::to_string(i));
    };
    TcxGridFilterPopup* popup = OpenPopupFor(0);
    ASSERT_EQ(static_cast<int>(popup->Texts().size()), 7 + c.extraValues);
    // Texts must be measured in the popup's own font, or the expected sizes would not match the
    // list's.
    canvas.SetFont(popup->Font());
    int itemHeight = canvas.TextHeight("Qq");
    int widest = 0;
    for (const std::string& text : popup->Texts()) widest = std::max(widest, canvas.TextWidth(text));
    TcxListBox* box = popup->ListBox();
    EXPECT_EQ(box->ItemHeight(), itemHeight);
    EXPECT_EQ(box->Height(), c.rows * itemHeight);
    int headerWidth = FilterButton(0)->ColumnHeaderViewInfo()->Bounds.Width();
    if (c.headerWide) {
      // The texts are narrower than the header here, so the popup is widened to it. The check is
      // on the popup's outer width, not the list box's.
      EXPECT_EQ(popup->Width(), headerWidth);
      // Right-aligned with the column header.
      TRect header = FilterButton(0)->ColumnHeaderViewInfo()->Bounds;
      // The popup's position is in screen coordinates and the header's bounds are in client
      // coordinates, so the right edge is converted first.
      EXPECT_EQ(popup->Left() + popup->Width(), ViewInfo()->Site()->ClientToScreen(TPoint{header.Right, 0}).X);
    } else {
      // A set width of 300 is used as it is; otherwise the widest text plus 4 pixels decides. A
      // scroll bar adds its own width, so that it does not cover the texts.
      int width = c.dropDownWidth ? c.dropDownWidth : widest + 4;
      if (c.scrollBar) width += cxGetScrollBarSize().cx;
      EXPECT_EQ(box->Width(), width);
      EXPECT_GT(popup->Width(), headerWidth);
    }
    popup->CloseUp();
  }
}

TEST_F(FilterPopup, PressingTheFilterButtonOpensItAndClosingReleasesTheButton) {
  // The focus is elsewhere on the form.
  auto* edit = new TEdit(Form.get());
  edit->SetParent(Form.get());
  edit->SetBounds(0, 270, 100, 20);
  // Makes the view start unfocused, so that the focus it reports later is due to the open popup.
  edit->SetFocus();
  // Called for its effect: it turns the modal loop off before the press. MouseDown opens the popup
  // by itself, and would otherwise not return until the popup closed.
  Popup();
  TcxGridColumnHeaderFilterButtonViewInfo* button = FilterButton(1);
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(View->IsControlFocused());
  TcxCustomGridHitTest* hitTest = Header->GetHitTest(Centre(button->Bounds));
  // No real mouse moves over the button, so its hot state is set by hand before the press.
  button->SetState(gcsHot);
  button->MouseDown(hitTest, mbLeft, TShiftState{});
  TcxGridFilterPopup* popup = cxGridFilterPopup(View, false);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->IsVisiblePopup());
  EXPECT_EQ(popup->FilterButtonViewInfo(), button);
  EXPECT_EQ(button->State(), gcsPressed);
  EXPECT_EQ(popup->Texts().front(), "(All)");
  // The open popup counts as the view's focus.
  EXPECT_TRUE(View->IsControlFocused());
  popup->CloseUp();
  // Closing returns the button to normal, not to the hot state it had before the press.
  EXPECT_EQ(button->State(), gcsNormal);
  EXPECT_FALSE(View->IsControlFocused());
}

TEST_F(FilterPopup, KeysAndTheMouseReachItThroughTheListWindow) {
  TcxGridFilterPopup* popup = OpenPopupFor(2);
  // Messages go to the inner list box's window, which is where real keys arrive. SendMessageW
  // returns after the message is handled, so the checks need no pumping. The handle is fetched
  // anew after each opening.
  HWND list = popup->ListBox()->InnerListBox()->Handle();
  // Home to "(All)", down to "(Custom...)", down to "<Kyiv>", Enter.
  SendMessageW(list, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(popup->ListBox()->ItemIndex(), 0);
  SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(popup->ListBox()->ItemIndex(), 2);
  SendMessageW(list, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(popup->IsVisiblePopup());
  ASSERT_NE(City->DataBinding()->GetFilterCriteriaItem(), nullptr);
  EXPECT_EQ(VarToStr(City->DataBinding()->GetFilterCriteriaItem()->Value()), "Kyiv");

  // Esc closes without a change.
  popup = OpenPopupFor(2);
  list = popup->ListBox()->InnerListBox()->Handle();
  // Moves the selection before Esc, to show that a moved selection alone is not applied.
  SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(list, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(popup->IsVisiblePopup());
  EXPECT_EQ(VarToStr(City->DataBinding()->GetFilterCriteriaItem()->Value()), "Kyiv");

  // Moving the mouse selects the entry under it; releasing the button
  // over it picks it.
  popup = OpenPopupFor(2);
  list = popup->ListBox()->InnerListBox()->Handle();
  int itemHeight = popup->ListBox()->ItemHeight();
  // Odesa is entry 4, after two special entries, Kyiv and Lviv. The point is the middle of that
  // row: with rows 16 pixels high, y is 4 * 16 + 8 = 72.
  LPARAM overOdesa = MAKELPARAM(5, 4 * itemHeight + itemHeight / 2);
  SendMessageW(list, WM_MOUSEMOVE, 0, overOdesa);
  EXPECT_EQ(popup->ListBox()->ItemIndex(), 4);
  // The release alone makes the pick; no button press was sent to the list before it.
  SendMessageW(list, WM_LBUTTONUP, 0, overOdesa);
  EXPECT_FALSE(popup->IsVisiblePopup());
  EXPECT_EQ(VarToStr(City->DataBinding()->GetFilterCriteriaItem()->Value()), "Odesa");
}

}  // namespace
