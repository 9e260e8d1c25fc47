// The line store: tabs expanded as lines arrive (and kept where text enters
// unchanged), line lengths in characters whichever way lines arrive,
// deletions routed through the memo's undoable delete, update brackets,
// objects kept behind line records, and loading a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "memo/memo.h"
#include "memo/memocolumns.h"
#include "memo/memostrings.h"
#include "memo/memoundo.h"
#include "memo/tests/memotesting.h"
#include "platform/testing/tempfolder.h"

using namespace tarnel::memo;

namespace {

// Recounts each line with memocolumns::Count and compares the result with the length the list
// keeps, so a length that was not moved, dropped or recomputed along with its line shows up with
// its index. The size check is an ASSERT because the loop indexes LineLengths by line number; it
// leaves only this helper, and the calling test goes on.
void ExpectLengthsMatch(TAdvMemoStrings& lines) {
  ASSERT_EQ(static_cast<int>(lines.LineLengths().size()), lines.Count());
  for (int i = 0; i < lines.Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines.LineLengths()[static_cast<size_t>(i)], memocolumns::Count(lines.Strings(i)));
  }
}

} // namespace

TEST(MemoColumns, CountCharactersNotBytes) {
  struct TCase {
    const char* name;
    std::string text;
    int count;
    int column;
    std::string from;
  };
  // Where the text holds a NUL or stray bytes the length is given explicitly, since building a
  // std::string from a plain literal would stop at the NUL. "\xfe" "b" is split because a hex
  // escape takes every hex digit after it, and b is one. A byte that forms no valid UTF-8 counts
  // as one character: a, FF, FE, b make 4, and column 2 starts at FE.
  const TCase cases[] = {
      {"ASCII", "select", 6, 2, "lect"},
      {"Cyrillic", "Привіт x", 8, 6, " x"},
      {"invalid bytes are characters", std::string("a\xff\xfe" "b", 4), 4, 2, std::string("\xfe" "b")},
      {"truncated sequence", std::string("ab\xd0", 3), 3, 2, std::string("\xd0")},
      {"past the end", "abc", 3, 9, ""},
      {"NUL inside", std::string("a\0b", 3), 3, 1, std::string("\0b", 2)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(memocolumns::Count(c.text), c.count);
    EXPECT_EQ(std::string(memocolumns::From(c.text, c.column)), c.from);
    // Before and From must cut at the same byte, so that joined they give the text back. Column 9
    // of "abc" is past the end: Before gives all of it and From nothing.
    EXPECT_EQ(std::string(memocolumns::Before(c.text, c.column)) + std::string(memocolumns::From(c.text, c.column)),
              c.text);
  }
  std::string padded = "ab";
  memocolumns::PadTo(padded, 5);
  EXPECT_EQ(padded, "ab   ");
  // A tab becomes a fixed number of blanks and does not run to the next tab stop: "a\tb" has four
  // blanks after the a, where stops every 4 columns would give three.
  EXPECT_EQ(memocolumns::ExpandTabs("a\tb\t", 4), "a    b    ");
}

TEST(MemoStrings, TabsAreExpandedWhereLinesArriveWithAMemo) {
  TMemoForm f;
  TAdvMemoStrings* lines = f.Memo->Lines();
  lines->Clear();
  lines->Add("a\tb");
  EXPECT_EQ(lines->Strings(0), "a    b");
  // One character, four blanks for the tab, one character: the length is taken after the
  // expansion, not from the text passed in.
  EXPECT_EQ(lines->LineLengths()[0], 6);
  lines->Insert(0, "\tx");
  // The insert above moved "a    b" down to index 1, and this replaces it. Add, Insert and
  // SetStrings each have to expand for themselves.
  lines->SetStrings(1, "y\t");
  EXPECT_EQ(lines->Strings(0), "    x");
  EXPECT_EQ(lines->Strings(1), "y    ");
  f.Memo->SetTabSize(2);
  lines->Add("\t");
  EXPECT_EQ(lines->Strings(2), "  ");  // TabSize affects text that enters afterwards
  ExpectLengthsMatch(*lines);

  // Assign and AddStrings store text as it is.
  TStringList source;
  source.Add("p\tq");
  // Mixes two-byte letters with a tab that stays: 8 letters, the tab and 3 letters are 12
  // characters, though the string has more bytes than that.
  source.Add("Кирилиця\tтаб");
  lines->Assign(&source);
  EXPECT_EQ(lines->Strings(0), "p\tq");
  EXPECT_EQ(lines->Count(), 2);
  ExpectLengthsMatch(*lines);
  // Assign replaced the three earlier lines with two; AddStrings appends the same two again, so
  // index 3 is the second source line.
  lines->AddStrings(&source);
  EXPECT_EQ(lines->Strings(3), "Кирилиця\tтаб");
  ExpectLengthsMatch(*lines);
}

TEST(MemoStrings, LengthsFollowEveryListOperation) {
  TAdvMemoStrings lines;  // no memo: a plain list with lengths
  // The lengths are 2, 4, 3 and 1, all different, so a length left behind by its line in Exchange
  // is noticed. The third line would be 6 if bytes were counted.
  lines.SetText("bb\r\naaaa\r\nЖЖЖ\r\nc");
  ExpectLengthsMatch(lines);
  EXPECT_EQ(lines.MaxLineLength(), 4);
  lines.Exchange(0, 3);
  ExpectLengthsMatch(lines);
  lines.Sort();
  ExpectLengthsMatch(lines);
  lines.Move(0, 2);
  ExpectLengthsMatch(lines);
  lines.Delete(1);
  ExpectLengthsMatch(lines);
  lines.Delete(99);  // out of range: nothing
  lines.SetStrings(0, "a\tb");
  EXPECT_EQ(lines.Strings(0), "a\tb");  // no memo: no expansion
  ExpectLengthsMatch(lines);
  // The new longest line has to raise the maximum at once, and deleting it has to bring the
  // maximum down again to the longest of the three lines that remain.
  lines.Insert(0, std::string(70, 'z'));
  EXPECT_EQ(lines.MaxLineLength(), 70);
  lines.Delete(0);
  EXPECT_EQ(lines.MaxLineLength(), *std::max_element(lines.LineLengths().begin(), lines.LineLengths().end()));
  EXPECT_LT(lines.MaxLineLength(), 70);
  lines.Clear();
  EXPECT_TRUE(lines.LineLengths().empty());
  EXPECT_EQ(lines.MaxLineLength(), 0);
  // An insert position past the end throws, unlike the out-of-range Delete above, which is
  // ignored. The list is empty here, so 5 is well outside it.
  EXPECT_THROW(lines.Insert(5, "x"), EStringListError);
}

TEST(MemoStrings, DeletingThroughTheListIsUndoableAndKeepsTheCaret) {
  TMemoForm f;
  TAdvMemo* memo = f.Memo;
  TAdvMemoStrings* lines = memo->Lines();
  // One line: emptied, not removed, and the deletion can be undone.
  lines->Clear();
  lines->Add("only");
  lines->Delete(0);
  ASSERT_EQ(lines->Count(), 1);
  EXPECT_EQ(lines->Strings(0), "");
  memo->Undo();
  EXPECT_EQ(lines->Strings(0), "only");

  lines->Clear();
  for (const char* s : {"zero", "one", "two", "three"}) lines->Add(s);
  memo->SetCaretLine(2);
  memo->SetCaretColumn(3);
  lines->Delete(0);
  EXPECT_EQ(lines->Count(), 3);
  EXPECT_EQ(lines->Strings(0), "one");
  EXPECT_EQ(memo->CaretLine(), 1);  // moved up with its line
  EXPECT_EQ(memo->CaretColumn(), 3);
  EXPECT_TRUE(memo->HasUndoEntries());
  memo->Undo();
  EXPECT_EQ(lines->Strings(0), "zero");
  EXPECT_EQ(lines->Count(), 4);
}

TEST(MemoStrings, UpdateBracketsFireNoChangeAndHoldPainting) {
  TMemoForm f;
  TAdvMemoStrings* lines = f.Memo->Lines();
  int changes = 0;
  f.Memo->OnChange = [&](TObject*) { ++changes; };
  lines->BeginUpdate();
  EXPECT_EQ(lines->UpdateLock(), 1);
  // Brackets nest by counting: two begins and one end leave the lock at 1, and only the outer end
  // brings it to 0.
  lines->BeginUpdate();
  lines->EndUpdate();
  EXPECT_EQ(lines->UpdateLock(), 1);
  // Read just before the outer EndUpdate, so the comparison covers that call alone and not
  // whatever the earlier calls fired.
  int before = changes;
  lines->EndUpdate();
  EXPECT_EQ(lines->UpdateLock(), 0);
  EXPECT_EQ(changes, before);  // ending an update fires nothing
  lines->EndUpdate();          // an extra end stays at 0
  EXPECT_EQ(lines->UpdateLock(), 0);
  before = changes;
  lines->Add("one more");
  EXPECT_EQ(changes, before + 1);  // one change for one line
}

TEST(MemoStrings, ObjectsStayReachableBehindLineRecords) {
  TAdvMemoStrings lines;
  lines.Add("a");
  lines.Add("b");
  // Both live on the stack, so the list may only point to them and must not delete them.
  TObject first, second;
  lines.SetObjects(0, &first);
  // Attached after the object was set: the record must take over the object already stored for the
  // line, so that Objects(0) still returns it.
  TLineProp* prop = lines.AttachLineProp(0);
  prop->StartStateValid = true;
  prop->StartState.InComment = true;
  EXPECT_EQ(lines.Objects(0), &first);
  // Replacing the object has to change it inside the existing record. Putting a new record in its
  // place would lose the cached start state and leave prop pointing at the old one.
  lines.SetObjects(0, &second);
  EXPECT_EQ(lines.Objects(0), &second);
  EXPECT_EQ(lines.LinePropOf(0), prop);
  EXPECT_TRUE(prop->StartStateValid);  // the cached state survives
  EXPECT_EQ(lines.LinePropOf(1), nullptr);
  EXPECT_EQ(lines.Objects(7), nullptr);
  lines.SetObjects(7, &first);  // out of range: ignored
  // Drops the records but hands each object back to its line: Objects(0) still gives the second
  // object while LinePropOf(0) is null.
  lines.ClearLineProps();
  EXPECT_EQ(lines.Objects(0), &second);
  EXPECT_EQ(lines.LinePropOf(0), nullptr);
}

TEST(MemoStrings, LoadFromFileExpandsTabsClearsUndoAndMovesTheCaretHome) {
  TTempFolder folder;
  std::string file = folder / "unit.sql";
  // Binary mode keeps each \r\n as written; text mode on Windows would turn it into \r\r\n. The
  // stream is a temporary, so the file is flushed and closed at the end of this statement, before
  // it is loaded.
  std::ofstream(file.substr(0), std::ios::binary) << "BEGIN\r\n\tNULL;\r\n\t\tx := 'Привіт';\r\nEND;";
  TMemoForm f;
  TAdvMemo* memo = f.Memo;
  memo->Lines()->Clear();
  memo->Lines()->Add("old");
  memo->SetCaretLine(0);
  memo->SetCaretColumn(2);
  // Gives the load something to reset: an undo entry, and a caret that is not already at column 0.
  memo->InsertChar('x');
  ASSERT_TRUE(memo->HasUndoEntries());
  memo->Lines()->LoadFromFile(file);
  EXPECT_FALSE(memo->HasUndoEntries());
  ASSERT_EQ(memo->Lines()->Count(), 4);
  EXPECT_EQ(memo->Lines()->Strings(1), "    NULL;");
  EXPECT_EQ(memo->Lines()->Strings(2), "        x := 'Привіт';");
  EXPECT_EQ(memo->LongestLine(), 22);
  EXPECT_EQ(memo->CaretLine(), 0);
  EXPECT_EQ(memo->CaretColumn(), 0);
  ExpectLengthsMatch(*memo->Lines());
}
