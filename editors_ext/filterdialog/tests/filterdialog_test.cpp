// The custom filter dialog answered through the modal form service: the
// operators and hints it opens with, two conditions on one item read back
// as the data controller's filter and its text, blanks, wildcards, the
// checks on OK, conditions it cannot show, and which filters it can show.
#include "editors_ext/filterdialog/filterdialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datacontroller/controller/datacontroller.h"
#include "datacontroller/filters/datafilter.h"
#include "datacontroller/storage/variants.h"
#include "editors/combobox/combobox.h"
#include "editors/combobox/comboboxproperties.h"
#include "editors/memo/memoproperties.h"
#include "editors/spin/spineditproperties.h"
#include "editors/textedit/textedit.h"
#include "editors/textedit/texteditproperties.h"
#include "editors_ext/buttons/cxbutton.h"
#include "editors_ext/radiogroup/radiobutton.h"
#include "editors_ext/trackbar/trackbar.h"
#include "lookandfeel/containers/containerstyle.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/label.h"
#include "platform/controls/forms.h"
#include "platform/controls/modalforms.h"
#include "platform/controls/screen.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::datacontroller;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// A controller over named items: a name (text) and an age (integer).
class TNamedController : public TcxDataController {
public:
  // Items are numbered in the order of the arrays: 0 is Name, 1 Age, 2 Notes. The tests address
  // them by these numbers, so a new item belongs at the end. Notes is given a type but no values.
  TNamedController() : TcxDataController(nullptr) {
    const char* names[] = {"Name", "Age", "Notes"};
    TcxValueTypeClass types[] = {TcxStringValueType::Instance(), TcxIntegerValueType::Instance(),
                                 TcxStringValueType::Instance()};
    for (int i = 0; i < 3; ++i) {
      // The plain object serves as the item's identity: the same pointer goes to AddItem here, to
      // the dialog as its item link and to the filter's conditions.
      Items.push_back(std::make_unique<TObject>());
      Names.push_back(names[i]);
      AddItem(Items.back().get())->SetValueTypeClass(types[i]);
    }
    const struct {
      const char* name;
      int age;
    } rows[] = {{"Smith", 30}, {"Jones", 41}, {"Smart", 25}, {"Brown", 52}};
    // The record count and the eight values go in as one update, and the count comes first so that
    // records 0 to 3 exist when SetValue addresses them.
    BeginUpdate();
    SetRecordCount(4);
    for (int r = 0; r < 4; ++r) {
      SetValue(r, 0, Variant(rows[r].name));
      SetValue(r, 1, Variant(rows[r].age));
    }
    EndUpdate();
  }
  // Supplies the names seen in FilterText, such as Age in "(Age < 50)". An object that is not
  // among the items leaves the text empty.
  void GetFilterItemFieldCaption(TObject* item, std::string& text) override {
    text.clear();
    for (size_t i = 0; i < Items.size(); ++i)
      if (Items[i].get() == item) text = Names[i];
  }
  TObject* Item(int index) { return Items.at(static_cast<size_t>(index)).get(); }
  // Reads the rows left after filtering. A row number is not a record number once records are
  // hidden, hence the step through RecordIndex.
  std::vector<std::string> VisibleNames() {
    std::vector<std::string> names;
    for (int row = 0; row < GetRowCount(); ++row) names.push_back(GetDisplayText(GetRowInfo(row).RecordIndex, 0));
    return names;
  }

  std::vector<std::unique_ptr<TObject>> Items;
  std::vector<std::string> Names;
};

// Gives null when the form shown is of another class; the handlers use the result without a check,
// so they rely on the dialog being the form shown.
TcxFilterDialog* Dialog(TCustomForm* form) { return dynamic_cast<TcxFilterDialog*>(form); }

std::vector<std::string> Entries(TcxComboBox* list) {
  TStrings* items = static_cast<TcxCustomComboBoxProperties*>(list->Properties())->Items();
  std::vector<std::string> entries;
  for (int i = 0; i < items->Count(); ++i) entries.push_back(items->Strings(i));
  return entries;
}

// Chooses the entry with these words.
void Choose(TcxComboBox* list, const std::string& words) {
  std::vector<std::string> entries = Entries(list);
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i] == words) {
      list->SetItemIndex(static_cast<int>(i));
      return;
    }
  // Records a failure without leaving the handler, so the handler still returns its modal result
  // and the run can end.
  ADD_FAILURE() << "no entry '" << words << "'";
}

std::string Chosen(TcxComboBox* list) {
  int index = list->ItemIndex();
  return index < 0 ? "<none>" : Entries(list).at(static_cast<size_t>(index));
}

// Sets the text directly, not key by key, and needs an editor of the text family because the cast
// is unchecked.
void Type(TcxCustomEdit* edit, const std::string& text) { static_cast<TcxCustomTextEdit*>(edit)->SetText(text); }

class FilterDialogTest : public ::testing::Test {
protected:
  TcxFilterCriteria& Filter() { return Controller.Filter(); }
  // Passes the item's name as caption and its own value type, but no look and feel. The properties
  // are chosen by the caller, so a test can pair an integer item with a plain text editor.
  bool Run(int item, TcxCustomEditProperties* properties) {
    return ExecuteFilterDialog(&Filter(), Controller.Item(item), properties, Controller.Names[static_cast<size_t>(item)],
                               Controller.GetItemValueTypeClass(item));
  }

  TNamedController Controller;
  // A new fixture is made for each test, so the counts of forms shown and refused start afresh and
  // no handler is carried over.
  TScriptedModalForms Forms;
  TcxTextEditProperties Text{nullptr};
  TcxSpinEditProperties Number{nullptr};
  TcxMemoProperties Memo{nullptr};
};

TEST_F(FilterDialogTest, OpensWithTheOperatorAndHintsTheItemSuggests) {
  struct Case {
    const char* name;
    int item;
    TcxCustomEditProperties* properties;
    const char* chosen;
    std::vector<std::string> entries;
    bool hints;
  };
  // The ten operators with codes 1 to 10, in code order. The number case lacks the two like
  // operators, which leaves eight, and the memo case has just codes 7 to 10.
  const std::vector<std::string> all = {"equals", "does not equal", "is less than", "is less than or equal to",
                                        "is greater than", "is greater than or equal to", "like", "not like",
                                        "is blank", "is not blank"};
  const Case cases[] = {
      {"text", 0, &Text, "like", all, true},
      {"number", 1, &Number, "equals",
       {"equals", "does not equal", "is less than", "is less than or equal to", "is greater than",
        "is greater than or equal to", "is blank", "is not blank"},
       false},
      {"memo", 2, &Memo, "like", {"like", "not like", "is blank", "is not blank"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Forms.OnShow = [&](TCustomForm* form, int) {
      TcxFilterDialog* d = Dialog(form);
      EXPECT_EQ(form->Caption(), "Custom Filter");
      EXPECT_EQ(Chosen(d->cbOperator1()), c.chosen);
      EXPECT_EQ(Entries(d->cbOperator1()), c.entries);
      std::vector<std::string> second = c.entries;
      // The second condition is optional, so its list has one more entry than the first, an empty
      // one at the front: 11 entries for the text item. That entry is also the one selected at the
      // start.
      second.insert(second.begin(), "");
      EXPECT_EQ(Entries(d->cbOperator2()), second);
      EXPECT_EQ(Chosen(d->cbOperator2()), "");
      EXPECT_EQ(d->lblSingle()->Visible(), c.hints);
      EXPECT_EQ(d->lblSingle()->Caption(), "Use _ to represent any single character");
      EXPECT_EQ(d->lblSeries()->Caption(), "Use % to represent any series of characters");
      // The caption carries a trailing space that the name passed in does not have.
      EXPECT_EQ(d->lblColumnCaption()->Caption(), Controller.Names[static_cast<size_t>(c.item)] + " ");
      EXPECT_TRUE(d->rbAnd()->Checked());
      EXPECT_EQ(d->rbOr()->Caption(), "OR");
      EXPECT_EQ(d->ValueEdit1()->Parent(), form);
      return mrCancel;
    };
    EXPECT_FALSE(Run(c.item, c.properties));
  }
  EXPECT_EQ(Forms.Shown, 3);
  // The three runs were cancelled, so opening and filling the dialog must not have touched the
  // filter.
  EXPECT_TRUE(Filter().IsEmpty());
}

// The value editors are made while the dialog is set up, so their bounds and tab positions have to
// be given to them and do not come with the form's other controls.
TEST_F(FilterDialogTest, ValueEditorsTakeThePlaceHoldersTabOrderAndLook) {
  TcxLookAndFeel look(nullptr);
  Forms.OnShow = [&](TCustomForm* form, int) {
    TcxFilterDialog* d = Dialog(form);
    // Left, top, width and height: both editors share a column and a size, and the second sits 50
    // pixels lower.
    EXPECT_EQ(d->ValueEdit1()->BoundsRect(), Bounds(208, 46, 193, 21));
    EXPECT_EQ(d->ValueEdit2()->BoundsRect(), Bounds(208, 96, 193, 21));
    // The array index is the expected tab order. The first value editor must come at 1, between
    // its operator list and the AND button, and the second at 5, not after the buttons at the end.
    const TWinControl* order[] = {d->cbOperator1(), d->ValueEdit1(), d->rbAnd(), d->rbOr(),
                                  d->cbOperator2(), d->ValueEdit2(), d->btnOK(), d->btnCancel()};
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(order[i]->TabOrder(), i);
    }
    EXPECT_EQ(form->ActiveControl(), d->cbOperator1());
    // Compares addresses, so the editor and the button must follow the very object passed in, not
    // a copy with equal settings.
    EXPECT_EQ(d->ValueEdit1()->Style()->LookAndFeel()->MasterLookAndFeel(), &look);
    EXPECT_EQ(d->btnCancel()->LookAndFeel()->MasterLookAndFeel(), &look);
    return mrCancel;
  };
  // Called directly because Run has no way to pass a look and feel.
  EXPECT_FALSE(ExecuteFilterDialog(&Filter(), Controller.Item(0), &Text, "Name", TcxStringValueType::Instance(), &look));
  EXPECT_EQ(Forms.Shown, 1);
}

TEST_F(FilterDialogTest, TheActiveFormOwnsTheDialogUnlessAnotherStaysOnTop) {
  TFormPtr<TForm> host = MakeForm<TForm>();
  host->SetBounds(20, 20, 300, 200);
  host->Show();
  host->SetFocus();
  // The rest of the test means nothing unless the host really is the active form, so the test
  // stops here if it is not.
  ASSERT_EQ(Screen->ActiveForm(), host.get());
  struct Case {
    const char* name;
    bool otherOnTop;
    bool owned;
  };
  const Case cases[] = {{"active form", false, true}, {"a form on top elsewhere", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew in each round and never shown or focused, so the host stays the active form and
    // the form style is all that differs.
    TFormPtr<TForm> other = MakeForm<TForm>();
    if (c.otherOnTop) other->SetFormStyle(fsStayOnTop);
    // A value that is not the host's window: the first case can pass only if the handler ran and
    // stored the owner it found.
    HWND owner = reinterpret_cast<HWND>(1);
    Forms.OnShow = [&](TCustomForm* form, int) {
      owner = GetWindow(form->Handle(), GW_OWNER);
      return mrCancel;
    };
    Run(0, &Text);
    // In the second case the owner may be null or some other window; the test asks only that it is
    // not the host.
    EXPECT_EQ(owner == host->Handle(), c.owned);
  }
}

TEST_F(FilterDialogTest, TwoConditionsOnOneItemBecomeTheControllersFilter) {
  // Another item's condition stays as it is.
  Filter().AddItem(nullptr, Controller.Item(1), fokLess, Variant(50), "50");
  Forms.OnShow = [&](TCustomForm* form, int) {
    TcxFilterDialog* d = Dialog(form);
    // The first operator is left alone, since a text item opens with "like", which is what the
    // pattern needs.
    Type(d->ValueEdit1(), "Sm%");
    Choose(d->cbOperator2(), "equals");
    Type(d->ValueEdit2(), "Jones");
    d->rbOr()->SetChecked(true);
    return mrOk;
  };
  ASSERT_TRUE(Run(0, &Text));
  // The two conditions are joined in a list of their own below the AND root, so the OR does not
  // reach the condition on Age.
  EXPECT_EQ(Filter().FilterText(), "(Age < 50) AND ((Name LIKE 'Sm%') OR (Name = 'Jones'))");
  Controller.Filter().SetActive(true);
  // Age < 50 drops Brown with 52. Of the others, Smith and Smart match "Sm%" and Jones matches the
  // second condition, and they come in record order.
  EXPECT_EQ(Controller.VisibleNames(), (std::vector<std::string>{"Smith", "Jones", "Smart"}));

  // Opened again, the dialog shows both and replaces them.
  Forms.OnShow = [&](TCustomForm* form, int) {
    TcxFilterDialog* d = Dialog(form);
    EXPECT_EQ(Chosen(d->cbOperator1()), "like");
    EXPECT_EQ(static_cast<TcxCustomTextEdit*>(d->ValueEdit1())->Text(), "Sm%");
    EXPECT_EQ(Chosen(d->cbOperator2()), "equals");
    EXPECT_EQ(static_cast<TcxCustomTextEdit*>(d->ValueEdit2())->Text(), "Jones");
    EXPECT_TRUE(d->rbOr()->Checked());
    // The empty entry removes the second condition. The expected text then has one plain condition
    // in place of the OR list, without a leftover pair of brackets.
    Choose(d->cbOperator2(), "");
    return mrOk;
  };
  ASSERT_TRUE(Run(0, &Text));
  EXPECT_EQ(Filter().FilterText(), "(Age < 50) AND (Name LIKE 'Sm%')");
  // The filter is still active from the first run, so the change shows at once: Jones is gone, as
  // no condition names him any more.
  EXPECT_EQ(Controller.VisibleNames(), (std::vector<std::string>{"Smith", "Smart"}));
}

TEST_F(FilterDialogTest, IsBlankStoresANullEqualsAndShowsAgain) {
  Forms.OnShow = [&](TCustomForm* form, int) {
    // No value is typed: this operator takes none, and OK must accept the dialog all the same.
    Choose(Dialog(form)->cbOperator1(), "is blank");
    return mrOk;
  };
  ASSERT_TRUE(Run(1, &Number));
  auto* leaf = static_cast<TcxFilterCriteriaItem*>(Filter().Root()->Items(0));
  ASSERT_NE(leaf, nullptr);
  // "Is blank" has no kind of its own in the criteria. It is stored as equality with Null, and the
  // words "blank" stand in as the display text.
  EXPECT_EQ(leaf->OperatorKind(), fokEqual);
  EXPECT_TRUE(VarIsNull(leaf->Value()));
  EXPECT_EQ(leaf->DisplayValue(), "blank");
  Forms.OnShow = [&](TCustomForm* form, int) {
    // The way back: equality with Null must be shown as "is blank", not as "equals" with an empty
    // editor.
    EXPECT_EQ(Chosen(Dialog(form)->cbOperator1()), "is blank");
    return mrCancel;
  };
  EXPECT_FALSE(Run(1, &Number));
}

// Follows one text through a change of operator: in "Sm%th_" both the percent sign and the
// underscore go, and "Smth" is what the filter gets.
TEST_F(FilterDialogTest, LeavingLikeDropsTheWildcardsFromTheText) {
  Forms.OnShow = [&](TCustomForm* form, int) {
    TcxFilterDialog* d = Dialog(form);
    Type(d->ValueEdit1(), "Sm%th_");
    auto* properties = static_cast<TcxCustomTextEditProperties*>(d->ValueEdit1()->ActiveProperties());
    // Checked before the change too, so that the later test for the missing character proves it
    // was taken away, not that it was absent all along.
    EXPECT_TRUE(properties->AcceptedChars().count(U'%'));
    Choose(d->cbOperator1(), "equals");
    EXPECT_EQ(static_cast<TcxCustomTextEdit*>(d->ValueEdit1())->Text(), "Smth");
    EXPECT_FALSE(properties->AcceptedChars().count(U'%'));
    EXPECT_FALSE(d->lblSeries()->Visible());
    return mrOk;
  };
  ASSERT_TRUE(Run(0, &Text));
  EXPECT_EQ(Filter().FilterText(), "(Name = 'Smth')");
}

TEST_F(FilterDialogTest, AnInvalidValueKeepsTheDialogOpenUntilItIsMended) {
  Forms.OnShow = [&](TCustomForm* form, int round) {
    TcxFilterDialog* d = Dialog(form);
    // "abc" is no integer, so the first OK is refused and the handler is asked again with the next
    // round number, when "40" passes.
    Type(d->ValueEdit1(), round == 0 ? "abc" : "40");
    return mrOk;
  };
  ASSERT_TRUE(Run(1, &Text));
  EXPECT_EQ(Forms.Refused, 1);
  EXPECT_EQ(Forms.Errors, (std::vector<std::string>{"Invalid value"}));
  // The operator is equality though the editor is a plain text one: the item is an integer. Under
  // "like" the value would not be checked at all. The quotes show that the value stays the string
  // typed.
  EXPECT_EQ(Filter().FilterText(), "(Age = '40')");
}

TEST_F(FilterDialogTest, OnlyTheValueEditorsInUseAreChecked) {
  // A number typed into a plain text editor. Stale text in the second
  // editor, whose list is empty, and in the first, whose operator takes no
  // value, stops nothing.
  Forms.OnShow = [&](TCustomForm* form, int) {
    TcxFilterDialog* d = Dialog(form);
    Choose(d->cbOperator1(), "is not blank");
    Type(d->ValueEdit1(), "abc");
    Type(d->ValueEdit2(), "xyz");
    return mrOk;
  };
  ASSERT_TRUE(Run(1, &Text));
  EXPECT_EQ(Forms.Refused, 0);
  // "Is not blank" is stored as inequality with Null, and neither "abc" nor "xyz" has found its
  // way into the filter.
  EXPECT_EQ(Filter().FilterText(), "(Age <> NULL)");
}

TEST_F(FilterDialogTest, AConditionItCannotShowIsKept) {
  struct Case {
    const char* name;
    TcxFilterOperatorKind kind;
    Variant value;
  };
  Variant range;
  // Packs both ends of the range into one value, the form in which a between condition holds them.
  cxVarBetweenArrayCreate(range, Variant("A"), Variant("M"));
  const Case cases[] = {
      {"an operator the memo lacks", fokEqual, Variant("x")},
      {"a range", fokBetween, range},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Leaves one condition for the round, so the texts before and after compare just that one.
    Filter().Clear();
    Filter().AddItem(nullptr, Controller.Item(2), c.kind, c.value, "");
    std::string before = Filter().FilterText();
    Forms.OnShow = [&](TCustomForm* form, int) {
      // Nothing is selected rather than some near operator, so OK has no condition to write and no
      // shown condition to replace.
      EXPECT_EQ(Chosen(Dialog(form)->cbOperator1()), "<none>");
      return mrOk;
    };
    ASSERT_TRUE(Run(2, &Memo));
    EXPECT_EQ(Filter().FilterText(), before);
  }
}

TEST_F(FilterDialogTest, ItemsWithoutAHelperOpenNothing) {
  // No helper is registered for the track bar's family, so the call returns before the form
  // service is asked; the count of 0 proves it.
  TcxTrackBarProperties trackBar(nullptr);
  EXPECT_FALSE(Run(1, &trackBar));
  EXPECT_EQ(Forms.Shown, 0);
}

TEST_F(FilterDialogTest, WhichFiltersTheDialogCanShow) {
  TObject* name = Controller.Item(0);
  TObject* age = Controller.Item(1);
  Variant range;
  cxVarBetweenArrayCreate(range, Variant(1), Variant(2));
  struct Case {
    const char* name;
    std::function<void(TcxFilterCriteria&)> build;
    bool needed;
  };
  const Case cases[] = {
      {"empty", [](TcxFilterCriteria&) {}, false},
      {"one condition an item", [&](TcxFilterCriteria& f) {
         // Two conditions under the root are fine as long as they are on different items, since
         // each item can be opened on its own.
         f.AddItem(nullptr, name, fokLike, Variant("S%"));
         f.AddItem(nullptr, age, fokGreater, Variant(3));
       }, false},
      {"an or list of two on one item", [&](TcxFilterCriteria& f) {
         // A pair on one item has to sit in a list of its own, which the dialog shows as two rows
         // with OR between them.
         TcxFilterCriteriaItemList* list = f.Root()->AddItemList(fbkOr);
         f.AddItem(list, name, fokEqual, Variant("a"));
         f.AddItem(list, name, fokEqual, Variant("b"));
       }, false},
      {"an or root", [&](TcxFilterCriteria& f) {
         // One condition is enough here: the root's operator alone decides, whatever the children
         // are.
         f.Root()->SetBoolOperatorKind(fbkOr);
         f.AddItem(nullptr, name, fokEqual, Variant("a"));
       }, true},
      {"two conditions on one item", [&](TcxFilterCriteria& f) {
         // The same pair as in the OR list above, but placed directly under the root, where the
         // dialog would not take them as its two rows.
         f.AddItem(nullptr, name, fokEqual, Variant("a"));
         f.AddItem(nullptr, name, fokEqual, Variant("b"));
       }, true},
      {"a between", [&](TcxFilterCriteria& f) { f.AddItem(nullptr, age, fokBetween, range); }, true},
      {"a list over two items", [&](TcxFilterCriteria& f) {
         // The list has the right length and operator; it fails because its two conditions are on
         // different items.
         TcxFilterCriteriaItemList* list = f.Root()->AddItemList(fbkAnd);
         f.AddItem(list, name, fokEqual, Variant("a"));
         f.AddItem(list, age, fokEqual, Variant(1));
       }, true},
      {"a not-and list", [&](TcxFilterCriteria& f) {
         // The dialog offers AND and OR only, so a negated list has no button to stand for it.
         TcxFilterCriteriaItemList* list = f.Root()->AddItemList(fbkNotAnd);
         f.AddItem(list, name, fokEqual, Variant("a"));
         f.AddItem(list, name, fokEqual, Variant("b"));
       }, true},
      {"a list of three", [&](TcxFilterCriteria& f) {
         TcxFilterCriteriaItemList* list = f.Root()->AddItemList(fbkOr);
         // One condition more than the dialog has rows.
         for (const char* v : {"a", "b", "c"}) f.AddItem(list, name, fokEqual, Variant(v));
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Filter().Clear();
    c.build(Filter());
    EXPECT_EQ(IsFilterControlDialogNeeded(&Filter()), c.needed);
  }
}

} // namespace
