// Editor hosting: one cached editor per editor class, filled from the
// focused cell and stored back into the node when it closes.
#include <gtest/gtest.h>

#include <functional>

#include "inplace/core/inplaceedit.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "treelist/editing/treelisteditors.h"
#include "treelist/tests/columntreelist.h"
#include "treelist/tests/heapquarantine.h"

using namespace tarnel::inplace;
using namespace tarnel::treelist;

namespace {

// Roots A and B (with child B1) in one band of two text columns and a mask
// column, cell editing on.
struct TEditFixture : TColumnTreeListFixture {
  // The constructor leaves A focused in column 0, so a test can press F2 straight away; tests on
  // another column call FocusColumn first. The mask column is created after the two text columns
  // and so has index 2.
  TEditFixture() : TColumnTreeListFixture(1, {{0, 0}, {0, 0}}) {
    TdxTreeListColumn* mask = Tree->CreateColumn(&TdxTreeListMaskColumn::StaticClass(), Form.get());
    mask->SetCaption("M");
    A = AddNode({"alpha", "one", "111"});
    B = AddNode({"beta", "two", "222"});
    B1 = AddNode({"beta1", "three", "333"}, B);
    // Row select has to go before F2 can open a cell: with it on the editor is refused, as the
    // refusal test below shows.
    Tree->SetOptions(Tree->Options() - TdxTreeListOptions{tloRowSelect});
    Tree->LayoutChanged();
    Tree->SetFocus();
    Tree->SetFocusedNode(A, 0, true);
  }
  // Reads the text the open editor holds, which may differ from the node's cell until the edit is
  // stored.
  std::string EditorText() {
    std::string text;
    Tree->GetEditText(text);
    return text;
  }
  // Calls the tree list's key handler directly, not through the message queue, so the tree list
  // gets the key even while the editor window has the focus.
  void Key(uint16_t key, TShiftState shift = {}) { Tree->KeyDown(key, shift); }
  TdxTreeListNode* A;
  TdxTreeListNode* B;
  TdxTreeListNode* B1;
};

TEST(TreeListEditing, F2OpensTheCellAndClosingStoresTheEditedText) {
  TEditFixture f;
  std::vector<std::string> edited;
  // Records the first cell as the node's name. The edit is in column 1, so "alpha" tells which
  // node was reported, not what was stored.
  f.Tree->OnEdited = [&](TObject*, TdxTreeListNode* node) { edited.push_back(node->Strings(0)); };
  f.Tree->FocusColumn(1);
  f.Key(VK_F2);
  ASSERT_EQ(f.Tree->State(), tsEditing);
  ASSERT_NE(f.Tree->InplaceEditor(), nullptr);
  EXPECT_EQ(f.EditorText(), "one");
  EXPECT_EQ(f.Tree->EditedNode(), f.A);
  EXPECT_EQ(f.Tree->EditedColumn(), 1);
  EXPECT_TRUE(f.Tree->InplaceEditor()->Visible() || f.Tree->InplaceEditor()->WindowShown());
  f.Tree->SetEditText("uno");
  f.Key(VK_RETURN);
  EXPECT_EQ(f.Tree->State(), tsNormal);
  EXPECT_EQ(f.A->Strings(1), "uno") << "the edited value reaches the node";
  EXPECT_EQ(edited, std::vector<std::string>{"alpha"});
  EXPECT_EQ(f.Tree->EditedNode(), nullptr);
  EXPECT_EQ(f.Tree->EditedColumn(), -1);

  // Closing without a change still tells of the edit.
  f.Key(VK_F2);
  f.Tree->HideEditor();
  EXPECT_EQ(f.A->Strings(1), "uno");
  EXPECT_EQ(edited.size(), 2u);
}

// Columns 0 and 1 are of one class and must get the same editor object, refilled from the newly
// focused cell; the mask column must get another.
TEST(TreeListEditing, OneEditorPerEditorClass) {
  TEditFixture f;
  f.Key(VK_F2);
  // The pointer is kept across closings, since a closed editor stays cached: it is compared with
  // later editors and asked for its class at the end.
  TdxInplaceEdit* text0 = f.Tree->InplaceEditor();
  f.Tree->HideEditor();
  f.Tree->FocusColumn(1);
  f.Key(VK_F2);
  EXPECT_EQ(f.Tree->InplaceEditor(), text0) << "text columns share their editor";
  EXPECT_EQ(f.EditorText(), "one");
  f.Tree->HideEditor();
  f.Tree->FocusColumn(2);
  f.Key(VK_F2);
  ASSERT_NE(f.Tree->InplaceEditor(), text0);
  EXPECT_TRUE(f.Tree->InplaceEditor()->InheritsFrom(&TdxInplaceTreeListMaskEdit::StaticClass()));
  EXPECT_EQ(f.EditorText(), "111");
  EXPECT_TRUE(text0->InheritsFrom(&TdxInplaceTreeListTextEdit::StaticClass()));
}

// Steps through the three things that can happen to typed text: showing the editor again on the
// same cell keeps it, a refresh drops it, and moving to another row stores it.
TEST(TreeListEditing, ReshowingOnTheSameCellKeepsTheTextAnotherCellReloads) {
  TEditFixture f;
  f.Key(VK_F2);
  f.Tree->SetEditText("changed");
  f.Tree->ActivateEditor(false);
  EXPECT_EQ(f.EditorText(), "changed") << "same node and column";
  // The reload reads the node, which still holds "alpha" because "changed" was never stored.
  f.Tree->RefreshEditor();
  EXPECT_EQ(f.EditorText(), "alpha") << "refreshing reloads the cell";
  f.Tree->SetEditText("later");
  // The arrow key goes to the tree list, which closes the editor on A before the focus reaches B.
  // The next F2 must then fill the cached editor with "beta", not with the leftover "later".
  f.Key(VK_DOWN);
  EXPECT_EQ(f.A->Strings(0), "later") << "moving on stores the edit";
  EXPECT_EQ(f.Tree->FocusedNode(), f.B);
  f.Key(VK_F2);
  EXPECT_EQ(f.EditorText(), "beta");
}

// Four conditions can each refuse an edit. Every case sets one of them against editing and leaves
// the others in its favour, except that "editing off" and the rest also keep row select out of the
// way; a refusal leaves no edited node behind.
TEST(TreeListEditing, EditingIsRefusedWhereItMayNotHappen) {
  struct TCase {
    const char* name;
    bool rowSelect;
    bool editing;
    bool eventAllows;
    bool editorDisabled;
  } cases[] = {
      {"row select", true, true, true, false},
      {"editing off", false, false, true, false},
      {"the editing event says no", false, true, false, false},
      {"the column's editor is off", false, true, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEditFixture f;
    // Both options are taken out first, so that the case's flags alone decide them, whatever the
    // fixture had set.
    TdxTreeListOptions options = f.Tree->Options() - TdxTreeListOptions{tloRowSelect, tloEditing};
    if (c.rowSelect) options += tloRowSelect;
    if (c.editing) options += tloEditing;
    f.Tree->SetOptions(options);
    f.Tree->OnEditing = [&](TObject*, TdxTreeListNode*, bool& allow) { allow = c.eventAllows; };
    f.Column(0)->DisableEditor = c.editorDisabled;
    f.Key(VK_F2);
    EXPECT_EQ(f.Tree->State(), tsNormal);
    EXPECT_EQ(f.Tree->EditedNode(), nullptr);
  }
}

// The style is fetched once and asked again after each change, so its defaults have to follow the
// tree list without the editor being closed and reopened.
TEST(TreeListEditing, TheEditStyleFollowsTheTreeList) {
  TEditFixture f;
  f.Key(VK_F2);
  TdxEditStyle* style = f.Tree->InplaceEditor()->Style();
  ASSERT_TRUE(style->InheritsFrom(&TdxTreeListEditStyle::StaticClass()));
  const std::pair<TdxTreeListLook, TdxEditButtonViewStyle> looks[] = {
      {TdxTreeListLook::Standard, bts3D}, {TdxTreeListLook::Flat, btsFlat}, {TdxTreeListLook::UltraFlat, btsHotFlat}};
  for (auto [look, buttons] : looks) {
    f.Tree->SetLookAndFeel(look);
    EXPECT_EQ(style->GetDefaultButtonStyle(), buttons);
  }
  // The border depends on the grid: where grid lines are drawn the editor adds no border, and
  // without them it gets a single one.
  f.Tree->SetShowGrid(true);
  EXPECT_EQ(style->GetDefaultBorderStyle(), xbsNone);
  f.Tree->SetShowGrid(false);
  EXPECT_EQ(style->GetDefaultBorderStyle(), xbsSingle);
}

// Here the edit's target goes away, so there is nowhere to store the text and OnEdited must stay
// silent. Deleting some other node stores the text instead, as a later test shows.
TEST(TreeListEditing, DeletingTheEditedNodeDropsTheEditWithoutStoringIt) {
  struct TCase {
    const char* name;
    bool deleteParent;
  } cases[] = {{"the node itself", false}, {"its parent", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEditFixture f;
    // B is expanded so that B1 has a row in which it can be focused and edited.
    f.B->SetExpanded(true);
    f.Tree->SetFocusedNode(f.B1, 1, true);
    int edits = 0;
    f.Tree->OnEdited = [&](TObject*, TdxTreeListNode*) { ++edits; };
    f.Key(VK_F2);
    ASSERT_EQ(f.Tree->EditedNode(), f.B1);
    f.Tree->SetEditText("lost");
    // Deleting B destroys its child B1 too, so the edited node goes in both cases.
    delete (c.deleteParent ? f.B : f.B1);
    // Checked directly after the delete, before later calls could replace a stale pointer and hide
    // it.
    ExpectNoFreedReferences(f.Tree);
    EXPECT_NE(f.Tree->State(), tsEditing);
    EXPECT_EQ(edits, 0);
    // Everything that would touch the edited node runs on.
    f.Key(VK_RETURN);
    // F2 may open the cached editor on the node that took the focus. Closing it must store that
    // cell's own text, not the "lost" left from the dropped edit, hence the look at A's cell
    // below.
    f.Key(VK_F2);
    f.Tree->HideEditor();
    ExpectNoFreedReferences(f.Tree);
    EXPECT_EQ(f.A->Strings(1), "one");
  }
}

TEST(TreeListEditing, TheEditKeepsItsColumnWhenColumnsGoOrMove) {
  struct TCase {
    const char* name;
    // A plain function pointer is enough because the cases capture nothing and get the fixture as
    // an argument.
    void (*change)(TEditFixture& f);
    // The edit stays open while its column survives and stays shown, even if its index changes. It
    // ends when the edited column itself is moved, hidden or deleted.
    bool stillEditing;
    // A's cells by column index after the change, hidden columns included. When column 2 moves to
    // index 0, the edited column goes from 1 to 2, so the text must land in the last place: 111,
    // alpha, EDITED.
    std::vector<std::string> texts;
  } cases[] = {
      {"a column before it is deleted", [](TEditFixture& f) { delete f.Column(0); }, true, {"EDITED", "111"}},
      {"the edited column is deleted", [](TEditFixture& f) { delete f.Column(1); }, false, {"alpha", "111"}},
      {"the edited column moves", [](TEditFixture& f) { f.Column(1)->SetIndex(0); }, false,
       {"EDITED", "alpha", "111"}},
      {"another column moves over it", [](TEditFixture& f) { f.Column(2)->SetIndex(0); }, true,
       {"111", "alpha", "EDITED"}},
      {"the edited column is hidden", [](TEditFixture& f) { f.Column(1)->SetVisible(false); }, false,
       {"alpha", "EDITED", "111"}},
      {"a column before it is hidden", [](TEditFixture& f) { f.Column(0)->SetVisible(false); }, true,
       {"alpha", "EDITED", "111"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEditFixture f;
    f.Tree->FocusColumn(1);
    f.Key(VK_F2);
    f.Tree->SetEditText("EDITED");
    c.change(f);
    EXPECT_EQ(f.Tree->State() == tsEditing, c.stillEditing);
    if (c.stillEditing) {
      // The two numbers count differently: FocusedColumn is a place among the shown columns,
      // EditedColumn an index among all of them. With column 0 hidden, the edited column 1 is at
      // place 0, and GetColumnAtVisibleIndex(0) gives 1 again.
      EXPECT_EQ(f.Tree->GetColumnAtVisibleIndex(f.Tree->FocusedColumn()), f.Tree->EditedColumn())
          << "the focus stays on the edited column";
      EXPECT_FALSE(f.Tree->IsEditOutdated()) << "the editor still takes keys";
    }
    // Stores the text where the edit is still open. Where the change has already ended it, the
    // call must leave the cells as they are.
    f.Tree->HideEditor();
    EXPECT_EQ(f.Tree->State(), tsNormal);
    EXPECT_EQ(NodeTexts(f.A), c.texts) << "the text lands in its own column or nowhere";
  }
}

// A column change the program makes cannot be refused: an edit whose
// column moves or hides ends without raising, the refused text abandoned.
TEST(TreeListEditing, ColumnChangesEndARefusedEditWithoutRaising) {
  struct TCase {
    const char* name;
    void (*change)(TEditFixture& f);
  } cases[] = {
      {"the edited column moves", [](TEditFixture& f) { f.Column(1)->SetIndex(0); }},
      {"the edited column is hidden", [](TEditFixture& f) { f.Column(1)->SetVisible(false); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEditFixture f;
    // The column is held by pointer because its index may change: after the move it is 0, so the
    // last check reads cell 0, while after hiding it is still 1.
    TdxTreeListColumn* edited = f.Column(1);
    // Refuses whatever is typed, so the only way for the edit to end is to give the text up.
    edited->OnValidate = [](TObject*, std::string& error, bool& accept) { accept = false; };
    f.Tree->FocusColumn(1);
    f.Key(VK_F2);
    f.Tree->SetEditText("refused");
    EXPECT_NO_THROW(c.change(f));
    EXPECT_EQ(f.Tree->State(), tsNormal);
    EXPECT_EQ(f.Tree->EditedNode(), nullptr);
    EXPECT_EQ(f.A->Strings(edited->Index()), "one");
  }
}

// The focused column is a place among the shown columns: when columns
// hide it stays among them, so that what F2 opens is stored in a column.
TEST(TreeListEditing, HidingColumnsKeepsTheFocusOnAShownColumn) {
  TEditFixture f;
  f.Tree->FocusColumn(2);
  f.Column(2)->SetVisible(false);
  // Hiding column 2 leaves two shown columns at places 0 and 1. A focus left at 2 would be past
  // the end, so it must come back to place 1, which is column 1.
  ASSERT_LT(f.Tree->FocusedColumn(), f.Tree->GetVisibleColumnCount());
  EXPECT_EQ(f.Tree->GetColumnAtVisibleIndex(f.Tree->FocusedColumn()), 1);
  f.Key(VK_F2);
  ASSERT_EQ(f.Tree->State(), tsEditing);
  EXPECT_EQ(f.Tree->EditedColumn(), 1);
  f.Tree->SetEditText("typed");
  f.Key(VK_RETURN);
  // The text goes to column 1, and the hidden mask column keeps its 111.
  EXPECT_EQ(NodeTexts(f.A), (std::vector<std::string>{"alpha", "typed", "111"}));
}

// Rows opening and closing around an open edit: the editor moves with its
// row; a row that hides takes its edit with it, a refused text abandoned
// without raising.
TEST(TreeListEditing, ExpandingAndCollapsingAroundAnOpenEdit) {
  // The editor is expected to reach 2 pixels beyond the cell's edit rectangle on all four sides.
  // The rectangle is worked out anew at each call, so the comparison follows the row to where it
  // is now.
  auto editorOverItsCell = [](TEditFixture& f) {
    TRect cell = f.Tree->GetEditRect(f.Tree->EditedNode(), f.Tree->FocusedColumn());
    InflateRect(cell, 2, 2);
    return f.Tree->InplaceEditor()->BoundsRect() == cell;
  };
  {
    SCOPED_TRACE("a node above the edited row expands and collapses");
    TEditFixture f;
    // A third root below B: its row is 2 while B is collapsed and 3 once B1 shows above it.
    TdxTreeListNode* c = f.AddNode({"gamma", "four", "444"});
    f.Tree->SetFocusedNode(c, 0, true);
    f.Key(VK_F2);
    f.Tree->SetEditText("typed");
    f.B->SetExpanded(true);
    EXPECT_EQ(f.Tree->State(), tsEditing);
    EXPECT_TRUE(editorOverItsCell(f)) << "the editor moved down with its row";
    f.B->SetExpanded(false);
    EXPECT_TRUE(editorOverItsCell(f)) << "and up again";
    f.Key(VK_RETURN);
    EXPECT_EQ(c->Strings(0), "typed");
  }
  // What is typed into B1 and what its cell holds afterwards; the refused "bad" leaves the old
  // "beta1".
  struct TTyped {
    const char* text;
    const char* stored;
  } typed[] = {{"kept", "kept"}, {"bad", "beta1"}};
  for (const TTyped& t : typed) {
    SCOPED_TRACE(std::string("the edited row's parent collapses, typed ") + t.text);
    TEditFixture f;
    f.Column(0)->OnValidate = [&](TObject*, std::string&, bool& accept) {
      // The handler is given no value to judge, so it reads the text from the editor, which must
      // still hold it when the column is asked.
      accept = f.Tree->InplaceEditor()->Text() != "bad";
    };
    f.B->SetExpanded(true);
    f.Tree->SetFocusedNode(f.B1, 0, true);
    f.Key(VK_F2);
    f.Tree->SetEditText(t.text);
    EXPECT_NO_THROW(f.B->SetExpanded(false));
    EXPECT_FALSE(f.B->Expanded());
    EXPECT_EQ(f.Tree->State(), tsNormal);
    // The focused row has vanished, so the focus goes up to the parent that hid it. B1 itself
    // lives on and can still be read.
    EXPECT_EQ(f.Tree->FocusedNode(), f.B);
    EXPECT_EQ(f.B1->Strings(0), t.stored);
  }
}

// The edited node survives this delete, so unlike the deletion of the edited node the edit ends by
// storing its text.
TEST(TreeListEditing, DeletingAnotherNodeWhileEditingStoresTheEdit) {
  TEditFixture f;
  f.Key(VK_F2);
  f.Tree->SetEditText("kept");
  delete f.B;
  ExpectNoFreedReferences(f.Tree);
  EXPECT_EQ(f.A->Strings(0), "kept");
  EXPECT_EQ(f.Tree->State(), tsNormal);
}

// The rows the row cache answers, beside a plain walk of the expanded
// nodes: both must name the same nodes in the same order.
static void ExpectRowCacheMatchesTheTree(TCustomdxTreeList* tree) {
  std::vector<TdxTreeListNode*> walked;
  // A std::function rather than auto, because the lambda has to call itself by name. Parents come
  // before their children: with B expanded the walk gives A, B, B1 as rows 0, 1, 2.
  std::function<void(TdxTreeListNode*)> walk = [&](TdxTreeListNode* n) {
    walked.push_back(n);
    if (n->Expanded())
      for (int i = 0; i < n->Count(); ++i) walk(n->Items(i));
  };
  for (int i = 0; i < tree->Count(); ++i) walk(tree->Items(i));
  // The counts must agree before the loop asks the cache for a row, so a mismatch stops this
  // helper here.
  ASSERT_EQ(tree->GetVisibleNodeCount(), static_cast<int>(walked.size()));
  for (size_t row = 0; row < walked.size(); ++row) {
    EXPECT_EQ(tree->GetAbsoluteNode(static_cast<int>(row)), walked[row]) << "row " << row;
    // The reverse of the check above: the row number a node reports must lead back to it.
    EXPECT_EQ(walked[row]->AbsoluteIndex(), static_cast<int>(row));
  }
}

// Whatever the program does to the nodes while a cell is being edited
// (a data refresh deleting, adding, moving or sorting them) ends the edit
// without raising: a value the column accepts is stored, one it refuses
// is abandoned, and the rows stay right.
TEST(TreeListEditing, NodeChangesOfTheProgramEndTheEditWithoutRaising) {
  struct TCase {
    const char* name;
    // One change made by the program with the editor open on A's first cell. Each is run with an
    // accepted and a refused text.
    std::function<void(TEditFixture&)> change;
  } cases[] = {
      {"another node is deleted", [](TEditFixture& f) { delete f.B; }},
      {"another node's children are deleted", [](TEditFixture& f) { f.B->DeleteChildren(); }},
      {"a root is added", [](TEditFixture& f) { f.Tree->Add(); }},
      {"a child is added", [](TEditFixture& f) { f.Tree->AddChild(f.B); }},
      {"a node is inserted", [](TEditFixture& f) { f.Tree->Insert(f.B); }},
      {"a node is moved", [](TEditFixture& f) { f.Tree->MoveNode(f.B1, nullptr, 0); }},
      {"the nodes are sorted", [](TEditFixture& f) { f.Tree->SortNodes(-1, 1, true); }},
      {"a refresh bracket", [](TEditFixture& f) { f.Tree->WithUpdate([] {}); }},
      {"the nodes are cleared", [](TEditFixture& f) { f.Tree->ClearNodes(); }},
  };
  struct TTyped {
    const char* text;
    bool accepted;
  } typed[] = {{"good", true}, {"bad", false}};
  for (const TCase& c : cases) {
    for (const TTyped& t : typed) {
      SCOPED_TRACE(std::string(c.name) + ", typed " + t.text);
      TEditFixture f;
      f.B->SetExpanded(true);
      // Counts how often the column turns the text down. Exactly one is expected for "bad", also
      // when the nodes are cleared: asking again while the edit is being abandoned would make it
      // two.
      int refusals = 0;
      f.Column(0)->OnValidate = [&](TObject*, std::string& error, bool& accept) {
        if (f.Tree->InplaceEditor()->Text() == "bad") {
          accept = false;
          error = "bad is refused";
          ++refusals;
        }
      };
      // The node outlives every case's change, unless the tree is cleared.
      TdxTreeListNode* a = f.A;
      f.Tree->OnDeletion = [&](TObject*, TdxTreeListNode* n) {
        if (n == a) a = nullptr;
      };
      f.Key(VK_F2);
      ASSERT_EQ(f.Tree->EditedNode(), f.A);
      f.Tree->SetEditText(t.text);
      EXPECT_NO_THROW(c.change(f));
      EXPECT_EQ(refusals, t.accepted ? 0 : 1);
      ExpectNoFreedReferences(f.Tree);
      EXPECT_EQ(f.Tree->State(), tsNormal);
      EXPECT_EQ(f.Tree->EditedNode(), nullptr);
      // InplaceEditor still returns the cached editor after the edit has ended, so its window can
      // be asked whether it is hidden.
      EXPECT_FALSE(IsWindowVisible(f.Tree->InplaceEditor()->Handle())) << "the editor is hidden";
      if (a) {
        EXPECT_EQ(a->Strings(0), t.accepted ? t.text : "alpha");
      }
      ExpectRowCacheMatchesTheTree(f.Tree);
      // Editing goes on as before.
      if (f.Tree->FocusedNode()) {
        // With the tree cleared there is no focused node and nothing to open, so this part is
        // skipped.
        f.Key(VK_F2);
        EXPECT_EQ(f.Tree->State(), tsEditing);
        f.Tree->SetEditText("bad");
        // The same refused text that the program's change dropped silently must raise here, and
        // the edit must stay open.
        EXPECT_THROW(f.Tree->HideEditor(), Exception) << "the user's close still refuses";
        EXPECT_EQ(f.Tree->State(), tsEditing);
        // Escape gives up the refused text, so the fixture is not torn down with an edit that
        // cannot be stored.
        f.Key(VK_ESCAPE);
      }
    }
  }
}

// A deletion event that raises inside a node's destructor reaches the
// application's handler; the references are repaired all the same.
TEST(TreeListEditing, ARaisingDeletionEventLeavesNoDestructor) {
  TEditFixture f;
  std::vector<std::string> shown;
  // The handler is shared by the whole application and writes to a local of this test, so the
  // previous one has to be put back before the test ends.
  TExceptionHandler previous = SetApplicationExceptionHandler([&](TObject*, std::exception_ptr error) {
    try {
      // The handler gets an exception_ptr; throwing it again is how its type and message can be
      // reached.
      std::rethrow_exception(error);
    } catch (const Exception& e) {
      shown.push_back(e.Message());
    }
  });
  f.Tree->OnDeletion = [](TObject*, TdxTreeListNode*) { throw Exception("deletion refused"); };
  f.Tree->SetFocusedNode(f.B, 0, true);
  // Destroys B1 along with B, so the raising event runs twice and two messages are expected.
  delete f.B;
  // Taken off before the fixture goes, since destroying the remaining node A would raise once
  // more.
  f.Tree->OnDeletion = nullptr;
  SetApplicationExceptionHandler(previous);
  EXPECT_EQ(shown, (std::vector<std::string>{"deletion refused", "deletion refused"})) << "B1 and B";
  ExpectNoFreedReferences(f.Tree);
  EXPECT_EQ(f.Tree->FocusedNode(), f.A);
  EXPECT_EQ(f.Tree->Count(), 1);
  ExpectRowCacheMatchesTheTree(f.Tree);
}

// A paste past an edit window's default limit (35000 UTF-16 units), in
// characters of two, three and four UTF-8 bytes, reaches the cell whole.
TEST(TreeListEditing, AHugeNonAsciiPasteIsStoredWhole) {
  TEditFixture f;
  std::string text;
  // One round is 5 UTF-16 units and 11 UTF-8 bytes (2 + 2 + 3 + 4), so 7000 rounds make 35000
  // units and 77000 bytes. The last character is a surrogate pair, which a cut at the wrong unit
  // would split.
  for (int i = 0; i < 7000; ++i) text += "Жё€\xF0\x9F\x98\x80";
  Clipboard()->SetAsText(text);
  f.Key(VK_F2);
  ASSERT_EQ(f.Tree->State(), tsEditing);
  // With all text selected the paste replaces "alpha" instead of being inserted into it.
  f.Tree->InplaceEditor()->SelectAll();
  // SendMessageW returns after the window has handled the paste, so the text is in place when
  // Enter follows.
  SendMessageW(f.Tree->InplaceEditor()->Handle(), WM_PASTE, 0, 0);
  f.Key(VK_RETURN);
  EXPECT_EQ(f.Tree->State(), tsNormal);
  EXPECT_EQ(f.A->Strings(0).size(), text.size());
  // Compared as a bool so that a failure does not print two strings of 77000 bytes; the size check
  // above already tells of a cut text.
  EXPECT_TRUE(f.A->Strings(0) == text);
}

// Paths that close the editor from outside the tree list: the tree list
// hidden or disabled. The typed text is stored as on Enter.
TEST(TreeListEditing, ClosingFromOutsideStoresTheEditedText) {
  struct TCase {
    const char* name;
    std::function<void(TEditFixture&)> close;
  } cases[] = {
      {"the tree list is hidden", [](TEditFixture& f) { f.Tree->SetVisible(false); }},
      {"the tree list is disabled", [](TEditFixture& f) { f.Tree->SetEnabled(false); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEditFixture f;
    f.Key(VK_F2);
    ASSERT_EQ(f.Tree->State(), tsEditing);
    f.Tree->SetEditText("closed");
    c.close(f);
    // Lets messages posted by the change run first, so that the checks see the settled state.
    PumpMessages();
    EXPECT_EQ(f.Tree->State(), tsNormal);
    EXPECT_EQ(f.A->Strings(0), "closed");
  }
}

// A form hidden and shown again (as when another window takes over) finds
// its editor as it was, the typed text with it.
TEST(TreeListEditing, AFormHiddenAndShownAgainKeepsTheOpenEdit) {
  // Hiding the form differs from hiding the tree list itself, which ends the edit: here the edit
  // must survive with its text still unstored.
  TEditFixture f;
  f.Key(VK_F2);
  f.Tree->SetEditText("kept");
  f.Form->Hide();
  PumpMessages();
  f.Form->Show();
  PumpMessages();
  EXPECT_EQ(f.Tree->State(), tsEditing);
  EXPECT_EQ(f.EditorText(), "kept");
  f.Key(VK_RETURN);
  EXPECT_EQ(f.A->Strings(0), "kept");
}

// Closing the form ends the edit as a focus change does: the typed text
// is stored whether the form is hidden, closed by its window or freed,
// and a text the editor refuses keeps the form open with the editor.
TEST(TreeListEditing, ClosingTheFormStoresTheEditedText) {
  struct TCase {
    const char* name;
    std::function<void(TEditFixture&)> close;
    // Set when closing destroys the form and the tree list with it, after which neither may be
    // touched.
    bool freed;
  } cases[] = {
      {"Close hides the form", [](TEditFixture& f) { f.Form->Close(); }, false},
      {"the window is closed", [](TEditFixture& f) { SendMessageW(f.Form->Handle(), WM_CLOSE, 0, 0); }, false},
      {"another window has the focus meanwhile",
       [](TEditFixture& f) {
         auto other = MakeForm<TForm>();
         other->SetBounds(500, 40, 200, 100);
         other->Show();
         // Takes the focus off the tree list's form, so the close that follows reaches a form
         // whose editor is open but not focused.
         other->SetFocus();
         PumpMessages();
         ASSERT_EQ(f.Tree->State(), tsEditing) << "the editor waits for the focus to come back";
         SendMessageW(f.Form->Handle(), WM_CLOSE, 0, 0);
       },
       false},
      {"OnClose frees the form",
       [](TEditFixture& f) {
         f.Form->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
         f.Form->Close();
         // With caFree the form frees itself, so the fixture gives up its ownership; keeping it
         // would delete the form twice.
         f.Form.release();
       },
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEditFixture f;
    std::vector<std::string> edited;
    // Copies the cell's text while the node is alive. For the freed form this record is the only
    // proof that the text was stored.
    f.Tree->OnEdited = [&](TObject*, TdxTreeListNode* node) { edited.push_back(node->Strings(0)); };
    f.Key(VK_F2);
    ASSERT_EQ(f.Tree->State(), tsEditing);
    f.Tree->SetEditText("closed");
    c.close(f);
    PumpMessages();
    EXPECT_EQ(edited, std::vector<std::string>{"closed"});
    if (c.freed) continue;
    EXPECT_FALSE(f.Form->Visible());
    EXPECT_EQ(f.Tree->State(), tsNormal);
    EXPECT_EQ(f.A->Strings(0), "closed");
  }

  TEditFixture f;
  // The cast relies on the fixture having created column 2 as a mask column.
  static_cast<TdxTreeListMaskColumn*>(f.Tree->Columns(2))->SetEditMask("000;1;_");
  f.Tree->FocusColumn(2);
  f.Key(VK_F2);
  ASSERT_EQ(f.Tree->State(), tsEditing);
  // The middle of the three places is left blank, so the value is incomplete and the editor
  // refuses it.
  f.Tree->SetEditText("1_1");
  // The error leaves Close before the form is hidden, so the form and the editor must both still
  // be there, and the node must keep its 111.
  EXPECT_TRUE(RaisesContaining<Exception>([&] { f.Form->Close(); }, "Invalid input value"));
  EXPECT_TRUE(f.Form->Visible());
  EXPECT_EQ(f.Tree->State(), tsEditing) << "the editor stays open with the error";
  EXPECT_EQ(f.A->Strings(2), "111");
}

} // namespace

