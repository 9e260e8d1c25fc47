// In-place editing driven by posted keys and mouse presses: the ways an
// editor comes up, how its value reaches the data controller or is
// abandoned, editors that raise, and records that go while they are edited;
// over an unbound data controller and over a dataset kept in memory.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "datacontroller/db/dbdatacontroller.h"
#include "datacontroller/storage/valuetypes.h"
#include "editors/core/customedit.h"
#include "editors/combobox/comboboxproperties.h"
#include "editors/masks/maskeditproperties.h"
#include "editors/memo/memoproperties.h"
#include "editors/spin/spineditproperties.h"
#include "editors/textedit/textedit.h"
#include "editors_ext/calcedit/calcedit.h"
#include "editors_ext/dateedit/dateedit.h"
#include "editors_ext/imagecombo/imagecomboproperties.h"
#include "grid/controller/tests/gridinputtesting.h"
#include "grid/data/griddatacontroller.h"
#include "grid/editing/editingcontroller.h"
#include "grid/site/gridsite.h"
#include "lookandfeel/control/cxdragdrop.h"
#include "platform/db/datalink.h"
#include "platform/graphics/clipboard.h"
#include "platform/db/tests/db_testdataset.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::datacontroller;
using namespace tarnel::editors;
using namespace tarnel::grid;

namespace {

class InplaceEditing : public GridInputTest {
public:
  TcxGridEditingController* Editing() { return Controller()->EditingController(); }
  TcxCustomEdit* Edit() { return Editing()->Edit(); }
  // What the editor shows.
  std::string EditText() {
    auto* edit = dynamic_cast<TcxCustomTextEdit*>(Edit());
    return edit ? edit->Text() : std::string("<no editor>");
  }
  bool EditFocused() { return Edit() && Edit()->HandleAllocated() && Edit()->Focused(); }
  bool SiteFocused() { return Site()->HandleAllocated() && Site()->Focused(); }
  // Replaces the editor's whole text by typing.
  void Retype(const std::string& text) {
    Edit()->SelectAll();
    TypeText(text);
  }
};

// The same records in a dataset kept in memory.
class InplaceEditingOverDataset : public InplaceEditing {
public:
  TLaidOutTableView* MakeView() override { return new TLaidOutDBTableView(static_cast<TcxControl*>(Grid)); }
  void FillRecords() override {
    Records.Bind(static_cast<TLaidOutDBTableView*>(View), NameItem, CodeItem, RecordCount);
    DataSet = Records.DataSet.get();
  }
  void TearDown() override {
    InplaceEditing::TearDown();
    Records.Free();
  }
  TInputTestDataSet Records;
  TTestDataSet* DataSet = nullptr;
};

TEST_F(InplaceEditing, EnterF2AndATypedCharacterBringTheEditorUpOverTheCell) {
  struct Case {
    const char* name;
    std::function<void()> input;
    const char* text;
  };
  const Case cases[] = {
      {"Enter", [this] { PressKey(VK_RETURN); }, "R03"},
      {"F2", [this] { PressKey(VK_F2); }, "R03"},
      {"a typed character", [this] { TypeText("Q"); }, "Q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SetUp());
    Controller()->FocusRecordWithSelection(3, false);
    c.input();
    ASSERT_TRUE(Editing()->IsEditing());
    EXPECT_EQ(Editing()->EditingItem(), NameItem);
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(Edit()->Parent(), Site());
    EXPECT_TRUE(Edit()->Visible());
    EXPECT_TRUE(EditFocused());
    // Inside the cell: its content less a pixel each side.
    TPoint centre = CellPoint(3, NameItem);
    EXPECT_EQ(Edit()->BoundsRect(), (TRect{1, centre.Y - 9, 59, centre.Y + 9}));
    EXPECT_EQ(EditText(), c.text);
    EXPECT_FALSE(View->GetSite()->TabStop());
    TearDown();
  }
}

TEST_F(InplaceEditing, EnterWritesTheValueAndItIsPostedWhenTheFocusMoves) {
  Controller()->FocusRecordWithSelection(2, false);
  PressKey(VK_F2);
  Retype("Zed");
  PressKey(VK_RETURN);
  EXPECT_FALSE(Editing()->IsEditing());
  EXPECT_EQ(Edit(), nullptr);
  EXPECT_TRUE(SiteFocused());
  EXPECT_TRUE(Data()->IsEditing());
  PressKey(VK_NEXT);
  EXPECT_FALSE(Data()->IsEditing());
  EXPECT_EQ(Value(2, NameItem), "Zed");
  EXPECT_EQ(Value(3, NameItem), "R03");
}

TEST_F(InplaceEditing, TypingStartsEditingAndKeepsEveryCharacter) {
  TypeText("Qrs");
  EXPECT_EQ(EditText(), "Qrs");
  PressKey(VK_RETURN);
  Controller()->FocusRecordWithSelection(5, false);
  EXPECT_EQ(Value(0, NameItem), "Qrs");
}

TEST_F(InplaceEditing, EscAbandonsTheEditAndASecondEscTheRecordsChanges) {
  PressKey(VK_F2);
  Retype("Lost");
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Editing()->IsEditing());
  EXPECT_TRUE(SiteFocused());
  EXPECT_EQ(Value(0, NameItem), "R00");
  // A second Esc, now in the grid, ends the record's editing as well.
  EXPECT_TRUE(Data()->IsEditing());
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Data()->IsEditing());
  EXPECT_EQ(Value(0, NameItem), "R00");
}

TEST_F(InplaceEditing, TabLeavesTheEditorForTheNextCellWithTheValueWritten) {
  View->OptionsBehavior()->SetFocusCellOnTab(true);
  PressKey(VK_F2);
  Retype("Tabbed");
  PressKey(VK_TAB);
  EXPECT_FALSE(Editing()->IsEditing());
  EXPECT_EQ(Controller()->FocusedItem(), CodeItem);
  Controller()->FocusRecordWithSelection(1, false);
  EXPECT_EQ(Value(0, NameItem), "Tabbed");
}

TEST_F(InplaceEditing, WithGoToNextCellOnEnterEnterEditsTheNextCell) {
  View->OptionsBehavior()->GoToNextCellOnEnter = true;
  PressKey(VK_RETURN);
  ASSERT_EQ(Editing()->EditingItem(), NameItem);
  Retype("First");
  PressKey(VK_RETURN);
  EXPECT_EQ(Controller()->FocusedItem(), CodeItem);
  EXPECT_EQ(Editing()->EditingItem(), CodeItem);
  EXPECT_EQ(EditText(), "C00");
  Retype("Second");
  PressKey(VK_RETURN);
  Controller()->FocusRecordWithSelection(3, false);
  EXPECT_EQ(Value(0, NameItem), "First");
  EXPECT_EQ(Value(0, CodeItem), "Second");
}

TEST_F(InplaceEditing, AClickOnTheFocusedCellStartsEditingAfterTheDoubleClickTime) {
  View->OptionsBehavior()->ImmediateEditor = false;
  // The first click only focuses.
  Click(4, CodeItem);
  ASSERT_EQ(Controller()->FocusedRecordIndex(), 4);
  EXPECT_EQ(Editing()->EditingTimer(), nullptr);
  PumpUntil([&] { return Editing()->IsEditing(); }, 2 * cxGetDoubleClickTime());
  EXPECT_FALSE(Editing()->IsEditing());
  // The second, slow click on the same cell starts the delayed edit.
  Click(4, CodeItem);
  EXPECT_NE(Editing()->EditingTimer(), nullptr);
  EXPECT_FALSE(Editing()->IsEditing());
  ASSERT_TRUE(PumpUntil([&] { return Editing()->IsEditing(); }, 4 * cxGetDoubleClickTime()));
  EXPECT_EQ(Editing()->EditingItem(), CodeItem);
  EXPECT_EQ(EditText(), "C04");
  EXPECT_EQ(Editing()->EditingTimer(), nullptr);
}

TEST_F(InplaceEditing, ADoubleClickDoesNotStartTheDelayedEdit) {
  View->OptionsBehavior()->ImmediateEditor = false;
  Click(4, CodeItem);
  Click(4, CodeItem);
  ASSERT_NE(Editing()->EditingTimer(), nullptr);
  TPoint p = CellPoint(4, CodeItem);
  ::PostMessageW(Site()->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
  ::PostMessageW(Site()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
  PumpMessages();
  EXPECT_EQ(Editing()->EditingTimer(), nullptr);
  EXPECT_FALSE(PumpUntil([&] { return Editing()->IsEditing(); }, 2 * cxGetDoubleClickTime()));
}

TEST_F(InplaceEditing, WithImmediateEditorTheFirstClickEdits) {
  Click(6, CodeItem);
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 6);
  EXPECT_TRUE(Editing()->IsEditing());
  EXPECT_EQ(EditText(), "C06");
  // A click on another record ends that edit and starts the next.
  Click(2, NameItem);
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 2);
  EXPECT_EQ(Editing()->EditingItem(), NameItem);
  EXPECT_EQ(EditText(), "R02");
}

TEST_F(InplaceEditing, AnEditorThatRefusesItsValueKeepsTheGridUsableAndTheDataUnchanged) {
  TMessageBoxRecorder boxes;
  auto* properties = NameItem->Properties();
  properties->OnValidate = [](TObject*, Variant& value, std::string&, bool& error) {
    error = VarToStr(value) == "bad";
  };
  Controller()->FocusRecordWithSelection(1, false);
  PressKey(VK_F2);
  Retype("bad");
  PressKey(VK_RETURN);
  // The refusal reached the application's handler; the editor stays up.
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_TRUE(Editing()->IsEditing());
  EXPECT_TRUE(EditFocused());
  EXPECT_EQ(Value(1, NameItem), "R01");
  EXPECT_FALSE(Data()->GetEditState() & 8);
  // Moving the focus is refused the same way.
  PressKey(VK_NEXT);
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 1);
  // Esc gives up the bad text; the grid goes on.
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Editing()->IsEditing());
  EXPECT_EQ(Value(1, NameItem), "R01");
  PressKey(VK_NEXT);
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 9);
  PressKey(VK_F2);
  Retype("good");
  PressKey(VK_RETURN);
  Controller()->FocusRecordWithSelection(0, false);
  EXPECT_EQ(Value(9, NameItem), "good");
}

// A text the item's value type cannot hold is refused with a message that
// names it, the editor stays with the text, the record keeps its value;
// nothing is wrapped to fit.
TEST_F(InplaceEditing, ATextTheItemCannotHoldIsRefusedWithTheEditorKept) {
  struct Case {
    const char* name;
    TcxValueTypeClass type;
    const char* typed;
  };
  const Case cases[] = {
      {"letters in an integer item", TcxIntegerValueType::Instance(), "abc"},
      {"past the integers", TcxIntegerValueType::Instance(), "3000000000"},
      {"past a smallint", TcxSmallintValueType::Instance(), "40000"},
      {"a negative word", TcxWordValueType::Instance(), "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SetUp());
    TMessageBoxRecorder boxes;
    CodeItem->DataBinding()->SetValueTypeClass(c.type);
    Data()->SetValue(Data()->GetRowInfo(2).RecordIndex, CodeItem->Index(), Variant(7));
    Controller()->FocusRecordWithSelection(2, false);
    Controller()->SetFocusedItem(CodeItem);
    PressKey(VK_F2);
    Retype(c.typed);
    PressKey(VK_RETURN);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_NE(boxes.Boxes[0].Text.find(c.typed), std::string::npos) << boxes.Boxes[0].Text;
    EXPECT_TRUE(Editing()->IsEditing());
    EXPECT_EQ(EditText(), c.typed);
    EXPECT_EQ(Value(2, CodeItem), "7");
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(Editing()->IsEditing());
    EXPECT_EQ(Value(2, CodeItem), "7");
    TearDown();
  }
}

// The same refusal whichever way the user closes the edit: Enter, Tab or
// a click on another record shows one error and keeps the editor on its
// record with the typed text.
TEST_F(InplaceEditing, ARefusedTextKeepsTheEditorWhicheverWayTheEditEnds) {
  struct Case {
    const char* name;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"Enter", [this] { PressKey(VK_RETURN); }},
      {"Tab", [this] { PressKey(VK_TAB); }},
      {"a click on another record", [this] { Click(5, NameItem); }},
      {"a click on another record's other item", [this] { Click(0, CodeItem); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SetUp());
    TMessageBoxRecorder boxes;
    CodeItem->DataBinding()->SetValueTypeClass(TcxIntegerValueType::Instance());
    Data()->SetValue(Data()->GetRowInfo(2).RecordIndex, CodeItem->Index(), Variant(7));
    Controller()->FocusRecordWithSelection(2, false);
    Controller()->SetFocusedItem(CodeItem);
    PressKey(VK_F2);
    Retype("4x");
    c.close();
    ASSERT_EQ(boxes.Boxes.size(), 1u) << "one error, not none or two";
    EXPECT_NE(boxes.Boxes[0].Text.find("4x"), std::string::npos) << boxes.Boxes[0].Text;
    EXPECT_TRUE(Editing()->IsEditing());
    EXPECT_EQ(Editing()->EditingItem(), CodeItem);
    EXPECT_EQ(EditText(), "4x");
    EXPECT_TRUE(EditFocused());
    EXPECT_EQ(Controller()->FocusedRecordIndex(), 2);
    EXPECT_EQ(Value(2, CodeItem), "7");
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(Editing()->IsEditing());
    EXPECT_EQ(Value(2, CodeItem), "7");
    EXPECT_EQ(Controller()->FocusedRecordIndex(), 2);
    TearDown();
  }
}

// A paste past an edit window's default limit (35000 UTF-16 units), in
// characters of two, three and four UTF-8 bytes, reaches the record whole.
TEST_F(InplaceEditing, AHugeNonAsciiPasteIsWrittenWhole) {
  std::string text;
  for (int i = 0; i < 7000; ++i) text += "Жё€\xF0\x9F\x98\x80";
  Clipboard()->SetAsText(text);
  Controller()->FocusRecordWithSelection(2, false);
  PressKey(VK_F2);
  ASSERT_TRUE(Editing()->IsEditing());
  Edit()->SelectAll();
  PressKey('V', {ssCtrl});
  PressKey(VK_RETURN);
  Controller()->FocusRecordWithSelection(5, false);
  EXPECT_FALSE(Data()->IsEditing());
  const std::string stored = Value(2, NameItem);
  EXPECT_EQ(stored.size(), text.size());
  EXPECT_TRUE(stored == text);
}

TEST_F(InplaceEditing, AnExceptionWhileTheEditorComesUpLeavesNothingHalfEditing) {
  TMessageBoxRecorder boxes;
  View->OnInitEdit = [](TcxCustomGridTableView*, TcxCustomGridTableItem*, TcxCustomEdit*) {
    throw EConvertError("the editor cannot start");
  };
  PressKey(VK_F2);
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_NE(boxes.Boxes[0].Text.find("the editor cannot start"), std::string::npos);
  EXPECT_FALSE(Editing()->IsEditing());
  EXPECT_EQ(Edit(), nullptr);
  EXPECT_FALSE(Data()->IsEditing());
  View->OnInitEdit = nullptr;
  PressKey(VK_F2);
  EXPECT_TRUE(Editing()->IsEditing());
  EXPECT_EQ(EditText(), "R00");
}

TEST_F(InplaceEditing, AnEditorEventThatRaisesWhileTypingLeavesTheDataUnchanged) {
  TMessageBoxRecorder boxes;
  NameItem->Properties()->OnChange = [](TObject*) { throw EConvertError("the change is refused"); };
  Controller()->FocusRecordWithSelection(1, false);
  PressKey(VK_F2);
  ASSERT_TRUE(Editing()->IsEditing());
  TypeText("x");
  ASSERT_FALSE(boxes.Boxes.empty());
  EXPECT_NE(boxes.Boxes[0].Text.find("the change is refused"), std::string::npos);
  EXPECT_EQ(Value(1, NameItem), "R01");
  // Esc gives the edit up; the grid goes on with a handler that keeps quiet.
  PressKey(VK_ESCAPE);
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Editing()->IsEditing());
  EXPECT_FALSE(Data()->IsEditing());
  EXPECT_EQ(Value(1, NameItem), "R01");
  NameItem->Properties()->OnChange = nullptr;
  PressKey(VK_F2);
  Retype("Fine");
  PressKey(VK_RETURN);
  Controller()->FocusRecordWithSelection(2, false);
  EXPECT_EQ(Value(1, NameItem), "Fine");
}

TEST_F(InplaceEditing, RecordsThatGoWhileEditedTakeTheEditWithThem) {
  PressKey(VK_F2);
  Retype("Gone");
  Data()->SetRecordCount(0);
  EXPECT_FALSE(Editing()->IsEditing());
  EXPECT_EQ(Edit(), nullptr);
  Data()->SetRecordCount(3);
  Controller()->FocusRecordWithSelection(1, false);
  PressKey(VK_F2);
  EXPECT_TRUE(Editing()->IsEditing());
}

TEST_F(InplaceEditing, WithAlwaysShowEditorTheEditorFollowsTheFocusedRecord) {
  View->OptionsBehavior()->AlwaysShowEditor = true;
  Controller()->CheckEdit();
  ASSERT_TRUE(Editing()->IsEditing());
  TcxCustomEdit* edit = Edit();
  PressKey(VK_NEXT);
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 9);
  EXPECT_EQ(Edit(), edit);
  EXPECT_EQ(EditText(), "R09");
  // An OnEditing handler makes each record change bring the editor anew.
  int editings = 0;
  View->OnEditing = [&](TcxCustomGridTableView*, TcxCustomGridTableItem*, bool&) { ++editings; };
  PressKey(VK_PRIOR);
  EXPECT_TRUE(Editing()->IsEditing());
  EXPECT_EQ(editings, 1);
  EXPECT_EQ(EditText(), "R00");
}

TEST_F(InplaceEditing, AnEditorWhoseCellScrollsAwayWaitsOutOfSightWithTheFocus) {
  Controller()->FocusRecordWithSelection(1, false);
  PressKey(VK_F2);
  Retype("Kept");
  int left = Edit()->Left();
  Controller()->SetTopRecordIndex(5);
  PumpMessages();
  EXPECT_EQ(Edit()->Left(), cxGridParkedLeft);
  EXPECT_TRUE(EditFocused());
  EXPECT_TRUE(Editing()->IsEditing());
  Controller()->SetTopRecordIndex(0);
  Site()->Repaint();
  PumpMessages();
  EXPECT_EQ(Edit()->Left(), left);
  EXPECT_EQ(EditText(), "Kept");
}

TEST_F(InplaceEditing, ReplacingTheItemsPropertiesEndsEditingAndFreesTheCachedEditor) {
  PressKey(VK_F2);
  ASSERT_EQ(Editing()->EditList()->Count(), 1);
  NameItem->SetPropertiesClass(nullptr);
  EXPECT_FALSE(Editing()->IsEditing());
  EXPECT_EQ(Editing()->EditList()->Count(), 0);
}

TEST_F(InplaceEditing, TheGridGoesWhileAnEditorIsUp) {
  PressKey(VK_F2);
  Retype("Half");
  ASSERT_TRUE(Editing()->IsEditing());
  Form.reset();
  PumpMessages();
}

// Closing the form ends the edit as the focus moving to another control
// does: the value is written into the record, which is posted as usual
// when the record is left. A value the editor refuses keeps the form open
// with the editor.
TEST_F(InplaceEditing, ClosingTheFormWritesTheEditedValue) {
  struct Case {
    const char* name;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"Close hides the form", [this] { Form->Close(); }},
      {"the window is closed", [this] { SendMessageW(Form->Handle(), WM_CLOSE, 0, 0); }},
      {"another window has the focus meanwhile",
       [this] {
         auto other = MakeForm<TForm>();
         other->SetBounds(500, 40, 200, 100);
         other->Show();
         other->SetFocus();
         PumpMessages();
         ASSERT_TRUE(Editing()->IsEditing()) << "the editor waits for the focus to come back";
         SendMessageW(Form->Handle(), WM_CLOSE, 0, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SetUp());
    Controller()->FocusRecordWithSelection(2, false);
    PressKey(VK_F2);
    Retype("Zed");
    c.close();
    PumpMessages();
    EXPECT_FALSE(Form->Visible());
    EXPECT_FALSE(Editing()->IsEditing());
    EXPECT_EQ(Value(2, NameItem), "Zed");
    Controller()->FocusRecordWithSelection(5, false);
    EXPECT_FALSE(Data()->IsEditing());
    EXPECT_EQ(Value(2, NameItem), "Zed");
    TearDown();
  }

  ASSERT_NO_FATAL_FAILURE(SetUp());
  TMessageBoxRecorder boxes;
  NameItem->Properties()->OnValidate = [](TObject*, Variant& value, std::string&, bool& error) {
    error = VarToStr(value) == "bad";
  };
  Controller()->FocusRecordWithSelection(1, false);
  PressKey(VK_F2);
  Retype("bad");
  SendMessageW(Form->Handle(), WM_CLOSE, 0, 0);
  PumpMessages();
  EXPECT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_TRUE(Form->Visible());
  EXPECT_TRUE(Editing()->IsEditing());
  EXPECT_TRUE(EditFocused());
  EXPECT_EQ(Value(1, NameItem), "R01");
}

TEST_F(InplaceEditing, EditorsAreReusedFromCellToCell) {
  PressKey(VK_F2);
  TcxCustomEdit* first = Edit();
  PressKey(VK_RETURN);
  Controller()->FocusRecordWithSelection(4, false);
  PressKey(VK_F2);
  EXPECT_EQ(Edit(), first);
  EXPECT_EQ(EditText(), "R04");
  EXPECT_EQ(Editing()->EditList()->Count(), 1);
}

TEST_F(InplaceEditingOverDataset, EditedValuesArePostedToTheDataset) {
  Controller()->FocusRecordWithSelection(6, false);
  PressKey(VK_F2);
  Retype("Dset");
  PressKey(VK_RETURN);
  Controller()->FocusRecordWithSelection(7, false);
  EXPECT_EQ(Value(6, NameItem), "Dset");
  DataSet->First();
  DataSet->MoveBy(6);
  EXPECT_EQ(DataSet->FieldByName("NAME")->AsString(), "Dset");
}

// A character typed into a cell starts its editor with it. One beyond the
// first plane comes as two key messages, both queued for the grid before
// the editor takes the focus or typed one at a time: it reaches the editor
// whole, a first half without its partner goes nowhere, and Enter puts
// what the editor took into the record's field. Editors that take no such
// character keep the field's value, never a replacement mark.
TEST_F(InplaceEditingOverDataset, ACharacterThatStartsTheEditorReachesItWhole) {
  const std::string smile = "\xF0\x9F\x98\x80";
  const std::wstring halves = Utf8ToWide(smile);
  struct KindCase {
    const char* name;
    std::function<void()> setUp;
    std::string afterPair;  // the field after the whole character and Enter
    wchar_t letter;
    const char* afterLetter;  // the field after a lone first half, the letter and Enter
    // The Enter presses that close the editor; Shift, Ctrl and Alt held
    // with each.
    std::vector<TShiftState> enters = {TShiftState{}};
  };
  auto properties = [this](TClass cls) {
    return [this, cls] { NameItem->SetPropertiesClass(cls); };
  };
  auto number = [this] {
    NameItem->SetPropertiesClass(&TcxSpinEditProperties::StaticClass());
    DataSet->Edit();
    DataSet->FieldByName("NAME")->SetAsString("3");
    DataSet->Post();
  };
  auto images = [this] {
    NameItem->SetPropertiesClass(&TcxImageComboBoxProperties::StaticClass());
    auto* items = static_cast<TcxImageComboBoxProperties*>(NameItem->GetProperties())->Items();
    const std::pair<std::string, std::string> pairs[] = {
        {"R00", "Apple"}, {"b", "\xF0\x9F\x98\x80 face"}, {"c", "xylophone"}};
    for (const auto& [value, description] : pairs) {
      TcxImageComboBoxItem* added = items->Add();
      added->SetValue(Variant(value));
      added->SetDescription(description);
    }
  };
  const KindCase kinds[] = {
      {"text", properties(&TcxTextEditProperties::StaticClass()), smile, L'x', "x"},
      {"mask", properties(&TcxMaskEditProperties::StaticClass()), smile, L'x', "x"},
      {"combo", properties(&TcxComboBoxProperties::StaticClass()), smile, L'x', "x"},
      {"date", properties(&TcxDateEditProperties::StaticClass()), "R00", L'x', "R00"},
      {"spin", number, "3", L'7', "7"},
      {"calculator", properties(&TcxCalcEditProperties::StaticClass()), "R00", L'4', "4"},
      // The first Enter takes the item the typing chose from the open list.
      {"image", images, "b", L'x', "c", {TShiftState{}, TShiftState{}}},
  };
  struct Input {
    const char* name;
    bool queued;
    bool loneHalf;
  };
  const Input inputs[] = {
      {"halves queued for the grid", true, false},
      {"halves typed one at a time", false, false},
      {"a first half, then a letter", true, true},
  };
  for (const KindCase& k : kinds)
    for (const Input& input : inputs) {
      SCOPED_TRACE(std::string(k.name) + ", " + input.name);
      ASSERT_NO_FATAL_FAILURE(SetUp());
      k.setUp();
      const std::wstring units = input.loneHalf ? std::wstring{halves[0], k.letter} : halves;
      for (wchar_t unit : units) {
        ::PostMessageW(input.queued ? Site()->Handle() : GetFocus(), WM_CHAR, unit, 1);
        if (!input.queued) PumpMessages();
      }
      PumpMessages();
      ASSERT_TRUE(Editing()->IsEditing());
      for (TShiftState shift : k.enters) PressKey(VK_RETURN, shift);
      EXPECT_FALSE(Editing()->IsEditing());
      EXPECT_EQ(DataSet->FieldByName("NAME")->AsString(), input.loneHalf ? std::string(k.afterLetter) : k.afterPair);
      TearDown();
    }
}

TEST_F(InplaceEditingOverDataset, ClosingTheFormWritesTheEditedValueIntoTheRecord) {
  Controller()->FocusRecordWithSelection(6, false);
  PressKey(VK_F2);
  Retype("Closed");
  Form->Close();
  PumpMessages();
  EXPECT_FALSE(Editing()->IsEditing());
  ASSERT_EQ(DataSet->State(), dsEdit);
  EXPECT_EQ(DataSet->FieldByName("NAME")->AsString(), "Closed");
  DataSet->Post();
  EXPECT_EQ(DataSet->RowValue(6, "NAME").AsString(), "Closed");
}

TEST_F(InplaceEditingOverDataset, APostTheDatasetRefusesKeepsTheRecordAndTheGridUsable) {
  TMessageBoxRecorder boxes;
  Controller()->FocusRecordWithSelection(2, false);
  PressKey(VK_F2);
  Retype("Refused");
  PressKey(VK_RETURN);
  ASSERT_EQ(DataSet->State(), dsEdit);
  DataSet->FailNextPost = true;
  // Leaving the record posts it: the dataset refuses, the focus stays.
  PressKey(VK_NEXT);
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 2);
  EXPECT_EQ(DataSet->RowValue(2, "NAME").AsString(), "R02");
  EXPECT_TRUE(Data()->IsEditing());
  // Esc gives the record up; the grid goes on.
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Data()->IsEditing());
  EXPECT_EQ(Value(2, NameItem), "R02");
  PressKey(VK_NEXT);
  EXPECT_EQ(Controller()->FocusedRecordIndex(), 9);
  PressKey(VK_F2);
  Retype("Posted");
  PressKey(VK_RETURN);
  PressKey(VK_PRIOR);
  EXPECT_EQ(DataSet->RowValue(9, "NAME").AsString(), "Posted");
  EXPECT_EQ(boxes.Boxes.size(), 1u);
}

TEST_F(InplaceEditingOverDataset, ClosingTheDatasetCancelsTheEdit) {
  struct Case {
    const char* name;
    // Enter writes the editor's value into the record being edited.
    bool written;
  };
  const Case cases[] = {{"the text only in the editor", false}, {"the value written into the record", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SetUp());
    Controller()->FocusRecordWithSelection(2, false);
    PressKey(VK_F2);
    Retype("Unsaved");
    if (c.written) {
      PressKey(VK_RETURN);
      ASSERT_EQ(DataSet->State(), dsEdit);
    }
    DataSet->Close();
    EXPECT_FALSE(Editing()->IsEditing());
    EXPECT_EQ(Edit(), nullptr);
    EXPECT_FALSE(Data()->IsEditing());
    DataSet->Open();
    EXPECT_EQ(Value(2, NameItem), "R02");
    EXPECT_EQ(DataSet->RowValue(2, "NAME").AsString(), "R02");
    // The grid goes on editing and posting.
    Controller()->FocusRecordWithSelection(3, false);
    PressKey(VK_F2);
    EXPECT_TRUE(Editing()->IsEditing());
    EXPECT_EQ(EditText(), "R03");
    Retype("Kept");
    PressKey(VK_RETURN);
    Controller()->FocusRecordWithSelection(4, false);
    EXPECT_EQ(DataSet->RowValue(3, "NAME").AsString(), "Kept");
    TearDown();
  }
}

// The data under an open editor changes: the dataset is refreshed, the
// edited column or its field goes. The editor never outlives what it
// edits, and the grid goes on editing and posting.
TEST_F(InplaceEditingOverDataset, TheDataChangingUnderAnOpenEditorLeavesNothingDangling) {
  struct Case {
    const char* name;
    std::function<void(InplaceEditingOverDataset&)> change;
    // The name column is still there to be edited afterwards.
    bool nameStays;
    // What the dataset holds for the edited record afterwards: a refresh
    // posts the pending edit first, as a dataset does.
    const char* stored;
  };
  const Case cases[] = {
      {"the dataset refreshed", [](InplaceEditingOverDataset& t) { t.DataSet->Refresh(); }, true, "Typed"},
      {"the edited column deleted", [](InplaceEditingOverDataset& t) { delete t.NameItem; }, false, "R02"},
      {"the edited column's field renamed away",
       [](InplaceEditingOverDataset& t) {
         static_cast<TLaidOutDBTableView*>(t.View)->DB()->ChangeFieldName(t.NameItem->Index(), "GONE");
       },
       false, "R02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SetUp());
    Controller()->FocusRecordWithSelection(2, false);
    PressKey(VK_F2);
    ASSERT_TRUE(Editing()->IsEditing());
    Retype("Typed");
    c.change(*this);
    PumpMessages();
    if (!c.nameStays) {
      EXPECT_FALSE(Editing()->IsEditing());
      EXPECT_EQ(Edit(), nullptr) << "no editor is left for what went";
    }
    EXPECT_EQ(DataSet->RowValue(2, "NAME").AsString(), c.stored);
    // Editing goes on in the column that is left.
    TcxCustomGridTableItem* item = c.nameStays ? static_cast<TcxCustomGridTableItem*>(NameItem) : CodeItem;
    Controller()->SetFocusedItem(item);
    Controller()->FocusRecordWithSelection(3, false);
    PressKey(VK_F2);
    ASSERT_TRUE(Editing()->IsEditing());
    EXPECT_EQ(Editing()->EditingItem(), item);
    Retype("Kept");
    PressKey(VK_RETURN);
    Controller()->FocusRecordWithSelection(4, false);
    EXPECT_EQ(DataSet->RowValue(3, c.nameStays ? "NAME" : "CODE").AsString(), "Kept");
    TearDown();
  }
}

} // namespace

// A memo closes like any other editor, whichever key or click ends it:
// the value reaches the record (Esc aside) and nothing is reported to the
// user. Without WantReturns Enter belongs to the grid and Ctrl+Enter breaks
// the line; with it, the other way round.
TEST_F(InplaceEditingOverDataset, AMemoClosesCleanlyWhicheverWayTheEditEnds) {
  using Self = InplaceEditingOverDataset;
  struct Case {
    const char* name;
    bool wantReturns;
    std::function<void(Self&)> close;
    const char* stored;
    bool startedByALetter = false;
  };
  const Case cases[] = {
      {"Enter", false, [](Self& t) { t.PressKey(VK_RETURN); }, "Memo"},
      {"Ctrl+Enter with WantReturns", true, [](Self& t) { t.PressKey(VK_RETURN, TShiftState{ssCtrl}); }, "Memo"},
      {"Ctrl+Enter, then Enter",
       false,
       [](Self& t) {
         t.PressKey(VK_RETURN, TShiftState{ssCtrl});
         EXPECT_TRUE(t.Editing()->IsEditing());
         t.PressKey(VK_RETURN);
       },
       "Memo\r\n"},
      {"Tab", false, [](Self& t) { t.PressKey(VK_TAB); }, "Memo"},
      {"Esc", false, [](Self& t) { t.PressKey(VK_ESCAPE); }, "R02"},
      {"a click on another row", false, [](Self& t) { t.Click(5, t.NameItem); }, "Memo"},
      // The memo selects nothing as it starts: the letter goes before the text.
      {"a letter that started the editor, then Enter", false, [](Self& t) { t.PressKey(VK_RETURN); }, "QR02",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SetUp());
    TMessageBoxRecorder boxes;
    NameItem->SetPropertiesClass(&TcxMemoProperties::StaticClass());
    static_cast<TcxMemoProperties*>(NameItem->GetProperties())->SetWantReturns(c.wantReturns);
    Controller()->FocusRecordWithSelection(2, false);
    if (c.startedByALetter) {
      TypeText("Q");
      ASSERT_TRUE(Editing()->IsEditing());
    } else {
      PressKey(VK_F2);
      ASSERT_TRUE(Editing()->IsEditing());
      Retype("Memo");
    }
    c.close(*this);
    // Closed, or gone on to another cell.
    EXPECT_FALSE(Editing()->IsEditing() && Editing()->EditingItem() == NameItem && Controller()->FocusedRecordIndex() == 2);
    EXPECT_EQ(Value(2, NameItem), c.stored);
    Controller()->FocusRecordWithSelection(7, false);
    EXPECT_EQ(DataSet->RowValue(2, "NAME").AsString(), c.stored);
    for (const auto& box : boxes.Boxes) ADD_FAILURE() << "message box: " << box.Text;
    TearDown();
  }
}
