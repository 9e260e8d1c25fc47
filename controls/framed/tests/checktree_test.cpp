// The check tree: toggling, both cascades with vetoes, clicks on the mark,
// Space, unset states and the mark images; the framed tree's colours.
#include "controls/framed/checktree.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "controls/framed/framecontroller.h"
#include "controls/tests/fakethemes.h"
#include "controls/tests/keyinput.h"
#include "platform/controls/menus.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/imagelist.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

#include <commctrl.h>

using namespace tarnel::controls;

namespace {
class CheckTreeTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(20, 20, 320, 320);
    Tree = new TRzCheckTree(Form.get());
    Tree->SetName("Tree");
    Tree->SetBounds(4, 4, 300, 280);
    Tree->SetParent(Form.get());
    Tree->OnStateChange = [this](TObject*, TTreeNode* node, TRzCheckState state) {
      Changes.push_back(node->Text() + "=" + std::to_string(state));
    };
  }
  // P
  //   A
  //     A1
  //     A2
  //   B
  void Build() {
    TTreeNodes* n = Tree->Items();
    P = n->Add(nullptr, "P");
    A = n->AddChild(P, "A");
    A1 = n->AddChild(A, "A1");
    A2 = n->AddChild(A, "A2");
    B = n->AddChild(P, "B");
    for (TTreeNode* node : {P, A, A1, A2, B}) node->SetStateIndex(csUnchecked);
    P->Expand(true);
  }
  std::vector<std::string> Changes;
  TFormPtr<TForm> Form;
  TRzCheckTree* Tree = nullptr;
  TTreeNode *P = nullptr, *A = nullptr, *A1 = nullptr, *A2 = nullptr, *B = nullptr;
};
} // namespace

TEST_F(CheckTreeTest, ToggleCascadesDownAndUp) {
  Build();
  Tree->ToggleState(A1);
  EXPECT_EQ(TRzCheckTree::NodeState(A1), csChecked);
  EXPECT_EQ(TRzCheckTree::NodeState(A), csPartiallyChecked);
  EXPECT_EQ(TRzCheckTree::NodeState(P), csPartiallyChecked);
  Tree->ToggleState(A2);
  EXPECT_EQ(TRzCheckTree::NodeState(A), csChecked);
  EXPECT_EQ(TRzCheckTree::NodeState(P), csPartiallyChecked);
  // A partially checked node is checked, with all its descendants.
  Changes.clear();
  Tree->ToggleState(P);
  EXPECT_EQ(Changes, (std::vector<std::string>{"P=2", "A=2", "A1=2", "A2=2", "B=2"}));
  for (int i = 0; i < Tree->Items()->Count(); ++i) EXPECT_EQ(Tree->GetItemState(i), csChecked) << i;
  Tree->ToggleState(P);
  for (int i = 0; i < Tree->Items()->Count(); ++i) EXPECT_EQ(Tree->GetItemState(i), csUnchecked) << i;
}

TEST_F(CheckTreeTest, ParentStatesFromChildren) {
  Build();
  struct Case {
    const char* name;
    TRzCheckState a1, a2, expected;
  };
  const Case cases[] = {{"checked and unknown", csChecked, csUnknown, csChecked},
                        {"only unknown", csUnknown, csUnknown, csUnchecked},
                        {"checked and unchecked", csChecked, csUnchecked, csPartiallyChecked},
                        {"one partial", csPartiallyChecked, csUnknown, csPartiallyChecked}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    A1->SetStateIndex(c.a1);
    A2->SetStateIndex(c.a2);
    Tree->UpdateParentStates(A1);
    EXPECT_EQ(TRzCheckTree::NodeState(A), c.expected);
  }
}

TEST_F(CheckTreeTest, VetoesAndUnknownNodes) {
  Build();
  // Unknown: nothing happens, no event.
  A1->SetStateIndex(csUnknown);
  Tree->ToggleState(A1);
  EXPECT_TRUE(Changes.empty());
  EXPECT_EQ(TRzCheckTree::NodeState(A1), csUnknown);
  // A veto on the clicked node: the cascade still runs with its old state.
  A1->SetStateIndex(csUnchecked);
  A->SetStateIndex(csChecked);
  Tree->OnStateChanging = [](TObject*, TTreeNode* node, TRzCheckState, bool& allow) { allow = node->Text() != "A"; };
  Tree->ToggleState(A);
  EXPECT_EQ(TRzCheckTree::NodeState(A), csChecked);
  EXPECT_EQ(TRzCheckTree::NodeState(A1), csChecked);
  EXPECT_EQ(TRzCheckTree::NodeState(A2), csChecked);
  // Without cascading only the node changes.
  Tree->OnStateChanging = nullptr;
  Tree->SetCascadeChecks(false);
  Changes.clear();
  Tree->ToggleState(B);
  EXPECT_EQ(Changes, std::vector<std::string>{"B=2"});
}

TEST_F(CheckTreeTest, ClicksOnTheMarkAndSpace) {
  Build();
  Form->Show();
  SetForegroundWindow(Form->Handle());
  PumpMessages();
  TRect text = A1->DisplayRect(true);
  TPoint mark{text.Left - 8, (text.Top + text.Bottom) / 2};
  TPoint label{text.Left + 3, (text.Top + text.Bottom) / 2};
  EXPECT_EQ(Tree->GetNodeAt(mark.X, mark.Y), A1);
  MouseClick(Tree, mark);
  EXPECT_EQ(TRzCheckTree::NodeState(A1), csChecked);
  MouseClick(Tree, label);
  EXPECT_EQ(TRzCheckTree::NodeState(A1), csChecked) << "a click on the label does not toggle";
  Tree->SetSelected(B);
  FocusOn(Tree);
  KeyTo(Tree, VK_SPACE);
  EXPECT_EQ(TRzCheckTree::NodeState(B), csChecked);
  // Nodes added later show unchecked once painted, without events.
  Changes.clear();
  TTreeNode* late = Tree->Items()->Add(nullptr, "late");
  RenderControl(Tree);
  EXPECT_EQ(late->StateIndex(), csUnchecked);
  EXPECT_TRUE(Changes.empty());
}

TEST_F(CheckTreeTest, MarkBandMovesWithImagesAndHighlightStaysVisible) {
  TImageList images(nullptr);
  images.SetWidth(16);
  images.SetHeight(16);
  Tree->SetImages(&images);
  EXPECT_EQ(Tree->ImagesWidth(), 16);
  Tree->SetImages(nullptr);
  EXPECT_EQ(Tree->ImagesWidth(), 0);
  TNoThemes classic;
  Tree->SetHighlightColor(clOlive);
  ASSERT_EQ(Tree->CheckImages()->Count(), 4);
  TBitmap checked;
  Tree->CheckImages()->GetBitmap(2, &checked);
  int marked = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) marked += checked.Canvas()->Pixels(x, y) == clOlive + 1;
  EXPECT_GT(marked, 5);
  // Under visual styles the marks are the theme's check boxes.
  TRecordingThemes themes;
  Tree->SetHighlightColor(clRed);
  ASSERT_EQ(themes.Calls.size(), 4u);
  EXPECT_EQ(themes.Calls[2].Part, 3);
  EXPECT_EQ(themes.Calls[2].State, 5);
}

TEST_F(CheckTreeTest, FramedColoursFollowTheController) {
  TRzFrameController controller(nullptr);
  controller.SetFrameVisible(true);
  controller.SetFrameHotStyle(fsFlat);
  Tree->SetFrameController(&controller);
  EXPECT_TRUE(Tree->FrameVisible());
  EXPECT_EQ(Tree->FrameHotStyle(), fsFlat);
  controller.SetColor(clYellow);
  EXPECT_EQ(Tree->GetColor(), clYellow);
  EXPECT_EQ(Tree->FocusColor(), clYellow);
  Tree->SetDisabledColor(clSilver);
  Tree->SetEnabled(false);
  EXPECT_EQ(Tree->GetColor(), clSilver);
  Tree->SetEnabled(true);
  EXPECT_EQ(Tree->GetColor(), clYellow);
  Tree->SetFrameController(nullptr);
  EXPECT_EQ(controller.ControlCount(), 0);
}

TEST_F(CheckTreeTest, KeyboardContextMenuAsksAboutTheSelectedNode) {
  Build();
  Form->Show();
  Tree->SetSelected(A2);
  std::vector<std::string> asked;
  Tree->OnNodeContextMenu = [&](TObject*, TTreeNode* node, TPoint&, TPopupMenu*& menu) {
    asked.push_back(node->Text());
    menu = nullptr;  // nothing to pop up in a test
  };
  KeyTo(Tree, VK_APPS);
  EXPECT_EQ(asked, std::vector<std::string>{"A2"});
}

TEST_F(CheckTreeTest, PressOnTheMarkToggleOnlyWhenReleasedOnTheSameNode) {
  Build();
  Form->Show();
  SetForegroundWindow(Form->Handle());
  PumpMessages();
  TRect a1 = A1->DisplayRect(true);
  TRect b = B->DisplayRect(true);
  TPoint mark{a1.Left - 8, (a1.Top + a1.Bottom) / 2};
  struct Case {
    const char* name;
    TPoint release;
    bool toggles;
  } cases[] = {
      {"on the mark", mark, true},
      {"on the same node's label", {a1.Left + 3, mark.Y}, true},
      {"on another node", {b.Left + 3, (b.Top + b.Bottom) / 2}, false},
      {"outside the client area", {-20, mark.Y}, false},
      {"below the window", {mark.X, Tree->ClientHeight() + 30}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    A1->SetStateIndex(csUnchecked);
    Tree->SetSelected(P);
    MousePressRelease(Tree, mark, c.release);
    EXPECT_EQ(TRzCheckTree::NodeState(A1), c.toggles ? csChecked : csUnchecked);
  }
}

namespace {
// The state image the window shows for a node.
int ShownState(TRzCheckTree* tree, TTreeNode* node) {
  LRESULT state = SendMessageW(tree->Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node->ItemId()),
                               TVIS_STATEIMAGEMASK);
  return static_cast<int>((state & TVIS_STATEIMAGEMASK) >> 12);
}
} // namespace

// A parent of many shown children is checked with redrawing off: every
// descendant still gets its event in pre-order and shows its new state, the
// parent stays expanded, the window is shown again once the cascade is over
// (OnUpdateChildren comes after that), and a program's own BeginUpdate is
// kept.
TEST_F(CheckTreeTest, CheckingAParentOfManyChildren) {
  Form->Show();
  PumpMessages();
  TTreeNodes* nodes = Tree->Items();
  TTreeNode* parent = nodes->Add(nullptr, "parent");
  std::vector<TTreeNode*> children;
  for (int i = 0; i < 300; ++i) children.push_back(nodes->AddChild(parent, "c" + std::to_string(i)));
  TTreeNode* grandchild = nodes->AddChild(children[5], "g");
  parent->Expand(false);
  children[5]->Expand(false);
  PumpMessages();
  bool visibleAtUpdate = false;
  Tree->OnUpdateChildren = [&](TObject*) { visibleAtUpdate = IsWindowVisible(Tree->Handle()) != FALSE; };
  struct Case {
    const char* name;
    bool programUpdating;
  } cases[] = {{"alone", false}, {"inside the program's BeginUpdate", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (TTreeNode* n = nodes->GetFirstNode(); n; n = n->GetNext()) n->SetStateIndex(csUnchecked);
    Changes.clear();
    if (c.programUpdating) nodes->BeginUpdate();
    Tree->ToggleState(parent);
    ASSERT_EQ(Changes.size(), 302u);
    EXPECT_EQ(Changes[0], "parent=2");
    EXPECT_EQ(Changes[6], "c5=2");
    EXPECT_EQ(Changes[7], "g=2");
    EXPECT_EQ(Changes[8], "c6=2");
    EXPECT_EQ(Changes.back(), "c299=2");
    for (TTreeNode* child : children) EXPECT_EQ(ShownState(Tree, child), csChecked) << child->Text();
    EXPECT_EQ(ShownState(Tree, grandchild), csChecked);
    EXPECT_TRUE(parent->Expanded());
    EXPECT_TRUE(children[5]->Expanded());
    // While the program updates, the window stays as it keeps it.
    EXPECT_EQ(visibleAtUpdate, !c.programUpdating);
    if (c.programUpdating) nodes->EndUpdate();
    EXPECT_TRUE(IsWindowVisible(Tree->Handle()));
  }
  // One child unchecked again: the parent is partially checked.
  Tree->ToggleState(children[0]);
  EXPECT_EQ(TRzCheckTree::NodeState(parent), csPartiallyChecked);
  EXPECT_EQ(ShownState(Tree, parent), csPartiallyChecked);
}

// Checking a parent of many shown children leaves the view as it was: the
// same top item and selection, both scroll bars where they were, the parent
// open, and a label being edited still open. The state handlers see the
// parent open meanwhile, and one that closes it or adds a child gets what it
// asked for.
TEST_F(CheckTreeTest, CheckingAParentOfManyChildrenKeepsTheView) {
  Tree->SetReadOnly(false);
  Form->Show();
  PumpMessages();
  TTreeNodes* nodes = Tree->Items();
  struct Case {
    const char* name;
    bool editing;
    bool collapseMidway;
    bool addMidway;
  } cases[] = {{"alone", false, false, false},
               {"while a label is edited", true, false, false},
               {"a handler closes the parent midway", false, true, false},
               {"a handler adds a child midway", false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nodes->Clear();
    TTreeNode* before = nodes->Add(nullptr, "before");
    TTreeNode* parent = nodes->Add(nullptr, "parent");
    std::vector<TTreeNode*> children;
    for (int i = 0; i < 200; ++i)
      children.push_back(nodes->AddChild(parent, (i == 7 ? std::string(120, 'w') : "c") + std::to_string(i)));
    nodes->Add(nullptr, "after");
    parent->Expand(false);
    PumpMessages();
    children[40]->SetSelected(true);
    Tree->SetTopItem(children[30]);
    SendMessageW(Tree->Handle(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), 0);
    PumpMessages();
    const int vertical = GetScrollPos(Tree->Handle(), SB_VERT), horizontal = GetScrollPos(Tree->Handle(), SB_HORZ);
    ASSERT_GT(vertical, 0);
    ASSERT_GT(horizontal, 0);
    if (c.editing) {
      ASSERT_TRUE(children[40]->EditText());
    }
    std::vector<bool> parentOpen;
    TTreeNode* added = nullptr;
    Tree->OnStateChange = [&](TObject*, TTreeNode* node, TRzCheckState) {
      parentOpen.push_back(parent->Expanded());
      if (node != children[100]) return;
      if (c.collapseMidway) parent->Collapse(false);
      if (c.addMidway) added = nodes->AddChild(parent, "added");
    };
    Tree->ToggleState(parent);
    Tree->OnStateChange = nullptr;
    PumpMessages();
    for (TTreeNode* child : children) EXPECT_EQ(ShownState(Tree, child), csChecked) << child->Text();
    EXPECT_EQ(ShownState(Tree, parent), csChecked);
    EXPECT_EQ(ShownState(Tree, before), csUnchecked);
    ASSERT_EQ(parentOpen.size(), c.addMidway ? 202u : 201u);
    EXPECT_TRUE(std::all_of(parentOpen.begin(), parentOpen.begin() + 101, [](bool open) { return open; }));
    // Closing the parent selects it, as a user's closing does.
    EXPECT_EQ(Tree->Selected(), c.collapseMidway ? parent : children[40]);
    EXPECT_EQ(Tree->IsEditing(), c.editing);
    if (c.editing) children[40]->EndEdit(true);
    if (c.collapseMidway) {
      EXPECT_FALSE(parent->Expanded());
      EXPECT_FALSE(SendMessageW(Tree->Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(parent->ItemId()),
                                TVIS_EXPANDED) & TVIS_EXPANDED);
      continue;
    }
    EXPECT_TRUE(parent->Expanded());
    EXPECT_EQ(Tree->TopItem(), children[30]);
    EXPECT_EQ(GetScrollPos(Tree->Handle(), SB_VERT), vertical);
    EXPECT_EQ(GetScrollPos(Tree->Handle(), SB_HORZ), horizontal);
    if (c.addMidway) {
      ASSERT_NE(added, nullptr);
      // Added behind the walk's place: it is reached and checked too.
      EXPECT_EQ(ShownState(Tree, added), csChecked);
      EXPECT_TRUE(added->IsVisible());
    }
  }
}

// Nodes a program adds, fills or takes the state from while the window is
// there show unchecked, without events; while the program updates, the
// window counts as hidden, as the system's WM_SETREDRAW makes it, and is
// shown again after.
TEST_F(CheckTreeTest, UnsetNodesShowUncheckedAndUpdatesHideTheWindow) {
  Form->Show();
  PumpMessages();
  TTreeNodes* nodes = Tree->Items();
  nodes->BeginUpdate();
  EXPECT_FALSE(IsWindowVisible(Tree->Handle()));
  TTreeNode* first = nodes->AddFirst(nullptr, "first");
  TTreeNode* child = nodes->AddChild(first, "child");
  nodes->EndUpdate();
  EXPECT_TRUE(IsWindowVisible(Tree->Handle()));
  PumpMessages();
  for (TTreeNode* n : {first, child}) {
    SCOPED_TRACE(n->Text());
    EXPECT_EQ(TRzCheckTree::NodeState(n), csUnchecked);
    EXPECT_EQ(ShownState(Tree, n), csUnchecked);
  }
  // A state taken away is given back at the next paint.
  first->SetStateIndex(-1);
  EXPECT_EQ(ShownState(Tree, first), 0);
  RenderControl(Tree);
  EXPECT_EQ(first->StateIndex(), csUnchecked);
  EXPECT_EQ(ShownState(Tree, first), csUnchecked);
  // A node deleted before the paint is forgotten.
  child->SetStateIndex(-1);
  child->Delete();
  RenderControl(Tree);
  EXPECT_TRUE(Changes.empty());
  // Nodes made before the window show unchecked once it is there.
  auto later = std::make_unique<TRzCheckTree>(nullptr);
  TTreeNode* early = later->Items()->Add(nullptr, "early");
  EXPECT_EQ(early->StateIndex(), -1);
  later->SetParent(Form.get());
  later->HandleNeeded();
  EXPECT_EQ(ShownState(later.get(), early), csUnchecked);
  RenderControl(later.get());
  EXPECT_EQ(early->StateIndex(), csUnchecked);
}
