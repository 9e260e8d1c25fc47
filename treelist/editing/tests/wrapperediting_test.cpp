// A wrapper column beside the columns it stands for: every row paints and
// edits its wrapper cell with the editor of its own reference column,
// whichever node has the focus.
#include <gtest/gtest.h>

#include "inplace/core/inplaceedit.h"
#include "inplace/editors/checkedit.h"
#include "treelist/columnclasses/checkcolumn.h"
#include "treelist/columnclasses/wrappercolumn.h"
#include "treelist/editing/treelisteditors.h"
#include "treelist/tests/columntreelist.h"
#include "treelist/tests/heapquarantine.h"

using namespace tarnel::inplace;
using namespace tarnel::treelist;

namespace {

// A text column, a wrapper that stands for the check column on nodes of
// even level, and the check column; a root, its child and grandchild whose
// wrapper cells hold check texts on the even levels and any text on the
// odd one.
struct TWrapperFixture : TColumnTreeListFixture {
  TWrapperFixture() : TColumnTreeListFixture(1, {{0, 0}}) {
    Wrapper = static_cast<TdxTreeListWrapperColumn*>(
        Tree->CreateColumn(&TdxTreeListWrapperColumn::StaticClass(), Form.get()));
    TdxTreeListColumn* check = Tree->CreateColumn(&TdxTreeListCheckColumn::StaticClass(), Form.get());
    Wrapper->OnGetReferenceColumn = [check](TObject*, TdxTreeListNode* node, TdxTreeListColumn*& column) {
      if (node->Level() % 2 == 0) column = check;
    };
    Root = AddNode({"root", "False", "True"});
    Child = AddNode({"child", "True", "False"}, Root);
    Grand = AddNode({"grand", "True", "True"}, Child);
    Root->Expand(true);
    Tree->SetOptions(Tree->Options() - TdxTreeListOptions{tloRowSelect});
    Tree->LayoutChanged();
    Tree->SetFocus();
  }
  TdxTreeListWrapperColumn* Wrapper;
  TdxTreeListNode* Root;
  TdxTreeListNode* Child;
  TdxTreeListNode* Grand;
};

// The test program fails on any message box: a paint that raised shows one.
TEST(TreeListWrapperEditing, EveryRowPaintsWithItsOwnReferenceWhateverNodeIsFocused) {
  TWrapperFixture f;
  for (TdxTreeListNode* focused : {f.Root, f.Child, f.Grand}) {
    SCOPED_TRACE(focused->Strings(0));
    f.Tree->SetFocusedNode(focused, 0, true);
    f.Tree->Invalidate();
    f.Tree->Repaint();
  }
}

TEST(TreeListWrapperEditing, TheWrapperCellEditsWithItsNodesReferenceEditor) {
  struct TCase {
    const char* name;
    TdxTreeListNode* TWrapperFixture::*node;
    bool checkEditor;
    const char* stored;
    const char* referenceCell;
  };
  const TCase cases[] = {
      {"check on an even level", &TWrapperFixture::Root, true, "True", "True"},
      {"text on an odd level", &TWrapperFixture::Child, false, "edited", "False"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TWrapperFixture f;
    TdxTreeListNode* node = f.*c.node;
    f.Tree->SetFocusedNode(node, 1, true);
    f.Tree->Repaint();
    uint16_t key = VK_F2;
    f.Tree->KeyDown(key, {});
    ASSERT_EQ(f.Tree->State(), tsEditing);
    auto* check = dynamic_cast<TdxInplaceCheckEdit*>(f.Tree->InplaceEditor());
    ASSERT_EQ(check != nullptr, c.checkEditor);
    if (check) check->Toggle();
    else f.Tree->SetEditText("edited");
    key = VK_RETURN;
    f.Tree->KeyDown(key, {});
    EXPECT_EQ(f.Tree->State(), tsNormal);
    EXPECT_EQ(node->Strings(1), c.stored);
    EXPECT_EQ(node->Strings(2), c.referenceCell) << "the reference column's own cell stays";
  }
}

} // namespace
