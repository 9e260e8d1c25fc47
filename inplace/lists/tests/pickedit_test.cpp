// The pick editor: completion while typing, the drop-down-list style,
// stepping and cycling through the items, and its list opened, used and
// closed by keys and by the mouse.
#include "inplace/lists/pickedit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "inplace/lists/popuplistbox.h"
#include "listfixture.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"

using namespace tarnel::inplace;

namespace {

// Exercises the pick editor over four fixed items, two of which share the prefix "Ap" so that
// completion and search have to tell them apart. Input arrives as typed text, keys, mouse clicks
// or raw window messages, and the results are read from three places that must agree: the editor's
// text and selection, its own item list, and the popup list with its highlight. Moving the
// highlight alone does not change the text; closing with Enter, F4 or a click on an item takes it
// over, while Escape, focus loss and Tab do not. Later tests swap the items under an open list and
// control the clock for type-ahead.
class PickEdit : public TStandaloneEditorTest<TdxInplacePickEdit> {
protected:
  void SetUp() override {
    TStandaloneEditorTest::SetUp();
    auto items = MakeList({"Apple", "Apricot", "Banana", "Cherry"});
    // The list made here is freed when SetUp ends, so the tests rely on the editor keeping its own
    // copy of the items.
    Edit->SetItems(items.get());
    Edit->SetImmediateDropDown(false);
  }
  // Returns the selection as start and end positions, not start and length: "Apple" completed from
  // one typed letter gives {1, 5}.
  std::pair<int, int> Selection() {
    int start = 0, stop = 0;
    Edit->GetSelection(start, stop);
    return {start, stop};
  }
};

TEST_F(PickEdit, TypingCompletesFromTheItemsAndBackspaceGoesBack) {
  struct Step {
    const char* name;
    const char* typed;  // "\b" for Backspace
    const char* text;
    int selStart;
  } steps[] = {
      {"a: the first item that starts with it", "a", "Apple", 1},
      {"p: still Apple", "p", "Apple", 2},
      {"r: Apricot", "r", "Apricot", 3},
      {"Backspace: back to the two-letter prefix", "\b", "Apple", 2},
      {"Backspace again: one letter", "\b", "Apple", 1},
  };
  // Each step continues from the text and selection the one before left. After "Ap" the r replaces
  // the selected "ple", so the search is for "Apr" and finds Apricot with {3, 7} selected.
  // Backspace shortens the typed prefix to "Ap", not just the selection, and the first match is
  // Apple again.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.typed[0] == '\b') PressKey(VK_BACK);
    else TypeText(s.typed);
    EXPECT_EQ(Edit->GetText(), s.text);
    EXPECT_EQ(Selection(), std::make_pair(s.selStart, static_cast<int>(std::string(s.text).size())))
        << "the completed part is selected";
  }
  EXPECT_TRUE(Edit->GetModified());
}

// A completion selects the completed part in characters: a character
// outside the basic plane before the caret is one.
TEST_F(PickEdit, CompletionAfterACharacterOutsideTheBasicPlaneSelectsTheCompletedPart) {
  const std::string smile = "\xF0\x9F\x98\x80";
  auto items = MakeList({"\xF0\x9F\x98\x80" "apple", "\xF0\x9F\x98\x80" "banana"});
  Edit->SetItems(items.get());
  Edit->SetText(smile);
  // The caret goes behind the one character, which is four bytes in UTF-8 and two units in UTF-16.
  // Typing b then gives a prefix of two characters and a whole text of 1 + 6 = 7, hence the
  // selection {2, 7}; counting bytes or units would shift both ends.
  Edit->SetSelStart(1);
  TypeText("b");
  EXPECT_EQ(Edit->GetText(), smile + "banana");
  EXPECT_EQ(Selection(), std::make_pair(2, 7));
  EXPECT_EQ(Edit->GetSelText(), "anana");
  TypeText("a");
  EXPECT_EQ(Edit->GetText(), smile + "banana");
  EXPECT_EQ(Selection(), std::make_pair(3, 7));
}

TEST_F(PickEdit, AnUnmatchedCharacterIsTypedAsItIs) {
  // The b completes to "Banana" with "anana" selected. No item starts with "Bx", so the x simply
  // overwrites the selection, and the capital B taken from the item stays.
  TypeText("bx");
  EXPECT_EQ(Edit->GetText(), "Bx") << "the x replaced the completed part";
  TypeText("a");
  EXPECT_EQ(Edit->GetText(), "Bxa") << "typing on after a miss never completes";
  // Emptying the text ends the run of misses, so the next letters complete again.
  Edit->SetText("");
  TypeText("ch");
  EXPECT_EQ(Edit->GetText(), "Cherry") << "case is ignored, the item's own is kept";
}

// The search text holds whole characters: a character outside the basic
// plane typed as its two halves is one, and a half without its partner is
// dropped, never searched for nor put in the text.
TEST_F(PickEdit, ACharacterTypedAsTwoHalvesIsSearchedWhole) {
  const std::string smile = "\xF0\x9F\x98\x80";
  const std::wstring wsmile = Utf8ToWide(smile);
  auto items = MakeList({(smile + "apple").c_str(), (smile + "banana").c_str(), "Banana"});
  Edit->SetItems(items.get());
  struct TCase {
    const char* name;
    std::function<void()> Input;
    std::string Text;
    std::pair<int, int> Selection;
  };
  // Each case starts from an empty text. In the third, b completes to Banana and the pair then
  // replaces "anana" as one character, which leaves two characters with the caret behind them and
  // nothing selected.
  const TCase cases[] = {
      {"the pair completes", [&] { TypeText(smile); }, smile + "apple", {1, 6}},
      {"and the search goes on after it", [&] { TypeText(smile + "b"); }, smile + "banana", {2, 7}},
      {"a pair matching nothing goes in whole", [&] { TypeText("b" + smile); }, "B" + smile, {2, 2}},
      {"a second half alone is dropped",
       [&] {
         // The second UTF-16 unit is sent with no first unit before it. It must leave no trace, so
         // that the b still finds Banana as if typed into an empty editor.
         SendMessageW(Edit->Handle(), WM_CHAR, wsmile[1], 0);
         TypeText("b");
       },
       "Banana", {1, 6}},
      {"a first half alone is dropped",
       [&] {
         // Here the first unit waits for a partner that does not come. The b has to discard it and
         // start a search of its own, or the prefix would match no item.
         SendMessageW(Edit->Handle(), WM_CHAR, wsmile[0], 0);
         TypeText("b");
       },
       "Banana", {1, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetText("");
    c.Input();
    EXPECT_EQ(Edit->GetText(), c.Text);
    EXPECT_EQ(Selection(), c.Selection);
    EXPECT_EQ(Utf8ToWide(Edit->GetText()), Utf8ToWide(c.Text)) << "no half of a pair in the window";
  }
}

TEST_F(PickEdit, FindItemMatchesPrefixesIgnoringCase) {
  struct Case {
    const char* name;
    const char* text;
    int index;
  } cases[] = {
      {"empty text", "", -1},     {"first of two", "ap", 0}, {"second", "apr", 1},
      {"other case", "BAN", 2},   {"whole item", "cherry", 3}, {"longer than any", "cherry pie", -1},
      {"no match", "z", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lowest matching index wins, so "ap" gives 0 although Apricot matches too. The text has
    // to be a prefix of the item and not the reverse, which is why "cherry pie" finds nothing, and
    // an empty text counts as no match rather than matching the first item.
    EXPECT_EQ(Edit->FindItem(c.text), c.index);
  }
  TStringList none;
  Edit->SetItems(&none);
  EXPECT_EQ(Edit->FindItem("a"), -1) << "an empty list";
}

TEST_F(PickEdit, DropDownListStyleKeepsTheTextUnlessItMayBeDeleted) {
  struct Case {
    const char* name;
    bool canDelete;
    uint16_t key;
    const char* text;
  } cases[] = {
      {"Backspace, not deletable", false, VK_BACK, "Banana"},
      {"Delete, not deletable", false, VK_DELETE, "Banana"},
      {"Backspace, deletable", true, VK_BACK, ""},
      {"Delete, deletable", true, VK_DELETE, ""},
  };
  Edit->SetDropDownListStyle(true);
  EXPECT_FALSE(Edit->CanEditValue());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetCanDeleteText(c.canDelete);
    Edit->SetEditValue(Variant(std::string("Banana")));
    Edit->SelectAll();
    // Eight presses are more than the six letters of Banana, so a style that gave way one
    // character at a time would show up here as well.
    for (int i = 0; i < 8; ++i) PressKey(c.key);
    EXPECT_EQ(Edit->GetText(), c.text);
  }
  Edit->SetEditValue(Variant(std::string("")));
  // In this style a typed character is a search and not an edit: q finds nothing and the text
  // stays empty, while c brings in the whole item.
  TypeText("q");
  EXPECT_EQ(Edit->GetText(), "") << "a character no item starts with goes nowhere";
  TypeText("c");
  EXPECT_EQ(Edit->GetText(), "Cherry");
}

TEST_F(PickEdit, ArrowsStepWithoutCyclingAndADoubleClickCycles) {
  struct Case {
    const char* name;
    const char* start;
    uint16_t key;
    const char* text;
  } cases[] = {
      {"Down", "Apple", VK_DOWN, "Apricot"},
      {"Up", "Banana", VK_UP, "Apricot"},
      {"Up at the first stays", "Apple", VK_UP, "Apple"},
      {"Down at the last stays", "Cherry", VK_DOWN, "Cherry"},
      {"a text no item starts with: the first", "xyz", VK_DOWN, "Apple"},
      {"Page Down stops at the last", "Apple", VK_NEXT, "Cherry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new editor for each case keeps an earlier step or search from influencing where the next
    // one starts. It is freed at the end of the round.
    auto fresh = std::make_unique<TStandalone<TdxInplacePickEdit>>(Form.get());
    fresh->SetParent(Form.get());
    fresh->SetItems(Edit->Items());
    fresh->SetEditValue(Variant(std::string(c.start)));
    fresh->SetFocus();
    PumpMessages();
    PressKey(c.key);
    EXPECT_EQ(fresh->GetText(), c.text);
  }
  Edit->SetRevertable(true);
  Edit->SetEditValue(Variant(std::string("Cherry")));
  // Down stays on Cherry when it is the last item, but a double click wraps around: from index 3
  // it goes on to index 0.
  SendMessageW(Edit->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  PumpMessages();
  EXPECT_EQ(Edit->GetText(), "Apple") << "from the last to the first";
}

TEST_F(PickEdit, AStepStartsFromTheValueShownNotFromTheLastStep) {
  Edit->SetFocus();
  PumpMessages();
  struct Step {
    const char* name;
    const char* loaded;  // nullptr: typed instead
    const char* typed;
    const char* after;
  } steps[] = {
      {"a first step", "Apple", nullptr, "Apricot"},
      {"a value loaded since", "Banana", nullptr, "Cherry"},
      {"a value completed by typing", nullptr, "a", "Apricot"},
  };
  // The same editor runs through the steps so that a remembered position would be noticed. The
  // first step ends on Apricot at index 1; Banana is then loaded, and Down must give Cherry at 3,
  // where a step from 1 would give Banana. The typed "a" shows Apple, so Down gives Apricot
  // instead of staying on Cherry.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.loaded) {
      Edit->SetEditValue(Variant(std::string(s.loaded)));
    } else {
      Edit->SelectAll();
      TypeText(s.typed);
      PumpMessages();
    }
    PressKey(VK_DOWN);
    EXPECT_EQ(Edit->GetText(), s.after);
  }
}

TEST_F(PickEdit, TheListIsFilledAndMeasuredOnlyWhenTheItemsChange) {
  Edit->SetFocus();
  PumpMessages();
  TdxPopupPickListBox* list = Edit->PickList();
  // The first opening fills and measures the list, which makes the width read below a fair
  // baseline for an opening with unchanged items.
  Edit->DropDown();
  Edit->CloseUp(false);
  ASSERT_EQ(list->Items()->Count(), 4);
  const int width = list->Width();
  Edit->DropDown();
  Edit->CloseUp(false);
  EXPECT_EQ(list->Width(), width);
  // The item is added straight to the editor's own list, without SetItems, so the editor has to
  // notice the change by itself. The list is refilled and not appended to: the count becomes 5,
  // not 4 + 5.
  Edit->Items()->Add("A much longer item than any before it");
  Edit->DropDown();
  Edit->CloseUp(false);
  EXPECT_EQ(list->Items()->Count(), 5) << "changed items fill the list again";
  EXPECT_EQ(list->Items()->Strings(0), "Apple");
  EXPECT_EQ(list->Items()->Strings(4), "A much longer item than any before it");
  EXPECT_GT(list->Width(), width) << "and measure it again";
}

// A host hands the items over again at each activation; the same items,
// sorted by the editor or not, are not taken again (each take fills and
// measures the list anew), and others replace them.
TEST_F(PickEdit, ItemsHandedOverAgainAreNotTakenAgain) {
  TdxPopupPickListBox* list = Edit->PickList();
  auto* items = static_cast<TStringList*>(Edit->Items());
  int takes = 0;
  TNotifyEvent own = items->OnChange;
  // Counts the changes of the editor's items and passes them on to the handler that was installed
  // before. Without that call the editor would miss the changes and the popup list would not be
  // filled again.
  items->OnChange = [&takes, own](TObject* sender) {
    ++takes;
    own(sender);
  };
  auto given = MakeList({"Cherry", "Apple", "Banana"});
  for (bool sorted : {false, true}) {
    SCOPED_TRACE(sorted ? "sorted" : "unsorted");
    Edit->SetItems(given.get());
    Edit->SetItemsSorted(sorted);
    Edit->DropDown();
    Edit->CloseUp(false);
    // The count is taken after the first handover with this sort setting, since that one may
    // change the items. The three repeats must add nothing, even when sorting has put the editor's
    // items in another order than the given ones.
    const int before = takes;
    for (int again = 0; again < 3; ++again) {
      Edit->SetItems(given.get());
      Edit->SetItemsSorted(sorted);
      Edit->DropDown();
      Edit->CloseUp(false);
    }
    EXPECT_EQ(takes, before);
    EXPECT_EQ(ListText(Edit->Items()), sorted ? "Apple,Banana,Cherry" : "Cherry,Apple,Banana");
    EXPECT_EQ(ListText(list->Items()), ListText(Edit->Items()));
  }
  // Items changed in the editor since are replaced by the host's again.
  Edit->Items()->Add("Damson");
  // Damson made the editor's items differ from those last given, so the same list must now be
  // taken again. Sorting is still on from the loop, hence the sorted result.
  Edit->SetItems(given.get());
  EXPECT_EQ(ListText(Edit->Items()), "Apple,Banana,Cherry");
  auto other = MakeList({"Cherry", "Apple", "Fig"});
  Edit->SetItems(other.get());
  Edit->DropDown();
  Edit->CloseUp(false);
  EXPECT_EQ(ListText(list->Items()), "Apple,Cherry,Fig");
  Edit->SetItemsSorted(false);
  // The counting handler refers to a local variable of this test, while the editor lives on until
  // the fixture is torn down, so the earlier handler is put back.
  items->OnChange = own;
}

TEST_F(PickEdit, TheListOpensClosesAndChoosesByKeys) {
  struct Case {
    const char* name;
    uint16_t open;
    TShiftState openShift;
    uint16_t close;
    const char* text;
  } cases[] = {
      {"F4, Down, Enter takes the item", VK_F4, {}, VK_RETURN, "Cherry"},
      {"Alt+Down, Down, Esc keeps the text", VK_DOWN, TShiftState{ssAlt}, VK_ESCAPE, "Banana"},
      {"F4, Down, F4 takes the item", VK_F4, {}, VK_F4, "Cherry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reloading Banana undoes what the previous case chose. The highlight therefore opens on index
    // 2 and one Down moves it to Cherry at 3, which reaches the text or not depending on the
    // closing key.
    Edit->SetEditValue(Variant(std::string("Banana")));
    PressKey(c.open, c.openShift);
    ASSERT_TRUE(Shown(Edit->PickList()));
    EXPECT_EQ(Edit->PickList()->ItemIndex(), 2) << "the text's item is selected";
    EXPECT_EQ(GetFocus(), Edit->Handle()) << "the editor keeps the focus";
    PressKey(VK_DOWN);
    EXPECT_EQ(Edit->PickList()->ItemIndex(), 3);
    PressKey(c.close);
    EXPECT_FALSE(Shown(Edit->PickList()));
    EXPECT_FALSE(Edit->ListVisible());
    EXPECT_EQ(Edit->GetText(), c.text);
  }
}

TEST_F(PickEdit, TypingInTheOpenListSearchesIt) {
  PressKey(VK_F4);
  ASSERT_TRUE(Shown(Edit->PickList()));
  // The focus stays in the editor, so the letters go through its normal completion and the
  // highlight follows the item found. Enter then confirms the same item.
  TypeText("apr");
  EXPECT_EQ(Edit->GetText(), "Apricot");
  EXPECT_EQ(Edit->PickList()->ItemIndex(), 1);
  PressKey(VK_RETURN);
  EXPECT_EQ(Edit->GetText(), "Apricot");
}

TEST_F(PickEdit, TheListOpensByTheButtonAndChoosesByAClick) {
  struct Case {
    const char* name;
    bool inside;
    const char* text;
  } cases[] = {{"a click on an item takes it", true, "Apricot"}, {"a release outside cancels", false, "Banana"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetEditValue(Variant(std::string("Banana")));
    ClickButton(0);
    TdxPopupPickListBox* list = Edit->PickList();
    ASSERT_TRUE(Shown(list));
    const TPoint item = ItemCentre(list, 1);
    // The button goes down on Apricot in both cases; the place of the release decides. At Y = -20
    // it is above the list's client area, so the list closes and Banana stays.
    MousePressRelease(list, item, c.inside ? item : TPoint{item.X, -20});
    EXPECT_FALSE(Shown(list));
    EXPECT_EQ(Edit->GetText(), c.text);
  }
  ClickButton(0);
  ASSERT_TRUE(Shown(Edit->PickList()));
  ClickButton(0);
  EXPECT_FALSE(Shown(Edit->PickList())) << "the button closes an open list";
}

// Focus loss closes the list without taking its highlighted item; what
// the user typed while it was open is the editor's own text and stays.
TEST_F(PickEdit, FocusLossClosesTheListWithoutAValueKeepingWhatWasTyped) {
  // The form owns this second editor and frees it; it is there to take the focus away.
  auto* other = new TdxInplacePickEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(10, 100, 100, 22);
  struct Case {
    const char* name;
    std::function<void()> choose;
    const char* text;
  } cases[] = {
      {"an item highlighted by Down", [] { PressKey(VK_DOWN); }, "Banana"},
      {"an item found by typing", [] { TypeText("apr"); }, "Apricot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetFocus();
    PumpMessages();
    Edit->SetEditValue(Variant(std::string("Banana")));
    // With the whole text selected, the typed letters replace Banana and search for "apr" instead
    // of being put into it.
    Edit->SelectAll();
    PressKey(VK_F4);
    ASSERT_TRUE(Shown(Edit->PickList()));
    // Down highlights Cherry but leaves the text at Banana, while typing changes the text itself.
    // That is why losing the focus keeps Banana in one case and Apricot in the other.
    c.choose();
    other->SetFocus();
    PumpMessages();
    EXPECT_FALSE(Shown(Edit->PickList()));
    EXPECT_EQ(Edit->GetText(), c.text);
  }
}

// Shows the same editor in place inside a container that records keys in Keys, so a test can check
// what the editor hands on. The items are loaded before ShowEdit and the messages pumped, so tests
// start with the editor in its cell.
class HostedPickEdit : public THostedEditorTest<TdxInplacePickEdit, TTabbingContainer> {
protected:
  void SetUp() override {
    THostedEditorTest::SetUp();
    auto items = MakeList({"Apple", "Apricot", "Banana", "Cherry"});
    Edit->SetItems(items.get());
    Edit->SetImmediateDropDown(false);
    Edit->ShowEdit(Rect(10, 10, 160, 32));
    PumpMessages();
  }
};

// Tab in a cell whose list is open closes the list as the focus leaving
// does, keeping the editor's text and not the item highlighted, and then
// goes to the container as it does with the list closed.
TEST_F(HostedPickEdit, TabClosesTheOpenListKeepingTheTextAndGoesOn) {
  struct Case {
    const char* name;
    bool open;
    std::function<void()> choose;
    const char* text;
  } cases[] = {
      {"the list closed", false, [] {}, "Banana"},
      {"an item highlighted by Down", true, [] { PressKey(VK_DOWN); }, "Banana"},
      {"an item found by typing", true, [] { TypeText("apr"); }, "Apricot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetEditValue(Variant(std::string("Banana")));
    Edit->SelectAll();
    Container->Keys.clear();
    if (c.open) {
      PressKey(VK_F4);
      ASSERT_TRUE(Edit->ListVisible());
    }
    c.choose();
    PressKey(VK_TAB);
    EXPECT_FALSE(Edit->ListVisible());
    // HandleAllocated is asked first because reading Handle would create a window for a list that
    // has not been opened, as in the first case.
    EXPECT_FALSE(Edit->PickList()->HandleAllocated() && IsWindowVisible(Edit->PickList()->Handle()));
    EXPECT_EQ(Edit->GetText(), c.text);
    // The record must hold the Tab and nothing else: F4 and Down, used up by the list, may not
    // turn up in the container.
    EXPECT_EQ(Container->Keys, std::vector<uint16_t>{VK_TAB}) << "Tab went on to the container";
  }
}

TEST_F(PickEdit, TheListIsSizedByRowsAndWidth) {
  Edit->SetDropDownRows(3);
  PressKey(VK_F4);
  TdxPopupPickListBox* list = Edit->PickList();
  ASSERT_TRUE(Shown(list));
  EXPECT_EQ(list->ClientHeight(), 3 * list->RealItemHeight()) << "never more than DropDownRows rows";
  // The list is closed before rows, width or items change, so the next opening is the one that
  // sizes it with the new values.
  PressKey(VK_ESCAPE);
  Edit->SetDropDownRows(7);
  Edit->SetDropDownWidth(230);
  PressKey(VK_F4);
  EXPECT_EQ(list->Width(), 230) << "DropDownWidth is the outer width";
  EXPECT_EQ(list->ClientHeight(), 4 * list->RealItemHeight()) << "4 items, 7 rows";
  PressKey(VK_ESCAPE);
  Edit->SetDropDownWidth(0);
  auto wide = MakeList({"a", "a rather long item of the list"});
  Edit->SetItems(wide.get());
  // The editor is made narrower than the longest item, so that with a DropDownWidth of 0 the width
  // comes from the text and not from the editor.
  Edit->SetWidth(40);
  PressKey(VK_F4);
  // TextWidth measures with the canvas font, which has to be the list's own for the comparison to
  // hold.
  list->Canvas()->Font()->Assign(list->Font());
  EXPECT_EQ(list->ClientWidth(), list->Canvas()->TextWidth("a rather long item of the list") + 4)
      << "the widest item plus 4";
}

TEST_F(PickEdit, SortingTheItemsClosesTheListWithoutAValue) {
  auto items = MakeList({"Pear", "Fig", "Kiwi"});
  Edit->SetItems(items.get());
  Edit->SetEditValue(Variant(std::string("Pear")));
  PressKey(VK_F4);
  PressKey(VK_DOWN);
  ASSERT_TRUE(Shown(Edit->PickList()));
  // The highlight is on Fig at this point and the text is Pear. Sorting moves both items, and
  // closing must not take Fig over as the value.
  Edit->SetItemsSorted(true);
  EXPECT_FALSE(Shown(Edit->PickList()));
  EXPECT_EQ(Edit->GetText(), "Pear");
  EXPECT_EQ(ListText(Edit->Items()), "Fig,Kiwi,Pear");
}

// The program hands the editor other items while its list is open: the
// list shows them, its highlight stays on the item it was on or leaves an
// item that went, and Enter takes the item then chosen, in both styles.
TEST_F(PickEdit, TheOpenListFollowsItemsChangedUnderIt) {
  struct Case {
    const char* name;
    std::vector<const char*> items;
    int highlighted;  // after the change; -2: the list closed
    int downs;        // then pressed before Enter
    const char* text;
  } cases[] = {
      {"the highlighted item went", {"Only"}, -1, 1, "Only"},
      {"the highlighted item moved", {"Kiwi", "Cherry"}, 1, 0, "Cherry"},
      {"the highlighted item moved, then a step", {"Cherry", "Kiwi", "Lime"}, 0, 1, "Kiwi"},
      {"no items are left", {}, -2, 0, "Apple"},
  };
  for (bool listStyle : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (listStyle ? ", drop-down-list style" : ""));
      auto start = MakeList({"Apple", "Apricot", "Banana", "Cherry"});
      // The four items are handed over anew in each round, because the previous case replaced them
      // or left none.
      Edit->SetItems(start.get());
      Edit->SetDropDownListStyle(listStyle);
      Edit->SetEditValue(Variant(std::string("Apple")));
      PressKey(VK_F4);
      ASSERT_TRUE(Shown(Edit->PickList()));
      for (int i = 0; i < 3; ++i) PressKey(VK_DOWN);
      ASSERT_EQ(Edit->PickList()->ItemIndex(), 3);
      TStringList items;
      for (const char* item : c.items) items.Add(item);
      // Items are exchanged while Cherry at index 3 is highlighted. The highlight goes by the item
      // and not the index: with Kiwi, Cherry it moves to 1. If the item is gone it becomes -1, and
      // a Down from there lands on the first item.
      Edit->SetItems(&items);
      PumpMessages();
      if (c.highlighted == -2) {
        EXPECT_FALSE(Shown(Edit->PickList()));
        EXPECT_FALSE(Edit->ListVisible());
      } else {
        ASSERT_TRUE(Shown(Edit->PickList()));
        EXPECT_EQ(Edit->PickList()->Count(), static_cast<int>(c.items.size()));
        EXPECT_EQ(Edit->PickList()->ItemIndex(), c.highlighted);
        for (int i = 0; i < c.downs; ++i) PressKey(VK_DOWN);
        PressKey(VK_RETURN);
        EXPECT_FALSE(Shown(Edit->PickList()));
      }
      EXPECT_EQ(Edit->GetText(), c.text);
    }
  }
}

TEST_F(PickEdit, ItsListTypesAheadAndRestartsAfterAPause) {
  TFakeClock clock(0, 10000);
  // The clock is declared before the override that refers to it, so it is destroyed after it.
  // Pauses are then made by advancing the clock, with no real waiting.
  TServiceOverride<TClockService> useClock(clock);
  TdxPopupPickListBox* list = Edit->PickList();
  PressKey(VK_F4);
  ASSERT_TRUE(Shown(list));
  struct Step {
    const char* name;
    uint32_t pause;
    wchar_t key;
    std::wstring search;
    int index;
  } steps[] = {
      {"b", 0, L'b', L"b", 2},
      {"x matches nothing and is taken back", 100, L'x', L"b", 2},
      {"a within two seconds extends", 2000, L'a', L"ba", 2},
      {"c after a longer pause starts again", 2001, L'c', L"c", 3},
      {"Backspace clears", 0, L'\b', L"", 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // A missed key counts for the pause too. The x comes 100 after the b and the a another 2000
    // later, 2100 after the b, and still extends the search to "ba"; a pause of 2001 starts it
    // again with c alone.
    clock.Advance(s.pause);
    SendMessageW(list->Handle(), WM_CHAR, s.key, 0);
    EXPECT_EQ(list->SearchText(), s.search);
    EXPECT_EQ(list->ItemIndex(), s.index);
  }
  // An item of 40 equal letters matches at every length up to 40, so nothing but the limit can
  // stop the search text at 32.
  auto longItem = MakeList({std::string(40, 'a').c_str()});
  PressKey(VK_ESCAPE);
  Edit->SetItems(longItem.get());
  PressKey(VK_F4);
  for (int i = 0; i < 40; ++i) SendMessageW(list->Handle(), WM_CHAR, L'a', 0);
  EXPECT_EQ(list->SearchText().size(), 32u) << "never beyond 32 characters";
}

// Type-ahead goes by whole characters: the halves of a pair are joined, a
// half alone is dropped, and the 32 counts characters.
TEST_F(PickEdit, ItsListTypesAheadByWholeCharacters) {
  TFakeClock clock(0, 10000);
  TServiceOverride<TClockService> useClock(clock);
  const std::wstring smile = L"\U0001F600";
  std::wstring many;
  for (int i = 0; i < 40; ++i) many += smile;
  const std::string second = WideToUtf8(smile + L"b"), third = WideToUtf8(many);
  auto items = MakeList({"apple", second.c_str(), third.c_str()});
  Edit->SetItems(items.get());
  TdxPopupPickListBox* list = Edit->PickList();
  PressKey(VK_F4);
  ASSERT_TRUE(Shown(list));
  // Sends a text one UTF-16 unit at a time, so a pair arrives as two WM_CHAR messages and a half
  // can also be sent alone.
  auto send = [&](std::wstring units) {
    for (wchar_t u : units) SendMessageW(list->Handle(), WM_CHAR, u, 0);
  };
  send(smile);
  EXPECT_EQ(list->SearchText(), smile);
  EXPECT_EQ(list->ItemIndex(), 1);
  send(std::wstring(1, smile[1]));
  EXPECT_EQ(list->SearchText(), smile) << "a second half alone";
  send(L"x");
  EXPECT_EQ(list->SearchText(), smile) << "a miss is taken back whole";
  // The first half is followed by b and not by its partner. It is dropped, the b joins the pair
  // already in the search, and the second item still matches.
  send(std::wstring(1, smile[0]) + L"b");
  EXPECT_EQ(list->SearchText(), smile + L"b") << "a first half alone is dropped";
  send(L"\b");
  for (int i = 0; i < 40; ++i) send(smile);
  EXPECT_EQ(list->SearchText().size(), 64u) << "32 characters, each of two units";
  // The second item has a b after its first pair, so a search of repeated pairs fits just the
  // third item.
  EXPECT_EQ(list->ItemIndex(), 2);
}

} // namespace
