// Fuzzes stored tree list layouts: any ini text loaded into a column tree
// list of three bands and five columns. A refused layout must leave the
// control exactly as it was; an accepted one, saved and loaded again, must
// give the same layout; both must keep every column's node text with it.
#include <stdexcept>
#include <string>

#include "platform/classes/inifiles.h"
#include "platform/classes/streams.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/rtl/files.h"
#include "platform/testing/fuzzing.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/tests/layoutsnapshot.h"
#include "treelist/treelistmodule.h"

using namespace tarnel::treelist;

namespace {

// Throws std::logic_error, not the EInvaliddxTreeListOperation that RunOnce catches for a refused
// layout, so a broken rule is told apart from a refusal.
void Check(bool ok, const std::string& what) {
  if (!ok) throw std::logic_error(what);
}

// Each node's text of a column names the column, so that a text that
// strays from its column shows.
void CheckTexts(TCustomdxTreeListControl* tree) {
  // Position i is looked up again for both the text and the column, because a layout's Index can
  // reorder columns: if TreeColumn5 moves to position 0, Strings(0) must read "TreeColumn5".
  for (TdxTreeListNode* node = tree->Items(0); node; node = node->GetNext())
    for (int i = 0; i < tree->ColumnCount(); ++i)
      Check(node->Strings(i) == tree->Columns(i)->Name(), "a node text left its column");
}

// The input goes through a file because TMemIniFile takes its text from a path. A refusal leaves
// here as an exception, after its checks.
void RunOnce(const std::string& input, const std::string& file) {
  {
    // The inner block closes the stream before TMemIniFile opens the same path.
    TFileStream out(file, fmCreate);
    out.WriteBuffer(input.data(), static_cast<int64_t>(input.size()));
  }
  TForm form(nullptr, TCreateNew{});
  auto* tree = new TCustomdxTreeListControl(&form);
  tree->SetName("Tree");
  tree->SetParent(&form);
  tree->BeginUpdate();
  tree->Bands()->Add()->SetCaption("B1");
  tree->Bands()->Add()->SetCaption("B2");
  tree->SetHeaderPanelRowCount(2);
  // Pairs of band index and row index: band 0 stacks two columns on rows 0 and 1, while band 2
  // holds two on row 0, where only their column order tells them apart.
  const int places[][2] = {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 0}};
  for (const auto& place : places) {
    TdxTreeListColumn* c = tree->CreateColumn(&TdxTreeListColumn::StaticClass(), &form);
    c->SetBandIndex(place[0]);
    c->SetRowIndex(place[1]);
  }
  tree->EndUpdate();
  for (int n = 0; n < 3; ++n) {
    TdxTreeListNode* node = n == 2 ? tree->AddChild(tree->Items(0)) : tree->Add();
    for (int i = 0; i < tree->ColumnCount(); ++i) node->SetStrings(i, tree->Columns(i)->Name());
  }

  const std::string before = LayoutSnapshot(tree);
  TMemIniFile store(file);
  try {
    tree->LoadLayout(&store, "Grid");
  } catch (const EInvaliddxTreeListOperation&) {
    // Compared before the rethrow, which skips the save and reload below.
    Check(LayoutSnapshot(tree) == before, "a refused layout changed the control");
    CheckTexts(tree);
    throw;
  }
  CheckTexts(tree);
  // The reference is what the control made of the input, not the input itself, which may hold
  // values such as Index=9 for five columns.
  const std::string loaded = LayoutSnapshot(tree);
  // The same store is written and then read, so the second load sees what SaveLayout put there.
  TMemIniFile again(file + ".2");
  tree->SaveLayout(&again, "Grid");
  tree->LoadLayout(&again, "Grid");
  Check(LayoutSnapshot(tree) == loaded, "a saved layout loads back different:\n" + loaded + "---\n" +
                                            LayoutSnapshot(tree));
  CheckTexts(tree);
}

} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "treelistlayout";
  // The first seed permutes the band IDs as 2, 0, 1 and has a negative Index; the second puts
  // indexes and rows out of range; the third gives ID 1 to two bands.
  target.Seeds = {
      "[\\Grid]\nShowGrid=1\nShowPreviewGrid=0\nBandRowCount=2\nDefaultRowHeight=24\nHeaderPanelRowCount=2\n"
      "[\\Grid\\Band\\Band0]\nID=2\nVisible=1\nIndex=0\nWidth=120\n"
      "[\\Grid\\Band\\Band1]\nID=0\nVisible=0\nIndex=1\nWidth=300\n"
      "[\\Grid\\Band\\Band2]\nID=1\nVisible=1\nIndex=2\nWidth=80\n"
      "[\\Grid\\Columns\\TreeColumn1]\nBandIndex=0\nRowIndex=1\nColIndex=0\nVisible=1\nIndex=4\nWidth=90\n"
      "Sorted=2\nSortedOrder=1\nStoredRowIndex=1\n"
      "[\\Grid\\Columns\\TreeColumn3]\nBandIndex=1\nRowIndex=0\nColIndex=0\nVisible=0\nIndex=-3\nWidth=40\n"
      "Sorted=1\nSortedOrder=0\nStoredRowIndex=0\n",
      "[\\Grid]\nHeaderPanelRowCount=-1\n[\\Grid\\Columns\\TreeColumn2]\nIndex=9\nBandIndex=2\n"
      "[\\Grid\\Columns\\TreeColumn5]\nIndex=0\nRowIndex=4\nStoredRowIndex=7\n",
      "[\\Grid\\Band\\Band0]\nID=1\nIndex=5\n[\\Grid\\Band\\Band1]\nID=1\nIndex=2\n",
  };
  // Besides the key names, holds both 32-bit integer limits and a number too large for 32 bits.
  target.Dictionary = {"[\\Grid]\n", "[\\Grid\\Band\\Band", "[\\Grid\\Columns\\TreeColumn", "]\n", "=", "\n",
                       "ID", "Visible", "Index", "Width", "BandIndex", "RowIndex", "ColIndex", "Sorted",
                       "SortedOrder", "StoredRowIndex", "ShowGrid", "ShowPreviewGrid", "BandRowCount",
                       "DefaultRowHeight", "HeaderPanelRowCount", "-1", "0", "1", "2", "3", "true", "False",
                       "2147483647", "-2147483648", "99999999999", " ", "\xEF\xBB\xBF", ";"};
  target.MaxInput = 4096;
  for (const TModuleStep& step : TreeListProgramModules()) target.Modules.push_back(step);
  target.Run = [](const std::string& input) {
    // Exceptions handed to the application are dropped, so only those that leave RunOnce reach the
    // fuzzing driver.
    SetApplicationExceptionHandler([](TObject*, std::exception_ptr) {});
    const std::string file = GetTempDir() + "tarnel_treelistlayout_fuzz.ini";
    RunOnce(input, file);
  };
  return FuzzMain(argc, argv, target);
}
