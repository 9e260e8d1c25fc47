// Memo sources: a memo switched between documents keeps each one's text,
// caret, scroll position, selection, bookmarks and undo history; the
// read-only flag goes through the attached memo; removal on either side.
#include <gtest/gtest.h>

#include "memo/memo.h"
#include "memo/memosource.h"
#include "memo/memoundo.h"
#include "memo/tests/memotesting.h"

using namespace tarnel::memo;

TEST(MemoSource, SwitchingDocumentsKeepsEachOnesState) {
  TMemoForm f;
  auto* a = new TAdvMemoSource(f.Form.get());
  auto* b = new TAdvMemoSource(f.Form.get());
  for (int i = 0; i < 100; ++i) a->Lines()->Add("a line " + std::to_string(i));
  b->Lines()->Add("b only");
  TAdvMemo* memo = f.Memo;

  memo->SetMemoSource(a);
  EXPECT_EQ(memo->ActiveLines(), a->Lines());
  memo->SetCaretLine(60);
  memo->SetCaretColumn(3);
  memo->InsertChar('X');
  memo->SetSelection({1, 60}, {4, 60});
  memo->Bookmarks().Put(2, 60);
  int top = memo->TopLine();
  EXPECT_GT(top, 0);

  memo->SetMemoSource(b);
  EXPECT_EQ(memo->ActiveLines()->Strings(0), "b only");
  EXPECT_EQ(memo->CaretLine(), 0);
  // The undo history belongs to the source: b has had no edits yet, so the X typed into a must not
  // be offered here.
  EXPECT_FALSE(memo->HasUndoEntries());
  EXPECT_TRUE(a->Modified());
  memo->InsertChar('Y');

  memo->SetMemoSource(a);
  EXPECT_EQ(memo->ActiveLines()->Strings(60), "a lXine 60");
  EXPECT_EQ(memo->CaretLine(), 60);
  EXPECT_EQ(memo->CaretColumn(), 4);
  EXPECT_EQ(memo->TopLine(), top);
  EXPECT_EQ(memo->SelStart(), (TMemoPos{1, 60}));
  EXPECT_EQ(memo->SelEnd(), (TMemoPos{4, 60}));
  EXPECT_EQ(memo->Bookmarks().Get(2), 60);
  ASSERT_TRUE(memo->HasUndoEntries());
  // The restored history must still fit the restored text: one step takes out the X and nothing of
  // b.
  memo->Undo();
  EXPECT_EQ(memo->ActiveLines()->Strings(60), "a line 60");
  EXPECT_EQ(b->Lines()->Strings(0), "Yb only");  // b's edit stayed in b

  // Lines added to a detached source come in unchanged.
  memo->SetMemoSource(nullptr);
  EXPECT_EQ(memo->ActiveLines(), memo->Lines());
  b->Lines()->Add("\ttab");
  EXPECT_EQ(b->Lines()->Strings(1), "\ttab");
}

TEST(MemoSource, ReadOnlyGoesThroughTheAttachedMemo) {
  TMemoForm f;
  auto* source = new TAdvMemoSource(f.Form.get());
  source->SetReadOnly(true);
  // With no memo attached, the source has to keep the flag itself; attaching then hands it to the
  // memo.
  EXPECT_TRUE(source->ReadOnly());
  f.Memo->SetMemoSource(source);
  EXPECT_TRUE(f.Memo->ReadOnly());
  // From here on the flag is shared, and setting it on either side must show on the other.
  source->SetReadOnly(false);
  EXPECT_FALSE(f.Memo->ReadOnly());
  f.Memo->SetReadOnly(true);
  EXPECT_TRUE(source->ReadOnly());
  f.Memo->SetMemoSource(nullptr);
  EXPECT_TRUE(source->ReadOnly());  // kept from the memo at detach
}

TEST(MemoSource, RemovalOnEitherSideLeavesNoDanglingReference) {
  TMemoForm f;
  // Without an owner the source is the test's to delete, which allows deleting it while it is
  // still attached.
  auto* source = new TAdvMemoSource(nullptr);
  source->Lines()->Add("text");
  f.Memo->SetMemoSource(source);
  delete source;
  EXPECT_EQ(f.Memo->MemoSource(), nullptr);
  EXPECT_EQ(f.Memo->ActiveLines(), f.Memo->Lines());
  // Painting reads the active lines, so a pointer left to the deleted source would be followed
  // here.
  f.Memo->Repaint();

  auto* kept = new TAdvMemoSource(nullptr);
  {
    // Now the memo goes first: its form is destroyed at the end of this scope, while the source
    // lives on.
    TMemoForm other;
    other.Memo->SetMemoSource(kept);
    other.Memo->InsertChar('z');
  }
  EXPECT_EQ(kept->Memo(), nullptr);
  EXPECT_EQ(kept->Lines()->Memo(), nullptr);
  // The z typed through the destroyed memo is still recorded as one entry, since the undo list is
  // the source's own.
  EXPECT_EQ(kept->UndoList()->Count(), 1);
  delete kept;
}
