// The column classes: what a new column stores, restored defaults, the
// button rules, cell values through the editors, and the wrapper's
// delegation.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>

#include "platform/classes/filer.h"
#include "platform/graphics/imagelist.h"
#include "inplace/formats/numberformat.h"
#include "inplace/lists/popuplistbox.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/typinfo.h"
#include "treelist/columnclasses/buttoncolumn.h"
#include "treelist/columnclasses/checkcolumn.h"
#include "treelist/columnclasses/listcolumns.h"
#include "treelist/columnclasses/numericcolumns.h"
#include "treelist/columnclasses/picturecolumns.h"
#include "treelist/columnclasses/popupcolumn.h"
#include "treelist/columnclasses/textcolumns.h"
#include "treelist/columnclasses/wrappercolumn.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/testing/uitesting.h"
#include "treelist/tests/columntreelist.h"
#include "treelist/tests/darkpixels.h"

using namespace tarnel::inplace;
using namespace tarnel::treelist;

namespace {

// The published settings a column would write although nobody set them.
std::set<std::string> SettingsWrittenWhenNew(TdxTreeListColumn* column) {
  // Walks the published properties of the column's class and keeps the names a form writer would
  // put out. A name goes in only when the property is stored for this column and its value differs
  // from the declared default, so an empty set means that none of the settings looked at would be
  // written.
  std::set<std::string> names;
  for (const TPropInfo* p : column->ClassType()->Properties()) {
    // Properties holding an object are left out, so the check covers plain values such as numbers,
    // flags, enumerations and strings.
    if (p->Kind == tkClass || !p->IsStored(column)) continue;
    if (!p->IsDefaultValue(column)) names.insert(p->Name);
  }
  return names;
}

// The order matters, because the form stream test addresses its columns by position after leaving
// out the drop-down column. That class stands at index 2 here, so the date column moves from 3 to
// 2 and the popup column from 17 to 16. A class inserted in the middle shifts those positions.
const TClass kColumnClasses[] = {
    &TdxTreeListColumn::StaticClass(),          &TdxTreeListMemoColumn::StaticClass(),
    &TdxTreeListDropDownColumn::StaticClass(),  &TdxTreeListDateColumn::StaticClass(),
    &TdxTreeListButtonColumn::StaticClass(),    &TdxTreeListCheckColumn::StaticClass(),
    &TdxTreeListImageColumn::StaticClass(),     &TdxTreeListSpinColumn::StaticClass(),
    &TdxTreeListPickColumn::StaticClass(),      &TdxTreeListCalcColumn::StaticClass(),
    &TdxTreeListHyperLinkColumn::StaticClass(), &TdxTreeListTimeColumn::StaticClass(),
    &TdxTreeListCurrencyColumn::StaticClass(),  &TdxTreeListGraphicColumn::StaticClass(),
    &TdxTreeListMRUColumn::StaticClass(),       &TdxTreeListBlobColumn::StaticClass(),
    &TdxTreeListWrapperColumn::StaticClass(),   &TdxTreeListPopupColumn::StaticClass(),
};

// A new column's values are its published defaults, so a form stores
// nothing for it but what the class always stores; restoring defaults
// after changes brings back the same values.
TEST(ColumnClasses, PublishedDefaultsAreTheConstructedValues) {
  TColumnTreeListFixture f;
  for (TClass cls : kColumnClasses) {
    SCOPED_TRACE(cls->ClassName());
    TdxTreeListColumn* column = f.Tree->CreateColumn(cls, f.Form.get());
    // The image column is the one class expected to write a setting while untouched, its
    // Alignment. For the others the set must be empty.
    const std::set<std::string> expected =
        cls == &TdxTreeListImageColumn::StaticClass() ? std::set<std::string>{"Alignment"} : std::set<std::string>{};
    EXPECT_EQ(SettingsWrittenWhenNew(column), expected);
    // A class may list its defaults separately for construction, publishing and RestoreDefaults,
    // as the popup column does. A value altered in just one of those places shows up in these two
    // checks as an extra name.
    column->RestoreDefaults();
    EXPECT_EQ(SettingsWrittenWhenNew(column), expected) << "after RestoreDefaults";
  }
}

// Looks the classes up by name, which is how a form being read finds the class to create. The
// drop-down column must yield null, because it serves for derivation and no form may name it.
TEST(ColumnClasses, FifteenClassesAndThePopupColumnAreRegistered) {
  for (const char* name : {"TdxTreeListMemoColumn", "TdxTreeListDateColumn", "TdxTreeListButtonColumn",
                           "TdxTreeListCheckColumn", "TdxTreeListImageColumn", "TdxTreeListSpinColumn",
                           "TdxTreeListPickColumn", "TdxTreeListCalcColumn", "TdxTreeListHyperLinkColumn",
                           "TdxTreeListTimeColumn", "TdxTreeListCurrencyColumn", "TdxTreeListGraphicColumn",
                           "TdxTreeListBlobColumn", "TdxTreeListMRUColumn", "TdxTreeListWrapperColumn",
                           "TdxTreeListPopupColumn"})
    EXPECT_NE(GetClass(name), nullptr) << name;
  EXPECT_EQ(GetClass("TdxTreeListDropDownColumn"), nullptr) << "a base only";
}

// Collects the editor classes in a set, where insert reports false for a class already present, so
// two columns naming the same editor fail at the second one. Searching with rfind from position 0
// can match only at the start, which makes it a test of the prefix.
TEST(ColumnClasses, EveryColumnClassHasAnEditorClassOfItsOwn) {
  TColumnTreeListFixture f;
  std::set<TClass> editors;
  for (TClass cls : kColumnClasses) {
    // The wrapper answers with the plain column's editor class when no reference column is chosen,
    // so this pair would be reported as sharing an editor.
    if (cls == &TdxTreeListColumn::StaticClass() || cls == &TdxTreeListWrapperColumn::StaticClass()) continue;
    SCOPED_TRACE(cls->ClassName());
    TClass editor = f.Tree->CreateColumn(cls, f.Form.get())->GetEditorClass();
    EXPECT_TRUE(editors.insert(editor).second) << editor->ClassName() << " is shared";
    EXPECT_EQ(std::string(editor->ClassName()).rfind("TdxInplaceTreeList", 0), 0u) << editor->ClassName();
  }
}

// The column starts with one button, gets two more, and has its first turned into bkDown, so both
// the count and the kind must be put back. Resetting three times shows that the result settles at
// one button and does not grow by one with each call.
TEST(ButtonColumn, RestoringDefaultsLeavesOneEllipsisButton) {
  TColumnTreeListFixture f;
  auto* column = static_cast<TdxTreeListButtonColumn*>(
      f.Tree->CreateColumn(&TdxTreeListButtonColumn::StaticClass(), f.Form.get()));
  ASSERT_EQ(column->Buttons()->Count(), 1);
  column->Buttons()->Add()->SetKind(bkGlyph);
  column->Buttons()->Add();
  column->Buttons()->Items(0)->SetKind(bkDown);
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE(run);
    column->RestoreDefaults();
    ASSERT_EQ(column->Buttons()->Count(), 1);
    EXPECT_EQ(column->Buttons()->Items(0)->Kind(), bkEllipsis);
  }
  // ebsSimple removes every button, so this reset starts from zero and has to create the ellipsis
  // button where the earlier ones only had to cut the list down.
  column->SetEditButtonStyle(ebsSimple);
  column->RestoreDefaults();
  EXPECT_EQ(column->Buttons()->Count(), 1) << "a missing button comes back";
}

// Each step starts from what the previous one left, so the order is part of the expectation. Two
// buttons stay two under ebsDown, fall to none under ebsSimple and come back as one under
// ebsEllipsis; ebsGlyph then changes only the kind of that one.
TEST(ButtonColumn, EditButtonStyleSetsTheFirstButton) {
  TColumnTreeListFixture f;
  auto* column = static_cast<TdxTreeListButtonColumn*>(
      f.Tree->CreateColumn(&TdxTreeListButtonColumn::StaticClass(), f.Form.get()));
  column->Buttons()->Add();
  struct Step {
    const char* name;
    TdxEditButtonStyle style;
    int count;
    TdxEditButtonKind kind;
  };
  const Step steps[] = {
      {"down keeps both buttons", ebsDown, 2, bkDown},
      {"simple removes every button", ebsSimple, 0, bkEllipsis},
      {"ellipsis adds one button", ebsEllipsis, 1, bkEllipsis},
      {"glyph", ebsGlyph, 1, bkGlyph},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    column->SetEditButtonStyle(s.style);
    ASSERT_EQ(column->Buttons()->Count(), s.count);
    // With no buttons there is no item 0 to ask, so the kind listed for the simple step is never
    // compared.
    if (s.count) { EXPECT_EQ(column->Buttons()->Items(0)->Kind(), s.kind); }
  }
}

TEST(CheckColumn, TextsReadAsStatesAndStatesAreStoredAsTexts) {
  TColumnTreeListFixture f;
  auto* column = static_cast<TdxTreeListCheckColumn*>(
      f.Tree->CreateColumn(&TdxTreeListCheckColumn::StaticClass(), f.Form.get()));
  EXPECT_EQ(column->ValueChecked(), "True");
  EXPECT_EQ(column->ValueUnchecked(), "False");
  column->SetValueChecked("Yes");
  column->SetValueUnchecked("No");
  struct Case {
    const char* text;
    TdxCheckBoxState state;
  };
  // Reading ignores case: "yes" matches the checked text "Yes", and "NO" matches the unchecked
  // text "No". A text that matches neither counts as grayed, and so does an empty one.
  for (const Case& c : {Case{"yes", cbsChecked}, Case{"NO", cbsUnchecked}, Case{"maybe", cbsGrayed},
                        Case{"", cbsGrayed}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(column->StateOf(c.text), c.state);
  }

  // Takes one cell through the editor and back. Its "yes" loads as checked, then each stored state
  // replaces the cell's text. Storing writes the column's own spelling, so unchecked becomes "No",
  // and the last check finds the same text in value.
  TdxTreeListNode* node = f.AddNode({"yes"});
  // The form is passed as the owner and frees the editor, so the test must not delete it.
  auto* editor = new TdxInplaceTreeListCheckEdit(f.Form.get());
  Variant value;
  column->LoadEditorValue(node, editor, value);
  EXPECT_EQ(editor->State(), cbsChecked);
  editor->SetState(cbsGrayed);
  column->StoreEditorValue(node, editor, value);
  EXPECT_EQ(NodeTexts(node)[0], "") << "grayed is stored as ValueGrayed, empty by default";
  editor->SetState(cbsUnchecked);
  column->StoreEditorValue(node, editor, value);
  EXPECT_EQ(NodeTexts(node)[0], "No");
  EXPECT_EQ(VarToStr(value), "No");
}

// A button shows in cells that are not being edited only while the
// control shows edit buttons: sbDefault in the focused row, sbAlways in
// every row, sbNone never.
TEST(ShowButtonStyle, DecidesWhereButtonsShowAndWhetherAClickEditsAtOnce) {
  TColumnTreeListFixture f;
  // The drop-down column is a base only, so a date column represents it here and is handled
  // through the base pointer.
  auto* dropDown = static_cast<TdxTreeListDropDownColumn*>(
      f.Tree->CreateColumn(&TdxTreeListDateColumn::StaticClass(), f.Form.get()));
  auto* spin = static_cast<TdxTreeListSpinColumn*>(
      f.Tree->CreateColumn(&TdxTreeListSpinColumn::StaticClass(), f.Form.get()));
  TdxTreeListNode* focused = f.AddNode({});
  TdxTreeListNode* other = f.AddNode({});
  // Fixes which row counts as focused; the other node then supplies the results for a row without
  // the focus.
  f.Tree->SetFocusedNode(focused);
  // The last two numbers are what ImmediateEditor returns when its third argument is true and when
  // it is false.
  struct Case {
    const char* name;
    TdxShowButtonStyle style;
    bool editButtons;
    bool inFocused, inOther;
    int immediateSame, immediateOther;
  };
  // The first and fourth cases differ only in the edit button option: without it no button shows,
  // yet ImmediateEditor still gives 1 and 0. The two sbAlways cases likewise both give 1 and 1.
  // Showing a button therefore depends on style and option together, while editing at once depends
  // on the style.
  const Case cases[] = {
      {"default", sbDefault, true, true, false, 1, 0},
      {"always", sbAlways, true, true, true, 1, 1},
      {"none", sbNone, true, false, false, 0, 0},
      {"default without edit buttons", sbDefault, false, false, false, 1, 0},
      {"always without edit buttons", sbAlways, false, false, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TdxTreeListOptionsEx options = f.Tree->OptionsEx();
    // Every case sets the option one way or the other, because the tree is shared and would
    // otherwise keep the choice of the case before.
    if (c.editButtons) options.Include(tlxImmediateEditor);
    else options.Exclude(tlxImmediateEditor);
    f.Tree->SetOptionsEx(options);
    dropDown->SetShowButtonStyle(c.style);
    spin->SetShowButtonStyle(c.style);
    for (TdxTreeListColumn* column : {static_cast<TdxTreeListColumn*>(dropDown), static_cast<TdxTreeListColumn*>(spin)}) {
      SCOPED_TRACE(column->ClassName());
      const bool isSpin = column == spin;
      // ShowsButton is called through the two typed pointers, whereas ImmediateEditor below goes
      // through the common column base.
      EXPECT_EQ(isSpin ? spin->ShowsButton(focused) : dropDown->ShowsButton(focused), c.inFocused);
      EXPECT_EQ(isSpin ? spin->ShowsButton(other) : dropDown->ShowsButton(other), c.inOther);
      EXPECT_EQ(column->ImmediateEditor(0, 0, true), c.immediateSame);
      EXPECT_EQ(column->ImmediateEditor(0, 0, false), c.immediateOther);
    }
  }
  // The style returns to sbAlways first, for which the table expects 1, so the 0 below can come
  // only from DisableEditor.
  dropDown->SetShowButtonStyle(sbAlways);
  dropDown->DisableEditor = true;
  EXPECT_EQ(dropDown->ImmediateEditor(0, 0, true), 0) << "a disabled editor never opens at once";
}

TEST(SpinColumn, StoresWholeNumbersHalfToEvenAndFloatsInGeneralFormat) {
  TColumnTreeListFixture f;
  auto* column = static_cast<TdxTreeListSpinColumn*>(
      f.Tree->CreateColumn(&TdxTreeListSpinColumn::StaticClass(), f.Form.get()));
  struct Case {
    const char* name;
    TdxValueType type;
    double value;
    const char* text;
  };
  // A half goes to the even neighbour: 2.5 lies between 2 and 3 and becomes 2, while 3.5 becomes
  // 4. Rounding halves up would turn the first into 3, and rounding them away from zero would turn
  // -2.5 into -3. As a float, a third needs 16 digits to read back as the same double, and 12
  // gains no decimal part.
  const Case cases[] = {
      {"2.5 to even", vtInt, 2.5, "2"},       {"3.5 to even", vtInt, 3.5, "4"},
      {"-2.5 to even", vtInt, -2.5, "-2"},    {"whole", vtInt, 7, "7"},
      // A float is stored with the digits that read back as it, no fewer.
      {"a third", vtFloat, 1.0 / 3, "0.3333333333333333"}, {"float whole", vtFloat, 12, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    column->ValueType = c.type;
    EXPECT_EQ(column->ValueText(c.value), c.text);
  }
}

TEST(SpinColumn, AnUnreadableCellLoadsAsZero) {
  TColumnTreeListFixture f;
  auto* column = static_cast<TdxTreeListSpinColumn*>(
      f.Tree->CreateColumn(&TdxTreeListSpinColumn::StaticClass(), f.Form.get()));
  // The range holds 0 as well as 42, so limiting a value to it would alter neither expected
  // result.
  column->MinValue = -100;
  column->MaxValue = 100;
  auto* editor = new TdxInplaceTreeListSpinEdit(f.Form.get());
  column->InitEditor(editor);
  for (const char* text : {"abc", "", "42"}) {
    SCOPED_TRACE(text);
    TdxTreeListNode* node = f.AddNode({text});
    Variant value;
    column->LoadEditorValue(node, editor, value);
    EXPECT_EQ(editor->GetValue(), std::string(text) == "42" ? 42.0 : 0.0);
  }
}

TEST(CurrencyColumn, ZeroIsAnEmptyCellShownThroughTheDisplayFormat) {
  TColumnTreeListFixture f;
  auto* column = static_cast<TdxTreeListCurrencyColumn*>(
      f.Tree->CreateColumn(&TdxTreeListCurrencyColumn::StaticClass(), f.Form.get()));
  // An empty cell is formatted as zero, giving "0.00", and "2.5" is filled up to "2.50". Text that
  // is not a number skips the format.
  column->SetDisplayFormat("0.00");
  EXPECT_EQ(column->FormatCellText(""), "0.00");
  EXPECT_EQ(column->FormatCellText("2.5"), "2.50");
  EXPECT_EQ(column->FormatCellText("n/a"), "n/a") << "no number: the text as it is";

  auto* editor = new TdxInplaceTreeListCurrencyEdit(f.Form.get());
  column->InitEditor(editor);
  // Loading "0" gives an empty editor, and storing an empty editor gives an empty cell, so an edit
  // without any typing turns "0" into "". The display does not suffer, since an empty cell is
  // formatted as zero.
  TdxTreeListNode* node = f.AddNode({"0"});
  Variant value;
  column->LoadEditorValue(node, editor, value);
  EXPECT_EQ(editor->GetText(), "") << "a zero amount is edited from an empty editor";
  column->StoreEditorValue(node, editor, value);
  EXPECT_EQ(NodeTexts(node)[0], "");
}

TEST(CurrencyColumn, AnEditKeepsEveryDigitOfTheCell) {
  TColumnTreeListFixture f;
  auto* column = static_cast<TdxTreeListCurrencyColumn*>(
      f.Tree->CreateColumn(&TdxTreeListCurrencyColumn::StaticClass(), f.Form.get()));
  auto* editor = new TdxInplaceTreeListCurrencyEdit(f.Form.get());
  column->InitEditor(editor);
  // The amount has 16 significant digits. A conversion limited to 15 would give 12345678901234.6,
  // so losing a digit on loading or on storing makes one of the two comparisons fail.
  TdxTreeListNode* node = f.AddNode({"12345678901234.56"});
  Variant value;
  column->LoadEditorValue(node, editor, value);
  EXPECT_EQ(editor->GetText(), "12345678901234.56");
  column->StoreEditorValue(node, editor, value);
  EXPECT_EQ(NodeTexts(node)[0], "12345678901234.56");
}

TEST(SpinColumn, AFloatCellKeepsEveryDigit) {
  TColumnTreeListFixture f;
  auto* column = static_cast<TdxTreeListSpinColumn*>(
      f.Tree->CreateColumn(&TdxTreeListSpinColumn::StaticClass(), f.Form.get()));
  // Set before InitEditor, so the editor is prepared for fractions; as a whole number the value
  // would lose its decimals. The cell again has 16 significant digits, and 15 would leave
  // 1234567890123.46.
  column->ValueType = vtFloat;
  auto* editor = new TdxInplaceTreeListSpinEdit(f.Form.get());
  column->InitEditor(editor);
  TdxTreeListNode* node = f.AddNode({"1234567890123.457"});
  Variant value;
  column->LoadEditorValue(node, editor, value);
  EXPECT_EQ(editor->GetText(), "1234567890123.457");
  column->StoreEditorValue(node, editor, value);
  EXPECT_EQ(NodeTexts(node)[0], "1234567890123.457");
}

TEST(CurrencyColumn, AnUnsetDisplayFormatFollowsTheRegionalSettings) {
  TColumnTreeListFixture f;
  auto* column = static_cast<TdxTreeListCurrencyColumn*>(
      f.Tree->CreateColumn(&TdxTreeListCurrencyColumn::StaticClass(), f.Form.get()));
  // Starts from a copy of the current settings, so only the three currency fields differ under the
  // override.
  TFormatSettings settings = FormatSettings();
  settings.CurrencyString = "грн";
  settings.CurrencyFormat = 3;
  settings.CurrencyDecimals = 2;
  {
    // The override lasts until the end of this block. The column was created before it, so finding
    // the new currency string in the format shows that an unset format is worked out when it is
    // read and not fixed at construction.
    TFormatSettingsOverride changed(settings);
    EXPECT_EQ(column->DisplayFormat(), dxDefaultCurrencyDisplayFormat());
    EXPECT_NE(column->DisplayFormat().find("грн"), std::string::npos) << column->DisplayFormat();
    column->SetDisplayFormat("0.0");
  }
  // The format was set while the override was in force and is read after it ended, so it must not
  // depend on the settings. RestoreDefaults then drops it, and the column follows the current
  // settings again.
  EXPECT_EQ(column->DisplayFormat(), "0.0") << "a set format stays";
  column->RestoreDefaults();
  EXPECT_EQ(column->DisplayFormat(), dxDefaultCurrencyDisplayFormat());
}

TEST(PopupColumn, SizesNeverFallBelowTheirMinimums) {
  TColumnTreeListFixture f;
  auto* column = static_cast<TdxTreeListPopupColumn*>(
      f.Tree->CreateColumn(&TdxTreeListPopupColumn::StaticClass(), f.Form.get()));
  // The column starts 200 high and 250 wide with minimums of 100. A minimum height of 300 lifts
  // the height from 200 to 300, and a later request for 50 is raised to 300 again. A minimum width
  // of -5 is stored as 0, after which a width of 10 is accepted although it lies below the default
  // minimum.
  column->SetPopupMinHeight(300);
  EXPECT_EQ(column->PopupHeight(), 300);
  column->SetPopupHeight(50);
  EXPECT_EQ(column->PopupHeight(), 300);
  column->SetPopupMinWidth(-5);
  EXPECT_EQ(column->PopupMinWidth(), 0);
  column->SetPopupWidth(10);
  EXPECT_EQ(column->PopupWidth(), 10);
}

// A column whose editor load fails, to see the wrapper clean up.
class TFailingColumn : public TdxTreeListColumn {
public:
  using TdxTreeListColumn::TdxTreeListColumn;
  // Throws before anything is loaded, so the wrapper has to put its changes to this column back
  // while the exception passes through.
  void LoadEditorValue(TdxTreeListNode*, TdxInplaceEdit*, Variant&) override { throw std::runtime_error("load"); }
};

TEST(WrapperColumn, DelegatesPerNodeToTheReferenceColumnOnItsOwnCells) {
  TColumnTreeListFixture f;
  auto* check = static_cast<TdxTreeListCheckColumn*>(
      f.Tree->CreateColumn(&TdxTreeListCheckColumn::StaticClass(), f.Form.get()));
  auto* wrapper = static_cast<TdxTreeListWrapperColumn*>(
      f.Tree->CreateColumn(&TdxTreeListWrapperColumn::StaticClass(), f.Form.get()));
  // The check column has index 0 and the wrapper index 1, so the two texts reveal which cell is
  // used. Reading cell 0 by mistake would give the check column "own", which is neither of its
  // texts and would load as grayed.
  TdxTreeListNode* checked = f.AddNode({"own", "True"});
  TdxTreeListNode* plain = f.AddNode({"own", "text"});
  TFailingColumn failing(f.Form.get());
  TdxTreeListColumn* forChecked = check;
  // forChecked is captured by reference, so pointing it at another column later redirects the
  // wrapper without a new handler. For other nodes the handler leaves the column argument as it
  // came.
  wrapper->OnGetReferenceColumn = [&](TObject*, TdxTreeListNode* node, TdxTreeListColumn*& column) {
    if (node == checked) column = forChecked;
  };

  // GetEditorClass takes no node, so DrawNode tells the wrapper which one is meant. The plain node
  // gets no reference column and must yield the editor class of an ordinary column.
  wrapper->DrawNode = checked;
  EXPECT_EQ(wrapper->GetEditorClass(), &TdxInplaceTreeListCheckEdit::StaticClass());
  wrapper->DrawNode = plain;
  EXPECT_EQ(wrapper->GetEditorClass(), TdxTreeListColumn(nullptr).GetEditorClass());
  // Cleared so that the calls below can find their node only in the argument they are given.
  wrapper->DrawNode = nullptr;

  auto* editor = new TdxInplaceTreeListCheckEdit(f.Form.get());
  Variant value;
  wrapper->LoadEditorValue(checked, editor, value);
  EXPECT_EQ(editor->State(), cbsChecked) << "the wrapper's cell is read";
  // Storing unchecked must change the second text to "False" and leave "own" alone, although it is
  // the check column that turns the state into text.
  editor->SetState(cbsUnchecked);
  wrapper->StoreEditorValue(checked, editor, value);
  EXPECT_EQ(NodeTexts(checked), (std::vector<std::string>{"own", "False"})) << "and written";
  // The check column is still a column with a cell of its own, so no override may remain on it
  // once the delegated call is over.
  EXPECT_EQ(check->IndexOverride, -1);

  forChecked = &failing;
  EXPECT_THROW(wrapper->LoadEditorValue(checked, editor, value), std::runtime_error);
  EXPECT_EQ(failing.IndexOverride, -1) << "restored when the load fails";
}

TEST(ImageColumn, ShowsTheDescriptionOfAValue) {
  TColumnTreeListFixture f;
  auto* column = static_cast<TdxTreeListImageColumn*>(
      f.Tree->CreateColumn(&TdxTreeListImageColumn::StaticClass(), f.Form.get()));
  // Values and descriptions are paired by position: "b" is value 1 and shows description 1,
  // "Beta". "zz" is not among the values, so the text itself is shown.
  column->Values()->Add("a");
  column->Values()->Add("b");
  column->Descriptions()->Add("Alpha");
  column->Descriptions()->Add("Beta");
  for (auto [text, shown] : {std::pair{"b", "Beta"}, std::pair{"a", "Alpha"}, std::pair{"zz", "zz"}}) {
    SCOPED_TRACE(text);
    Variant result;
    column->GetDisplayValue(nullptr, text, result);
    EXPECT_EQ(VarToStr(result), shown);
  }
}

TEST(ColumnClasses, AssignCopiesTheClassSettings) {
  TColumnTreeListFixture f;
  auto* source = static_cast<TdxTreeListButtonColumn*>(
      f.Tree->CreateColumn(&TdxTreeListButtonColumn::StaticClass(), f.Form.get()));
  auto* target = static_cast<TdxTreeListButtonColumn*>(
      f.Tree->CreateColumn(&TdxTreeListButtonColumn::StaticClass(), f.Form.get()));
  // The source now has two buttons and the target still its single first one. The expected count
  // of 2 shows that Assign replaces the target's buttons, because appending would give 3.
  source->Buttons()->Add()->SetKind(bkGlyph);
  source->SetButtonOnly(true);
  source->SetShowButtonStyle(sbAlways);
  source->ClickKey = 0x1041;
  target->Assign(source);
  EXPECT_EQ(target->Buttons()->Count(), 2);
  EXPECT_EQ(target->Buttons()->Items(1)->Kind(), bkGlyph);
  EXPECT_TRUE(target->ButtonOnly());
  EXPECT_EQ(target->ShowButtonStyle(), sbAlways);
  EXPECT_EQ(target->ClickKey, 0x1041);
}

} // namespace

namespace {

// Every class with settings away from their defaults survives a form
// written and read back: the second writing is the first.
TEST(ColumnClasses, SettingsSurviveTheFormStream) {
  // The reader creates the tree list from the class name in the text, so the class must be
  // registered before ReadComponentText runs. The registration is taken back at the end, so that
  // it does not carry over into other tests.
  RegisterClass(&TCustomdxTreeListControl::StaticClass());
  // Declared outside the block because the first form and its columns are destroyed at the block's
  // end. The second form can then get its settings only from this text.
  std::string written;
  {
    TColumnTreeListFixture f;
    f.Form->SetName("ColumnsForm");
    // The plain drop-down column is a base only: forms cannot name it.
    for (TClass cls : kColumnClasses)
      if (cls != &TdxTreeListDropDownColumn::StaticClass()) f.Tree->CreateColumn(cls, f.Form.get());
    auto column = [&](int i) { return f.Tree->Columns(i); };
    static_cast<TdxTreeListMemoColumn*>(column(1))->ScrollBars = ssVertical;
    static_cast<TdxTreeListDateColumn*>(column(2))->SetShowButtonStyle(sbNone);
    static_cast<TdxTreeListDateColumn*>(column(2))->DateButtons = TDateButtons{btnClear};
    static_cast<TdxTreeListDateColumn*>(column(2))->PopupBorder = pbFlat;
    auto* buttons = static_cast<TdxTreeListButtonColumn*>(column(3));
    buttons->Buttons()->Add()->SetKind(bkGlyph);
    buttons->SetHideEditCursor(true);
    // The Cyrillic text here and the one among the pick items also take characters outside ASCII
    // through the writer and the reader.
    static_cast<TdxTreeListCheckColumn*>(column(4))->SetValueChecked("Так");
    static_cast<TdxTreeListImageColumn*>(column(5))->Values()->Add("1");
    static_cast<TdxTreeListSpinColumn*>(column(6))->Increment = 0.5;
    static_cast<TdxTreeListSpinColumn*>(column(6))->ValueType = vtFloat;
    static_cast<TdxTreeListPickColumn*>(column(7))->Items()->Add("червоний");
    static_cast<TdxTreeListCalcColumn*>(column(8))->ButtonStyle = bsFlat;
    static_cast<TdxTreeListHyperLinkColumn*>(column(9))->SetSingleClick(true);
    static_cast<TdxTreeListHyperLinkColumn*>(column(9))->AllowedSchemes = "tel";
    static_cast<TdxTreeListTimeColumn*>(column(10))->TimeEditFormat = tfHourMin;
    static_cast<TdxTreeListCurrencyColumn*>(column(11))->SetDisplayFormat("0.000");
    static_cast<TdxTreeListGraphicColumn*>(column(12))->SetGraphicTransparency(gtTransparent);
    static_cast<TdxTreeListMRUColumn*>(column(13))->MaxItemCount = 3;
    static_cast<TdxTreeListBlobColumn*>(column(14))->SetBlobEditKind(bekPict);
    static_cast<TdxTreeListPopupColumn*>(column(16))->PopupFormBorderStyle = pbsSysPanel;
    written = WriteComponentText(f.Form.get());
  }
  // Looks for a sample of the settings in the first writing, because two writings that both lost a
  // setting would still compare equal.
  for (const char* expected : {"ScrollBars = ssVertical", "ShowButtonStyle = sbNone", "DateButtons = [btnClear]",
                               "Kind = bkGlyph", "ValueType = vtFloat", "TimeEditFormat = tfHourMin",
                               "BlobEditKind = bekPict", "PopupFormBorderStyle = pbsSysPanel", "AllowedSchemes = 'tel'"})
    EXPECT_NE(written.find(expected), std::string::npos) << expected << "\n" << written;
  // Starts as an empty form without a tree list, so the tree and its columns have to come out of
  // the text.
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  ReadComponentText(written, form.get());
  // The tree list's part: the form itself differs in being shown.
  auto treePart = [](const std::string& text) { return text.substr(text.find("  object Tree:")); };
  // Should either text contain no tree, find returns npos and substr throws std::out_of_range, so
  // the test fails at that point and cannot pass by comparing two empty strings.
  EXPECT_EQ(treePart(WriteComponentText(form.get())), treePart(written));
  UnRegisterClass(&TCustomdxTreeListControl::StaticClass());
}

} // namespace

namespace {

// Cells that are not being edited look like the column's editor: a check
// column shows a mark only where the text reads as checked, and a spin
// column shows its buttons where its button style says.
TEST(ColumnCells, AreDrawnInTheLookOfTheColumnsEditor) {
  TColumnTreeListFixture f;
  f.Tree->SetScrollBars(ssNone);
  // Column 0 checks, column 1 spins.
  f.Tree->CreateColumn(&TdxTreeListCheckColumn::StaticClass(), f.Form.get());
  auto* spin = static_cast<TdxTreeListSpinColumn*>(
      f.Tree->CreateColumn(&TdxTreeListSpinColumn::StaticClass(), f.Form.get()));
  TdxTreeListOptionsEx options = f.Tree->OptionsEx();
  options.Include(tlxImmediateEditor);
  f.Tree->SetOptionsEx(options);
  TdxTreeListNode* checked = f.AddNode({"True", "1"});
  TdxTreeListNode* unchecked = f.AddNode({"False", "2"});
  // Puts the focus on the checked row, so the unchecked row is the one without focus whose spin
  // buttons are examined below.
  f.Tree->SetFocusedNode(checked);
  struct Case {
    const char* name;
    TdxShowButtonStyle style;
    bool buttonInOtherRow;
  };
  // Only sbAlways and sbNone are tried. They give opposite answers for the row without focus,
  // while the option for edit buttons stays switched on.
  for (const Case& c : {Case{"always", sbAlways, true}, Case{"none", sbNone, false}}) {
    SCOPED_TRACE(c.name);
    spin->SetShowButtonStyle(c.style);
    PumpMessages();
    auto picture = RenderControl(f.Tree);
    const TRect checkedCell = f.Tree->GetCellRect(checked, 0);
    const TRect uncheckedCell = f.Tree->GetCellRect(unchecked, 0);
    // The margin of 8 keeps a difference of a few dark pixels between the two rows from passing as
    // a check mark.
    EXPECT_GT(DarkPixels(*picture, checkedCell), DarkPixels(*picture, uncheckedCell) + 8) << "the check mark";
    // The spin buttons sit at the cell's right end; the number at its left.
    TRect spinCell = f.Tree->GetCellRect(unchecked, 1);
    // Cuts the rectangle down to the last 14 pixels. With the whole cell, the dark pixels of the
    // number would be counted too, and the sbNone case could never come out as zero.
    spinCell.Left = spinCell.Right - 14;
    EXPECT_EQ(DarkPixels(*picture, spinCell) > 0, c.buttonInOtherRow);
  }
}

} // namespace

namespace {

// Rows are at least as high as the tallest cell a column needs, here an
// image column's images.
TEST(ColumnCells, RowsAreAsHighAsTheColumnsMinimumCells) {
  TColumnTreeListFixture f;
  f.AddNode({"1"});
  // Measured before the image column exists, so it is the height the rows have without images. The
  // images are made 12 taller: were the plain height 18, they would be 30 high and the rows would
  // have to reach at least 30.
  const int plain = f.Tree->DefaultRowHeight();
  auto* column = static_cast<TdxTreeListImageColumn*>(
      f.Tree->CreateColumn(&TdxTreeListImageColumn::StaticClass(), f.Form.get()));
  TCustomImageList images(f.Form.get(), 16, plain + 12);
  // A new image list is a plain change: the rows follow at the next layout.
  column->SetImages(&images);
  f.Tree->LayoutChanged();
  EXPECT_GE(f.Tree->DefaultRowHeight(), plain + 12);
  // Takes the images from the column before the local list is destroyed at the end of the test.
  // The exact comparison afterwards shows that no part of the extra height is kept.
  column->SetImages(nullptr);
  f.Tree->LayoutChanged();
  EXPECT_EQ(f.Tree->DefaultRowHeight(), plain) << "and no higher once the images go";
}

} // namespace

namespace {

// Counts how often the editors a column fills take new items: each time,
// the editor's drop-down list is filled and measured again.
struct TItemTakes {
  // Puts a counting handler in front of the list's own OnChange, so that each change notice adds
  // one. InitEditor calls this over and over for the same lists, so Watched remembers those
  // already handled; without it every call would add another layer and one change would count
  // several times. Lists that are not a TStringList are passed over.
  void Watch(TStrings* items) {
    auto* list = dynamic_cast<TStringList*>(items);
    if (!list || !Watched.insert(list).second) return;
    // The earlier handler is copied before the field is replaced and is called after counting, so
    // whatever the editor does on a change still happens. The new handler points at this counter,
    // which must therefore exist for as long as the list can change.
    TNotifyEvent own = list->OnChange;
    list->OnChange = [this, own](TObject* sender) {
      ++Count;
      if (own) own(sender);
    };
  }
  std::set<TStringList*> Watched;
  int Count = 0;
};

class TCountedPickColumn : public TdxTreeListPickColumn {
  DECLARE_CLASS(TCountedPickColumn, TdxTreeListPickColumn)
public:
  using TdxTreeListPickColumn::TdxTreeListPickColumn;
  void InitEditor(TdxInplaceEdit* editor) override {
    // Watching comes before the inherited call, because that call hands the items over. The other
    // way round, the first take by each editor would be missed and the expected count of 2 would
    // not be reached.
    if (auto* edit = dynamic_cast<TdxInplacePickEdit*>(editor)) Takes.Watch(edit->Items());
    TdxTreeListPickColumn::InitEditor(editor);
  }
  TItemTakes Takes;
};
IMPLEMENT_CLASS(TCountedPickColumn)

class TCountedImageColumn : public TdxTreeListImageColumn {
  DECLARE_CLASS(TCountedImageColumn, TdxTreeListImageColumn)
public:
  using TdxTreeListImageColumn::TdxTreeListImageColumn;
  void InitEditor(TdxInplaceEdit* editor) override {
    // All three lists report to one counter, so an editor that takes new values and new
    // descriptions adds 2.
    if (auto* edit = dynamic_cast<TdxInplaceImageEdit*>(editor)) {
      Takes.Watch(edit->Values());
      Takes.Watch(edit->Descriptions());
      Takes.Watch(edit->ImageIndexes());
    }
    TdxTreeListImageColumn::InitEditor(editor);
  }
  TItemTakes Takes;
};
IMPLEMENT_CLASS(TCountedImageColumn)

// The column hands its items to its editor at every activation and to the
// painting editor for every cell; the editors take them, and fill their
// lists again, only when the column's items changed.
TEST(ListColumns, EditorsTakeTheItemsOnlyWhenTheyChanged) {
  struct Case {
    const char* name;
    TClass columnClass;
    // Yields a reference, which is why the lambdas below spell out their return type. A deduced
    // type would return a copy of the counter, and the reference would refer to a temporary.
    std::function<TItemTakes&(TdxTreeListColumn*)> takes;
    // The column's list of items (values for the image column).
    std::function<TStrings*(TdxTreeListColumn*)> items;
    std::function<TCustomListBox*(TdxInplaceEdit*)> list;
  };
  const Case cases[] = {
      {"pick", &TCountedPickColumn::StaticClass(),
       [](TdxTreeListColumn* c) -> TItemTakes& { return static_cast<TCountedPickColumn*>(c)->Takes; },
       [](TdxTreeListColumn* c) { return static_cast<TdxTreeListPickColumn*>(c)->Items(); },
       [](TdxInplaceEdit* e) -> TCustomListBox* { return static_cast<TdxInplacePickEdit*>(e)->PickList(); }},
      {"image", &TCountedImageColumn::StaticClass(),
       [](TdxTreeListColumn* c) -> TItemTakes& { return static_cast<TCountedImageColumn*>(c)->Takes; },
       [](TdxTreeListColumn* c) { return static_cast<TdxTreeListImageColumn*>(c)->Values(); },
       [](TdxInplaceEdit* e) -> TCustomListBox* { return static_cast<TdxInplaceImageEdit*>(e)->PopupListBox(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TColumnTreeListFixture f;
    TdxTreeListColumn* column = f.Tree->CreateColumn(c.columnClass, f.Form.get());
    TStringList items;
    // The 300 entries give the drop-down list a known length, so the later growth to 301 can be
    // checked.
    for (int i = 0; i < 300; ++i) items.Add("Item " + std::to_string(i));
    if (auto* image = dynamic_cast<TdxTreeListImageColumn*>(column)) {
      image->SetDescriptions(&items);
      image->SetValues(&items);
    } else {
      static_cast<TdxTreeListPickColumn*>(column)->SetItems(&items);
    }
    TdxTreeListNode* a = f.AddNode({"Item 1"});
    TdxTreeListNode* b = f.AddNode({"Item 2"});
    f.Tree->SetOptions(f.Tree->Options() - TdxTreeListOptions{tloRowSelect});
    f.Tree->LayoutChanged();
    f.Tree->SetFocus();
    // Moves the focus to the node, starts the edit with F2, then opens and closes the drop-down so
    // that the editor's list has really been used. CloseUp gets false so that the list closes
    // without accepting a choice.
    auto openOn = [&](TdxTreeListNode* node) {
      f.Tree->SetFocusedNode(node, 0, true);
      uint16_t key = VK_F2;
      f.Tree->KeyDown(key, {});
      EXPECT_EQ(f.Tree->State(), tsEditing);
      auto* editor = static_cast<TdxInplaceDropDownEdit*>(f.Tree->InplaceEditor());
      editor->DropDown();
      editor->CloseUp(false);
      return editor;
    };

    // Painting comes before the first activation, so that the painting editor has taken its items
    // by the time the count is read.
    RenderControl(f.Tree);
    TdxInplaceEdit* editor = openOn(a);
    // One take for each of two editors makes 2 for the pick column, and two lists for each make 4
    // for the image column. The image indexes are watched as well but are left empty here and add
    // nothing.
    const int firstTakes = c.takes(column).Count;
    // The first paint fills the painting editor, the first activation the
    // cell's editor: the items and, for the image editor, the
    // descriptions.
    EXPECT_EQ(firstTakes, dynamic_cast<TdxTreeListImageColumn*>(column) ? 4 : 2);
    // Kept for the checks after the change below, which expect this same list to have grown.
    TCustomListBox* list = c.list(editor);
    ASSERT_EQ(list->Items()->Count(), 300);
    // Activations and paints that hand the same items over again.
    for (TdxTreeListNode* node : {b, a, b}) {
      // Moves between the nodes and paints after each activation, so both editors are offered the
      // unchanged items several times.
      openOn(node);
      RenderControl(f.Tree);
    }
    EXPECT_EQ(c.takes(column).Count, firstTakes) << "the same items were taken again";

    // Changed items reach both editors, once each, and the list.
    items.Add("Item 300");
    // The image column gets a new description as well as a new value, so that both of its lists
    // change. With only the values changed, it would add 2 takes where the check below expects 4.
    if (auto* image = dynamic_cast<TdxTreeListImageColumn*>(column)) image->SetDescriptions(&items);
    // Adds to the column's own list, which is separate from the local one: the pick column ends
    // with 301 items, not 302, although the local list has also grown.
    c.items(column)->Add("Item 300");
    openOn(a);
    RenderControl(f.Tree);
    RenderControl(f.Tree);
    // The change costs as much as the first filling: the pick column goes from 2 to 4 and the
    // image column from 4 to 8. The cell was painted twice since, so a take on every paint would
    // exceed that.
    EXPECT_EQ(c.takes(column).Count, firstTakes * 2);
    EXPECT_EQ(list->Items()->Count(), 301);
    EXPECT_EQ(list->Items()->Strings(300), "Item 300");
  }
}

} // namespace

namespace {

// A list's strings, each object shown as a mark after its string.
std::vector<std::string> Lines(TStrings* items) {
  // Marking the objects lets a comparison notice a change that leaves every string alone, such as
  // setting an item's object.
  std::vector<std::string> lines;
  for (int i = 0; i < items->Count(); ++i) lines.push_back(items->Strings(i) + (items->Objects(i) ? "*" : ""));
  return lines;
}

// The image editor's three lists in one: values, then descriptions, then
// image indexes, each closed by a marker.
std::vector<std::string> ImageLists(TStrings* values, TStrings* descriptions, TStrings* indexes) {
  // The markers keep entries from moving between lists unnoticed. Values 1 and 2 with the
  // description "one" become 1, 2, |, one, |, |, whereas values 1, 2 and "one" without a
  // description become 1, 2, one, |, |, |.
  std::vector<std::string> all;
  for (TStrings* list : {values, descriptions, indexes}) {
    for (const std::string& s : Lines(list)) all.push_back(s);
    all.push_back("|");
  }
  return all;
}

// The two overloads let KeepPainted and the test read either kind of editor through the same name
// and get it in the same form.
std::vector<std::string> Seen(TdxInplacePickEdit* e) { return Lines(e->Items()); }
std::vector<std::string> Seen(TdxInplaceImageEdit* e) {
  return ImageLists(e->Values(), e->Descriptions(), e->ImageIndexes());
}

// List columns that keep what their painting editor holds after each
// hand-over: the editor that is not the tree list's open one.
template <class Edit>
void KeepPainted(TdxTreeListColumn* column, TdxInplaceEdit* editor, std::vector<std::string>& painted) {
  // The owner is tested before it is asked for its open editor, because a column made with a null
  // owner has no control. When the editor is the open one, painted keeps what it held before.
  auto* edit = dynamic_cast<Edit*>(editor);
  if (edit && column->OwnerControl() && editor != column->OwnerControl()->InplaceEditor()) painted = Seen(edit);
}

class TPaintSeenPickColumn : public TdxTreeListPickColumn {
  DECLARE_CLASS(TPaintSeenPickColumn, TdxTreeListPickColumn)
public:
  using TdxTreeListPickColumn::TdxTreeListPickColumn;
  void InitEditor(TdxInplaceEdit* editor) override {
    // The inherited call comes first, since the record is to show what the editor holds after the
    // hand-over.
    TdxTreeListPickColumn::InitEditor(editor);
    KeepPainted<TdxInplacePickEdit>(this, editor, Painted);
  }
  std::vector<std::string> Painted;
};
IMPLEMENT_CLASS(TPaintSeenPickColumn)

class TPaintSeenImageColumn : public TdxTreeListImageColumn {
  DECLARE_CLASS(TPaintSeenImageColumn, TdxTreeListImageColumn)
public:
  using TdxTreeListImageColumn::TdxTreeListImageColumn;
  void InitEditor(TdxInplaceEdit* editor) override {
    // As in the pick column, the editor must have received its lists before they are recorded.
    TdxTreeListImageColumn::InitEditor(editor);
    KeepPainted<TdxInplaceImageEdit>(this, editor, Painted);
  }
  std::vector<std::string> Painted;
};
IMPLEMENT_CLASS(TPaintSeenImageColumn)

// The editors keep items handed over with an unchanged stamp without
// comparing them, so every way a column's items change must renew it: a
// painted cell and the editor open on the column both show the new items,
// and the open editor's list shows them at once.
TEST(ListColumns, ItemsChangedAnyWayReachPaintedCellsAndTheOpenEditor) {
  using TPick = TPaintSeenPickColumn;
  using TImage = TPaintSeenImageColumn;
  struct Case {
    const char* name;
    bool image;
    std::function<void(TdxTreeListColumn*)> change;
    // Copying a column's settings lays the control out, which ends the
    // edit: the next edit shows the items.
    bool endsEdit = false;
  };
  auto pick = [](TdxTreeListColumn* c) { return static_cast<TPick*>(c); };
  auto image = [](TdxTreeListColumn* c) { return static_cast<TImage*>(c); };
  // Only its presence matters, as Lines turns any object into a star. Being static, it outlives
  // the columns that refer to it.
  static TObject marker;  // an item's object
  const Case cases[] = {
      {"pick SetItems", false,
       [&](TdxTreeListColumn* c) {
         // This list is gone when the change returns, so the new items show up later only if the
         // column took over their contents.
         TStringList other;
         other.SetCommaText("x,y");
         pick(c)->SetItems(&other);
       }},
      {"pick Items()->Add", false, [&](TdxTreeListColumn* c) { pick(c)->Items()->Add("d"); }},
      {"pick Items()->SetStrings", false, [&](TdxTreeListColumn* c) { pick(c)->Items()->SetStrings(1, "B"); }},
      {"pick Items()->SetObjects", false, [&](TdxTreeListColumn* c) { pick(c)->Items()->SetObjects(1, &marker); }},
      {"pick Items()->Clear", false, [&](TdxTreeListColumn* c) { pick(c)->Items()->Clear(); }},
      {"pick items changed in an update", false,
       [&](TdxTreeListColumn* c) {
         // The list goes from a, b, c to b, c, e and keeps its length of 3, so an editor comparing
         // only counts would miss the change. Both steps fall between BeginUpdate and EndUpdate,
         // so the renewal has to work for grouped changes too.
         TStrings* items = pick(c)->Items();
         items->BeginUpdate();
         items->Delete(0);
         items->Add("e");
         items->EndUpdate();
       }},
      {"pick Assign from another column", false,
       [&](TdxTreeListColumn* c) {
         // Made without an owner and used only as a source; it is destroyed as soon as Assign has
         // copied from it.
         TPick other(nullptr);
         other.Items()->SetCommaText("p,q,r,s");
         c->Assign(&other);
       },
       true},
      {"image SetValues", true,
       [&](TdxTreeListColumn* c) {
         TStringList other;
         other.SetCommaText("7,8,9");
         image(c)->SetValues(&other);
       }},
      {"image Values()->Add", true, [&](TdxTreeListColumn* c) { image(c)->Values()->Add("4"); }},
      {"image Descriptions()->SetStrings", true,
       [&](TdxTreeListColumn* c) { image(c)->Descriptions()->SetStrings(0, "first"); }},
      {"image ImageIndexes()->Clear", true, [&](TdxTreeListColumn* c) { image(c)->ImageIndexes()->Clear(); }},
      {"image Assign from another column", true,
       [&](TdxTreeListColumn* c) {
         // Fills values and descriptions so that the copy changes two of the three lists at once.
         TImage other(nullptr);
         other.Values()->SetCommaText("5,6");
         other.Descriptions()->SetCommaText("five,six");
         c->Assign(&other);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TColumnTreeListFixture f;
    TdxTreeListColumn* column =
        f.Tree->CreateColumn(c.image ? &TImage::StaticClass() : &TPick::StaticClass(), f.Form.get());
    if (c.image) {
      // The three lists start with equal lengths. Some cases then change just one of them, leaving
      // four values beside three descriptions, for example.
      image(column)->Values()->SetCommaText("1,2,3");
      image(column)->Descriptions()->SetCommaText("one,two,three");
      image(column)->ImageIndexes()->SetCommaText("0,1,2");
    } else {
      pick(column)->Items()->SetCommaText("a,b,c");
    }
    // Gives the column's items in the same form as Seen and Painted, so the three can be compared
    // directly.
    auto columnItems = [&] {
      return c.image ? ImageLists(image(column)->Values(), image(column)->Descriptions(),
                                  image(column)->ImageIndexes())
                     : Lines(pick(column)->Items());
    };
    auto seen = [&](TdxInplaceEdit* e) {
      return c.image ? Seen(static_cast<TdxInplaceImageEdit*>(e)) : Seen(static_cast<TdxInplacePickEdit*>(e));
    };
    auto painted = [&] { return c.image ? image(column)->Painted : pick(column)->Painted; };
    f.AddNode({"1"});
    f.AddNode({"2"});
    f.Tree->SetOptions(f.Tree->Options() - TdxTreeListOptions{tloRowSelect});
    f.Tree->LayoutChanged();
    f.Tree->SetFocus();
    // Focuses the first row, so F2 opens the editor there while the second row is still drawn by
    // the painting editor.
    f.Tree->SetFocusedNode(f.Tree->Items(0), 0, true);
    auto open = [&] {
      uint16_t key = VK_F2;
      f.Tree->KeyDown(key, {});
      EXPECT_EQ(f.Tree->State(), tsEditing);
      return static_cast<TdxInplaceDropDownEdit*>(f.Tree->InplaceEditor());
    };
    TdxInplaceDropDownEdit* editor = open();
    // Repeats the check made inside the lambda, where a failure is only recorded. This one ends
    // the test before the editor pointer is used without an open edit.
    ASSERT_EQ(f.Tree->State(), tsEditing);
    RenderControl(f.Tree);
    const std::vector<std::string> before = columnItems();
    // Both editors must hold the old items before the change. Otherwise an editor that first took
    // its items afterwards would pass without having noticed any change.
    ASSERT_EQ(painted(), before);
    ASSERT_EQ(seen(editor), before);

    c.change(column);
    const std::vector<std::string> after = columnItems();
    // Guards against a case that has no effect, for which the comparisons below would succeed
    // without proving anything.
    ASSERT_NE(after, before) << "the case changes nothing";
    if (c.endsEdit) {
      // The earlier edit has ended, so the pointer is fetched anew and not used again.
      editor = open();
    } else {
      // The same editor must still be open, so the items seen next arrived through the change
      // itself and not through a new activation.
      ASSERT_EQ(f.Tree->InplaceEditor(), editor);
      ASSERT_EQ(f.Tree->State(), tsEditing) << "a change of the items keeps the edit open";
    }
    EXPECT_EQ(seen(editor), after) << "the open editor";
    // The painting editor gets the items only when a cell is drawn, so Painted is out of date
    // until this call.
    RenderControl(f.Tree);
    EXPECT_EQ(painted(), after) << "a painted cell";

    // The open editor's list shows the new items.
    const int count = c.image ? image(column)->Values()->Count() : pick(column)->Items()->Count();
    editor->DropDown();
    // After Clear there are no rows, so neither the visible list nor its contents are checked in
    // that case.
    if (count > 0) {
      ASSERT_TRUE(editor->ListVisible());
      TCustomListBox* list = c.image ? static_cast<TCustomListBox*>(static_cast<TdxInplaceImageEdit*>(editor)->PopupListBox())
                                     : static_cast<TdxInplacePickEdit*>(editor)->PickList();
      EXPECT_EQ(list->Items()->Count(), count);
      // Row texts are compared for the pick column alone; for the image column the number of rows
      // is the check.
      for (int i = 0; i < count && !c.image; ++i)
        EXPECT_EQ(list->Items()->Strings(i), pick(column)->Items()->Strings(i)) << "row " << i;
      editor->CloseUp(false);
    }
  }
}

} // namespace
