// Tree views: node order and absolute indexes with and without a window,
// state images shown and toggled by clicks on them, expanding and its
// veto, deleting, moving and sorting, and the nodes streamed with the form.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/controls/treeview.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/controls/controlmessages.h"
#include "platform/win32.h"

#include <commctrl.h>

namespace {

// Check images: 1 unchecked (white box), 2 checked (lime), 3 partly (silver).
void AddCheckImages(TCustomImageList* list) {
  TBitmap bitmap;
  bitmap.SetSize(16, 16);
  TCanvas* c = bitmap.Canvas();
  // The list counts from 0, but state index 0 means no image, so the first white box is only a
  // filler. Each mark covers 12 by 12 pixels inside a grey frame, which lets a test expect exactly
  // 144 lime pixels for one checked node.
  for (TColor mark : {clWhite, clWhite, clLime, clSilver}) {
    c->Brush()->SetColor(clGray);
    c->FillRect(Rect(0, 0, 16, 16));
    c->Brush()->SetColor(mark);
    c->FillRect(Rect(2, 2, 14, 14));
    list->Add(&bitmap, nullptr);
  }
}

// Puts an empty tree on a form that is not shown yet, so each test decides whether its nodes are
// made before or after the window exists.
class TreeViewTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(20, 20, 320, 320);
    Tree = new TTreeView(Form.get());
    Tree->SetName("Tree");
    Tree->SetBounds(4, 4, 300, 280);
    Tree->SetParent(Form.get());
  }
  // A
  //   A1
  //     A1a
  //   A2
  // B
  //   B1
  void Build() {
    // The absolute indexes the tests rely on are A 0, A1 1, A1a 2, A2 3, B 4 and B1 5. Add makes a
    // sibling of the node it is given, so B lands at the root beside A, while AddChild goes one
    // level down.
    TTreeNodes* n = Tree->Items();
    TTreeNode* a = n->Add(nullptr, "A");
    TTreeNode* a1 = n->AddChild(a, "A1");
    n->AddChild(a1, "A1a");
    n->AddChild(a, "A2");
    TTreeNode* b = n->Add(a, "B");
    n->AddChild(b, "B1");
  }
  // Goes through all nodes, parents before their children and collapsed ones included, and writes
  // each as text and level, such as "A1a@2".
  std::vector<std::string> Walk() {
    std::vector<std::string> texts;
    for (TTreeNode* node = Tree->Items()->GetFirstNode(); node; node = node->GetNext())
      texts.push_back(node->Text() + "@" + std::to_string(node->Level()));
    return texts;
  }
  TFormPtr<TForm> Form;
  TTreeView* Tree = nullptr;
};

} // namespace

TEST_F(TreeViewTest, NodesKeepTheirOrderAndAbsoluteIndexWithAndWithoutAWindow) {
  Build();
  const std::vector<std::string> order{"A@0", "A1@1", "A1a@2", "A2@1", "B@0", "B1@1"};
  // The pass without a window must come first, since showing the form is not undone. The second
  // pass then checks that nodes built earlier kept their places once the window was created.
  for (bool windowed : {false, true}) {
    SCOPED_TRACE(windowed ? "with a window" : "without a window");
    if (windowed) {
      Form->Show();
      PumpMessages();
      ASSERT_TRUE(Tree->HandleAllocated());
    }
    EXPECT_EQ(Walk(), order);
    ASSERT_EQ(Tree->Items()->Count(), 6);
    for (int i = 0; i < 6; ++i) {
      TTreeNode* node = Tree->Items()->Item(i);
      EXPECT_EQ(node->AbsoluteIndex(), i) << node->Text();
      EXPECT_EQ(node->Text() + "@" + std::to_string(node->Level()), order[static_cast<size_t>(i)]);
    }
    // Walking back gives the same nodes in reverse.
    std::vector<std::string> back;
    for (TTreeNode* node = Tree->Items()->Item(5); node; node = node->GetPrev()) back.push_back(node->Text());
    EXPECT_EQ(back, (std::vector<std::string>{"B1", "B", "A2", "A1a", "A1", "A"}));
    EXPECT_THROW(Tree->Items()->Item(6), EListError);
    // On a node, Item counts direct children only. A has two, so 5 is out of range although the
    // whole tree has a node 5.
    EXPECT_THROW(Tree->Items()->Item(0)->Item(5), EListError);
  }
  // The window holds the nodes in the same order.
  std::vector<std::string> window;
  // TVGN_NEXT steps to the next sibling, so this loop sees root items only; the children of A and
  // B are not expected in the list.
  for (auto item = reinterpret_cast<HTREEITEM>(SendMessageW(Tree->Handle(), TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
       item = reinterpret_cast<HTREEITEM>(SendMessageW(Tree->Handle(), TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))))
    window.push_back(Tree->Items()->GetNode(item)->Text());
  EXPECT_EQ(window, (std::vector<std::string>{"A", "B"}));
}

TEST_F(TreeViewTest, StateImagesShowAndAClickOnThemTogglesTheNode) {
  auto* checks = new TImageList(Form.get());
  AddCheckImages(checks);
  Tree->SetStateImages(checks);
  Tree->SetShowLines(false);
  Build();
  // Images and state indexes are set before the form is shown, so they have to reach the window
  // when it is created.
  for (int i = 0; i < Tree->Items()->Count(); ++i) Tree->Items()->Item(i)->SetStateIndex(1);
  // Toggle the way a check tree does: a press on the state image.
  int toggles = 0;
  Tree->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    // Presses on the label or elsewhere in the row leave the state alone.
    if (!Tree->GetHitTestInfoAt(x, y).Contains(htOnStateIcon)) return;
    TTreeNode* node = Tree->GetNodeAt(x, y);
    // State 2 goes back to 1; any other state becomes 2.
    node->SetStateIndex(node->StateIndex() == 2 ? 1 : 2);
    ++toggles;
  };
  Form->Show();
  PumpMessages();
  TTreeNode* b = Tree->Items()->Item(4);
  TRect text = b->DisplayRect(true);
  // DisplayRect(true) covers the label only. With no ordinary images set, the 16-pixel state image
  // sits directly to its left, so 8 pixels left of the label is its middle.
  TPoint onState{text.Left - 8, (text.Top + text.Bottom) / 2};
  EXPECT_EQ(Tree->GetHitTestInfoAt(onState.X, onState.Y), (THitTests{htOnItem, htOnStateIcon}));

  // Counts lime across the full width of one row, so a checked node in another row would not
  // affect the result.
  auto limeInRow = [&](const TRect& row) {
    auto picture = RenderControl(Tree);
    return CountColor(*picture, Rect(0, row.Top, Tree->ClientWidth(), row.Bottom), clLime);
  };
  EXPECT_EQ(limeInRow(text), 0);
  MouseClick(Tree, onState);
  EXPECT_EQ(b->StateIndex(), 2);
  EXPECT_EQ(toggles, 1);
  // A press on the state image also selects the node, besides toggling it.
  EXPECT_EQ(Tree->Selected(), b);
  EXPECT_EQ(limeInRow(text), 12 * 12);
  MouseClick(Tree, onState);
  EXPECT_EQ(b->StateIndex(), 1);
  MouseClick(Tree, {text.Left + 2, text.Top + 2});  // on the label: no toggle
  EXPECT_EQ(toggles, 2);
  EXPECT_EQ(b->StateIndex(), 1);
  b->SetStateIndex(0);  // no image at all: the label moves into its place
  // The window keeps the state image index in four bits of the item state, and 0 there means that
  // no image is drawn.
  EXPECT_EQ(SendMessageW(Tree->Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(b->ItemId()), TVIS_STATEIMAGEMASK),
            0);
  EXPECT_LT(b->DisplayRect(true).Left, text.Left);
  // Four bits hold at most 15, so 16 is the first value refused above the range; -2 is the first
  // one below it, as -1 is still allowed.
  EXPECT_THROW(b->SetStateIndex(16), EInvalidOperation);
  EXPECT_THROW(b->SetStateIndex(-2), EInvalidOperation);
}

TEST_F(TreeViewTest, ExpandingCollapsingDeletingMovingAndSorting) {
  Build();
  Form->Show();
  PumpMessages();
  std::vector<std::string> events;
  Tree->OnExpanding = [&](TObject*, TTreeNode* node, bool& allow) {
    events.push_back("expanding " + node->Text());
    // Refuses B only, so A and everything under it may open.
    allow = node->Text() != "B";
  };
  Tree->OnExpanded = [&](TObject*, TTreeNode* node) { events.push_back("expanded " + node->Text()); };
  Tree->OnDeletion = [&](TObject*, TTreeNode* node) { events.push_back("deleted " + node->Text()); };
  TTreeNode* a = Tree->Items()->Item(0);
  // True expands the whole subtree: A first, then A1. A1a and A2 have no children and so raise no
  // events.
  a->Expand(true);
  EXPECT_TRUE(a->Expanded());
  EXPECT_TRUE(a->Item(0)->Expanded());
  EXPECT_TRUE(a->Item(0)->Item(0)->IsVisible());
  TTreeNode* b = a->GetNextSibling();
  b->Expand(false);  // vetoed
  EXPECT_FALSE(b->Expanded());
  EXPECT_FALSE(b->Item(0)->IsVisible());
  // Nodes without children neither expand nor ask.
  EXPECT_FALSE(a->Item(0)->Item(0)->Expanded());
  // The vetoed node leaves "expanding B" without a matching "expanded B".
  EXPECT_EQ(events, (std::vector<std::string>{"expanding A", "expanded A", "expanding A1", "expanded A1", "expanding B"}));
  events.clear();

  a->Item(0)->Delete();
  // Deleting A1 takes its child along, and the child is reported before its parent. Six nodes less
  // two leaves four.
  EXPECT_EQ(events, (std::vector<std::string>{"deleted A1a", "deleted A1"}));
  EXPECT_EQ(Tree->Items()->Count(), 4);

  // B goes in front of A2 and brings B1 with it, each one level deeper than before.
  b->MoveTo(a, naAddChildFirst);
  EXPECT_EQ(Walk(), (std::vector<std::string>{"A@0", "B@1", "B1@2", "A2@1"}));
  // B is now inside A, so making A a child of B would close a loop in the tree.
  EXPECT_THROW(a->MoveTo(b, naAddChild), EInvalidOperation);

  Tree->OnCompare = [](TObject*, TTreeNode* n1, TTreeNode* n2, int, int& result) {
    // Swapping the operands reverses the order: C sorts before A at the root, and B before A2
    // among the children of A.
    result = n2->Text().compare(n1->Text());  // descending
  };
  Tree->Items()->Add(nullptr, "C");
  Tree->AlphaSort(true);
  EXPECT_EQ(Walk(), (std::vector<std::string>{"C@0", "A@0", "B@1", "B1@2", "A2@1"}));
  std::vector<std::string> window;
  for (auto item = reinterpret_cast<HTREEITEM>(SendMessageW(Tree->Handle(), TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
       item = reinterpret_cast<HTREEITEM>(SendMessageW(Tree->Handle(), TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))))
    window.push_back(Tree->Items()->GetNode(item)->Text());
  // B is missing from the root items because it was moved under A.
  EXPECT_EQ(window, (std::vector<std::string>{"C", "A"}));
}

TEST_F(TreeViewTest, SelectionAndItsVeto) {
  Build();
  Form->Show();
  PumpMessages();
  std::vector<std::string> changes;
  TTreeNode* vetoed = nullptr;
  // The handler reads `vetoed` by reference. It is null at first, so the first selection passes,
  // and assigning a node later starts the veto.
  Tree->OnChanging = [&](TObject*, TTreeNode* node, bool& allow) { allow = node != vetoed; };
  Tree->OnChange = [&](TObject*, TTreeNode* node) { changes.push_back(node ? node->Text() : "-"); };
  TTreeNode* b = Tree->Items()->Item(4);
  b->SetSelected(true);
  EXPECT_EQ(Tree->Selected(), b);
  vetoed = Tree->Items()->Item(0);
  vetoed->SetSelected(true);
  EXPECT_EQ(Tree->Selected(), b);
  // The refused selection raises no OnChange, so B is reported once and A not at all.
  EXPECT_EQ(changes, std::vector<std::string>{"B"});
  // Selection and expansion outlive a new window.
  Tree->Items()->Item(0)->Expand(false);
  // Changing row select is the step that brings the new window; the selected node and the expanded
  // one must be restored in it.
  Tree->SetRowSelect(true);
  EXPECT_EQ(Tree->Selected(), b);
  EXPECT_TRUE(Tree->Items()->Item(0)->Expanded());
  // A node of another tree is refused. The temporary tree lives until the end of the whole
  // expression, so its node is still valid during the call.
  EXPECT_THROW(Tree->SetSelected(TTreeView(nullptr).Items()->Add(nullptr, "other")), EInvalidOperation);
}

TEST_F(TreeViewTest, NodesStreamWithTheForm) {
  Build();
  // Text outside ASCII and a different number for each index property make lost or swapped values
  // show up in the comparison below.
  Tree->Items()->Item(2)->SetText("Звіт «Q1»");
  Tree->Items()->Item(2)->SetStateIndex(2);
  Tree->Items()->Item(3)->SetImageIndex(5);
  Tree->Items()->Item(3)->SetSelectedIndex(6);
  Tree->Items()->Item(4)->SetOverlayIndex(1);
  // The form is never shown in this test, so the nodes are written without a window.
  std::string text = WriteComponentText(Form.get());
  auto copy = MakeForm<TForm>();
  ReadComponentText(text, copy.get());
  auto* tree = dynamic_cast<TTreeView*>(copy->FindComponent("Tree"));
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->Items()->Count(), 6);
  for (int i = 0; i < 6; ++i) {
    TTreeNode* from = Tree->Items()->Item(i);
    TTreeNode* to = tree->Items()->Item(i);
    SCOPED_TRACE(from->Text());
    EXPECT_EQ(to->Text(), from->Text());
    EXPECT_EQ(to->Level(), from->Level());
    EXPECT_EQ(to->ImageIndex(), from->ImageIndex());
    EXPECT_EQ(to->SelectedIndex(), from->SelectedIndex());
    EXPECT_EQ(to->StateIndex(), from->StateIndex());
    EXPECT_EQ(to->OverlayIndex(), from->OverlayIndex());
  }
}

TEST_F(TreeViewTest, BrokenNodeDataIsRefusedAndChangesNothing) {
  Build();
  // Packs the numbers as 32-bit values in memory order and appends the tail as raw bytes, giving
  // the layout ReadData expects.
  auto ints = [](std::vector<int32_t> values, const std::string& tail = {}) {
    std::string bytes(reinterpret_cast<const char*>(values.data()), values.size() * 4);
    return bytes + tail;
  };
  struct TCase {
    const char* name;
    std::string Data;
    std::string Expected;
  };
  // The data starts with the root count. Each node then has six numbers, of which the third is the
  // state index, the fifth the child count and the sixth the length of the text in bytes, followed
  // by the text itself. In the last case the length is 1, so "x" is the text and the four bytes of
  // "junk" are left over.
  const TCase cases[] = {
      {"no data", "", "root count runs past the end"},
      {"negative root count", ints({-1}), "root count -1 exceeds the data"},
      {"more roots than bytes", ints({1000}), "root count 1000 exceeds the data"},
      {"text longer than the data", ints({1, -1, -1, -1, -1, 0, 50}, "abc"), "text of 50 bytes runs past the end"},
      {"state image out of range", ints({1, -1, -1, 99, -1, 0, 0}), "state index 99 is outside -1..15"},
      {"child count beyond the data", ints({1, -1, -1, -1, -1, 7, 1}, "x"), "child count 7 exceeds the data"},
      {"bytes after the last node", ints({1, -1, -1, -1, -1, 0, 1}, "xjunk"), "4 bytes follow the last node"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream stream;
    stream.WriteBuffer(c.Data.data(), static_cast<int64_t>(c.Data.size()));
    // Writing leaves the position at the end; without going back to 0, every case would read as
    // having no data.
    stream.SetPosition(0);
    EXPECT_TRUE(RaisesWith<EReadError>([&] { Tree->Items()->ReadData(stream); }, [&](const EReadError& e) {
      EXPECT_NE(e.Message().find(c.Expected), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find("Tree"), std::string::npos) << e.Message();
    }));
    // The nodes from Build survive each refusal, so every case starts from the same tree.
    EXPECT_EQ(Tree->Items()->Count(), 6);
  }
}

// Loops over every node by absolute index take one step a node, and
// lookups stay right after the tree changes shape.
TEST_F(TreeViewTest, LookupsByIndexFollowChanges) {
  TTreeNodes* n = Tree->Items();
  n->BeginUpdate();
  for (int i = 0; i < 200; ++i) {
    TTreeNode* parent = n->Add(nullptr, "p" + std::to_string(i));
    // Each parent and its 99 children take 100 indexes, which makes 20,000 nodes with parents at
    // 0, 100, 200 and so on.
    for (int j = 0; j < 99; ++j) n->AddChild(parent, "c");
  }
  n->EndUpdate();
  // The counter keeps running, so only the difference across the loop is compared: 19,999 steps
  // for 20,000 lookups.
  int64_t before = n->LookupSteps();
  int parents = 0;
  for (int i = 0; i < n->Count(); ++i) parents += n->Item(i)->Level() == 0;
  EXPECT_EQ(parents, 200);
  EXPECT_EQ(n->LookupSteps() - before, n->Count() - 1) << "each lookup walks on from the one before";
  EXPECT_EQ(n->Item(100)->Text(), "p1");
  // Removes p0 with its children, 100 nodes in all, so p1 moves from index 100 to 0. A position
  // remembered from earlier lookups must not be used after this.
  n->Item(0)->Delete();
  EXPECT_EQ(n->Item(0)->Text(), "p1");
  // The last node is a child of p199, so its parent is the last root. It moves to the front
  // together with its children.
  TTreeNode* last = n->Item(n->Count() - 1)->Parent();
  last->MoveTo(n->GetFirstNode(), naInsert);
  EXPECT_EQ(n->Item(0)->Text(), "p199");
  n->Insert(n->GetFirstNode(), "first");
  EXPECT_EQ(n->Item(0)->Text(), "first");
  EXPECT_EQ(n->Item(1)->Text(), "p199");
}

TEST_F(TreeViewTest, ReleaseTheTreeKeptArrivesWhereTheButtonWentUp) {
  Build();
  Form->Show();
  PumpMessages();
  std::vector<std::string> ups;
  // Records the button and the point of each release, so a missing, doubled or misplaced event
  // shows in the list.
  Tree->OnMouseUp = [&](TObject*, TMouseButton button, TShiftState, int x, int y) {
    ups.push_back(std::string(button == mbLeft ? "left " : "right ") + std::to_string(x) + "," + std::to_string(y));
  };
  TRect a = Tree->Items()->Item(0)->DisplayRect(true);
  TRect b = Tree->Items()->Item(4)->DisplayRect(true);
  TPoint press{a.Left + 2, a.Top + 2};
  // The offsets inside the two labels differ, so the press point cannot pass for the release
  // point.
  TPoint release{b.Left + 3, b.Top + 4};
  struct TCase {
    const char* name;
    TMouseButton Button;
  } cases[] = {{"left button", mbLeft}, {"right button", mbRight}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ups.clear();
    // The native tree view runs its own mouse loop during a press and can take the button-up
    // message itself; OnMouseUp must still fire, and only once.
    MousePressRelease(Tree, press, release, c.Button);
    std::string expected = std::string(c.Button == mbLeft ? "left " : "right ") + std::to_string(release.X) + "," +
                           std::to_string(release.Y);
    EXPECT_EQ(ups, std::vector<std::string>{expected}) << "once, at the release point";
  }
}
