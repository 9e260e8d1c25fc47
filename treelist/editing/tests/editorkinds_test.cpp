// Every editor kind hosted by the column tree list: Esc puts the cell's
// value back and stores nothing, a focus change stores the edited value
// once it is valid and keeps the editor open with the error when it is
// not, and a popup open when the editor closes gives its text first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "inplace/blob/blobedit.h"
#include "inplace/blob/blobpopup.h"
#include "inplace/calendar/calendar.h"
#include "inplace/core/inplaceedit.h"
#include "inplace/editors/checkedit.h"
#include "inplace/editors/dateedit.h"
#include "inplace/graphic/graphicedit.h"
#include "inplace/lists/popuplistbox.h"
#include "platform/controls/edit.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/testing/raises.h"
#include "treelist/columnclasses/buttoncolumn.h"
#include "treelist/columnclasses/checkcolumn.h"
#include "treelist/columnclasses/dropdowncolumn.h"
#include "treelist/columnclasses/listcolumns.h"
#include "treelist/columnclasses/numericcolumns.h"
#include "treelist/columnclasses/picturecolumns.h"
#include "treelist/columnclasses/popupcolumn.h"
#include "treelist/columnclasses/textcolumns.h"
#include "treelist/tests/columntreelist.h"
#include "treelist/tests/heapquarantine.h"

using namespace tarnel::inplace;
using namespace tarnel::treelist;

namespace {

// Roots A and B in one band with a column of the class under test; cell
// editing on, dates as day.month.year.
struct TKindFixture : TColumnTreeListFixture {
  explicit TKindFixture(TClass columnClass, const std::string& cell) {
    TFormatSettings settings;
    settings.DateSeparator = '.';
    settings.ShortDateFormat = "dd.mm.yyyy";
    settings.TimeSeparator = ':';
    settings.DecimalSeparator = '.';
    Formats = std::make_unique<TFormatSettingsOverride>(settings);
    Column = Tree->CreateColumn(columnClass, Form.get());
    A = AddNode({cell});
    B = AddNode({"other"});
    Tree->SetOptions(Tree->Options() - TdxTreeListOptions{tloRowSelect});
    Tree->LayoutChanged();
    Tree->SetFocus();
    Tree->SetFocusedNode(A, 0, true);
  }
  TdxInplaceEdit* Open() {
    uint16_t key = VK_F2;
    Tree->KeyDown(key, {});
    EXPECT_EQ(Tree->State(), tsEditing);
    return Tree->InplaceEditor();
  }
  std::string Cell(TdxTreeListNode* node) {
    std::string text;
    Tree->GetNodeString(node, 0, text);
    return text;
  }
  TFakeLocale Locale;
  std::unique_ptr<TFormatSettingsOverride> Formats;
  TdxTreeListColumn* Column;
  TdxTreeListNode* A;
  TdxTreeListNode* B;
};

// An editor kind: its column, a cell, and how its value changes: a text
// typed over the editor's, or a change of its own.
struct TKind {
  const char* name;
  TClass columnClass;
  const char* cell;
  const char* typed;
  std::function<void(TdxInplaceEdit*)> change = nullptr;
  // The cell after a focus change when not the typed text: any text but
  // the first for nullptr.
  const char* stored = "";
  void Change(TKindFixture& f, TdxInplaceEdit* editor) const {
    if (change) change(editor);
    else f.Tree->SetEditText(typed);
  }
  const char* Stored() const { return change ? stored : typed; }
};

std::vector<TKind> Kinds() {
  return {
      {"text", &TdxTreeListColumn::StaticClass(), "alpha", "beta"},
      {"mask", &TdxTreeListMaskColumn::StaticClass(), "12-34", "56-78"},
      {"memo", &TdxTreeListMemoColumn::StaticClass(), "line", "two"},
      {"date", &TdxTreeListDateColumn::StaticClass(), "01.02.2020", "05.03.2024"},
      {"button", &TdxTreeListButtonColumn::StaticClass(), "press", "pressed"},
      {"spin", &TdxTreeListSpinColumn::StaticClass(), "3", "7"},
      {"pick", &TdxTreeListPickColumn::StaticClass(), "Apple", "Cherry"},
      {"calculator", &TdxTreeListCalcColumn::StaticClass(), "12", "34"},
      {"hyperlink", &TdxTreeListHyperLinkColumn::StaticClass(), "http://a.example", "http://b.example"},
      {"time", &TdxTreeListTimeColumn::StaticClass(), "10:15:00", "11:30:00"},
      {"currency", &TdxTreeListCurrencyColumn::StaticClass(), "12.5", "7.25"},
      {"MRU", &TdxTreeListMRUColumn::StaticClass(), "first", "second"},
      {"popup", &TdxTreeListPopupColumn::StaticClass(), "shown", "changed"},
      {"check", &TdxTreeListCheckColumn::StaticClass(), "False", nullptr,
       [](TdxInplaceEdit* e) { static_cast<TdxInplaceCheckEdit*>(e)->Toggle(); }, "True"},
      {"blob", &TdxTreeListBlobColumn::StaticClass(), "memo text", nullptr,
       [](TdxInplaceEdit* e) {
         auto* blob = static_cast<TdxInplaceBlobEdit*>(e);
         blob->SetBlobValue("new memo");
         blob->SetModified(true);
       },
       "new memo"},
      {"graphic", &TdxTreeListGraphicColumn::StaticClass(), "", nullptr,
       [](TdxInplaceEdit* e) {
         TBitmap bitmap;
         bitmap.SetSize(4, 4);
         bitmap.Canvas()->Brush()->SetColor(clRed);
         bitmap.Canvas()->FillRect(Rect(0, 0, 4, 4));
         static_cast<TdxInplaceGraphicEdit*>(e)->Picture()->Assign(&bitmap);
       },
       nullptr},
  };
}

TEST(TreeListEditorKinds, EscPutsTheCellBackAndStoresNothing) {
  for (const TKind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    TKindFixture f(k.columnClass, k.cell);
    int edits = 0;
    f.Tree->OnEdited = [&](TObject*, TdxTreeListNode*) { ++edits; };
    TdxInplaceEdit* editor = f.Open();
    ASSERT_NE(editor, nullptr);
    Variant before;
    editor->GetEditValue(before);
    k.Change(f, editor);
    ASSERT_TRUE(editor->GetModified());
    uint16_t key = VK_ESCAPE;
    f.Tree->KeyDown(key, {});
    EXPECT_EQ(f.Tree->State(), tsNormal);
    EXPECT_EQ(f.Cell(f.A), k.cell) << "the cell keeps its value";
    EXPECT_EQ(edits, 0) << "nothing was edited";
    EXPECT_FALSE(editor->GetModified()) << "the editor is back at its start";
    Variant after;
    editor->GetEditValue(after);
    if (k.columnClass != &TdxTreeListGraphicColumn::StaticClass()) {
      EXPECT_EQ(VarToStr(after), VarToStr(before));
    }
  }
}

TEST(TreeListEditorKinds, EscInTheEditorItselfPutsItsValueBack) {
  for (const TKind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    TKindFixture f(k.columnClass, k.cell);
    TdxInplaceEdit* editor = f.Open();
    ASSERT_NE(editor, nullptr);
    k.Change(f, editor);
    editor->CancelEdit();
    EXPECT_FALSE(editor->GetModified());
    f.Tree->HideEditor();
    EXPECT_EQ(f.Cell(f.A), k.cell) << "a cancelled editor stores nothing when it closes";
  }
}

TEST(TreeListEditorKinds, AFocusChangeStoresTheEditedValue) {
  for (const TKind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    TKindFixture f(k.columnClass, k.cell);
    TdxInplaceEdit* editor = f.Open();
    ASSERT_NE(editor, nullptr);
    k.Change(f, editor);
    f.Tree->SetFocusedNode(f.B, 0, true);
    EXPECT_EQ(f.Tree->State(), tsNormal);
    EXPECT_EQ(f.Tree->FocusedNode(), f.B);
    if (k.Stored()) EXPECT_EQ(f.Cell(f.A), k.Stored());
    else EXPECT_NE(f.Cell(f.A), k.cell);
    EXPECT_EQ(f.Cell(f.B), "other");
  }
}

// What a focus change does with a value the editor does not take: as
// Enter does, it is refused with the editor still open on its cell.
TEST(TreeListEditorKinds, AFocusChangeRefusesWhatEnterRefuses) {
  struct TCase {
    const char* name;
    TClass columnClass;
    std::function<void(TdxTreeListColumn*)> setUp;
    const char* cell;
    const char* typed;
    const char* error;
  } cases[] = {
      {"a date with validation", &TdxTreeListDateColumn::StaticClass(),
       [](TdxTreeListColumn* c) { static_cast<TdxTreeListDateColumn*>(c)->DateValidation = true; }, "01.02.2020",
       "nonsense", "Invalid Date"},
      {"an incomplete mask", &TdxTreeListMaskColumn::StaticClass(),
       [](TdxTreeListColumn* c) { static_cast<TdxTreeListMaskColumn*>(c)->SetEditMask("00-00;1;_"); }, "12-34",
       "9_-34", "Invalid input value.  Use escape key to abandon changes"},
      {"a spin value past the integers", &TdxTreeListSpinColumn::StaticClass(), nullptr, "3", "99999999999",
       "'99999999999' is not an integer from -2147483648 to 2147483647"},
      {"a spin value past its bounds", &TdxTreeListSpinColumn::StaticClass(),
       [](TdxTreeListColumn* c) {
         static_cast<TdxTreeListSpinColumn*>(c)->MinValue = 0;
         static_cast<TdxTreeListSpinColumn*>(c)->MaxValue = 10;
       },
       "3", "25", "'25' is not an integer from 0 to 10"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TKindFixture f(c.columnClass, c.cell);
    if (c.setUp) c.setUp(f.Column);
    TdxInplaceEdit* editor = f.Open();
    ASSERT_NE(editor, nullptr);
    f.Tree->SetEditText(c.typed);
    EXPECT_TRUE(RaisesContaining<Exception>([&] { f.Tree->SetFocusedNode(f.B, 0, true); }, c.error));
    EXPECT_EQ(f.Tree->State(), tsEditing) << "the editor stays open with the error";
    EXPECT_EQ(f.Tree->FocusedNode(), f.A);
    EXPECT_EQ(f.Cell(f.A), c.cell) << "nothing unchecked is stored";
    // A close the host makes (a data refresh) cannot keep the editor open:
    // the text is abandoned, without an error.
    EXPECT_NO_THROW(f.Tree->WithUpdate([] {}));
    EXPECT_EQ(f.Tree->State(), tsNormal);
    EXPECT_EQ(f.Cell(f.A), c.cell);
  }
}

// The user's ways out of an edit refuse what Enter refuses alike: a click
// on another node, Tab or Enter shows one error, the editor stays on its
// node with the typed text and the focus, and nothing is stored.
TEST(TreeListEditorKinds, EveryWayOutRefusesWhatEnterRefusesOnce) {
  struct TClose {
    const char* name;
    std::function<void(TKindFixture&)> close;
  };
  const TClose closes[] = {
      {"Enter", [](TKindFixture&) { PressKey(VK_RETURN); }},
      {"Tab",
       [](TKindFixture& f) {
         f.Tree->SetOptions(f.Tree->Options() + TdxTreeListOptions{tloTabs, tloTabThrough});
         PressKey(VK_TAB);
       }},
      {"a click on another node",
       [](TKindFixture& f) {
         TRect cell = f.Tree->GetCellRect(f.B, 0);
         MouseClick(f.Tree, TPoint{cell.Left + cell.Width() / 2, cell.Top + cell.Height() / 2});
       }},
  };
  struct TRefusal {
    const char* name;
    TClass columnClass;
    const char* cell;
    const char* typed;
  } refusals[] = {
      {"a spin value past the integers", &TdxTreeListSpinColumn::StaticClass(), "3", "99999999999"},
      {"a text that is no date", &TdxTreeListDateColumn::StaticClass(), "01.02.2020", "nonsense"},
  };
  for (const TRefusal& r : refusals)
    for (const TClose& c : closes) {
      SCOPED_TRACE(std::string(r.name) + ", " + c.name);
      TKindFixture f(r.columnClass, r.cell);
      if (auto* date = dynamic_cast<TdxTreeListDateColumn*>(f.Column)) date->DateValidation = true;
      TMessageBoxRecorder boxes;
      PumpMessages();
      PressKey(VK_F2);
      ASSERT_EQ(f.Tree->State(), tsEditing);
      f.Tree->SetEditText(r.typed);
      c.close(f);
      PumpMessages();
      EXPECT_EQ(boxes.Boxes.size(), 1u) << "one error, not none or two";
      EXPECT_EQ(f.Tree->State(), tsEditing) << "the editor stays open with the error";
      EXPECT_EQ(f.Tree->FocusedNode(), f.A);
      std::string text;
      f.Tree->GetEditText(text);
      EXPECT_EQ(text, r.typed);
      ASSERT_NE(f.Tree->InplaceEditor(), nullptr);
      EXPECT_TRUE(f.Tree->InplaceEditor()->HandleAllocated() &&
                  GetFocus() == f.Tree->InplaceEditor()->Handle())
          << "the editor keeps the focus";
      EXPECT_EQ(f.Cell(f.A), r.cell) << "nothing unchecked is stored";
      PressKey(VK_ESCAPE);
      PumpMessages();
      EXPECT_EQ(f.Tree->State(), tsNormal);
      EXPECT_EQ(f.Cell(f.A), r.cell);
      EXPECT_EQ(f.Tree->FocusedNode(), f.A);
    }
}

// A date column keeps a cell's date when Enter meets a text that is no
// date: the date of that cell, also when the one cached editor last
// edited another cell.
TEST(TreeListEditorKinds, ATextThatIsNoDateKeepsTheCellsOwnDate) {
  struct TCase {
    const char* name;
    const char* earlierEdit;  // typed into B's cell first, or nullptr
  } cases[] = {
      {"the first edit", nullptr},
      {"after a date stored in another cell", "07.08.2021"},
      {"after another cell was emptied", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TKindFixture f(&TdxTreeListDateColumn::StaticClass(), "01.02.2020");
    static_cast<TdxTreeListTextNode*>(f.B)->CellStrings = {"03.04.2022"};
    auto enter = [&](const char* text) {
      f.Open();
      f.Tree->SetEditText(text);
      uint16_t key = VK_RETURN;
      f.Tree->KeyDown(key, {});
      EXPECT_EQ(f.Tree->State(), tsNormal);
    };
    if (c.earlierEdit) {
      f.Tree->SetFocusedNode(f.B, 0, true);
      enter(c.earlierEdit);
      EXPECT_EQ(f.Cell(f.B), c.earlierEdit);
      f.Tree->SetFocusedNode(f.A, 0, true);
    }
    enter("31.02.2024");
    EXPECT_EQ(f.Cell(f.A), "01.02.2020");
  }
}

// A lone number typed into a date column is no date: Enter keeps the
// cell's date rather than storing it as an hour of day 0, while a day and
// a month take the current year.
TEST(TreeListEditorKinds, ALoneNumberIsNoDate) {
  Word year, month, day;
  DecodeDate(Date(), year, month, day);
  const std::string thisYear = std::to_string(year);
  struct TCase {
    const char* typed;
    std::string stored;
  } cases[] = {
      {"5", "01.02.2020"},  {"12", "01.02.2020"}, {"31", "01.02.2020"},
      {"0", "01.02.2020"},  {"99", "01.02.2020"}, {"5.3", "05.03." + thisYear},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.typed);
    TKindFixture f(&TdxTreeListDateColumn::StaticClass(), "01.02.2020");
    f.Open();
    f.Tree->SetEditText(c.typed);
    uint16_t key = VK_RETURN;
    f.Tree->KeyDown(key, {});
    EXPECT_EQ(f.Tree->State(), tsNormal);
    EXPECT_EQ(f.Cell(f.A), c.stored);
  }
}

// A data refresh (BeginUpdate) while the memo popup is open with typed
// text: the popup closes as a close without a choice does, and with
// AlwaysSaveText its text reaches the cell.
TEST(TreeListEditorKinds, ARefreshWhileTheMemoPopupIsOpenKeepsTheTypedText) {
  TKindFixture f(&TdxTreeListBlobColumn::StaticClass(), "old memo");
  static_cast<TdxTreeListBlobColumn*>(f.Column)->AlwaysSaveText = true;
  auto* blob = static_cast<TdxInplaceBlobEdit*>(f.Open());
  ASSERT_NE(blob, nullptr);
  blob->DropDown();
  PumpMessages();
  TCustomdxBlobPopup* popup = blob->Popup();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(IsWindowVisible(popup->Handle()));
  popup->SetText("typed in the popup");
  popup->SetModified(true);
  f.Tree->BeginUpdate();
  f.Tree->EndUpdate();
  EXPECT_EQ(f.Tree->State(), tsNormal);
  EXPECT_FALSE(IsWindowVisible(popup->Handle())) << "a popup never outlives its shown editor";
  EXPECT_EQ(f.Cell(f.A), "typed in the popup");
}

TEST(TreeListEditorKinds, ADropDownPostedBeforeTheEditorWasHiddenOpensNothing) {
  TKindFixture f(&TdxTreeListDateColumn::StaticClass(), "01.02.2020");
  auto* date = static_cast<TdxInplaceDateEdit*>(f.Open());
  ASSERT_NE(date, nullptr);
  date->SetDroppedDown(true);
  f.Tree->HideEditor();
  PumpMessages();
  EXPECT_TRUE(date->Calendar() == nullptr || !date->Calendar()->HandleAllocated() ||
              !IsWindowVisible(date->Calendar()->Handle()));
}

// The column's AllowedSchemes reach its editor: a link of another scheme
// than http, https, ftp and mailto goes to the shell only when named.
TEST(TreeListEditorKinds, AHyperLinkEditorOpensTheSchemesItsColumnAllows) {
  struct TShellRecorder : TShellService {
    bool Execute(TShellExecuteInfo& info) override {
      Files.push_back(info.File);
      return true;
    }
    std::vector<std::string> Files;
  } shell;
  TServiceOverride<TShellService> useShell(shell);
  struct Case {
    const char* name;
    const char* allowed;
    const char* link;
    bool opened;
  } cases[] = {
      {"http opens by default", "", "http://a.example", true},
      {"tel is refused by default", "", "tel:123", false},
      {"tel opens when the column allows it", "news;tel", "tel:123", true},
      {"another scheme stays refused", "tel", "news:a.b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKindFixture f(&TdxTreeListHyperLinkColumn::StaticClass(), c.link);
    static_cast<TdxTreeListHyperLinkColumn*>(f.Column)->AllowedSchemes = c.allowed;
    auto* link = dynamic_cast<TdxInplaceHyperLinkEdit*>(f.Open());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->AllowedSchemes(), c.allowed);
    shell.Files.clear();
    link->StartLink();
    EXPECT_EQ(shell.Files, c.opened ? std::vector<std::string>{c.link} : std::vector<std::string>{});
  }
}

// A character typed into a cell opens its editor with it. One beyond the
// first plane comes as two key messages, both queued for the tree list
// before the editor takes the focus or typed one at a time: it reaches the
// editor whole, a first half without its partner goes nowhere, and Enter
// stores what the editor took. Editors that take no such character keep
// the cell's value, never a replacement mark.
TEST(TreeListEditorKinds, ACharacterThatOpensTheEditorReachesItWhole) {
  const std::string smile = "\xF0\x9F\x98\x80";
  const std::wstring halves = Utf8ToWide(smile);
  auto images = [](TdxTreeListColumn* c) {
    auto* column = static_cast<TdxTreeListImageColumn*>(c);
    for (const char* value : {"a", "b", "c"}) column->Values()->Add(value);
    for (const char* description : {"Apple", "\xF0\x9F\x98\x80 face", "xylophone"})
      column->Descriptions()->Add(description);
  };
  auto immediatePopup = [](TdxTreeListColumn* c) { static_cast<TdxTreeListBlobColumn*>(c)->ImmediatePopup = true; };
  struct TKindCase {
    const char* name;
    TClass columnClass;
    std::function<void(TdxTreeListColumn*)> setUp;
    const char* cell;
    std::string afterPair;  // the cell after the whole character and Enter
    wchar_t letter;
    const char* afterLetter;  // the cell after a lone first half, the letter and Enter
    // The Enter presses that close the editor (Ctrl+Enter closes a memo or
    // its popup); Shift, Ctrl and Alt held with each.
    std::vector<TShiftState> enters = {TShiftState{}};
  };
  const TKindCase kinds[] = {
      {"text", &TdxTreeListColumn::StaticClass(), nullptr, "alpha", smile, L'x', "x"},
      {"mask", &TdxTreeListMaskColumn::StaticClass(), nullptr, "12-34", smile, L'x', "x"},
      {"memo", &TdxTreeListMemoColumn::StaticClass(), nullptr, "line", smile, L'x', "x", {TShiftState{ssCtrl}}},
      {"pick", &TdxTreeListPickColumn::StaticClass(), nullptr, "Apple", smile, L'x', "x"},
      {"date", &TdxTreeListDateColumn::StaticClass(), nullptr, "01.02.2020", "01.02.2020", L'x', "01.02.2020"},
      {"spin", &TdxTreeListSpinColumn::StaticClass(), nullptr, "3", "3", L'7', "7"},
      {"calculator", &TdxTreeListCalcColumn::StaticClass(), nullptr, "12", smile, L'4', "4"},
      {"image", &TdxTreeListImageColumn::StaticClass(), images, "a", "b", L'x', "c"},
      {"blob, its memo popup opening at once", &TdxTreeListBlobColumn::StaticClass(), immediatePopup, "", smile, L'x',
       "x", {TShiftState{ssCtrl}, TShiftState{}}},
  };
  struct TInput {
    const char* name;
    bool queued;
    bool loneHalf;
  };
  const TInput inputs[] = {
      {"halves queued for the tree list", true, false},
      {"halves typed one at a time", false, false},
      {"a first half, then a letter", true, true},
  };
  for (const TKindCase& k : kinds)
    for (const TInput& input : inputs) {
      SCOPED_TRACE(std::string(k.name) + ", " + input.name);
      TKindFixture f(k.columnClass, k.cell);
      if (k.setUp) k.setUp(f.Column);
      f.Tree->SetOptionsEx(f.Tree->OptionsEx() + TdxTreeListOptionsEx{tlxEditOnKeyPress});
      PumpMessages();
      const std::wstring units = input.loneHalf ? std::wstring{halves[0], k.letter} : halves;
      for (wchar_t unit : units) {
        PostMessageW(input.queued ? f.Tree->Handle() : GetFocus(), WM_CHAR, unit, 1);
        if (!input.queued) PumpMessages();
      }
      PumpMessages();
      ASSERT_EQ(f.Tree->State(), tsEditing);
      for (TShiftState shift : k.enters) PressKey(VK_RETURN, shift);
      PumpMessages();
      EXPECT_EQ(f.Tree->State(), tsNormal);
      EXPECT_EQ(f.Cell(f.A), input.loneHalf ? std::string(k.afterLetter) : k.afterPair);
    }
}

// A memo closes like any other editor, whichever key or click ends it:
// the cell takes the value (Esc aside) and nothing is reported to the user.
// Without WantReturns Enter belongs to the tree list; with it, Ctrl+Enter.
TEST(TreeListEditorKinds, AMemoClosesCleanlyWhicheverWayTheEditEnds) {
  struct TCase {
    const char* name;
    bool wantReturns;
    std::function<void(TKindFixture&)> close;
    const char* stored;
  };
  const TCase cases[] = {
      {"Enter", false, [](TKindFixture&) { PressKey(VK_RETURN); }, "two"},
      {"Ctrl+Enter with WantReturns", true, [](TKindFixture&) { PressKey(VK_RETURN, TShiftState{ssCtrl}); }, "two"},
      // Tabs kept for the tree list, past the only column to the next node.
      {"Tab",
       false,
       [](TKindFixture& f) {
         f.Tree->SetOptions(f.Tree->Options() + TdxTreeListOptions{tloTabs, tloTabThrough});
         PressKey(VK_TAB);
       },
       "two"},
      {"Esc", false, [](TKindFixture&) { PressKey(VK_ESCAPE); }, "line"},
      {"a click on another node",
       false,
       [](TKindFixture& f) {
         TRect cell = f.Tree->GetCellRect(f.B, 0);
         MouseClick(f.Tree, TPoint{cell.Left + cell.Width() / 2, cell.Top + cell.Height() / 2});
       },
       "two"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TKindFixture f(&TdxTreeListMemoColumn::StaticClass(), "line");
    TMessageBoxRecorder boxes;
    static_cast<TdxTreeListMemoColumn*>(f.Column)->WantReturns = c.wantReturns;
    PumpMessages();
    PressKey(VK_F2);
    ASSERT_EQ(f.Tree->State(), tsEditing);
    f.Tree->SetEditText("two");
    c.close(f);
    PumpMessages();
    // Closed, or gone on to another cell.
    EXPECT_FALSE(f.Tree->State() == tsEditing && f.Tree->FocusedNode() == f.A);
    EXPECT_EQ(f.Cell(f.A), c.stored);
    for (const auto& box : boxes.Boxes) ADD_FAILURE() << "message box: " << box.Text;
  }
}

// The pick list opened over the cell and the user typing into it: the
// item the typing found is what every way of leaving the list and the edit
// stores, as Enter stores it. Tab closes the open list and moves on as it
// does with the list closed.
TEST(TreeListEditorKinds, LeavingThePickListTypingSearchedKeepsTheItemItFound) {
  struct TCase {
    const char* name;
    std::function<void(TKindFixture&)> leave;
  };
  const TCase cases[] = {
      // The first Enter closes the list taking its item, the second the edit.
      {"Enter twice",
       [](TKindFixture&) {
         PressKey(VK_RETURN);
         PressKey(VK_RETURN);
       }},
      {"Tab, past the only column to the next node",
       [](TKindFixture& f) {
         f.Tree->SetOptions(f.Tree->Options() + TdxTreeListOptions{tloTabs, tloTabThrough});
         auto* editor = static_cast<TdxInplaceDropDownEdit*>(f.Tree->InplaceEditor());
         PressKey(VK_TAB);
         EXPECT_FALSE(editor->ListVisible());
         EXPECT_EQ(f.Tree->FocusedNode(), f.B);
       }},
      {"a click on another node",
       [](TKindFixture& f) {
         TRect cell = f.Tree->GetCellRect(f.B, 0);
         MouseClick(f.Tree, TPoint{cell.Left + cell.Width() / 2, cell.Top + cell.Height() / 2});
       }},
      {"the focus moving to another control",
       [](TKindFixture& f) {
         auto* other = new TEdit(f.Form.get());
         other->SetParent(f.Form.get());
         other->SetBounds(10, 170, 80, 20);
         other->SetFocus();
         PumpMessages();
         // The tree list keeps the edit open for the focus to come back.
         f.Tree->HideEditor(false);
       }},
      {"the program focusing another node", [](TKindFixture& f) { f.Tree->SetFocusedNode(f.B, 0, true); }},
      {"the tree list ending the edit", [](TKindFixture& f) { f.Tree->HideEditor(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TKindFixture f(&TdxTreeListPickColumn::StaticClass(), "Banana");
    auto* pick = static_cast<TdxTreeListPickColumn*>(f.Column);
    for (const char* item : {"Apple", "Apricot", "Banana", "Cherry"}) pick->Items()->Add(item);
    PumpMessages();
    PressKey(VK_F2);
    ASSERT_EQ(f.Tree->State(), tsEditing);
    auto* editor = static_cast<TdxInplaceDropDownEdit*>(f.Tree->InplaceEditor());
    PressKey(VK_F4);
    ASSERT_TRUE(editor->ListVisible());
    TypeText("apr");
    PumpMessages();
    ASSERT_EQ(static_cast<TdxInplacePickEdit*>(editor)->PickList()->ItemIndex(), 1) << "the typing found Apricot";
    c.leave(f);
    PumpMessages();
    EXPECT_FALSE(f.Tree->State() == tsEditing && f.Tree->FocusedNode() == f.A);
    EXPECT_EQ(f.Cell(f.A), "Apricot");
  }
}

} // namespace
