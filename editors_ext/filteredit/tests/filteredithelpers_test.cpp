// The filter edit helpers: the helper, value editor and operators of each
// editor family, the set-up of value editors from an item's settings,
// reading and writing values through two-item and caption lists, the
// operator words and the check of typed values.
#include "editors_ext/filteredit/filteredithelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "editors/checkbox/checkbox.h"
#include "editors/combobox/combobox.h"
#include "editors/core/inplaceeditlist.h"
#include "editors/masks/maskedit.h"
#include "editors/masks/maskeditproperties.h"
#include "editors/memo/memoproperties.h"
#include "editors/spin/spinedit.h"
#include "editors/textedit/textedit.h"
#include "editors_ext/buttonedit/buttonedit.h"
#include "editors_ext/calcedit/calcedit.h"
#include "editors_ext/colorcombo/colorcomboproperties.h"
#include "editors_ext/currencyedit/currencyedit.h"
#include "editors_ext/dateedit/dateedit.h"
#include "editors_ext/dblookup/lookupcombobox.h"
#include "editors_ext/hyperlinkedit/hyperlinkedit.h"
#include "editors_ext/imagecombo/imagecombobox.h"
#include "editors_ext/mruedit/mruedit.h"
#include "editors_ext/radiogroup/radiogroup.h"
#include "editors_ext/timeedit/timeedit.h"
#include "editors_ext/timeedit/timeeditproperties.h"
#include "editors_ext/trackbar/trackbar.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/forms.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

using Ops = TcxFilterControlOperators;

// Checks how an item's edit properties lead to a filter helper, and how that helper makes a value
// editor, fills it and reads it back. The table tests look helpers up by class and compare
// operator sets as text. The fixture tests get their editor from Edit, which shows it on a form,
// and pass it with the same source properties to SetFilterValue and GetFilterValue. Nothing here
// registers families in the shared controller, so they must be there already. The validation tests
// pass a Variant that ValidateFilterValue may change in place.
std::string Codes(Ops ops) {
  std::string text;
  // Codes are tried in rising order, so the text does not depend on how the set was built. A set
  // of 1, 2 and 9 gives "1,2,9" and an empty set gives an empty text; a code of 32 or more would
  // not show.
  for (int code = 0; code < 32; ++code)
    if (ops.Contains(static_cast<TcxFilterControlOperator>(code)))
      text += (text.empty() ? "" : ",") + std::to_string(code);
  return text;
}

// Each instantiation is a factory for the case table: a row makes a fresh properties object, which
// its unique_ptr frees at the end of the row.
template <class T>
std::unique_ptr<TcxCustomEditProperties> Make() {
  return std::make_unique<T>(nullptr);
}

// The mask has to be set before the helper is asked, because the operators depend on the object
// and not only on its class: with a mask, codes 7 and 8 drop out of the 1 to 10 that the unmasked
// row expects.
std::unique_ptr<TcxCustomEditProperties> MaskedText() {
  auto p = std::make_unique<TcxMaskEditProperties>(nullptr);
  p->SetEditMask("000");
  return p;
}

std::unique_ptr<TcxCustomEditProperties> UnmaskedText() { return Make<TcxMaskEditProperties>(); }

// Helpers and edit classes are compared by identity, so a row fails if another family answers,
// even one that offers the same operators.
TEST(FilterEditHelpers, EachFamilyHasItsHelperEditorAndOperators) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TcxCustomEditProperties>()> make;
    TcxFilterEditHelperClass helper;
    TClass editClass;
    const char* plain;
    const char* extended;
  };
  // What masked text, date, calc, currency, spin and time share: the text families' 1 to 10
  // without 7 and 8. The extended set adds 11 to 14. Only the date row goes further, to 26, with
  // relative periods such as 15, "is yesterday".
  const char* ordered = "1,2,3,4,5,6,9,10";
  const char* orderedExtended = "1,2,3,4,5,6,9,10,11,12,13,14";
  const Case cases[] = {
      {"text", Make<TcxTextEditProperties>, TcxFilterTextEditHelper::Instance(), &TcxTextEdit::StaticClass(),
       "1,2,3,4,5,6,7,8,9,10", "1,2,3,4,5,6,7,8,9,10,11,12,13,14"},
      {"unmasked text", UnmaskedText, TcxFilterMaskEditHelper::Instance(), &TcxMaskEdit::StaticClass(),
       "1,2,3,4,5,6,7,8,9,10", "1,2,3,4,5,6,7,8,9,10,11,12,13,14"},
      {"masked text", MaskedText, TcxFilterMaskEditHelper::Instance(), &TcxMaskEdit::StaticClass(), ordered,
       orderedExtended},
      {"memo", Make<TcxMemoProperties>, TcxFilterMemoHelper::Instance(), &TcxTextEdit::StaticClass(), "7,8,9,10",
       "7,8,9,10"},
      {"date", Make<TcxDateEditProperties>, TcxFilterDateEditHelper::Instance(), &TcxDateEdit::StaticClass(),
       ordered, "1,2,3,4,5,6,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26"},
      {"calc", Make<TcxCalcEditProperties>, TcxFilterCalcEditHelper::Instance(), &TcxCalcEdit::StaticClass(),
       ordered, orderedExtended},
      {"currency", Make<TcxCurrencyEditProperties>, TcxFilterCurrencyEditHelper::Instance(),
       &TcxCurrencyEdit::StaticClass(), ordered, orderedExtended},
      {"spin", Make<TcxSpinEditProperties>, TcxFilterSpinEditHelper::Instance(), &TcxSpinEdit::StaticClass(),
       ordered, orderedExtended},
      {"time", Make<TcxTimeEditProperties>, TcxFilterTimeEditHelper::Instance(), &TcxTimeEdit::StaticClass(),
       ordered, orderedExtended},
      {"check box", Make<TcxCheckBoxProperties>, TcxFilterCheckBoxHelper::Instance(), &TcxComboBox::StaticClass(),
       "1,2,9,10", "1,2,9,10"},
      {"radio group", Make<TcxRadioGroupProperties>, TcxFilterRadioGroupHelper::Instance(),
       &TcxComboBox::StaticClass(), "1,2,9,10", "1,2,9,10,13,14"},
      {"image combo", Make<TcxImageComboBoxProperties>, TcxFilterImageComboBoxHelper::Instance(),
       &TcxImageComboBox::StaticClass(), "1,2,9,10", "1,2,9,10,13,14"},
      {"combo box", Make<TcxComboBoxProperties>, TcxFilterComboBoxHelper::Instance(), &TcxComboBox::StaticClass(),
       "1,2,3,4,5,6,7,8,9,10", "1,2,3,4,5,6,7,8,9,10,11,12,13,14"},
      {"lookup combo", Make<TcxLookupComboBoxProperties>, TcxFilterLookupComboBoxHelper::Instance(),
       &TcxLookupComboBox::StaticClass(), "1,2,9,10", "1,2,9,10"},
      {"hyperlink", Make<TcxHyperLinkEditProperties>, TcxFilterHyperLinkEditHelper::Instance(),
       &TcxHyperLinkEdit::StaticClass(), "1,2,3,4,5,6,7,8,9,10", "1,2,3,4,5,6,7,8,9,10,11,12,13,14"},
      {"MRU edit", Make<TcxMRUEditProperties>, TcxFilterMRUEditHelper::Instance(), &TcxTextEdit::StaticClass(),
       "1,2,3,4,5,6,7,8,9,10", "1,2,3,4,5,6,7,8,9,10,11,12,13,14"},
      // No entries of their own: the nearest registered family answers.
      {"button edit", Make<TcxButtonEditProperties>, TcxFilterMaskEditHelper::Instance(),
       &TcxMaskEdit::StaticClass(), "1,2,3,4,5,6,7,8,9,10", "1,2,3,4,5,6,7,8,9,10,11,12,13,14"},
      {"colour combo", Make<TcxColorComboBoxProperties>, TcxFilterComboBoxHelper::Instance(),
       &TcxComboBox::StaticClass(), "1,2,3,4,5,6,7,8,9,10", "1,2,3,4,5,6,7,8,9,10,11,12,13,14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto properties = c.make();
    // The search starts from the object's run-time class, which is how the button edit and colour
    // combo rows reach a helper registered for an ancestor.
    TcxFilterEditHelperClass helper = FilterEditsController()->FindHelper(properties->ClassType());
    // The helper is used right below, so a mismatch has to end the test here; the rows after it
    // are then not run.
    ASSERT_EQ(helper, c.helper);
    EXPECT_EQ(helper->GetFilterEditClass(), c.editClass);
    // The last argument asks for the extended set: false must give the row's plain codes, true the
    // extended ones. For memo, check box and lookup combo both lists are the same.
    EXPECT_EQ(Codes(helper->GetSupportedFilterOperators(properties.get(), false)), c.plain);
    EXPECT_EQ(Codes(helper->GetSupportedFilterOperators(properties.get(), true)), c.extended);
  }
}

// The source's auto size, list style and incremental filtering are set to the opposite of what is
// expected, so merely copying the source would fail. InitializeProperties is called directly here,
// without making an editor.
TEST(FilterEditHelpers, ALookupValueIsPickedFromItsFixedSizeableList) {
  TcxLookupComboBoxProperties source(nullptr);
  source.SetDropDownAutoSize(true);
  source.SetDropDownListStyle(lsEditList);
  source.SetIncrementalFiltering(false);
  TcxLookupComboBoxProperties properties(nullptr);
  TcxFilterLookupComboBoxHelper::Instance()->InitializeProperties(&properties, &source, false);
  EXPECT_FALSE(properties.DropDownAutoSize());
  EXPECT_EQ(properties.DropDownListStyle(), lsFixedList);
  EXPECT_TRUE(properties.DropDownSizeable());
  EXPECT_TRUE(properties.IncrementalFiltering());
}

// A class with no registered ancestor gives a null helper, and so does a null class, so callers
// must test the answer before they use it. The common base class has no entry of its own; one
// there would catch every family, the track bar included.
TEST(FilterEditHelpers, ClassesOutsideEveryFamilyFindNoHelper) {
  EXPECT_EQ(FilterEditsController()->FindHelper(&TcxTrackBarProperties::StaticClass()), nullptr);
  EXPECT_EQ(FilterEditsController()->FindHelper(&TcxCustomEditProperties::StaticClass()), nullptr);
  EXPECT_EQ(FilterEditsController()->FindHelper(nullptr), nullptr);
}

// Works on a controller of its own, so that taking the mask family out does not disturb the shared
// controller on which the other tests depend.
TEST(FilterEditHelpers, UnregisteringDropsOnlyThatFamily) {
  TcxFilterEditsController controller;
  controller.Register(&TcxTextEditProperties::StaticClass(), TcxFilterTextEditHelper::Instance());
  controller.Register(&TcxMaskEditProperties::StaticClass(), TcxFilterMaskEditHelper::Instance());
  // A button edit's properties descend from both registered classes; the nearer one, the mask
  // edit, must win.
  EXPECT_EQ(controller.FindHelper(&TcxButtonEditProperties::StaticClass()), TcxFilterMaskEditHelper::Instance());
  controller.Unregister(&TcxMaskEditProperties::StaticClass(), TcxFilterMaskEditHelper::Instance());
  // With the mask entry gone the search goes on up to the text family, so removing a family hands
  // its descendants to the next registered ancestor instead of leaving them without a helper.
  EXPECT_EQ(controller.FindHelper(&TcxButtonEditProperties::StaticClass()), TcxFilterTextEditHelper::Instance());
  EXPECT_EQ(controller.FindHelper(&TcxTrackBarProperties::StaticClass()), nullptr);
}

// The words run from code 1 to code 26. Codes 0 and 27 sit just outside that range and 255 far
// beyond it; each must give an empty text and not an error.
TEST(FilterEditHelpers, OperatorWords) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {{0, ""},          {1, "equals"},       {4, "is less than or equal to"},
                        {7, "like"},      {9, "is blank"},     {10, "is not blank"},
                        {11, "between"},  {14, "not in"},      {15, "is yesterday"},
                        {21, "is this week"}, {26, "is next year"}, {27, ""}, {255, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(GetFilterControlOperatorText(static_cast<TcxFilterControlOperator>(c.code)), c.text);
  }
}

// Gives each test a visible form and at most one value editor at a time. Tests that use an inplace
// edit list bypass Edit, since the list then holds the editor.
class FilterEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(50, 50, 400, 300);
    // The form is shown before an editor is put on it; the focus test needs an editor on a visible
    // form.
    Form->Show();
  }
  // A value editor for `source`, shown on the form.
  TcxCustomEdit* Edit(TcxCustomEditProperties* source) {
    TcxFilterEditHelperClass helper = FilterEditsController()->FindHelper(source->ClassType());
    EXPECT_NE(helper, nullptr);
    // Resetting deletes the editor of an earlier call, so a test that calls Edit again must be
    // done with the first editor and with any properties pointer taken from it.
    Editor.reset(GetFilterEdit(helper, source));
    Editor->SetParent(Form.get());
    Editor->SetBounds(10, 10, 200, 21);
    return Editor.get();
  }
  // The helper has to be looked up from the source and not from the editor: a TcxComboBox may
  // serve a check box, a radio group or a combo box, and each reads and writes it in its own way.
  TcxFilterEditHelperClass Helper(TcxCustomEditProperties* source) {
    return FilterEditsController()->FindHelper(source->ClassType());
  }

  TFormPtr<TForm> Form;
  // Declared after Form so that it is destroyed first, while the form that is its parent still
  // exists.
  std::unique_ptr<TcxCustomEdit> Editor;
};

// The source is loaded with settings that a value editor must not take over, next to one that it
// must keep, the today button. The checks then tell the copied settings from the replaced ones.
TEST_F(FilterEditTest, AValueEditorTakesTheItemSettingsWithoutItsEventsOrLimits) {
  TcxDateEditProperties source(nullptr);
  source.SetDateButtons({btnToday});
  source.SetDateOnError(deToday);
  source.SetReadOnly(true);
  source.SetBeepOnError(true);
  source.SetInputKind(ikStandard);
  source.Alignment()->SetHorz(taRightJustify);
  source.Alignment()->SetVert(taVCenter);
  int changes = 0;
  source.OnChange = [&](TObject*) { ++changes; };
  source.OnValidate = [&](TObject*, Variant&, std::string&, bool&) { ++changes; };
  auto* edit = dynamic_cast<TcxDateEdit*>(Edit(&source));
  ASSERT_NE(edit, nullptr);
  auto* p = dynamic_cast<TcxCustomDateEditProperties*>(edit->ActiveProperties());
  // The source has btnToday alone. The helper adds btnClear to the source's set and does not
  // replace it.
  EXPECT_TRUE(p->DateButtons() == (TDateButtons{btnToday, btnClear}));
  // From here on the filter's own choices win over the source: deToday becomes deNull, ikStandard
  // becomes ikRegExpr, and the right and centred alignment goes back to left and top.
  EXPECT_EQ(p->DateOnError(), deNull);
  EXPECT_EQ(p->InputKind(), ikRegExpr);
  EXPECT_TRUE(p->SaveTime());
  EXPECT_EQ(p->Alignment()->Horz(), taLeftJustify);
  EXPECT_EQ(p->Alignment()->Vert(), taTopJustify);
  // A read-only item can still be filtered on, so its value editor has to accept typing.
  EXPECT_FALSE(p->ReadOnly());
  EXPECT_FALSE(p->BeepOnError());
  EXPECT_TRUE(p->ValidateOnEnter());
  // The item's handlers must not run for a value typed into a filter, so both have to be empty in
  // the editor although the source has them set.
  EXPECT_FALSE(p->OnChange);
  EXPECT_FALSE(p->OnValidate);
  EXPECT_GT(p->Buttons()->Count(), 0) << "a drop-down keeps its button";
  // The source keeps what it had.
  EXPECT_TRUE(source.OnChange);
  EXPECT_TRUE(source.ReadOnly());
}

// Four editors are made in turn, and each Edit call deletes the one before. The checks on one
// editor therefore have to stand before the next call.
TEST_F(FilterEditTest, ButtonsGoUnlessTheValueEditorNeedsThem) {
  TcxButtonEditProperties buttonEdit(nullptr);
  buttonEdit.Buttons()->Add();
  buttonEdit.Buttons()->Add();
  TcxComboBoxProperties combo(nullptr);
  TcxCurrencyEditProperties currency(nullptr);
  // The item's limits must not restrict what can be filtered for: 10 and 20 come back as 0 and 0,
  // and Nullable, false here, comes back true.
  currency.SetMinValue(10);
  currency.SetMaxValue(20);
  currency.SetNullable(false);
  TcxSpinEditProperties spin(nullptr);
  spin.SetCanEdit(false);

  // The two buttons added to the source are gone, whereas the combo box below keeps the single
  // button that opens its list.
  EXPECT_EQ(Edit(&buttonEdit)->ActiveProperties()->Buttons()->Count(), 0);
  auto* comboEdit = dynamic_cast<TcxCustomComboBoxProperties*>(Edit(&combo)->ActiveProperties());
  EXPECT_EQ(comboEdit->Buttons()->Count(), 1);
  EXPECT_EQ(comboEdit->DropDownRows(), 7);
  EXPECT_EQ(comboEdit->DropDownListStyle(), lsEditList);
  EXPECT_FALSE(comboEdit->ImmediateDropDown());
  auto* currencyEdit = dynamic_cast<TcxCustomCurrencyEditProperties*>(Edit(&currency)->ActiveProperties());
  EXPECT_EQ(currencyEdit->MinValue(), 0);
  EXPECT_EQ(currencyEdit->MaxValue(), 0);
  EXPECT_TRUE(currencyEdit->Nullable());
  // The source forbids typing, but the value editor must allow it; unlike the button edit, it also
  // keeps its buttons.
  auto* spinEdit = dynamic_cast<TcxCustomSpinEditProperties*>(Edit(&spin)->ActiveProperties());
  EXPECT_TRUE(spinEdit->CanEdit());
  EXPECT_GT(spinEdit->Buttons()->Count(), 0);
}

TEST_F(FilterEditTest, MaskedValueEditorsSelectNothingOnEntryAndTakeTheExtendedExpressions) {
  TcxMaskEditProperties masked(nullptr);
  masked.SetMaskKind(emkRegExpr);
  masked.SetEditMask("[0-9]+");
  TcxMaskEditProperties plain(nullptr);
  // This pointer belongs to an editor that the next Edit call deletes, so its checks come first.
  // The source's emkRegExpr is raised to emkRegExprEx, and AutoSelect is off only because there is
  // a mask: the plain edit below keeps it on.
  auto* maskedEdit = dynamic_cast<TcxCustomMaskEditProperties*>(Edit(&masked)->ActiveProperties());
  EXPECT_EQ(maskedEdit->MaskKind(), emkRegExprEx);
  EXPECT_FALSE(maskedEdit->AutoSelect());
  EXPECT_TRUE(Edit(&plain)->ActiveProperties()->AutoSelect());
}

TEST_F(FilterEditTest, ACheckBoxFiltersThroughItsTwoValues) {
  TcxCheckBoxProperties source(nullptr);
  source.SetValueChecked("Y");
  source.SetValueUnchecked("N");
  auto* combo = dynamic_cast<TcxCustomComboBox*>(Edit(&source));
  ASSERT_NE(combo, nullptr);
  // The order of the items is part of the contract: index 0 stands for the checked value and index
  // 1 for the unchecked one, and both reading and writing below rely on it.
  auto* items = dynamic_cast<TcxCustomComboBoxProperties*>(combo->ActiveProperties())->Items();
  ASSERT_EQ(items->Count(), 2);
  EXPECT_EQ(items->Strings(0), "Y");
  EXPECT_EQ(items->Strings(1), "N");
  EXPECT_EQ(dynamic_cast<TcxCustomComboBoxProperties*>(combo->ActiveProperties())->DropDownListStyle(),
            lsFixedList);

  TcxFilterEditHelperClass helper = Helper(&source);
  struct Case {
    const char* name;
    int itemIndex;
    Variant value;
    const char* text;
  };
  const Case cases[] = {
      {"nothing chosen", -1, Null(), ""},
      {"checked", 0, Variant("Y"), source.GetDisplayText(Variant("Y")).c_str()},
      {"unchecked", 1, Variant("N"), source.GetDisplayText(Variant("N")).c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    combo->SetItemIndex(c.itemIndex);
    // Both results start with values that no case expects, so a GetFilterValue that left one of
    // them untouched would be noticed, above all when nothing is chosen.
    Variant value = Variant(123);
    std::string text = "old";
    helper->GetFilterValue(combo, &source, value, text);
    EXPECT_TRUE(VarSameValue(value, c.value)) << VarToStr(value);
    EXPECT_EQ(text, c.text);
  }
  EXPECT_TRUE(helper->UseDisplayValue());

  // Writing: the value's state chooses the item; a value of no state none.
  helper->SetFilterValue(combo, &source, Variant("N"));
  EXPECT_EQ(combo->ItemIndex(), 1);
  helper->SetFilterValue(combo, &source, Variant("Y"));
  EXPECT_EQ(combo->ItemIndex(), 0);
  // Item 0 is still chosen from the step before, so -1 shows that a value matching neither state
  // clears the old choice.
  helper->SetFilterValue(combo, &source, Variant("maybe"));
  EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(FilterEditTest, ARadioGroupFiltersThroughItsCaptions) {
  TcxRadioGroupProperties source(nullptr);
  // The default value and caption are what reading must give when no item is chosen, where the
  // check box gives null and an empty text.
  source.SetDefaultValue(Variant(0));
  source.SetDefaultCaption("none");
  const char* captions[] = {"red", "green"};
  for (int i = 0; i < 2; ++i) {
    auto* item = source.Items()->Add();
    item->SetCaption(captions[i]);
    // The values 10 and 11 differ from the indexes 0 and 1, so a helper that mixed up the two
    // would fail.
    item->SetValue(Variant(10 + i));
  }
  auto* combo = dynamic_cast<TcxCustomComboBox*>(Edit(&source));
  ASSERT_NE(combo, nullptr);
  auto* items = dynamic_cast<TcxCustomComboBoxProperties*>(combo->ActiveProperties())->Items();
  // Only the group's two items are listed; the default caption "none" does not become a third one.
  ASSERT_EQ(items->Count(), 2);
  EXPECT_EQ(items->Strings(1), "green");

  TcxFilterEditHelperClass helper = Helper(&source);
  Variant value;
  std::string text;
  // The value 11 is found at the second item, so index 1 is chosen; reading goes back from index 1
  // to the value 11 and the caption "green".
  helper->SetFilterValue(combo, &source, Variant(11));
  EXPECT_EQ(combo->ItemIndex(), 1);
  helper->GetFilterValue(combo, &source, value, text);
  EXPECT_TRUE(VarSameValue(value, Variant(11)));
  EXPECT_EQ(text, "green");

  // No item has the value 99, so the earlier choice of index 1 is cleared. Reading then gives the
  // default 0 with "none": an unknown value does not survive the round trip.
  helper->SetFilterValue(combo, &source, Variant(99));
  EXPECT_EQ(combo->ItemIndex(), -1);
  helper->GetFilterValue(combo, &source, value, text);
  EXPECT_TRUE(VarSameValue(value, Variant(0)));
  EXPECT_EQ(text, "none");
}

TEST_F(FilterEditTest, ATextValueReadsBackWithItsText) {
  TcxTextEditProperties source(nullptr);
  TcxCustomEdit* edit = Edit(&source);
  TcxFilterEditHelperClass helper = Helper(&source);
  helper->SetFilterValue(edit, &source, Variant("Smith"));
  Variant value;
  std::string text;
  helper->GetFilterValue(edit, &source, value, text);
  EXPECT_EQ(VarToStr(value), "Smith");
  EXPECT_EQ(text, "Smith");
  // A text edit's value and text are the same, "Smith" in both, and the answer is false; the check
  // box helper, whose text comes from the state, answers true.
  EXPECT_FALSE(helper->UseDisplayValue());
}

TEST_F(FilterEditTest, ATimeValueEditorStartsAtMidnight) {
  TcxTimeEditProperties source(nullptr);
  auto* edit = dynamic_cast<TcxCustomTimeEdit*>(Edit(&source));
  ASSERT_NE(edit, nullptr);
  // In a date-time number the whole part is the day and the fraction the time, so 0.0 is midnight
  // with no day part.
  EXPECT_EQ(VarToDateTime(edit->EditValue()), 0.0);
}

TEST_F(FilterEditTest, AnInplaceEditListGivesItsCachedEditor) {
  TcxInplaceEditList list;
  TcxDateEditProperties date(nullptr);
  TcxFilterEditHelperClass helper = Helper(&date);
  // The list keeps the editor it hands out, so the test holds plain pointers; putting one into
  // Editor would delete an editor that the list still has.
  TcxCustomEdit* first = GetFilterEdit(helper, &date, &list);
  TcxCustomEdit* second = GetFilterEdit(helper, &date, &list);
  EXPECT_EQ(first, second);
  // The second request for the same kind of properties must find the first editor and add no
  // entry.
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(first->ClassType(), &TcxDateEdit::StaticClass());
}

TEST(FilterEditValidation, TypedValuesAreCheckedAgainstTheValueType) {
  struct Case {
    const char* name;
    Variant value;
    TcxFilterControlOperator code;
    TcxValueTypeClass type;
    bool raises;
    Variant result;
  };
  TcxValueTypeClass integer = TcxIntegerValueType::Instance();
  TcxValueTypeClass text = TcxStringValueType::Instance();
  // The rules combine value, operator and type. An empty text turns into null for a number but
  // stays as it is for a text. "abc" fails as an integer with fcoEqual, yet passes with fcoLike
  // and fcoNotLike, whose operand is a pattern. Null passes, and without a value type nothing is
  // checked.
  const Case cases[] = {
      {"empty for a number becomes null", Variant(""), fcoEqual, integer, false, Null()},
      {"empty for a text stays", Variant(""), fcoEqual, text, false, Variant("")},
      {"a number passes", Variant("42"), fcoEqual, integer, false, Variant("42")},
      {"letters for a number fail", Variant("abc"), fcoEqual, integer, true, Variant("abc")},
      {"letters for a number pass with like", Variant("abc"), fcoLike, integer, false, Variant("abc")},
      {"letters for a number pass with not like", Variant("abc"), fcoNotLike, integer, false, Variant("abc")},
      {"null passes", Null(), fcoGreater, integer, false, Null()},
      {"no value type checks nothing", Variant("abc"), fcoEqual, nullptr, false, Variant("abc")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ValidateFilterValue may write to its argument, as when it turns an empty text into null, so
    // it gets a copy and the row stays intact.
    Variant value = c.value;
    // The null editor is allowed in both branches: a failed check then raises without an editor to
    // focus.
    if (c.raises)
      EXPECT_RAISES(Exception, ValidateFilterValue(nullptr, value, c.code, c.type), "Invalid value");
    else
      EXPECT_NO_THROW(ValidateFilterValue(nullptr, value, c.code, c.type));
    // Checked after a raise too: the rejected "abc" must still be there, so that the user can
    // correct it.
    EXPECT_TRUE(VarSameValue(value, c.result)) << VarToStr(value);
  }
}

TEST_F(FilterEditTest, AnInvalidValueFocusesItsEditor) {
  TcxTextEditProperties source(nullptr);
  TcxCustomEdit* edit = Edit(&source);
  Variant value("abc");
  // The value type is passed apart from the editor, so a plain text edit can be checked against an
  // integer. The focus has to move before the exception leaves the call, since nothing here sets
  // it afterwards.
  EXPECT_ANY_THROW(ValidateFilterValue(edit, value, fcoEqual, TcxIntegerValueType::Instance()));
  EXPECT_TRUE(edit->Focused());
}

} // namespace
